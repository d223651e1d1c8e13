/*
 * Inflates a source that starts as gzip data and passes any other through. Start decides once, on
 * the first Read. Refill keeps in_ supplied with raw bytes, unread from inBegin_ on, and Read
 * inflates them straight into the caller's buffer, going round until it has some output, the input
 * ends or the data proves bad.
 */
#include "gzip_source.hpp"

#include "command_error.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace talvenor::cli {

namespace {
constexpr std::size_t InBytes = std::size_t{64} << 10;
}

// Value-initialising z leaves its allocators null, which makes zlib use its own. open is set only
// after inflateInit2 succeeds, so inflateEnd never sees a stream that was not set up.
struct GzipSource::Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

bool LooksGzipped(std::string_view bytes) noexcept {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

GzipSource::GzipSource(ByteSource& raw, std::string name)
    : raw_(raw), name_(std::move(name)) {}

GzipSource::~GzipSource() = default;

bool GzipSource::Refill() {
  if (rawEnded_) return false;
  in_.erase(0, inBegin_);
  inBegin_ = 0;
  const std::size_t before = in_.size();
  in_.resize(before + InBytes);
  const std::size_t got = raw_.Read(in_.data() + before, InBytes);
  in_.resize(before + got);
  rawEnded_ = got == 0;
  return got > 0;
}

void GzipSource::Start() {
  started_ = true;
  // Two bytes decide; a pipe may hand out one at a time.
  while (in_.size() < 2 && Refill()) {
  }
  compressed_ = LooksGzipped(in_);
  if (!compressed_) return;
  stream_ = std::make_unique<Stream>();
  // 15 + 16: the gzip wrapper, with its check of length and CRC.
  if (inflateInit2(&stream_->z, 15 + 16) != Z_OK) {
    throw CommandError(name_ + ": zlib: out of memory");
  }
  stream_->open = true;
}

std::size_t GzipSource::Read(char* buffer, std::size_t capacity) {
  if (!started_) Start();
  if (!compressed_) {
    if (inBegin_ < in_.size()) {
      const std::size_t got = std::min(capacity, in_.size() - inBegin_);
      std::memcpy(buffer, in_.data() + inBegin_, got);
      inBegin_ += got;
      return got;
    }
    return raw_.Read(buffer, capacity);
  }
  z_stream& z = stream_->z;
  for (;;) {
    if (inBegin_ == in_.size() && !Refill()) {
      // Between members the end of the input is the normal end; inside one, the trailer that
      // brings Z_STREAM_END has not come yet.
      if (memberEnded_) return 0;
      throw CommandError(name_ + ": compressed data cut off before its end");
    }
    if (memberEnded_) {
      // Another member follows (as from cat a.gz b.gz), or trailing zeros.
      if (!LooksGzipped(std::string_view(in_).substr(inBegin_)) && in_.size() - inBegin_ >= 2) {
        return 0;
      }
      // A lone 1f at the end of in_ may have its 8b in the next read, so Refill keeps it and
      // appends; if nothing follows, it is dropped.
      if (in_.size() - inBegin_ < 2) {
        if (!Refill()) return 0;
        continue;
      }
      inflateReset(&z);
      memberEnded_ = false;
    }
    // Set afresh each round, since Refill may move the bytes of in_.
    z.next_in = reinterpret_cast<Bytef*>(in_.data() + inBegin_);
    z.avail_in = static_cast<uInt>(in_.size() - inBegin_);
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, 1u << 30));
    const int status = inflate(&z, Z_NO_FLUSH);
    inBegin_ = in_.size() - z.avail_in;
    const std::size_t got = capacity - z.avail_out;
    if (status == Z_STREAM_END) {
      memberEnded_ = true;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      throw CommandError(name_ + ": damaged compressed data" +
                         (z.msg != nullptr ? std::string(" (") + z.msg + ")" : std::string()));
    }
    // inflate may have consumed only a header; returning 0 then would look like the end.
    if (got > 0) return got;
  }
}

}  // namespace talvenor::cli

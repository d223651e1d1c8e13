/*
 * Wraps a byte source so that reading it gives UTF-8. The first Read runs Start, which buffers the
 * first raw bytes, settles the encoding and creates converter_ only if something must be
 * converted. That pointer then picks the path for good: without it the bytes go out as they came,
 * the early ones examined for signs of another encoding; with it ReadRaw fills in_, Convert turns
 * that into out_ and ReadDecoded hands it out.
 */
#include "decoding_source.hpp"

#include <vector>

#include "command_error.hpp"

#include "talvenor/bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace talvenor::cli {

namespace {

constexpr std::size_t InBytes = 64 * 1024;
constexpr std::size_t OutBytes = 256 * 1024;
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

const char* IconvName(InputEncoding encoding) noexcept {
  switch (encoding) {
    case InputEncoding::Big5: return "BIG5";
    case InputEncoding::Cp950: return "CP950";
    case InputEncoding::Utf16Be: return "UTF-16BE";
    case InputEncoding::Utf8: return "UTF-8";
    case InputEncoding::Utf16:
    case InputEncoding::Utf16Le: break;
  }
  // Plain Utf16 gets here only when Start found no mark, as a mark turns it into one of the
  // explicit orders; such input is read as little-endian.
  return "UTF-16LE";
}

// Bytes a sequence the encoding does not allow is skipped by.
std::size_t UnitBytes(InputEncoding encoding) noexcept {
  // One byte for Big5, so that an ASCII byte after a stray lead byte survives; two for UTF-16,
  // because skipping one would misalign every later unit.
  return encoding == InputEncoding::Big5 || encoding == InputEncoding::Cp950 ? 1 : 2;
}

}  // namespace

// An iconv(3) descriptor from one encoding to UTF-8.
class DecodingSource::Converter {
 public:
  Converter(InputEncoding from, const std::string& name)
      : descriptor_(::iconv_open("UTF-8", IconvName(from))) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
      throw CommandError(name + ": cannot convert from " + IconvName(from) + ": " +
                         std::strerror(errno));
    }
  }
  ~Converter() { ::iconv_close(descriptor_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv(3) itself; errno tells why it stopped.
  std::size_t Convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    return ::iconv(descriptor_, &in, &inLeft, &out, &outLeft);
  }

 private:
  iconv_t descriptor_;
};

DecodingSource::DecodingSource(ByteSource& raw, InputEncoding encoding, std::string name,
                               bool warn)
    : raw_(raw), encoding_(encoding), name_(std::move(name)), warn_(warn) {}

DecodingSource::~DecodingSource() = default;

void DecodingSource::Start() {
  started_ = true;
  in_.resize(InBytes);
  // A pipe may hand the first bytes over one at a time.
  while (inEnd_ < 2 && !rawEnded_) {
    const std::size_t got = raw_.Read(in_.data() + inEnd_, in_.size() - inEnd_);
    if (got == 0) rawEnded_ = true;
    inEnd_ += got;
  }
  if (encoding_ == InputEncoding::Utf8 || encoding_ == InputEncoding::Utf16 ||
      encoding_ == InputEncoding::Utf16Le || encoding_ == InputEncoding::Utf16Be) {
    // With Utf8 or Utf16 chosen, the mark sets the order: FF FE 41 00 switches to Utf16Le,
    // inBegin_ becomes 2 and the text is "A". A mark against an explicit order stays in as data.
    const bool little = inEnd_ >= 2 && in_[0] == '\xFF' && in_[1] == '\xFE';
    const bool big = inEnd_ >= 2 && in_[0] == '\xFE' && in_[1] == '\xFF';
    // An explicit byte order wins over a mark that says otherwise.
    if ((little && encoding_ != InputEncoding::Utf16Be) ||
        (big && encoding_ != InputEncoding::Utf16Le)) {
      if (encoding_ == InputEncoding::Utf8 || encoding_ == InputEncoding::Utf16) {
        encoding_ = little ? InputEncoding::Utf16Le : InputEncoding::Utf16Be;
      }
      inBegin_ = 2;
    }
  }
  if (encoding_ != InputEncoding::Utf8) {
    converter_ = std::make_unique<Converter>(encoding_, name_);
    out_.resize(OutBytes);
  }
}

std::size_t DecodingSource::Read(char* buffer, std::size_t capacity) {
  if (!started_) Start();
  if (converter_) return ReadDecoded(buffer, capacity);
  std::size_t got = 0;
  if (inBegin_ < inEnd_) {
    got = std::min(capacity, inEnd_ - inBegin_);
    std::memcpy(buffer, in_.data() + inBegin_, got);
    inBegin_ += got;
    // Swapping with an empty vector frees the memory, which clear would not; from here on reads go
    // straight into the caller's buffer.
    if (inBegin_ == inEnd_) std::vector<char>().swap(in_);
  } else if (!rawEnded_) {
    got = raw_.Read(buffer, capacity);
    if (got == 0) rawEnded_ = true;
  }
  if (evidence_.Examined() < talvenor::EncodingExaminedBytes && !warned_) Examine(std::string_view(buffer, got));
  return got;
}

void DecodingSource::Examine(std::string_view bytes) {
  evidence_.Examine(bytes);
  // Between the characters of UTF-16 text, or in place of its letters'
  // high bytes; Big5 makes an invalid sequence of most characters.
  const InputEncoding verdict = evidence_.Verdict();
  if (verdict == InputEncoding::Utf8) return;
  const bool utf16 = verdict != InputEncoding::Big5;
  // Set even when warn_ is false, so a silent first look still learns the verdict from Warned(),
  // and Read stops examining.
  warned_ = true;
  if (!warn_) return;
  std::fprintf(stderr,
               "talvenor-cli: %s: warning: this input is not UTF-8; name its encoding "
               "with --encoding (%s)\n",
               name_.c_str(), utf16 ? "utf-16" : "big5, cp950 or utf-16");
}

// Callers come with in_ used up or with just a cut character left, so there is room to read. A
// full in_ would ask for zero bytes, and a 0 returned would pass for the end of the input.
bool DecodingSource::ReadRaw() {
  if (rawEnded_) return false;
  if (inBegin_ > 0) {
    std::memmove(in_.data(), in_.data() + inBegin_, inEnd_ - inBegin_);
    inEnd_ -= inBegin_;
    inBegin_ = 0;
  }
  const std::size_t got = raw_.Read(in_.data() + inEnd_, in_.size() - inEnd_);
  if (got == 0) rawEnded_ = true;
  inEnd_ += got;
  return got > 0;
}

bool DecodingSource::Convert() {
  const auto replace = [&] {
    std::memcpy(out_.data() + outEnd_, ReplacementCharacter.data(), ReplacementCharacter.size());
    outEnd_ += ReplacementCharacter.size();
  };
  for (;;) {
    if (inBegin_ == inEnd_ && !ReadRaw()) return outEnd_ > 0;
    // Room for a replacement character after whatever iconv writes.
    if (out_.size() - outEnd_ < 16) return true;
    char* in = in_.data() + inBegin_;
    std::size_t inLeft = inEnd_ - inBegin_;
    char* out = out_.data() + outEnd_;
    // Holding back three bytes lets replace() write without a check of its own, even when iconv
    // has filled all the room it was given.
    std::size_t outLeft = out_.size() - outEnd_ - ReplacementCharacter.size();
    const std::size_t result = converter_->Convert(in, inLeft, out, outLeft);
    const int error = errno;
    inBegin_ = static_cast<std::size_t>(in - in_.data());
    outEnd_ = static_cast<std::size_t>(out - out_.data());
    if (result != static_cast<std::size_t>(-1)) {
      // ReadDecoded would pass an empty result on as 0, which means the end.
      if (outEnd_ > 0) return true;
      continue;
    }
    if (error == E2BIG) return true;
    if (error == EILSEQ) {
      replace();
      // In UTF-16LE, 00 DC 41 00 starts with a lone low surrogate: it becomes U+FFFD, two bytes
      // are skipped and "A" follows. The minimum keeps inBegin_ within what was read.
      inBegin_ = std::min(inEnd_, inBegin_ + UnitBytes(encoding_));
    } else if (error == EINVAL) {
      // A character cut by the end of what was read: read on, unless the
      // input ends there.
      if (!ReadRaw()) {
        // One U+FFFD stands for the whole cut character, as when UTF-16 input has an odd number of
        // bytes.
        replace();
        inBegin_ = inEnd_;
      }
    } else {
      throw CommandError(name_ + ": " + std::strerror(error));
    }
  }
}

std::size_t DecodingSource::ReadDecoded(char* buffer, std::size_t capacity) {
  if (outBegin_ == outEnd_) {
    outBegin_ = outEnd_ = 0;
    if (!Convert()) return 0;
  }
  const std::size_t got = std::min(capacity, outEnd_ - outBegin_);
  std::memcpy(buffer, out_.data() + outBegin_, got);
  outBegin_ += got;
  return got;
}

std::string DecodeToUtf8(std::string_view bytes, InputEncoding encoding) {
  if (encoding == InputEncoding::Utf8 &&
      !(bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"))) {
    return std::string(bytes);
  }
  // Only input that needs converting gets here, so "text" can show up in an error but never in the
  // warning.
  TextSource raw(bytes);
  DecodingSource decoded(raw, encoding, "text");
  std::string text;
  char buffer[16 * 1024];
  for (std::size_t got; (got = decoded.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

}  // namespace talvenor::cli

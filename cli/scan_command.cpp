#include "scan_command.hpp"

#include "io/byte_source.hpp"
#include "io/command_error.hpp"
#include "io/progress.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/text_scan.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor::cli {

namespace {

constexpr std::size_t ReadBytes = std::size_t{1} << 20;

constexpr std::string_view Columns[] = {"file",  "line",   "column", "offset",
                                        "length", "found", "id",     "kind",
                                        "valid", "reason", "confidence", "keyword"};

// The options that go together, checked before any input is read.
MaskKeep CheckedMaskKeep(const ScanOptions& options) {
  if (options.mask && options.formatGiven) {
    throw CommandError(
        "--format chooses how finds are listed, and --mask writes the text itself instead; "
        "leave out one of them");
  }
  if (options.maskKeep && !options.mask) {
    throw CommandError("--mask-keep only applies to --mask; add --mask or leave it out");
  }
  if (options.mask && (options.encoding == InputEncoding::Utf16 ||
                       options.encoding == InputEncoding::Utf16Le ||
                       options.encoding == InputEncoding::Utf16Be)) {
    throw CommandError(
        "--mask keeps the text in its own encoding, which it cannot do for UTF-16; "
        "convert it first (iconv -f UTF-16 -t UTF-8) and mask that");
  }
  for (const std::string& word : options.keywords) {
    if (word.empty() || !IsWellFormedUtf8(word)) {
      throw CommandError("--keyword: \"" + word + "\" must be a word in UTF-8, not empty");
    }
  }
  if (!options.maskKeep) return {};
  try {
    return ParseMaskKeep(*options.maskKeep);
  } catch (const std::invalid_argument& error) {
    throw CommandError(std::string("--mask-keep: ") + error.what());
  }
}

// Reads a file part by part into a buffer that keeps, before the part,
// what the finder may look back at; memory stays the same whatever the
// size of the input.
class PartReader {
 public:
  // `live`: when a read brings less than asked (a pipe waiting for more),
  // the whole lines read so far are handed out without waiting for the
  // context after them.
  PartReader(ByteSource& source, std::size_t context, bool live = false)
      : source_(source), context_(context), live_(live) {}

  // Reads on until a part beyond `from` can be handed out; false at the
  // end with nothing left.
  bool Next(std::size_t& from, std::size_t& to, bool utf8) {
    bool paused = false;
    while (true) {
      if (!ended_) {
        const std::size_t before = text_.size();
        text_.resize(before + ReadBytes);
        const std::size_t got = source_.Read(text_.data() + before, ReadBytes);
        text_.resize(before + got);
        read_ += got;
        ended_ = got == 0;
        paused = got < ReadBytes;
      }
      from = from_;
      if (ended_) {
        to = text_.size();
        return from < to;
      }
      if (live_ && paused) {
        const std::size_t newline = text_.rfind('\n');
        if (newline != std::string::npos && newline >= from_) {
          to = newline + 1;
          return true;
        }
      }
      if (text_.size() >= from_ + 2 * context_) {
        // Far enough from the end that the finder sees all it needs after.
        to = text_.size() - context_;
        if (utf8) to = Utf8BoundaryAtOrAfter(text_, to);
        return true;
      }
    }
  }

  // The part (and maybe more) is done up to `done`; drops what is no
  // longer needed before it, down to `keepFrom`.
  void Done(std::size_t done, std::size_t keepFrom) {
    from_ = done;
    const std::size_t drop = std::min(keepFrom, done);
    if (drop > ReadBytes) {
      text_.erase(0, drop);
      from_ -= drop;
      base_ += drop;
    }
  }

  std::string_view Text() const noexcept { return text_; }
  std::uint64_t Base() const noexcept { return base_; }
  std::uint64_t BytesRead() const noexcept { return read_; }

 private:
  ByteSource& source_;
  std::size_t context_;
  std::string text_;
  std::size_t from_ = 0;
  std::uint64_t base_ = 0;  // the input offset of text_[0]
  std::uint64_t read_ = 0;
  bool ended_ = false;
  bool live_;
};

class Scanner {
 public:
  Scanner(const ScanOptions& options, MaskKeep keep, OutputBuffer& out)
      : options_(options),
        keep_(keep),
        out_(out),
        withFile_(options.files.size() > 1),
        rows_(out, options.format,
              {std::begin(Columns) + (withFile_ ? 0 : 1), std::end(Columns)}) {
    scan_.all = options.all;
    scan_.keywords = options.keywords;
    if (options.mask && (options.encoding == InputEncoding::Big5 ||
                         options.encoding == InputEncoding::Cp950)) {
      scan_.encoding = TextEncoding::Big5;
    }
    if (!options_.mask) rows_.Header();
  }

  // Scans one input; throws CommandError on a read error. Returns the
  // bytes read.
  std::uint64_t ScanFile(const std::string& file, Progress& progress, std::uint64_t bytesBefore) {
    FileSource raw(file);
    if (scan_.encoding == TextEncoding::Big5) return Mask(raw, progress, bytesBefore);
    // Everything else is read as UTF-8; with --mask only UTF-8 gets here,
    // where decoding passes the bytes through and warns about other text.
    DecodingSource text(raw, options_.encoding, InputName(file));
    return options_.mask ? Mask(text, progress, bytesBefore)
                         : List(text, file, progress, bytesBefore);
  }

  std::uint64_t FoundCount() const noexcept { return found_; }

 private:
  std::uint64_t List(ByteSource& source, const std::string& file, Progress& progress,
                     std::uint64_t bytesBefore) {
    const std::size_t context = PartContextBytes(scan_);
    PartReader reader(source, context, options_.lineBuffered);
    TextPosition position;
    std::size_t from = 0;
    std::size_t to = 0;
    while (reader.Next(from, to, true)) {
      const std::string_view text = reader.Text();
      for (const TextFind& find : FindIDsInPart(text, from, to, position, scan_)) {
        ++found_;
        Row(file, text, reader.Base(), find);
      }
      out_.Commit();
      reader.Done(to, to > context ? to - context : 0);
      progress.Tick(position.line, bytesBefore + reader.BytesRead());
    }
    return reader.BytesRead();
  }

  std::uint64_t Mask(ByteSource& source, Progress& progress, std::uint64_t bytesBefore) {
    const bool big5 = scan_.encoding == TextEncoding::Big5;
    const std::size_t context = PartContextBytes(scan_);
    PartReader reader(source, context, options_.lineBuffered);
    std::size_t from = 0;
    std::size_t to = 0;
    while (reader.Next(from, to, !big5)) {
      const std::string_view text = reader.Text();
      const std::size_t done = MaskIDsInPart(text, from, to, keep_, scan_, out_.Text());
      out_.Commit();
      reader.Done(done, big5 ? Big5RestartBefore(text, from) : (done > context ? done - context : 0));
      progress.Tick(0, bytesBefore + reader.BytesRead());
    }
    return reader.BytesRead();
  }

  // Where Big5 text can be read again from its start: just after a byte
  // below 0x30, which is a character of its own (no trail byte is below
  // 0x40) and no letter or digit, at or before `at`; 0 when none.
  static std::size_t Big5RestartBefore(std::string_view text, std::size_t at) noexcept {
    for (std::size_t i = at; i > 0; --i) {
      if (static_cast<unsigned char>(text[i - 1]) < 0x30) return i;
    }
    return 0;
  }

  void Row(const std::string& file, std::string_view text, std::uint64_t base, const TextFind& find) {
    rows_.Begin();
    if (withFile_) rows_.Text(file);
    rows_.Number(find.line);
    rows_.Number(find.column);
    rows_.Number(base + find.offset);
    rows_.Number(find.length);
    rows_.Text(text.substr(find.offset, find.length));
    rows_.Text(find.id);
    if (find.check.kind) {
      rows_.Text(KindName(*find.check.kind));
    } else {
      rows_.Null();
    }
    rows_.Bool(find.check.valid());
    rows_.Text(ReasonName(find.check.reason));
    rows_.Text(ConfidenceName(find.confidence));
    if (find.keyword.empty()) {
      rows_.Null();
    } else {
      rows_.Text(find.keyword);
    }
    rows_.End();
  }

  const ScanOptions& options_;
  MaskKeep keep_;
  OutputBuffer& out_;
  bool withFile_;
  RowWriter rows_;
  TextScanOptions scan_;
  std::uint64_t found_ = 0;
};

}  // namespace

int RunScan(const ScanOptions& options, OutputBuffer& out) {
  const MaskKeep keep = CheckedMaskKeep(options);
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  RefuseWhenEveryInputIsOutput(files);
  Scanner scanner(options, keep, out);
  Progress progress("scan", "lines");
  progress.SetTotal(TotalRegularFileSize(files));
  bool failed = false;
  std::uint64_t bytesBefore = 0;
  for (const std::string& file : files) {
    try {
      bytesBefore += scanner.ScanFile(file, progress, bytesBefore);
    } catch (const CommandError& error) {
      failed = true;
      progress.Finish();
      std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
    }
  }
  progress.Finish();
  out.Flush();
  if (failed) return ExitError;
  if (options.mask) return ExitAllGood;
  return scanner.FoundCount() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli

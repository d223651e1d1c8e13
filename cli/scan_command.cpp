#include "scan_command.hpp"

#include "io/byte_source.hpp"
#include "io/command_error.hpp"
#include "io/gzip_source.hpp"
#include "io/progress.hpp"
#include "scan_documents.hpp"
#include "scan_inputs.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/text_scan.hpp"

#include <malloc.h>
#include <nettle/hmac.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor::cli {

namespace {

constexpr std::size_t ReadBytes = std::size_t{1} << 20;

using Report = ScanOptions::Report;

// What the options choose, checked before any input is read.
struct Choices {
  MaskKeep keep;
  std::string hashKey;
  // Kinds kept (all when none given); near misses that name no kind are
  // kept only when no --kind is given.
  std::array<bool, AllKinds.size()> kinds{};
  bool allKinds = true;
  FindConfidence minConfidence = FindConfidence::Low;
};

std::string KindChoices() {
  std::string text;
  for (std::size_t i = 0; i < AllKinds.size(); ++i) {
    if (i > 0) text += i + 1 == AllKinds.size() ? " or " : ", ";
    text += KindName(AllKinds[i]);
  }
  return text;
}

std::string ReadKey(const std::string& path) {
  FileSource file(path);
  std::string key;
  char buffer[4096];
  while (const std::size_t got = file.Read(buffer, sizeof buffer)) {
    key.append(buffer, got);
    if (key.size() > (1u << 20)) throw CommandError("--hash-key: " + path + ": a key of more than 1 MiB");
  }
  if (key.empty()) throw CommandError("--hash-key: " + path + " is empty; a key needs secret bytes");
  return key;
}

Choices CheckedChoices(const ScanOptions& options) {
  if (options.mask && options.formatGiven) {
    throw CommandError(
        "--format chooses how finds are listed, and --mask writes the text itself instead; "
        "leave out one of them");
  }
  if (options.maskKeep && !options.mask) {
    throw CommandError("--mask-keep only applies to --mask; add --mask or leave it out");
  }
  if (options.validOnly && !options.mask) {
    throw CommandError("--valid-only only applies to --mask; add --mask or leave it out");
  }
  if (options.mask && options.type != NumberType::PersonalID) {
    throw CommandError("--mask hides personal numbers only; leave out --type");
  }
  if (options.mask && (options.encoding == InputEncoding::Utf16 ||
                       options.encoding == InputEncoding::Utf16Le ||
                       options.encoding == InputEncoding::Utf16Be)) {
    throw CommandError(
        "--mask keeps the text in its own encoding, which it cannot do for UTF-16; "
        "convert it first (iconv -f UTF-16 -t UTF-8) and mask that");
  }
  if (options.mask && (options.redact || options.report != Report::Finds)) {
    throw CommandError(
        "--mask writes the text itself, not a report; leave out --redact, -c, -l, -L, -q "
        "and --summary, or --mask");
  }
  if (options.hashKeyFile && !options.redact) {
    throw CommandError("--hash-key only applies to --redact; add --redact or leave it out");
  }
  if (options.redact && !options.hashKeyFile) {
    throw CommandError(
        "--redact needs --hash-key FILE: the hash that joins reports is keyed, so that "
        "numbers cannot be found again by hashing every possible one");
  }
  for (const std::string& word : options.keywords) {
    if (word.empty() || !IsWellFormedUtf8(word)) {
      throw CommandError("--keyword: \"" + word + "\" must be a word in UTF-8, not empty");
    }
  }
  Choices choices;
  for (const std::string& list : options.kinds) {
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::string name = list.substr(start, comma - start);
      const auto kind = ParseKind(name);
      if (!kind) throw CommandError("--kind: \"" + name + "\" is no kind; use " + KindChoices());
      choices.kinds[static_cast<std::size_t>(*kind)] = true;
      choices.allKinds = false;
      start = comma + 1;
    }
  }
  if (options.minConfidence) {
    const auto confidence = ParseConfidence(*options.minConfidence);
    if (!confidence) {
      std::string names;
      for (std::size_t i = 0; i < AllConfidences.size(); ++i) {
        if (i > 0) names += i + 1 == AllConfidences.size() ? " or " : ", ";
        names += ConfidenceName(AllConfidences[i]);
      }
      throw CommandError("--min-confidence: \"" + *options.minConfidence +
                         "\" is no confidence; use " + names);
    }
    choices.minConfidence = *confidence;
  }
  if (options.hashKeyFile) choices.hashKey = ReadKey(*options.hashKeyFile);
  if (options.maskKeep) {
    try {
      choices.keep = ParseMaskKeep(*options.maskKeep);
    } catch (const std::invalid_argument& error) {
      throw CommandError(std::string("--mask-keep: ") + error.what());
    }
  }
  return choices;
}

// HMAC-SHA-256 of the normalised number under the key, in hexadecimal.
std::string KeyedHash(const std::string& key, std::string_view id) {
  hmac_sha256_ctx context;
  hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
  hmac_sha256_update(&context, id.size(), reinterpret_cast<const std::uint8_t*>(id.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&context, sizeof digest, digest);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * sizeof digest);
  for (const std::uint8_t byte : digest) {
    text.push_back(Hex[byte >> 4]);
    text.push_back(Hex[byte & 15]);
  }
  return text;
}

// The finds of one input, counted.
struct Tally {
  std::uint64_t finds = 0;
  std::array<std::uint64_t, AllKinds.size() + 1> kinds{};  // the last: no kind
  std::array<std::uint64_t, AllConfidences.size()> confidences{};

  void Add(const TextFind& find) {
    ++finds;
    ++kinds[find.check.kind ? static_cast<std::size_t>(*find.check.kind) : AllKinds.size()];
    ++confidences[static_cast<std::size_t>(find.confidence)];
  }
  void Add(const Tally& other) {
    finds += other.finds;
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] += other.kinds[i];
    for (std::size_t i = 0; i < confidences.size(); ++i) confidences[i] += other.confidences[i];
  }
};

// Text handed in piece by piece (a stream's blocks, a document's cells or
// pages), found in parts that keep, on either side, what the finder may
// look at: memory stays the same whatever the size of the input. Each
// find is given with the `where` of the piece it starts in.
class TextFeed : public TextSink {
 public:
  using OnFind = std::function<void(std::string_view where, std::string_view text,
                                    std::uint64_t base, const TextFind& find)>;

  // `live`: when a read brings less than asked (a pipe waiting for more),
  // the whole lines read so far are looked through without waiting for the
  // context after them, so that a live input's finds show as they come.
  TextFeed(const TextScanOptions& scan, OnFind onFind, const bool& stopped, bool live = false)
      : scan_(scan), context_(PartContextBytes(scan)), onFind_(std::move(onFind)), stopped_(stopped),
        live_(live) {}

  void Piece(std::string_view where, std::string_view utf8) override {
    Where(where);
    text_.append(utf8);
    FindWhenFull();
  }

  // A stream's next block, read straight into the text; false at its end.
  bool ReadFrom(ByteSource& source) {
    Where({});
    const std::size_t before = text_.size();
    text_.resize(before + PartBytes);
    const std::size_t got = source.Read(text_.data() + before, PartBytes);
    text_.resize(before + got);
    FindWhenFull();
    if (live_ && got > 0 && got < PartBytes && !ExtractOnly()) {
      const std::size_t newline = text_.rfind('\n');
      if (newline != std::string::npos && newline + 1 > from_) FindUpTo(newline + 1);
    }
    return got > 0;
  }
  bool Stopped() const override { return stopped_; }

  void Finish() {
    if (from_ < text_.size()) FindUpTo(text_.size());
  }

  // For scripts/bench-scan: TALVENOR_SCAN_EXTRACT_ONLY=1 reads and
  // decodes every file but finds nothing, and says how many bytes of text
  // it got, so that the time of extraction can be told from the time of
  // finding. Not for users.
  static bool ExtractOnly() {
    static const bool only = [] {
      const char* value = std::getenv("TALVENOR_SCAN_EXTRACT_ONLY");
      return value != nullptr && std::string_view(value) == "1";
    }();
    return only;
  }
  static std::uint64_t Extracted() noexcept { return extracted_; }
  std::uint64_t Line() const noexcept { return position_.line; }

 private:
  struct Place {
    std::uint64_t start;
    std::string where;
  };

  void Where(std::string_view where) {
    if (pieces_.empty() || pieces_.back().where != where) {
      pieces_.push_back({base_ + text_.size(), std::string(where)});
    }
  }

  void FindWhenFull() {
    if (ExtractOnly()) {
      extracted_ += text_.size();
      text_.clear();
      return;
    }
    if (text_.size() >= from_ + PartBytes + 2 * context_) {
      FindUpTo(Utf8BoundaryAtOrAfter(text_, text_.size() - context_));
    }
  }

  void FindUpTo(std::size_t to) {
    for (const TextFind& find : FindIDsInPart(text_, from_, to, position_, scan_)) {
      const std::uint64_t at = base_ + find.offset;
      while (pieces_.size() > 1 && pieces_[1].start <= at) pieces_.pop_front();
      onFind_(pieces_.empty() ? std::string_view() : pieces_.front().where, text_, base_, find);
      if (stopped_) break;
    }
    // Pieces that end before `to` name no later find: a document of many
    // cells without a number keeps only the last.
    while (pieces_.size() > 1 && pieces_[1].start <= base_ + to) pieces_.pop_front();
    from_ = to;
    const std::size_t keepFrom = to > context_ ? to - context_ : 0;
    if (keepFrom > PartBytes) {
      text_.erase(0, keepFrom);
      from_ -= keepFrom;
      base_ += keepFrom;
    }
  }

  // Parts small enough that the text and its finds stay in the
  // processor's cache.
  static constexpr std::size_t PartBytes = std::size_t{64} << 10;

  const TextScanOptions& scan_;
  std::size_t context_;
  OnFind onFind_;
  const bool& stopped_;
  std::string text_;
  std::size_t from_ = 0;
  std::uint64_t base_ = 0;  // the offset of text_[0] in the input's text
  TextPosition position_;
  std::deque<Place> pieces_;
  bool live_;
  static inline std::uint64_t extracted_ = 0;
};

// Reads a file part by part for --mask, keeping before each part what the
// masker may look back at.
class PartReader {
 public:
  // `live`: when a read brings less than asked (a pipe waiting for more),
  // the whole lines read so far are handed out without waiting for the
  // context after them.
  PartReader(ByteSource& source, std::size_t context, bool live = false)
      : source_(source), context_(context), live_(live) {}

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
        to = text_.size() - context_;
        if (utf8) to = Utf8BoundaryAtOrAfter(text_, to);
        return true;
      }
    }
  }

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
  std::uint64_t BytesRead() const noexcept { return read_; }

 private:
  ByteSource& source_;
  std::size_t context_;
  std::string text_;
  std::size_t from_ = 0;
  std::uint64_t base_ = 0;
  std::uint64_t read_ = 0;
  bool ended_ = false;
  bool live_;
};

// Counts the bytes a source hands out, for the progress line.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(ByteSource& inner) : inner_(inner) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t got = inner_.Read(buffer, capacity);
    count_ += got;
    return got;
  }
  std::uint64_t Count() const noexcept { return count_; }

 private:
  ByteSource& inner_;
  std::uint64_t count_ = 0;
};

// Hands out what was looked at first, then the rest of the source.
class PeekedSource : public ByteSource {
 public:
  PeekedSource(ByteSource& inner, std::string head) : inner_(inner), head_(std::move(head)) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    if (at_ < head_.size()) {
      const std::size_t got = std::min(capacity, head_.size() - at_);
      std::copy_n(head_.data() + at_, got, buffer);
      at_ += got;
      return got;
    }
    return inner_.Read(buffer, capacity);
  }

 private:
  ByteSource& inner_;
  std::string head_;
  std::size_t at_ = 0;
};

constexpr std::size_t PeekBytes = 8192;

// The first bytes, to tell the kind of file; `live`: only what the first
// read brings, so that a live pipe is not held up waiting for more.
std::string Peek(ByteSource& source, bool live) {
  std::string head(PeekBytes, '\0');
  std::size_t have = 0;
  while (have < PeekBytes) {
    const std::size_t got = source.Read(head.data() + have, PeekBytes - have);
    if (got == 0) break;
    have += got;
    if (live) break;
  }
  head.resize(have);
  return head;
}

// A NUL byte with no UTF-16 byte order mark: no text scan can read.
bool LooksBinary(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return false;
  return head.find('\0') != std::string_view::npos;
}

class Scanner {
 public:
  Scanner(const ScanOptions& options, const Choices& choices, OutputBuffer& out, bool withFile)
      : options_(options),
        choices_(choices),
        out_(out),
        withFile_(withFile || options.format == OutputFormat::Jsonl),
        columns_(Columns()),
        rows_(out, options.format, columns_) {
    scan_.all = options.all;
    scan_.keywords = options.keywords;
    scan_.maskValidOnly = options.validOnly;
    scan_.joinLines = options.joinLines;
    scan_.type = options.type;
    if (options.mask && (options.encoding == InputEncoding::Big5 ||
                         options.encoding == InputEncoding::Cp950)) {
      scan_.encoding = TextEncoding::Big5;
    }
    if (options_.report == Report::Finds && !options_.mask) rows_.Header();
    if (options_.report == Report::Summary) {
      summaryColumns_ = SummaryColumns();
      summary_.emplace(out, options.format, summaryColumns_);
      summary_->Header();
    }
  }

  // Scans one input; throws CommandError on a read error, DocumentWarning
  // for a document it cannot read. False when the file was skipped as
  // binary.
  bool ScanFile(const InputFile& input, Progress& progress) {
    const std::string& file = input.path;
    FileSource raw(file);
    CountingSource counted(raw);
    GzipSource unzipped(counted, raw.Name());
    std::string head = Peek(unzipped, options_.lineBuffered);
    PeekedSource source(unzipped, head);
    const DocumentType type = DocumentTypeOf(file, head);
    if (options_.mask && type != DocumentType::Text) {
      throw DocumentWarning(raw.Name() + ": --mask copies plain text only; not masked");
    }
    if (type == DocumentType::Text && input.walked && options_.encoding == InputEncoding::Utf8 &&
        LooksBinary(head)) {
      return false;
    }
    Tally tally;
    fileStopped_ = false;
    if (scan_.encoding == TextEncoding::Big5) {
      Mask(source, counted, progress);
    } else if (options_.mask) {
      DecodingSource text(source, options_.encoding, InputName(file));
      Mask(text, counted, progress);
    } else {
      TextFeed feed(
          scan_,
          [&](std::string_view where, std::string_view text, std::uint64_t base, const TextFind& find) {
            if (!Wanted(find)) return;
            tally.Add(find);
            if (options_.report == Report::Finds) Row(file, where, text, base, find);
            if (options_.report == Report::Quiet) stopped_ = true;
            if (options_.report == Report::Quiet || options_.report == Report::FilesWithMatches ||
                options_.report == Report::FilesWithoutMatch) {
              fileStopped_ = true;
            }
          },
          fileStopped_, options_.lineBuffered);
      switch (type) {
        case DocumentType::Text: {
          DecodingSource text(source, options_.encoding, InputName(file));
          while (!fileStopped_ && !stopped_ && feed.ReadFrom(text)) {
            out_.Commit();
            progress.TickBlock(linesBefore_ + feed.Line(), bytesBefore_ + counted.Count());
          }
          break;
        }
        case DocumentType::Mail:
          ReadMail(source, feed);
          break;
        case DocumentType::Office:
          ReadOfficeDocument(file, feed);
          break;
        case DocumentType::Pdf:
          ReadPdf(file, feed);
          break;
      }
      if (!fileStopped_ && !stopped_) feed.Finish();
      linesBefore_ += feed.Line();
    }
    fileStopped_ = fileStopped_ || stopped_;
    bytesBefore_ += input.size;
    progress.TickBlock(linesBefore_, bytesBefore_);
    FileDone(input, tally);
    return true;
  }

  void Finish() {
    if (summary_) SummaryRow(nullptr, total_);
  }

  std::uint64_t FoundCount() const noexcept { return total_.finds; }
  bool Stopped() const noexcept { return stopped_; }

 private:
  bool Wanted(const TextFind& find) const {
    if (find.confidence < choices_.minConfidence) return false;
    if (choices_.allKinds) return true;
    return find.check.kind && choices_.kinds[static_cast<std::size_t>(*find.check.kind)];
  }

  std::vector<std::string_view> Columns() const {
    constexpr std::string_view All[] = {FileFieldName, "where", "line", "column", "offset",
                                        "length", "found", "id", "masked", "hash", "kind",
                                        "valid", "reason", "confidence", "keyword"};
    std::vector<std::string_view> columns;
    for (const std::string_view name : All) {
      const bool file = name == FileFieldName || name == "where";
      const bool plain = name == "found" || name == "id";
      const bool redacted = name == "masked" || name == "hash";
      if ((file && !withFile_) || (plain && options_.redact) || (redacted && !options_.redact)) continue;
      columns.push_back(name);
    }
    return columns;
  }

  std::vector<std::string_view> SummaryColumns() const {
    std::vector<std::string_view> columns = {FileFieldName, "finds"};
    for (const IDKind kind : AllKinds) columns.push_back(KindName(kind));
    columns.push_back("no-kind");
    for (const FindConfidence confidence : AllConfidences) columns.push_back(ConfidenceName(confidence));
    return columns;
  }

  void FileDone(const InputFile& input, const Tally& tally) {
    total_.Add(tally);
    const std::string name = InputName(input.path);
    switch (options_.report) {
      case Report::Finds:
      case Report::Quiet:
        break;
      case Report::Count:
        if (withFileName_) out_.Append(name + ":");
        out_.Append(std::to_string(tally.finds));
        out_.Append('\n');
        break;
      case Report::FilesWithMatches:
        if (tally.finds > 0) out_.Append(name + "\n");
        break;
      case Report::FilesWithoutMatch:
        if (tally.finds == 0) out_.Append(name + "\n");
        break;
      case Report::Summary:
        SummaryRow(&input.path, tally);
        break;
    }
    out_.Commit();
  }

  void SummaryRow(const std::string* file, const Tally& tally) {
    summary_->Begin();
    if (file) {
      summary_->Text(*file);
    } else {
      summary_->Null();
    }
    summary_->Number(tally.finds);
    for (const std::uint64_t count : tally.kinds) summary_->Number(count);
    for (const std::uint64_t count : tally.confidences) summary_->Number(count);
    summary_->End();
  }

  void Mask(ByteSource& source, const CountingSource& counted, Progress& progress) {
    const bool big5 = scan_.encoding == TextEncoding::Big5;
    const std::size_t context = PartContextBytes(scan_);
    PartReader reader(source, context, options_.lineBuffered);
    std::size_t from = 0;
    std::size_t to = 0;
    while (reader.Next(from, to, !big5)) {
      const std::string_view text = reader.Text();
      const std::size_t done = MaskIDsInPart(text, from, to, choices_.keep, scan_, out_.Text());
      out_.Commit();
      reader.Done(done, big5 ? Big5RestartBefore(text, from) : (done > context ? done - context : 0));
      progress.Tick(0, bytesBefore_ + counted.Count());
    }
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

  void Row(const std::string& file, std::string_view where, std::string_view text, std::uint64_t base,
           const TextFind& find) {
    rows_.Begin();
    if (withFile_) {
      rows_.Text(file);
      if (where.empty()) {
        rows_.Null();
      } else {
        rows_.Text(where);
      }
    }
    rows_.Number(find.line);
    rows_.Number(find.column);
    rows_.Number(base + find.offset);
    rows_.Number(find.length);
    if (options_.redact) {
      rows_.Text(MaskID(find.id));
      rows_.Text(KeyedHash(choices_.hashKey, find.id));
    } else {
      rows_.Text(text.substr(find.offset, find.length));
      rows_.Text(find.id);
    }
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

 public:
  // -c names each file when there are several inputs or folders.
  bool withFileName_ = false;

 private:
  const ScanOptions& options_;
  const Choices& choices_;
  OutputBuffer& out_;
  bool withFile_;
  std::vector<std::string_view> columns_;
  RowWriter rows_;
  std::vector<std::string_view> summaryColumns_;
  std::optional<RowWriter> summary_;
  TextScanOptions scan_;
  Tally total_;
  std::uint64_t bytesBefore_ = 0;
  // Lines of text read in the files before this one, for the progress line.
  std::uint64_t linesBefore_ = 0;
  bool stopped_ = false;
  bool fileStopped_ = false;
};

}  // namespace

int RunScan(const ScanOptions& options, OutputBuffer& out) {
  const Choices choices = CheckedChoices(options);
  // Each part's finds are freed at the top of the heap: without a higher
  // threshold glibc gives the memory back and asks for it again for every
  // part (in text dense with numbers a tenth of the time went to the
  // kernel's page faults; scripts/bench-scan).
  ::mallopt(M_TRIM_THRESHOLD, 16 << 20);
  ::mallopt(M_TOP_PAD, 4 << 20);
  const std::vector<std::string> named =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  RefuseWhenEveryInputIsOutput(named);
  bool failed = false;
  const InputList inputs = ListInputs(named, options, [&](const std::string& message) {
    failed = true;
    std::fprintf(stderr, "talvenor-cli: %s\n", message.c_str());
  });
  const bool several = options.recursive || named.size() > 1;
  Scanner scanner(options, choices, out, several);
  scanner.withFileName_ = several;
  Progress progress("scan", "lines");
  std::uint64_t total = 0;
  for (const InputFile& input : inputs.files) total += input.size;
  progress.SetTotal(inputs.sized ? total : 0);
  std::uint64_t binary = 0;
  std::uint64_t unreadable = 0;
  for (const InputFile& input : inputs.files) {
    try {
      if (!scanner.ScanFile(input, progress)) ++binary;
    } catch (const OutputError&) {
      progress.Finish();
      throw;
    } catch (const DocumentWarning& warning) {
      ++unreadable;
      progress.Finish();
      std::fprintf(stderr, "talvenor-cli: warning: %s\n", warning.what());
    } catch (const CommandError& error) {
      failed = true;
      progress.Finish();
      std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
    }
    if (scanner.Stopped()) break;
  }
  scanner.Finish();
  progress.Finish();
  out.Flush();
  if (TextFeed::ExtractOnly()) {
    std::fprintf(stderr, "talvenor-cli: extracted %llu bytes of text\n",
                 static_cast<unsigned long long>(TextFeed::Extracted()));
  }
  if (binary > 0) {
    std::fprintf(stderr, "talvenor-cli: skipped %llu binary file%s\n",
                 static_cast<unsigned long long>(binary), binary == 1 ? "" : "s");
  }
  if (unreadable > 0) {
    std::fprintf(stderr, "talvenor-cli: %llu file%s could not be read (warned above)\n",
                 static_cast<unsigned long long>(unreadable), unreadable == 1 ? "" : "s");
  }
  if (options.report == Report::Quiet && scanner.FoundCount() > 0) return ExitFindings;
  if (failed) return ExitError;
  if (options.mask) return ExitAllGood;
  return scanner.FoundCount() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli

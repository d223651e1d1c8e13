#include "scan_command.hpp"

#include "byte_source.hpp"
#include "command_error.hpp"
#include "progress.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/id_report.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

namespace talvenor::cli {

namespace {

constexpr std::size_t BufferBytes = std::size_t{1} << 20;

bool IsAsciiAlnum(unsigned char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }

// Whether the ten bytes at `p` have the form of a number: a capital letter,
// a digit or A-D, eight digits.
bool HasNumberForm(const unsigned char* p) noexcept {
  if (p[0] < 'A' || p[0] > 'Z') return false;
  if (!IsDigit(p[1]) && !(p[1] >= 'A' && p[1] <= 'D')) return false;
  for (int i = 2; i < IDLength; ++i) {
    if (!IsDigit(p[i])) return false;
  }
  return true;
}

// Counts lines and characters (UTF-8; a byte that fits no sequence is a
// character of its own) as the bytes go by.
class Position {
 public:
  void Advance(unsigned char byte) noexcept {
    if (byte == '\n') {
      ++line_;
      column_ = 1;
      pending_ = 0;
      return;
    }
    if ((byte & 0xC0) == 0x80 && pending_ > 0) {
      --pending_;  // inside a character
      return;
    }
    ++column_;
    pending_ = byte >= 0xC2 && byte <= 0xDF   ? 1
               : byte >= 0xE0 && byte <= 0xEF ? 2
               : byte >= 0xF0 && byte <= 0xF4 ? 3
                                              : 0;
  }
  std::uint64_t Line() const noexcept { return line_; }
  std::uint64_t Column() const noexcept { return column_; }
  void NextFile() noexcept {
    // A last line without newline still counts as a line.
    if (column_ > 1) ++line_;
    column_ = 1;
    pending_ = 0;
  }

 private:
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
  int pending_ = 0;
};

class Scanner {
 public:
  Scanner(const ScanOptions& options, OutputBuffer& out)
      : options_(options), out_(out), rows_(out, options.format, {std::begin(Columns), std::end(Columns)}) {
    if (!options_.mask) rows_.Header();
  }

  // Scans one file; throws CommandError on a read error. Returns the bytes
  // read.
  std::uint64_t ScanFile(FileSource& source, Progress& progress, std::uint64_t bytesBefore) {
    std::vector<unsigned char> buffer(BufferBytes);
    std::size_t end = 0;
    bool atEnd = false;
    unsigned char before = '\n';  // the byte before buffer[0]; none at the start
    std::uint64_t bytesRead = 0;
    while (!atEnd) {
      const std::size_t got =
          source.Read(reinterpret_cast<char*>(buffer.data()) + end, buffer.size() - end);
      if (got == 0) atEnd = true;
      end += got;
      bytesRead += got;
      // Look at a position only once the byte after a number there is in.
      const std::size_t limit = atEnd ? end : (end > IDLength ? end - IDLength : 0);
      std::size_t i = 0;
      while (i < limit) {
        const unsigned char previous = i > 0 ? buffer[i - 1] : before;
        if (i + IDLength <= end && !IsAsciiAlnum(previous) &&
            (i + IDLength == end || !IsAsciiAlnum(buffer[i + IDLength])) &&
            HasNumberForm(buffer.data() + i)) {
          const std::string_view text(reinterpret_cast<const char*>(buffer.data() + i), IDLength);
          const IDCheck check = CheckID(text);
          if (check.valid() || options_.all) {
            Found(text, check, buffer.data() + i);
            for (int k = 0; k < IDLength; ++k) position_.Advance(buffer[i + k]);
            i += IDLength;
            continue;
          }
        }
        position_.Advance(buffer[i]);
        ++i;
      }
      // Hand on what is done; keep the rest for the next read.
      if (options_.mask) out_.Append(std::string_view(reinterpret_cast<const char*>(buffer.data()), i));
      if (options_.mask) out_.Commit();
      if (i > 0) before = buffer[i - 1];
      std::memmove(buffer.data(), buffer.data() + i, end - i);
      end -= i;
      progress.Tick(position_.Line(), bytesBefore + bytesRead);
    }
    position_.NextFile();
    return bytesRead;
  }

  std::uint64_t FoundCount() const noexcept { return found_; }

 private:
  static constexpr std::string_view Columns[] = {"line", "column", "id", "kind", "valid", "reason"};

  void Found(std::string_view text, const IDCheck& check, unsigned char* bytes) {
    ++found_;
    if (options_.mask) {
      const std::string masked = MaskID(text, options_.keepHead, options_.keepTail);
      std::memcpy(bytes, masked.data(), IDLength);
      return;
    }
    rows_.Begin();
    rows_.Number(position_.Line());
    rows_.Number(position_.Column());
    rows_.Text(text);
    if (check.kind) {
      rows_.Text(KindName(*check.kind));
    } else {
      rows_.Null();
    }
    rows_.Bool(check.valid());
    rows_.Text(ReasonName(check.reason));
    rows_.End();
  }

  const ScanOptions& options_;
  OutputBuffer& out_;
  RowWriter rows_;
  Position position_;
  std::uint64_t found_ = 0;
};

}  // namespace

int RunScan(const ScanOptions& options, OutputBuffer& out) {
  if (options.keepHead < 0 || options.keepTail < 0) {
    throw CommandError("--mask-keep: HEAD and TAIL count characters: 0 or more");
  }
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  Scanner scanner(options, out);
  Progress progress("scan", "lines");
  progress.SetTotal(TotalRegularFileSize(files));
  bool failed = false;
  std::uint64_t bytesBefore = 0;
  for (const std::string& file : files) {
    try {
      FileSource source(file);
      bytesBefore += scanner.ScanFile(source, progress, bytesBefore);
    } catch (const CommandError& error) {
      failed = true;
      progress.Finish();
      std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
    }
  }
  progress.Finish();
  out.Flush();
  if (failed) return ExitError;
  return scanner.FoundCount() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli

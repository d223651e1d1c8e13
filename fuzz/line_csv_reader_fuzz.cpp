// Fuzzes talvenor-cli's line and CSV readers: arbitrary bytes, handed over
// in arbitrary chunks through buffers of arbitrary (small) size. Besides
// not crashing: the lines put back together give the input again, CSV
// fields written out again read back the same, nothing kept grows past
// the readers' bounds, and the line ends' source turns exactly each lone
// CR into LF.
#include "io/csv_reader.hpp"
#include "io/line_end_source.hpp"
#include "io/line_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using talvenor::cli::ByteSource;
using talvenor::cli::CsvField;
using talvenor::cli::CsvReader;
using talvenor::cli::CsvSyntaxError;
using talvenor::cli::Line;
using talvenor::cli::LineReader;

// Hands `data` over in chunks of 1 to `maxChunk` bytes, sizes drawn from a
// small linear congruential sequence.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string_view data, std::uint32_t seed, std::size_t maxChunk)
      : data_(data), state_(seed), maxChunk_(maxChunk) {}

  std::size_t Read(char* buffer, std::size_t capacity) override {
    if (data_.empty() || capacity == 0) return 0;
    state_ = state_ * 1664525u + 1013904223u;
    std::size_t size = 1 + (state_ >> 8) % maxChunk_;
    if (size > capacity) size = capacity;
    if (size > data_.size()) size = data_.size();
    for (std::size_t i = 0; i < size; ++i) buffer[i] = data_[i];
    data_.remove_prefix(size);
    return size;
  }

 private:
  std::string_view data_;
  std::uint32_t state_;
  std::size_t maxChunk_;
};

void Require(bool condition) {
  if (!condition) std::abort();
}

// With `bulk`, whole lines are taken a buffer at a time where the reader
// has them (TakeWholeLines), the others one by one, as a bulk check does.
void CheckLines(std::string_view data, std::size_t bufferBytes, std::size_t keptBytes,
                std::uint32_t seed, std::size_t maxChunk, bool skipMark, bool bulk) {
  ChunkedSource source(data, seed, maxChunk);
  LineReader reader(source, bufferBytes, keptBytes);
  if (skipMark) reader.SkipByteOrderMark();
  std::size_t at = 0;
  if (skipMark && data.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  Line line;
  std::uint64_t number = 0;
  bool sawLastLine = false;
  const auto wholeLine = [&](std::string_view text, std::uint64_t lineNumber) {
    Require(lineNumber == ++number);
    Require(data.substr(at, text.size()) == text);
    at += text.size();
    // A carriage return right before the newline is never part of the text.
    const bool crlf = at + 1 < data.size() && data[at] == '\r' && data[at + 1] == '\n';
    Require(crlf || text.empty() || text.back() != '\r');
    if (crlf) ++at;
    Require(at < data.size() && data[at] == '\n');
    ++at;
  };
  for (;;) {
    if (bulk) {
      const std::string_view lines = reader.TakeWholeLines();
      if (!lines.empty()) {
        const std::uint64_t before = reader.LinesRead();
        std::uint64_t count = 0;
        talvenor::cli::ForEachLineOf(lines,
                                     [&](std::string_view text) { wholeLine(text, before + ++count); });
        reader.CountTakenLines(count);
        continue;
      }
    }
    if (!reader.Next(line)) break;
    Require(!sawLastLine);  // only the last line lacks a newline
    Require(line.number == ++number);
    Require(line.text.size() <= line.length);
    Require(line.text.size() <= bufferBytes);
    Require(line.truncated == (line.text.size() < line.length));
    // Put the line back: its text starts it, then its ending.
    Require(data.substr(at, line.text.size()) == line.text);
    at += line.length;
    if (line.endedInCarriageReturn) {
      Require(at < data.size() && data[at] == '\r');
      ++at;
    }
    if (line.endedInNewline) {
      Require(at < data.size() && data[at] == '\n');
      ++at;
    } else {
      sawLastLine = true;
    }
  }
  Require(at == data.size());
  Require(reader.BytesRead() == data.size());
}

// Every CR that no LF follows becomes LF, read in chunks of any size.
void CheckLineEnds(std::string_view data, std::uint32_t seed, std::size_t maxChunk) {
  ChunkedSource source(data, seed, maxChunk);
  talvenor::cli::LineEndSource ends(source);
  std::string got;
  char buffer[19];
  std::uint32_t state = seed;
  for (;;) {
    state = state * 1664525u + 1013904223u;
    const std::size_t read = ends.Read(buffer, 1 + (state >> 8) % sizeof buffer);
    if (read == 0) break;
    got.append(buffer, read);
  }
  std::string expected(data);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == '\r' && (i + 1 == expected.size() || expected[i + 1] != '\n')) {
      expected[i] = '\n';
    }
  }
  Require(got == expected);
}

struct Field {
  std::string text;
  std::size_t index;
  bool endsRecord;
};

// Reads every field; false when the reader called the text malformed.
bool ReadFields(std::string_view data, std::size_t bufferBytes, std::size_t keptBytes,
                std::uint32_t seed, std::size_t maxChunk, std::vector<Field>& fields,
                bool& truncated) {
  ChunkedSource source(data, seed, maxChunk);
  CsvReader reader(source, bufferBytes, keptBytes);
  CsvField field;
  std::size_t expectedIndex = 0;
  std::uint64_t lastLine = 1;
  try {
    while (reader.Next(field)) {
      Require(field.index == expectedIndex);
      Require(field.text.size() <= keptBytes);
      Require(field.text.size() <= field.length);
      Require(field.truncated == (field.text.size() < field.length));
      Require(field.recordLine >= lastLine);
      lastLine = field.recordLine;
      truncated = truncated || field.truncated;
      fields.push_back({std::string(field.text), field.index, field.endsRecord});
      expectedIndex = field.endsRecord ? 0 : expectedIndex + 1;
    }
  } catch (const CsvSyntaxError& error) {
    Require(error.Line() >= 1);
    return false;
  }
  Require(expectedIndex == 0);  // the last record was closed
  return true;
}

void CheckCsv(std::string_view data, std::size_t bufferBytes, std::size_t keptBytes,
              std::uint32_t seed, std::size_t maxChunk) {
  std::vector<Field> fields;
  bool truncated = false;
  if (!ReadFields(data, bufferBytes, keptBytes, seed, maxChunk, fields, truncated)) return;
  if (truncated) return;
  // Write the fields out again, every one quoted, and read them back with
  // other buffers and chunks: the same fields.
  std::string written;
  for (const Field& field : fields) {
    written.push_back('"');
    for (const char c : field.text) {
      if (c == '"') written.push_back('"');
      written.push_back(c);
    }
    written.push_back('"');
    written.push_back(field.endsRecord ? '\n' : ',');
  }
  std::vector<Field> again;
  bool truncatedAgain = false;
  Require(ReadFields(written, bufferBytes + 7, data.size() + 1, seed ^ 0x5bd1e995u,
                     maxChunk + 3, again, truncatedAgain));
  Require(!truncatedAgain);
  Require(again.size() == fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Require(again[i].text == fields[i].text);
    Require(again[i].index == fields[i].index);
    Require(again[i].endsRecord == fields[i].endsRecord);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  // Four bytes of settings, then the text.
  const std::size_t bufferBytes = 4 + bytes[0] % 61;
  const std::size_t keptBytes = 1 + bytes[1] % 40;
  const std::size_t maxChunk = 1 + bytes[2] % 17;
  const std::uint32_t seed = bytes[3];
  const std::string_view data(reinterpret_cast<const char*>(bytes + 4), size - 4);
  CheckLines(data, bufferBytes, keptBytes, seed, maxChunk, (bytes[3] & 1) != 0,
             (bytes[3] & 2) != 0);
  CheckCsv(data, bufferBytes, keptBytes, seed, maxChunk);
  CheckLineEnds(data, seed, maxChunk);
  return 0;
}

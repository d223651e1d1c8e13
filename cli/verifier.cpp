#include "verifier.hpp"

#include "io/byte_words.hpp"
#include "io/csv_reader.hpp"
#include "io/line_reader.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/normalise.hpp"

#include <bit>
#include <cstring>

namespace talvenor::cli {

std::string ExtraFieldsMessage(std::size_t fields, std::size_t width) {
  std::string message = "a record of ";
  message.append(std::to_string(fields))
      .append(" fields, where the header has ")
      .append(std::to_string(width))
      .append("; give --flexible to keep such records whole");
  return message;
}

Verifier::Verifier(const VerifyOptions& options, OutputBuffer& out)
    : options_(options), out_(out), table_(TableFormatOf(options.format)),
      rows_(out, options.format) {
  std::string normalised;
  for (unsigned byte = 0; byte < normalisedByte_.size(); ++byte) {
    const char c = static_cast<char>(byte);
    Normalise(std::string_view(&c, 1), normalised);
    normalisedByte_[byte] = normalised.empty() ? '\0' : normalised[0];
  }
  // The runs of bytes from space to '~' that normalising changes; with
  // more runs than there are slots, the first slot takes in every byte.
  std::size_t runs = 0;
  unsigned lastChanged = 0;
  for (unsigned byte = ' '; byte <= '~'; ++byte) {
    if (normalisedByte_[byte] == static_cast<char>(byte)) continue;
    const bool extends = runs > 0 && lastChanged + 1 == byte;
    lastChanged = byte;
    if (!extends && runs == changedRuns_.size()) {
      changedRuns_[0] = {words::Bytes16{} + 0, words::Bytes16{} + 0x7F};
      break;
    }
    if (!extends) changedRuns_[runs++].first = words::Bytes16{} + static_cast<signed char>(byte);
    changedRuns_[runs - 1].last = words::Bytes16{} + static_cast<signed char>(byte);
  }
}

void Verifier::Start() {
  if (started_) return;
  started_ = true;
  if (Counting() || options_.format == OutputFormat::Jsonl) return;
  ReportColumns columns;
  columns.file = options_.files.size() > 1;
  columns.record = options_.column.has_value();
  AppendTableHeader(out_.Text(), table_, columns);
  out_.Append('\n');
}

void Verifier::StartWithHeader(const std::vector<std::string>& fields, bool named) {
  if (started_) return;
  started_ = true;
  width_ = fields.size();
  if (Counting() || options_.format == OutputFormat::Jsonl) return;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    names.push_back(named ? fields[i] : std::to_string(i + 1));
  }
  for (std::string& name : AppendedColumnNames(options_, options_.files.size() > 1, names)) {
    names.push_back(std::move(name));
  }
  std::string& text = out_.Text();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text.push_back(options_.format == OutputFormat::Csv ? ',' : '\t');
    AppendTableField(text, table_, names[i]);
  }
  text.push_back('\n');
}

void Verifier::StartFile(std::string_view name) {
  if (options_.files.size() > 1) rows_.SetFile(name);
}

void Verifier::SetRecordFields(const RecordFields& fields) {
  if (fields.AnyInFile()) {
    const bool json = options_.format == OutputFormat::Jsonl;
    const char separator = options_.format == OutputFormat::Csv ? ',' : '\t';
    rows_.SetFieldsWriter([&fields, json, separator, this](std::string& out,
                                                           const std::function<void()>& flush) {
      fields.WriteFields(out, json, table_, separator, flush);
    });
    return;
  }
  fields_.clear();
  for (std::size_t i = 0; i < fields.Size(); ++i) fields_.push_back(fields.Start(i));
  rows_.SetRecordFields(fields_);
}

void Verifier::Judge(std::string_view text, bool truncated, std::uint64_t line,
                     std::uint64_t record, bool missing) {
  if (truncated) {
    // Far more than ten characters, whatever normalising would drop.
    counts_.Add(WrongLengthResult);
    if (Counting() || LeftOut(WrongLengthResult)) return;
    const std::string_view shown = CutAtUtf8Character(text, ShownBytesOfTruncated);
    rows_.Put(shown, shown, WrongLengthResult, RowInputTruncated, line, record);
    return;
  }
  unsigned notes = missing ? unsigned{RowMissingField} : 0U;
  std::string_view checked = text;
  if (options_.normalise) {
    if (Normalise(text, normalised_)) notes |= RowNormalised;
    checked = normalised_;
  }
  const ResultIndex result = InlineCheckResultIndex(checked);
  counts_.Add(result);
  if (Counting() || LeftOut(result)) return;
  rows_.Put(text, checked, result, notes, line, record);
}

[[gnu::always_inline]] inline void Verifier::JudgePlain(const char* text, std::size_t size,
                                                         std::uint64_t line,
                          std::uint64_t record) {
  if (options_.normalise && ChangedByNormalising(words::Load16(text), size)) {
    // Normalised byte by byte into sixteen bytes, for the rows' copies;
    // `changed` gathers the bits of every byte that normalising changes
    // (a dropped byte becomes 0), so that no second pass compares them.
    char normalised[16] = {};
    std::size_t length = 0;
    unsigned changed = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const char c = normalisedByte_[static_cast<unsigned char>(text[i])];
      changed |= static_cast<unsigned char>(c ^ text[i]);
      normalised[length] = c;
      length += c != '\0' ? 1 : 0;
    }
    if (changed != 0 || length != size) {
      const std::string_view checked(normalised, length);
      const ResultIndex result = InlineCheckResultIndex(checked);
      counts_.Add(result);
      if (Counting() || LeftOut(result)) return;
      rows_.PutPlain(text, size, normalised, length, result, RowNormalised, line, record);
      return;
    }
  }
  // ASCII only, so the size is the length in characters.
  const ResultIndex result = size == static_cast<std::size_t>(IDLength) ? CheckTenAsciiIndex(text)
                        : size == 0                                  ? EmptyTextResult
                                                                     : WrongLengthResult;
  counts_.Add(result);
  if (Counting() || LeftOut(result)) return;
  rows_.PutPlain(text, size, text, size, result, 0, line, record);
}

std::uint64_t Verifier::JudgeLines(std::string_view lines, std::uint64_t before) {
  const char* p = lines.data();
  const char* const end = p + lines.size();
  std::uint64_t line = before;
  // A line that ends within the sixteen bytes from its start, with nothing
  // before that the rows escape, as most do, is found and measured by one
  // vector of those bytes; any other line, and the last few (which such a
  // read would overrun), as memchr and ForEachLineOf find them.
  while (end - p >= 16) {
    ++line;
    const std::size_t size = words::FirstLane(rows_.Unplain(words::Load16(p)));
    // Where the next line starts, once this one is known to end at `size`
    // with "\n" or "\r\n" (the block ends with "\n", so p[size + 1] is in
    // it after a "\r").
    const char* next = p + size + 1;
    if (size == 16 || (p[size] != '\n' && (p[size] != '\r' || *next++ != '\n'))) {
      const auto* newline =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      Judge(LineBefore(p, newline), false, line);
      p = newline + 1;
      continue;
    }
    JudgePlain(p, size, line, 0);
    p = next;
  }
  ForEachLineOf(std::string_view(p, static_cast<std::size_t>(end - p)),
                [&](std::string_view text) { Judge(text, false, ++line); });
  return line - before;
}

namespace {

// The first byte from `from` on that is `a` or `b`, sixteen bytes at a time
// while they lie before `end`; there must be one.
const char* FindEither(const char* from, const char* end, char a, char b) noexcept {
  for (; end - from >= 16; from += 16) {
    const words::Bytes16 bytes = words::Load16(from);
    const std::size_t at = words::FirstLane((bytes == static_cast<signed char>(a)) |
                                            (bytes == static_cast<signed char>(b)));
    if (at < 16) return from + at;
  }
  while (*from != a && *from != b) ++from;
  return from;
}

// One bit for each of the 64 bytes from `from` on that is `a` (in `as`)
// and for each that is `b` (in `bs`), the first byte lowest: four loads
// that do not wait for one another, where a search byte by byte would.
void LaneBits64(const char* from, char a, char b, std::uint64_t& as, std::uint64_t& bs) noexcept {
  as = bs = 0;
  for (int i = 0; i < 4; ++i) {
    const words::Bytes16 bytes = words::Load16(from + 16 * i);
    as |= std::uint64_t{words::LaneBits(bytes == static_cast<signed char>(a))} << (16 * i);
    bs |= std::uint64_t{words::LaneBits(bytes == static_cast<signed char>(b))} << (16 * i);
  }
}

}  // namespace

std::uint64_t Verifier::JudgeRecordLines(std::string_view lines, std::size_t wanted,
                                         std::size_t kept, std::uint64_t line,
                                         std::uint64_t& record) {
  const char delimiter = options_.delimiter;
  const char* p = lines.data();
  const char* const end = p + lines.size();
  const std::uint64_t first = line;
  for (; p < end; ++line) {
    // A blank line is no record.
    if (*p == '\n' || (*p == '\r' && p[1] == '\n')) {
      p += *p == '\n' ? 1 : 2;
      continue;
    }
    ++record;
    // The wanted field: after `wanted` delimiters, up to the next, or the
    // last field of a record too short for it.
    const char* field = p;
    std::size_t index = 0;
    const char* cut;
    const char* newline;
    std::uint64_t delimiters = 0;
    std::uint64_t newlines = 0;
    // The record's fields, for --append; none until counted.
    std::size_t fields = 0;
    // A line that ends within the 64 bytes from its start, as most do: its
    // delimiters and its end from one set of bits; any other by a search.
    if (end - p >= 64) LaneBits64(p, delimiter, '\n', delimiters, newlines);
    if (newlines != 0) {
      newline = p + std::countr_zero(newlines);
      delimiters &= (newlines & (0 - newlines)) - 1;
      fields = static_cast<std::size_t>(std::popcount(delimiters)) + 1;
      for (; index < wanted && delimiters != 0; ++index) {
        field = p + std::countr_zero(delimiters) + 1;
        delimiters &= delimiters - 1;
      }
      cut = delimiters != 0 ? p + std::countr_zero(delimiters) : newline;
    } else {
      cut = FindEither(field, end, delimiter, '\n');
      for (; index < wanted && *cut != '\n'; ++index) {
        field = cut + 1;
        cut = FindEither(field, end, delimiter, '\n');
      }
      newline = *cut == '\n' ? cut : FindEither(cut, end, '\n', '\n');
    }
    // Without the CR of a CR LF.
    const char* const stop = newline > p && newline[-1] == '\r' ? newline - 1 : newline;
    const std::string_view text(p, static_cast<std::size_t>(stop - p));
    if (options_.append) {
      const std::size_t count = fields > 0 ? fields : words::CountOf(text, delimiter) + 1;
      if (count > width_ && !options_.flexible) throw CsvSyntaxError(line, ExtraFieldsMessage(count, width_));
      if (count < width_) {
        p = newline + 1;
        JudgeShortRecord(text, wanted, kept, line, record);
        continue;
      }
      rows_.SetRecordLine(text, static_cast<std::size_t>(end - p), delimiter);
    }
    p = newline + 1;
    if (index < wanted) {
      Judge({}, false, line, record, true);
      continue;
    }
    const std::size_t size = static_cast<std::size_t>((cut == newline ? stop : cut) - field);
    if (size > kept) {
      // As the CSV reader hands it out: its start, marked truncated.
      Judge({field, kept}, true, line, record);
    } else if (size < 16 && end - field >= 16 &&
               words::FirstLane(rows_.Unplain(words::Load16(field))) >= size) {
      JudgePlain(field, size, line, record);
    } else {
      Judge({field, size}, false, line, record);
    }
  }
  return line - first;
}

void Verifier::JudgeShortRecord(std::string_view text, std::size_t wanted, std::size_t kept,
                                std::uint64_t line, std::uint64_t record) {
  fields_.clear();
  for (std::size_t from = 0;;) {
    const std::size_t next = text.find(options_.delimiter, from);
    fields_.push_back(text.substr(from, next - from));
    if (next == std::string_view::npos) break;
    from = next + 1;
  }
  const std::string_view field = wanted < fields_.size() ? fields_[wanted] : std::string_view();
  fields_.resize(width_);
  rows_.SetRecordFields(fields_);
  if (field.size() > kept) {
    Judge(field.substr(0, kept), true, line, record);
  } else {
    Judge(field, false, line, record, true);
  }
}

void Verifier::Finish() {
  rows_.PassRows();
  if (!Counting() || options_.quiet) return;
  if (options_.summaryJson) {
    counts_.WriteObject(out_);
  } else {
    counts_.WriteRows(out_, options_.format);
  }
}

}  // namespace talvenor::cli

/*
 * Turns each check result into one output row and gathers the rows in rows_ until PassRows hands
 * them to the output. The Set methods come before the rows they apply to: they choose one source
 * for the record's fields (text in fieldsPart_, the line itself in recordLine_, or fieldsWriter_),
 * and changes to the row's fixed beginning go through RebuildLead. Put tries the quick way, with a
 * tail that Render keeps per result and notes, and falls back to PutOther, which builds the whole
 * report. Both ways must give the same bytes for the same row. With a fields writer set, rows skip
 * rows_ and go straight into the output, so PassRows runs first to keep the order.
 */
#include "verify_row_writer.hpp"

#include <charconv>

namespace talvenor::cli {

namespace {

// What a JSON report holds before its tail when its input is empty.
constexpr std::string_view JsonBeforeTail = "{\"input\":\"\",\"id\":\"";

// The two bytes besides control characters and DEL that a format escapes
// (the rules' SpecialTableBytes for TSV and CSV; the quote and backslash
// of JSON strings), the first repeated when there is one.
std::pair<signed char, signed char> SpecialsOf(OutputFormat format) {
  if (format == OutputFormat::Jsonl) return {'"', '\\'};
  signed char found[2] = {0, 0};
  std::size_t count = 0;
  for (const char c : SpecialTableBytes(TableFormatOf(format))) {
    // Bytes below 0x20 are left out because Unplain catches them by range. The cast keeps bytes
    // from 0x80 up, negative in a signed char, from passing as control characters. The table may
    // hold at most two bytes from 0x20 up, as found has room for two.
    if (static_cast<unsigned char>(c) >= 0x20) found[count++] = static_cast<signed char>(c);
  }
  return {found[0], count == 2 ? found[1] : found[0]};
}

}  // namespace

// The 8 stands for the combinations of the three RowNote bits, so a fourth note needs 16. The
// sizes start zeroed because 0 means not yet rendered, while the tail bytes stay uninitialised.
// tailSlotBytes_ must stay declared before tailBytes_, whose length is computed from it.
VerifyRowWriter::VerifyRowWriter(OutputBuffer& out, OutputFormat format)
    : out_(out),
      format_(format),
      table_(TableFormatOf(format)),
      separator_(format == OutputFormat::Csv ? ',' : '\t'),
      special1_(SpecialsOf(format).first),
      special2_(SpecialsOf(format).second),
      tailSlotBytes_(format == OutputFormat::Jsonl ? TailBytes : TailBytes / 2),
      tailSizes_(new std::uint16_t[PossibleResultCount * 8]()),
      tailBytes_(new char[PossibleResultCount * 8 * tailSlotBytes_]) {
  if (format == OutputFormat::Jsonl) {
    recordKey_ = PieceOf(",\"record\":");
    inputKey_ = PieceOf(",\"input\":\"");
    // Begins with the quote that closes the input's string, since the input is copied without one.
    idKey_ = PieceOf("\",\"id\":\"");
  } else {
    const std::string_view separator = format == OutputFormat::Csv ? "," : "\t";
    recordKey_ = inputKey_ = idKey_ = PieceOf(separator);
    const std::string_view specials = SpecialTableBytes(table_);
    for (std::size_t i = 0; i < specials_.size(); ++i) {
      const char c = i < specials.size() ? specials[i] : specials[0];
      specials_[i] = words::Bytes16{} + static_cast<signed char>(c);
    }
  }
  RebuildLead();
}

VerifyRowWriter::~VerifyRowWriter() {
  try {
    PassRows();
  } catch (...) {
  }
}

// The text may be at most sixteen bytes, the size of the piece; the bytes after it stay zero.
VerifyRowWriter::Piece VerifyRowWriter::PieceOf(std::string_view text) noexcept {
  Piece piece;
  std::memcpy(&piece.bytes, text.data(), text.size());
  piece.size = text.size();
  return piece;
}

void VerifyRowWriter::SetFile(std::optional<std::string_view> name) {
  // Only the view is kept here, and PutOther reads it through Context, so the name's bytes must
  // outlive the rows of this input.
  file_ = name;
  filePart_.clear();
  if (name) {
    if (format_ == OutputFormat::Jsonl) {
      filePart_ = "\"file\":";
      AppendJsonString(filePart_, *name);
      filePart_.push_back(',');
    } else {
      AppendTableField(filePart_, table_, *name);
      filePart_.push_back(format_ == OutputFormat::Csv ? ',' : '\t');
    }
  }
  // Line numbers start again.
  lastLine_ = 0;
  lineText_.Set(0);
  RebuildLead();
}

// The fields are copied, already escaped, so the views need not outlive the call. In JSON the
// fields a and b become "fields":["a","b"], with the comma that leads on to the next key.
void VerifyRowWriter::SetRecordFields(const std::vector<std::string_view>& fields) {
  fieldsInLine_ = false;
  fieldsWriter_ = nullptr;
  fieldsPart_.clear();
  if (format_ == OutputFormat::Jsonl) {
    fieldsPart_ = "\"fields\":[";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) fieldsPart_.push_back(',');
      AppendJsonString(fieldsPart_, fields[i]);
    }
    fieldsPart_ += "],";
  } else {
    for (const std::string_view field : fields) {
      AppendTableField(fieldsPart_, table_, field);
      fieldsPart_.push_back(format_ == OutputFormat::Csv ? ',' : '\t');
    }
  }
  RebuildLead();
}

void VerifyRowWriter::SetRecordLine(std::string_view line, std::size_t readable, char delimiter) {
  fieldsWriter_ = nullptr;
  // TSV and CSV: the line is copied into each row (PutRecordLine), or its
  // fields split when it needs escaping (AppendFields).
  if (format_ != OutputFormat::Jsonl) {
    // Kept as a view and read again for each row of the record, so the line must stay in place
    // until its last row is put.
    recordLine_ = line;
    recordReadable_ = readable;
    recordDelimiter_ = static_cast<signed char>(delimiter);
    // The lead does not depend on the line's text in this mode, so from one such record to the
    // next it stays as it is.
    if (!fieldsInLine_ || !fieldsPart_.empty()) {
      fieldsInLine_ = true;
      fieldsPart_.clear();
      RebuildLead();
    }
    return;
  }
  fields_.clear();
  // There is always one field more than there are delimiters: "a,,b" gives a, an empty field and
  // b, and an empty line gives one empty field. On the last field next is npos, and substr stops
  // at the line's end.
  for (std::size_t from = 0;;) {
    const std::size_t next = line.find(delimiter, from);
    fields_.push_back(line.substr(from, next - from));
    if (next == std::string_view::npos) break;
    from = next + 1;
  }
  SetRecordFields(fields_);
}

void VerifyRowWriter::AppendFields(std::string& out) {
  if (!fieldsInLine_) {
    out += fieldsPart_;
    return;
  }
  const char delimiter = static_cast<char>(recordDelimiter_);
  for (std::size_t from = 0;;) {
    const std::size_t next = recordLine_.find(delimiter, from);
    AppendTableField(out, table_, recordLine_.substr(from, next - from));
    out.push_back(separator_);
    if (next == std::string_view::npos) break;
    from = next + 1;
  }
}

// The other two sources are emptied so that no earlier record's fields get into the lead. Rows
// must then come through Put, which tests fieldsWriter_; PutPlain does not.
void VerifyRowWriter::SetFieldsWriter(FieldsWriter write) {
  fieldsInLine_ = false;
  fieldsPart_.clear();
  fieldsWriter_ = std::move(write);
  RebuildLead();
}

void VerifyRowWriter::RebuildLead() {
  lead_.clear();
  if (format_ == OutputFormat::Jsonl) lead_.push_back('{');
  lead_ += fieldsPart_;
  lead_ += filePart_;
  if (format_ == OutputFormat::Jsonl) lead_ += "\"line\":";
  // A longer lead leaves the old piece in place, which does no harm because PutInPlace goes by
  // lead_.size() and then copies from lead_ itself.
  if (lead_.size() <= 16) leadPiece_ = PieceOf(lead_);
}

ReportContext VerifyRowWriter::Context(std::uint64_t line, std::uint64_t record,
                                       unsigned notes) const {
  ReportContext context;
  context.file = file_;
  context.line = line;
  context.record = record;
  context.normalised = (notes & RowNormalised) != 0;
  context.inputTruncated = (notes & RowInputTruncated) != 0;
  context.missingField = (notes & RowMissingField) != 0;
  return context;
}

// Line, record and file are left blank because the tail is shared by every row with this result
// and these notes.
std::uint16_t VerifyRowWriter::Render(std::size_t slot, ResultIndex result, unsigned notes) {
  const IDCheck& check = ResultAt(result);
  ReportContext context = Context(0, 0, notes);
  context.file = std::nullopt;
  std::string text;
  std::string_view tail;
  if (format_ == OutputFormat::Jsonl) {
    // The report of an empty input: what follows its empty "id" string.
    AppendJsonReport(text, "", check, context);
    // If the report does not begin as expected, the tail stays empty and its rows go to PutOther.
    if (text.starts_with(JsonBeforeTail)) tail = std::string_view(text).substr(JsonBeforeTail.size());
  } else {
    AppendTableReportTail(text, table_, check, context);
    tail = text;
  }
  // An empty tail is stored as TailTooLong too, since a size of 0 would have it rendered again for
  // every row.
  const std::uint16_t size = tail.empty() || tail.size() > tailSlotBytes_
                                 ? TailTooLong
                                 : static_cast<std::uint16_t>(tail.size());
  if (size != TailTooLong) {
    std::memcpy(tailBytes_.get() + slot * tailSlotBytes_, tail.data(), size);
  }
  tailSizes_[slot] = size;
  return size;
}

void VerifyRowWriter::Put(std::string_view input, std::string_view checked, ResultIndex result,
                          unsigned notes, std::uint64_t line, std::uint64_t record) {
  if (fieldsWriter_) [[unlikely]] {
    PutOther(input, checked, result, notes, line, record);
    return;
  }
  // Short and with nothing to escape: in place, from copies sixteen bytes
  // long.
  if (input.size() < 16 && checked.size() < 16) {
    // The zero padding counts as Unplain, so the first lane found is at most the text's size:
    // "abc" gives 3, which is plain, while a tab in second place gives 1, which is not.
    char bytes[2][16] = {};
    // (An empty view may have no data at all.)
    if (!input.empty()) std::memcpy(bytes[0], input.data(), input.size());
    if (!checked.empty()) std::memcpy(bytes[1], checked.data(), checked.size());
    const words::Bytes16 inputBytes = words::Load16(bytes[0]);
    const words::Bytes16 checkedBytes = words::Load16(bytes[1]);
    const bool plain =
        words::FirstLane(Unplain(inputBytes)) >= input.size() &&
        words::FirstLane(Unplain(checkedBytes)) >= checked.size();
    if (const std::optional<Tail> tail = plain ? TailOf(result, notes) : std::nullopt) {
      // On false nothing has been kept in rows_, so PutOther below can write the same row from its
      // start.
      if (PutInPlace(inputBytes, input.size(), words::UpperCaseAscii(checkedBytes),
                     checked.size(), *tail, line, record)) {
        return;
      }
    }
  }
  PutOther(input, checked, result, notes, line, record);
}

void VerifyRowWriter::PutOther(std::string_view input, std::string_view checked,
                               ResultIndex result, unsigned notes, std::uint64_t line,
                               std::uint64_t record) {
  // The rules' report, as the plain reference writes it.
  ReportContext context = Context(line, record, notes);
  context.checked = checked;
  std::string& row = otherRow_;
  row.clear();
  if (fieldsWriter_) {
    // The fields straight into the output, then the row after them.
    PassRows();
    std::string& text = out_.Text();
    if (format_ == OutputFormat::Jsonl) text += "{\"fields\":[";
    // The writer may flush midway, so part of a row can reach the output before the rest is built.
    fieldsWriter_(text, [this] { out_.Flush(); });
    if (format_ == OutputFormat::Jsonl) {
      text += "],";
      AppendJsonReport(row, input, ResultAt(result), context);
      // Drops the report's own opening brace, as the object was opened before "fields".
      row.erase(0, 1);
    } else {
      AppendTableReport(row, table_, input, ResultAt(result), context);
    }
    row.push_back('\n');
    out_.Append(row);
    out_.Commit();
    return;
  }
  if (format_ == OutputFormat::Jsonl) {
    // The record's fields first, then the report's keys.
    row.push_back('{');
    AppendFields(row);
    const std::size_t start = row.size();
    AppendJsonReport(row, input, ResultAt(result), context);
    // The report brings a second opening brace, right after the fields. With the single field a,
    // the row so far is {"fields":["a"], and start is 16; without fields start is 1. Either way
    // one brace remains.
    row.erase(start, 1);
  } else {
    AppendFields(row);
    AppendTableReport(row, table_, input, ResultAt(result), context);
  }
  row.push_back('\n');
  // Room is asked for the exact size, since a row built here has no upper limit such as
  // PlainRowBytes.
  char* const to = rows_.Room(row.size());
  std::memcpy(to, row.data(), row.size());
  rows_.Keep(to + row.size());
  if (rows_.Size() >= OutputBuffer::FlushBytes) PassRows();
}

void VerifyRowWriter::PassRows() {
  // The view is still read after Clear, so Clear must leave the bytes where they are, and nothing
  // may ask rows_ for room before they are handed on.
  const std::string_view rows = rows_.View();
  // Taken out first: a failed write drops them, as it drops the output's
  // pending text, and the error is told once.
  rows_.Clear();
  // Below this a copy costs less than the system call it saves.
  constexpr std::size_t CopiedBytes = 64 * 1024;
  if (rows.size() < CopiedBytes) {
    out_.Append(rows);
    out_.Commit();
  } else {
    out_.WriteThrough(rows);
  }
}

}  // namespace talvenor::cli

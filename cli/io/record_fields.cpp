/*
 * Holds a record's fields as strings until their sum would pass MemoryBytes, and puts larger ones
 * in one temporary file as an offset and a length. A field too long for the reader arrives through
 * Spill first, and the Add that follows only records where it lies. WriteFields then reads filed
 * fields back in pieces through ForEachPiece. Writes and reads share one file position, which
 * writing_ keeps track of.
 */
#include "record_fields.hpp"

#include "command_error.hpp"

#include "talvenor/bytes.hpp"

#include <cerrno>
#include <cstring>

namespace talvenor::cli {

namespace {

// Both the size of one read from the file and the mark past which WriteFields calls flush.
constexpr std::size_t PieceBytes = std::size_t{64} << 10;

}  // namespace

RecordFields::~RecordFields() {
  if (file_ != nullptr) std::fclose(file_);
}

// The file stays open for the next record, which overwrites it from offset 0; older bytes beyond
// fileEnd_ do no harm, since reads go by each field's offset and length.
void RecordFields::Clear() {
  fields_.clear();
  memoryBytes_ = 0;
  anyInFile_ = false;
  fileEnd_ = 0;
  writing_ = false;
}

void RecordFields::Write(std::string_view bytes) {
  if (file_ == nullptr) {
    // Made only when a field first needs it, so records that fit in memory never create a file.
    file_ = std::tmpfile();
    if (file_ == nullptr) {
      throw CommandError(std::string("a temporary file for a long record: ") +
                         std::strerror(errno));
    }
  }
  // Written in order: a seek only after a read moved the position.
  if ((!writing_ && std::fseek(file_, static_cast<long>(fileEnd_), SEEK_SET) != 0) ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    throw CommandError(std::string("a temporary file for a long record: ") +
                       std::strerror(errno));
  }
  writing_ = true;
  fileEnd_ += bytes.size();
}

void RecordFields::Spill(std::string_view bytes, bool first) {
  // Kept until Add, because fileEnd_ will have moved past the field by then.
  if (first) spillStart_ = fileEnd_;
  Write(bytes);
}

void RecordFields::Add(const CsvField& field) {
  Field& added = fields_.emplace_back();
  if (field.truncated && field.length > field.text.size()) {
    // Spill has the whole of it in the file.
    added.start.assign(field.text);
    added.inFile = true;
    added.longer = true;
    added.offset = spillStart_;
    // Tests the sum, not the field alone: with 3 MiB held, a 2 MiB field goes to the file, yet a
    // later 1 MiB field still fits in memory.
    added.length = field.length;
  } else if (memoryBytes_ + field.text.size() > MemoryBytes) {
    added.start.assign(CutAtUtf8Character(field.text, PieceBytes));
    added.inFile = true;
    // Taken before Write, which moves fileEnd_ past the field.
    added.offset = fileEnd_;
    added.length = field.text.size();
    Write(field.text);
  } else {
    added.start.assign(field.text);
    memoryBytes_ += field.text.size();
  }
  anyInFile_ = anyInFile_ || added.inFile;
}

void RecordFields::AddEmpty() { fields_.emplace_back(); }

std::vector<std::string> RecordFields::Starts() const {
  std::vector<std::string> starts;
  for (const Field& field : fields_) starts.push_back(field.start);
  return starts;
}

void RecordFields::ForEachPiece(const Field& field,
                                const std::function<void(std::string_view)>& visit) const {
  std::string piece;
  std::uint64_t at = field.offset;
  const std::uint64_t end = field.offset + field.length;
  std::string carry;  // the start of a character cut at the end of a piece
  // The reads below move the file position, so the next Write must seek back to the end. Cleared
  // before the first read, so that it holds even when a read throws.
  writing_ = false;
  while (at < end) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(PieceBytes, end - at));
    piece = carry;
    const std::size_t before = piece.size();
    piece.resize(before + want);
    if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(piece.data() + before, 1, want, file_) != want) {
      throw CommandError(std::string("a temporary file for a long record: ") +
                         std::strerror(errno));
    }
    at += want;
    std::size_t cut = piece.size();
    if (at < end) {
      // Back to the start of the last character, unless it is whole.
      std::size_t lead = cut;
      while (lead > 0 && cut - lead < 4 && IsUtf8Continuation(static_cast<unsigned char>(piece[lead - 1]))) --lead;
      // If a piece ends in E2 82, the first two bytes of a three-byte character, lead stops just
      // after E2; 3 is more than the 2 bytes present, so the cut falls before E2 and both bytes
      // open the next piece.
      if (lead > 0 && Utf8SequenceLength(static_cast<unsigned char>(piece[lead - 1])) > cut - lead + 1) {
        cut = lead - 1;
      }
    }
    carry.assign(piece, cut, std::string::npos);
    visit(std::string_view(piece).substr(0, cut));
  }
  if (!carry.empty()) visit(carry);
}

void RecordFields::WriteFields(std::string& out, bool json, TableFormat table, char separator,
                               const std::function<void()>& flush) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& field = fields_[i];
    if (json && i > 0) out.push_back(',');
    if (!field.inFile) {
      if (json) {
        AppendJsonString(out, field.start);
      } else {
        AppendTableField(out, table, field.start);
      }
    } else if (json) {
      out.push_back('"');
      ForEachPiece(field, [&](std::string_view piece) {
        AppendJsonStringPiece(out, piece);
        if (out.size() >= PieceBytes) flush();
      });
      out.push_back('"');
    } else {
      // CSV quotes the whole field when any of it needs quotes.
      bool quoted = false;
      // The opening quote comes before the data, so the field is read twice: once to learn whether
      // any piece needs quotes, once to write it.
      const std::string_view special = SpecialTableBytes(table);
      ForEachPiece(field, [&](std::string_view piece) {
        quoted = quoted || piece.find_first_of(special) != std::string_view::npos;
      });
      bool first = true;
      std::uint64_t left = field.length;
      ForEachPiece(field, [&](std::string_view piece) {
        // Reaches 0 exactly at the last piece, which tells the call below that the field ends
        // there. For 150,000 ASCII bytes it goes 84,464, then 18,928, then 0.
        left -= piece.size();
        AppendTableFieldPiece(out, table, piece, quoted, first, left == 0);
        first = false;
        if (out.size() >= PieceBytes) flush();
      });
    }
    if (!json) out.push_back(separator);
    if (out.size() >= PieceBytes) flush();
  }
}

}  // namespace talvenor::cli

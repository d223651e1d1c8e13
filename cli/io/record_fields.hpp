// The fields of one CSV record, each whole however long, for verify
// --append to write back: in memory up to a bound, the rest in a temporary
// file, so that memory stays flat whatever the record's size.
#pragma once

#include "csv_reader.hpp"

#include "talvenor/id_report.hpp"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

class RecordFields : public LongFieldSink {
 public:
  // What the record keeps in memory before its fields go to the file.
  static constexpr std::size_t MemoryBytes = std::size_t{4} << 20;

  RecordFields() = default;
  ~RecordFields() override;
  RecordFields(const RecordFields&) = delete;
  RecordFields& operator=(const RecordFields&) = delete;

  void Clear();
  // A field as CsvReader::Next handed it out; a truncated one was taken
  // whole by Spill (give this as the reader's sink).
  void Add(const CsvField& field);
  // An empty field, to fill a short record.
  void AddEmpty();

  std::size_t Size() const noexcept { return fields_.size(); }
  // The field, or for a long one its start (what the reader kept).
  std::string_view Start(std::size_t i) const noexcept { return fields_[i].start; }
  // Longer than the reader keeps: Start is only its start.
  bool Long(std::size_t i) const noexcept { return fields_[i].longer; }
  // Some field is in the file: the record is written with WriteFields.
  bool AnyInFile() const noexcept { return anyInFile_; }
  // The fields' starts, for a header.
  std::vector<std::string> Starts() const;

  // Appends the fields whole to `out`: TSV or CSV fields each followed by
  // `separator`, or for JSON the strings separated by commas; `flush` is
  // called whenever `out` has grown past a bound.
  void WriteFields(std::string& out, bool json, TableFormat table, char separator,
                   const std::function<void()>& flush) const;

  void Spill(std::string_view bytes, bool first) override;

 private:
  struct Field {
    std::string start;
    bool inFile = false;
    bool longer = false;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };
  void Write(std::string_view bytes);
  // Calls visit(piece) for the field's bytes in the file, in pieces that
  // end at UTF-8 character boundaries (but the last).
  void ForEachPiece(const Field& field, const std::function<void(std::string_view)>& visit) const;

  std::vector<Field> fields_;
  std::size_t memoryBytes_ = 0;
  bool anyInFile_ = false;
  std::FILE* file_ = nullptr;
  std::uint64_t fileEnd_ = 0;
  // The file's position is at fileEnd_ (no read since the last write).
  mutable bool writing_ = false;
  // The field the reader is spilling: where it starts in the file.
  std::uint64_t spillStart_ = 0;
};

}  // namespace talvenor::cli

// normalise(), scan() and mask() in the module: the rules' Normalise,
// FindIDs and MaskIDsInText on the text written to units(). The finds'
// offsets and lengths are turned from UTF-8 bytes into UTF-16 units, so
// that they index the JavaScript string they were found in.
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/text_scan.hpp"
#include "call_guard.hpp"
#include "module_io.hpp"
#include "utf16.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// The options of the next scan or mask.
talvenor::TextScanOptions scanOptions;
talvenor::MaskKeep maskKeep;

}  // namespace

// The text written to units(), normalised, into the output.
TALVENOR_EXPORT(talvenor_normalise) void Normalise(std::size_t count) {
  talvenor::Normalise(talvenor::js::TextOfUnits(count), talvenor::js::Output());
}

// Forgets the options of the last scan or mask.
TALVENOR_EXPORT(talvenor_scan_reset) void ScanReset() {
  scanOptions = {};
  maskKeep = {};
}

// Adds the `count` units written to units() as a context word.
TALVENOR_EXPORT(talvenor_scan_keyword) void ScanKeyword(std::size_t count) {
  scanOptions.keywords.emplace_back(talvenor::js::TextOfUnits(count));
}

// The finds of the last scan, FindRecord numbers a find (see Scan).
std::vector<std::uint32_t> findRecords;

// The finds in the `count` units written to units(); returns how many.
// Each is FindRecord numbers in talvenor_scan_records(): line, column,
// offset and length (in UTF-16 units), the UTF-16 units of its id, its
// kind (1 + the IDKind, 0 for none), reason (IDReason), confidence
// (FindConfidence), and the UTF-16 units of its keyword (0 for none). The
// output holds each find's id and keyword, one after another. Numbers, not
// JSON, because JSON.parse would take longer than the scan itself.
TALVENOR_EXPORT(talvenor_scan) std::size_t Scan(std::size_t count, bool all) {
  constexpr std::size_t FindRecord = 9;
  scanOptions.all = all;
  const std::string_view text = talvenor::js::TextOfUnits(count);
  std::vector<talvenor::TextFind> finds;
  {
    const talvenor::js::CallGuard guard;
    finds = talvenor::FindIDs(text, scanOptions);
  }
  std::string& out = talvenor::js::Output();
  out.clear();
  findRecords.resize(finds.size() * FindRecord);
  std::uint32_t* record = findRecords.data();
  // Finds come in order: count units from the last one on.
  std::size_t byte = 0;
  std::size_t unit = 0;
  for (const talvenor::TextFind& find : finds) {
    unit += talvenor::js::Utf16Units(text.substr(byte, find.offset - byte));
    byte = find.offset;
    const auto units = [](std::string_view utf8) {
      return static_cast<std::uint32_t>(talvenor::js::Utf16Units(utf8));
    };
    record[0] = static_cast<std::uint32_t>(find.line);
    record[1] = static_cast<std::uint32_t>(find.column);
    record[2] = static_cast<std::uint32_t>(unit);
    record[3] = units(text.substr(find.offset, find.length));
    record[4] = units(find.id);
    record[5] = find.check.kind ? 1 + static_cast<std::uint32_t>(*find.check.kind) : 0;
    record[6] = static_cast<std::uint32_t>(find.check.reason);
    record[7] = static_cast<std::uint32_t>(find.confidence);
    record[8] = units(find.keyword);
    record += FindRecord;
    out.append(find.id);
    out.append(find.keyword);
  }
  return finds.size();
}

TALVENOR_EXPORT(talvenor_scan_records) const std::uint32_t* ScanRecords() { return findRecords.data(); }

// The characters a mask keeps, from the "HEAD,TAIL" text of the `count`
// units written to units().
TALVENOR_EXPORT(talvenor_mask_keep) void MaskKeep(std::size_t count) {
  const std::string_view text = talvenor::js::TextOfUnits(count);
  const talvenor::js::CallGuard guard;
  maskKeep = talvenor::ParseMaskKeep(text);
}

// The `count` units written to units() with every number masked (near
// misses too, unless validOnly), into the output.
TALVENOR_EXPORT(talvenor_mask) void Mask(std::size_t count, bool validOnly) {
  scanOptions.maskValidOnly = validOnly;
  const std::string_view text = talvenor::js::TextOfUnits(count);
  std::string masked;
  {
    const talvenor::js::CallGuard guard;
    masked = talvenor::MaskIDsInText(text, maskKeep, scanOptions);
  }
  talvenor::js::Output() = std::move(masked);
}

// The `count` units written to units(), a value meant to be one number,
// masked whole (the rules' MaskID) with the keep of talvenor_mask_keep.
TALVENOR_EXPORT(talvenor_mask_id) void MaskId(std::size_t count) {
  talvenor::js::Output() = talvenor::MaskID(talvenor::js::TextOfUnits(count), maskKeep.head, maskKeep.tail);
}

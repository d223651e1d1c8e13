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
#include <string>
#include <string_view>
#include <vector>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// The options of the next scan or mask.
talvenor::TextScanOptions scanOptions;
talvenor::MaskKeep maskKeep;

void AppendNumber(std::string& out, std::size_t value) { out.append(std::to_string(value)); }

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

// The finds in the `count` units written to units(), as a JSON array of
// {"line","column","offset","length","id","kind","valid","reason",
// "confidence","keyword"} in the output; offset and length in UTF-16
// units.
TALVENOR_EXPORT(talvenor_scan) void Scan(std::size_t count, bool all) {
  scanOptions.all = all;
  const std::string_view text = talvenor::js::TextOfUnits(count);
  std::vector<talvenor::TextFind> finds;
  {
    const talvenor::js::CallGuard guard;
    finds = talvenor::FindIDs(text, scanOptions);
  }
  std::string& out = talvenor::js::Output();
  out.assign("[");
  // Finds come in order: count units from the last one on.
  std::size_t byte = 0;
  std::size_t unit = 0;
  for (const talvenor::TextFind& find : finds) {
    unit += talvenor::js::Utf16Units(text.substr(byte, find.offset - byte));
    byte = find.offset;
    if (out.size() > 1) out.push_back(',');
    out.append("{\"line\":");
    AppendNumber(out, find.line);
    out.append(",\"column\":");
    AppendNumber(out, find.column);
    out.append(",\"offset\":");
    AppendNumber(out, unit);
    out.append(",\"length\":");
    AppendNumber(out, talvenor::js::Utf16Units(text.substr(find.offset, find.length)));
    out.append(",\"id\":");
    talvenor::AppendJsonString(out, find.id);
    out.append(",\"kind\":");
    if (find.check.kind) {
      talvenor::AppendJsonString(out, talvenor::KindName(*find.check.kind));
    } else {
      out.append("null");
    }
    out.append(find.check.valid() ? ",\"valid\":true" : ",\"valid\":false");
    out.append(",\"reason\":");
    talvenor::AppendJsonString(out, talvenor::ReasonName(find.check.reason));
    out.append(",\"confidence\":");
    talvenor::AppendJsonString(out, talvenor::ConfidenceName(find.confidence));
    out.append(",\"keyword\":");
    if (find.keyword.empty()) {
      out.append("null");
    } else {
      talvenor::AppendJsonString(out, find.keyword);
    }
    out.push_back('}');
  }
  out.push_back(']');
}

// The characters a mask keeps, from the "HEAD,TAIL" text of the `count`
// units written to units().
TALVENOR_EXPORT(talvenor_mask_keep) void MaskKeep(std::size_t count) {
  const std::string_view text = talvenor::js::TextOfUnits(count);
  const talvenor::js::CallGuard guard;
  maskKeep = talvenor::ParseMaskKeep(text);
}

// The `count` units written to units() with every number masked, into the
// output.
TALVENOR_EXPORT(talvenor_mask) void Mask(std::size_t count, bool all) {
  scanOptions.all = all;
  const std::string_view text = talvenor::js::TextOfUnits(count);
  std::string masked;
  {
    const talvenor::js::CallGuard guard;
    masked = talvenor::MaskIDsInText(text, maskKeep, scanOptions);
  }
  talvenor::js::Output() = std::move(masked);
}

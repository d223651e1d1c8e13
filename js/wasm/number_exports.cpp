// The other numbers on the same forms (number_types.hpp: 統一編號 and the
// numbers checked by form alone) and 統一編號's generation, in the module.
// A type is handed over by its place in the rules' AllNumberTypes, whose
// names talvenor_number_types gives.
#include "talvenor/batch_arguments.hpp"
#include "talvenor/business_number.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/number_report.hpp"
#include "talvenor/number_types.hpp"
#include "call_guard.hpp"
#include "module_io.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

talvenor::NumberType TypeAt(unsigned type) {
  if (type >= talvenor::AllNumberTypes.size()) throw std::invalid_argument("no such type");
  return talvenor::AllNumberTypes[type];
}

// The next generation's count and seed, read by the rules.
std::uint64_t ubnCount = 0;
std::uint64_t ubnSeed = 0;

}  // namespace

// The names of the types by number, as a JSON array in the output.
TALVENOR_EXPORT(talvenor_number_types) void WriteNumberTypes() {
  std::string& out = talvenor::js::Output();
  out.assign("[");
  for (const talvenor::NumberType type : talvenor::AllNumberTypes) {
    if (out.size() > 1) out.push_back(',');
    talvenor::AppendJsonString(out, talvenor::NumberTypeName(type));
  }
  out.push_back(']');
}

// The check of the `count` units written to units() as a number of the
// type, as the rules' one JSON object, into the output.
TALVENOR_EXPORT(talvenor_check_number) void CheckNumberOf(unsigned type, std::size_t count) {
  const talvenor::NumberType checked = TypeAt(type);
  const std::string_view text = talvenor::js::TextOfUnits(count);
  std::string& out = talvenor::js::Output();
  out.clear();
  talvenor::AppendNumberJsonReport(out, checked, text, talvenor::CheckNumber(checked, text));
}

// The `count` units written to units() normalised as suits the type.
TALVENOR_EXPORT(talvenor_normalise_number) void NormaliseNumberOf(unsigned type, std::size_t count) {
  talvenor::js::Output() = talvenor::NormaliseNumber(TypeAt(type), talvenor::js::TextOfUnits(count));
}

// How many 統一編號 the next talvenor_ubn_generate makes, and from which
// seed: the `count` units written to units(), read as every front end
// reads a count and a seed. A bad one throws (guarded).
TALVENOR_EXPORT(talvenor_ubn_count) void UbnCount(std::size_t count) {
  const std::string_view text = talvenor::js::TextOfUnits(count);
  const talvenor::js::CallGuard guard;
  ubnCount = talvenor::ParseCountArgument(text);
}
TALVENOR_EXPORT(talvenor_ubn_seed) void UbnSeed(std::size_t count) {
  const std::string_view text = talvenor::js::TextOfUnits(count);
  const talvenor::js::CallGuard guard;
  ubnSeed = talvenor::ParseSeedArgument(text);
}

// The numbers, each followed by a line feed, into the output.
TALVENOR_EXPORT(talvenor_ubn_generate) void UbnGenerate(bool legacyOnly) {
  talvenor::BusinessNumberGenerator generator(ubnSeed, legacyOnly);
  std::string& out = talvenor::js::Output();
  out.clear();
  out.reserve(static_cast<std::size_t>(ubnCount) * (talvenor::BusinessNumberLength + 1));
  for (std::uint64_t i = 0; i < ubnCount; ++i) {
    const auto number = generator.Next();
    out.append(number.data(), number.size());
    out.push_back('\n');
  }
}

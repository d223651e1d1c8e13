// The names JavaScript shows for the rules' values, given by the rules so
// that the package keeps no list of its own: a JSON object of arrays, each
// in its enum's order (the order of the numbers the other exports return
// and take).
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/text_scan.hpp"
#include "talvenor/window_verdict.hpp"
#include "module_io.hpp"

#include <string>
#include <string_view>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

template <typename Values, typename Name>
void AppendNames(std::string& out, std::string_view key, const Values& values, Name name) {
  if (out.size() > 1) out.push_back(',');
  talvenor::AppendJsonString(out, key);
  out.append(":[");
  for (const auto value : values) {
    if (out.back() != '[') out.push_back(',');
    talvenor::AppendJsonString(out, name(value));
  }
  out.push_back(']');
}

}  // namespace

// {"reasons","kinds","genders","categories","verifyOutcomes","confidences",
// "zh","en"} in
// the output; zh and en are the reasons' messages (ReasonMessage).
TALVENOR_EXPORT(talvenor_names) void Names() {
  std::string& out = talvenor::js::Output();
  out.assign("{");
  AppendNames(out, "reasons", talvenor::AllReasons, talvenor::ReasonName);
  AppendNames(out, "kinds", talvenor::AllKinds, talvenor::KindName);
  AppendNames(out, "genders", talvenor::AllGenders, talvenor::GenderName);
  AppendNames(out, "categories", talvenor::AllCategories, talvenor::CategoryName);
  AppendNames(out, "verifyOutcomes", talvenor::AllWindowOutcomes, talvenor::WindowOutcomeName);
  constexpr talvenor::FindConfidence confidences[] = {
      talvenor::FindConfidence::Low, talvenor::FindConfidence::Medium, talvenor::FindConfidence::High};
  AppendNames(out, "confidences", confidences, talvenor::ConfidenceName);
  AppendNames(out, "zh", talvenor::AllReasons, [](talvenor::IDReason reason) {
    return talvenor::ReasonMessage(reason, talvenor::MessageLanguage::Chinese);
  });
  AppendNames(out, "en", talvenor::AllReasons, [](talvenor::IDReason reason) {
    return talvenor::ReasonMessage(reason, talvenor::MessageLanguage::English);
  });
  out.push_back('}');
}

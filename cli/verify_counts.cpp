/*
 * Turns verify's per-result counters into totals by reason, kind and place, and writes them as
 * rows or as one JSON object. A counter carries no verdict itself: its index is looked up with
 * ResultAt to learn what was found. Both writers fold the counters first and then walk the same
 * fixed sequence of counts, so rows and object agree in order and figures, and neither changes the
 * counters.
 */
#include "verify_counts.hpp"

#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/places.hpp"

#include <string>
#include <string_view>

namespace talvenor::cli {

namespace {

// The counts by reason, kind and place.
struct Totals {
  std::uint64_t inputs = 0;
  std::uint64_t invalid = 0;
  std::array<std::uint64_t, AllReasons.size()> reasons{};
  std::array<std::uint64_t, AllKinds.size()> kinds{};
  std::array<std::uint64_t, RegionCount> places{};
};

Totals TotalsOf(const std::array<std::uint64_t, PossibleResultCount>& results) {
  Totals totals;
  for (std::size_t result = 0; result < results.size(); ++result) {
    const std::uint64_t count = results[result];
    if (count == 0) continue;
    const IDCheck& check = ResultAt(static_cast<ResultIndex>(result));
    totals.inputs += count;
    if (!check.valid()) totals.invalid += count;
    totals.reasons[static_cast<std::size_t>(check.reason)] += count;
    // Kind and place are optional in a check, so these counts can add up to less than the inputs,
    // while each input adds one to exactly one reason.
    if (check.kind) totals.kinds[static_cast<std::size_t>(*check.kind)] += count;
    if (check.place) totals.places[static_cast<std::size_t>(*check.place)] += count;
  }
  return totals;
}

// Calls emit(group, name, count) for every count, in the summary's order:
// the totals, every reason and kind, then the places seen.
template <class Emit>
void ForEachCount(const Totals& totals, Emit&& emit) {
  emit("total", "inputs", totals.inputs);
  // Valid is what is left over: 10 inputs with 3 invalid give 7. The invalid are part of the
  // inputs, so the subtraction cannot wrap.
  emit("total", "valid", totals.inputs - totals.invalid);
  emit("total", "invalid", totals.invalid);
  for (const IDReason reason : AllReasons) {
    emit("reason", ReasonName(reason), totals.reasons[static_cast<std::size_t>(reason)]);
  }
  for (const IDKind kind : AllKinds) {
    emit("kind", KindName(kind), totals.kinds[static_cast<std::size_t>(kind)]);
  }
  for (int place = 0; place < RegionCount; ++place) {
    const std::uint64_t count = totals.places[static_cast<std::size_t>(place)];
    if (count == 0) continue;
    const char letter = LetterAt(place);
    // The name is a view of the local letter, so emit has to use it before it returns.
    emit("place", std::string_view(&letter, 1), count);
  }
}

}  // namespace

std::uint64_t VerifyCounts::Inputs() const noexcept {
  std::uint64_t inputs = 0;
  for (const std::uint64_t count : results_) inputs += count;
  return inputs;
}

// Looks up the validity of every possible result on each call, which lets Add stay a single
// increment per input.
std::uint64_t VerifyCounts::Invalid() const noexcept {
  std::uint64_t invalid = 0;
  for (std::size_t result = 0; result < results_.size(); ++result) {
    if (!ResultAt(static_cast<ResultIndex>(result)).valid()) invalid += results_[result];
  }
  return invalid;
}

void VerifyCounts::WriteRows(OutputBuffer& out, OutputFormat format) const {
  static constexpr std::string_view Columns[] = {"group", "name", "count"};
  RowWriter rows(out, format, {std::begin(Columns), std::end(Columns)});
  rows.Header();
  ForEachCount(TotalsOf(results_),
               [&](std::string_view group, std::string_view name, std::uint64_t count) {
                 rows.Begin();
                 rows.Text(group);
                 rows.Text(name);
                 rows.Number(count);
                 rows.End();
               });
}

void VerifyCounts::WriteObject(OutputBuffer& out) const {
  std::string& text = out.Text();
  std::string_view openGroup;
  bool first = true;
  ForEachCount(TotalsOf(results_),
               [&](std::string_view group, std::string_view name, std::uint64_t count) {
                 // The totals at the top level, each other group an object
                 // of its own ("reasons", "kinds", "places").
                 if (group != openGroup) {
                   // The totals sit directly in the outer object, so no brace closes them; moving
                   // on from the reasons to the kinds writes },"kinds":{ in all.
                   if (openGroup != "" && openGroup != "total") text.push_back('}');
                   text.push_back(openGroup == "" ? '{' : ',');
                   if (group != "total") {
                     text.append("\"").append(group).append("s\":{");
                   }
                   openGroup = group;
                   first = true;
                 }
                 if (!first) text.push_back(',');
                 first = false;
                 AppendJsonString(text, name);
                 text.push_back(':');
                 text.append(std::to_string(count));
               });
  // Every kind is counted, even at 0; the places only when seen.
  if (openGroup != "place") text.append("},\"places\":{");
  // The first brace closes the last group, the second the outer object.
  text.append("}}\n");
  out.Commit();
}

}  // namespace talvenor::cli

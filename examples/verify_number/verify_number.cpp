// Verifies the numbers given on the command line with the Talvenor rules.
//   verify_number A123456789 A123456788
// Prints one line per number; exits 0 when every number is valid.
#include <talvenor/window_verdict.hpp>

#include <iostream>
#include <string_view>

namespace {

std::string_view OutcomeName(talvenor::WindowOutcome outcome) {
  switch (outcome) {
    case talvenor::WindowOutcome::Empty: return "Empty";
    case talvenor::WindowOutcome::WrongLength: return "WrongLength";
    case talvenor::WindowOutcome::BadFormat: return "BadFormat";
    case talvenor::WindowOutcome::BadChecksum: return "BadChecksum";
    case talvenor::WindowOutcome::Valid: return "Valid";
  }
  return "?";
}

}  // namespace

int main(int argc, char* argv[]) {
  bool allValid = argc > 1;
  for (int i = 1; i < argc; ++i) {
    const talvenor::WindowVerdict result = talvenor::WindowVerdictOf(argv[i]);
    std::cout << argv[i] << '\t' << OutcomeName(result.outcome) << '\t'
              << result.message() << '\n';
    allValid = allValid && result.outcome == talvenor::WindowOutcome::Valid;
  }
  return allValid ? 0 : 1;
}

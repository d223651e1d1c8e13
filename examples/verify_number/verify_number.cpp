// Verifies the numbers given on the command line with the Talvenor rules.
//   verify_number A123456789 A123456788
// Prints one line per number; exits 0 when every number is valid.
#include <talvenor/id_verify.hpp>

#include <iostream>
#include <string_view>

namespace {

std::string_view OutcomeName(talvenor::IDVerifyOutcome outcome) {
  switch (outcome) {
    case talvenor::IDVerifyOutcome::Empty: return "Empty";
    case talvenor::IDVerifyOutcome::WrongLength: return "WrongLength";
    case talvenor::IDVerifyOutcome::BadFormat: return "BadFormat";
    case talvenor::IDVerifyOutcome::BadChecksum: return "BadChecksum";
    case talvenor::IDVerifyOutcome::Valid: return "Valid";
  }
  return "?";
}

}  // namespace

int main(int argc, char* argv[]) {
  bool allValid = argc > 1;
  for (int i = 1; i < argc; ++i) {
    const talvenor::IDVerification result = talvenor::VerifyID(argv[i]);
    std::cout << argv[i] << '\t' << OutcomeName(result.outcome) << '\t'
              << result.message() << '\n';
    allValid = allValid && result.outcome == talvenor::IDVerifyOutcome::Valid;
  }
  return allValid ? 0 : 1;
}

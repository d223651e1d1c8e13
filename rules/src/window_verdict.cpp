#include "talvenor/window_verdict.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/internal/check_tables.hpp"

namespace talvenor {

namespace {

constexpr std::string_view ErrorCaption = "錯誤";
constexpr std::string_view WrongLengthMessage = "身分證字號長度錯誤！";
constexpr std::string_view BadFormatSuffix = " 身分證字號格式不合法！請再嘗試。";
constexpr std::string_view BadChecksumSuffix = " 身分證字號不合法！請再嘗試。";
constexpr std::string_view ValidSuffix = " 身分證字號合法！";

// For reasons the window has no text of its own for.
constexpr std::string_view EmptyMessage = "請輸入身分證字號。";
constexpr std::string_view ImpossibleSecondMessage = "身分證字號第二碼不合法！請再嘗試。";

constexpr std::array<std::string_view, AllWindowOutcomes.size()> OutcomeNames = {
    "empty", "wrong-length", "bad-format", "bad-checksum", "valid"};

// The window's outcome for ten ASCII bytes, from the check's rules: its form
// is a letter and nine digits (so an old-form second letter breaks it), and
// any second digit is summed.
WindowOutcome OutcomeOfTenBytes(const char* bytes) noexcept {
  bool sumHolds;
  const IDCheck& check = detail::CheckResults[detail::IndexOfTenBytes(bytes, sumHolds)];
  switch (check.reason) {
    case IDReason::BadLetter:
    case IDReason::BadForm:
      return WindowOutcome::BadFormat;
    default:
      break;
  }
  if (check.kind == IDKind::ResidentOld) return WindowOutcome::BadFormat;
  return sumHolds ? WindowOutcome::Valid : WindowOutcome::BadChecksum;
}

}  // namespace

std::string_view WindowOutcomeName(WindowOutcome outcome) noexcept {
  return OutcomeNames[static_cast<std::size_t>(outcome)];
}

std::size_t CodePageLength(std::string_view utf8) noexcept {
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      length += 1;
      i += 1;
      continue;
    }
    length += 2;
    const std::size_t sequence = Utf8SequenceLength(lead);
    std::size_t taken = 1;
    while (taken < sequence && i + taken < utf8.size() &&
           IsUtf8Continuation(static_cast<unsigned char>(utf8[i + taken]))) {
      ++taken;
    }
    // A cut-short sequence counts its lead byte alone; the stray
    // continuation bytes after it then count one by one.
    i += (taken == sequence) ? sequence : 1;
  }
  return length;
}

std::string WindowVerdict::message() const {
  std::string_view suffix;
  switch (outcome) {
    case WindowOutcome::Empty:
      return {};
    case WindowOutcome::WrongLength:
      return std::string(WrongLengthMessage);
    case WindowOutcome::BadFormat:
      suffix = BadFormatSuffix;
      break;
    case WindowOutcome::BadChecksum:
      suffix = BadChecksumSuffix;
      break;
    case WindowOutcome::Valid:
      suffix = ValidSuffix;
      break;
  }
  std::string composed;
  composed.reserve(text.size() + suffix.size());
  composed.append(text).append(suffix);
  return composed;
}

WindowVerdict WindowVerdictOf(std::string_view utf8) {
  WindowVerdict result;
  if (utf8.empty()) return result;

  result.text.assign(utf8);
  for (char& c : result.text) c = UpperAscii(c);

  if (CodePageLength(utf8) != static_cast<std::size_t>(IDLength)) {
    result.outcome = WindowOutcome::WrongLength;
  } else if (utf8.size() != static_cast<std::size_t>(IDLength)) {
    // A length of 10 in more than ten bytes holds a character that is not
    // ASCII, which no form allows.
    result.outcome = WindowOutcome::BadFormat;
  } else {
    // Ten bytes; any that is not ASCII breaks the form in the rules too.
    result.outcome = OutcomeOfTenBytes(utf8.data());
  }
  if (result.IsError()) result.caption = ErrorCaption;
  return result;
}

std::string_view ReasonMessage(IDReason reason, MessageLanguage language) noexcept {
  // The window's suffixes follow the number and a space.
  const auto own = [](std::string_view suffix) { return suffix.substr(1); };
  const bool chinese = language == MessageLanguage::Chinese;
  switch (reason) {
    case IDReason::Ok:
      return chinese ? own(ValidSuffix) : "A valid ID number.";
    case IDReason::Empty:
      return chinese ? EmptyMessage : "Enter an ID number.";
    case IDReason::WrongLength:
      return chinese ? WrongLengthMessage : "An ID number has 10 characters.";
    case IDReason::BadLetter:
      return chinese ? own(BadFormatSuffix) : "An ID number starts with a letter A-Z.";
    case IDReason::BadForm:
      return chinese ? own(BadFormatSuffix)
                     : "After its letter an ID number has 9 digits (an old resident number: a letter A-D, then 8 digits).";
    case IDReason::ImpossibleSecond:
      return chinese ? ImpossibleSecondMessage : "No ID number has this second digit: it is 1, 2, 8 or 9.";
    case IDReason::BadChecksum:
      return chinese ? own(BadChecksumSuffix) : "The last digit does not match the others: look for a typing mistake.";
  }
  return {};
}

}  // namespace talvenor

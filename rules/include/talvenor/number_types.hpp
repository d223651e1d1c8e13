// The kinds of number Talvenor checks, by the names front ends take
// (talvenor-cli --type, the bindings' type arguments), with one check and
// one normalising step for each.
#pragma once

#include "talvenor/id_kinds.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

enum class NumberType : std::uint8_t {
  PersonalID,          // "id": 身分證字號 and resident numbers (id_check.hpp)
  BusinessNumber,      // "ubn": 統一編號 (business_number.hpp)
  InvoiceNumber,       // "invoice": 統一發票號碼 (number_forms.hpp)
  CitizenCertificate,  // "citizen-certificate": 自然人憑證
  MobileBarcode,       // "mobile-barcode": 手機條碼
  DonationCode,        // "donation-code": 愛心碼
};

inline constexpr std::array AllNumberTypes = {
    NumberType::PersonalID,         NumberType::BusinessNumber, NumberType::InvoiceNumber,
    NumberType::CitizenCertificate, NumberType::MobileBarcode,  NumberType::DonationCode};

std::string_view NumberTypeName(NumberType type) noexcept;

// Throws std::invalid_argument naming every type for a name that is none.
NumberType ParseNumberType(std::string_view name);

// The result common to every type.
struct NumberCheck {
  IDReason reason = IDReason::Empty;
  // As each type's own check gives it.
  std::optional<std::uint8_t> position;
  // Business numbers: passes the rule of before 2023 as well.
  bool legacy = false;

  bool valid() const noexcept { return reason == IDReason::Ok; }
};

// Checks UTF-8 text (any bytes) as a number of `type`; never throws.
NumberCheck CheckNumber(NumberType type, std::string_view utf8) noexcept;

// Whether numbers of `type` carry a check, so that random valid ones can
// be generated ("id" and "ubn"); the others are checked by form alone.
constexpr bool HasCheck(NumberType type) noexcept {
  return type == NumberType::PersonalID || type == NumberType::BusinessNumber;
}

// The text tidied as suits `type`: Normalise, or NormaliseMobileBarcode.
std::string NormaliseNumber(NumberType type, std::string_view text);

}  // namespace talvenor

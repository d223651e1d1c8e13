// Numbers on the same forms as the personal number that carry no check
// digit, so that only their form can be checked:
// - 統一發票號碼, an e-invoice number: two letters, eight digits (AB12345678);
// - 自然人憑證, a citizen digital certificate: two letters, fourteen digits;
// - 手機條碼, an e-invoice mobile barcode: '/' and seven characters of
//   0-9, A-Z, '.', '+' and '-' (/AB+-.12);
// - 愛心碼, an e-invoice donation code: three to seven digits.
// Letters are A-Z; a-z count as A-Z, as in CheckID.
#pragma once

#include "talvenor/id_kinds.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor {

struct FormCheck {
  // Ok, Empty, WrongLength or BadForm.
  IDReason reason = IDReason::Empty;
  // Zero-based position, in characters, of the first character that
  // breaks the form (BadForm).
  std::optional<std::uint8_t> position;

  bool valid() const noexcept { return reason == IDReason::Ok; }
};

inline constexpr int InvoiceNumberLength = 10;
inline constexpr int CitizenCertificateLength = 16;
inline constexpr int MobileBarcodeLength = 8;
inline constexpr int ShortestDonationCode = 3;
inline constexpr int LongestDonationCode = 7;

// Each checks UTF-8 text (any bytes); nothing is tidied first. They
// allocate nothing and never throw.
FormCheck CheckInvoiceNumber(std::string_view utf8) noexcept;
FormCheck CheckCitizenCertificate(std::string_view utf8) noexcept;
FormCheck CheckMobileBarcode(std::string_view utf8) noexcept;
FormCheck CheckDonationCode(std::string_view utf8) noexcept;

}  // namespace talvenor

/*
 * Gives every type of number one entry point, chosen by NumberType. CheckNumber calls the checker
 * for the type and reduces its result to a NumberCheck, while NormaliseNumber picks the matching
 * clean-up. CheckNumber passes the text on as it stands, so input that needs cleaning goes through
 * NormaliseNumber first.
 */
#include "talvenor/number_types.hpp"

#include "talvenor/business_number.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/number_forms.hpp"

#include <stdexcept>

namespace talvenor {

std::string_view NumberTypeName(NumberType type) noexcept {
  switch (type) {
    case NumberType::PersonalID: return "id";
    case NumberType::BusinessNumber: return "ubn";
    case NumberType::InvoiceNumber: return "invoice";
    case NumberType::CitizenCertificate: return "citizen-certificate";
    case NumberType::MobileBarcode: return "mobile-barcode";
    case NumberType::DonationCode: return "donation-code";
  }
  // Reached only by a value outside the enumeration, which is named like a personal ID.
  return "id";
}

NumberType ParseNumberType(std::string_view name) {
  std::string names;
  // Names are collected while searching, so by the time the loop ends without a match the error
  // message can list them all. The match is exact, including case.
  for (const NumberType type : AllNumberTypes) {
    if (NumberTypeName(type) == name) return type;
    names += names.empty() ? "" : ", ";
    names += NumberTypeName(type);
  }
  throw std::invalid_argument("unknown type \"" + std::string(name) + "\": one of " + names);
}

namespace {

// The checkers return different types; any type with a `reason` and a `position` fits here.
template <typename Check>
NumberCheck Common(const Check& check) noexcept {
  NumberCheck common;
  common.reason = check.reason;
  common.position = check.position;
  return common;
}

}  // namespace

NumberCheck CheckNumber(NumberType type, std::string_view utf8) noexcept {
  switch (type) {
    case NumberType::PersonalID: return Common(CheckID(utf8));
    case NumberType::BusinessNumber: {
      const BusinessNumberCheck check = CheckBusinessNumber(utf8);
      NumberCheck common = Common(check);
      // Common does not copy this flag, so it is carried over separately.
      common.legacy = check.legacy;
      return common;
    }
    case NumberType::InvoiceNumber: return Common(CheckInvoiceNumber(utf8));
    case NumberType::CitizenCertificate: return Common(CheckCitizenCertificate(utf8));
    case NumberType::MobileBarcode: return Common(CheckMobileBarcode(utf8));
    case NumberType::DonationCode: return Common(CheckDonationCode(utf8));
  }
  return {};
}

std::string NormaliseNumber(NumberType type, std::string_view text) {
  // Mobile barcodes need their own clean-up because Normalise would delete their hyphens.
  return type == NumberType::MobileBarcode ? NormaliseMobileBarcode(text) : Normalise(text);
}

}  // namespace talvenor

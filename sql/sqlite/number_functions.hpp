// The scalar functions over the other numbers on the same forms and over
// masking:
//   talvenor_ubn_valid(x)            1 or 0: a valid 統一編號 (the rule since 2023)
//   talvenor_ubn_check(x)            JSON: input, type, valid, reason, position, legacy
//   talvenor_number_valid(type, x)   1 or 0, for a type named as talvenor-cli --type names it
//   talvenor_number_check(type, x)   JSON as talvenor_ubn_check
//   talvenor_number_normalise(type, x)
//                                    x tidied as suits the type (a mobile barcode keeps
//                                    its '/', '.', '+' and '-'; the others as talvenor_normalise)
//   talvenor_mask_id(x [, keep])     a value meant to be one number, masked whole
//                                    (talvenor_mask(x) is talvenor_mask_id(x))
//   talvenor_mask_text(x [, keep [, valid_only]])
//                                    the numbers found in a text masked: valid numbers
//                                    and near misses, or valid ones only
// keep is "HEAD,TAIL", the characters kept at each end (default "3,3").
#pragma once

#include "sqlite_api.hpp"

namespace talvenor::sqlite {

// Registers the functions on the connection, deterministic and innocuous
// as the check functions are. Returns an SQLite result code.
int RegisterNumberFunctions(sqlite3* db) noexcept;

}  // namespace talvenor::sqlite

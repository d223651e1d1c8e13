// What the module's table-valued functions share: their arguments come as
// equalities on hidden columns, which xBestIndex takes in column order.
#pragma once

#include "sqlite_api.hpp"

namespace talvenor::sqlite {

// How many hidden arguments a function may have: one bit each in idxNum.
inline constexpr int MostHiddenArguments = 16;

// Takes every argument given (an equality on one of the `count` hidden
// columns from `first` on, count at most MostHiddenArguments) in column
// order, and sets idxNum to say which came: bit i for the column
// first + i. Asks for another join order when an argument can only come
// from a later table. A plan with the first argument (the count) is the
// cheap one.
inline int BestIndexForArguments(sqlite3_index_info* info, int first, int count) {
  int constraintOf[MostHiddenArguments];
  for (int argument = 0; argument < count; ++argument) constraintOf[argument] = -1;
  int unusable = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    if (constraint.iColumn < first || constraint.iColumn >= first + count ||
        constraint.op != SQLITE_INDEX_CONSTRAINT_EQ) {
      continue;
    }
    if (!constraint.usable) {
      unusable |= 1 << (constraint.iColumn - first);
      continue;
    }
    int& slot = constraintOf[constraint.iColumn - first];
    if (slot < 0) slot = i;
  }
  int present = 0;
  int argvIndex = 0;
  for (int argument = 0; argument < count; ++argument) {
    const int i = constraintOf[argument];
    if (i < 0) continue;
    present |= 1 << argument;
    info->aConstraintUsage[i].argvIndex = ++argvIndex;
    info->aConstraintUsage[i].omit = 1;
  }
  if ((unusable & ~present) != 0) return SQLITE_CONSTRAINT;
  info->idxNum = present;
  const bool hasFirst = (present & 1) != 0;
  info->estimatedCost = hasFirst ? 1000.0 : 1e12;
  info->estimatedRows = hasFirst ? 1000 : 1'000'000'000;
  return SQLITE_OK;
}

}  // namespace talvenor::sqlite

/*
 * Pins the names given to reasons, kinds, genders, resident categories and note bits. Kinds,
 * genders and categories are also parsed back from their names, so the two directions must agree.
 * The spellings are written out as well, because a round trip alone would still pass if both sides
 * changed together. The last two tests cover refusals: a note value that is not one known bit gets
 * an empty name, and an unknown name parses to an empty optional.
 */
#include "talvenor/id_kinds.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvenor {
namespace {

TEST(Names, ReasonsHaveTheirStableNames) {
  EXPECT_EQ(ReasonName(IDReason::Ok), "ok");
  EXPECT_EQ(ReasonName(IDReason::Empty), "empty");
  EXPECT_EQ(ReasonName(IDReason::WrongLength), "wrong-length");
  EXPECT_EQ(ReasonName(IDReason::BadLetter), "bad-letter");
  EXPECT_EQ(ReasonName(IDReason::BadForm), "bad-form");
  EXPECT_EQ(ReasonName(IDReason::ImpossibleSecond), "impossible-second");
  EXPECT_EQ(ReasonName(IDReason::BadChecksum), "bad-checksum");
}

TEST(Names, KindsGendersAndCategoriesRoundTrip) {
  for (const IDKind kind :
       {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
    EXPECT_EQ(ParseKind(KindName(kind)), kind);
  }
  EXPECT_EQ(KindName(IDKind::National), "national");
  EXPECT_EQ(KindName(IDKind::Resident), "resident");
  EXPECT_EQ(KindName(IDKind::ResidentOld), "resident-old");

  for (const Gender gender : AllGenders) {
    EXPECT_EQ(ParseGender(GenderName(gender)), gender);
  }
  EXPECT_EQ(GenderName(Gender::Male), "male");
  EXPECT_EQ(GenderName(Gender::Female), "female");

  std::set<std::string> names;
  for (const ResidentCategory category : AllCategories) {
    const std::string_view name = CategoryName(category);
    EXPECT_FALSE(name.empty());
    // Lower-case and hyphenated, fit for an option or a column.
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"),
              std::string_view::npos)
        << name;
    EXPECT_EQ(ParseCategory(name), category);
    names.emplace(name);
  }
  // Four distinct names: two categories sharing a name would shrink the set, and a fifth category
  // means raising this number.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(CategoryName(ResidentCategory::Foreign), "foreign");
}

TEST(Names, NotesNameExactlyOneKnownBit) {
  EXPECT_EQ(NoteName(NoteRetiredLetter), "retired-letter");
  EXPECT_EQ(NoteName(NoteVoidFrom2031), "void-from-2031");
  // A combined mask has no name of its own, so notes have to be named bit by bit.
  EXPECT_EQ(NoteName(static_cast<IDNote>(NoteRetiredLetter | NoteVoidFrom2031)),
            "");
  EXPECT_EQ(NoteName(static_cast<IDNote>(0)), "");
  EXPECT_EQ(NoteName(static_cast<IDNote>(1u << 7)), "");
}

TEST(Names, UnknownNamesParseToNothing) {
  // Near misses in case, separator, spacing and length. Matching is exact, and each string goes to
  // all three parsers.
  for (const char* name : {"", "National", "resident_old", "residentold",
                           " male", "MALE", "f", "hongkong"}) {
    EXPECT_FALSE(ParseKind(name).has_value()) << name;
    EXPECT_FALSE(ParseGender(name).has_value()) << name;
    EXPECT_FALSE(ParseCategory(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace talvenor

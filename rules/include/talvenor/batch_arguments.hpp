// The arguments of a batch of generated numbers as every front end takes
// them (command line, database functions, bindings): each read from text,
// with one set of accepted values and one wording for every error, so that
// the same request means the same numbers everywhere.
#pragma once

#include "talvenor/id_batch.hpp"
#include "talvenor/id_kinds.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// What a front end asks of a batch: how many rows, which numbers, and which
// share of the rows is made invalid on purpose (see batch_rows.hpp).
struct BatchRequest {
  std::uint64_t count = 0;
  BatchOptions options;
  // None: every row valid, and the rows carry no labels. A share of 0 still
  // asks for labelled rows.
  std::optional<double> invalidShare;
};

// The names of the arguments, as errors name them; a front end spells them
// its own way (--place, a column `place`).
inline constexpr std::string_view CountArgument = "count";
inline constexpr std::string_view KindArgument = "kind";
inline constexpr std::string_view PlaceArgument = "place";
inline constexpr std::string_view GenderArgument = "gender";
inline constexpr std::string_view CategoryArgument = "category";
inline constexpr std::string_view SeedArgument = "seed";
inline constexpr std::string_view UniqueArgument = "unique";
inline constexpr std::string_view InvalidArgument = "invalid";
// Every argument's name, in the order above.
inline constexpr std::array BatchArgumentNames = {
    CountArgument,    KindArgument, PlaceArgument,   GenderArgument,
    CategoryArgument, SeedArgument, UniqueArgument, InvalidArgument};

// An argument that cannot be used: which one, and what is wrong with it in
// a sentence that says what would do instead. what() is
// "<argument>: <problem>". The problem quotes the text given as a JSON
// string (at most 40 bytes of it), so the message is valid UTF-8 whatever
// the bytes given.
class BatchArgumentError : public std::invalid_argument {
 public:
  BatchArgumentError(std::string_view argument, std::string problem);

  const std::string& argument() const noexcept { return argument_; }
  const std::string& problem() const noexcept { return problem_; }

 private:
  std::string argument_;
  std::string problem_;
};

// A count of rows: decimal digits only, 0 to 18446744073709551615.
std::uint64_t ParseCountArgument(std::string_view text);

// "national", "resident" or "resident-old", exactly.
IDKind ParseKindArgument(std::string_view text);

// The place positions (0-25, table order) a place argument stands for with
// numbers of `kind`:
// - one letter A-Z (a-z alike): that letter, also when it is no longer
//   issued (L, R, S, Y);
// - a place name, by the window's list or the current official name, 台 and
//   臺 alike: the letters still issued for the kind among those of the
//   name (臺北市: A, not Y). A name whose letters are all retired
//   (陽明山管理局) is refused with a message giving the letter to name;
// - the start of a name (新竹): the one place whose name starts so; when
//   several issued places do (新竹縣 J and 新竹市 O), an error lists them.
std::vector<int> ParsePlaceArgument(std::string_view text, IDKind kind);

// The gender argument that asks for either.
inline constexpr std::string_view AnyGenderArgument = "any";

// "male", "female", or AnyGenderArgument for either (none).
std::optional<Gender> ParseGenderArgument(std::string_view text);

// "foreign", "no-household-registration", "hong-kong-macao" or "mainland".
ResidentCategory ParseCategoryArgument(std::string_view text);

// A seed: decimal digits only, 0 to 18446744073709551615. Nothing larger is
// cut down and no negative number is turned into a large one.
std::uint64_t ParseSeedArgument(std::string_view text);

// "1" or "true" for each number at most once, "0" or "false" for not.
bool ParseUniqueArgument(std::string_view text);

// The share of rows made invalid: a number from 0 to 1 ("0.1") or a
// percentage from 0% to 100% ("10%").
double ParseInvalidArgument(std::string_view text);

// A request read from named text options, as every front end takes them:
// each front end hands over the options it was given, by the names above,
// and gets the same request, or the same error, as every other.
class BatchArguments {
 public:
  // Reads one option: its value as the Parse...Argument for the name reads
  // it. A place may be given more than once, and its letters add up; every
  // other option given again replaces what it said. Throws
  // BatchArgumentError for a value that does not read, and for a name that
  // is none of the above.
  void Set(std::string_view name, std::string_view value);

  // The request so far. Places are read here, against the kind given (or
  // national), whatever order the options came in; throws
  // BatchArgumentError for a place that names nothing.
  BatchRequest Request() const;

 private:
  BatchRequest request_;
  std::vector<std::string> places_;
};

// The batch for a request, or an error before any row for a request that
// cannot be produced in full: a category with national numbers, or with
// `unique` a count above what the options allow (IDBatch::Capacity). A
// plain batch can give any count.
IDBatch OpenBatch(const BatchRequest& request);

}  // namespace talvenor

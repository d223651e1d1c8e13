/*
 * Builds ID check results by hand and compares the JSON objects, table headers and table rows made
 * from them byte for byte. Input text reaches a report through helpers for upper-casing, UTF-8
 * repair and escaping, and these are tested alone as well as through whole reports. The output
 * functions append to a string the caller owns, which lets a long field be written in pieces.
 * ReportContext carries what the check itself does not know, such as the line number and the text
 * that was really checked.
 */
#include "talvenor/id_report.hpp"

#include "talvenor/bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace talvenor {
namespace {

// Checks built by hand, so that these tests say what the report makes of a
// result whatever CheckID decides.
IDCheck ValidNationalMale() {
  // Position, category and notes keep their defaults, which reports show as null, null and an
  // empty list.
  IDCheck check;
  check.reason = IDReason::Ok;
  check.kind = IDKind::National;
  check.gender = Gender::Male;
  check.place = 0;  // A
  return check;
}

// The output starts with seven characters already in it, so a function that cleared or assigned
// the string would be caught. Only the appended part is returned.
std::string Json(std::string_view input, const IDCheck& check,
                 const ReportContext& context = {}) {
  std::string out = "prefix:";
  AppendJsonReport(out, input, check, context);
  EXPECT_EQ(out.substr(0, 7), "prefix:") << "appends, never replaces";
  return out.substr(7);
}

TEST(IdReport, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCasedID("a123456789"), "A123456789");
  // An a with diaeresis and a full-width a both have capitals in Unicode, yet their bytes must
  // come through unchanged.
  EXPECT_EQ(UpperCasedID("zA-\xC3\xA4\xEF\xBD\x81"), "ZA-\xC3\xA4\xEF\xBD\x81");
  EXPECT_EQ(UpperCasedID(""), "");
}

TEST(IdReport, JsonObjectHasEveryKeyInOrder) {
  EXPECT_EQ(Json("a123456789", ValidNationalMale(), {.line = 7}),
            R"({"line":7,"input":"a123456789","id":"A123456789","valid":true,)"
            R"("reason":"ok","position":null,"kind":"national","gender":"male",)"
            R"("letter":"A","place":"台北市","current_place":"臺北市",)"
            R"("category":null,"notes":[]})");
}

// Without a line number the key itself disappears, while the other absent values stay as keys
// holding null, so readers can rely on those keys.
TEST(IdReport, JsonLeavesLineOutAndWritesNullsForAnEmptyCheck) {
  EXPECT_EQ(Json("", IDCheck{}),
            R"({"input":"","id":"","valid":false,"reason":"empty",)"
            R"("position":null,"kind":null,"gender":null,"letter":null,)"
            R"("place":null,"current_place":null,"category":null,"notes":[]})");
}

TEST(IdReport, JsonCarriesPositionCategoryAndNotesInOrder) {
  IDCheck check;
  check.reason = IDReason::BadChecksum;
  check.position = 9;
  check.kind = IDKind::Resident;
  check.gender = Gender::Female;
  check.place = 10;  // L
  check.category = ResidentCategory::Foreign;
  check.notes = NoteRetiredLetter;
  // The input key shows the raw text with its leading space, while id is the upper-cased checked
  // text. The last two notes are not bits of check.notes: they come from the context and follow
  // the check's own notes.
  const std::string json =
      Json(" l900000001", check,
           {.line = 3, .normalised = true, .checked = "l900000001",
            .inputTruncated = true});
  EXPECT_EQ(json,
            R"({"line":3,"input":" l900000001","id":"L900000001","valid":false,)"
            R"("reason":"bad-checksum","position":9,"kind":"resident",)"
            R"("gender":"female","letter":"L","place":"台中縣",)"
            R"("current_place":"臺中市","category":"foreign",)"
            R"("notes":["retired-letter","normalised","input-truncated"]})");
}

TEST(IdReport, JsonStringsAreAlwaysValidJsonAndUtf8) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // Expected texts include the surrounding quotes. Each byte that is not part of a well-formed
  // character becomes its own U+FFFD, so the three bytes of a surrogate half give three marks, and
  // a sequence cut after two bytes gives two marks and keeps the A that follows. Strings holding a
  // NUL need an explicit length, or they would end there.
  const Case cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"control characters", std::string("\t\n\r\x01\x7f", 5),
       R"("\u0009\u000a\u000d\u0001\u007f")"},
      {"NUL", std::string("A\0B", 3), R"("A\u0000B")"},
      {"well-formed CJK and full-width", "身分證Ａ", "\"身分證Ａ\""},
      {"four-byte character", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"stray continuation byte", "\x80", "\"\xEF\xBF\xBD\""},
      {"byte never in UTF-8", "A\xFF", "\"A\xEF\xBF\xBD\""},
      {"overlong slash, one mark a byte", "\xC0\xAF",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate half", "\xED\xA0\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"cut sequence then ASCII", "\xE4\xB8" "A", "\"\xEF\xBF\xBD\xEF\xBF\xBD" "A\""},
      {"past U+10FFFF", "\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    AppendJsonString(out, c.input);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(IdReport, ValidUtf8MarksEachStrayByteAndKeepsTheRest) {
  // Control characters and NUL pass through unchanged here, since this function repairs encoding
  // and does no escaping.
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"A123456789", "A123456789"},
      {std::string("A\0\x01", 3), std::string("A\0\x01", 3)},
      {"身分證Ａ\xF0\x9F\x98\x80", "身分證Ａ\xF0\x9F\x98\x80"},
      {"\xFF" "A123456789", "\xEF\xBF\xBD" "A123456789"},
      {"A\x80", "A\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
      {"\xE4\xB8" "A", "\xEF\xBF\xBD\xEF\xBF\xBD" "A"},
      {"臺\xE4\xB8", "臺\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidUtf8(c.input), c.expected);
    // What JSON strings show for the same bytes.
    std::string json;
    AppendJsonString(json, c.input);
    // JSON escapes these four bytes, so the two outputs can be compared only when none is present.
    // The length of 4 keeps the leading NUL in the search set instead of ending it there.
    if (c.input.find_first_of(std::string("\0\x01\"\\", 4)) == std::string::npos) {
      EXPECT_EQ(json, "\"" + c.expected + "\"");
    }
  }
}

TEST(IdReport, JsonIdIsUpperCasedAfterEscapesAreWritten) {
  // Upper-casing must not touch the escapes' own letters (\u00XX).
  const std::string json = Json(std::string("a\x01", 2), IDCheck{});
  // Upper-casing the finished text blindly would give \U0001, which JSON does not allow. Here the
  // a becomes A and the u of the escape stays small.
  EXPECT_NE(json.find(R"("id":"A\u0001")"), std::string::npos) << json;
}

TEST(IdReport, MaskKeepsHeadAndTailCharacters) {
  struct Case {
    std::string id;
    int head;
    int tail;
    std::string expected;
  };
  // Ten characters with three kept at each end leave 10 - 3 - 3 = 4 stars. When head and tail
  // together cover the text it is shown whole, and negative counts act as zero. Stars count
  // characters, not bytes: seven CJK characters with two and two kept give three stars, and a
  // stray byte counts as one character.
  const Case cases[] = {
      {"A123456789", 3, 3, "A12****789"},
      {"A123456789", 0, 0, "**********"},
      {"A123456789", 1, 0, "A*********"},
      {"A123456789", 0, 4, "******6789"},
      {"A123456789", 5, 5, "A123456789"},
      {"A123456789", 8, 8, "A123456789"},
      {"A123456789", -1, -2, "**********"},
      {"AB", 3, 3, "AB"},
      {"", 3, 3, ""},
      // Not ten ASCII characters: still masked character by character.
      {"身分證字號甲乙", 2, 2, "身分***甲乙"},
      {"A12\xFF" "456789", 3, 3, "A12****789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id + " " + std::to_string(c.head) + "," + std::to_string(c.tail));
    EXPECT_EQ(MaskID(c.id, c.head, c.tail), c.expected);
  }
  EXPECT_EQ(MaskID("A123456789"), "A12****789") << "defaults keep three and three";
}

TEST(IdReport, TableFieldsEscapeTheirSeparators) {
  struct Case {
    TableFormat format;
    std::string field;
    std::string expected;
  };
  // TSV keeps a field on one line with backslash escapes, so the backslash itself must be doubled.
  // CSV leaves the bytes alone, wraps the field in quotes when it holds a comma, quote or line
  // break, and doubles inner quotes. A tab needs no quoting in CSV, and a comma no escape in TSV.
  const Case cases[] = {
      {TableFormat::Tsv, "A123456789", "A123456789"},
      {TableFormat::Tsv, std::string("a\tb\nc\rd\\e\0f", 11),
       R"(a\tb\nc\rd\\e\0f)"},
      {TableFormat::Tsv, "x,\"y\"", "x,\"y\""},
      {TableFormat::Csv, "A123456789", "A123456789"},
      {TableFormat::Csv, "a,b", "\"a,b\""},
      {TableFormat::Csv, "say \"hi\"", "\"say \"\"hi\"\"\""},
      {TableFormat::Csv, "two\r\nlines", "\"two\r\nlines\""},
      {TableFormat::Csv, "tab\there", "tab\there"},
      {TableFormat::Csv, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    AppendTableField(out, c.format, c.field);
    EXPECT_EQ(out, c.expected);
  }
}

// A field written a piece at a time (as a field too long to hold is) gives
// what the whole gives, wherever the pieces are cut (at UTF-8 character
// boundaries for JSON), in TSV, CSV and JSON.
TEST(IdReport, FieldsInPiecesGiveWhatTheWholeGives) {
  const std::string fields[] = {
      "A123456789", "", std::string("a\tb\nc\r\\\0f", 9), "say \"hi\", then\r\nmore",
      "\xE8\xBA\xAB\xE5\x88\x86 \x01\x7F\"\\", "plain text, no quotes"};
  for (const std::string& field : fields) {
    // Sizes run from one byte to one more than the field, so cuts fall at many places and the
    // largest sizes hold the field in one piece.
    for (std::size_t size = 1; size <= field.size() + 1; ++size) {
      SCOPED_TRACE(field + " in pieces of " + std::to_string(size));
      for (const TableFormat format : {TableFormat::Tsv, TableFormat::Csv}) {
        std::string whole;
        AppendTableField(whole, format, field);
        // CSV's opening quote goes out with the first piece, before later pieces are seen, so
        // whether to quote has to be decided from the whole field beforehand.
        const bool quoted =
            field.find_first_of(SpecialTableBytes(format)) != std::string::npos;
        std::string pieces;
        // The loop below makes no piece for an empty field, so one empty piece is sent as both
        // first and last.
        if (field.empty()) AppendTableFieldPiece(pieces, format, field, quoted, true, true);
        for (std::size_t at = 0; at < field.size(); at += size) {
          AppendTableFieldPiece(pieces, format, field.substr(at, size), quoted, at == 0,
                                at + size >= field.size());
        }
        EXPECT_EQ(pieces, whole);
      }
      std::string json;
      AppendJsonString(json, field);
      // The piece function writes no quotes, so the caller supplies both.
      std::string jsonPieces = "\"";
      for (std::size_t at = 0; at < field.size();) {
        // A cut inside a character moves forward to its end. With size 1, the first three-byte
        // character goes out as bytes 0 to 3 in one piece; split up, its bytes would look stray
        // and turn into U+FFFD. Because a piece may be longer than size, the loop advances to end
        // and not by size.
        const std::size_t end = Utf8BoundaryAtOrAfter(field, std::min(field.size(), at + size));
        AppendJsonStringPiece(jsonPieces, std::string_view(field).substr(at, end - at));
        at = end;
      }
      jsonPieces += "\"";
      EXPECT_EQ(jsonPieces, json);
    }
  }
}

TEST(IdReport, TableHeaderNamesTheJsonKeys) {
  std::string tsv;
  AppendTableHeader(tsv, TableFormat::Tsv, ReportColumns{});
  EXPECT_EQ(tsv,
            "line\tinput\tid\tvalid\treason\tposition\tkind\tgender\tletter\t"
            "place\tcurrent_place\tcategory\tnotes");
  std::string csv;
  // Dropping the line column must match rows written without a line number, or the values would
  // shift under the wrong names.
  AppendTableHeader(csv, TableFormat::Csv, ReportColumns{.line = false});
  EXPECT_EQ(csv,
            "input,id,valid,reason,position,kind,gender,letter,place,"
            "current_place,category,notes");
}

TEST(IdReport, TableRowsCarryTheSameFieldsAsJson) {
  std::string tsv;
  AppendTableReport(tsv, TableFormat::Tsv, "a123456789", ValidNationalMale(),
                    {.line = 12});
  // Absent values become empty fields, so the row still has 13 fields and ends in two separators
  // for the empty category and notes.
  EXPECT_EQ(tsv,
            "12\ta123456789\tA123456789\ttrue\tok\t\tnational\tmale\tA\t"
            "台北市\t臺北市\t\t");

  IDCheck oldForm;
  oldForm.reason = IDReason::BadChecksum;
  oldForm.position = 9;
  oldForm.kind = IDKind::ResidentOld;
  oldForm.gender = Gender::Female;
  oldForm.place = 1;  // B
  oldForm.notes = NoteVoidFrom2031;
  std::string csv;
  AppendTableReport(csv, TableFormat::Csv, "b,d", oldForm,
                    {.normalised = true, .checked = "bd12345670"});
  // Notes share one field, joined by commas, which is why CSV has to quote it. The id comes from
  // the checked text, not from the raw b,d.
  EXPECT_EQ(csv,
            "\"b,d\",BD12345670,false,bad-checksum,9,resident-old,female,B,"
            "台中市,臺中市,,\"void-from-2031,normalised\"");

  std::string empty;
  AppendTableReport(empty, TableFormat::Tsv, std::string("\tq", 2), IDCheck{});
  // The tab is escaped in both input and id, and the escape's own t stays small while q becomes Q.
  // Eight empty fields follow the reason.
  EXPECT_EQ(empty, "\\tq\t\\tQ\tfalse\tempty\t\t\t\t\t\t\t\t");
}

}  // namespace
}  // namespace talvenor

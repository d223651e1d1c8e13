// RunVerify's rows (built in place by the one fast row writer, through the
// bulk line and CSV loops) against the plain reading of ReferenceVerify,
// byte for byte: random inputs of awkward lines and CSV records, one to
// three files, small and large enough for many of the readers' buffers, in
// every format and with every option that changes a row.
#include "io/output_buffer.hpp"
#include "verify_command.hpp"
#include "verify_reference.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace talvenor::cli {
namespace {

// Texts a field or line is made of: valid numbers of each kind, near
// misses, and bytes that rows escape or that are not ASCII.
const std::vector<std::string> Pieces = {
    "A123456789", "a123456789", "A123456788", "F912345678", "B800000015", "AB12345678",
    "", "x", "A12345678", "A1234567890", "A123456789012345", "A1234567890123456789",
    "A1\t3456789", "A1\\3456789", "A1,3456789", "A1\"3456789", "A1 345-6789",
    "\xEF\xBC\xA1" "123456789", "A12345678\xC3\xA9", "B\xFF", "A1234\x00" "6789",
    "\xE3\x80\x80" "A123456789", "\xE8\xBA\xAB\xE5\x88\x86\xE8\xAD\x89"};

std::string Piece(std::mt19937& random) {
  return Pieces[std::uniform_int_distribution<std::size_t>(0, Pieces.size() - 1)(random)];
}

// Lines, each ending in LF, CR LF or a lone CR, the last maybe in none.
std::string RandomLines(std::mt19937& random, std::size_t lines) {
  std::string text;
  if (random() % 8 == 0) text = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < lines; ++i) {
    std::string piece = Piece(random);
    std::erase(piece, '\n');
    text += piece;
    if (i + 1 < lines || random() % 2 == 0) {
      const unsigned ending = random() % 10;
      text += ending < 2 ? "\r\n" : ending == 2 ? "\r" : "\n";
    }
  }
  return text;
}

// CSV records (some quoted, with separators, quotes and line breaks
// inside), blank lines, short records, LF, CR LF or a lone CR at their
// ends, now and then a field far longer than the reader keeps: of one to
// three fields after a header of three, else of one to four after a first
// record of four.
std::string RandomRecords(std::mt19937& random, std::size_t records, char delimiter,
                          bool header) {
  std::string text;
  if (header) text += std::string("name") + delimiter + "id" + delimiter + "city\n";
  for (std::size_t i = 0; i < records; ++i) {
    if (random() % 23 == 0) text += random() % 2 ? "\n" : "\r\n";
    const std::size_t fields = !header && i == 0 ? 4
                               : random() % 9 == 0 ? 1
                                                   : 2 + random() % (header ? 2 : 3);
    for (std::size_t f = 0; f < fields; ++f) {
      if (f > 0) text += delimiter;
      std::string piece = Piece(random);
      if (random() % 20000 == 0) {
        // Long, with a character of three bytes and quotes across the
        // ends of the pieces a long field is copied in.
        piece = std::string(65535, 'x') + "\xE8\xBA\xAB" + std::string(70000, '"');
      }
      const bool mustQuote = piece.find_first_of(std::string("\"\r\n") + delimiter) !=
                             std::string::npos;
      if (mustQuote || random() % 7 == 0) {
        std::string quoted = "\"";
        for (const char c : piece) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        if (random() % 11 == 0) quoted += "\r\nline";
        text += quoted + "\"";
      } else {
        text += piece;
      }
    }
    const unsigned ending = random() % 12;
    text += ending < 3 ? "\r\n" : ending == 3 ? "\r" : "\n";
  }
  return text;
}

// One time in n.
bool OneIn(std::mt19937& random, unsigned n) { return random() % n == 0; }

// Records as exports mostly hold them, without quotes (name, number, city,
// phone), and now and then one that is not: a quoted field with
// separators, doubled quotes or line breaks inside, a blank line, a short
// record, CR LF, a lone CR, bytes that rows escape or that are not ASCII,
// a field longer than the reader keeps. Large enough for many buffers of
// the reader, and quoted records across the ends of buffers.
std::string MostlyPlainRecords(std::mt19937& random, std::size_t records, char delimiter,
                               bool header) {
  const bool crlf = OneIn(random, 3);
  std::string text;
  if (OneIn(random, 4)) text = "\xEF\xBB\xBF";
  if (header) text += std::string("name") + delimiter + "id" + delimiter + "city\n";
  static const char* const Cities[] = {"Taipei", "Tai\tpei", "Tai\\pei", "Tai,pei",
                                       "\xE8\x87\xBA\xE5\x8C\x97", "Tai\rpei", ""};
  for (std::size_t i = 0; i < records; ++i) {
    if (OneIn(random, 300)) text += OneIn(random, 2) ? "\n" : "\r\n";
    text += "n" + std::to_string(i);
    if (!OneIn(random, 200)) {
      std::string id = Piece(random);
      const bool mustQuote =
          id.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos;
      text += delimiter;
      if (OneIn(random, 8000) || (mustQuote && OneIn(random, 2000))) {
        std::string quoted = "\"";
        for (const char c : id) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        if (OneIn(random, 3)) quoted += OneIn(random, 2) ? "\r\nline" : "\n\"\"x";
        text += quoted + "\"";
      } else {
        text += mustQuote ? "A123456789" : id;
      }
      if (!OneIn(random, 100)) {
        std::string city = Cities[OneIn(random, 20) ? random() % std::size(Cities) : 0];
        if (city.find(delimiter) != std::string::npos) city = "Taipei";
        text += delimiter + city + delimiter + "09" + std::to_string(10000000 + i);
      }
      if (OneIn(random, 100000)) text += delimiter + std::string(70000, 'x');
    }
    text += crlf || OneIn(random, 50) ? "\r\n" : OneIn(random, 400) ? "\r" : "\n";
  }
  return text;
}

class VerifyDifferential : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("talvenor-differential-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // RunVerify on the inputs written to files, against the reference.
  void Compare(VerifyOptions options, const std::vector<std::string>& texts,
               const std::string& what) {
    std::vector<ReferenceInput> inputs;
    options.files.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string path = (dir_ / ("in" + std::to_string(i) + ".txt")).string();
      std::ofstream(path, std::ios::binary) << texts[i];
      options.files.push_back(path);
      inputs.push_back({path, texts[i]});
    }
    const std::optional<std::string> expected = ReferenceVerify(options, inputs);
    OutputBuffer out(OutputBuffer::InMemory);
    int status = 2;
    try {
      status = RunVerify(options, out);
    } catch (const std::exception&) {
    }
    if (!expected) {
      EXPECT_EQ(status, 2) << what << ": the reference found an error";
      return;
    }
    ASSERT_NE(status, 2) << what;
    const std::string& got = out.Text();
    if (got != *expected) {
      std::size_t at = 0;
      while (at < got.size() && at < expected->size() && got[at] == (*expected)[at]) ++at;
      const std::size_t from = expected->rfind('\n', at == 0 ? 0 : at - 1);
      const std::size_t start = from == std::string::npos ? 0 : from + 1;
      ADD_FAILURE() << what << ": differs at byte " << at << " of " << expected->size()
                    << "\n  expected: " << expected->substr(start, 200)
                    << "\n  got:      " << got.substr(start, 200)
                    << "\n  there, expected: " << expected->substr(at, 80)
                    << "\n  there, got:      " << got.substr(at, 80);
    }
  }

  std::filesystem::path dir_;
};

struct OptionCase {
  const char* name;
  void (*apply)(VerifyOptions&);
};

const OptionCase RowOptions[] = {
    {"plain", [](VerifyOptions&) {}},
    {"--only-invalid", [](VerifyOptions& o) { o.onlyInvalid = true; }},
    {"--only-valid", [](VerifyOptions& o) { o.onlyValid = true; }},
    {"--normalise", [](VerifyOptions& o) { o.normalise = true; }},
    {"--summary", [](VerifyOptions& o) { o.summary = true; }},
    {"--summary --normalise", [](VerifyOptions& o) { o.summary = o.normalise = true; }},
};

TEST_F(VerifyDifferential, LinesInEveryFormatAndOption) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 6; ++round) {
    std::vector<std::string> texts;
    const std::size_t files = 1 + round % 3;
    for (std::size_t f = 0; f < files; ++f) {
      // Some of many buffers, some of a few lines.
      const std::size_t lines = (round + f) % 2 == 0 ? 60000 + random() % 40000 : random() % 40;
      texts.push_back(RandomLines(random, lines));
    }
    for (const OutputFormat format : {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Jsonl}) {
      for (const OptionCase& option : RowOptions) {
        VerifyOptions options;
        options.format = format;
        option.apply(options);
        Compare(options, texts,
                "round " + std::to_string(round) + ", format " +
                    std::to_string(static_cast<int>(format)) + ", " + option.name);
      }
    }
    VerifyOptions json;
    json.summary = json.summaryJson = true;
    json.format = OutputFormat::Jsonl;
    Compare(json, texts, "round " + std::to_string(round) + ", --summary -f json");
  }
}

TEST_F(VerifyDifferential, CsvColumnsInEveryFormatAndOption) {
  std::mt19937 random(16122026);
  for (int round = 0; round < 6; ++round) {
    const char delimiter = round % 3 == 2 ? '\t' : ',';
    const bool header = round % 2 == 0;
    std::vector<std::string> texts;
    const std::size_t files = 1 + round % 3;
    for (std::size_t f = 0; f < files; ++f) {
      const std::size_t records = (round + f) % 2 == 0 ? 20000 + random() % 20000 : random() % 30;
      texts.push_back(RandomRecords(random, records, delimiter, header));
    }
    for (const OutputFormat format : {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Jsonl}) {
      for (const OptionCase& option : RowOptions) {
        for (const bool append : {false, true}) {
          if (append && option.apply != RowOptions[0].apply &&
              std::string(option.name).starts_with("--summary")) {
            continue;
          }
          VerifyOptions options;
          options.format = format;
          option.apply(options);
          options.append = append;
          options.column = header ? "id" : std::to_string(1 + round % 3);
          options.delimiter = delimiter;
          options.delimiterGiven = delimiter != ',';
          // Records longer than the first kept whole after a first record
          // of four fields, refused after a header of three (which no
          // record passes); several inputs share a header.
          options.flexible = append && !header;
          Compare(options, texts,
                  "round " + std::to_string(round) + ", format " +
                      std::to_string(static_cast<int>(format)) + ", " + option.name +
                      (append ? " --append" : "") + ", column " + *options.column);
        }
      }
    }
  }
}

TEST_F(VerifyDifferential, LargeMostlyPlainCsvInEveryFormat) {
  std::mt19937 random(1612);
  for (int round = 0; round < 4; ++round) {
    const char delimiter = round == 2 ? '\t' : ',';
    const bool header = round % 2 == 0;
    std::vector<std::string> texts;
    for (int f = 0; f < 1 + round % 2; ++f) {
      texts.push_back(MostlyPlainRecords(random, 60000 + random() % 30000, delimiter, header));
    }
    if (round == 3) texts[0].append(std::string(70000, 'y')).append(",A123456789\n");
    // A quoted field far longer than the reader keeps before the column,
    // read field by field.
    if (round == 1) {
      texts[0].append("\"" + std::string(70000, 'y') + "\r\n\"\"z\"").append(1, delimiter);
      texts[0].append("A123456789\r");
    }
    if (round == 1) {
      // Records of a few bytes, many to a buffer.
      std::string& tiny = texts.emplace_back();
      for (int i = 0; i < 400000; ++i) {
        tiny += OneIn(random, 40) ? "" : OneIn(random, 30) ? "7" : i % 3 == 0 ? "7,A" : "7,a,1";
        tiny += '\n';
      }
    }
    // A quoted field with a line break in it across each end of the
    // reader's buffer (a mebibyte), a plain record after it.
    constexpr std::size_t BufferBytes = std::size_t{1} << 20;
    for (std::size_t end = BufferBytes; end < texts[0].size(); end += BufferBytes) {
      const std::size_t at = texts[0].rfind('\n', end - 40) + 1;
      texts[0].insert(at, std::string("q") + delimiter + "\"A1234\r\n" + std::string(60, 'z') +
                              "\"" + delimiter + "x\nq" + delimiter + "A123456789\n");
    }
    for (const OutputFormat format : {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Jsonl}) {
      for (const OptionCase& option : RowOptions) {
        for (const bool append : {false, true}) {
          if (append && (format == OutputFormat::Jsonl ||
                         std::string(option.name).starts_with("--summary"))) {
            continue;
          }
          if (format == OutputFormat::Jsonl && option.apply != RowOptions[0].apply) continue;
          VerifyOptions options;
          options.format = format;
          option.apply(options);
          options.append = append;
          options.column = header ? "id" : "2";
          options.header = header && round == 0;
          if (options.header) options.column = "2";
          options.delimiter = delimiter;
          options.delimiterGiven = delimiter != ',';
          // Records of four fields after a header of three.
          options.flexible = append;
          Compare(options, texts,
                  "round " + std::to_string(round) + ", format " +
                      std::to_string(static_cast<int>(format)) + ", " + option.name +
                      (append ? " --append" : ""));
        }
      }
    }
  }
}

}  // namespace
}  // namespace talvenor::cli

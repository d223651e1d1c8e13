// Reads tests/cases/mask.tsv, the masking cases every front end runs.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor::testing {

// Reads masking cases from a tab-separated file, undoing backslash escapes in the input and
// expected columns so that they can hold tabs and line breaks. Blank lines and '#' lines are
// skipped, and a wrong number of fields throws.
struct MaskCase {
  std::string act;    // "text" or "id"
  std::string keep;   // "HEAD,TAIL"
  std::string scope;  // "numbers" or "valid-only"
  std::string input;
  std::string expected;
};

// A backslash before n, r or t gives the control character; before another character it gives that
// character, so two backslashes give one. A lone backslash at the end is kept.
inline std::string Unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out.push_back(field[i]);
      continue;
    }
    const char c = field[++i];
    out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
  }
  return out;
}

inline std::vector<MaskCase> ReadMaskCases(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<MaskCase> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // getline drops an empty last field: four fields and a final tab give four, and this adds the
    // fifth.
    if (line.back() == '\t') fields.emplace_back();
    if (fields.size() != 5) throw std::runtime_error("not five fields: " + line);
    cases.push_back({fields[0], fields[1], fields[2], Unescaped(fields[3]), Unescaped(fields[4])});
  }
  return cases;
}

}  // namespace talvenor::testing

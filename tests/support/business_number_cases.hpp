// Reads tests/cases/business_numbers.tsv, the 統一編號 cases every front end
// runs.
#pragma once

#include "mask_cases.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor::testing {

// Turns a tab-separated file into a vector of cases, skipping blank lines and lines that start
// with '#'. A malformed line throws with its text, so a typing error in the table cannot silently
// drop a case.
struct BusinessNumberCase {
  std::string input;
  bool valid = false;
  bool legacy = false;
  std::string reason;
  std::optional<int> position;
  std::string note;
};

inline bool CaseFlag(const std::string& field, const std::string& line) {
  if (field == "true") return true;
  if (field == "false") return false;
  throw std::runtime_error("not true or false: " + line);
}

inline std::vector<BusinessNumberCase> ReadBusinessNumberCases(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<BusinessNumberCase> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // getline yields no field after a final tab, so a line with an empty note counts five and is
    // refused.
    if (fields.size() != 6) throw std::runtime_error("not six fields: " + line);
    BusinessNumberCase c;
    c.input = Unescaped(fields[0]);
    c.valid = CaseFlag(fields[1], line);
    c.legacy = CaseFlag(fields[2], line);
    c.reason = fields[3];
    // "-" leaves the position empty, which the SQL test compares with NULL.
    if (fields[4] != "-") c.position = std::stoi(fields[4]);
    c.note = fields[5];
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace talvenor::testing

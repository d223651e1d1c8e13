// ResultColumns::Write, which takes sixteen texts at once and eight columns
// at a time, against WritePlain, which reads the table a byte at a time:
// random tables of every width, random results, counts that are no
// multiple of sixteen.
#include "result_columns.hpp"

#include "talvenor/id_check.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor::python {
namespace {

TEST(ResultColumns, WritesWhatThePlainWriterWritesForEveryWidth) {
  const std::size_t results = PossibleResults().size();
  std::mt19937_64 random(27);
  for (std::size_t width = 1; width <= 20; ++width) {
    std::string table(width * results, '\0');
    for (char& byte : table) byte = static_cast<char>(random());
    const ResultColumns columns(table, width);
    for (const std::size_t count : {0, 1, 15, 16, 17, 1000, 4099}) {
      std::vector<ResultIndex> indexes(count);
      for (ResultIndex& index : indexes) index = static_cast<ResultIndex>(random() % results);
      // A stride longer than the count: neither writer may touch the gap.
      const std::size_t stride = count + 3;
      std::string fast(width * stride, '\x5a');
      std::string plain(width * stride, '\x5a');
      columns.Write(indexes.data(), count, fast.data(), stride);
      columns.WritePlain(indexes.data(), count, plain.data(), stride);
      ASSERT_EQ(fast, plain) << "width " << width << ", count " << count;
      // The plain writer puts result r's byte c at column c.
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t column = i % width;
        ASSERT_EQ(plain[column * stride + i], table[indexes[i] * width + column])
            << "width " << width << ", text " << i;
      }
      for (std::size_t column = 0; column < width; ++column) {
        ASSERT_EQ(plain.substr(column * stride + count, 3), "\x5a\x5a\x5a");
      }
    }
  }
}

TEST(ResultColumns, RefusesATableOfAnyOtherSize) {
  const std::size_t results = PossibleResults().size();
  for (const auto& [size, width] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 0}, {results, 0}, {results - 1, 1}, {2 * results + 1, 2}, {results, 2}}) {
    EXPECT_THROW(ResultColumns(std::string(size, '\0'), width), std::invalid_argument)
        << size << " bytes, width " << width;
  }
  EXPECT_NO_THROW(ResultColumns(std::string(3 * results, '\0'), 3));
}

}  // namespace
}  // namespace talvenor::python

// The decoding reader on inputs handed over in pieces of every size, so
// that characters, byte order marks and bad sequences are cut anywhere.
#include "io/decoding_source.hpp"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace talvenor::cli {
namespace {

// Hands `text` over at most `piece` bytes a read.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t got = std::min({capacity, piece_, text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, got);
    at_ += got;
    return got;
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

std::string ReadAll(const std::string& bytes, InputEncoding encoding, std::size_t piece,
                    std::size_t readBytes, bool* warned = nullptr) {
  PieceSource raw(bytes, piece);
  DecodingSource decoded(raw, encoding, "test");
  std::string text;
  std::string buffer(readBytes, '\0');
  for (std::size_t got; (got = decoded.Read(buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), got);
  }
  if (warned) *warned = decoded.Warned();
  return text;
}

// `utf8` in the encoding iconv knows as `name`; the text must be one the
// encoding can spell.
std::string Encode(const std::string& utf8, const char* name) {
  const iconv_t descriptor = ::iconv_open(name, "UTF-8");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(name);
  std::string out(4 * utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = ::iconv(descriptor, &in, &inLeft, &to, &outLeft);
  ::iconv_close(descriptor);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error(name);
  out.resize(out.size() - outLeft);
  return out;
}

const std::string Text = "身分證 A123456789\n：a123456789\r\n臺北市\n";

TEST(DecodingSource, EveryEncodingInPiecesOfEverySize) {
  // Big5 of the text: 身 A8 AD, ： A1 47 (a G as its second byte).
  const std::string big5 = Encode(Text, "BIG5");
  ASSERT_NE(big5.find("\xA1\x47"), std::string::npos);
  const struct {
    InputEncoding encoding;
    std::string bytes;
  } cases[] = {
      {InputEncoding::Utf8, Text},
      {InputEncoding::Big5, big5},
      {InputEncoding::Cp950, Encode(Text, "CP950")},
      {InputEncoding::Utf16, "\xFF\xFE" + Encode(Text, "UTF-16LE")},
      {InputEncoding::Utf16Le, Encode(Text, "UTF-16LE")},
      {InputEncoding::Utf16Be, Encode(Text, "UTF-16BE")},
      // A byte order mark is recognised by itself, in either order.
      {InputEncoding::Utf8, "\xFF\xFE" + Encode(Text, "UTF-16LE")},
      {InputEncoding::Utf8, "\xFE\xFF" + Encode(Text, "UTF-16BE")},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {1, 2, 3, 7, 1000}) {
      for (const std::size_t readBytes : {1, 5, 4096}) {
        EXPECT_EQ(ReadAll(c.bytes, c.encoding, piece, readBytes), Text)
            << "encoding " << int(c.encoding) << ", pieces of " << piece << ", reads of "
            << readBytes;
      }
    }
    EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding), Text);
  }
}

TEST(DecodingSource, BadSequencesBecomeReplacementCharacters) {
  // A Big5 lead byte with a trail byte it never takes, and one cut by the
  // end; a lone UTF-16 surrogate and an odd last byte.
  EXPECT_EQ(DecodeToUtf8("A\xA4\x0A" "B\xA4", InputEncoding::Big5), "A\xEF\xBF\xBD\nB\xEF\xBF\xBD");
  EXPECT_EQ(DecodeToUtf8(std::string("A\0\x00\xD8" "B\0C", 7), InputEncoding::Utf16Le),
            "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
}

TEST(DecodingSource, LargeInputsPassWhole) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "客戶 A123456789 第" + std::to_string(i) + "行\n";
  EXPECT_EQ(ReadAll(Encode(text, "BIG5"), InputEncoding::Big5, 65536 + 3, 1 << 20), text);
  EXPECT_EQ(ReadAll("\xFF\xFE" + Encode(text, "UTF-16LE"), InputEncoding::Utf16, 65536 + 3,
                    1 << 20),
            text);
  bool warned = true;
  EXPECT_EQ(ReadAll(text, InputEncoding::Utf8, 1 << 20, 1 << 20, &warned), text);
  EXPECT_FALSE(warned);
}

TEST(DecodingSource, WarnsOnlyForInputThatIsPlainlyNotUtf8) {
  const struct {
    std::string bytes;
    bool warned;
  } cases[] = {
      {Text, false},
      {"A123456789\nB\xFF\n", false},  // one stray byte
      {Encode(Text, "BIG5"), true},
      {Encode(Text, "UTF-16LE").substr(2), true},  // no mark
  };
  for (const auto& c : cases) {
    bool warned = false;
    testing::internal::CaptureStderr();
    ReadAll(c.bytes, InputEncoding::Utf8, 1 << 16, 1 << 16, &warned);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned, c.warned) << c.bytes;
    EXPECT_EQ(err.find("--encoding") != std::string::npos, c.warned) << err;
  }
}

TEST(DecodingSource, EncodingNames) {
  EXPECT_EQ(ParseInputEncoding("UTF-8"), InputEncoding::Utf8);
  EXPECT_EQ(ParseInputEncoding("Big5"), InputEncoding::Big5);
  EXPECT_EQ(ParseInputEncoding("utf-16le"), InputEncoding::Utf16Le);
  EXPECT_FALSE(ParseInputEncoding("latin1"));
  EXPECT_FALSE(ParseInputEncoding(""));
}

}  // namespace
}  // namespace talvenor::cli

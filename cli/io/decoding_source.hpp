// Input in the encoding it came in, read as UTF-8: every reader of the
// commands (lines, CSV, free text) takes a DecodingSource in front of its
// file and sees UTF-8 whatever the file holds.
//
//   FileSource file(path);
//   DecodingSource text(file, encoding, name);   // a ByteSource of UTF-8
//   LineReader lines(text);                      // or CsvReader, or Read()
//
//   std::string utf8 = DecodeToUtf8(bytes, InputEncoding::Big5);  // whole
//
// UTF-8 (the default) passes through unchanged, without a copy, unless the
// input starts with a UTF-16 byte order mark, which is decoded as UTF-16
// by itself. Big5, CP950 and UTF-16 go through iconv(3). A byte sequence
// the encoding does not allow becomes U+FFFD. UTF-8 input that is plainly
// something else (many invalid sequences, or NUL bytes between the
// characters of UTF-16) gets one warning on standard error naming
// --encoding. Memory stays the same whatever the size of the input.
#pragma once

#include "byte_source.hpp"

#include "talvenor/input_encoding.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

// The encodings and their names are the rules' (input_encoding.hpp).
using talvenor::InputEncoding;
using talvenor::InputEncodingChoices;
using talvenor::InputEncodingEvidence;
using talvenor::InputEncodingNames;
using talvenor::ParseInputEncoding;

class DecodingSource : public ByteSource {
 public:
  // `name` is the input's name in the warning (as InputName gives it);
  // `warn` false: no warning (for a first look at an input read again).
  DecodingSource(ByteSource& raw, InputEncoding encoding, std::string name, bool warn = true);
  ~DecodingSource() override;
  DecodingSource(const DecodingSource&) = delete;
  DecodingSource& operator=(const DecodingSource&) = delete;

  // UTF-8 bytes, up to `capacity`; 0 only at the end. Throws CommandError
  // when iconv cannot convert from the encoding at all.
  std::size_t Read(char* buffer, std::size_t capacity) override;

  // The warning about input that is not UTF-8 was given.
  bool Warned() const noexcept { return warned_; }

 private:
  class Converter;
  // Looks at the first bytes: a UTF-16 byte order mark, or a warning.
  void Start();
  std::size_t ReadDecoded(char* buffer, std::size_t capacity);
  // Converts what has been read into out_; false at the end of the input.
  bool Convert();
  // Reads more raw bytes after the unconverted ones; false at the end.
  bool ReadRaw();
  // Counts what says whether UTF-8 input is UTF-8; warns once when not.
  void Examine(std::string_view bytes);

  ByteSource& raw_;
  InputEncoding encoding_;
  std::string name_;
  bool started_ = false;
  bool warned_ = false;
  bool warn_ = true;
  // Raw bytes read but not yet handed out (passing through) or converted.
  std::vector<char> in_;
  std::size_t inBegin_ = 0;
  std::size_t inEnd_ = 0;
  bool rawEnded_ = false;
  // Converted bytes not yet handed out.
  std::vector<char> out_;
  std::size_t outBegin_ = 0;
  std::size_t outEnd_ = 0;
  std::unique_ptr<Converter> converter_;
  InputEncodingEvidence evidence_;
};

// The whole of `bytes` in `encoding` as UTF-8 (a UTF-16 byte order mark is
// dropped).
std::string DecodeToUtf8(std::string_view bytes, InputEncoding encoding);

}  // namespace talvenor::cli

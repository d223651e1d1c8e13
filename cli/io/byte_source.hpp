// Where the readers get their bytes: a file, standard input, or (in tests
// and the fuzz target) any other producer of chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

// A file's name as coreutils quotes it in messages: as it is when it holds
// only letters, digits and %+,-./:=@_ (or other UTF-8 characters), else in
// single quotes, with control bytes and bytes that are not UTF-8 outside
// them as $'\n', $'\t' or $'\033', so that none reaches the terminal raw.
std::string ShellQuoted(std::string_view name);

// The name of an input in messages: its path quoted as ShellQuoted quotes
// it, or "(standard input)" for "-".
std::string InputName(const std::string& path);

// The most the line and CSV readers ask a source for at once: a reader's
// buffer fills to its size only for a line or record that long, and the
// bytes read stay few enough to be in the processor's cache when they are
// split and their rows written.
inline constexpr std::size_t ReaderReadBytes = std::size_t{256} << 10;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `capacity` bytes; 0 only at the end. Throws CommandError on
  // a read error.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

// A file by name, or standard input for "-", read with read(2).
class FileSource : public ByteSource {
 public:
  // Throws CommandError naming the file when it cannot be opened, or when
  // it is the regular file standard output writes to (as cat(1) refuses
  // it: reading what one writes never ends).
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t Read(char* buffer, std::size_t capacity) override;

  // The name for messages: the path, or "(standard input)".
  const std::string& Name() const noexcept { return name_; }
  // The size of a regular file; none for pipes and terminals.
  std::optional<std::uint64_t> Size() const noexcept { return size_; }

 private:
  int fd_ = -1;
  bool ownsFd_ = false;
  std::string name_;
  std::optional<std::uint64_t> size_;
};

// The bytes of a string, for text given on the command line and in tests.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t capacity) override;

 private:
  std::string_view text_;
};

// Throws CommandError, as FileSource would for the first, when every named
// input ("-" for standard input) is the regular file standard output
// writes to: called before any output, so that nothing (not even a
// header) is written into that file when none of it can be read.
void RefuseWhenEveryInputIsOutput(const std::vector<std::string>& paths);

// The total size of the named files when all are regular files (for the
// progress line's time left), else 0. "-" is standard input.
std::uint64_t TotalRegularFileSize(const std::vector<std::string>& paths);

}  // namespace talvenor::cli

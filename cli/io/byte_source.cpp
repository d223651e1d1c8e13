/*
 * Opens and reads command inputs, and turns their names into text fit for error messages.
 * FileSource resolves a path to a descriptor, rejects directories and the file that standard
 * output writes to, then hands out chunks until a read returns 0. TextSource meets the same
 * contract from memory. The two functions over whole path lists look at inputs through stat,
 * without reading from them.
 */
#include "byte_source.hpp"

#include "command_error.hpp"
#include "interrupt.hpp"

#include "talvenor/bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor::cli {

namespace {

// Whether `info` is the regular file that standard output writes to.
bool IsStandardOutputFile(const struct stat& info) {
  struct stat output {};
  // Device and inode identify the file whatever path led to it. Requiring a regular file lets a
  // terminal or pipe serve as both input and output.
  return S_ISREG(info.st_mode) && ::fstat(STDOUT_FILENO, &output) == 0 &&
         info.st_dev == output.st_dev && info.st_ino == output.st_ino;
}

}  // namespace

std::string ShellQuoted(std::string_view name) {
  const auto safe = [](unsigned char c) {
    return IsAsciiAlnum(static_cast<char>(c)) || c >= 0x80 ||
           std::string_view("%+,-./:=@_").find(static_cast<char>(c)) != std::string_view::npos;
  };
  // An empty name is not plain, so it comes out as '' instead of vanishing from the message.
  bool plain = !name.empty() && IsWellFormedUtf8(name);
  for (const char c : name) plain = plain && safe(static_cast<unsigned char>(c));
  if (plain) return std::string(name);
  std::string out = "'";
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x80) {
      if (const std::size_t length = WellFormedUtf8Length(name, i); length > 0) {
        out.append(name.substr(i, length));
        i += length;
        continue;
      }
    }
    ++i;
    if (byte == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      out += "'\\''";
    } else if (byte < 0x20 || byte >= 0x7F) {
      // Outside the quotes as $'...', so that no control byte reaches the
      // terminal: \n, \t, or three octal digits.
      out += "'$'\\";
      if (byte == '\n') {
        out += 'n';
      } else if (byte == '\t') {
        out += 't';
      } else {
        // Two, three and three bits, highest first: 0x1B gives 0, 3, 3, written \033.
        out += static_cast<char>('0' + (byte >> 6));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
      }
      out += "''";
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '\'';
  // No empty quotes at either end: 'a'$'\n''' is 'a'$'\n'.
  if (out.size() > 2 && out.ends_with("''")) out.resize(out.size() - 2);
  // The size test keeps the '' of an empty name. A lone newline is built as ''$'\n''' and trimmed
  // at both ends to $'\n'.
  if (out.size() > 2 && out.starts_with("''")) out.erase(0, 2);
  return out;
}

std::string InputName(const std::string& path) {
  return path == "-" ? "(standard input)" : ShellQuoted(path);
}

FileSource::FileSource(const std::string& path) : name_(InputName(path)) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      throw CommandError(name_ + ": " + std::strerror(errno));
    }
    ownsFd_ = true;
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && IsStandardOutputFile(info)) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    if (ownsFd_) ::close(fd_);
    throw CommandError(name_ + ": input file is output file");
  }
  if (::fstat(fd_, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      if (ownsFd_) ::close(fd_);
      throw CommandError(name_ + ": " + std::strerror(EISDIR));
    }
    if (S_ISREG(info.st_mode)) {
      size_ = static_cast<std::uint64_t>(info.st_size);
      ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
  }
}

FileSource::~FileSource() {
  if (ownsFd_) ::close(fd_);
}

std::size_t FileSource::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    // Between reads the rows are whole: a stop signal ends the command here.
    StopIfSignalled();
    const ssize_t got = ::read(fd_, buffer, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    // An interrupted read goes round again, so a stop signal is looked for before the next read.
    if (errno == EINTR) continue;
    throw CommandError(name_ + ": " + std::strerror(errno));
  }
}

std::size_t TextSource::Read(char* buffer, std::size_t capacity) {
  const std::size_t got = std::min(capacity, text_.size());
  std::memcpy(buffer, text_.data(), got);
  // The view shrinks by what was copied, so once it is empty the next call returns 0, the end.
  text_.remove_prefix(got);
  return got;
}

void RefuseWhenEveryInputIsOutput(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  for (const std::string& path : paths) {
    struct stat info {};
    const int status = path == "-" ? ::fstat(STDIN_FILENO, &info) : ::stat(path.c_str(), &info);
    // One input that is another file, or that cannot be examined, is enough to let the command go
    // on.
    if (status != 0 || !IsStandardOutputFile(info)) return;
  }
  throw CommandError(InputName(paths.front()) + ": input file is output file");
}

std::uint64_t TotalRegularFileSize(const std::vector<std::string>& paths) {
  std::uint64_t total = 0;
  for (const std::string& path : paths) {
    struct stat info {};
    if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      // One unsized input voids the sum: a 100-byte file followed by a pipe gives 0, not 100.
      return 0;
    }
    total += static_cast<std::uint64_t>(info.st_size);
  }
  return total;
}

}  // namespace talvenor::cli

#include "byte_source.hpp"

#include "command_error.hpp"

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
  return S_ISREG(info.st_mode) && ::fstat(STDOUT_FILENO, &output) == 0 &&
         info.st_dev == output.st_dev && info.st_ino == output.st_ino;
}

}  // namespace

std::string InputName(const std::string& path) {
  return path == "-" ? "(standard input)" : path;
}

FileSource::FileSource(const std::string& path) : name_(InputName(path)) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      throw CommandError(path + ": " + std::strerror(errno));
    }
    ownsFd_ = true;
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && IsStandardOutputFile(info)) {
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
    const ssize_t got = ::read(fd_, buffer, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    throw CommandError(name_ + ": " + std::strerror(errno));
  }
}

std::size_t TextSource::Read(char* buffer, std::size_t capacity) {
  const std::size_t got = std::min(capacity, text_.size());
  std::memcpy(buffer, text_.data(), got);
  text_.remove_prefix(got);
  return got;
}

void RefuseWhenEveryInputIsOutput(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  for (const std::string& path : paths) {
    struct stat info {};
    const int status = path == "-" ? ::fstat(STDIN_FILENO, &info) : ::stat(path.c_str(), &info);
    if (status != 0 || !IsStandardOutputFile(info)) return;
  }
  throw CommandError(InputName(paths.front()) + ": input file is output file");
}

std::uint64_t TotalRegularFileSize(const std::vector<std::string>& paths) {
  std::uint64_t total = 0;
  for (const std::string& path : paths) {
    struct stat info {};
    if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      return 0;
    }
    total += static_cast<std::uint64_t>(info.st_size);
  }
  return total;
}

}  // namespace talvenor::cli

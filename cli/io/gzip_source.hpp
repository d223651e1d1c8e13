// Input compressed with gzip, read through zlib as if it were plain: a
// source starting with gzip's magic bytes (1f 8b) is inflated, member
// after member as gunzip does; any other passes through unchanged.
#pragma once

#include "byte_source.hpp"

#include <memory>
#include <string>

namespace talvenor::cli {

class GzipSource : public ByteSource {
 public:
  // `name` names the input in errors.
  GzipSource(ByteSource& raw, std::string name);
  ~GzipSource() override;
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;

  // Throws CommandError for damaged or cut-off compressed data.
  std::size_t Read(char* buffer, std::size_t capacity) override;

  // Whether the input is compressed (known after the first Read).
  bool Compressed() const noexcept { return compressed_; }

 private:
  void Start();
  bool Refill();

  ByteSource& raw_;
  std::string name_;
  bool started_ = false;
  bool compressed_ = false;
  bool rawEnded_ = false;
  bool memberEnded_ = false;
  std::string in_;
  std::size_t inBegin_ = 0;
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

// Whether `bytes` begin as gzip data does.
bool LooksGzipped(std::string_view bytes) noexcept;

}  // namespace talvenor::cli

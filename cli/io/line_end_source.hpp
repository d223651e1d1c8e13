// Lines as Python and spreadsheets read them: a lone CR (old Macs, Excel
// for Mac) ends a line as LF and CR LF do. The bytes of another source
// with each lone CR turned into LF, so that the line readers need know
// only LF and CR LF.
#pragma once

#include "byte_source.hpp"

#include <array>
#include <cstddef>

namespace talvenor::cli {

class LineEndSource : public ByteSource {
 public:
  explicit LineEndSource(ByteSource& source) : source_(source) {}
  std::size_t Read(char* buffer, std::size_t capacity) override;

 private:
  // Reads on from the source into bytes_ (for reads of fewer than two
  // bytes); false at its end.
  bool Fill();
  // Turns each lone CR of the `size` bytes at `bytes` into LF, but holds
  // back a CR at the end; returns how many bytes are ready.
  std::size_t TurnLoneCarriageReturns(char* bytes, std::size_t size);

  ByteSource& source_;
  std::array<char, std::size_t{64} << 10> bytes_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // The last byte read was a CR whose next byte was not read yet: it is
  // held back until that byte says whether it is part of a CR LF.
  bool heldCarriageReturn_ = false;
};

}  // namespace talvenor::cli

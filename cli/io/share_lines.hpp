// Work on the whole lines of a LineReader split between this thread and a
// second one, piece by piece, in order: the plumbing under verify's rows
// and counts.
#pragma once

#include "adaptive_share.hpp"
#include "half_relay.hpp"
#include "line_reader.hpp"
#include "progress.hpp"
#include "second_thread.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvenor::cli {

// Where the first line ending at or after `at` ends, in whole lines (the
// last byte is a newline); all of them when `at` is past the end.
inline std::size_t AfterNewlineFrom(std::string_view lines, std::size_t at) noexcept {
  return at >= lines.size() ? lines.size() : lines.find('\n', at) + 1;
}

// Works through the reader's lines on two threads. The whole lines it holds
// go a piece of at most `pieceBytes` at a time, each split in two parts at
// a newline (mostly halves; see below): theirWork(theirs, mine, before)
// works on the second part on the second thread while mineWork(mine,
// before) works on the first here; `before` counts the lines before the
// piece, and each returns how many lines it had. Once the second part is
// done, and before anything after it, theirsDone() runs here. A line not
// whole in the buffer goes to single(line) on its own. The reader reads on
// meanwhile: lines it took stay valid across the next take.
template <class Single, class MineWork, class TheirWork, class TheirsDone>
void ShareLines(LineReader& reader, Line& line, Progress& progress, std::uint64_t& count,
                std::uint64_t bytesBefore, std::size_t pieceBytes, Single&& single,
                MineWork&& mineWork, TheirWork&& theirWork, TheirsDone&& theirsDone) {
  // Below this half of a piece is not worth handing over.
  constexpr std::size_t HalfWorthSharing = 64 * 1024;
  constexpr std::size_t ReadingSharePercent = 38;
  SecondThread second;
  HalfRelay relay(second);
  std::uint64_t theirLines = 0;
  bool theirsRunning = false;
  AdaptiveShare myShare(ReadingSharePercent / 100.0);
  bool theirsLast = false;  // the second part of a buffer's last piece
  const auto finishTheirs = [&] {
    if (!theirsRunning) return;
    theirsRunning = false;
    relay.Finish();
    if (theirsLast) {
      const HalfRelay::Times& times = relay.LastTimes();
      myShare.Update(times.handed, times.arrived, times.ended);
    }
    theirsDone();
    reader.CountTakenLines(theirLines);
    count += theirLines;
  };
  for (;;) {
    const std::string_view lines = reader.TakeWholeLines();
    if (lines.empty()) {
      finishTheirs();
      if (!reader.Next(line)) break;
      single(line);
      progress.Tick(++count, bytesBefore + reader.BytesRead());
      continue;
    }
    for (std::string_view rest = lines; !rest.empty();) {
      const std::string_view piece = rest.substr(0, AfterNewlineFrom(rest, pieceBytes));
      rest.remove_prefix(piece.size());
      std::string_view mine = piece;
      std::string_view theirs;
      if (piece.size() >= 2 * HalfWorthSharing && SecondThreadWanted()) {
        // After the last piece of what it took, this thread reads the next
        // buffer while the second thread works on its half, so it keeps
        // less of that piece: to start with, the share that gave both
        // threads the same processor time (perf, per thread) on the
        // benchmarks' corpus, for rows and for counts; then whatever keeps
        // either from waiting for the other (AdaptiveShare).
        const std::size_t myBytes =
            rest.empty() ? myShare.Of(piece.size()) : piece.size() / 2;
        mine = piece.substr(0, AfterNewlineFrom(piece, myBytes));
        theirs = piece.substr(mine.size());
      }
      finishTheirs();
      const std::uint64_t before = reader.LinesRead();
      if (!theirs.empty()) {
        theirsLast = rest.empty();
        relay.Hand([&theirWork, &theirLines, theirs, mine, before] {
          theirLines = theirWork(theirs, mine, before);
        });
        theirsRunning = true;
      }
      const std::uint64_t myLines = mineWork(mine, before);
      reader.CountTakenLines(myLines);
      count += myLines;
    }
    progress.TickBlock(count, bytesBefore + reader.BytesRead());
  }
}


}  // namespace talvenor::cli

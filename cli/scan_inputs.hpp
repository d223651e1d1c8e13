// The files scan reads: those named, and with -r everything inside named
// folders, in a stable order.
#pragma once

#include "scan_command.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvenor::cli {

struct InputFile {
  std::string path;       // as named, or the folder's path joined with names
  std::uint64_t size = 0; // of a regular file; 0 for standard input
  bool walked = false;    // found inside a folder, not named
};

struct InputList {
  std::vector<InputFile> files;
  bool sized = true;  // every input has a known size (no standard input)
};

// The named inputs in order, each folder (with -r) replaced by the files
// under it: at each level entries in byte order of their names, symbolic
// links followed only with --follow (named ones always, as grep -r does),
// --include and --exclude matched against base names. Folders without -r,
// and anything that cannot be listed, go to `error` and are left out.
InputList ListInputs(const std::vector<std::string>& named, const ScanOptions& options,
                     const std::function<void(const std::string&)>& error);

}  // namespace talvenor::cli

/*
 * Turns the names given on the command line into the ordered list of files to scan. Each name is
 * taken in turn: standard input and plain files are listed directly, while with -r a folder goes
 * to the walker, which descends depth first and appends to the same list. The glob filter applies
 * to files in both cases, never to folders or to "-".
 */
#include "scan_inputs.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace talvenor::cli {

namespace {

std::string BaseName(const std::string& path) {
  std::string_view view = path;
  while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
  const std::size_t slash = view.rfind('/');
  return std::string(slash == std::string_view::npos ? view : view.substr(slash + 1));
}

// A file must match an --include glob, if there are any, and an --exclude match then drops it even
// so. Without FNM_PERIOD, "*" also matches names that begin with a dot.
bool Chosen(const std::string& path, const ScanOptions& options) {
  const std::string base = BaseName(path);
  const auto matches = [&](const std::string& glob) {
    return ::fnmatch(glob.c_str(), base.c_str(), 0) == 0;
  };
  if (!options.include.empty() && std::none_of(options.include.begin(), options.include.end(), matches)) {
    return false;
  }
  return std::none_of(options.exclude.begin(), options.exclude.end(), matches);
}

class Walker {
 public:
  Walker(const ScanOptions& options, const std::function<void(const std::string&)>& error,
         InputList& list)
      : options_(options), error_(error), list_(list) {}

  void Folder(const std::string& path, const struct stat& info) {
    // A link that leads back up would walk forever.
    const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
    // open_ holds just the folders between the starting one and this one, so only loops are cut. A
    // folder reached by two separate links is listed twice.
    if (!open_.insert(key).second) return;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
      error_(path + ": " + std::strerror(errno));
      open_.erase(key);
      return;
    }
    // Names are collected and the handle closed before descending, so deep trees do not hold one
    // open directory per level.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    const std::string prefix = path.ends_with('/') ? path : path + "/";
    for (const std::string& name : names) {
      const std::string child = prefix + name;
      struct stat entry {};
      // lstat shows the link itself; a plain stat would follow it and hide that --follow is
      // needed.
      if (::lstat(child.c_str(), &entry) != 0) {
        error_(child + ": " + std::strerror(errno));
        continue;
      }
      if (S_ISLNK(entry.st_mode)) {
        if (!options_.follow) continue;
        // Overwrites entry with the link's target, so the type tests and the size below are the
        // target's.
        if (::stat(child.c_str(), &entry) != 0) {
          error_(child + ": " + std::strerror(errno));
          continue;
        }
      }
      if (S_ISDIR(entry.st_mode)) {
        Folder(child, entry);
      } else if (S_ISREG(entry.st_mode) && Chosen(child, options_)) {
        list_.files.push_back({child, static_cast<std::uint64_t>(entry.st_size), true});
      }
    }
    open_.erase(key);
  }

 private:
  const ScanOptions& options_;
  // Held by reference, as are the options and the list: all three must outlive the walker.
  const std::function<void(const std::string&)>& error_;
  InputList& list_;
  std::set<std::pair<dev_t, ino_t>> open_;
};

}  // namespace

InputList ListInputs(const std::vector<std::string>& named, const ScanOptions& options,
                     const std::function<void(const std::string&)>& error) {
  InputList list;
  Walker walker(options, error, list);
  for (const std::string& path : named) {
    if (path == "-") {
      list.files.push_back({path, 0, false});
      list.sized = false;
      continue;
    }
    struct stat info {};
    if (options.recursive && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      walker.Folder(path, info);
      continue;
    }
    // Anything else is opened as it is, to get open's own message.
    if (!Chosen(path, options)) continue;
    // A pipe or device, or a name stat fails on, is listed with size 0, and sized turns false
    // because the total can't be known.
    const bool regular = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!regular) list.sized = false;
    list.files.push_back({path, regular ? static_cast<std::uint64_t>(info.st_size) : 0, false});
  }
  return list;
}

}  // namespace talvenor::cli

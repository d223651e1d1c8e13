// Starts a program on the current X display and reports the time from its
// start to the first paint of its first mapped window (an X DAMAGE event),
// then ends it and reports the processor time it used (user and system,
// which other work on a busy machine disturbs less than the elapsed time)
// and its peak resident set size.
//   first_paint_probe PROGRAM [ARGS...]
// Prints: first_paint_ms=<ms> cpu_ms=<ms> peak_rss_kib=<KiB>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

bool WaitForEvent(Display* display, Clock::time_point deadline) {
  while (!XPending(display)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }

  // Watch every new top-level window from its creation, so no paint after
  // its mapping can be missed.
  std::set<Window> mapped;
  double firstPaintMs = -1;
  const auto deadline = start + std::chrono::seconds(30);
  while (firstPaintMs < 0 && WaitForEvent(display, deadline)) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      XDamageCreate(display, event.xcreatewindow.window,
                    XDamageReportNonEmpty);
    } else if (event.type == MapNotify) {
      mapped.insert(event.xmap.window);
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (mapped.count(damage->drawable)) {
        firstPaintMs = std::chrono::duration<double, std::milli>(
                           Clock::now() - start)
                           .count();
      }
    }
  }

  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);
  if (firstPaintMs < 0) {
    std::fprintf(stderr, "no paint within 30 s\n");
    return 1;
  }
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
  };
  std::printf("first_paint_ms=%.1f cpu_ms=%.1f peak_rss_kib=%ld\n",
              firstPaintMs, ms(usage.ru_utime) + ms(usage.ru_stime),
              usage.ru_maxrss);
  return 0;
}

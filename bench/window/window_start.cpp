// Start-up figures of one window program on the X display in $DISPLAY: milliseconds from
// the launch until the server maps the program's top-level window, the window's size, and
// the resident memory once the program has settled.
//   nomira_window_start [--settle MS] PROGRAM [ARGS...]
//   nomira_window_start --probe          (exits 0 once the display answers)
// Prints one line "mapped_ms=… width=… height=… rss_kib=…" and exits 0, or exits 1 with a
// message when the window does not appear within 30 s.
//
// Watching the root window's MapNotify events sees the map the moment the server makes
// it, without a poller that competes with the starting program for the CPU.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

// _NET_WM_PID of Window, or 0 when it has none. Qt sets it before it maps the window.
long WindowPid(Display* Dpy, Window Win, Atom PidAtom) {
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  long Pid = 0;
  if (XGetWindowProperty(Dpy, Win, PidAtom, 0, 1, False, XA_CARDINAL, &Type, &Format, &Count,
                         &After, &Data) == Success &&
      Data && Type == XA_CARDINAL && Format == 32 && Count == 1)
    Pid = static_cast<long>(*reinterpret_cast<unsigned long*>(Data));
  if (Data) XFree(Data);
  return Pid;
}

long ResidentKiB(pid_t Pid) {
  std::ifstream File("/proc/" + std::to_string(Pid) + "/status");
  std::string Key;
  while (File >> Key) {
    if (Key == "VmRSS:") {
      long Kib = 0;
      File >> Kib;
      return Kib;
    }
    File.ignore(4096, '\n');
  }
  return -1;
}

// Ignores X errors about windows that vanished between the event and the property query.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  int Arg = 1;
  int SettleMs = 1000;
  if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) {
    Display* Dpy = XOpenDisplay(nullptr);
    if (!Dpy) return 1;
    XCloseDisplay(Dpy);
    return 0;
  }
  if (Arg + 1 < argc && std::strcmp(argv[Arg], "--settle") == 0) {
    SettleMs = std::atoi(argv[Arg + 1]);
    Arg += 2;
  }
  if (Arg >= argc) {
    std::fprintf(stderr, "usage: %s [--settle MS] PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* Dpy = XOpenDisplay(nullptr);
  if (!Dpy) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window Root = DefaultRootWindow(Dpy);
  const Atom PidAtom = XInternAtom(Dpy, "_NET_WM_PID", False);
  XSelectInput(Dpy, Root, SubstructureNotifyMask);
  XSync(Dpy, False);

  const Clock::time_point Start = Clock::now();
  const pid_t Child = fork();
  if (Child < 0) {
    std::perror("fork");
    return 2;
  }
  if (Child == 0) {
    // The program's own output would only interleave with the figures.
    const int Null = open("/dev/null", O_WRONLY);
    if (Null >= 0) {
      dup2(Null, STDOUT_FILENO);
      dup2(Null, STDERR_FILENO);
    }
    execv(argv[Arg], argv + Arg);
    _exit(127);
  }

  Window Shown = 0;
  Clock::time_point MappedAt;
  const Clock::time_point Deadline = Start + std::chrono::seconds(30);
  pollfd Fd = {ConnectionNumber(Dpy), POLLIN, 0};
  while (!Shown) {
    while (!Shown && XPending(Dpy)) {
      XEvent Event;
      XNextEvent(Dpy, &Event);
      if (Event.type != MapNotify || Event.xmap.override_redirect) continue;
      const Clock::time_point At = Clock::now();
      if (WindowPid(Dpy, Event.xmap.window, PidAtom) == Child) {
        Shown = Event.xmap.window;
        MappedAt = At;
      }
    }
    if (Shown) break;
    int ExitStatus = 0;
    if (waitpid(Child, &ExitStatus, WNOHANG) == Child) {
      std::fprintf(stderr, "%s ended before it showed a window\n", argv[Arg]);
      return 1;
    }
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    if (Left <= 0) {
      std::fprintf(stderr, "%s showed no window within 30 s\n", argv[Arg]);
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
      return 1;
    }
    if (poll(&Fd, 1, static_cast<int>(std::min<long long>(Left, 100))) < 0 && errno != EINTR)
      break;
  }

  XWindowAttributes Attributes{};
  XGetWindowAttributes(Dpy, Shown, &Attributes);
  // The first paint and whatever the program defers to its event loop come after the map;
  // memory is read once they are done.
  std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
  const long Kib = ResidentKiB(Child);
  kill(Child, SIGTERM);
  waitpid(Child, nullptr, 0);
  XCloseDisplay(Dpy);

  const double Ms = std::chrono::duration<double, std::milli>(MappedAt - Start).count();
  std::printf("mapped_ms=%.1f width=%d height=%d rss_kib=%ld\n", Ms, Attributes.width,
              Attributes.height, Kib);
  return 0;
}

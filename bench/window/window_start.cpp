// Start-up figures of one window program on the X display in $DISPLAY: milliseconds from
// the launch until the server maps the program's top-level window and until the program
// first draws into it, the window's size, and the resident memory once it has settled.
//   nomira_window_start [--settle MS] PROGRAM [ARGS...]
//   nomira_window_start --probe          (exits 0 once the display answers)
// Prints one line "mapped_ms=… painted_ms=… width=… height=… rss_kib=… cpu_ms=…
// main_cpu_ms=… queued_ms=…" and exits 0, or exits 1 with a message when the window does
// not appear within 30 s. painted_ms is -1 where the server lacks the DAMAGE extension.
// cpu_ms is the CPU time the program had used when its window was mapped (main_cpu_ms its
// main thread's share), queued_ms the time its threads waited for a CPU meanwhile: what a
// busy machine adds to the wall time.
//
// Watching the root window's MapNotify events sees the map the moment the server makes
// it, without a poller that competes with the starting program for the CPU. The first
// paint is the first DAMAGE report on the window after the map (Qt gives its windows no
// background, so the server itself draws nothing there).
#include <dirent.h>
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
// DAMAGE requests are made by hand: the server speaks the extension, but the client
// library's development files are often not installed where Qt's are.
#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>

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

// CPU time of all the program's threads so far, of its main thread alone, and the time
// they spent waiting for a CPU, in milliseconds (from the scheduler's statistics; zeros
// where the kernel keeps none). A thread that already ended is not counted.
void SchedulerMs(pid_t Pid, double& Cpu, double& MainCpu, double& Queued) {
  Cpu = MainCpu = Queued = 0;
  const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
  DIR* Dir = opendir(Tasks.c_str());
  if (!Dir) return;
  while (const dirent* Entry = readdir(Dir)) {
    if (Entry->d_name[0] == '.') continue;
    std::ifstream Stat(Tasks + "/" + Entry->d_name + "/schedstat");
    double RunNs = 0, WaitNs = 0;
    if (Stat >> RunNs >> WaitNs) {
      Cpu += RunNs / 1e6;
      Queued += WaitNs / 1e6;
      if (std::to_string(Pid) == Entry->d_name) MainCpu = RunNs / 1e6;
    }
  }
  closedir(Dir);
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

// The DAMAGE extension: whether the server has it, its request and first event codes.
struct TDamage {
  bool Present = false;
  int Opcode = 0;
  int FirstEvent = 0;
};

Bool DamageWireToEvent(Display* Dpy, XEvent* Event, xEvent* Wire) {
  const auto* Notify = reinterpret_cast<const xDamageNotifyEvent*>(Wire);
  Event->xany.type = Notify->type & 0x7F;
  Event->xany.serial = _XSetLastRequestRead(Dpy, reinterpret_cast<xGenericReply*>(Wire));
  Event->xany.send_event = (Notify->type & 0x80) != 0;
  Event->xany.display = Dpy;
  Event->xany.window = Notify->drawable;
  return True;
}

TDamage InitDamage(Display* Dpy) {
  TDamage Damage;
  int FirstError = 0;
  if (!XQueryExtension(Dpy, "DAMAGE", &Damage.Opcode, &Damage.FirstEvent, &FirstError))
    return Damage;
  // A client announces its version before any other request of the extension.
  Display* dpy = Dpy;  // the name Xlib's request macros use
  LockDisplay(dpy);
  xDamageQueryVersionReq* Req;
  GetReq(DamageQueryVersion, Req);
  Req->reqType = static_cast<CARD8>(Damage.Opcode);
  Req->damageReqType = X_DamageQueryVersion;
  Req->majorVersion = 1;
  Req->minorVersion = 1;
  xDamageQueryVersionReply Reply;
  Damage.Present = _XReply(dpy, reinterpret_cast<xReply*>(&Reply), 0, xTrue);
  UnlockDisplay(dpy);
  SyncHandle();
  if (Damage.Present)
    XESetWireToEvent(Dpy, Damage.FirstEvent + XDamageNotify, DamageWireToEvent);
  return Damage;
}

// Asks for one report when Win is first drawn into.
void WatchDamage(Display* Dpy, const TDamage& Damage, Window Win) {
  if (!Damage.Present) return;
  Display* dpy = Dpy;  // the name Xlib's request macros use
  LockDisplay(dpy);
  xDamageCreateReq* Req;
  GetReq(DamageCreate, Req);
  Req->reqType = static_cast<CARD8>(Damage.Opcode);
  Req->damageReqType = X_DamageCreate;
  Req->damage = static_cast<CARD32>(XAllocID(dpy));
  Req->drawable = static_cast<CARD32>(Win);
  Req->level = XDamageReportNonEmpty;
  UnlockDisplay(dpy);
  SyncHandle();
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
  const TDamage Damage = InitDamage(Dpy);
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
  Clock::time_point MappedAt, PaintedAt;
  bool Painted = !Damage.Present;  // nothing to wait for without the extension
  double CpuMs = 0, MainCpuMs = 0, QueuedMs = 0;  // up to the map
  const Clock::time_point Deadline = Start + std::chrono::seconds(30);
  pollfd Fd = {ConnectionNumber(Dpy), POLLIN, 0};
  while (!Shown || !Painted) {
    while ((!Shown || !Painted) && XPending(Dpy)) {
      XEvent Event;
      XNextEvent(Dpy, &Event);
      const Clock::time_point At = Clock::now();
      if (Event.type == CreateNotify && !Event.xcreatewindow.override_redirect) {
        // Watched from its creation: the program may draw as soon as it is mapped, before
        // this side has seen the map.
        WatchDamage(Dpy, Damage, Event.xcreatewindow.window);
      } else if (Event.type == MapNotify && !Shown && !Event.xmap.override_redirect &&
                 WindowPid(Dpy, Event.xmap.window, PidAtom) == Child) {
        Shown = Event.xmap.window;
        MappedAt = At;
        SchedulerMs(Child, CpuMs, MainCpuMs, QueuedMs);
      } else if (Damage.Present && Event.type == Damage.FirstEvent + XDamageNotify && Shown &&
                 Event.xany.window == Shown && !Painted) {
        Painted = true;
        PaintedAt = At;
      }
    }
    if (Shown && Painted) break;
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
  const double PaintMs =
      Damage.Present ? std::chrono::duration<double, std::milli>(PaintedAt - Start).count() : -1;
  std::printf("mapped_ms=%.1f painted_ms=%.1f width=%d height=%d rss_kib=%ld cpu_ms=%.1f "
              "main_cpu_ms=%.1f queued_ms=%.1f\n",
              Ms, PaintMs, Attributes.width, Attributes.height, Kib, CpuMs, MainCpuMs, QueuedMs);
  return 0;
}

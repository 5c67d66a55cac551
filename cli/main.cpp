// nomira-cli: the calculator console without a window. Typed lines come from -e or
// standard input, or one script runs; commands run back to back instead of on a timer
// tick.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cli/line_editor.h"
#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/session.h"

namespace {

extern "C" void OnSigint(int) {
  Interrupted = 1;
}

extern "C" void OnSigalrm(int) {
  FlushDue = 1;
}

extern "C" void OnTerminate(int Signal) {
  Terminated = Signal;
}

// Colour follows --color; "auto" colours a stream that is a terminal, unless NO_COLOR is
// set to anything or TERM is "dumb".
bool UseColor(TColorMode Mode, int Fd) {
  if (Mode != cmAuto) return Mode == cmAlways;
  const char* NoColor = std::getenv("NO_COLOR");
  if (NoColor != nullptr && NoColor[0] != '\0') return false;
  const char* Term = std::getenv("TERM");
  if (Term != nullptr && std::strcmp(Term, "dumb") == 0) return false;
  return ::isatty(STDOUT_FILENO) != 0 && ::isatty(Fd) != 0;
}

// SIGINT sets Interrupted, which the session reads between steps and around reads. An
// interrupt that was ignored at start (a background job of a shell without job control)
// stays ignored.
void CatchInterrupts() {
  struct sigaction Old {};
  sigaction(SIGINT, nullptr, &Old);
  if (Old.sa_handler == SIG_IGN) return;
  struct sigaction Action {};
  Action.sa_handler = OnSigint;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;
  sigaction(SIGINT, &Action, nullptr);
}

// SIGALRM is the output's flush timer: system calls it interrupts go on. SIGTERM
// (timeout, kill) and SIGHUP (a closed terminal) end the run at once, but only after the
// output written so far went out; a write they interrupt is not taken up again. An
// ignored SIGHUP (nohup) stays ignored.
void CatchSignals() {
  CatchInterrupts();
  struct sigaction Action {};
  sigemptyset(&Action.sa_mask);
  Action.sa_handler = OnSigalrm;
  Action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &Action, nullptr);
  Action.sa_handler = OnTerminate;
  Action.sa_flags = 0;
  sigaction(SIGTERM, &Action, nullptr);
  struct sigaction Old {};
  sigaction(SIGHUP, nullptr, &Old);
  if (Old.sa_handler != SIG_IGN) sigaction(SIGHUP, &Action, nullptr);
}

}  // namespace

int main(int Argc, char** Argv) {
  TOptions Options;
  if (const int Status = ParseArguments(Argc, Argv, Options); Status >= 0) return Status;
  CatchSignals();

  const bool Plain = !Options.Transcript;
  TOutput Output(Plain && UseColor(Options.Color, STDOUT_FILENO),
                 Plain && UseColor(Options.Color, STDERR_FILENO), Options.Unbuffered);
  // Lines typed on a terminal are edited with libedit, shown where the user looks: on
  // standard output, or on standard error when the results go to a file. Pipes and files
  // are read as they are, without loading any of that.
  const bool TerminalIn = ::isatty(STDIN_FILENO) != 0;
  const bool ReadsTypedLines =
      Options.Script != "-" && (Options.Expressions.empty() || Options.HasScript);
  std::unique_ptr<ILineSource> Editor;
  if (Plain && ReadsTypedLines && TerminalIn) {
    FILE* Shown = ::isatty(STDOUT_FILENO) != 0   ? stdout
                  : ::isatty(STDERR_FILENO) != 0 ? stderr
                                                 : nullptr;
    if (Shown != nullptr) Editor = TLineEditor::Open(Shown, Output);
  }
  const bool Prompt = Editor != nullptr || (Plain && ::isatty(STDOUT_FILENO) != 0 && TerminalIn);
  // A session of typed lines on a terminal: Ctrl-C cancels, Ctrl-D ends it with 0.
  const bool Interactive = TerminalIn && !Options.HasScript && Options.Expressions.empty();
  int Status;
  {
    // The session ends first: the terminal gets its modes back and the history file is
    // closed before a signal ends the process.
    TSession Session(Options, Output, std::move(Editor), Prompt, Interactive);
    Status = Session.Run();
  }
  if (Terminated) {
    // Ended as the signal would have ended it at once: the shell sees 128 + its number.
    const int Signal = Terminated;
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    sigaction(Signal, &Default, nullptr);
    sigset_t Unblock;
    sigemptyset(&Unblock);
    sigaddset(&Unblock, Signal);
    pthread_sigmask(SIG_UNBLOCK, &Unblock, nullptr);
    ::raise(Signal);
  }
  return Status;
}

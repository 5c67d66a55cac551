// nomira-cli: the calculator console without a window. Typed lines come from standard
// input, or one script file runs; commands run back to back instead of on a timer tick.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"

#ifndef NOMIRA_VERSION
#define NOMIRA_VERSION "unknown"
#endif

namespace {

constexpr const char* Usage = "usage: nomira-cli [--transcript] [--seed N] [--check] [SCRIPT]";

// Set by the SIGINT handler, read and cleared between steps and around reads.
volatile sig_atomic_t Interrupted = 0;

extern "C" void OnSigint(int) {
  Interrupted = 1;
}

struct TOptions {
  bool Transcript = false;
  bool Check = false;
  bool HasSeed = false;
  uint32_t Seed = 0;
  bool HasScript = false;
  std::string Script;
};

enum TExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitInterrupted = 130 };

bool ParseSeed(std::string_view Text, uint32_t& Seed) {
  if (Text.empty() || Text.size() > 20) return false;
  uint64_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + static_cast<uint64_t>(C - '0');
    if (Value > 0xFFFFFFFFull) return false;
  }
  Seed = static_cast<uint32_t>(Value);
  return true;
}

// Returns -1 when the options are fine, otherwise the exit status to end with.
int ParseArguments(int Argc, char** Argv, TOptions& Options) {
  bool OptionsEnded = false;
  for (int I = 1; I < Argc; ++I) {
    const std::string_view Arg = Argv[I];
    if (!OptionsEnded && Arg.size() > 1 && Arg[0] == '-') {
      if (Arg == "--") {
        OptionsEnded = true;
      } else if (Arg == "--help" || Arg == "-h") {
        std::printf("%s\n", Usage);
        std::printf(
            "Runs Wexo's Calculator in the terminal. Without SCRIPT each line of standard\n"
            "input is entered as if typed into the command box; with SCRIPT (a script name,\n"
            "or a path ending in .nomira.txt) that script runs and standard input answers\n"
            "its \"input\" statements.\n"
            "  --transcript  print every log line as colour, tab and text\n"
            "  --seed N      seed the random generator with N (0..4294967295)\n"
            "  --check       only compile SCRIPT and print its compile errors\n"
            "  --help        show this help\n"
            "  --version     show the version\n");
        return ExitOk;
      } else if (Arg == "--version") {
        std::printf("nomira-cli %s\n", NOMIRA_VERSION);
        return ExitOk;
      } else if (Arg == "--transcript") {
        Options.Transcript = true;
      } else if (Arg == "--check") {
        Options.Check = true;
      } else if (Arg == "--seed" || Arg.starts_with("--seed=")) {
        std::string_view Value;
        if (Arg == "--seed") {
          if (I + 1 >= Argc) {
            std::fprintf(stderr, "nomira-cli: --seed needs a value\n%s\n", Usage);
            return ExitUsage;
          }
          Value = Argv[++I];
        } else {
          Value = Arg.substr(7);
        }
        if (!ParseSeed(Value, Options.Seed)) {
          std::fprintf(stderr, "nomira-cli: invalid seed '%.*s' (0..4294967295)\n%s\n",
                       static_cast<int>(Value.size()), Value.data(), Usage);
          return ExitUsage;
        }
        Options.HasSeed = true;
      } else {
        std::fprintf(stderr, "nomira-cli: unknown option '%s'\n%s\n", Argv[I], Usage);
        return ExitUsage;
      }
    } else if (!Options.HasScript) {
      Options.HasScript = true;
      Options.Script = Arg;
    } else {
      std::fprintf(stderr, "nomira-cli: more than one SCRIPT\n%s\n", Usage);
      return ExitUsage;
    }
  }
  if (Options.Check && !Options.HasScript) {
    std::fprintf(stderr, "nomira-cli: --check needs a SCRIPT\n%s\n", Usage);
    return ExitUsage;
  }
  return -1;
}

// Prints what the window's log would show.
class TCliHost : public IConsoleHost {
 public:
  TCliHost(bool Transcript, bool UseColor) : FTranscript(Transcript), FUseColor(UseColor) {}

  void SetStepperEnabled(bool) override {}
  void SetScriptsEnabled(bool) override {}
  void SetTerminateEnabled(bool) override {}
  void ScrollChanged() override {}

  void LineAdded(uint32_t Color, std::string_view FullText) override {
    if (FTranscript) {
      const std::string_view Stored = FullText.substr(0, TConsole::LogTextMax);
      const std::string_view Name = LogColorName(Color);
      const std::string_view Shown = Name.empty() ? std::string_view("black") : Name;
      std::fwrite(Shown.data(), 1, Shown.size(), stdout);
      std::fputc('\t', stdout);
      std::fwrite(Stored.data(), 1, Stored.size(), stdout);
      std::fputc('\n', stdout);
      return;
    }
    if (Color == clNavy) return;  // the echo of what was typed: the terminal shows it
    if (FUseColor) std::fputs(Color == clGreen ? "\033[32m" : "\033[31m", stdout);
    std::fwrite(FullText.data(), 1, FullText.size(), stdout);
    if (FUseColor) std::fputs("\033[0m", stdout);
    std::fputc('\n', stdout);
  }

  void ShowError(std::string_view Message) override {
    std::fflush(stdout);
    std::fprintf(stderr, "nomira-cli: %.*s\n", static_cast<int>(Message.size()), Message.data());
  }

 private:
  bool FTranscript;
  bool FUseColor;
};

enum TReadResult { rdLine, rdEnd, rdInterrupt };

// Lines of standard input, ended by LF or CR LF; a last line without a break counts.
// Waiting for input can be cut short by SIGINT without a race: the signal is blocked
// from the flag test until ppoll atomically unblocks it.
class TLineReader {
 public:
  TReadResult ReadLine(std::string& Line, const char* Prompt) {
    // A Ctrl-C that came while no run was going counts even when lines are buffered.
    if (Interrupted) {
      Interrupted = 0;
      return rdInterrupt;
    }
    bool Prompted = false;
    for (;;) {
      const size_t Break = FBuffer.find('\n', FPos);
      if (Break != std::string::npos) {
        Take(Line, Break, Break + 1);
        return rdLine;
      }
      if (FEnd) {
        if (FPos < FBuffer.size()) {
          Take(Line, FBuffer.size(), FBuffer.size());
          return rdLine;
        }
        if (Prompted) std::fputc('\n', stdout);  // leave the terminal on a fresh line
        return rdEnd;
      }
      if (Prompt != nullptr && !Prompted) {
        std::fputs(Prompt, stdout);
        Prompted = true;
      }
      std::fflush(stdout);
      if (!WaitReadable()) return rdInterrupt;
      char Chunk[65536];
      const ssize_t Got = ::read(STDIN_FILENO, Chunk, sizeof Chunk);
      if (Got < 0) {
        if (errno == EINTR) {
          if (Interrupted) {
            Interrupted = 0;
            return rdInterrupt;
          }
          continue;
        }
        FEnd = true;  // a read error ends the input like its end
      } else if (Got == 0) {
        FEnd = true;
      } else {
        if (FPos > 0) {
          FBuffer.erase(0, FPos);
          FPos = 0;
        }
        FBuffer.append(Chunk, static_cast<size_t>(Got));
      }
    }
  }

 private:
  void Take(std::string& Line, size_t End, size_t Next) {
    size_t Stop = End;
    if (Next != End && Stop > FPos && FBuffer[Stop - 1] == '\r') --Stop;  // CR LF
    Line.assign(FBuffer, FPos, Stop - FPos);
    FPos = Next;
  }

  // False when SIGINT arrived while waiting (or before).
  static bool WaitReadable() {
    sigset_t Block, Old;
    sigemptyset(&Block);
    sigaddset(&Block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &Block, &Old);
    if (Interrupted) {
      Interrupted = 0;
      pthread_sigmask(SIG_SETMASK, &Old, nullptr);
      return false;
    }
    pollfd Poll{STDIN_FILENO, POLLIN, 0};
    int Ready;
    do {
      Ready = ::ppoll(&Poll, 1, nullptr, &Old);
    } while (Ready < 0 && errno == EINTR && !Interrupted);
    const bool Stop = Interrupted != 0;
    Interrupted = 0;
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
    return !Stop;
  }

  std::string FBuffer;
  size_t FPos = 0;
  bool FEnd = false;
};

class TSession {
 public:
  TSession(const TOptions& Options, bool UseColor, bool Prompt)
      : FOptions(Options), FHost(Options.Transcript, UseColor), FConsole(FHost), FPrompt(Prompt) {}

  int Run() {
    if (FOptions.HasSeed)
      FConsole.FormCreate(FOptions.Seed);
    else
      FConsole.FormCreate();
    if (FOptions.Transcript) {
      // The welcome line is placed into the log directly, never added.
      const TLogLine& Welcome = FConsole.LogLines[TConsole::LogSize - 1];
      FHost.LineAdded(Welcome.Color, Welcome.Text());
    }
    int Status = FOptions.HasScript ? RunScript() : RunTypedLines();
    std::fflush(stdout);
    if (FInterrupted) Status = ExitInterrupted;
    return Status;
  }

 private:
  // Steps until the run ends or waits for an answer; a pending SIGINT aborts it.
  void Drive() {
    while (FConsole.PC >= 0 && FConsole.StepperOn) {
      if (Interrupted) {
        Interrupted = 0;
        FInterrupted = true;
        FConsole.MTerminateClick();
        return;
      }
      FConsole.StepperTimer();
    }
  }

  const char* Prompt() const {
    if (!FPrompt) return nullptr;
    return FConsole.Waiting() ? "? " : "> ";
  }

  int RunTypedLines() {
    std::string Line;
    for (;;) {
      Drive();
      switch (FReader.ReadLine(Line, Prompt())) {
        case rdLine:
          FConsole.Enter(Line);
          break;
        case rdEnd:
          if (FConsole.PC >= 0) {
            FConsole.MTerminateClick();
            return ExitFailed;
          }
          return ExitOk;
        case rdInterrupt:
          FInterrupted = true;
          if (FConsole.PC < 0) return ExitInterrupted;
          FConsole.MTerminateClick();
          break;
      }
    }
  }

  int RunScript() {
    std::string Path = FOptions.Script;
    std::string Name;
    const std::string_view Suffix = TConsole::ScriptSuffix;
    if (Path.size() >= Suffix.size() && std::string_view(Path).ends_with(Suffix)) {
      const size_t Slash = Path.rfind('/');
      const std::string File = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
      Name = File.substr(0, File.size() - Suffix.size());
    } else {
      Name = Path;
      Path += Suffix;
    }

    std::vector<std::string> Lines;
    std::error_code Error;
    if (!TConsole::ReadScriptLines(Path, Lines, Error)) {
      std::fflush(stdout);
      std::fprintf(stderr, "nomira-cli: cannot read %s: %s\n", Path.c_str(),
                   Error.message().c_str());
      return ExitFailed;
    }

    if (FOptions.Check) {
      TProgram Program;
      try {
        CompileScript(Lines, Program);
      } catch (const EOverflow& E) {
        FHost.ShowError(E.what());
        return ExitFailed;
      }
      return CompileFailed ? ExitFailed : ExitOk;
    }

    if (!FConsole.ExecuteLines(Lines, Name)) return ExitFailed;
    std::string Line;
    for (;;) {
      Drive();
      if (FConsole.PC < 0) return ExitOk;
      switch (FReader.ReadLine(Line, Prompt())) {
        case rdLine:
          FConsole.Enter(Line);
          break;
        case rdEnd:
          FConsole.MTerminateClick();
          return ExitFailed;
        case rdInterrupt:
          FInterrupted = true;
          FConsole.MTerminateClick();
          return ExitInterrupted;
      }
    }
  }

  const TOptions& FOptions;
  TCliHost FHost;
  TConsole FConsole;
  TLineReader FReader;
  bool FPrompt;
  bool FInterrupted = false;
};

struct TWork {
  const TOptions* Options;
  bool UseColor;
  bool Prompt;
  int Status;
};

void* Work(void* Arg) {
  auto* W = static_cast<TWork*>(Arg);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &Set, nullptr);
  TSession Session(*W->Options, W->UseColor, W->Prompt);
  W->Status = Session.Run();
  return nullptr;
}

}  // namespace

int main(int Argc, char** Argv) {
  TOptions Options;
  if (const int Status = ParseArguments(Argc, Argv, Options); Status >= 0) return Status;

  const bool OutTerminal = ::isatty(STDOUT_FILENO) != 0;
  TWork W{&Options, OutTerminal && std::getenv("NO_COLOR") == nullptr,
          !Options.Transcript && OutTerminal && ::isatty(STDIN_FILENO) != 0, ExitOk};

  // SIGINT is held back until the session runs, so that its waits for input are the ones
  // cut short.
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Set, nullptr);
  struct sigaction Action {};
  Action.sa_handler = OnSigint;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;
  sigaction(SIGINT, &Action, nullptr);

  Work(&W);
  return W.Status;
}

// nomira-cli: the calculator console without a window. Typed lines come from -e or
// standard input, or one script runs; commands run back to back instead of on a timer
// tick.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_editor.h"
#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "console/Assist.h"
#include "console/Console.h"

namespace {

extern "C" void OnSigint(int) {
  Interrupted = 1;
}

// A checked script is of no further use, and the process ends right after the check: its
// lines and program (for a long script, a million trees) are left for the end of the
// process to take back at once instead of being freed piece by piece. The pointer keeps
// them reachable, so a leak checker sees memory still in use, not memory lost.
struct TCheckedScript {
  std::vector<std::string> Lines;
  TProgram Program;
};
TCheckedScript* CheckedScript = nullptr;

constexpr std::string_view StatusPrefix = "compiling and executing script ";

// Sends the log to the output: in plain mode results to standard output, what the
// calculator says to standard error, and no echo of typed lines; with --transcript every
// line to standard output as colour, tab and text.
class TCliHost : public IConsoleHost {
 public:
  TCliHost(TOutput& Output, bool Transcript, bool Quiet)
      : FOutput(Output), FTranscript(Transcript), FQuiet(Quiet) {}

  void SetStepperEnabled(bool) override {}
  void SetScriptsEnabled(bool) override {}
  void SetTerminateEnabled(bool) override {}
  void ScrollChanged() override {}

  void LineAdded(uint32_t Color, std::string_view FullText) override {
    if (FMuted) return;
    if (Color == clMaroon) {
      if (FullText == "math error") MathError = true;
      if (FQuiet && FullText.starts_with(StatusPrefix)) return;
    }
    if (FTranscript) {
      const std::string_view Name = LogColorName(Color);
      FOutput.TranscriptLine(Name.empty() ? std::string_view("black") : Name,
                             FullText.substr(0, TConsole::LogTextMax));
    } else if (Color == clGreen) {
      FOutput.Result(FullText);
    } else if (Color != clNavy) {  // the echo of what was typed: the terminal shows it
      FOutput.Message(FullText);
    }
  }

  void ShowError(std::string_view Message) override {
    ErrorShown = true;
    FOutput.Error(Message);
  }

  // Drops every further line (after a write error nothing can be shown).
  void Mute() { FMuted = true; }

  bool MathError = false;
  bool ErrorShown = false;

 private:
  TOutput& FOutput;
  bool FTranscript;
  bool FQuiet;
  bool FMuted = false;
};

// A script argument: an existing file at that path runs whatever its name; otherwise the
// name is that of a script file, NAME.nomira.txt. Name is what the status line shows.
void ResolveScript(const std::string& Argument, std::string& Path, std::string& Name) {
  const std::string_view Suffix = TConsole::ScriptSuffix;
  struct stat Info;
  const bool IsFile = ::stat(Argument.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
  Path = Argument;
  if (!IsFile && !Path.ends_with(Suffix)) Path += Suffix;
  const size_t Slash = Path.rfind('/');
  Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  if (Name.ends_with(Suffix) && Name.size() > Suffix.size())
    Name.resize(Name.size() - Suffix.size());
}

class TSession {
 public:
  // Editor, when given, reads typed lines from a terminal; Prompt shows prompts.
  TSession(const TOptions& Options, TOutput& Output, std::unique_ptr<ILineSource> Editor,
           bool Prompt)
      : FOptions(Options),
        FOutput(Output),
        FHost(Output, Options.Transcript, Options.Quiet),
        FConsole(FHost),
        FReader(Output),
        FEditor(std::move(Editor)),
        FPrompt(Prompt) {}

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

    if (!FOptions.Expressions.empty()) {
      for (const std::string& Line : FOptions.Expressions) {
        if (!Drive()) break;
        Enter(Line);
      }
      // Standard input answers a run still waiting only when a script file follows.
      const bool InputAnswers = FOptions.HasScript && FOptions.Script != "-";
      if (Drive() && FConsole.PC >= 0) {
        if (InputAnswers)
          AnswerUntilIdle(Source());
        else
          EndOfInput();
      }
    }
    if (Going()) {
      if (FOptions.HasScript)
        RunScript();
      else if (FOptions.Expressions.empty())
        RunTypedLines();
    }
    return Finish();
  }

 private:
  bool Going() const { return !FInterrupted && !FOutput.Failed(); }

  ILineSource& Source() { return FEditor ? *FEditor : FReader; }

  // Steps until the run ends or waits for an answer. A pending SIGINT aborts the run; a
  // write error stops it silently. False when the session is to end.
  bool Drive() {
    while (FConsole.PC >= 0 && FConsole.StepperOn) {
      if (Interrupted) {
        Interrupted = 0;
        FInterrupted = true;
        FConsole.MTerminateClick();
        break;
      }
      if (FOutput.Failed()) {
        FHost.Mute();
        FConsole.MTerminateClick();
        break;
      }
      FConsole.StepperTimer();
    }
    return Going();
  }

  // One typed line; a compile error or an overflow while parsing it counts as a failure.
  void Enter(const std::string& Line) {
    const bool Idle = FConsole.PC < 0;
    FHost.ErrorShown = false;
    FConsole.Enter(Line);
    if ((Idle && CompileFailed) || FHost.ErrorShown) FFailed = true;
    if (Idle) ShowMarks(Line);
  }

  // What the log does not say about a typed line, on standard error: after a compile
  // error in plain mode the line and a line of "^" under the piece that could not be
  // read; for a line that ran, the text its statement ignored (unless it is a comment,
  // or -q was given).
  void ShowMarks(const std::string& Line) {
    const TLineMarks Marks = MarkLine(Line);
    if (CompileFailed) {
      if (!FOptions.Transcript && Marks.Unread) {
        FOutput.Message(Line);
        FOutput.Message(CaretLine(Line, *Marks.Unread));
      }
    } else if (Marks.Ignored && !Marks.IgnoredIsComment && !FOptions.Quiet) {
      FOutput.Message(IgnoredWarning(Line, *Marks.Ignored));
    }
  }

  // The input ended while a run waited for an answer: the run is aborted.
  void EndOfInput() {
    FConsole.MTerminateClick();
    FFailed = true;
  }

  const char* Prompt() const {
    if (!FPrompt) return nullptr;
    return FConsole.Waiting() ? "? " : "> ";
  }

  void RunTypedLines() {
    std::string Line;
    while (Drive()) {
      switch (Source().ReadLine(Line, Prompt())) {
        case rdLine:
          Enter(Line);
          break;
        case rdEnd:
          if (FConsole.PC >= 0) EndOfInput();
          return;
        case rdInterrupt:
          // Ctrl-C aborts a run and the session goes on; at the idle prompt it quits.
          FInterrupted = true;
          if (FConsole.PC < 0) return;
          FConsole.MTerminateClick();
          FInterrupted = false;
          FRunInterrupted = true;
          break;
      }
    }
  }

  // Answers "input" statements from Source until the run ends.
  void AnswerUntilIdle(ILineSource& From) {
    std::string Line;
    while (Drive() && FConsole.PC >= 0) {
      switch (From.ReadLine(Line, Prompt())) {
        case rdLine:
          Enter(Line);
          break;
        case rdEnd:
          EndOfInput();
          return;
        case rdInterrupt:
          FInterrupted = true;
          FConsole.MTerminateClick();
          return;
      }
    }
  }

  void RunScript() {
    std::vector<std::string> Lines;
    std::string Name;
    if (FOptions.Script == "-") {
      std::string Text;
      if (FReader.ReadAll(Text) == rdInterrupt) {
        FInterrupted = true;
        return;
      }
      TConsole::SplitScriptText(Text, Lines);
      Name = FOptions.Script;  // "-"
    } else {
      std::string Path;
      ResolveScript(FOptions.Script, Path, Name);
      std::error_code Error;
      if (!TConsole::ReadScriptLines(Path, Lines, Error)) {
        FOutput.Error("cannot read " + Path + ": " + Error.message());
        FFailed = true;
        return;
      }
    }

    if (FOptions.Check) {
      auto Checked = std::make_unique<TCheckedScript>();
      Checked->Lines = std::move(Lines);
      try {
        CompileScript(Checked->Lines, Checked->Program);
      } catch (const EOverflow& E) {
        FHost.ShowError(E.what());
        FFailed = true;
        return;
      }
      if (CompileFailed) FFailed = true;
      delete CheckedScript;  // one check a process; a second would release the first
      CheckedScript = Checked.release();
      return;
    }

    FHost.ErrorShown = false;
    if (!FConsole.ExecuteLines(Lines, Name)) {
      if (CompileFailed || FHost.ErrorShown) FFailed = true;
      return;
    }
    // A script from standard input leaves nothing there to answer its "input".
    AnswerUntilIdle(Source());
  }

  int Finish() {
    if (!FOutput.Flush() || FOutput.Failed()) {
      FOutput.Error(std::string("write error: ") + std::strerror(FOutput.FailedErrno()));
      return ExitFailed;
    }
    if (FInterrupted || FRunInterrupted) return ExitInterrupted;
    return FFailed || FHost.MathError ? ExitFailed : ExitOk;
  }

  const TOptions& FOptions;
  TOutput& FOutput;
  TCliHost FHost;
  TConsole FConsole;
  TLineReader FReader;
  std::unique_ptr<ILineSource> FEditor;
  bool FPrompt;
  bool FFailed = false;
  bool FInterrupted = false;
  bool FRunInterrupted = false;
};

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

struct TWork {
  const TOptions* Options;
  int Status;
};

void* Work(void* Arg) {
  auto* W = static_cast<TWork*>(Arg);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &Set, nullptr);
  const TOptions& Options = *W->Options;
  const bool Plain = !Options.Transcript;
  TOutput Output(Plain && UseColor(Options.Color, STDOUT_FILENO),
                 Plain && UseColor(Options.Color, STDERR_FILENO));
  // Lines typed on a terminal are edited with libedit, shown where the user looks: on
  // standard output, or on standard error when the results go to a file. Pipes and files
  // are read as they are, without loading any of that.
  std::unique_ptr<ILineSource> Editor;
  const bool ReadsTypedLines =
      Options.Script != "-" && (Options.Expressions.empty() || Options.HasScript);
  if (Plain && ReadsTypedLines && ::isatty(STDIN_FILENO) != 0) {
    FILE* Shown = ::isatty(STDOUT_FILENO) != 0   ? stdout
                  : ::isatty(STDERR_FILENO) != 0 ? stderr
                                                 : nullptr;
    if (Shown != nullptr)
      Editor = TLineEditor::Open(Shown, TLineEditor::HistoryPathFromEnvironment());
  }
  const bool Prompt =
      Editor != nullptr || (Plain && ::isatty(STDOUT_FILENO) != 0 && ::isatty(STDIN_FILENO) != 0);
  TSession Session(Options, Output, std::move(Editor), Prompt);
  W->Status = Session.Run();
  return nullptr;
}

}  // namespace

int main(int Argc, char** Argv) {
  TOptions Options;
  if (const int Status = ParseArguments(Argc, Argv, Options); Status >= 0) return Status;

  TWork W{&Options, ExitOk};

  // SIGINT is held back until the session runs, so that its waits for input are the ones
  // cut short. An interrupt that was ignored at start (a background job of a shell without
  // job control) stays ignored.
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Set, nullptr);
  struct sigaction Old {};
  sigaction(SIGINT, nullptr, &Old);
  if (Old.sa_handler != SIG_IGN) {
    struct sigaction Action {};
    Action.sa_handler = OnSigint;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = 0;
    sigaction(SIGINT, &Action, nullptr);
  }

  Work(&W);
  return W.Status;
}

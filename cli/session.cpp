#include "cli/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "cli/plot.h"
#include "console/Assist.h"

namespace {

// A checked script is of no further use, and the process ends right after the check: its
// lines and program (for a long script, a million trees) are left for the end of the
// process to take back at once instead of being freed piece by piece. The pointer keeps
// them reachable, so a leak checker sees memory still in use, not memory lost.
struct TCheckedScript {
  std::vector<std::string> Lines;
  TProgram Program;
};
TCheckedScript* CheckedScript = nullptr;

// The name of a script read from standard input, where a file's path would stand.
constexpr std::string_view StdinPlace = "<stdin>";

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

// The statement of a line: the line without the blanks around it.
TTextSpan StatementSpan(std::string_view Line) {
  size_t Start = 0;
  size_t End = Line.size();
  while (Start < End && IsBlank(Line[Start])) ++Start;
  while (End > Start && IsBlank(Line[End - 1])) --End;
  return {Start, End - Start};
}

bool Exists(const std::string& Path, bool& IsDirectory) {
  struct stat Info;
  if (::stat(Path.c_str(), &Info) != 0) return false;
  IsDirectory = S_ISDIR(Info.st_mode);
  return true;
}

}  // namespace

void ResolveScript(const std::string& Argument, std::string& Path, std::string& Name) {
  const std::string_view Suffix = TConsole::ScriptSuffix;
  bool IsDirectory = false;
  const bool Found = Exists(Argument, IsDirectory);
  Path = Argument;
  if ((!Found || IsDirectory) && !Path.ends_with(Suffix)) {
    // NAME means NAME.nomira.txt; a directory of that name that has no such script
    // beside it is what the user meant, and reading it tells that it is a directory.
    bool Ignored = false;
    if (!IsDirectory || Exists(Path + std::string(Suffix), Ignored)) Path += Suffix;
  }
  const size_t Slash = Path.rfind('/');
  Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  if (Name.ends_with(Suffix) && Name.size() > Suffix.size())
    Name.resize(Name.size() - Suffix.size());
}

TSession::TSession(const TOptions& Options, TOutput& Output,
                   std::unique_ptr<ILineSource> Editor, bool Prompt, bool Interactive)
    : FOptions(Options),
      FOutput(Output),
      FConsole(*this),
      FReader(Output),
      FEditor(std::move(Editor)),
      FPrompt(Prompt),
      FInteractive(Interactive) {}

// ---------------------------------------------------------------------------------------
// What the console says

// In plain mode results go to standard output, what the calculator says to standard
// error, and typed lines are not echoed; with --transcript every line goes to standard
// output as colour, tab and text.
void TSession::LineAddedAs(uint32_t Color, std::string_view FullText, TLineRole Role) {
  if (FMuted) return;
  if (FOptions.Transcript) {
    const std::string_view Name = LogColorName(Color);
    FOutput.TranscriptLine(Name.empty() ? std::string_view("black") : Name,
                           FullText.substr(0, TConsole::LogTextMax));
    return;
  }
  switch (Role) {
    case TLineRole::Echo:
      return;  // the terminal shows what was typed
    case TLineRole::FailedResult:
      return;  // the failed command's own line told it, naming the command
    case TLineRole::Aborted:
      if (FEndingInput) return;  // nobody aborted: "no answer for ..." told why
      break;
    case TLineRole::CompileError:
      if (FCompilingScript) {
        // Shown with the script's name and line once its warnings before it are out.
        FCompileError.assign(FullText);
        return;
      }
      break;
    case TLineRole::Status:
    case TLineRole::ScriptResult:
    case TLineRole::Exit:
    case TLineRole::EmptyAnswer:
      if (FOptions.Quiet) return;
      break;
    default:
      break;
  }
  if (Color == clNavy) return;
  if (Color == clGreen)
    FOutput.Result(FullText);
  else
    FOutput.Message(FullText);
}

void TSession::ShowError(std::string_view Message) {
  FErrorShown = true;
  FOutput.Error(Message);
}

void TSession::Say(std::string_view Text) {
  if (!FMuted) FOutput.Message(Text);
}

std::string TSession::Place(size_t Line) const {
  return FPlace + ":" + std::to_string(Line + 1) + ": ";
}

void TSession::CommandFailed(const TCommandFailure& Failure) {
  if (++FRunFailures > FailuresShown) return;
  if (Failure.Kind == TCommandFailure::fkAnswer) {
    Say(std::string("math error in the answer for ") + Failure.Variable + ": " + FTyped);
  } else if (FScriptLines != nullptr && Failure.Line >= 0 &&
             static_cast<size_t>(Failure.Line) < FScriptLines->size()) {
    const std::string_view Line = (*FScriptLines)[static_cast<size_t>(Failure.Line)];
    const TTextSpan Statement = StatementSpan(Line);
    Say(Place(static_cast<size_t>(Failure.Line)) + "math error in " +
        std::string(Line.substr(Statement.Start, Statement.Length)));
  } else {
    Say("math error in " + FTyped);
  }
}

// The end of a run: the failures that were not told one by one are counted.
void TSession::RunEnded() {
  if (FRunFailures > FailuresShown) {
    const std::string Count = std::to_string(FRunFailures - FailuresShown);
    Say((FScriptLines != nullptr ? FPlace + ": " : std::string()) + Count +
        (FRunFailures - FailuresShown == 1 ? " more command failed" : " more commands failed"));
  }
  FRunFailures = 0;
}

// ---------------------------------------------------------------------------------------
// Running

int TSession::Run() {
  if (FOptions.HasSeed)
    FConsole.FormCreate(FOptions.Seed);
  else
    FConsole.FormCreate();
  if (FOptions.Transcript) {
    // The welcome line is placed into the log directly, never added.
    const TLogLine& Welcome = FConsole.LogLines[TConsole::LogNewest];
    LineAddedAs(Welcome.Color, Welcome.Text(), TLineRole::Other);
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
    if (FOptions.Plot)
      Plot();
    else if (FOptions.HasScript)
      RunScript();
    else if (FOptions.Expressions.empty())
      RunTypedLines();
  }
  return Finish();
}

const char* TSession::Prompt() const {
  if (!FPrompt) return nullptr;
  return FConsole.Waiting() ? "? " : "> ";
}

// Steps until the run ends or waits for an answer. A pending SIGINT aborts the run (and,
// unless the session is interactive, the session); a write error stops it silently.
// False when the session is to end.
bool TSession::Drive() {
  while (FConsole.PC >= 0 && FConsole.StepperOn) {
    if (Interrupted) {
      Interrupted = 0;
      if (!FInteractive) FInterrupted = true;
      FConsole.MTerminateClick();
      break;
    }
    if (FOutput.Failed()) {
      FMuted = true;
      FConsole.MTerminateClick();
      break;
    }
    FConsole.StepperTimer();
  }
  if (FConsole.PC < 0) RunEnded();
  return Going();
}

// One typed line (or answer); a compile error or an overflow while parsing it counts as
// a failure.
void TSession::Enter(const std::string& Line) {
  const bool Idle = FConsole.PC < 0;
  FTyped = Line;
  FErrorShown = false;
  FConsole.Enter(Line);
  if ((Idle && CompileFailed) || FErrorShown) FFailed = true;
  if (Idle) ShowMarks(Line);
}

// What the log does not say about a typed line, on standard error: after a compile
// error in plain mode the line and the marks of where it stops; for a line that ran, the
// text its statement ignores (unless it is a comment).
void TSession::ShowMarks(const std::string& Line) {
  if (CompileFailed) {
    if (!FOptions.Transcript) ShowLineMarks(Line, false);
    return;
  }
  const TLineMarks Marks = MarkLine(Line);
  if (Marks.Ignored && !Marks.IgnoredIsComment) Say(IgnoredWarning(Line, *Marks.Ignored));
}

// Under a line that failed to compile: the line, then "^" under the piece the parser
// could not read and why. Without such a piece, Always marks the whole statement (a
// script's line) and otherwise nothing is shown (a typed line: the message says it).
void TSession::ShowLineMarks(std::string_view Line, bool Always) {
  const TLineMarks Marks = MarkLine(Line);
  if (Marks.Unread) {
    Say(Line);
    std::string Carets = CaretLine(Line, *Marks.Unread);
    if (!Marks.Reason.empty()) Carets.append(" ").append(Marks.Reason);
    Say(Carets);
  } else if (Always) {
    Say(Line);
    Say(CaretLine(Line, StatementSpan(Line)));
  }
}

// The input ended while a run waited for an answer: the run is aborted.
void TSession::EndOfInput() {
  if (FConsole.InputVar != '\0')
    Say(std::string("no answer for ") + FConsole.InputVar + ": end of input");
  FEndingInput = true;
  FConsole.MTerminateClick();
  FEndingInput = false;
  RunEnded();
  FFailed = true;
}

void TSession::RunTypedLines() {
  std::string Line;
  while (Drive()) {
    switch (Source().ReadLine(Line, Prompt())) {
      case rdLine:
        Enter(Line);
        break;
      case rdEnd:
        if (FConsole.PC >= 0)
          EndOfInput();
        else if (FInteractive)
          FEndedAtPrompt = true;
        return;
      case rdInterrupt:
        // Ctrl-C aborts a run and the session goes on. At the idle prompt it cancels the
        // line on a terminal; from a pipe it ends the session.
        if (FConsole.PC >= 0) {
          FConsole.MTerminateClick();
          RunEnded();
          if (!FInteractive) FRunInterrupted = true;
        } else if (!FInteractive) {
          FInterrupted = true;
          return;
        }
        break;
    }
  }
}

// Answers "input" statements from Source until the run ends.
void TSession::AnswerUntilIdle(ILineSource& From) {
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
        RunEnded();
        return;
    }
  }
}

// The script's lines, from standard input ("-") or its file; false (after saying why)
// when there are none to run.
bool TSession::ReadScript(std::vector<std::string>& Lines, std::string& Name) {
  if (FOptions.Script == "-") {
    std::string Text;
    if (FReader.ReadAll(Text) == rdInterrupt) {
      FInterrupted = true;
      return false;
    }
    TConsole::SplitScriptText(Text, Lines);
    Name = FOptions.Script;  // "-"
    FPlace = StdinPlace;
    return true;
  }
  std::string Path;
  ResolveScript(FOptions.Script, Path, Name);
  std::error_code Error;
  if (!TConsole::ReadScriptLines(Path, Lines, Error)) {
    FOutput.Error("cannot read " + Path + ": " + Error.message());
    FFailed = true;
    return false;
  }
  FPlace = Path;
  return true;
}

void TSession::RunScript() {
  std::vector<std::string> Lines;
  std::string Name;
  if (!ReadScript(Lines, Name)) return;
  TCompileNotes Notes;
  Notes.RecordTails = true;

  if (FOptions.Check) {
    auto Checked = std::make_unique<TCheckedScript>();
    Checked->Lines = std::move(Lines);
    FScriptLines = &Checked->Lines;
    FCompilingScript = true;
    try {
      CompileScript(Checked->Lines, Checked->Program, &Notes);
    } catch (const EOverflow& E) {
      FCompilingScript = false;
      ShowError(E.what());
      FFailed = true;
      return;
    }
    FCompilingScript = false;
    ShowScriptDiagnostics(Checked->Lines, Notes);
    if (CompileFailed) FFailed = true;
    delete CheckedScript;  // one check a process; a second would release the first
    CheckedScript = Checked.release();
    return;
  }

  FScriptLines = &Lines;
  FErrorShown = false;
  FCompilingScript = true;
  Notes.RecordLines = true;  // a failed command is named by its line
  const bool Started = FConsole.ExecuteLines(Lines, Name, &Notes);
  FCompilingScript = false;
  ShowScriptDiagnostics(Lines, Notes);
  if (!Started) {
    if (CompileFailed || FErrorShown) FFailed = true;
  } else {
    // A script from standard input leaves nothing there to answer its "input".
    AnswerUntilIdle(Source());
  }
  FScriptLines = nullptr;
}

// The warnings and the compile error of a script, in the order of its lines, each
// named by the script and the line: "loan.nomira.txt:3: ...".
void TSession::ShowScriptDiagnostics(const std::vector<std::string>& Lines,
                                     const TCompileNotes& Notes) {
  bool ErrorPending = !FCompileError.empty();
  auto ShowError = [&] {
    const size_t Line = CompileErrorLine;
    Say(Place(Line) + FCompileError);
    if (Line < Lines.size()) ShowLineMarks(Lines[Line], true);
    ErrorPending = false;
  };
  for (const TIgnoredTail& Tail : Notes.Tails) {
    if (ErrorPending && Tail.Line > CompileErrorLine) ShowError();
    const std::string& Line = Lines[Tail.Line];
    if (IsCommentTail(Line, Tail.Tail)) continue;
    Say(Place(Tail.Line) + IgnoredWarning(Line, Tail.Tail));
  }
  if (ErrorPending) ShowError();
  FCompileError.clear();
}

// --plot, after the -e lines: a line that does not compile is entered as typed, so its
// reason reads as it always does.
void TSession::Plot() {
  if (TGraphFunction(FOptions.PlotLine).Reading() == grRefused) {
    Enter(FOptions.PlotLine);
    Drive();
    FFailed = true;
    return;
  }
  FPlotStatus = RunPlot(FOptions, FOutput, ::isatty(STDOUT_FILENO) != 0);
}

int TSession::Finish() {
  if (!FOutput.Flush() || FOutput.Failed()) {
    FOutput.Error(std::string("write error: ") + std::strerror(FOutput.FailedErrno()));
    return ExitFailed;
  }
  if (FPlotStatus != ExitOk) return FPlotStatus;
  // A terminal session ended at the prompt: its lines' failures were seen as they came.
  if (FEndedAtPrompt) return ExitOk;
  if (FInterrupted || FRunInterrupted) return ExitInterrupted;
  return FFailed || FConsole.Failures > 0 ? ExitFailed : ExitOk;
}

#include "cli/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "cli/plot.h"
#include "console/Diagnosis.h"
#include "console/ScriptFiles.h"

namespace {

// At an interactive prompt: the first line, and what "help" shows.
constexpr std::string_view WelcomeHint =
    "Wexo's Calculator: type help for help, quit or Ctrl-D to leave.";
constexpr std::string_view SessionHelp =
    "Type an expression (2^10, sqrt(2)*3) or a statement (x:=5, print x) and press Enter.\n"
    "Keys: Up and Down recall earlier lines, Ctrl-R searches them, Tab completes a\n"
    "function name, Ctrl-C cancels the line or stops a run.\n"
    "Leave with quit or Ctrl-D. Everything else: man nomira-cli, or nomira-cli --help.";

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
  const std::string_view Suffix = ScriptSuffix;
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

TSession::TSession(const TOptions& Options, TOutput& Output, std::unique_ptr<ILineSource> Editor,
                   bool Prompt, bool Interactive)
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
  if (FMuted || Terminated) return;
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
        FCompileErrors.emplace_back(FullText);
        return;
      }
      Say(TypedPlace() + std::string(FullText));
      return;
    case TLineRole::AnswerRefused:
      AnswerRefused();
      return;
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
  // A piped line's error is named by its line, as its other messages are.
  if (const std::string Where = TypedPlace(); !Where.empty() && !FCompilingScript)
    Say(Where + std::string(Message));
  else
    FOutput.Error(Message);
}

void TSession::Say(std::string_view Text) {
  if (!FMuted && !Terminated) FOutput.Message(Text);
}

std::string TSession::Place(size_t Line) const {
  return FPlace + ":" + std::to_string(Line + 1) + ": ";
}

std::string TSession::TypedPlace() const {
  if (FPipedLines == 0) return {};
  return std::string(StdinPlace) + ":" + std::to_string(FPipedLines) + ": ";
}

// An answer that does not read: on a terminal the console's "parse error, type again"
// and why; where nobody types again (a pipe, -e), what and where it was, and the
// session fails.
void TSession::AnswerRefused() {
  const TLineMarks Marks = MarkAnswer(FTyped);
  if (FInteractive) {
    FOutput.Message("parse error, type again");
    ShowLineMarks(FTyped, Marks);
    return;
  }
  FFailed = true;
  std::string Where = TypedPlace();
  const int32_t Input = FConsole.PC - 1;  // the "input" command, just run
  if (FScriptLines != nullptr && Input >= 0 &&
      static_cast<size_t>(Input) < FConsole.Prog.Lines.size())
    Where = Place(static_cast<size_t>(FConsole.Prog.Lines[static_cast<size_t>(Input)]));
  Say(Where + "cannot read the answer for " + FConsole.InputVar + ": " + FTyped);
  ShowLineMarks(FTyped, Marks);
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
    Say(TypedPlace() + "math error in " + FTyped);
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

const char* TSession::Prompt() {
  if (!FPrompt) return nullptr;
  if (!FConsole.Waiting()) return "> ";
  // On a terminal the text a "write" left pending is the question the answer is typed
  // after: it is the prompt, and having been shown there it is not written again.
  if (!FConsole.OutLine.empty()) {
    FQuestion = std::move(FConsole.OutLine);
    FConsole.OutLine.clear();
  }
  return FQuestion.empty() ? "? " : FQuestion.c_str();
}

// Steps until the run ends or waits for an answer. A pending SIGINT aborts the run (and,
// unless the session is interactive, the session); a write error stops it silently.
// False when the session is to end.
bool TSession::Drive() {
  while (FConsole.PC >= 0 && FConsole.StepperOn) {
    if (FlushDue) [[unlikely]] {
      FlushDue = 0;
      FOutput.Flush();
    }
    if (Terminated) [[unlikely]]
      return false;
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
  FQuestion.clear();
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
  const bool Failed = CompileFailed || FErrorShown;
  // Reading a line again costs as much as compiling it: a line that ran, ignored nothing
  // and is no «x=…» (the batch of piped lines) is not read again.
  if (!Failed && FConsole.LineTails().empty() && SlipWarning(Line).empty()) return;
  const TLineMarks Marks = MarkLine(Line);
  if (Failed) {
    if (!FOptions.Transcript) ShowLineMarks(Line, Marks);
    return;
  }
  if (Marks.Ignored && !Marks.IgnoredIsComment)
    Say(TypedPlace() + IgnoredWarning(Line, *Marks.Ignored));
  if (!Marks.Warning.empty()) Say(TypedPlace() + "warning: " + Marks.Warning);
}

void TSession::ShowLineMarks(std::string_view Line, const TLineMarks& Marks) {
  if (!Marks.Stop) return;
  Say(Line);
  std::string Carets = CaretLine(Line, *Marks.Stop);
  if (!Marks.Reason.empty()) Carets.append(" ").append(Marks.Reason);
  Say(Carets);
}

// Piped lines that a null character ended: the rest of the input is lost.
void TSession::NullEndsInput() {
  if (!FEditor && FReader.NullLine() > 0) {
    Say(std::string(StdinPlace) + ":" + std::to_string(FReader.NullLine()) +
        ": a null character ends the input here");
    FFailed = true;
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

// The words a person at the prompt tries first, which the language does not know: "quit"
// ends the session as Ctrl-D does, "help" shows how to get along. True when the session
// is to end.
bool TSession::SessionWord(const std::string& Line) {
  const TTextSpan Word = StatementSpan(Line);
  const std::string_view Text = std::string_view(Line).substr(Word.Start, Word.Length);
  if (Text == "quit") {
    FEndedAtPrompt = true;
    return true;
  }
  if (Text == "help") {
    FOutput.Note(SessionHelp);
    FWordShown = true;
  }
  return false;
}

void TSession::RunTypedLines() {
  if (FInteractive && FPrompt && !FOptions.Quiet) FOutput.Note(WelcomeHint);
  std::string Line;
  while (Drive()) {
    switch (Source().ReadLine(Line, Prompt())) {
      case rdLine:
        if (FInteractive && FPrompt && FConsole.PC < 0) {
          FWordShown = false;
          if (SessionWord(Line)) return;
          if (FWordShown) break;
        }
        if (!FInteractive) ++FPipedLines;
        Enter(Line);
        break;
      case rdEnd:
        NullEndsInput();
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
        NullEndsInput();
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
  TScriptTextNotes Notes;
  if (FOptions.Script == "-") {
    std::string Text;
    if (FReader.ReadAll(Text) == rdInterrupt) {
      FInterrupted = true;
      return false;
    }
    if (FReader.ReadFailed()) return false;  // a part of the script is missing
    SplitScriptText(Text, Lines, &Notes);
    Name = FOptions.Script;  // "-"
    FPlace = StdinPlace;
  } else {
    std::string Path;
    ResolveScript(FOptions.Script, Path, Name);
    std::error_code Error;
    if (!ReadScriptLines(Path, Lines, Error, &Notes)) {
      FOutput.Error("cannot read " + Path + ": " + Error.message());
      FFailed = true;
      return false;
    }
    FPlace = Path;
  }
  // An editor's byte-order mark is no part of the script; a check says it was there.
  if (Notes.ByteOrderMark && FOptions.Check && !FOptions.Quiet)
    Say(Place(0) + "note: a UTF-8 byte-order mark opens the file; it is skipped");
  // A null character is no text: what follows it is lost, so the script does not run.
  if (Notes.NullEnded) {
    Say(Place(Notes.NullLine) + "a null character ends the script here");
    FFailed = true;
    return false;
  }
  return true;
}

void TSession::RunScript() {
  std::vector<std::string> Lines;
  std::string Name;
  if (!ReadScript(Lines, Name)) return;
  TCompileNotes Notes;
  Notes.RecordTails = true;

  if (FOptions.Check) {
    TProgram Program;
    FScriptLines = &Lines;
    FCompilingScript = true;
    try {
      CompileScript(Lines, Program, &Notes);
    } catch (const EOverflow& E) {
      FCompilingScript = false;
      ShowError(E.what());
      ShowScriptDiagnostics(Lines, Notes);
      FFailed = true;
      return;
    }
    FCompilingScript = false;
    ShowScriptDiagnostics(Lines, Notes);
    if (CompileFailed) FFailed = true;
    FreeProgram(Program);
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

// The warnings and the compile errors of a script, in the order of its lines, each
// named by the script and the line ("loan.nomira.txt:3: ...") and shown with the line
// and its marks. An overflow is placed the same way.
void TSession::ShowScriptDiagnostics(const std::vector<std::string>& Lines,
                                     const TCompileNotes& Notes) {
  struct TSaid {
    size_t Line;
    std::string Text;
    std::optional<TLineMarks> Marks;
  };
  std::vector<TSaid> Said;
  // A compilation reads the lines up to its first error (or all of them).
  size_t Read = Lines.size();
  for (size_t I = 0; I < CompileErrors.size() && I < FCompileErrors.size(); ++I) {
    const TCompileErrorPlace& Error = CompileErrors[I];
    if (Error.Line >= Lines.size()) continue;
    if (I == 0 && Error.Fault != cfUnfinishedIf && Error.Fault != cfUnresolvedLabel)
      Read = Error.Line;
    Said.push_back({Error.Line, FCompileErrors[I], MarkCompileError(Lines[Error.Line], Error)});
  }
  if (CompileOverflow && CompileOverflow->Line < Lines.size()) {
    const std::string& Line = Lines[CompileOverflow->Line];
    TLineMarks Marks = MarkOverflow(Line, CompileOverflow->Place);
    Said.push_back({CompileOverflow->Line, Marks.Reason, std::move(Marks)});
    Read = CompileOverflow->Line;
  }
  for (const TIgnoredTail& Tail : Notes.Tails) {
    const std::string& Line = Lines[Tail.Line];
    if (!IsCommentTail(Line, Tail.Tail))
      Said.push_back({Tail.Line, IgnoredWarning(Line, Tail.Tail), {}});
  }
  for (size_t I = 0; I < Read; ++I)
    if (const std::string Warning = SlipWarning(Lines[I]); !Warning.empty())
      Said.push_back({I, "warning: " + Warning, {}});
  std::stable_sort(Said.begin(), Said.end(),
                   [](const TSaid& A, const TSaid& B) { return A.Line < B.Line; });
  for (const TSaid& S : Said) {
    Say(Place(S.Line) + S.Text);
    if (S.Marks) {
      TLineMarks Marks = *S.Marks;
      if (&S.Text == &Marks.Reason || S.Text == Marks.Reason) Marks.Reason.clear();
      ShowLineMarks(Lines[S.Line], Marks);
    }
  }
  FCompileErrors.clear();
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
  // Ended by a signal: what was written goes out, and the process ends by that signal
  // (main), so a write that the signal broke off is no error to tell.
  if (Terminated) {
    FOutput.Flush();
    return ExitFailed;
  }
  if (FReader.ReadFailed()) FFailed = true;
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

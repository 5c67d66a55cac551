#include "console/Console.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "console/Format.h"
#include "console/ScriptFiles.h"

namespace {

// The compile log sink is process-wide; remember which console installed it so that a
// console going away only removes its own.
const TConsole* SinkOwner = nullptr;

static_assert(std::is_trivially_copyable_v<TLogLine>, "the log is cleared as bytes");
static_assert(std::is_trivially_copyable_v<THistoryLine>, "the history is cleared as bytes");

// A target outside 0..size (only a program not made by the compiler has one) ends the
// run as running past the last command does; a negative PC would stop the ticks without
// ending the run.
int32_t JumpTarget(int32_t Target, size_t Size) {
  return Target >= 0 && static_cast<size_t>(Target) <= Size ? Target : static_cast<int32_t>(Size);
}

uint32_t UtcMillisecondsOfDay() {
  using namespace std::chrono;
  const auto Now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
  return static_cast<uint32_t>(Now.count() % (24LL * 60 * 60 * 1000));
}

struct TLogColorRow {
  uint32_t Color;
  std::string_view Name;
  std::string_view Meaning;
};

constexpr TLogColorRow LogColorRows[] = {
    {clNavy, "navy", "input"},
    {clGreen, "green", "result"},
    {clMaroon, "maroon", "message"},
};

const TLogColorRow* FindLogColor(uint32_t Color) {
  for (const TLogColorRow& Row : LogColorRows)
    if (Row.Color == Color) return &Row;
  return nullptr;
}

}  // namespace

std::string_view LogColorName(uint32_t Color) {
  const TLogColorRow* Row = FindLogColor(Color);
  return Row ? Row->Name : std::string_view();
}

std::string_view LogColorMeaning(uint32_t Color) {
  const TLogColorRow* Row = FindLogColor(Color);
  return Row ? Row->Meaning : std::string_view();
}

TConsole::TConsole(IConsoleHost& Host) : FHost(Host) {
  LogLines.Clear();
  History.Clear();
}

TConsole::~TConsole() {
  if (SinkOwner == this) {
    SetCompileLogSink(nullptr);
    SinkOwner = nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Start-up

void TConsole::FormCreate() {
  FormCreate(UtcMillisecondsOfDay());
}

void TConsole::FormCreate(uint32_t Seed) {
  RandomSeed = Seed;

  FreeProgram(Prog);
  PC = -1;
  OutLine.clear();
  InputVar = '\0';
  LastResult = 0;
  HasResult = false;
  LastFailed = false;
  StepperOn = false;
  Failures = 0;

  LogLines.Clear();
  History.Clear();

  // The welcome line is placed directly, not added: the scroll minimum stays one below
  // LogFirst until the first real line, and no host call is made (the window may not be
  // fully built yet when it runs this).
  TLogLine& Welcome = LogLines[LogNewest];
  Welcome.Color = clMaroon;
  Welcome.Length = static_cast<uint8_t>(std::strlen(WelcomeText));
  std::memcpy(Welcome.Chars, WelcomeText, Welcome.Length);
  LogFirst = LogNewest;
  FScrollMin = LogNewest - 1;
  FScrollPos = LogNewest;

  HistoryPos = HistoryFresh;
  HistoryFirst = HistoryFresh;

  SinkOwner = this;
  SetCompileLogSink([this](TLogColor Color, std::string_view Text) {
    AddLogLine(Color, Text, TLineRole::CompileError);
  });
}

// ---------------------------------------------------------------------------------------
// Executor

void TConsole::StartProgram() {
  if (CompileFailed) return;
  FHost.SetScriptsEnabled(false);
  FHost.SetTerminateEnabled(true);
  PC = 0;
  OutLine.clear();
  HasResult = false;
  StepperOn = true;
  FHost.SetStepperEnabled(true);
}

void TConsole::StepperTimer() {
  // A tick that was already queued when the timer went off must not run anything.
  if (PC < 0 || !StepperOn) return;

  if (PC >= static_cast<int64_t>(Prog.Commands.size())) {
    StopProgram(true);
    if (!FPending.empty()) EnterPending();
    return;
  }
  const TCommand& Cmd = Prog.Commands[PC];
  ++PC;
  Vars[FailVar] = MathFailed ? 1.0 : 0.0;

  switch (Cmd.Op) {
    case opAssign:
      LastResult = EvaluateExpression(Cmd.Expr.get());
      // The compiler only ever names a cell of the store; any other character fails
      // like a math error instead of writing outside it.
      if (IsVariableChar(Cmd.Ch))
        Vars[Cmd.Ch] = LastResult;
      else
        MathFailed = true;
      LastFailed = MathFailed;
      HasResult = true;
      if (MathFailed) [[unlikely]]
        CommandFailed(Cmd);
      break;
    case opWrite:
    case opWriteLn: {
      MathFailed = false;
      std::string Text = FormatValue(Cmd);
      // An endless "write" loop must not grow the pending line without bound: past
      // OutLineMax characters further output is dropped (the log shows 251 anyway).
      if (MathFailed) [[unlikely]]
        CommandFailed(Cmd);
      else if (OutLine.size() < OutLineMax)
        OutLine.append(Text, 0, std::min(Text.size(), OutLineMax - OutLine.size()));
      if (Cmd.Op == opWriteLn) {
        AddLogLine(clGreen, OutLine, TLineRole::Output);
        OutLine.clear();
      }
      break;
    }
    case opInput:
      // An input for no cell could never be answered (and the null character would
      // leave the run paused but not waiting): it fails and the run goes on.
      if (!IsVariableChar(Cmd.Ch)) {
        MathFailed = true;
        CommandFailed(Cmd);
        break;
      }
      InputVar = Cmd.Ch;
      StepperOn = false;
      FHost.SetStepperEnabled(false);
      if (!FPending.empty()) EnterPending();
      break;
    case opGoto:
      PC = JumpTarget(Cmd.Param, Prog.Commands.size());
      break;
    case opIf:
      if (EvaluateExpression(Cmd.Expr.get()) == 0) PC = JumpTarget(Cmd.Param, Prog.Commands.size());
      if (MathFailed) [[unlikely]]
        CommandFailed(Cmd);
      break;
    case opIfGoto:
      if (EvaluateExpression(Cmd.Expr.get()) != 0) PC = JumpTarget(Cmd.Param, Prog.Commands.size());
      if (MathFailed) [[unlikely]]
        CommandFailed(Cmd);
      break;
    case opSkip:
      if (EvaluateExpression(Cmd.Expr.get()) != 0) ++PC;
      if (MathFailed) [[unlikely]]
        CommandFailed(Cmd);
      break;
    case opExit:
      AddLogLine(clMaroon, "script aborted with EXIT", TLineRole::Exit);
      StopProgram(true);  // frees Prog: Cmd is gone from here on
      if (!FPending.empty()) EnterPending();
      break;
    default:  // opLabel
      break;
  }
}

void TConsole::StopProgram(bool Finished) {
  StepperOn = false;
  FHost.SetStepperEnabled(false);
  if (!Finished) AddLogLine(clMaroon, "script aborted by user", TLineRole::Aborted);
  // OutLine keeps its text; StartProgram empties it before the next run.
  if (!OutLine.empty()) AddLogLine(clGreen, OutLine, TLineRole::Output);
  if (HasResult) {
    if (Prog.Commands.size() == 1) {
      if (LastFailed)
        AddLogLine(clMaroon, "math error", TLineRole::FailedResult);
      else
        AddLogLine(clGreen, FormatNumber(LastResult), TLineRole::Result);
    } else {
      AddLogLine(clMaroon, FormatNumber(LastResult), TLineRole::ScriptResult);
    }
  }
  FreeProgram(Prog);
  PC = -1;
  // A run aborted while it waited must not leave its variable behind: a line typed
  // during a later run would otherwise be taken as an answer.
  InputVar = '\0';
  FHost.SetTerminateEnabled(false);
  FHost.SetScriptsEnabled(true);
}

void TConsole::MTerminateClick() {
  if (PC < 0) return;
  StopProgram(false);
  EnterPending();
}

void TConsole::Failed(const TCommandFailure& Failure) {
  ++Failures;
  FHost.CommandFailed(Failure);
}

void TConsole::CommandFailed(const TCommand& Cmd) {
  const auto Index = static_cast<int32_t>(&Cmd - Prog.Commands.data());
  TCommandFailure Failure;
  Failure.Command = Index;
  if (Index >= 0 && static_cast<size_t>(Index) < Prog.Lines.size())
    Failure.Line = Prog.Lines[Index];
  Failed(Failure);
}

bool TConsole::RunToIdleOrInput(int64_t MaxSteps) {
  for (int64_t Steps = 0; PC >= 0 && StepperOn; ++Steps) {
    if (MaxSteps >= 0 && Steps >= MaxSteps) return false;
    StepperTimer();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Console log

void TConsole::AddLogLine(uint32_t Color, std::string_view Text, TLineRole Role) {
  TLogLine& Line = LogLines.Rotate();
  Line.Color = Color;
  Line.Length = static_cast<uint8_t>(std::min<size_t>(Text.size(), LogTextMax));
  std::memcpy(Line.Chars, Text.data(), Line.Length);
  if (LogFirst > 0) {
    --LogFirst;
    FScrollMin = LogFirst;
  }
  FScrollPos = LogNewest;
  ++LinesAdded;
  FHost.LineAddedAs(Color, Text, Role);
}

void TConsole::SetScrollPos(int32_t Pos) {
  Pos = std::clamp(Pos, FScrollMin, int32_t{LogNewest});
  if (Pos == FScrollPos) return;
  FScrollPos = Pos;
  FHost.ScrollChanged();
}

void TConsole::WheelNotch(bool TowardUser) {
  SetScrollPos(FScrollPos + (TowardUser ? 1 : -1));
}

void TConsole::MoveLog(TLogMove Move, int32_t PageLines) {
  const int32_t Page = std::max(PageLines, int32_t{1});
  switch (Move) {
    case TLogMove::LineOlder:
      SetScrollPos(FScrollPos - 1);
      break;
    case TLogMove::LineNewer:
      SetScrollPos(FScrollPos + 1);
      break;
    case TLogMove::PageOlder:
      SetScrollPos(FScrollPos - Page);
      break;
    case TLogMove::PageNewer:
      SetScrollPos(FScrollPos + Page);
      break;
    case TLogMove::Oldest:
      SetScrollPos(FScrollMin);
      break;
    case TLogMove::Newest:
      SetScrollPos(LogNewest);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Command line

bool TConsole::OperatorShortcut(char Key, std::string_view BoxText, std::string& NewText) {
  if (!BoxText.empty() || std::strchr("*+-/^", Key) == nullptr || Key == '\0') return false;
  NewText = "Ans";
  NewText += Key;
  return true;
}

bool TConsole::Enter(std::string_view BoxText) {
  // The fresh entry (always empty) becomes the newest recorded one, and the dropped
  // oldest entry's slot the fresh one.
  History.Rotate().Length = 0;
  THistoryLine& Entry = History[HistoryFresh - 1];
  Entry.Length = static_cast<uint8_t>(std::min<size_t>(BoxText.size(), HistoryTextMax));
  std::memcpy(Entry.Chars, BoxText.data(), Entry.Length);
  if (HistoryFirst > 0) --HistoryFirst;

  try {
    if (PC < 0) {
      AddLogLine(clNavy, BoxText, TLineRole::Echo);
      RunLine(std::string(BoxText));
    } else if (InputVar != '\0') {
      if (BoxText.empty()) {
        AddLogLine(clMaroon, "0", TLineRole::EmptyAnswer);
        Vars[InputVar] = 0.0;
        InputVar = '\0';
        StepperOn = true;
        FHost.SetStepperEnabled(true);
      } else {
        AddLogLine(clNavy, BoxText, TLineRole::Echo);
        PExprNode Tree = ParseExpression(BoxText);
        if (ParseFailed || Tree == nullptr) {
          FreeExpression(Tree);
          AddLogLine(clMaroon, "parse error, type again", TLineRole::AnswerRefused);
        } else {
          const double Value = EvaluateExpression(Tree);
          Vars[InputVar] = Value;
          FreeExpression(Tree);
          if (MathFailed) {
            TCommandFailure Failure;
            Failure.Kind = TCommandFailure::fkAnswer;
            Failure.Variable = InputVar;
            Failed(Failure);
          }
          InputVar = '\0';
          StepperOn = true;
          FHost.SetStepperEnabled(true);
        }
      }
    }
    // Busy: the line only goes into the history.
  } catch (const EOverflow& E) {
    // The rest of the handling is skipped: the box keeps its text, HistoryPos stays.
    FHost.ShowError(E.what());
    return false;
  }
  HistoryPos = HistoryFresh;
  return true;
}

bool TConsole::HistoryUp(std::string& BoxText) {
  if (HistoryPos <= HistoryFirst) return false;
  --HistoryPos;
  BoxText.assign(History[HistoryPos].Text());
  return true;
}

bool TConsole::HistoryDown(std::string& BoxText) {
  if (HistoryPos >= HistoryFresh) return false;
  ++HistoryPos;
  BoxText.assign(History[HistoryPos].Text());
  return true;
}

void TConsole::RunLine(const std::string& Line) {
  TProgram Compiled;
  const std::vector<std::string> Lines{Line};
  FLineNotes.Tails.clear();
  FLineNotes.RecordTails = true;
  FCompiling = &Lines;
  try {
    CompileScript(Lines, Compiled, &FLineNotes);  // EOverflow leaves Prog as it was
  } catch (...) {
    FCompiling = nullptr;
    throw;
  }
  FCompiling = nullptr;
  Prog = std::move(Compiled);
  StartProgram();
}

// ---------------------------------------------------------------------------------------
// Queued lines

void TConsole::QueueLines(std::vector<std::string> Lines) {
  for (std::string& Line : Lines) FPending.push_back(std::move(Line));
  EnterPending();
}

void TConsole::EnterPending() {
  while (!FPending.empty() && ReadyForLine()) {
    std::string Line = std::move(FPending.front());
    FPending.pop_front();
    if (!Enter(Line)) {
      FPending.clear();
      FHost.LineKept(Line);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Running script files

std::string TConsole::InputHint() const {
  if (Waiting()) return std::string("answer for ") + InputVar;
  return Running() ? "running - Esc stops" : "Type an expression, e.g. 2^10 - F1 for help";
}

bool TConsole::ExecuteScript(const std::string& Path, const std::string& Name) {
  if (PC >= 0) return false;
  std::vector<std::string> Lines;
  if (!ReadScriptLines(Path, Lines)) return false;
  ExecuteLines(Lines, Name);
  return true;
}

bool TConsole::ExecuteLines(const std::vector<std::string>& Lines, const std::string& Name,
                            TCompileNotes* Notes) {
  if (PC >= 0) return false;
  AddLogLine(clMaroon, "compiling and executing script " + Name, TLineRole::Status);
  TProgram Compiled;
  FCompiling = &Lines;
  try {
    CompileScript(Lines, Compiled, Notes);
  } catch (const EOverflow& E) {
    FCompiling = nullptr;
    FHost.ShowError(E.what());
    return false;
  } catch (...) {
    FCompiling = nullptr;
    throw;
  }
  FCompiling = nullptr;
  Prog = std::move(Compiled);
  StartProgram();
  return PC >= 0;
}

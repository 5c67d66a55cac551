// The calculator console without a window: executor, console log, command line and
// history, script files. The window (Main.h) and nomira-cli drive the same object; they
// implement IConsoleHost for the few things that are visual or platform-bound.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Core.h"

// One line of the log: a colour and at most 251 characters, stored in place.
struct TLogLine {
  uint32_t Color;
  uint8_t Length;
  char Chars[251];
  std::string_view Text() const { return {Chars, Length}; }
};

// One history entry: at most 255 characters, stored in place.
struct THistoryLine {
  uint8_t Length;
  char Chars[255];
  std::string_view Text() const { return {Chars, Length}; }
};

// A fixed store of N entries addressed as the log and the history address them: entry
// N - 1 is the newest, 0 the oldest. Adding an entry drops the oldest by moving where
// entry 0 lies, not the entries, so a line costs the same whatever N (for the batch of
// piped lines, where moving 256 log lines and 255 history lines a line was nearly all
// the work).
template <typename T, int N>
class TRing {
 public:
  static_assert(N > 0 && (N & (N - 1)) == 0, "the index wraps by masking");
  T& operator[](int I) { return FSlots[(FHead + static_cast<unsigned>(I)) & (N - 1)]; }
  const T& operator[](int I) const { return FSlots[(FHead + static_cast<unsigned>(I)) & (N - 1)]; }
  // Every entry moves one index down and entry 0 drops out; the returned entry N - 1 is
  // its slot, still holding the dropped entry until the caller overwrites it.
  T& Rotate() {
    FHead = (FHead + 1) & (N - 1);
    return (*this)[N - 1];
  }
  // All entries zeroed (T is plain data), entry 0 back at the first slot.
  void Clear() {
    std::memset(FSlots, 0, sizeof FSlots);
    FHead = 0;
  }

 private:
  T FSlots[N];
  unsigned FHead = 0;
};

// The name of a log colour ("navy", "green", "maroon") and what a line of it is ("input",
// "result", "message"); empty for any other colour.
std::string_view LogColorName(uint32_t Color);
std::string_view LogColorMeaning(uint32_t Color);

// What a log line is. The log keeps only colour and text; a front end that shows some
// kinds of line and not others (nomira-cli's -q) goes by this.
enum class TLineRole : uint8_t {
  Echo,           // navy: a typed line or an answer, as typed
  Output,         // green: a line of write/print output (also pending output at the end)
  Result,         // green: the value of a one-command run
  FailedResult,   // "math error": a one-command run whose value failed
  ScriptResult,   // maroon: the value of the last assignment of a longer run
  Status,         // "compiling and executing script NAME"
  CompileError,   // "compile error in line N: ..."
  Exit,           // "script aborted with EXIT"
  Aborted,        // "script aborted by user"
  EmptyAnswer,    // "0": an empty answer to "input"
  AnswerRefused,  // "parse error, type again"
  Other,          // a line added from outside the console
};

// A command whose value failed (a math error), or an answer to "input" that failed.
struct TCommandFailure {
  enum TKind : uint8_t { fkCommand, fkAnswer };
  TKind Kind = fkCommand;
  // For a command: its index in Prog.Commands and the 0-based script line it was compiled
  // from (-1 when the program does not say: it was compiled without recording lines).
  int32_t Command = -1;
  int32_t Line = -1;
  // For an answer: the variable it was for.
  char Variable = '\0';
};

// What the console needs from its front end.
class IConsoleHost {
 public:
  virtual ~IConsoleHost() = default;
  // The 1 ms stepper timer. The core keeps its own copy of the state (StepperOn).
  virtual void SetStepperEnabled(bool On) = 0;
  // The script list (disabled while a program runs) and the "&Abort Script" command.
  virtual void SetScriptsEnabled(bool On) = 0;
  virtual void SetTerminateEnabled(bool On) = 0;
  // A line was added to the log: repaint now. FullText is the text before the log's
  // 251-character cut (nomira-cli prints it whole).
  virtual void LineAdded(uint32_t Color, std::string_view FullText) = 0;
  // The same, with what kind of line it is; a host that needs the kind overrides this
  // one (by default it hands the line to LineAdded).
  virtual void LineAddedAs(uint32_t Color, std::string_view FullText, TLineRole /*Role*/) {
    LineAdded(Color, FullText);
  }
  // A command's value failed (told right after the command ran, before any line it
  // logs), or an answer to "input" did (after its echo).
  virtual void CommandFailed(const TCommandFailure& /*Failure*/) {}
  // The scroll position or range changed without a new line (wheel, scroll bar).
  virtual void ScrollChanged() = 0;
  // An error that the window shows in a message box (e.g. "Floating point overflow").
  virtual void ShowError(std::string_view Message) = 0;
  // A queued line whose handling failed as a typed line's can (ShowError told why): the
  // window puts it back into the command box, as it keeps a typed line then. The lines
  // queued after it are dropped.
  virtual void LineKept(std::string_view /*Line*/) {}
};

// Where the keyboard moves the log's scroll position.
enum class TLogMove { LineOlder, LineNewer, PageOlder, PageNewer, Oldest, Newest };

class TConsole {
 public:
  static constexpr int LogSize = 256;
  // Store index of the newest line, the bottom of the scroll range.
  static constexpr int LogNewest = LogSize - 1;
  static constexpr int LogTextMax = sizeof(TLogLine::Chars);
  static constexpr int HistorySize = 256;
  // Entries 0..HistoryFresh - 1 are recorded lines, HistoryFresh is the fresh line.
  static constexpr int HistoryFresh = HistorySize - 1;
  static constexpr int HistoryTextMax = sizeof(THistoryLine::Chars);
  static constexpr const char* WelcomeText = "Welcome to Wexo's Calculator!";
  // Longest pending output line kept (1 MiB); further writes before a writeln are dropped.
  static constexpr size_t OutLineMax = size_t{1} << 20;

  explicit TConsole(IConsoleHost& Host);
  ~TConsole();
  TConsole(const TConsole&) = delete;
  TConsole& operator=(const TConsole&) = delete;

  // Start-up: seeds RandomSeed (from the UTC milliseconds of the day unless Seed is
  // given), PC := -1, stores zeroed, welcome line, history positions HistoryFresh. Installs the
  // compile log sink.
  void FormCreate();
  void FormCreate(uint32_t Seed);

  // ---- executor
  void StartProgram();
  void StepperTimer();  // one command
  void StopProgram(bool Finished);
  void MTerminateClick();  // abort: StopProgram(false) when a program runs
  bool Running() const { return PC >= 0; }
  bool Waiting() const { return PC >= 0 && InputVar != '\0'; }
  // What an empty command line says: "answer for x" while an input waits, else whether a
  // program runs. The window shows it in its box and tells a screen reader the same.
  std::string InputHint() const;
  // Runs ticks back to back until the program ends or waits for input; for nomira-cli
  // and tests. Returns false when MaxSteps ran out first (MaxSteps < 0: no limit).
  bool RunToIdleOrInput(int64_t MaxSteps = -1);

  // ---- console log
  void AddLogLine(uint32_t Color, std::string_view Text) {
    AddLogLine(Color, Text, TLineRole::Other);
  }
  void AddLogLine(uint32_t Color, std::string_view Text, TLineRole Role);
  // Scroll bar model: range ScrollMin..LogNewest, position ScrollPos (the bottom line).
  int32_t ScrollMin() const { return FScrollMin; }
  int32_t ScrollPos() const { return FScrollPos; }
  void SetScrollPos(int32_t Pos);    // clamped to the range
  void WheelNotch(bool TowardUser);  // away: one line older; toward: one line newer
  // A key on the focused log; a page is PageLines lines (at least one).
  void MoveLog(TLogMove Move, int32_t PageLines);

  // ---- command line
  // The operator shortcut: when Key is * + - / ^ and the box is empty, returns true and
  // the box becomes "Ans" + Key with the caret at the end.
  static bool OperatorShortcut(char Key, std::string_view BoxText, std::string& NewText);
  // Enter with the box's text. Returns true when the box is to be cleared (false only
  // when a floating-point overflow ended the handling; the box then keeps its text).
  bool Enter(std::string_view BoxText);
  // Up/Down recall; true when the key was consumed and BoxText replaced.
  bool HistoryUp(std::string& BoxText);
  bool HistoryDown(std::string& BoxText);
  // Compiles Line as a one-line script and starts it. Throws EOverflow.
  void RunLine(const std::string& Line);
  // What the compilation of the last line RunLine compiled noted: the text its statement
  // ignores (a front end that warns about it reads the line again only when there is).
  const std::vector<TIgnoredTail>& LineTails() const { return FLineNotes.Tails; }
  // The lines being compiled while a compile error is logged (a typed line or a
  // script's), for a host that shows the error beside its line (CompileErrors places it);
  // null at any other time.
  const std::vector<std::string>* CompilingLines() const { return FCompiling; }

  // ---- lines entered for the user (text pasted into the box, piped into nomira-cli)
  // Each line is entered as Enter would enter it when typed, in order, at the moment the
  // console is ready for a line: idle (it runs) or waiting (it answers). Lines that find
  // the console ready are entered at once; the rest wait while a program runs and are
  // taken when it ends or waits for input.
  void QueueLines(std::vector<std::string> Lines);
  size_t PendingLines() const { return FPending.size(); }
  void DropPendingLines() { FPending.clear(); }
  bool ReadyForLine() const { return PC < 0 || InputVar != '\0'; }

  // ---- script files (console/ScriptFiles.h reads, lists and creates them)
  // Runs a script as the list's Execute does: read (silent false on failure), log
  // "compiling and executing script NAME", compile, start. An EOverflow while compiling
  // is reported through ShowError. Path is the file; Name the name logged.
  // Returns true when the file was read (whether or not it then compiled and started);
  // does nothing and returns false while a program runs (the list is disabled then).
  bool ExecuteScript(const std::string& Path, const std::string& Name);
  // The part of ExecuteScript after reading: log, compile, start. Returns false when
  // nothing was started (compile error, overflow reported through ShowError, busy).
  // Notes, when given, asks the compilation for what it notes (see CompileScript).
  bool ExecuteLines(const std::vector<std::string>& Lines, const std::string& Name,
                    TCompileNotes* Notes = nullptr);

  // ---- state (public for the window's painter, nomira-cli and tests)
  std::string OutLine;
  int32_t LogFirst = LogNewest;
  TRing<TLogLine, LogSize> LogLines;
  // Lines added through AddLogLine since start, counted before the host hears of the
  // line: the number of the newest line, which names each line while it is stored. The
  // one count of log lines; the front ends read it.
  int64_t LinesAdded = 0;
  TRing<THistoryLine, HistorySize> History;
  int32_t HistoryPos = HistoryFresh;
  int32_t HistoryFirst = HistoryFresh;
  int32_t PC = -1;
  char InputVar = '\0';
  double LastResult = 0;
  bool HasResult = false;
  bool LastFailed = false;
  TProgram Prog;
  bool StepperOn = false;
  // Commands and answers whose value failed since FormCreate (each also told to the host
  // through CommandFailed).
  int64_t Failures = 0;

 private:
  // Enters queued lines while the console is ready for them.
  void EnterPending();
  // Counts a failed command (one of Prog's) or answer and tells the host. Out of the
  // stepper's way: a failure is rare, a tick is not.
  void Failed(const TCommandFailure& Failure);
  [[gnu::cold, gnu::noinline]] void CommandFailed(const TCommand& Cmd);

  IConsoleHost& FHost;
  const std::vector<std::string>* FCompiling = nullptr;
  std::deque<std::string> FPending;
  TCompileNotes FLineNotes;
  int32_t FScrollMin = LogNewest - 1;
  int32_t FScrollPos = LogNewest;
};

// The whole console core: typed lines, answers, aborts, history keys, scrolling and
// scripts, driven through TConsole with a fake front end.
//
// The input is a sequence of lines (split at line feeds). A line is typed into the
// command box (Enter) unless its first byte selects another action:
//   \x01  abort (MTerminateClick)          \x02  history up     \x03  history down
//   \x04  wheel notch away from the user   \x05  wheel notch toward the user
//   \x06  set the scroll position to the next byte minus 128
//   \x07  run a script: the bytes up to the next \x07 (or the end), split into lines as
//         a script file's text would be
//   \x08  the operator shortcut for the next byte with the rest of the line as the box
// After every action the run is driven until it ends, waits for an answer, or has used
// its share of steps (then it is aborted, as a user would stop an endless loop).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "console/ScriptFiles.h"

namespace {

class TFuzzHost : public IConsoleHost {
 public:
  void SetStepperEnabled(bool On) override { Stepper = On; }
  void SetScriptsEnabled(bool On) override { Scripts = On; }
  void SetTerminateEnabled(bool On) override { Terminate = On; }
  void LineAdded(uint32_t Color, std::string_view) override {
    if (Color != clMaroon && Color != clGreen && Color != clNavy) Fail("log colour");
    ++Lines;
  }
  void ScrollChanged() override {}
  void ShowError(std::string_view Message) override {
    if (Message != "Floating point overflow") Fail("unexpected error box");
  }
  [[noreturn]] static void Fail(const char* What) {
    std::fprintf(stderr, "console broken: %s\n", What);
    std::abort();
  }

  bool Stepper = false;
  bool Scripts = true;
  bool Terminate = false;
  size_t Lines = 0;
};

constexpr int64_t StepsPerAction = 3000;
constexpr int64_t StepsPerInput = 30000;

void CheckState(const TConsole& C, const TFuzzHost& H) {
  if (H.Stepper != C.StepperOn) TFuzzHost::Fail("timer state differs from the host's");
  if (H.Terminate != C.Running()) TFuzzHost::Fail("abort command state");
  if (H.Scripts == C.Running()) TFuzzHost::Fail("script list state");
  if (C.PC < -1) TFuzzHost::Fail("PC below -1");
  // A program that failed to compile may stay in Prog while idle; an input may not.
  if (!C.Running() && C.InputVar != '\0') TFuzzHost::Fail("idle with a pending input");
  if (C.StepperOn && !C.Running()) TFuzzHost::Fail("timer on while idle");
  if (C.Waiting() && C.StepperOn) TFuzzHost::Fail("timer on while waiting");
  if (C.Running() && !C.StepperOn && !C.Waiting()) TFuzzHost::Fail("stuck run");
  if (C.Waiting()) {
    const unsigned char V = static_cast<unsigned char>(C.InputVar);
    if (V != '_' && (V < 'a' || V > 'z')) TFuzzHost::Fail("input variable");
  }
  if (C.LogFirst < 0 || C.LogFirst > 255) TFuzzHost::Fail("LogFirst");
  if (C.ScrollMin() < 0 || C.ScrollMin() > C.ScrollPos() || C.ScrollPos() > 255)
    TFuzzHost::Fail("scroll range");
  if (C.HistoryFirst < 0 || C.HistoryFirst > C.HistoryPos || C.HistoryPos > 255)
    TFuzzHost::Fail("history positions");
  for (int I = 0; I < TConsole::LogSize; ++I)
    if (C.LogLines[I].Length > TConsole::LogTextMax) TFuzzHost::Fail("log line length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  EngineStartup();
  CompileFailed = false;
  TFuzzHost Host;
  auto Console = std::make_unique<TConsole>(Host);
  Console->FormCreate(1);
  int64_t Budget = StepsPerInput;

  size_t Pos = 0;
  while (Pos <= Input.size()) {
    size_t End = Input.find('\n', Pos);
    if (End == std::string_view::npos) End = Input.size();
    std::string_view Line = Input.substr(Pos, End - Pos);
    size_t Next = End + 1;
    std::string Box;
    const char Action = Line.empty() ? '\0' : Line[0];
    switch (Action) {
      case '\x01':
        Console->MTerminateClick();
        break;
      case '\x02':
        Console->HistoryUp(Box);
        break;
      case '\x03':
        Console->HistoryDown(Box);
        break;
      case '\x04':
        Console->WheelNotch(false);
        break;
      case '\x05':
        Console->WheelNotch(true);
        break;
      case '\x06':
        Console->SetScrollPos(Line.size() > 1 ? static_cast<unsigned char>(Line[1]) - 128 : 0);
        break;
      case '\x07': {
        size_t Stop = Input.find('\x07', Pos + 1);
        if (Stop == std::string_view::npos) Stop = Input.size();
        std::vector<std::string> Lines;
        SplitScriptText(Input.substr(Pos + 1, Stop - Pos - 1), Lines);
        Console->ExecuteLines(Lines, "fuzz");
        Next = Stop + 1;
        break;
      }
      case '\x08':
        if (Line.size() > 1) {
          std::string NewText;
          if (TConsole::OperatorShortcut(Line[1], Line.substr(2), NewText) &&
              (NewText.size() != 4 || NewText.compare(0, 3, "Ans") != 0))
            TFuzzHost::Fail("operator shortcut text");
        }
        break;
      default:
        Console->Enter(Line);
        break;
    }
    CheckState(*Console, Host);
    const int64_t Share = std::min(StepsPerAction, std::max<int64_t>(Budget, 0));
    int64_t Used = 0;
    while (Console->Running() && Console->StepperOn && Used < Share) {
      Console->StepperTimer();
      ++Used;
    }
    Budget -= Used;
    if (Console->Running() && Console->StepperOn) Console->MTerminateClick();
    CheckState(*Console, Host);
    Pos = Next;
  }

  Console->MTerminateClick();
  CheckState(*Console, Host);
  if (Console->Running()) TFuzzHost::Fail("not idle at the end");
  return 0;
}

// One run of nomira-cli: -e lines, then a script or typed lines, driven back to back on
// a TConsole, with what the console says sent to the two streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "console/Diagnosis.h"
#include "console/Console.h"

// A script argument: an existing file at that path runs whatever its name; otherwise the
// name is that of a script file, NAME.nomira.txt (when that is missing too and the
// argument is a directory, the argument itself is the path, and reading it says so).
// Name is what the status line shows.
void ResolveScript(const std::string& Argument, std::string& Path, std::string& Name);

// At most this many failed commands are told one by one; then one line counts the rest.
constexpr int64_t FailuresShown = 10;

class TSession : public IConsoleHost {
 public:
  // Editor, when given, reads typed lines from a terminal; Prompt shows prompts.
  // Interactive: standard input is a terminal (Ctrl-C cancels a line or a run and the
  // session goes on; Ctrl-D at the prompt ends it with 0).
  TSession(const TOptions& Options, TOutput& Output, std::unique_ptr<ILineSource> Editor,
           bool Prompt, bool Interactive);

  // Runs everything; returns the exit status.
  int Run();

  // ---- IConsoleHost
  void SetStepperEnabled(bool) override {}
  void SetScriptsEnabled(bool) override {}
  void SetTerminateEnabled(bool) override {}
  void ScrollChanged() override {}
  void LineAdded(uint32_t Color, std::string_view FullText) override {
    LineAddedAs(Color, FullText, TLineRole::Other);
  }
  void LineAddedAs(uint32_t Color, std::string_view FullText, TLineRole Role) override;
  void ShowError(std::string_view Message) override;
  void CommandFailed(const TCommandFailure& Failure) override;

 private:
  bool Going() const { return !FInterrupted && !FOutput.Failed() && !Terminated; }
  ILineSource& Source() { return FEditor ? *FEditor : FReader; }
  const char* Prompt();
  bool SessionWord(const std::string& Line);

  bool Drive();
  void Enter(const std::string& Line);
  void ShowMarks(const std::string& Line);
  void EndOfInput();
  void NullEndsInput();
  void RunTypedLines();
  void AnswerUntilIdle(ILineSource& From);
  bool ReadScript(std::vector<std::string>& Lines, std::string& Name);
  void RunScript();
  void ShowScriptDiagnostics(const std::vector<std::string>& Lines, const TCompileNotes& Notes);
  // Under a line: the line, "^" under Marks.Stop and the reason; nothing without a stop.
  void ShowLineMarks(std::string_view Line, const TLineMarks& Marks);
  // Where a typed line or an answer came from when it is named: "<stdin>:N: " for a
  // line piped into a session of typed lines, else empty.
  std::string TypedPlace() const;
  // An answer to "input" that does not read.
  void AnswerRefused();
  void Say(std::string_view Text);
  std::string Place(size_t Line) const;  // "NAME:LINE: "
  void RunEnded();
  void Plot();
  int Finish();

  const TOptions& FOptions;
  TOutput& FOutput;
  TConsole FConsole;
  TLineReader FReader;
  std::unique_ptr<ILineSource> FEditor;
  bool FPrompt;
  bool FInteractive;
  bool FFailed = false;
  bool FInterrupted = false;
  bool FRunInterrupted = false;
  bool FMuted = false;          // after a write error nothing more can be shown
  bool FEndingInput = false;    // the run is aborted because the input ended
  bool FErrorShown = false;     // ShowError was called
  bool FEndedAtPrompt = false;  // a terminal session ended with Ctrl-D (or quit) at the prompt
  bool FWordShown = false;      // "help" was answered
  // The pending "write" text shown as the prompt of the "input" that waits.
  std::string FQuestion;

  // The text a failing command is named by: the last typed line (or -e line), or the
  // script's lines once it runs. Place is the script's name in messages (path or
  // "<stdin>").
  std::string FTyped;
  const std::vector<std::string>* FScriptLines = nullptr;
  std::string FPlace;
  // The compile errors of the script, held until its warnings before them were shown.
  bool FCompilingScript = false;
  std::vector<std::string> FCompileErrors;
  // The number of lines read from a pipe as typed lines (0: none, or from a terminal).
  size_t FPipedLines = 0;
  // Failed commands of the run going on.
  int64_t FRunFailures = 0;
  int FPlotStatus = ExitOk;
};

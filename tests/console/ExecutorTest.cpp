// The executor: what a run logs at its end, aborting, pausing at "input", the state it
// leaves behind, and what it tells the host.
#include "ConsoleFixture.h"

namespace {

struct TRunCase {
  const char* Name;
  std::vector<std::string> Script;  // one line: typed; more: run as a script file
  std::vector<TLogged> Expected;    // after the echo / "compiling and executing" line
};

std::ostream& operator<<(std::ostream& Os, const TRunCase& C) {
  return Os << C.Name;
}

class RunReport : public ConsoleTest, public ::testing::WithParamInterface<TRunCase> {};

TEST_P(RunReport, LogsInOrder) {
  const TRunCase& C = GetParam();
  TLogged First;
  if (C.Script.size() == 1) {
    Type(C.Script[0]);
    First = Navy(C.Script[0]);
  } else {
    ASSERT_TRUE(Console.ExecuteLines(C.Script, "t"));
    ASSERT_TRUE(Console.RunToIdleOrInput(1000000));
    First = Maroon("compiling and executing script t");
  }
  std::vector<TLogged> Logged = Take();
  ASSERT_FALSE(Logged.empty());
  EXPECT_EQ(Logged.front(), First);
  Logged.erase(Logged.begin());
  EXPECT_EQ(Logged, C.Expected);
  EXPECT_EQ(Console.PC, -1);
  EXPECT_TRUE(Console.Prog.Commands.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Executor, RunReport,
    ::testing::Values(
        // One-command programs: green result, or "math error" when it failed.
        TRunCase{"BlankLine", {""}, {}}, TRunCase{"Comment", {"# nothing"}, {}},
        TRunCase{"Calculation", {"5*4"}, {Green("20")}},
        TRunCase{"Assignment", {"a:=5"}, {Green("5")}},
        TRunCase{"FailedCalculation", {"1/0"}, {Maroon("math error")}},
        TRunCase{"Print", {"print 5"}, {Green("5")}},
        TRunCase{"WriteIsPendingOutput", {"write 5"}, {Green("5")}},
        TRunCase{"LoneFailingWriteln", {"writeln 1/0"}, {Green("")}},
        TRunCase{"LoneFailingWrite", {"write 1/0"}, {}},
        TRunCase{"ExitAlone", {"exit"}, {Maroon("script aborted with EXIT")}},
        // Longer programs: the last assignment's value in maroon, even when it failed.
        TRunCase{"LastAssignmentMaroon", {"a:=2", "b:=a*3"}, {Maroon("6")}},
        TRunCase{"FailedLastAssignmentStillAValue", {"a:=2", "b:=1/0"}, {Maroon("0")}},
        TRunCase{
            "OneStatementScriptWithComment", {"# one statement", "1/0"}, {Maroon("math error")}},
        TRunCase{"WritesJoin", {"write 1", "write 2", "writeln 3"}, {Green("123")}},
        TRunCase{"FailingWritelnEndsLine", {"write 1", "writeln 1/0"}, {Green("1")}},
        TRunCase{"ExitThenPendingOutput",
                 {"write 1", "exit", "print 2"},
                 {Maroon("script aborted with EXIT"), Green("1")}},
        TRunCase{"ExitThenPendingThenResult",
                 {"a:=4", "write 1", "exit"},
                 {Maroon("script aborted with EXIT"), Green("1"), Maroon("4")}},
        TRunCase{"SkipPassesOverLastCommand", {"x:=1", "skip 1", "x:=5"}, {Maroon("1")}},
        TRunCase{"SkipZeroRunsNext", {"x:=1", "skip 0", "x:=5"}, {Maroon("5")}},
        TRunCase{"GotoLabelOnLastLineEnds",
                 {"a:=7", "goto 9", "a:=5", "print a", "label 9"},
                 {Maroon("7")}},
        TRunCase{"LoopWithLabels",
                 {"n:=0", "label 1", "n:=n+1", "if n<5 then 1", "print n"},
                 {Green("5"), Maroon("5")}},
        TRunCase{"NestedIfBlocks",
                 {"x:=3", "if x>2", "if x>5", "print \"big\"", "else", "print \"mid\"", "endif",
                  "else", "print \"small\"", "endif"},
                 {Green("mid"), Maroon("3")}},
        TRunCase{
            "MathErrorMidRunGoesOn", {"a:=1/0", "print `", "b:=a+1"}, {Green("1"), Maroon("1")}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ConsoleTest, TypedCalculationTakesTwoTicks) {
  Console.Enter("5*4");
  EXPECT_EQ(Console.PC, 0);
  EXPECT_TRUE(Host.Stepper);
  EXPECT_FALSE(Host.Scripts);
  EXPECT_TRUE(Host.Terminate);
  Console.StepperTimer();
  EXPECT_EQ(Console.PC, 1);
  EXPECT_EQ(Vars['_'], 20);
  EXPECT_EQ(Console.LastResult, 20);
  Console.StepperTimer();
  EXPECT_EQ(Console.PC, -1);
  EXPECT_FALSE(Host.Stepper);
  EXPECT_TRUE(Host.Scripts);
  EXPECT_FALSE(Host.Terminate);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("5*4"), Green("20")}));
}

TEST_F(ConsoleTest, EmptyProgramEndsOnFirstTick) {
  Console.Enter("");
  EXPECT_EQ(Console.PC, 0);
  Console.StepperTimer();
  EXPECT_EQ(Console.PC, -1);
  EXPECT_EQ(Take(), std::vector<TLogged>{Navy("")});
}

TEST_F(ConsoleTest, TickWhileIdleDoesNothing) {
  Console.StepperTimer();
  EXPECT_EQ(Console.PC, -1);
  EXPECT_TRUE(Host.Lines.empty());
}

TEST_F(ConsoleTest, AbortLogsMessagePendingOutputAndResult) {
  ASSERT_TRUE(Console.ExecuteLines({"write 7", "a:=1", "label 1", "goto 1"}, "forever"));
  EXPECT_FALSE(Console.RunToIdleOrInput(50));
  EXPECT_TRUE(Console.Running());
  Take();
  Console.MTerminateClick();
  EXPECT_EQ(Take(),
            (std::vector<TLogged>{Maroon("script aborted by user"), Green("7"), Maroon("1")}));
  EXPECT_EQ(Console.PC, -1);
  EXPECT_TRUE(Console.Prog.Commands.empty());
  EXPECT_FALSE(Host.Stepper);
  EXPECT_FALSE(Console.StepperOn);
  EXPECT_FALSE(Host.Terminate);
  EXPECT_TRUE(Host.Scripts);

  Console.MTerminateClick();  // idle: nothing more
  EXPECT_TRUE(Take().empty());
}

TEST_F(ConsoleTest, FailedCompilationDoesNotStart) {
  Type("a:=");
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("a:="),
                                          Maroon("compile error in line 1: invalid expression")}));
  EXPECT_EQ(Console.PC, -1);
  EXPECT_FALSE(Host.Stepper);
  EXPECT_FALSE(Host.Terminate);
  EXPECT_TRUE(Host.Scripts);
}

TEST_F(ConsoleTest, ResultOutlivesRunsWithoutAssignment) {
  Type("a:=5");
  EXPECT_EQ(Vars['a'], 5);
  Type("print 1");
  EXPECT_EQ(Console.LastResult, 5);
  EXPECT_FALSE(Console.HasResult);
  Type("1/0");
  EXPECT_TRUE(Console.LastFailed);
  Type("2");
  EXPECT_FALSE(Console.LastFailed);
}

// The backtick variable, as the first command of a run reads it, holds the failure state
// of the last evaluation before the run.
TEST_F(ConsoleTest, BacktickCarriesFailureIntoNextRun) {
  Type("1/0");
  Type("`");
  Type("`");
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("1/0"), Maroon("math error"), Navy("`"), Green("1"),
                                          Navy("`"), Green("0")}));
}

TEST_F(ConsoleTest, InputPausesAndAnswerResumes) {
  ASSERT_TRUE(Console.ExecuteLines({"input x", "print x*2", "y:=x"}, "ask"));
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_TRUE(Console.Waiting());
  EXPECT_EQ(Console.InputVar, 'x');
  EXPECT_FALSE(Console.StepperOn);
  EXPECT_FALSE(Host.Stepper);
  EXPECT_TRUE(Host.Terminate);
  Console.StepperTimer();  // a late tick while waiting runs nothing
  EXPECT_EQ(Console.PC, 1);

  Take();
  EXPECT_TRUE(Console.Enter("3*4"));
  EXPECT_EQ(Vars['x'], 12);
  EXPECT_EQ(Vars['_'], 12);
  EXPECT_EQ(Console.InputVar, '\0');
  EXPECT_TRUE(Host.Stepper);
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("3*4"), Green("24"), Maroon("12")}));
}

// What an empty command line says follows the console: idle, running, waiting for an
// answer, and idle again after the run.
TEST_F(ConsoleTest, InputHintFollowsTheRun) {
  EXPECT_EQ(Console.InputHint(), "Type an expression, e.g. 2^10 - F1 for help");
  ASSERT_TRUE(Console.ExecuteLines({"print 1", "input q", "print q"}, "ask"));
  EXPECT_EQ(Console.InputHint(), "running - Esc stops");
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Console.InputHint(), "answer for q");
  Console.Enter("5");
  EXPECT_EQ(Console.InputHint(), "running - Esc stops");
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Console.InputHint(), "Type an expression, e.g. 2^10 - F1 for help");
}

TEST_F(ConsoleTest, AnswerFailureShowsInBacktick) {
  ASSERT_TRUE(Console.ExecuteLines({"input x", "print `"}, "ask"));
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  Console.Enter("ln(0)");
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Take().back(), Green("1"));
}

// A run aborted while it waited leaves no variable behind, so a line typed during a later
// run is not taken as an answer.
TEST_F(ConsoleTest, AbortWhileWaitingClearsInputVar) {
  ASSERT_TRUE(Console.ExecuteLines({"input x", "print x"}, "ask"));
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  Console.MTerminateClick();
  EXPECT_EQ(Console.InputVar, '\0');
  EXPECT_FALSE(Console.Waiting());

  Vars['x'] = 9;
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "goto 1"}, "spin"));
  Console.RunToIdleOrInput(10);
  Take();
  Console.Enter("5");
  EXPECT_EQ(Vars['x'], 9);
  EXPECT_TRUE(Take().empty());
  Console.MTerminateClick();
}

TEST_F(ConsoleTest, ScriptNotStartedWhileBusy) {
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "goto 1"}, "spin"));
  Console.RunToIdleOrInput(10);
  Take();
  EXPECT_FALSE(Console.ExecuteLines({"a:=1"}, "other"));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Console.Prog.Commands.size(), 2u);
  Console.MTerminateClick();
}

}  // namespace

// An endless write loop keeps the pending output line bounded.
TEST(ExecutorLimits, PendingOutputLineStopsGrowingAtItsCap) {
  TFakeHost Host;
  TConsole Console(Host);
  Console.FormCreate(1);
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "write \"" + std::string(1000, 'x') + "\"", "goto 1"}, "w"));
  for (int I = 0; I < 3 * 2000 && Console.Running(); ++I) Console.StepperTimer();
  EXPECT_EQ(Console.OutLine.size(), TConsole::OutLineMax);
  Console.MTerminateClick();
  EXPECT_FALSE(Console.Running());
}

// ---------------------------------------------------------------------------------------
// Failed commands: each one is told to the host with the script line it came from, and
// counted, however the run reports its result.

namespace {

struct TFailureCase {
  const char* Name;
  std::vector<std::string> Script;  // one line: typed; more: run as a script file
  std::vector<int32_t> FailedLines;
};

std::ostream& operator<<(std::ostream& Os, const TFailureCase& C) {
  return Os << C.Name;
}

class FailedCommands : public ConsoleTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(FailedCommands, AreToldWithTheirLines) {
  const TFailureCase& C = GetParam();
  if (C.Script.size() == 1) {
    Type(C.Script[0]);
  } else {
    TCompileNotes Notes;
    Notes.RecordLines = true;
    ASSERT_TRUE(Console.ExecuteLines(C.Script, "t", &Notes));
    ASSERT_TRUE(Console.RunToIdleOrInput(1000000));
  }
  std::vector<int32_t> Lines;
  for (const TCommandFailure& F : Host.Failures) {
    EXPECT_EQ(F.Kind, TCommandFailure::fkCommand);
    Lines.push_back(F.Line);
  }
  EXPECT_EQ(Lines, C.FailedLines);
  EXPECT_EQ(Console.Failures, static_cast<int64_t>(C.FailedLines.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Executor, FailedCommands,
    ::testing::Values(
        TFailureCase{"NoneFails", {"a:=2", "print a/2"}, {}},
        // A typed line's program records no lines: the front end knows the line.
        TFailureCase{"TypedCalculation", {"1/0"}, {-1}},
        TFailureCase{"TypedPrint", {"print 1/0"}, {-1}},
        // Not the last assignment: the run's maroon value does not show it.
        TFailureCase{"AssignmentMidScript", {"", "# c", "  x:=1/0", "y:=2"}, {2}},
        TFailureCase{"WriteAndWriteln", {"write ln(0)", "writeln sqrt(-1)", "print 1"}, {0, 1}},
        TFailureCase{"IfCondition", {"if 1/0", "print 1", "endif"}, {0}},
        TFailureCase{"IfGotoCondition", {"label 1", "if ln(0) then 1"}, {1}},
        TFailureCase{"SkipCondition", {"skip 1/0", "print 1"}, {0}},
        TFailureCase{"EveryPassOfALoop",
                     {"n:=0", "label 1", "n:=n+1", "x:=1/0", "if n<3 then 1"},
                     {3, 3, 3}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A failure is told as the command runs, before the lines that report it.
TEST_F(ConsoleTest, FailureComesBeforeTheLinesReportingIt) {
  Type("1/0");
  ASSERT_EQ(Host.Failures.size(), 1u);
  EXPECT_EQ(Host.Failures[0].Command, 0);
  EXPECT_EQ(Host.LinesBeforeFailure[0], 1u);  // the echo only
  EXPECT_EQ(Take().back(), Maroon("math error"));
  EXPECT_EQ(Host.Roles.back(), TLineRole::FailedResult);
}

TEST_F(ConsoleTest, FailedAnswerIsToldWithItsVariable) {
  ASSERT_TRUE(Console.ExecuteLines({"input x", "print x"}, "ask"));
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  Console.Enter("1/0");
  ASSERT_EQ(Host.Failures.size(), 1u);
  EXPECT_EQ(Host.Failures[0].Kind, TCommandFailure::fkAnswer);
  EXPECT_EQ(Host.Failures[0].Variable, 'x');
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Console.Failures, 1);
  // A fresh start forgets the failures.
  Console.FormCreate(1);
  EXPECT_EQ(Console.Failures, 0);
}

// What each line is, for a front end that shows some kinds only.
struct TRoleCase {
  const char* Name;
  std::vector<std::string> Script;  // one line: typed; more: run as a script file
  std::vector<std::string> Answers;  // entered while the run waits
  bool Abort;                        // aborted while it waits
  std::vector<TLineRole> Roles;
};

std::ostream& operator<<(std::ostream& Os, const TRoleCase& C) {
  return Os << C.Name;
}

class LineRoles : public ConsoleTest, public ::testing::WithParamInterface<TRoleCase> {};

TEST_P(LineRoles, NameWhatEachLineIs) {
  const TRoleCase& C = GetParam();
  if (C.Script.size() == 1) {
    Type(C.Script[0]);
  } else {
    Console.ExecuteLines(C.Script, "t");
    ASSERT_TRUE(Console.RunToIdleOrInput(1000000));
  }
  for (const std::string& Answer : C.Answers) {
    Console.Enter(Answer);
    ASSERT_TRUE(Console.RunToIdleOrInput(1000000));
  }
  if (C.Abort) Console.MTerminateClick();
  EXPECT_EQ(Host.Roles, C.Roles);
  EXPECT_EQ(Host.Roles.size(), Host.Lines.size());
}

using enum TLineRole;
INSTANTIATE_TEST_SUITE_P(
    Log, LineRoles,
    ::testing::Values(
        TRoleCase{"Result", {"2*3"}, {}, false, {Echo, Result}},
        TRoleCase{"FailedResult", {"ln(0)"}, {}, false, {Echo, FailedResult}},
        TRoleCase{"TypedCompileError", {"2**3"}, {}, false, {Echo, CompileError}},
        TRoleCase{"ScriptOutputAndValue",
                  {"a:=1", "writeln a", "write 2"},
                  {},
                  false,
                  {Status, Output, Output, ScriptResult}},
        TRoleCase{"ScriptCompileError", {"a:=1", "else"}, {}, false, {Status, CompileError}},
        TRoleCase{"Exit", {"a:=1", "exit"}, {}, false, {Status, Exit, ScriptResult}},
        TRoleCase{"Answers",
                  {"input x", "input y"},
                  {"1+", "", "2"},
                  false,
                  {Status, Echo, AnswerRefused, EmptyAnswer, Echo}},
        TRoleCase{"Aborted", {"input x", "print x"}, {}, true, {Status, Aborted}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace

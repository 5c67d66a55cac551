// Commands the compiler never builds, run through the executor: null trees, variables
// outside the store, jump targets outside the program, unknown opcodes. Each run either
// works or ends with a failure the calculator already reports, and leaves the console
// idle with the program freed.
#include <climits>

#include "tests/console/ConsoleFixture.h"

namespace {

struct TCmd {
  int32_t Op;
  char Ch = '\0';
  const char* Expr = nullptr;  // parsed when the program is built
  int32_t Param = -1;
  int32_t Decimals = -1;
  std::string Text = std::string();
};

struct TCommandsCase {
  const char* Name;
  std::vector<TCmd> Commands;
  std::vector<TLogged> Expected;  // the whole log of the run
};

std::ostream& operator<<(std::ostream& Os, const TCommandsCase& C) {
  return Os << C.Name;
}

class HandBuiltProgram : public ConsoleTest, public ::testing::WithParamInterface<TCommandsCase> {
 protected:
  void Load(const std::vector<TCmd>& Commands) {
    TProgram P;
    for (const TCmd& C : Commands) {
      TCommand Cmd;
      Cmd.Op = C.Op;
      Cmd.Ch = C.Ch;
      Cmd.Param = C.Param;
      Cmd.Decimals = C.Decimals;
      Cmd.Text = C.Text;
      if (C.Expr != nullptr) {
        Cmd.Expr.reset(ParseExpression(C.Expr));
        ASSERT_NE(Cmd.Expr, nullptr) << C.Expr;
      }
      P.Commands.push_back(std::move(Cmd));
    }
    Console.Prog = std::move(P);
  }
};

TEST_P(HandBuiltProgram, EndsIdleWithTheExpectedLog) {
  const TCommandsCase& C = GetParam();
  Vars['a'] = 11;
  Vars['z'] = 26;
  MathFailed = false;
  CompileFailed = false;
  Load(C.Commands);
  Console.StartProgram();
  ASSERT_TRUE(Console.RunToIdleOrInput(1000)) << "still running after 1000 steps";
  EXPECT_EQ(Take(), C.Expected);

  EXPECT_EQ(Console.PC, -1);
  EXPECT_EQ(Console.InputVar, '\0');
  EXPECT_TRUE(Console.Prog.Commands.empty());
  EXPECT_FALSE(Console.StepperOn);
  EXPECT_FALSE(Host.Stepper);
  EXPECT_TRUE(Host.Scripts);
  EXPECT_FALSE(Host.Terminate);
  // No run here assigns a user variable: a cell that changed was written through a
  // character outside the store's range.
  EXPECT_EQ(Vars['a'], 11);
  EXPECT_EQ(Vars['z'], 26);
}

const std::string Zeros998(998, '0');

INSTANTIATE_TEST_SUITE_P(
    Hostile, HandBuiltProgram,
    ::testing::Values(
        // Null trees: evaluating nothing is a math failure, the run goes on.
        TCommandsCase{"AssignNullTree", {{opAssign, '_'}}, {Maroon("math error")}},
        TCommandsCase{"WritelnNullTreeNoText", {{opWriteLn}}, {Green("")}},
        TCommandsCase{
            "WritelnNullTreeIgnoresBase", {{opWriteLn, 4, nullptr, 8, -1, "abc"}}, {Green("abc")}},
        TCommandsCase{"IfNullTreeTakesTheJump",
                      {{opIf, '\0', nullptr, 2},
                       {opWriteLn, 0, nullptr, -1, -1, "then"},
                       {opWriteLn, 0, nullptr, -1, -1, "after"}},
                      {Green("after")}},
        TCommandsCase{"IfGotoNullTreeFallsThrough",
                      {{opIfGoto, '\0', nullptr, 2}, {opWriteLn, 0, nullptr, -1, -1, "next"}},
                      {Green("next")}},
        TCommandsCase{"SkipNullTreeSkipsNothing",
                      {{opSkip}, {opWriteLn, 0, nullptr, -1, -1, "next"}},
                      {Green("next")}},
        // Variables outside the store: the assignment fails instead of writing past it.
        TCommandsCase{"AssignUpperCaseVariable", {{opAssign, 'A', "5"}}, {Maroon("math error")}},
        TCommandsCase{"AssignNullCharacter", {{opAssign, '\0', "5"}}, {Maroon("math error")}},
        TCommandsCase{"AssignBelowAns", {{opAssign, '^', "5"}}, {Maroon("math error")}},
        TCommandsCase{"AssignAboveZ", {{opAssign, '{', "5"}}, {Maroon("math error")}},
        TCommandsCase{"AssignByte255", {{opAssign, '\xff', "5"}}, {Maroon("math error")}},
        TCommandsCase{"AssignBacktickIsACell", {{opAssign, '`', "5"}}, {Green("5")}},
        TCommandsCase{"FailedAssignmentSeenByBacktick",
                      {{opAssign, 'A', "5"}, {opWriteLn, 0, "`"}},
                      {Green("1"), Maroon("5")}},
        // An input for no variable cannot be answered: it fails and the run goes on.
        TCommandsCase{"InputNullCharacter", {{opInput, '\0'}, {opWriteLn, 0, "`"}}, {Green("1")}},
        TCommandsCase{"InputUpperCase", {{opInput, 'Q'}, {opWriteLn, 0, "`"}}, {Green("1")}},
        // Jump targets outside the program end the run as if it had run past its end.
        TCommandsCase{"GotoMinusFive", {{opGoto, '\0', nullptr, -5}, {opWriteLn}}, {}},
        TCommandsCase{"GotoIntMin", {{opGoto, '\0', nullptr, INT_MIN}, {opWriteLn}}, {}},
        TCommandsCase{"GotoBillion", {{opGoto, '\0', nullptr, 1000000000}, {opWriteLn}}, {}},
        TCommandsCase{"GotoIntMax", {{opGoto, '\0', nullptr, INT_MAX}, {opWriteLn}}, {}},
        TCommandsCase{"IfMinusFive", {{opIf, '\0', "0", -5}, {opWriteLn}}, {}},
        TCommandsCase{"IfGotoMinusFive", {{opIfGoto, '\0', "1", -5}, {opWriteLn}}, {}},
        TCommandsCase{"IfGotoBillion", {{opIfGoto, '\0', "1", 1000000000}, {opWriteLn}}, {}},
        TCommandsCase{"SkipPastTheEnd", {{opSkip, '\0', "1"}}, {}},
        TCommandsCase{"GotoUnsetTarget", {{opGoto}, {opWriteLn}}, {}},
        // Unknown opcodes and stray fields do nothing; their trees are still freed.
        TCommandsCase{"UnknownOpcodes",
                      {{42, 'x', "1+2"},
                       {-1, '\xff', "sin(3)", 7, 7, "t"},
                       {INT_MAX},
                       {opLabel, '\x01', "4"},
                       {opWriteLn, 0, nullptr, -1, -1, "done"}},
                      {Green("done")}},
        TCommandsCase{"ExitWithTreeAndText",
                      {{opExit, 'q', "2*3", 5, 5, "x"}},
                      {Maroon("script aborted with EXIT")}},
        // Write fields beyond what the compiler allows: bounded output.
        TCommandsCase{
            "HexWidthBillion", {{opWriteLn, 4, "255", 1000000000}}, {Green(Zeros998 + "FF")}},
        TCommandsCase{"QuaternaryDigits", {{opWriteLn, 2, "7"}}, {Green("13")}},
        TCommandsCase{"BaseWithDecimals", {{opWriteLn, 1, "5", 4, 9}}, {Green("0101")}},
        TCommandsCase{"OtherChIsDecimal", {{opWriteLn, '\xc8', "7"}}, {Green("7")}},
        TCommandsCase{"GeneralWidthIntMax",
                      {{opWriteLn, 0, "7", INT_MAX}},
                      {Green(std::string(999, ' ') + "7")}},
        TCommandsCase{"FixedAtIntMax",
                      {{opWriteLn, 0, "1", INT_MAX, INT_MAX}},
                      {Green(std::string(37, ' ') + "1." + std::string(216, '0'))}},
        TCommandsCase{"FixedWidthIntMin", {{opWriteLn, 0, "1.5", INT_MIN, 1}}, {Green("1.5")}},
        TCommandsCase{
            "NegativeDecimalsIsGeneral", {{opWriteLn, 0, "2.5", 4, INT_MIN}}, {Green(" 2.5")}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An input that waits while the run is aborted leaves nothing behind.
TEST_F(ConsoleTest, AbortWhileWaitingForHandBuiltInput) {
  TProgram P;
  TCommand Input;
  Input.Op = opInput;
  Input.Ch = 'q';
  P.Commands.push_back(std::move(Input));
  Console.Prog = std::move(P);
  Console.StartProgram();
  ASSERT_TRUE(Console.RunToIdleOrInput(10));
  ASSERT_TRUE(Console.Waiting());
  Console.MTerminateClick();
  EXPECT_EQ(Take(), std::vector<TLogged>{Maroon("script aborted by user")});
  EXPECT_EQ(Console.InputVar, '\0');
  EXPECT_TRUE(Console.Prog.Commands.empty());
}

}  // namespace

// The command line without its edit box: operator shortcut, Enter in each mode, the
// answer to "input", the history and its recall, floating-point overflow.
#include "ConsoleFixture.h"

namespace {

// Runs the console without a window. Tests hand lines to Enter, or to Type, which also drives the
// run until it is idle or waits for input, and then compare what the recording host logged, by
// colour and text. Take returns the lines logged since its last call, so it also throws away
// set-up output before the part under test. History slots are read directly: the newest entry sits
// in slot 254, older ones below it, and HistoryPos 255 means that no entry is being recalled.
struct TShortcutCase {
  char Key;
  const char* Box;
  bool Taken;
  const char* NewText;
};

TEST(OperatorShortcut, OnlyOperatorsIntoAnEmptyBox) {
  const TShortcutCase Cases[] = {
      {'-', "", true, "Ans-"}, {'+', "", true, "Ans+"}, {'*', "", true, "Ans*"},
      {'/', "", true, "Ans/"}, {'^', "", true, "Ans^"}, {'-', "2", false, ""},
      {'*', " ", false, ""},   {'5', "", false, ""},    {'&', "", false, ""},
      {'|', "", false, ""},    {'=', "", false, ""},    {'\0', "", false, ""},
      {'\r', "", false, ""},
  };
  for (const auto& C : Cases) {
    // Fresh for each case: a refused key must leave it empty, so a refusal that still wrote a text
    // would fail here.
    std::string NewText;
    EXPECT_EQ(TConsole::OperatorShortcut(C.Key, C.Box, NewText), C.Taken)
        << "key " << int(C.Key) << " box '" << C.Box << "'";
    EXPECT_EQ(NewText, C.NewText) << "key " << int(C.Key);
  }
}

// Minus typed into an empty box continues from the last result.
TEST_F(ConsoleTest, ShortcutThenDigitSubtractsFromAns) {
  Type("7");
  std::string Box;
  ASSERT_TRUE(TConsole::OperatorShortcut('-', "", Box));
  Box += '5';
  Type(Box);
  // The box now holds "Ans-5" and Ans is 7 from the first line, hence 2.
  EXPECT_EQ(Take().back(), Green("2"));
}

TEST_F(ConsoleTest, EnterIdleEchoesRunsAndRecords) {
  std::string Box;
  EXPECT_TRUE(Console.Enter("2+3"));
  // The history fills downwards from slot 254, so one entry puts HistoryFirst at 254 and 255
  // entries put it at 0.
  EXPECT_EQ(Console.HistoryFirst, 254);
  EXPECT_EQ(Console.History[254].Text(), "2+3");
  EXPECT_EQ(Console.HistoryPos, 255);
  ASSERT_TRUE(Console.RunToIdleOrInput(10));
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("2+3"), Green("5")}));
}

TEST_F(ConsoleTest, EnterEmptyIdleIsRecordedAndEchoed) {
  Type("");
  EXPECT_EQ(Console.HistoryFirst, 254);
  EXPECT_EQ(Console.History[254].Text(), "");
  EXPECT_EQ(Take(), std::vector<TLogged>{Navy("")});
}

class WaitingTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Neither 0 nor a value the answers below give, so a test can tell an untouched k from one set
    // by an empty answer.
    Vars['k'] = 9;
    ASSERT_TRUE(Console.ExecuteLines({"input k", "print k"}, "ask"));
    ASSERT_TRUE(Console.RunToIdleOrInput(10));
    ASSERT_TRUE(Console.Waiting());
    Take();
  }
};

TEST_F(WaitingTest, EmptyAnswerLogsZeroInMaroon) {
  EXPECT_TRUE(Console.Enter(""));
  // An empty answer counts as 0 and replaces the 9. The log shows that 0 in maroon where a typed
  // answer would be echoed in navy; the green 0 comes from "print k".
  EXPECT_EQ(Vars['k'], 0);
  EXPECT_FALSE(Console.Waiting());
  ASSERT_TRUE(Console.RunToIdleOrInput(10));
  EXPECT_EQ(Take(), (std::vector<TLogged>{Maroon("0"), Green("0")}));
}

TEST_F(WaitingTest, UnparsableAnswerKeepsWaiting) {
  EXPECT_TRUE(Console.Enter("2+"));
  EXPECT_TRUE(Console.Waiting());
  // A refused answer must not set the script going again, or "print k" would run with the old 9.
  EXPECT_FALSE(Console.StepperOn);
  EXPECT_EQ(Console.HistoryPos, 255);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("2+"), Maroon("parse error, type again")}));
  EXPECT_EQ(Vars['k'], 9);

  // An assignment is no expression.
  EXPECT_TRUE(Console.Enter("k:=3"));
  EXPECT_TRUE(Console.Waiting());
  Take();

  EXPECT_TRUE(Console.Enter("pi*0+4"));
  ASSERT_TRUE(Console.RunToIdleOrInput(10));
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("pi*0+4"), Green("4")}));
}

TEST_F(WaitingTest, AnswerWithBlanksIsOneExpression) {
  Console.Enter("2* 3");  // the whole line, not just its first word
  ASSERT_TRUE(Console.RunToIdleOrInput(10));
  EXPECT_EQ(Vars['k'], 6);
}

TEST_F(WaitingTest, OverflowInAnswerKeepsWaitingAndBox) {
  Console.Enter("2+");  // a first entry, so that Up can move HistoryPos away from 255
  std::string Box;
  ASSERT_TRUE(Console.HistoryUp(Box));
  const int32_t Pos = Console.HistoryPos;
  Take();
  // Overflow returns false, while the unparsable "2+" returned true. The line is still echoed and
  // recorded, but the recall position stays where Up left it.
  EXPECT_FALSE(Console.Enter("1e400"));
  EXPECT_EQ(Host.Errors, std::vector<std::string>{"Floating point overflow"});
  EXPECT_EQ(Take(), std::vector<TLogged>{Navy("1e400")});
  EXPECT_TRUE(Console.Waiting());
  EXPECT_EQ(Console.InputVar, 'k');
  EXPECT_FALSE(Console.StepperOn);
  EXPECT_EQ(Console.HistoryPos, Pos);
  EXPECT_EQ(Console.History[254].Text(), "1e400");
}

TEST_F(ConsoleTest, OverflowInTypedLineStartsNothingAndKeepsProg) {
  Type("a:=");  // a failed compilation stays in Prog, unrun
  // The size is compared again after the overflow, to show that the failed line did not replace
  // the program held in Prog.
  const size_t Held = Console.Prog.Commands.size();
  Take();
  EXPECT_FALSE(Console.Enter("a:=1e400"));
  EXPECT_EQ(Host.Errors, std::vector<std::string>{"Floating point overflow"});
  EXPECT_EQ(Take(), std::vector<TLogged>{Navy("a:=1e400")});
  EXPECT_EQ(Console.PC, -1);
  EXPECT_EQ(Console.Prog.Commands.size(), Held);
  EXPECT_EQ(Console.History[254].Text(), "a:=1e400");

  // The session goes on.
  Type("1+1");
  EXPECT_EQ(Take().back(), Green("2"));
}

TEST_F(ConsoleTest, LinesTypedWhileBusyAreOnlyRecorded) {
  // The two lines jump in a circle, so the console stays busy until MTerminateClick. The call
  // below therefore has no result to assert.
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "goto 1"}, "spin"));
  Console.RunToIdleOrInput(10);
  Take();
  EXPECT_TRUE(Console.Enter("a:=5"));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Vars['a'], 0);
  std::string Box;
  ASSERT_TRUE(Console.HistoryUp(Box));
  EXPECT_EQ(Box, "a:=5");
  Console.MTerminateClick();
}

TEST_F(ConsoleTest, LongLineCutInHistoryAndLogButCompiledWhole) {
  std::string Line = "a:=1";
  while (Line.size() < 300) Line += "+0";
  // The loop stops at 300 characters, so this "+1" lies beyond both cuts. The result 2 instead of
  // 1 proves that the whole line was compiled.
  Line += "+1";
  Type(Line);
  EXPECT_EQ(Console.History[254].Text(), Line.substr(0, 255));
  EXPECT_EQ(Console.LogLines[254].Text(), Line.substr(0, 251));
  EXPECT_EQ(Take().back(), Green("2"));
}

TEST_F(ConsoleTest, RecallOnEmptyHistoryChangesNothing) {
  std::string Box = "typed";
  EXPECT_FALSE(Console.HistoryUp(Box));
  EXPECT_FALSE(Console.HistoryDown(Box));
  EXPECT_EQ(Box, "typed");
  EXPECT_EQ(Console.HistoryPos, 255);
}

TEST_F(ConsoleTest, RecallWalksBackAndForth) {
  for (const char* L : {"1", "2", "3"}) Type(L);
  std::string Box = "draft";
  struct Step {
    bool Up;
    bool Consumed;
    const char* Box;
  };
  // The third Up reaches the oldest entry and a fourth is not consumed, leaving the box alone.
  // Down past the newest entry empties the box: "draft" does not come back.
  const Step Steps[] = {{true, true, "3"},  {true, true, "2"},  {true, true, "1"},
                        {true, false, "1"}, {false, true, "2"}, {false, true, "3"},
                        {false, true, ""},  {false, false, ""}};
  for (const Step& S : Steps) {
    EXPECT_EQ(S.Up ? Console.HistoryUp(Box) : Console.HistoryDown(Box), S.Consumed);
    EXPECT_EQ(Box, S.Box);
  }
}

TEST_F(ConsoleTest, UpUpEnterRunsSecondNewestAgain) {
  Type("10");
  Type("20");
  std::string Box;
  Console.HistoryUp(Box);
  Console.HistoryUp(Box);
  ASSERT_EQ(Box, "10");
  Take();
  Type(Box);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("10"), Green("10")}));
  EXPECT_EQ(Console.HistoryPos, 255);
  EXPECT_EQ(Console.History[254].Text(), "10");
  EXPECT_EQ(Console.History[253].Text(), "20");
  // Running a recalled line records it again as the newest entry and leaves the older copy in
  // place.
  EXPECT_EQ(Console.History[252].Text(), "10");
}

TEST_F(ConsoleTest, HistoryKeepsTheNewest255) {
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "goto 1"}, "spin"));  // busy: record only
  for (int I = 0; I < 300; ++I) {
    std::string Line = "L";
    Line += std::to_string(I);
    Console.Enter(Line);
  }
  EXPECT_EQ(Console.HistoryFirst, 0);
  EXPECT_EQ(Console.History[255].Text(), "");
  std::string Box;
  int Ups = 0;
  while (Console.HistoryUp(Box)) ++Ups;
  EXPECT_EQ(Ups, 255);
  // Lines L0 to L299 were entered and 255 are kept, so the oldest left is number 300 - 255 = 45.
  EXPECT_EQ(Box, "L45");
  Console.MTerminateClick();
}

}  // namespace

// Text entered as typed lines (a paste into the command box, a pipe into nomira-cli): how
// it is cut into lines, and when each queued line is taken.
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "console/TypedLines.h"

namespace {

struct TSplitCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Lines;
  std::string Rest;
};

const TSplitCase SplitCases[] = {
    {"no break stays in the box", "1+1", {}, "1+1"},
    {"LF", "1+1\n2+2\n", {"1+1", "2+2"}, ""},
    {"CR LF is one break", "1+1\r\n2+2\r\n", {"1+1", "2+2"}, ""},
    {"lone CR", "1+1\r2+2", {"1+1"}, "2+2"},
    {"LF CR is two breaks", "a\n\rb", {"a", ""}, "b"},
    {"empty lines count", "\n\n", {"", ""}, ""},
    {"mixed breaks", "a\rb\r\nc\nd", {"a", "b", "c"}, "d"},
    {"NUL ends the text", std::string("1\n2\0003\n", 6), {"1"}, "2"},
    {"NUL right after a break", std::string("1\n\0002\n", 5), {"1"}, ""},
    {"empty text", "", {}, ""},
};

TEST(TypedTextSplit, LinesAndRest) {
  for (const TSplitCase& Case : SplitCases) {
    const TSplitText Split = SplitTypedText(Case.Text);
    EXPECT_EQ(Split.Lines, Case.Lines) << Case.Name;
    EXPECT_EQ(Split.Rest, Case.Rest) << Case.Name;
  }
}

// Any cut into two chunks gives the lines of the whole text: a stream's reads may end
// anywhere, also between the CR and the LF of one break.
TEST(TypedTextSplit, ChunksGiveTheLinesOfTheWhole) {
  for (const TSplitCase& Case : SplitCases) {
    for (size_t Cut = 0; Cut <= Case.Text.size(); ++Cut) {
      TLineSplitter Splitter;
      std::vector<std::string> Lines;
      Splitter.Feed(std::string_view(Case.Text).substr(0, Cut), Lines);
      Splitter.Feed(std::string_view(Case.Text).substr(Cut), Lines);
      EXPECT_EQ(Lines, Case.Lines) << Case.Name << ", cut at " << Cut;
      EXPECT_EQ(Splitter.Rest(), Case.Rest) << Case.Name << ", cut at " << Cut;
    }
  }
}

TEST(TypedTextSplit, NothingAfterTheNulCounts) {
  TLineSplitter Splitter;
  std::vector<std::string> Lines;
  Splitter.Feed(std::string_view("a\nb\0c\n", 6), Lines);
  EXPECT_TRUE(Splitter.Ended());
  Splitter.Feed("d\n", Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Splitter.Rest(), "b");
}

TEST(TypedTextSplit, CrAtAChunkEndThenAnotherLine) {
  TLineSplitter Splitter;
  std::vector<std::string> Lines;
  Splitter.Feed("a\r", Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"a"}));  // the line is complete at once
  Splitter.Feed("", Lines);                           // an empty read changes nothing
  Splitter.Feed("\n", Lines);
  Splitter.Feed("\n", Lines);  // a second LF is a break of its own
  EXPECT_EQ(Lines, (std::vector<std::string>{"a", ""}));
}

class QueuedLinesTest : public ConsoleTest {
 protected:
  void Run() { ASSERT_TRUE(Console.RunToIdleOrInput(1000000)); }
};

TEST_F(QueuedLinesTest, IdleRunsEachLineInOrder) {
  Take();
  Console.QueueLines({"1+1", "2+2"});
  // The first line runs at once; the second waits for the first to end.
  EXPECT_EQ(Console.PendingLines(), 1u);
  EXPECT_EQ(Take(), std::vector<TLogged>{Navy("1+1")});
  Run();
  EXPECT_EQ(Take(), (std::vector<TLogged>{Green("2"), Navy("2+2"), Green("4")}));
  EXPECT_EQ(Console.PendingLines(), 0u);
  EXPECT_EQ(Console.History[253].Text(), "1+1");
  EXPECT_EQ(Console.History[254].Text(), "2+2");
}

TEST_F(QueuedLinesTest, LinesThatStartNothingAreTakenAtOnce) {
  Take();
  Console.QueueLines({"2*-3", "x:=4"});  // a compile error leaves the console idle
  EXPECT_EQ(Console.PendingLines(), 0u);
  Run();
  EXPECT_EQ(Take(), (std::vector<TLogged>{
                        Navy("2*-3"), Maroon("compile error in line 1: invalid expression"),
                        Navy("x:=4"), Green("4")}));
}

TEST_F(QueuedLinesTest, WaitingProgramTakesTheNextLineAsItsAnswer) {
  ASSERT_TRUE(Console.ExecuteLines({"input x", "input y", "print x+y"}, "add"));
  Run();
  Take();
  Console.QueueLines({"oops(", "3", "4", "x*y"});
  // A parse error keeps it waiting: "3" is the answer, "4" waits for the next input.
  EXPECT_EQ(Console.PendingLines(), 2u);
  Run();
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("oops("), Maroon("parse error, type again"),
                                          Navy("3"), Navy("4"), Green("7"), Navy("x*y"),
                                          Green("12")}));
}

TEST_F(QueuedLinesTest, BusyProgramKeepsTheLinesUntilItEnds) {
  Type("n:=0");
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "n:=n+1", "if n<50 goto 1"}, "count"));
  Take();
  Console.QueueLines({"n"});
  EXPECT_EQ(Console.PendingLines(), 1u);
  Console.StepperTimer();
  EXPECT_EQ(Console.PendingLines(), 1u);  // not dropped like a line typed now
  Run();
  EXPECT_EQ(Take(), (std::vector<TLogged>{Maroon("50"), Navy("n"), Green("50")}));
}

TEST_F(QueuedLinesTest, AbortTakesTheNextLineDropStopsThem) {
  ASSERT_TRUE(Console.ExecuteLines({"label 1", "goto 1"}, "loop"));
  Console.QueueLines({"1", "2"});
  Take();
  Console.MTerminateClick();  // the menu's abort: the lines go on
  EXPECT_EQ(Take(), (std::vector<TLogged>{Maroon("script aborted by user"), Navy("1")}));
  Console.DropPendingLines();  // what Esc does before it aborts
  Console.MTerminateClick();
  Run();
  EXPECT_EQ(Take(), std::vector<TLogged>{Maroon("script aborted by user")});
  EXPECT_EQ(Console.PendingLines(), 0u);
  EXPECT_EQ(Console.History[254].Text(), "1");
}

TEST_F(QueuedLinesTest, OverflowKeepsTheLineAndDropsTheRest) {
  struct TKeepingHost : TFakeHost {
    std::vector<std::string> Kept;
    void LineKept(std::string_view Line) override { Kept.emplace_back(Line); }
  } Keeper;
  TConsole Own(Keeper);
  Own.FormCreate(1);
  Own.QueueLines({"a:=1e400", "b:=2"});
  EXPECT_EQ(Keeper.Errors, std::vector<std::string>{"Floating point overflow"});
  EXPECT_EQ(Keeper.Kept, std::vector<std::string>{"a:=1e400"});
  EXPECT_EQ(Own.PendingLines(), 0u);
  EXPECT_FALSE(Own.Running());
}

struct TMoveCase {
  TLogMove Move;
  int32_t From;
  int32_t To;
};

TEST_F(ConsoleTest, LogKeysMoveTheScrollPosition) {
  for (int I = 0; I < 40; ++I) Console.AddLogLine(clGreen, "x");
  const int32_t Min = Console.ScrollMin();
  const int32_t Newest = TConsole::LogNewest;
  const TMoveCase Cases[] = {
      {TLogMove::LineOlder, Newest, Newest - 1}, {TLogMove::LineNewer, Newest - 5, Newest - 4},
      {TLogMove::LineNewer, Newest, Newest},     {TLogMove::LineOlder, Min, Min},
      {TLogMove::PageOlder, Newest, Newest - 10}, {TLogMove::PageNewer, Newest - 12, Newest - 2},
      {TLogMove::PageNewer, Newest - 3, Newest}, {TLogMove::PageOlder, Min + 4, Min},
      {TLogMove::Oldest, Newest, Min},           {TLogMove::Newest, Min, Newest},
  };
  for (const TMoveCase& Case : Cases) {
    Console.SetScrollPos(Case.From);
    Console.MoveLog(Case.Move, 10);
    EXPECT_EQ(Console.ScrollPos(), Case.To) << static_cast<int>(Case.Move) << " from " << Case.From;
  }
  Console.SetScrollPos(Newest);
  Console.MoveLog(TLogMove::PageOlder, 0);  // a box lower than a line still moves
  EXPECT_EQ(Console.ScrollPos(), Newest - 1);
}

}  // namespace

// The log store and the scroll numbers the window's scroll bar mirrors; start-up.
#include "ConsoleFixture.h"

namespace {

// Exercises the console's log store, its scroll position and its start-up, with a fake host that
// records the lines and scroll changes it is told of. The store has 256 places: the newest line is
// at 255, older ones lie below it, and LogFirst is the place of the oldest. Adding a line shifts
// the others down and brings the scroll position back to 255. The fixture supplies a started
// console; the ConsoleStart tests create their own and must call FormCreate themselves.
TEST_F(ConsoleTest, StartShowsWelcomeLineAlone) {
  EXPECT_EQ(Console.LogLines[255].Text(), "Welcome to Wexo's Calculator!");
  EXPECT_EQ(Console.LogLines[255].Color, clMaroon);
  EXPECT_EQ(Console.LogLines[254].Length, 0);
  EXPECT_EQ(Console.LogFirst, 255);
  // One below LogFirst here: the minimum does not rise above 254, so even a single line leaves one
  // step to scroll.
  EXPECT_EQ(Console.ScrollMin(), 254);
  EXPECT_EQ(Console.ScrollPos(), 255);
  EXPECT_EQ(Console.PC, -1);
  EXPECT_EQ(Console.InputVar, '\0');
  EXPECT_EQ(Console.HistoryPos, 255);
  EXPECT_EQ(Console.HistoryFirst, 255);
  EXPECT_EQ(RandomSeed, 12345u);
  EXPECT_TRUE(Host.Lines.empty());  // placed directly, not added
}

TEST(ConsoleStart, ClockSeedIsMillisecondsOfTheDay) {
  TFakeHost Host;
  TConsole Console(Host);
  // This value is above the 86400000 milliseconds of a day, so the check fails if FormCreate
  // leaves the seed alone.
  RandomSeed = 0xFFFFFFFFu;
  Console.FormCreate();
  EXPECT_LT(RandomSeed, 24u * 60 * 60 * 1000);
}

TEST_F(ConsoleTest, WheelRightAfterStart) {
  struct Step {
    bool TowardUser;
    int32_t Pos;
    // The total since the start, not the number for this step. The second notch in a direction
    // meets the end of the range and adds nothing.
    int Changes;
  };
  const Step Steps[] = {{false, 254, 1}, {false, 254, 1}, {true, 255, 2}, {true, 255, 2}};
  for (const Step& S : Steps) {
    Console.WheelNotch(S.TowardUser);
    EXPECT_EQ(Console.ScrollPos(), S.Pos);
    EXPECT_EQ(Host.ScrollChanges, S.Changes);
  }
}

struct TFillCase {
  int Added;
  int32_t LogFirst;
  int32_t ScrollMin;
  const char* Oldest;  // LogLines[LogFirst]
};

TEST_F(ConsoleTest, FillingTheStore) {
  // LogFirst is 255 less the lines added, down to 0. The 256th line pushes the welcome line out,
  // and after 300 the oldest is 300 - 256 + 1 = 45.
  const TFillCase Cases[] = {
      {0, 255, 254, "Welcome to Wexo's Calculator!"},
      {1, 254, 254, "Welcome to Wexo's Calculator!"},
      {254, 1, 1, "Welcome to Wexo's Calculator!"},
      {255, 0, 0, "Welcome to Wexo's Calculator!"},
      {256, 0, 0, "1"},
      {300, 0, 0, "45"},
  };
  // The count carries over from case to case on one console, so the cases must stay in ascending
  // order.
  int Added = 0;
  for (const TFillCase& C : Cases) {
    while (Added < C.Added) Console.AddLogLine(clGreen, std::to_string(++Added));
    EXPECT_EQ(Console.LogFirst, C.LogFirst) << C.Added;
    EXPECT_EQ(Console.ScrollMin(), C.ScrollMin) << C.Added;
    EXPECT_EQ(Console.ScrollPos(), 255) << C.Added;
    EXPECT_EQ(Console.LogLines[C.LogFirst].Text(), C.Oldest) << C.Added;
    // The count goes on past the store's size (the welcome line is not counted).
    EXPECT_EQ(Console.LinesAdded, C.Added);
  }
  EXPECT_EQ(Console.LogLines[255].Text(), "300");
}

TEST_F(ConsoleTest, LongTextCutEmptyTextKept) {
  const std::string Long(300, 'x');
  Console.AddLogLine(clNavy, Long);
  Console.AddLogLine(clGreen, "");
  // The store keeps the first 251 characters. The empty line still takes a place, which is why
  // LogFirst has moved by two.
  EXPECT_EQ(Console.LogLines[254].Text(), Long.substr(0, 251));
  EXPECT_EQ(Console.LogLines[254].Color, clNavy);
  EXPECT_EQ(Console.LogLines[255].Text(), "");
  EXPECT_EQ(Console.LogLines[255].Color, clGreen);
  EXPECT_EQ(Console.LogFirst, 253);
  // The host sees the whole text (nomira-cli prints it at full length).
  EXPECT_EQ(Host.Lines, (std::vector<TLogged>{Navy(Long), Green("")}));
}

TEST_F(ConsoleTest, AddingALineScrollsBackToTheNewest) {
  for (int I = 0; I < 10; ++I) Console.AddLogLine(clGreen, "l");
  // Ten lines put LogFirst at 245, so 250 is a valid place and not one the range has corrected.
  Console.SetScrollPos(250);
  EXPECT_EQ(Console.ScrollPos(), 250);
  Console.AddLogLine(clGreen, "new");
  EXPECT_EQ(Console.ScrollPos(), 255);
}

TEST_F(ConsoleTest, ScrollPositionHeldInRange) {
  for (int I = 0; I < 5; ++I) Console.AddLogLine(clGreen, "l");
  ASSERT_EQ(Console.ScrollMin(), 250);
  const struct {
    int32_t Asked;
    int32_t Pos;
  } Cases[] = {{0, 250}, {249, 250}, {251, 251}, {300, 255}, {-5, 250}};
  for (const auto& C : Cases) {
    Console.SetScrollPos(C.Asked);
    EXPECT_EQ(Console.ScrollPos(), C.Pos) << C.Asked;
  }
  // The last case above leaves the position at 250, so asking for 250 again must not notify the
  // host.
  const int Before = Host.ScrollChanges;
  Console.SetScrollPos(250);  // no change, no repaint
  EXPECT_EQ(Host.ScrollChanges, Before);
}

TEST_F(ConsoleTest, CompileErrorsLandInThisLog) {
  Type("goto 1");
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy("goto 1"),
                                          Maroon("compile error in line 1: unresolved label 1")}));
}

// A console that goes away takes its compile log sink with it.
TEST(ConsoleStart, SinkRemovedWithItsConsole) {
  {
    TFakeHost Host;
    TConsole Console(Host);
    Console.FormCreate(1);
  }
  // The console is destroyed by now. This compile fails and has an error to report, which must not
  // go to an object that no longer exists.
  TProgram Program;
  CompileScript({"if"}, Program);
  EXPECT_TRUE(CompileFailed);
}

}  // namespace

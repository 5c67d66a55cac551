// Hostile input through the console core: typed lines of a mebibyte and more, a million
// nested parentheses, million-line scripts, script files of binary bytes, endless loops,
// output beyond the log's line length, a hundred thousand log lines, and widths and
// decimals at their caps and beyond. Each gets the answer it must get; the ASan build
// checks that nothing leaks.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "tests/console/ConsoleFixture.h"

namespace {

constexpr size_t MiB = size_t{1} << 20;

// Reserves the full length first, so a million appends do not reallocate the string. A count of 0
// gives an empty string.
std::string Repeat(std::string_view Piece, size_t Times) {
  std::string S;
  S.reserve(Piece.size() * Times);
  for (size_t I = 0; I < Times; ++I) S += Piece;
  return S;
}

// Concatenation by appending ("literal" + std::string trips GCC 12's -Wrestrict).
std::string Join(std::initializer_list<std::string_view> Parts) {
  // The parts are views. Temporaries in the caller's braces, such as the string from Repeat, live
  // until the end of the full expression that contains the call, so they can still be read here.
  // The result holds its own copy.
  std::string S;
  for (std::string_view P : Parts) S += P;
  return S;
}

// "1+1+...+1" of Ones terms.
std::string Chain(size_t Ones) {
  // Ones must be at least 1, because Ones - 1 is unsigned and would wrap at 0. The text has 2 *
  // Ones - 1 characters and evaluates to Ones: Chain(3) is "1+1+1", five characters with the value
  // 3.
  return Join({"1", Repeat("+1", Ones - 1)});
}

// The closing side is one ')' per level, so Open has to contain exactly one unclosed parenthesis,
// as "(", "abs(" and "2^(" do, or the line is unbalanced.
std::string Nested(std::string_view Open, std::string_view Inner, size_t Depth) {
  return Repeat(Open, Depth) + std::string(Inner) + std::string(Depth, ')');
}

// ---------------------------------------------------------------------------------------
// Typed lines

struct TLineCase {
  const char* Name;
  // Called in the test body, so the case table holds a small callable here and the long line
  // exists only while its test runs.
  std::function<std::string()> Line;
  std::vector<TLogged> Expected;  // after the echo
  // When set, Enter must return false and the host must have received exactly that one message.
  // Expected is still compared, so it stays empty for such a case.
  bool Overflow = false;          // "Floating point overflow" in a message box instead
};

// GoogleTest prints a parameter through this operator. Without it, a failing case would be shown
// as a dump of the struct's raw bytes.
std::ostream& operator<<(std::ostream& Os, const TLineCase& C) {
  return Os << C.Name;
}

class HostileLine : public ConsoleTest, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(HostileLine, GetsItsAnswer) {
  const TLineCase& C = GetParam();
  const std::string Line = C.Line();
  // Only the overflow makes Enter return false. A line that does not compile still returns true,
  // and its error arrives as a log line.
  EXPECT_EQ(Console.Enter(Line), !C.Overflow);
  ASSERT_TRUE(Console.RunToIdleOrInput(10));
  // The length check further down reads Host.Lines.back() after this call, so it depends on Take()
  // leaving Host.Lines filled.
  std::vector<TLogged> Logged = Take();
  ASSERT_FALSE(Logged.empty());
  // A failed EXPECT_TRUE prints the expression and the note, while EXPECT_EQ would print both
  // strings, which can be megabytes long.
  EXPECT_TRUE(Logged.front() == Navy(Line)) << "the echo is the whole line";
  Logged.erase(Logged.begin());
  EXPECT_EQ(Logged, C.Expected);
  // Compares the whole list, so an unexpected message box fails the ordinary cases too.
  EXPECT_EQ(Host.Errors, C.Overflow ? std::vector<std::string>{"Floating point overflow"}
                                    : std::vector<std::string>{});
  EXPECT_EQ(Console.PC, -1);
  // The log keeps at most 251 characters of each line, the history 255.
  EXPECT_EQ(Console.LogLines[TConsole::LogSize - 1].Length,
            std::min<size_t>(Host.Lines.back().Text.size(), TConsole::LogTextMax));
  // The newest entry sits in the last slot but one. Lines that produce no output, such as blanks
  // and comments, are recorded as well: a 15-character line keeps its 15 characters, a mebibyte of
  // blanks keeps 255.
  EXPECT_EQ(Console.History[TConsole::HistorySize - 2].Length,
            std::min<size_t>(Line.size(), TConsole::HistoryTextMax));
}

const std::vector<TLogged> InvalidExpression = {
    Maroon("compile error in line 1: invalid expression")};

// The lambda at the end turns Name into the test's name, so names must be unique in the suite and
// hold only letters, digits and underscores. The padded results follow from the caps: "print
// 1:255:216" gives 37 blanks, "1." and 216 zeros, 37 + 2 + 216 = 255 characters. -1.2e36 fills the
// same 255 with no blank left: a sign, 37 digits, the point and 216 zeros. A general width stops
// at 1000, hence 999 blanks before the "1".
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileLine,
    ::testing::Values(
        TLineCase{"ChainOfOneMiB", [] { return Chain(MiB / 2); }, {Green("524288")}},
        TLineCase{"AssignmentOfOneMiB",
                  [] {
                    return Join({"x:=", Chain(MiB / 2)});
                  },
                  {Green("524288")}},
        TLineCase{
            "MillionNestedParentheses", [] { return Nested("(", "7", 1000000); }, {Green("7")}},
        TLineCase{"MillionOpenParentheses", [] { return std::string(1000000, '(') + "7"; },
                  InvalidExpression},
        TLineCase{"MillionCloseParentheses",
                  [] {
                    return Join({"7", std::string(1000000, ')')});
                  },
                  InvalidExpression},
        TLineCase{"MillionNestedCalls", [] { return Nested("abs(", "1", 1000000); },
                  {Green("1")}},
        TLineCase{"MillionSigns", [] { return std::string(1000000, '-') + "1"; },
                  InvalidExpression},
        TLineCase{"MillionPlusSigns", [] { return std::string(1000000, '+') + "1"; },
                  InvalidExpression},
        TLineCase{"PowerChainOfMillion",
                  [] { return Repeat("2^", 1000000) + "1"; },
                  {Maroon("math error")}},
        // 2^2^2^2^2 overflows; the levels above it go on from the failed node's 0.
        TLineCase{"MillionNestedPowers", [] { return Nested("2^(", "1", 1000000); },
                  {Maroon("math error")}},
        TLineCase{"LettersOfOneMiB", [] { return std::string(MiB, 'x'); }, InvalidExpression},
        TLineCase{"DigitsOfOneMiB", [] { return std::string(MiB, '9'); }, {}, true},
        TLineCase{"TinyFractionOfOneMiB",
                  [] {
                    // The value is 10 to the power -1048577, far below the smallest positive
                    // double, so it becomes 0 without an error.
                    return Join({"0.", std::string(MiB, '0'), "1"});
                  },
                  {Green("0")}},
        TLineCase{"ExponentOfOneMiBDigits",
                  [] {
                    // The exponent fits no integer type, yet the answer must be a plain 0, as for
                    // any number too small for a double.
                    return Join({"1e-", std::string(MiB, '9')});
                  },
                  {Green("0")}},
        TLineCase{"HugeExponentIsInfinity",
                  [] {
                    // An exponent that is too large yields INF as an ordinary result, whereas the
                    // mebibyte of nines in DigitsOfOneMiB ends in the overflow message box.
                    return Join({"1e", std::string(MiB, '9')});
                  },
                  {Green("INF")}},
        TLineCase{"BlanksOfOneMiB", [] { return std::string(MiB, ' '); }, {}},
        TLineCase{"ControlBytesOfOneMiB", [] { return std::string(MiB, '\x01'); }, {}},
        TLineCase{"NullBytesOfOneMiB", [] { return std::string(MiB, '\0'); }, {}},
        TLineCase{"CommentOfOneMiB",
                  [] {
                    return Join({"#", std::string(MiB, '\xff')});
                  },
                  {}},
        TLineCase{"InvalidUtf8", [] { return std::string("\xc3\x28\xff\xfe"); }, InvalidExpression},
        TLineCase{"NullByteInsideExpression",
                  [] {
                    // The literal is split because "\02" would be read as a single octal escape.
                    // The explicit length 4 is needed because a string built from a plain pointer
                    // ends at the null byte and would be just "1+".
                    return std::string(
                        "1+\0"
                        "2",
                        4);
                  },
                  InvalidExpression},
        TLineCase{"PrintOfOneMiBText",
                  [] {
                    // The host receives the text whole; only the copy in LogLines is cut.
                    return Join({"print \"", std::string(MiB, 'a'), "\""});
                  },
                  {Green(std::string(MiB, 'a'))}},
        TLineCase{"PrintOfBinaryText",
                  [] { return std::string("print \"\x01\x7f\x80\xff\"", 12); },
                  {Green(std::string("\x01\x7f\x80\xff", 4))}},
        // Widths and decimals at their caps and beyond.
        TLineCase{"FixedAtBothCaps",
                  [] { return std::string("print 1:255:216"); },
                  {Green(Join({std::string(37, ' '), "1.", std::string(216, '0')}))}},
        TLineCase{"FixedBeyondBothCaps",
                  [] { return std::string("print 1:256:217"); },
                  {Green(Join({std::string(37, ' '), "1.", std::string(216, '0')}))}},
        TLineCase{
            "FixedLongestPositional",
            [] { return std::string("print -1.2e36:255:216"); },
            {Green(Join({"-1199999999999999962000000000000000000.", std::string(216, '0')}))}},
        TLineCase{"FixedScientificAtWidthCap",
                  [] { return std::string("print 1e300:9999:9"); },
                  {Green(std::string(229, ' ') + " 1.00000000000000005E+0300")}},
        TLineCase{"GeneralWidthAtIntMax",
                  [] { return std::string("print 1:2147483647"); },
                  {Green(std::string(999, ' ') + "1")}},
        TLineCase{"GeneralWidthHexIntMax",
                  [] { return std::string("print 1:$7FFFFFFF"); },
                  {Green(std::string(999, ' ') + "1")}},
        TLineCase{"WidthBeyondInt32",
                  [] { return std::string("print 1:2147483648"); },
                  {Maroon("compile error in line 1: invalid length specification")}},
        TLineCase{"WidthHexWrapsNegative",
                  [] { return std::string("print 1:$FFFFFFFF"); },
                  {Maroon("compile error in line 1: invalid length specification")}},
        TLineCase{"DecimalsBeyondInt32",
                  [] { return std::string("print 1:1:2147483648"); },
                  {Maroon("compile error in line 1: invalid decimals specification")}},
        TLineCase{
            "HexWidthAtCap", [] { return std::string("print hex -1:8"); }, {Green("FFFFFFFF")}},
        TLineCase{"HexWidthBeyondCap",
                  [] { return std::string("print hex 1:9"); },
                  {Maroon("compile error in line 1: invalid BaseN length specification")}},
        TLineCase{"BinWidthAtCap",
                  [] { return std::string("print bin 5:32"); },
                  {Green(std::string(29, '0') + "101")}},
        TLineCase{"BinWidthBeyondCap",
                  [] { return std::string("print bin 5:33"); },
                  {Maroon("compile error in line 1: invalid BaseN length specification")}},
        TLineCase{"OctWidthBeyondCap",
                  [] { return std::string("print oct 1:11"); },
                  {Maroon("compile error in line 1: invalid BaseN length specification")}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------------------
// Scripts

struct TScriptCase {
  const char* Name;
  std::function<std::vector<std::string>()> Lines;
  std::vector<TLogged> Expected;  // after "compiling and executing script t"
};

std::ostream& operator<<(std::ostream& Os, const TScriptCase& C) {
  return Os << C.Name;
}

class HostileScript : public ConsoleTest, public ::testing::WithParamInterface<TScriptCase> {};

TEST_P(HostileScript, GetsItsAnswer) {
  const TScriptCase& C = GetParam();
  Console.ExecuteLines(C.Lines(), "t");
  // The limit turns a run that does not end into a failed assertion instead of a hang. The
  // million-line cases need only about a tenth of it.
  ASSERT_TRUE(Console.RunToIdleOrInput(10'000'000));
  std::vector<TLogged> Logged = Take();
  ASSERT_FALSE(Logged.empty());
  EXPECT_EQ(Logged.front(), Maroon("compiling and executing script t"));
  Logged.erase(Logged.begin());
  EXPECT_EQ(Logged, C.Expected);
  EXPECT_EQ(Console.PC, -1);
}

std::vector<std::string> Lines(size_t Count, const std::string& Line) {
  return std::vector<std::string>(Count, Line);
}

// A is the function's own copy, extended and handed back, so the caller's vector stays as it was.
std::vector<std::string> Cat(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Taking L by value and returning it moves the vector when the argument is a temporary, so
// wrapping a million lines does not copy them.
std::vector<std::string> With(std::vector<std::string> L, std::string Last) {
  L.push_back(std::move(Last));
  return L;
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileScript,
    ::testing::Values(
        TScriptCase{
            "MillionAssignments", [] { return Lines(1000000, "a:=a+1"); }, {Maroon("1000000")}},
        TScriptCase{"MillionBlankLines", [] { return Lines(1000000, ""); }, {}},
        TScriptCase{"MillionComments", [] { return Lines(1000000, "# nothing"); }, {}},
        TScriptCase{"MillionOpenIfs",
                    [] { return Lines(1000000, "if 1"); },
                    {Maroon("compile error in line 1000001: unfinished IF")}},
        TScriptCase{"ErrorOnTheMillionthLine",
                    [] { return With(Lines(999999, "b:=1"), "b:="); },
                    {Maroon("compile error in line 1000000: invalid expression")}},
        TScriptCase{"ForwardJumpOverAMillionLines",
                    [] {
                      // If the jump landed early, some of the assignments would run and a maroon
                      // value would follow the green 5.
                      return With(With(Cat({"goto 9"}, Lines(1000000, "a:=a+1")), "label 9"),
                                  "print 5");
                    },
                    {Green("5")}},
        TScriptCase{"UnresolvedLabelAfterAMillionLines",
                    [] { return Cat({"goto 9"}, Lines(1000000, "a:=a+1")); },
                    {Maroon("compile error in line 1: unresolved label 9")}},
        TScriptCase{"OneLineOfOneMiB", [] { return Lines(1, Chain(MiB / 2)); }, {Green("524288")}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------------------
// Script files of any bytes, read as the script list reads them

struct TFileCase {
  const char* Name;
  // A std::string, because the content may include null bytes. Literals with such bytes need their
  // length spelled out: "print 1\n\0print 2\n" is 7 + 1 + 1 + 7 + 1 = 17 bytes.
  std::string Bytes;
  std::vector<TLogged> Expected;  // after "compiling and executing script t"
};

std::ostream& operator<<(std::ostream& Os, const TFileCase& C) {
  return Os << C.Name;
}

class HostileFile : public ConsoleTest, public ::testing::WithParamInterface<TFileCase> {
 protected:
  // Runs even when an ASSERT has left the test body early, so the temporary file is removed then
  // too. Path is still empty if the body never got as far as naming the file.
  void TearDown() override {
    if (!Path.empty()) std::remove(Path.c_str());
  }
  std::string Path;
};

TEST_P(HostileFile, GetsItsAnswer) {
  const TFileCase& C = GetParam();
  // The process id keeps test processes running side by side from overwriting each other's file.
  // Cases within one process run in turn and reuse the name after TearDown has removed it.
  Path = (std::filesystem::temp_directory_path() /
          ("nomira-hostile-" + std::to_string(::getpid()) + ".nomira.txt"))
             .string();
  {
    // The stream lives in its own block so that its destructor flushes and closes the file before
    // ExecuteScript reads it. Binary mode and a counted write keep line ends and null bytes
    // exactly as given.
    std::ofstream Out(Path, std::ios::binary);
    Out.write(C.Bytes.data(), static_cast<std::streamsize>(C.Bytes.size()));
  }
  // True also for a script that does not compile, as in EveryByteValue, whose error is then found
  // in the log.
  ASSERT_TRUE(Console.ExecuteScript(Path, "t"));
  ASSERT_TRUE(Console.RunToIdleOrInput(10'000'000));
  std::vector<TLogged> Logged = Take();
  ASSERT_FALSE(Logged.empty());
  EXPECT_EQ(Logged.front(), Maroon("compiling and executing script t"));
  Logged.erase(Logged.begin());
  EXPECT_EQ(Logged, C.Expected);
}

std::string AllBytesFromOne() {
  std::string S;
  // The counter is an int because an unsigned char could not reach 256 and the loop would not end.
  // It starts at 1 since a null byte would end the script text at once.
  for (int B = 1; B < 256; ++B) S += static_cast<char>(B);
  return S;
}

// "\r", "\n" and their pairs all separate lines, and blank lines between them do no harm. In
// MixedLineEnds a, b and c become 1, 2 and 3, so d is 3 + 1 and the run ends with a maroon 4.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileFile,
    ::testing::Values(
        // Line 1 (bytes 1..9) and line 2 (11, 12) are blank; line 3 starts at 14.
        TFileCase{"EveryByteValue",
                  AllBytesFromOne(),
                  {Maroon("compile error in line 3: invalid expression")}},
        TFileCase{"InvalidUtf8",
                  "print \"\xc3\x28\xe2\x82\xff\"\na:=1",
                  {Green("\xc3\x28\xe2\x82\xff"), Maroon("1")}},
        // An editor's byte-order mark is no part of the script.
        TFileCase{"ByteOrderMarkBeforeAssignment",
                  "\xef\xbb\xbf"
                  "a:=1",
                  {Green("1")}},
        TFileCase{"NullByteEndsTheText", std::string("print 1\n\0print 2\n", 17), {Green("1")}},
        TFileCase{"NullByteFirst", std::string("\0print 1", 8), {}},
        TFileCase{"OnlyCarriageReturns", std::string(100000, '\r'), {}},
        TFileCase{"CarriageReturnLineEnds", "a:=1\rb:=a+1\r", {Maroon("2")}},
        TFileCase{"MixedLineEnds", "a:=1\r\nb:=2\n\rc:=3\n\n\r\r\nd:=c+1", {Maroon("4")}},
        TFileCase{"OnlyLineFeeds", std::string(100000, '\n'), {}}, TFileCase{"EmptyFile", "", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------------------
// Runs that would not end, and runs that log a lot

TEST_F(ConsoleTest, EndlessLoopStopsAtTheAbort) {
  Console.ExecuteLines({"i:=0", "label 1", "i:=i+1", "goto 1"}, "loop");
  // A round is two steps, the increment and the goto; the label is stepped over only on the way
  // in. So 2 + 2 * 100000 steps leave i at exactly 100000, and another budget would change the
  // value expected below.
  EXPECT_FALSE(Console.RunToIdleOrInput(200002));  // two steps, then 100000 rounds
  EXPECT_TRUE(Console.Running());
  // Ends the run without a further step. The abort message is logged first, then the last assigned
  // value.
  Console.MTerminateClick();
  EXPECT_EQ(Take(), (std::vector<TLogged>{Maroon("compiling and executing script loop"),
                                          Maroon("script aborted by user"), Maroon("100000")}));
  EXPECT_EQ(Console.PC, -1);
  // The aborted run must leave the same idle state as one that ends by itself: no program, and
  // both host flags back at their resting values.
  EXPECT_TRUE(Console.Prog.Commands.empty());
  EXPECT_TRUE(Host.Scripts);
  EXPECT_FALSE(Host.Terminate);
}

TEST_F(ConsoleTest, EndlessWriteLoopGathersOneOutputLine) {
  // "write" without "writeln" gathers output until the run ends: the pending line grows
  // with the run (by one write per step) and is logged whole when the user aborts it.
  Console.ExecuteLines({"label 1", "write 7", "goto 1"}, "w");
  EXPECT_FALSE(Console.RunToIdleOrInput(200001));  // one step, then 100000 rounds
  // One character per write, all still pending: nothing of it has reached the log yet.
  EXPECT_EQ(Console.OutLine.size(), 100000u);
  Console.MTerminateClick();
  const std::vector<TLogged> Logged = Take();
  // The heading, the abort message and the gathered line. No maroon value follows, because this
  // script assigns nothing.
  ASSERT_EQ(Logged.size(), 3u);
  EXPECT_EQ(Logged[1], Maroon("script aborted by user"));
  EXPECT_EQ(Logged[2], Green(std::string(100000, '7')));
  EXPECT_EQ(Console.LogLines[TConsole::LogSize - 1].Text(), std::string(251, '7'));
}

TEST_F(ConsoleTest, HundredThousandLogLines) {
  Console.ExecuteLines({"i:=0", "label 1", "i:=i+1", "print i", "if i<100000 goto 1"}, "many");
  // A round takes about three steps, so the run needs some 300000 and stays well inside the limit.
  ASSERT_TRUE(Console.RunToIdleOrInput(1000000));
  // One heading, 100000 printed numbers and the final value of i. With the heading at index 0, the
  // number k stands at index k.
  ASSERT_EQ(Host.Lines.size(), 100002u);
  EXPECT_EQ(Host.Lines[100000], Green("100000"));
  EXPECT_EQ(Host.Lines[100001], Maroon("100000"));
  // The store keeps the newest 256 lines.
  EXPECT_EQ(Console.LogFirst, 0);
  EXPECT_EQ(Console.ScrollMin(), 0);
  // The oldest line kept is number 100002 - 256 = 99746 of the host's list, which by that
  // numbering holds the text "99746".
  EXPECT_EQ(Console.LogLines[0].Text(), "99746");
  EXPECT_EQ(Console.LogLines[254].Text(), "100000");
  EXPECT_EQ(Console.LogLines[255].Text(), "100000");
  // The last two lines have the same text, so the colour is what tells the final value from the
  // last print.
  EXPECT_EQ(Console.LogLines[255].Color, clMaroon);
}

TEST_F(ConsoleTest, ThousandsOfTypedLinesKeepTheNewestHistory) {
  // The 300 trailing blanks push each line past the 255 characters that the history keeps, so
  // cutting is tested together with the dropping of old entries.
  for (int I = 0; I < 3000; ++I) Type(std::to_string(I) + std::string(300, ' '));
  EXPECT_EQ(Console.HistoryFirst, 0);
  // The 4 digits and 251 blanks make up the 255 characters kept.
  EXPECT_EQ(Console.History[254].Text(), Join({"2999", std::string(251, ' ')}));
  // Slots 0 to 254 hold the newest 255 lines, so the oldest is 2999 - 254 = 2745.
  EXPECT_EQ(Console.History[0].Text().substr(0, 4), "2745");
  std::string Box;
  int Ups = 0;
  while (Console.HistoryUp(Box)) ++Ups;
  // One step up for each stored line; after the oldest, HistoryUp returns false and the loop ends.
  EXPECT_EQ(Ups, 255);
}

}  // namespace

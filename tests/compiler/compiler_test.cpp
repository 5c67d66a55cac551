// Script compiler: statement forms, write arguments, labels, IF blocks and compile errors,
// checked through the program dump and the captured compile log.
#include "compiler/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TLog = std::vector<std::pair<TLogColor, std::string>>;

// Shared by the test groups below: it routes the compile log into Log, keeps the compiled Program
// for inspection and turns it into text for comparison.
class CompilerTest : public ::testing::Test {
 protected:
  // The sink is global and captures this fixture, so it may live only as long as the test does.
  // Each text is copied, because the view handed in need not outlive the call.
  void SetUp() override {
    SetCompileLogSink([this](TLogColor Color, std::string_view Text) {
      Log.emplace_back(Color, std::string(Text));
    });
  }
  // Without this the next message, from whatever test, would be written into a fixture that no
  // longer exists.
  void TearDown() override { SetCompileLogSink(nullptr); }

  // Starts from an empty program and log, so the result and Messages() describe this script alone,
  // even when a test compiles several. An overflowing literal throws out of here before a dump is
  // made.
  std::string Compile(const std::vector<std::string>& Lines) {
    FreeProgram(Program);
    Log.clear();
    CompileScript(Lines, Program);
    // The dump is taken after a failed compilation too, which lets tests see what the failure left
    // in the program.
    return DumpProgram(Program);
  }

  // The log texts; every compile error is written in maroon.
  std::vector<std::string> Messages() const {
    std::vector<std::string> Texts;
    for (const auto& [Color, Text] : Log) {
      // An EXPECT rather than an ASSERT, since an ASSERT needs a function that returns void; a
      // wrong colour is reported and the text is still collected.
      EXPECT_EQ(Color, clMaroon) << Text;
      Texts.push_back(Text);
    }
    return Texts;
  }

  // Owns its expression trees. Tests that need more than the dump read its commands directly after
  // Compile().
  TProgram Program;
  TLog Log;
};

// A script that compiles without a message into the given dump.
struct TCase {
  // Also becomes part of the test's name, so it must be unique within its group and made of
  // letters and digits.
  const char* Name;
  std::vector<std::string> Lines;
  // One line per command: index, opcode, then the fields, with -1 or "-" for what is not set. The
  // param of a jump is the index of the command to go on with, so a jump to a label at index 0
  // shows param=1. Empty for a script that emits no commands.
  std::string Dump;
};

// GoogleTest finds this overload through the argument's type and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const TCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// One generator for several case types; it needs nothing but a Name member that converts to a
// string.
template <typename T>
std::string CaseName(const ::testing::TestParamInfo<T>& Info) {
  return Info.param.Name;
}

// CompilerTest already brings the GoogleTest base class, so only the parameter interface is added.
// TestWithParam would add a second copy of that base.
class CompilesTo : public CompilerTest, public ::testing::WithParamInterface<TCase> {};

TEST_P(CompilesTo, Dump) {
  // Has to come first, because the two checks after it read the log and the flag this compilation
  // leaves. In an IF block, "if" jumps to the first command of the else branch, "else" becomes a
  // goto past the block, and "endif" emits nothing: with one assignment in each branch the if gets
  // param=3 and the goto param=4.
  EXPECT_EQ(Compile(GetParam().Lines), GetParam().Dump);
  // A right dump is not enough: a message logged along the way would fail the case too.
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_FALSE(CompileFailed);
}

// ---------------------------------------------------------------------------------------
// Assignments, expression lines, comments

INSTANTIATE_TEST_SUITE_P(
    Assignments, CompilesTo,
    ::testing::ValuesIn(std::vector<TCase>{
        {"UpperCaseDestination", {"A:=5"}, "0 assign ch=a param=-1 dec=-1 expr=5 text=\"\"\n"},
        {"WholeLineLowerCased",
         {"X:=SIN(Y)^2"},
         "0 assign ch=x param=-1 dec=-1 expr=(^ (sin y) 2) text=\"\"\n"},
        // The expression is everything after ":=", blanks included (a blank before a number
        // is accepted by the parser).
        {"ExpressionKeepsBlanks",
         {"b:= 2+ 3"},
         "0 assign ch=b param=-1 dec=-1 expr=(+ 2 3) text=\"\"\n"},
        {"LineIsTrimmed",
         {" \t\x01 c:=1 \r\n\x1f"},
         "0 assign ch=c param=-1 dec=-1 expr=1 text=\"\"\n"},
        {"ExpressionLineGoesToAns",
         {"5*4"},
         "0 assign ch=_ param=-1 dec=-1 expr=(* 5 4) text=\"\"\n"},
        // An expression line is one word: the rest of the line is ignored.
        {"ExpressionLineEndsAtBlank",
         {"5 * 4"},
         "0 assign ch=_ param=-1 dec=-1 expr=5 text=\"\"\n"},
        {"ExpressionLineReadsAns",
         {"ANS+1"},
         "0 assign ch=_ param=-1 dec=-1 expr=(+ _ 1) text=\"\"\n"},
        {"BlankAndCommentLinesAreSkipped",
         {"", "   ", "\t", "# a:=1", "// note", "; x", "/x:=2"},
         ""},
        {"NoLines", {}, ""},
        {"CommentsDoNotShiftIndices",
         {"# head", "a:=1", "", "b:=2"},
         "0 assign ch=a param=-1 dec=-1 expr=1 text=\"\"\n"
         "1 assign ch=b param=-1 dec=-1 expr=2 text=\"\"\n"},
    }),
    CaseName<TCase>);

// ---------------------------------------------------------------------------------------
// Writes and their format specifications

INSTANTIATE_TEST_SUITE_P(
    Writes, CompilesTo,
    ::testing::ValuesIn(std::vector<TCase>{
        {"QuotedTextKeepsCaseAndBlanks",
         {"print \"Hello  World\""},
         "0 writeln ch=- param=-1 dec=-1 expr=- text=\"Hello  World\"\n"},
        {"EmptyQuotedText", {"write \"\""}, "0 write ch=- param=-1 dec=-1 expr=- text=\"\"\n"},
        {"InnerQuotesKept",
         {"echo \"say \"hi\" now\""},
         "0 writeln ch=- param=-1 dec=-1 expr=- text=\"say \\\"hi\\\" now\"\n"},
        {"QuotedTextLooksLikeASpec",
         {"writeln \"x:8:2\""},
         "0 writeln ch=- param=-1 dec=-1 expr=- text=\"x:8:2\"\n"},
        {"KeywordsAreCaseInsensitive",
         {"WRITE x", "Print y"},
         "0 write ch=- param=-1 dec=-1 expr=x text=\"\"\n"
         "1 writeln ch=- param=-1 dec=-1 expr=y text=\"\"\n"},
        {"RestAfterTheArgumentIgnored",
         {"print x # note"},
         "0 writeln ch=- param=-1 dec=-1 expr=x text=\"\"\n"},
        // The word is "x:": an empty width and decimals part, and "5" is ignored.
        {"EmptySpecAfterColon",
         {"print x: 5"},
         "0 writeln ch=- param=-1 dec=-1 expr=x text=\"\"\n"},
        {"WidthAndDecimals", {"print x:8:2"}, "0 writeln ch=- param=8 dec=2 expr=x text=\"\"\n"},
        {"WidthZeroAccepted", {"print x:0"}, "0 writeln ch=- param=0 dec=-1 expr=x text=\"\"\n"},
        {"HexWidth", {"print x:$10"}, "0 writeln ch=- param=16 dec=-1 expr=x text=\"\"\n"},
        {"HexPrefixes",
         {"print x:x1F", "print x:0x1f:$A"},
         "0 writeln ch=- param=31 dec=-1 expr=x text=\"\"\n"
         "1 writeln ch=- param=31 dec=10 expr=x text=\"\"\n"},
        {"SignedAndLeadingZeros",
         {"print x:+7:007", "print x:-0"},
         "0 writeln ch=- param=7 dec=7 expr=x text=\"\"\n"
         "1 writeln ch=- param=0 dec=-1 expr=x text=\"\"\n"},
        {"LargestWidths",
         {"print x:2147483647", "print x:$7fffffff", "print x:$000000010"},
         "0 writeln ch=- param=2147483647 dec=-1 expr=x text=\"\"\n"
         "1 writeln ch=- param=2147483647 dec=-1 expr=x text=\"\"\n"
         "2 writeln ch=- param=16 dec=-1 expr=x text=\"\"\n"},
        // The width and decimals part is cut to 100 characters before it is read.
        {"SpecCutAtHundredCharacters",
         {"print x:" + std::string(100, '0') + "5"},
         "0 writeln ch=- param=0 dec=-1 expr=x text=\"\"\n"},
        {"Bases",
         {"write hex x", "write bin x", "write oct x"},
         "0 write ch=\\x04 param=-1 dec=-1 expr=x text=\"\"\n"
         "1 write ch=\\x01 param=-1 dec=-1 expr=x text=\"\"\n"
         "2 write ch=\\x03 param=-1 dec=-1 expr=x text=\"\"\n"},
        {"BaseLimits",
         {"print hex x:8", "print bin x:32", "print oct x:10", "print HEX x:1"},
         "0 writeln ch=\\x04 param=8 dec=-1 expr=x text=\"\"\n"
         "1 writeln ch=\\x01 param=32 dec=-1 expr=x text=\"\"\n"
         "2 writeln ch=\\x03 param=10 dec=-1 expr=x text=\"\"\n"
         "3 writeln ch=\\x04 param=1 dec=-1 expr=x text=\"\"\n"},
        // A base write takes the whole rest of the line, blanks included, and its
        // width and decimals part is not lower-cased.
        {"BaseArgumentIsTheWholeRest",
         {"print hex a+ 1:0X4", "print oct a: 3"},
         "0 writeln ch=\\x04 param=4 dec=-1 expr=(+ a 1) text=\"\"\n"
         "1 writeln ch=\\x03 param=3 dec=-1 expr=a text=\"\"\n"},
        {"BaseSpecCutBeforeItsSecondColon",
         {"print hex x:" + std::string(99, ' ') + "8:1"},
         "0 writeln ch=\\x04 param=8 dec=-1 expr=x text=\"\"\n"},
    }),
    CaseName<TCase>);

// ---------------------------------------------------------------------------------------
// Labels, jumps, input, skip, exit

INSTANTIATE_TEST_SUITE_P(
    LabelsAndJumps, CompilesTo,
    ::testing::ValuesIn(std::vector<TCase>{
        {"BackwardGoto",
         {"Label A", "x:=x+1", "goto a"},
         "0 label ch=a param=-1 dec=-1 expr=- text=\"\"\n"
         "1 assign ch=x param=-1 dec=-1 expr=(+ x 1) text=\"\"\n"
         "2 goto ch=- param=1 dec=-1 expr=- text=\"\"\n"},
        // A forward jump keeps its label character after it is resolved.
        {"ForwardGoto",
         {"goto 5", "x:=1", "lbl 5", "y:=2"},
         "0 goto ch=5 param=3 dec=-1 expr=- text=\"\"\n"
         "1 assign ch=x param=-1 dec=-1 expr=1 text=\"\"\n"
         "2 label ch=5 param=-1 dec=-1 expr=- text=\"\"\n"
         "3 assign ch=y param=-1 dec=-1 expr=2 text=\"\"\n"},
        // Forward jumps go to the last definition, backward ones to the latest above them.
        {"LabelDefinedTwice",
         {"goto 1", "label 1", "x:=1", "goto 1", "label 1", "y:=2"},
         "0 goto ch=1 param=5 dec=-1 expr=- text=\"\"\n"
         "1 label ch=1 param=-1 dec=-1 expr=- text=\"\"\n"
         "2 assign ch=x param=-1 dec=-1 expr=1 text=\"\"\n"
         "3 goto ch=- param=2 dec=-1 expr=- text=\"\"\n"
         "4 label ch=1 param=-1 dec=-1 expr=- text=\"\"\n"
         "5 assign ch=y param=-1 dec=-1 expr=2 text=\"\"\n"},
        {"LabelOnLastLineTargetsPastTheEnd",
         {"goto z", "label z"},
         "0 goto ch=z param=2 dec=-1 expr=- text=\"\"\n"
         "1 label ch=z param=-1 dec=-1 expr=- text=\"\"\n"},
        {"IfThenAndIfGoto",
         {"label 5", "if x then 5 extra", "IF y>1 GOTO q", "label q"},
         "0 label ch=5 param=-1 dec=-1 expr=- text=\"\"\n"
         "1 ifgoto ch=- param=1 dec=-1 expr=x text=\"\"\n"
         "2 ifgoto ch=q param=4 dec=-1 expr=(> y 1) text=\"\"\n"
         "3 label ch=q param=-1 dec=-1 expr=- text=\"\"\n"},
        {"Input",
         {"input a", "input _", "INPUT Z"},
         "0 input ch=a param=-1 dec=-1 expr=- text=\"\"\n"
         "1 input ch=_ param=-1 dec=-1 expr=- text=\"\"\n"
         "2 input ch=z param=-1 dec=-1 expr=- text=\"\"\n"},
        {"SkipTakesOneWord",
         {"skip x>1 y"},
         "0 skip ch=- param=-1 dec=-1 expr=(> x 1) text=\"\"\n"},
        {"ExitSetsOnlyTheOpcode", {"exit now"}, "0 exit ch=- param=-1 dec=-1 expr=- text=\"\"\n"},
    }),
    CaseName<TCase>);

// ---------------------------------------------------------------------------------------
// IF blocks

INSTANTIATE_TEST_SUITE_P(IfBlocks, CompilesTo,
                         ::testing::ValuesIn(std::vector<TCase>{
                             {"WithoutElseJumpsPastTheBlock",
                              {"if x", "a:=1", "endif", "b:=2"},
                              "0 if ch=- param=2 dec=-1 expr=x text=\"\"\n"
                              "1 assign ch=a param=-1 dec=-1 expr=1 text=\"\"\n"
                              "2 assign ch=b param=-1 dec=-1 expr=2 text=\"\"\n"},
                             {"WithElse",
                              {"if x", "a:=1", "else", "a:=2", "fi", "b:=3"},
                              "0 if ch=- param=3 dec=-1 expr=x text=\"\"\n"
                              "1 assign ch=a param=-1 dec=-1 expr=1 text=\"\"\n"
                              "2 goto ch=- param=4 dec=-1 expr=- text=\"\"\n"
                              "3 assign ch=a param=-1 dec=-1 expr=2 text=\"\"\n"
                              "4 assign ch=b param=-1 dec=-1 expr=3 text=\"\"\n"},
                             {"EmptyBranches",
                              {"if x", "else", "endif"},
                              "0 if ch=- param=2 dec=-1 expr=x text=\"\"\n"
                              "1 goto ch=- param=2 dec=-1 expr=- text=\"\"\n"},
                             {"Nested",
                              {"if a", "if b", "x:=1", "else", "x:=2", "endif", "else", "if c",
                               "x:=3", "fi", "endif"},
                              "0 if ch=- param=6 dec=-1 expr=a text=\"\"\n"
                              "1 if ch=- param=4 dec=-1 expr=b text=\"\"\n"
                              "2 assign ch=x param=-1 dec=-1 expr=1 text=\"\"\n"
                              "3 goto ch=- param=5 dec=-1 expr=- text=\"\"\n"
                              "4 assign ch=x param=-1 dec=-1 expr=2 text=\"\"\n"
                              "5 goto ch=- param=8 dec=-1 expr=- text=\"\"\n"
                              "6 if ch=- param=8 dec=-1 expr=c text=\"\"\n"
                              "7 assign ch=x param=-1 dec=-1 expr=3 text=\"\"\n"},
                         }),
                         CaseName<TCase>);

// ---------------------------------------------------------------------------------------
// Compile errors

struct TErrorCase {
  const char* Name;
  std::vector<std::string> Lines;
  // The whole log in order, not just one expected entry. There are two messages when an IF is left
  // open and a jump also has no label, since labels are still resolved after the first error.
  std::vector<std::string> Messages;
};

void PrintTo(const TErrorCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// Shares its name with the global list of error places, so inside this namespace that list has to
// be written ::CompileErrors.
class CompileErrors : public CompilerTest, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(CompileErrors, AreLoggedWithTheirLineNumbers) {
  // The dump is ignored here; only the messages and the flag matter.
  Compile(GetParam().Lines);
  EXPECT_EQ(Messages(), GetParam().Messages);
  EXPECT_TRUE(CompileFailed);
}

// The braces build a list with a single element, for the usual case of one message per script.
std::vector<std::string> One(const std::string& Text) {
  return {Text};
}

// Many rows sit one step beyond something the tables above accept. Width 2147483647 compiles,
// while 2147483648 and its hexadecimal form $80000000 do not; hex takes 8 digits but not 9, oct 10
// but not 11. A plain width may be 0, a binary one may not. A ":=" inside quoted text still makes
// the line an assignment, and after the second colon the whole rest counts as decimals, so "1:2"
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Messages, CompileErrors,
    ::testing::ValuesIn(std::vector<TErrorCase>{
        {"AnsIsNoDestination",
         {"_:=5"},
         One("compile error in line 1: invalid assignment destination")},
        {"DigitIsNoDestination",
         {"1:=5"},
         One("compile error in line 1: invalid assignment destination")},
        {"BacktickIsNoDestination",
         {"`:=5"},
         One("compile error in line 1: invalid assignment destination")},
        {"AssignmentNotAtPositionTwo",
         {"a := 5"},
         One("compile error in line 1: invalid assignment")},
        {"AnsAssignment", {"ans:=5"}, One("compile error in line 1: invalid assignment")},
        {"AssignmentInsideQuotedText",
         {"print \"a:=b\""},
         One("compile error in line 1: invalid assignment")},
        {"EmptyAssignedExpression", {"a:="}, One("compile error in line 1: invalid expression")},
        {"BadExpressionLine", {"5*"}, One("compile error in line 1: invalid expression")},
        {"LoneQuote", {"print \""}, One("compile error in line 1: invalid expression")},
        {"QuotedTextWithSpec",
         {"print \"x\":5"},
         One("compile error in line 1: invalid expression")},
        {"PrintAlone", {"print"}, One("compile error in line 1: invalid expression")},
        {"BaseWithoutExpression",
         {"print hex"},
         One("compile error in line 1: invalid expression")},
        {"IfAlone", {"if"}, One("compile error in line 1: invalid expression")},
        {"SkipAlone", {"skip"}, One("compile error in line 1: invalid expression")},
        // The condition is parsed before the word after it is looked at.
        {"ConditionBeforeWord", {"if 5* do 1"}, One("compile error in line 1: invalid expression")},
        {"EmptyLength",
         {"print x::2"},
         One("compile error in line 1: invalid length specification")},
        {"EmptyDecimals",
         {"print x:5:"},
         One("compile error in line 1: invalid decimals specification")},
        {"NegativeLength",
         {"print x:-1"},
         One("compile error in line 1: invalid length specification")},
        {"NegativeDecimals",
         {"print x:5:-2"},
         One("compile error in line 1: invalid decimals specification")},
        {"LengthTooLarge",
         {"print x:2147483648"},
         One("compile error in line 1: invalid length specification")},
        {"HexLengthReadsNegative",
         {"print x:$80000000"},
         One("compile error in line 1: invalid length specification")},
        {"NineSignificantHexDigits",
         {"print x:$123456789"},
         One("compile error in line 1: invalid length specification")},
        {"PrefixWithoutDigits",
         {"print x:0x"},
         One("compile error in line 1: invalid length specification")},
        {"SignWithoutDigits",
         {"print x:+"},
         One("compile error in line 1: invalid length specification")},
        {"SignedHex",
         {"print x:-$5"},
         One("compile error in line 1: invalid length specification")},
        {"TrailingGarbage",
         {"print x:5a"},
         One("compile error in line 1: invalid length specification")},
        {"DecimalsAfterSecondColonWhole",
         {"print x:5:1:2"},
         One("compile error in line 1: invalid decimals specification")},
        {"HexTooWide",
         {"print hex x:9"},
         One("compile error in line 1: invalid BaseN length specification")},
        {"BinZeroWidth",
         {"print bin x:0"},
         One("compile error in line 1: invalid BaseN length specification")},
        {"OctTooWide",
         {"print oct x:11"},
         One("compile error in line 1: invalid BaseN length specification")},
        {"BaseUnreadableLength",
         {"print hex x:abc"},
         One("compile error in line 1: invalid length specification")},
        {"BaseNegativeLength",
         {"print hex x:-1"},
         One("compile error in line 1: invalid length specification")},
        {"BaseWithDecimals",
         {"print hex x:2:1"},
         One("compile error in line 1: decimals not allowed in BaseN")},
        {"TwoCharacterLabel", {"label 10"}, One("compile error in line 1: illegal label")},
        {"GotoWithoutLabel", {"goto"}, One("compile error in line 1: illegal label")},
        {"UnderscoreLabel", {"lbl _"}, One("compile error in line 1: illegal label")},
        {"IfThenWithoutLabel", {"if x then"}, One("compile error in line 1: illegal label")},
        {"IfWithOtherWord", {"if x do 5"}, One("compile error in line 1: invalid word")},
        {"InputAns", {"input ans"}, One("compile error in line 1: illegal variable")},
        {"InputBacktick", {"input `"}, One("compile error in line 1: illegal variable")},
        {"InputAlone", {"input"}, One("compile error in line 1: illegal variable")},
        {"EndifWithoutIf", {"endif"}, One("compile error in line 1: ENDIF without IF")},
        {"FiWithoutIf", {"a:=1", "fi"}, One("compile error in line 2: ENDIF without IF")},
        {"ElseWithoutIf", {"else"}, One("compile error in line 1: ELSE without IF")},
        {"DuplicateElse",
         {"if x", "a:=1", "else", "else", "endif"},
         One("compile error in line 4: duplicate ELSE")},
        {"ElseAfterInnerBlockClosed",
         {"if x", "if y", "endif", "else", "else"},
         One("compile error in line 5: duplicate ELSE")},
        // Blank lines and comments count; only the first error inside the lines is reported.
        {"FirstErrorOnly",
         {"", "a:=", "# c", "b:=2", "label 10"},
         One("compile error in line 2: invalid expression")},
        {"FirstErrorStopsBeforeUnfinishedIf",
         {"if x", "goto 7", "1:=2"},
         One("compile error in line 3: invalid assignment destination")},
        {"UnfinishedIfNamesTheLineAfterTheLast",
         {"if x"},
         One("compile error in line 2: unfinished IF")},
        {"UnfinishedIfAfterTrailingComments",
         {"if x", "if y", "endif", "", "#"},
         One("compile error in line 6: unfinished IF")},
        {"UnresolvedLabel", {"goto 1"}, One("compile error in line 1: unresolved label 1")},
        {"UnresolvedLabelNamesTheJumpLine",
         {"a:=1", "", "if a then q", "label r"},
         One("compile error in line 3: unresolved label q")},
        {"SecondPassStopsAtFirstUnresolved",
         {"goto x", "goto y"},
         One("compile error in line 1: unresolved label x")},
        {"UnfinishedIfThenUnresolvedLabel",
         {"if x", "goto 7"},
         std::vector<std::string>{"compile error in line 3: unfinished IF",
                                  "compile error in line 2: unresolved label 7"}},
    }),
    CaseName<TErrorCase>);

// ---------------------------------------------------------------------------------------
// What a failed compilation leaves behind

TEST_F(CompilerTest, ErrorInsideTheLinesKeepsEmittedCommandsAndDropsTheRest) {
  // Four lines give four entries, though only the first was compiled. The other three print as
  // label with param=0 and dec=0, whereas a real label has -1 in both. The program is therefore
  // not fit to run as it stands, and CompileFailed has to be looked at first.
  const std::string Dump = Compile({"a:=1", "print x:-1", "b:=2", "c:=3"});
  EXPECT_TRUE(CompileFailed);
  // Pre-sized to the number of lines; the failing write and every later line are absent.
  EXPECT_EQ(Dump,
            "0 assign ch=a param=-1 dec=-1 expr=1 text=\"\"\n"
            "1 label ch=- param=0 dec=0 expr=- text=\"\"\n"
            "2 label ch=- param=0 dec=0 expr=- text=\"\"\n"
            "3 label ch=- param=0 dec=0 expr=- text=\"\"\n");
}

TEST_F(CompilerTest, UnfinishedIfStillCutsAndResolves) {
  // Unlike an error inside the lines, an IF left open is noticed only after all of them have been
  // compiled. The five entries are cut to the three commands emitted, and the forward jump still
  // gets its target, one past the label at index 2. The open "if" keeps param=-1, because no end
  // was found for it.
  EXPECT_EQ(Compile({"goto 1", "if x", "label 1", "", ""}),
            "0 goto ch=1 param=3 dec=-1 expr=- text=\"\"\n"
            "1 if ch=- param=-1 dec=-1 expr=x text=\"\"\n"
            "2 label ch=1 param=-1 dec=-1 expr=- text=\"\"\n");
  // Five lines were given, two of them blank, so the line after the last is number 6.
  EXPECT_EQ(Messages(), One("compile error in line 6: unfinished IF"));
}

TEST_F(CompilerTest, NextCompilationClearsTheFailure) {
  Compile({"endif"});
  // An ASSERT, because without a failure to begin with the check below would prove nothing.
  ASSERT_TRUE(CompileFailed);
  Compile({"a:=1"});
  EXPECT_FALSE(CompileFailed);
}

TEST_F(CompilerTest, WithoutSinkMessagesAreDroppedButTheFlagIsSet) {
  // Replaces the sink that SetUp installed. TearDown clears it again, which does no harm.
  SetCompileLogSink(nullptr);
  Compile({"else"});
  EXPECT_TRUE(CompileFailed);
  // Log belongs to the fixture and is filled only by its own sink, so an empty log shows that the
  // message did not go there.
  EXPECT_TRUE(Log.empty());
}

// An overflowing literal is no compile error: it abandons the compilation.
TEST_F(CompilerTest, OverflowAbandonsTheCompilationAndGoesOnUp) {
  // The literal overflows in a different place each time: an assignment, an else branch with its
  // IF still open, the argument of a base write, and a condition after a jump that waits for its
  // label. In the last three, commands have already been emitted and must be given up again. A
  // double ends near 1.8e308, so 1e400 and 1e999 are both out of range.
  const std::vector<std::vector<std::string>> Scripts = {
      {"b:=1e400"},
      {"label 1", "if x", "a:=1", "else", "b:=1e400", "endif"},
      {"print x", "write hex 1e400:4"},
      {"goto 9", "if 1e999 then 9"},
  };
  for (const auto& Lines : Scripts) {
    SCOPED_TRACE(Lines.back());
    Compile({"endif"});  // a failed compilation before, so the flag must be cleared
    // The failed "endif" has just logged a message; left in place, it would make the last check of
    // the loop fail.
    Log.clear();
    // Calls the compiler directly, without the freeing and clearing that Compile() does first, so
    // the program must come out empty whatever the failed compilation before it left there.
    EXPECT_THROW(CompileScript(Lines, Program), EOverflow);
    EXPECT_TRUE(Program.Commands.empty());
    // The flag stays false here, so a caller that looks only at CompileFailed would take the empty
    // program for a success; the exception has to be handled as well.
    EXPECT_FALSE(CompileFailed);
    EXPECT_TRUE(Log.empty());
  }
}

// ---------------------------------------------------------------------------------------
// Ownership of the compiled trees (leaks show under the sanitizer build)

TEST_F(CompilerTest, BlankCommandDefaults) {
  EXPECT_EQ(BlankCommand.Op, 0);
  EXPECT_EQ(BlankCommand.Ch, '\0');
  EXPECT_EQ(BlankCommand.Expr, nullptr);
  // -1 means not given. Zero cannot serve for that, since "print x:0" is a valid width and dumps
  // as param=0.
  EXPECT_EQ(BlankCommand.Param, -1);
  EXPECT_EQ(BlankCommand.Decimals, -1);
  EXPECT_TRUE(BlankCommand.Text.empty());
}

TEST_F(CompilerTest, FreeProgramReleasesEverything) {
  Compile({"a:=1+2", "print \"text\"", "if a", "b:=sin(a)", "endif"});
  // Five lines but four commands, since "endif" emits none.
  ASSERT_EQ(Program.Commands.size(), 4u);
  FreeProgram(Program);
  EXPECT_TRUE(Program.Commands.empty());
  // Capacity 0 shows that the storage itself is given back, which clearing the vector alone would
  // not do.
  EXPECT_EQ(Program.Commands.capacity(), 0u);
  FreeProgram(Program);  // an empty program stays empty
  EXPECT_TRUE(Program.Commands.empty());
}

TEST_F(CompilerTest, ProgramsMoveWithoutCopying) {
  Compile({"a:=1+2", "print x:4"});
  // Remembered as a bare address, without ownership: finding the same address later proves that
  // the tree was handed over and not rebuilt.
  const PExprNode Tree = Program.Commands[0].Expr.get();

  TProgram Moved(std::move(Program));
  // Reading the program after the move is intended: it must be empty, so that only Moved releases
  // the trees.
  EXPECT_TRUE(Program.Commands.empty());
  ASSERT_EQ(Moved.Commands.size(), 2u);
  EXPECT_EQ(Moved.Commands[0].Expr.get(), Tree);

  // Replacing a program that failed to compile releases its commands and zero entries.
  TProgram Failed;
  // The third line has no expression, so Failed holds two commands with trees and one zero entry.
  // The assignment below has to release all of that before it takes over the new commands.
  CompileScript({"a:=2*3", "b:=4", "c:="}, Failed);
  ASSERT_TRUE(CompileFailed);
  Failed = std::move(Moved);
  EXPECT_TRUE(Moved.Commands.empty());
  // The first tree is still at the address noted at the start, after two moves.
  EXPECT_EQ(Failed.Commands[0].Expr.get(), Tree);

  // A move onto itself leaves a program that is whole or empty, and every tree is
  // released exactly once when it goes (the sanitizer build checks that).
  TProgram& Alias = Failed;
  // Going through a reference keeps the move onto itself from being flagged by compilers that warn
  // about the plain form.
  Failed = std::move(Alias);
  // Either outcome is accepted. The emptiness test must stay on the left, since entry 0 may be
  // read only if there is one.
  EXPECT_TRUE(Failed.Commands.empty() || Failed.Commands[0].Expr.get() == Tree);
}

// A script far longer than any call stack or quadratic step would survive.
TEST_F(CompilerTest, MillionLineScriptCompiles) {
  std::vector<std::string> Lines;
  const int N = 1000000;
  Lines.reserve(N);
  Lines.push_back("goto e");
  for (int I = 1; I < N - 1; ++I) Lines.push_back(I % 2 ? "if x>1" : "endif");
  Lines.push_back("label e");
  // Called directly because Compile() would also build a dump with a line for each of the half
  // million commands. The fixture's program is still empty, so nothing needs freeing first.
  CompileScript(Lines, Program);
  EXPECT_FALSE(CompileFailed);
  // One goto, 499,999 ifs and one label make 500,001 commands; the endifs add none.
  ASSERT_EQ(Program.Commands.size(), static_cast<size_t>(N / 2 + 1));
  // The label is the last command, at index 500,000, so the jump goes one past it, to the end of
  // the program.
  EXPECT_EQ(Program.Commands.front().Param, N / 2 + 1);
  // The first block is empty, so its "if" at index 1 simply goes on with the next command.
  EXPECT_EQ(Program.Commands[1].Param, 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Where commands, ignored text and errors stand in the script

namespace {

struct TPlaceCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<int32_t> CommandLines;                  // 0-based, one per command
  // The line counts from 0. The text is what a statement leaves unread behind its argument,
  // without the blank in front: for "print 5 * 4" it is "* 4".
  std::vector<std::pair<size_t, std::string>> Tails;  // line, the text ignored there
};

void PrintTo(const TPlaceCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class CompiledPlaces : public CompilerTest, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(CompiledPlaces, NameTheirLines) {
  const TPlaceCase& C = GetParam();
  TCompileNotes Notes;
  // Each kind of note is asked for separately. The line numbers end up in Program.Lines, the
  // ignored texts in Notes.Tails.
  Notes.RecordLines = Notes.RecordTails = true;
  CompileScript(C.Lines, Program, &Notes);
  // After an error the program may contain entries that belong to no line, so comparing further
  // would say little.
  ASSERT_FALSE(CompileFailed);
  EXPECT_EQ(Program.Lines, C.CommandLines);
  EXPECT_EQ(Program.Lines.size(), Program.Commands.size());
  std::vector<std::pair<size_t, std::string>> Got;
  // Start and Length refer to the line as written, with its indentation. In "  print 5 * 4" the
  // argument "5" is at 8 and the ignored text starts at 10 with length 3.
  for (const TIgnoredTail& T : Notes.Tails)
    Got.emplace_back(T.Line, C.Lines[T.Line].substr(T.Tail.Start, T.Tail.Length));
  EXPECT_EQ(Got, C.Tails);

  // Unasked, a compilation notes nothing.
  FreeProgram(Program);
  // Without the notes argument the same script must compile with no line numbers stored.
  CompileScript(C.Lines, Program);
  EXPECT_TRUE(Program.Lines.empty());
}

// "else" has a line of its own in the list because it emits a goto; blank lines, comments and
// "endif" have none, yet they still count in the numbering.
INSTANTIATE_TEST_SUITE_P(Places, CompiledPlaces,
                         ::testing::ValuesIn(std::vector<TPlaceCase>{
                             {"BlankAndCommentLinesCount",
                              {"", "# c", "a:=1", "  print 5 * 4", "label 1", "goto 1 now"},
                              {2, 3, 4, 5},
                              {{3, "* 4"}, {5, "now"}}},
                             {"IfBlocks",
                              {"if x>1", "  print 1 # note", "else", "  write x", "endif"},
                              {0, 1, 2, 3},  // "endif" emits nothing
                              {{1, "# note"}}},
                         }),
                         CaseName<TPlaceCase>);

struct TErrorLineCase {
  const char* Name;
  std::vector<std::string> Lines;
  // Counts from 0, one less than the number in the message. For an IF left open it equals the
  // number of lines, so it names no existing line and must be checked before it is used as an
  // index.
  size_t ErrorLine;
};

class CompileErrorLines : public CompilerTest,
                          public ::testing::WithParamInterface<TErrorLineCase> {};

TEST_P(CompileErrorLines, AreTheLinesTheMessagesName) {
  Compile(GetParam().Lines);
  ASSERT_TRUE(CompileFailed);
  EXPECT_EQ(CompileErrorLine, GetParam().ErrorLine);
  // Guards the access to the first message below.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("line " + std::to_string(GetParam().ErrorLine + 1) + ":"),
            std::string::npos);
}

// The missing label is discovered only after the last line has been read, yet the line reported is
// that of the jump, here index 1 of three.
INSTANTIATE_TEST_SUITE_P(
    Lines, CompileErrorLines,
    ::testing::Values(TErrorLineCase{"InsideTheLines", {"a:=1", "", "else"}, 2},
                      TErrorLineCase{"UnresolvedLabelNamesTheJump", {"a:=1", "goto 7", "b:=2"}, 1},
                      TErrorLineCase{"UnfinishedIfNamesTheLineAfter", {"if x", "a:=1"}, 2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every compile error is placed: the line it stands in and the characters it is about,
// which a front end marks beside the message.
TEST_F(CompilerTest, EveryCompileErrorHasItsPlace) {
  struct {
    std::vector<std::string> Lines;
    // Without the leading "compile error in line N: ", which is why the log is searched for it and
    // not compared with it.
    std::string Message;
    size_t Line;
    // The characters as the script has them, so "Endif" keeps its capital although keywords are
    // read in any case. Empty where the expected word is absent, as after a lone "goto".
    std::string Place;
  } const Cases[] = {
      {{"_:=5"}, "invalid assignment destination", 0, "_"},
      {{"a:=2**3"}, "invalid expression", 0, "2**3"},
      {{"  print 2*-3:8"}, "invalid expression", 0, "2*-3"},
      {{"a := 5"}, "invalid assignment", 0, ":="},
      {{"label 10"}, "illegal label", 0, "10"},
      {{"goto"}, "illegal label", 0, ""},
      {{"print x:a:2"}, "invalid length specification", 0, "a"},
      {{"print x:5:-1"}, "invalid decimals specification", 0, "-1"},
      {{"print hex x:2:1"}, "decimals not allowed in BaseN", 0, ":1"},
      {{"print hex x:9"}, "invalid BaseN length specification", 0, "9"},
      {{"input 5"}, "illegal variable", 0, "5"},
      {{"if 2 > 1 then 1"}, "invalid word", 0, ">"},
      {{"x:=1", "Endif"}, "ENDIF without IF", 1, "Endif"},
      {{"else"}, "ELSE without IF", 0, "else"},
      {{"if x", "else", "ELSE"}, "duplicate ELSE", 2, "ELSE"},
      // The message names the line after the last; the place is the "if" left open.
      {{"if x", "  IF y", "  endif", "a:=1"}, "unfinished IF", 0, "if"},
      {{"if x", "  IF y", "a:=1"}, "unfinished IF", 1, "IF"},
      {{"a:=1", "if x goto 9", "b:=2"}, "unresolved label 9", 1, "9"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Lines.back());
    Compile(C.Lines);
    // The leading colons are needed: the bare name would mean the test class above. ASSERT, since
    // the first entry is read next.
    ASSERT_EQ(::CompileErrors.size(), 1u);
    const TCompileErrorPlace& E = ::CompileErrors[0];
    // Label is zero except for a jump without a target. There the fault's text ends in a blank and
    // the label character completes it, giving "unresolved label 9".
    EXPECT_EQ(std::string(CompileFaultText(E.Fault)) + (E.Label ? std::string(1, E.Label) : ""),
              C.Message);
    // at() throws when no message was logged, where plain indexing would be undefined.
    EXPECT_NE(Messages().at(0).find(C.Message), std::string::npos);
    EXPECT_EQ(E.Line, C.Line);
    EXPECT_EQ(C.Lines[E.Line].substr(E.Place.Start, E.Place.Length), C.Place);
  }
  // An unfinished IF and an unresolved label are both placed.
  Compile({"if x then 7", "if y"});
  ASSERT_EQ(::CompileErrors.size(), 2u);
  EXPECT_EQ(::CompileErrors[0].Fault, cfUnfinishedIf);
  EXPECT_EQ(::CompileErrors[0].Line, 1u);
  EXPECT_EQ(::CompileErrors[1].Fault, cfUnresolvedLabel);
  EXPECT_EQ(::CompileErrors[1].Line, 0u);
}

TEST_F(CompilerTest, AnOverflowNamesItsLineAndExpression) {
  EXPECT_THROW(Compile({"a:=1", "  print 2+1e400:8"}), EOverflow);
  // Checked before the value is read below. The place outlives the exception, so a caller can ask
  // for it after catching.
  ASSERT_TRUE(CompileOverflow.has_value());
  EXPECT_EQ(CompileOverflow->Line, 1u);
  // Two blanks and "print " come before the expression, which makes 8. The place covers the whole
  // expression, not just the literal that overflows, and leaves out the width ":8".
  EXPECT_EQ(CompileOverflow->Place.Start, 8u);
  EXPECT_EQ(CompileOverflow->Place.Length, 7u);  // "2+1e400"
  Compile({"a:=1"});
  // The next compilation clears the place, so an old overflow is not mistaken for a new one.
  EXPECT_FALSE(CompileOverflow.has_value());
}

}  // namespace

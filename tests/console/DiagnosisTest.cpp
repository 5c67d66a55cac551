// The marks of an echoed line, the reasons and certain rewrites, and the preview.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/Diagnosis.h"
#include "ConsoleFixture.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

// ---------------------------------------------------------------------------------------
// Marks of an echoed line

std::optional<std::string> Cut(std::string_view Line, std::optional<TTextSpan> S) {
  // No mark and an empty mark are different results: an empty span at the end of "a:=" gives "",
  // not nullopt.
  if (!S) return std::nullopt;
  // Reports a span that reaches past the line, which substr would silently shorten; a start past
  // the end would make substr throw.
  EXPECT_LE(S->Start + S->Length, Line.size()) << Line;
  return std::string(Line.substr(S->Start, S->Length));
}

TEST(LineMarks, WhereTheLineStopsIsMarked) {
  struct {
    const char* Line;
    std::optional<std::string> Piece;
    size_t Start;
  } const Cases[] = {
      // The slip is marked: an operator the language lacks, a sign after an operator.
      {"2**3", "**", 1},
      {"2*-3", "-3", 2},
      {"1+&17", "&17", 2},
      {"2*", "*", 1},
      {"-", "-", 0},
      {"abc", "abc", 0},
      {"10!", "!", 2},
      {"x:=2+*3", "+", 4},
      {"X:=SIN(", "(", 6},
      {"print (1+2", "(", 6},
      {"print 1+2)", ")", 9},
      {"sin(1)(2)", "(", 6},
      {"log(8)", "log(8)", 0},
      {"log(8,)", ",)", 5},
      {"log(,8)", "(,", 3},
      {"sin()", "()", 3},
      {"$ff+1", "$ff+1", 0},
      {"2+$g", "$g", 2},
      {"pi2", "pi2", 0},
      // The blank ends the word: «sin» alone cannot be read.
      {"sin x", "sin", 0},
      {"  if x=1& then 3", "&", 8},
      {"x:=2 +3", " ", 4},
      // A statement's refused word, width or decimals, and a literal beyond the doubles.
      {"print y:8:2*", "2*", 10},
      {"goto 10", "10", 5},
      {"x := 5", ":=", 2},
      {"1+1e400", "1e400", 2},
      {"if x", "if", 0},
      // An empty expression is marked where it was expected.
      {"a:=", "", 3},
      {"print", "", 5},
      {"skip", "", 4},
      // Lines that read carry no mark.
      {"2+3", std::nullopt, 0},
      {"# 2**3", std::nullopt, 0},
  };
  // MarkLine gets the bare line with no script around it, so blocks and labels have to be complete
  // within that one line.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(Cut(C.Line, M.Stop), C.Piece);
    if (C.Piece && M.Stop) {
      // The text alone does not fix the place: in "sin(1)(2)" the piece "(" occurs at 3 and at 6,
      // and the second one is meant. Rows without a mark skip this check, so their Start of 0 says
      // nothing.
      EXPECT_EQ(M.Stop->Start, C.Start);
    }
  }
}

// Why a line stops and the line as surely meant; every rewrite here is also checked by
// EveryOfferedRewriteCompilesAndGivesWhatThePreviewShowed below.
struct TReasonCase {
  const char* Line;
  // Empty when the line reads. Such a line can still carry a rewrite, as "2 + 3" does, because its
  // tail is ignored.
  const char* Reason;
  // The whole line as it would be typed, not just the mended piece: "print 2*-3:8" becomes "print
  // 2*(-3):8". Empty where more than one meaning is possible, or where nothing can be typed in its
  // place.
  const char* Rewrite;
};
// The last test of this file also takes its lines from here. A row added with a rewrite is
// therefore previewed and run as well, and has to give the same result both ways.
const TReasonCase ReasonCases[] = {
    {"sinn(1)", "unknown function \"sinn\"; nearest: sin, sinh", "sin(1)"},
    {"x:=SINN(1)", "unknown function \"SINN\"; nearest: sin, sinh", "x:=sin(1)"},
    {"foo(1)", "unknown function \"foo\"", ""},
    {"xy", "unknown name \"xy\": variables are single letters, a to z", ""},
    {"mod(7)", "mod needs two: mod(a,b)", ""},
    {"sin(1,2)", "sin needs one: sin(x)", ""},
    {"sin()", "sin needs one: sin(x)", ""},
    {"sin x", "sin is a function: type sin(x)", ""},
    {"sqrt(2", "missing \")\": this \"(\" is never closed", ""},
    {"print 1+2)", "one \")\" too many: it closes nothing", ""},
    {"2*-3", "a sign right after an operator: type 2*(-3)", "2*(-3)"},
    {"print 2*-3:8", "a sign right after an operator: type 2*(-3)", "print 2*(-3):8"},
    {"2*1e-5", "a number with an exponent sign inside a longer expression: type 2*(1e-5)",
     "2*(1e-5)"},
    {"3<=4", "there is no <=: use (a<b)|(a=b); the comparisons are <, = and >", ""},
    // The slips new users make most (each reason names the language, not a statement).
    {"log(2, 8)", "an expression ends at its first blank: type log(2,8)", "log(2,8)"},
    {"mod(7, 3)", "an expression ends at its first blank: type mod(7,3)", "mod(7,3)"},
    {"sin( 1)", "an expression ends at its first blank: type sin(1)", "sin(1)"},
    {"sin(1 )", "an expression ends at its first blank: type sin(1)", "sin(1)"},
    {"(1 + 2)", "an expression ends at its first blank: type (1+2)", "(1+2)"},
    {"print log(2, 8):6", "an expression ends at its first blank: type log(2,8):6",
     "print log(2,8):6"},
    {"0x1F", "hexadecimal numbers are written $1F", "$1F"},
    {"print hex 255 :4", "no blank before \":4\": type print hex 255:4", "print hex 255:4"},
    {"write hex 255 :4", "no blank before \":4\": type write hex 255:4", "write hex 255:4"},
    {"x:=2 + 3", "a blank is allowed only in front of a number: type 2+3", "x:=2+3"},
    {"5!", "there is no factorial (and not(x) is the logical not)", ""},
    {"10!", "there is no factorial (and not(x) is the logical not)", ""},
    {"\"abc\"", "a text is written with print: print \"abc\"", ""},
    {"print \"abc", "a text needs its closing \"", "print \"abc\""},
    {"2(3+4)", "no implied multiplication: type 2*(3+4)", "2*(3+4)"},
    {"3,5", "the decimal point is \".\", as in 3.5", ""},
    {"2\xc3\x97"
     "3",
     "\xc3\x97 is no operator here: type 2*3", "2*3"},
    {"1_000", "no separators between digits: type 1000", "1000"},
    {"2pi", "no implied multiplication: type 2*pi", "2*pi"},
    {"3==4", "there is no ==: a single = compares; type 3=4", "3=4"},
    {"2**3", "there is no **: the power is ^, as in 2^3; type 2^3", "2^3"},
    {"7%3",
     "there is no % operator: the remainder is mod(a,b); % starts a binary number; type "
     "mod(7,3)",
     "mod(7,3)"},
    {"1e400", "\"1e400\" is beyond the range of numbers (at most 1.7976931348623157E308)", ""},
    // Statements: each compile error with its reason.
    {"x := 5", ":= must touch the variable's letter: type x:=5", "x:=5"},
    {"A := 5", ":= must touch the variable's letter: type A:=5", "A:=5"},
    {"ans:=5", ":= assigns only right after one letter a to z at the start of the line", ""},
    {"_:=5", "only a variable a to z takes a value with :=", ""},
    {"if 2 > 1 then 1", "a condition is one word: type 2>1", ""},  // no label 1 here
    {"skip 2 > 1", "", "skip 2>1"},  // it compiles: skip 2, "> 1" ignored
    {"label 10", "a label is one digit or one letter", ""},
    {"goto", "a label is missing: one digit or one letter", ""},
    {"goto 9", "no label 9", ""},
    {"input 5", "input takes a variable a to z (or _ for Ans)", ""},
    {"print x::2", "a width is a whole number from 0 up, as in x:8 or x:8:2", ""},
    {"print x:5:", "the decimals are a whole number from 0 up, as in x:8:2", ""},
    {"print hex x:2:1", "hex, bin and oct take a width only, as in hex x:8", ""},
    {"print bin x:0", "the width is 1 to 8 with hex, 1 to 32 with bin, 1 to 10 with oct", ""},
    {"if x do 5", "after the condition comes then or goto and a label", ""},
    {"if x", "this if block is never closed with endif", ""},
    {"else", "no if block is open for this else", ""},
    {"endif", "no if block is open to end here", ""},
    {"x:=log(2, x)", "a blank is allowed only in front of a number: type log(2,x)", "x:=log(2,x)"},
    {"$fg", "\"$fg\" is no hexadecimal number: $ and 1 to 8 digits 0-9, a-f", ""},
    {"a:=", "nothing to calculate", ""},
    // A line that reads but ignores its tail: the blanks were surely not meant.
    {"2 + 3", "", "2+3"},
    {"10 * 1.5", "", "10*1.5"},
    {"5 * 4 % x", "", ""},
    {"print x # note", "", ""},
    {"x=5 extra", "", ""},  // «x=5» would compare; no rewrite is certain then
};

TEST(LineMarks, TheReasonALineStoppedAndTheCertainRewrite) {
  EngineStartup();
  for (const auto& C : ReasonCases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    // Reason and rewrite are checked independently, since either may be present without the other:
    // "foo(1)" has a reason and no rewrite, "skip 2 > 1" a rewrite and no reason.
    EXPECT_EQ(M.Reason, C.Reason);
    EXPECT_EQ(M.Rewrite, C.Rewrite);
  }
}

// «x=5» compares x with 5 and gives 0 or 1; it is almost never what was meant.
TEST(LineMarks, AComparisonThatLooksLikeAnAssignmentIsWarnedOf) {
  struct {
    const char* Line;
    const char* Warning;
    const char* Rewrite;
  } const Cases[] = {
      {"x=5", "= compares, x:=5 assigns", "x:=5"},
      {"  X=2*3 ", "= compares, X:=2*3 assigns", "  X:=2*3"},
      {"x=5 # set x", "= compares, x:=5 assigns", "x:=5"},
      {"`=0", "", ""},  // the backtick variable takes no value
      {"_=0", "", ""},
      {"x=5&1", "", ""},  // (x=5)&1: no assignment looks like it
      {"5=x", "", ""},
      {"x<5", "", ""},
      {"print x=5", "", ""},
  };
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(M.Warning, C.Warning);
    // The rewrite keeps the leading blanks and the case of the letter but drops a trailing
    // comment: "x=5 # set x" becomes "x:=5".
    EXPECT_EQ(M.Rewrite, C.Rewrite);
    // SlipWarning gives the same warning without the other marks; the two have to agree for every
    // row, including those with no warning.
    EXPECT_EQ(SlipWarning(C.Line), C.Warning);
  }
}

TEST(LineMarks, AScriptLineIsExplainedInItsScript) {
  // The places come from the compilation of the whole script; no rewrite is offered.
  const std::vector<std::string> Lines = {"if x", "  print 2*-3", "endif"};
  TProgram Program;
  // The errors land in the global CompileErrors, and each compilation replaces those of the one
  // before. That is why the count is asserted anew after every CompileScript, before element 0 is
  // read.
  CompileScript(Lines, Program);
  ASSERT_EQ(CompileErrors.size(), 1u);
  TLineMarks M = MarkCompileError(Lines[1], CompileErrors[0]);
  EXPECT_EQ(Cut(Lines[1], M.Stop), "-3");
  EXPECT_EQ(M.Reason, "a sign right after an operator: type 2*(-3)");
  // The same slip typed as a single line does get a rewrite; within a script the explanation
  // stands alone.
  EXPECT_EQ(M.Rewrite, "");
  const std::vector<std::string> Open = {"a:=1", "If a>0", "print a"};
  CompileScript(Open, Program);
  ASSERT_EQ(CompileErrors.size(), 1u);
  M = MarkCompileError(Open[CompileErrors[0].Line], CompileErrors[0]);
  // Line counts from 0, so 1 is the "If a>0" line. The error belongs to the line that opens the
  // block, not to the end of the script, where the endif is missed.
  EXPECT_EQ(CompileErrors[0].Line, 1u);
  EXPECT_EQ(Cut(Open[1], M.Stop), "If");
  EXPECT_EQ(M.Reason, "this if block is never closed with endif");
  // Label 1 exists in this script, so the blanks in the condition are the one error left.
  const std::vector<std::string> Jump = {"label 1", "if 2 > 1 then 1"};
  CompileScript(Jump, Program);
  ASSERT_EQ(CompileErrors.size(), 1u);
  EXPECT_EQ(MarkCompileError(Jump[1], CompileErrors[0]).Reason,
            "a condition is one word: type 2>1");
  const std::string Big = "y:=2*1e400";
  // The span covers the whole expression "2*1e400", from 3 for 7 characters. The mark is narrowed
  // to the literal that overflows.
  M = MarkOverflow(Big, {3, 7});
  EXPECT_EQ(Cut(Big, M.Stop), "1e400");
}

TEST(LineMarks, AnAnswerToInputIsExplainedAsAnExpression) {
  EXPECT_FALSE(MarkAnswer("2*3").Stop.has_value());
  const TLineMarks M = MarkAnswer("2*");
  EXPECT_EQ(Cut("2*", M.Stop), "*");
  // An answer is read as a bare expression, so the marks come from MarkAnswer, which does not look
  // for a statement in the text.
  EXPECT_EQ(M.Reason, "nothing after \"*\"");
  EXPECT_EQ(MarkAnswer("2**3").Rewrite, "2^3");
  EXPECT_EQ(Cut("1e9999", MarkAnswer("1e9999").Stop), std::nullopt);  // infinity reads
  EXPECT_EQ(Cut("1e400", MarkAnswer("1e400").Stop), "1e400");
}

TEST(LineMarks, TheTextAStatementIgnoresIsMarked) {
  struct {
    const char* Line;
    std::optional<std::string> Tail;
    bool Comment;
  } const Cases[] = {
      {"2 + 3", "+ 3", false},
      {"2\t+3", "+3", false},
      {"print x # note", "# note", true},
      {"print x:8 extra", "extra", false},
      {"goto 1 ; jump", "; jump", true},
      {"if x then 5 extra", "extra", false},
      {"input x // why", "// why", true},
      {"exit now", "now", false},
      {"endif x", std::nullopt, false},  // fails: no open block
      {"2+3    \t", std::nullopt, false},
      {"x:=2 + 3", std::nullopt, false},  // an assignment reads the whole line
      {"print \"a b\"", std::nullopt, false},
      {"print hex 2 + 3", std::nullopt, false},
      {"5 * 4 % x", "* 4 % x", false},
      {"2**3 x", std::nullopt, false},  // a failed line only gets the failure mark
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    // The tail begins at the first character after the blanks and runs to the end of the line, so
    // "2 + 3" gives "+ 3". Blanks alone at the end of a line are no tail. A tab separates as a
    // blank does.
    EXPECT_EQ(Cut(C.Line, M.Ignored), C.Tail);
    // What the tail starts with decides: "#", ";" and "//" make it a comment. In "5 * 4 % x" the
    // tail starts with "*", so it counts as ignored text.
    EXPECT_EQ(M.IgnoredIsComment, C.Comment);
  }
}

TEST(LineMarks, ReadingALineLogsNothingAndKeepsTheFlags) {
  std::vector<std::string> Logged;
  SetCompileLogSink([&](TLogColor, std::string_view T) { Logged.emplace_back(T); });
  // The two flags start with opposite values, so a call that set or cleared both of them would be
  // caught whichever way it went.
  CompileFailed = true;
  ParseFailed = false;
  MarkLine("2**3");
  MarkLine("if x");  // an unfinished block
  EXPECT_TRUE(CompileFailed);
  EXPECT_FALSE(ParseFailed);
  // Starts the second check from false, because a failure flag that was already true could not
  // show that MarkLine had raised it.
  CompileFailed = false;
  MarkLine("print x:-1");
  EXPECT_FALSE(CompileFailed);
  EXPECT_TRUE(Logged.empty());
  // The sink holds a reference to the local Logged, so it has to be removed before the test
  // returns; a later compile message would otherwise write into a dead vector.
  SetCompileLogSink(nullptr);
}

TEST(LineMarks, TextsForTheMarks) {
  // Spans are given as start and length: from 2 for 2 characters is "*3".
  EXPECT_EQ(UnreadText("2**3", {2, 2}), "cannot read \"*3\"");
  EXPECT_EQ(IgnoredWarning("2 + 3", {2, 3}), "warning: ignored after the blank: \"+ 3\"");
  // One caret for each marked column, after as many blanks as there are columns before the mark.
  EXPECT_EQ(CaretLine("2**3", {2, 2}), "  ^^");
  EXPECT_EQ(CaretLine("\tx:=(1", {4, 1}), "\t   ^");  // tabs kept, so columns match
  EXPECT_EQ(CaretLine("print", {5, 0}), "     ^");    // an empty piece still gets a mark
  EXPECT_EQ(CaretLine("\xc3\xa4:=2+\xc3\xa4", {6, 2}), "     ^");  // «ä» is one column
}

// ---------------------------------------------------------------------------------------
// The preview of a typed line

constexpr const char* Dot = " \xc2\xb7 ";

TEST(Preview, ShowsWhatEnterWillGive) {
  struct {
    const char* Line;
    std::string Text;
    const char* Rewrite;
  } const Cases[] = {
      {"2^10", "= 1024", ""},
      {"x:=2^10", "= 1024", ""},
      {"2 + 3", std::string("= 2") + Dot + "ignored after the blank: + 3", "2+3"},
      {"x=5", std::string("= 0") + Dot + "= compares, x:=5 assigns", "x:=5"},
      {"  X=5 ", std::string("= 0") + Dot + "= compares, X:=5 assigns", "  X:=5"},
      {"2*-3", "a sign right after an operator: type 2*(-3)", "2*(-3)"},
      {"sinn(1)", "unknown function \"sinn\"; nearest: sin, sinh", "sin(1)"},
      {"1/0", "math error", ""},
      {"2 # two", "= 2", ""},
      {"1e400", "\"1e400\" is beyond the range of numbers (at most 1.7976931348623157E308)", ""},
      {"x:=", "nothing to calculate", ""},
      // A statement shows what it writes, or its form and then what stops it.
      {"print 2", "writes \"2\"", ""},
      {"print 2:4:1", "writes \" 2.0\"", ""},
      {"write \"a b\"", "writes \"a b\"", ""},
      {"goto",
       std::string("goto L: jumps to label L") + Dot +
           "a label is missing: one digit or one letter",
       ""},
      {"goto 5", std::string("goto L: jumps to label L") + Dot + "no label 5", ""},
      {"input x", "input x: asks for the value of x", ""},
      // The start of a keyword is no unknown name; a single letter is still a variable.
      {"p", "= 0", ""},
      {"pr", "print x:width:decimals: writes x and ends the line", ""},
      {"prin", "print x:width:decimals: writes x and ends the line", ""},
      {"wr",
       std::string("write x:width:decimals: writes x and stays on the line") + Dot +
           "writeln x:width:decimals: writes x and ends the line",
       ""},
      {"got", "goto L: jumps to label L", ""},
      // Random values show no value.
      {"rnd(10)", "", ""},
      {"2+random(1)", "", ""},
      {"", "", ""},
      {"# note", "", ""},
  };
  // Started once for all rows, so the previews share their variables. That "x=5" still shows 0
  // after "x:=2^10" was previewed shows that the assignment was not kept.
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TPreview P = PreviewLine(C.Line);
    // Several notes are joined with the dot, in a fixed order: the value or the form of the
    // statement first, then the warning or what stops it.
    EXPECT_EQ(P.Text, C.Text);
    EXPECT_EQ(P.Rewrite, C.Rewrite);
  }
}

TEST(Preview, ChangesNothing) {
  EngineStartup();
  Vars['x'] = 7;
  Vars[AnsVar] = 3;
  Vars[FailVar] = 1;
  MathFailed = true;
  ParseFailed = false;
  CompileFailed = true;
  // A known seed, so that a preview that drew a random number and kept the new seed would show
  // below.
  RandomSeed = 4711;
  const TVarStore Before = Vars;
  // The lines cover different ways to change state: an assignment, a new Ans, a failing
  // calculation, a line that does not compile, the backtick variable, a random draw and a print.
  for (const char* Line : {"x:=5", "ans*2", "1/0", "2**3", "`+1", "y:=rnd(5)", "2+3", "print x"})
    PreviewLine(Line);
  // Compares the whole store byte by byte, so a change to any variable shows, not just one to x or
  // Ans.
  EXPECT_EQ(std::memcmp(&Vars, &Before, sizeof Vars), 0);
  EXPECT_TRUE(MathFailed);
  EXPECT_FALSE(ParseFailed);
  EXPECT_TRUE(CompileFailed);
  EXPECT_EQ(RandomSeed, 4711u);
}

TEST(Preview, TheBacktickVariableReadsTheLastFailureAsARunWould) {
  EngineStartup();
  // Set in the flag and not in the variable, since the preview has to take the value of the
  // backtick from the flag. The engine is not restarted before the second check, so the 1 shown
  // first must not linger.
  MathFailed = true;
  EXPECT_EQ(PreviewLine("`").Text, "= 1");
  MathFailed = false;
  EXPECT_EQ(PreviewLine("`").Text, "= 0");
}

TEST(Preview, SaysWhatTheOfferedRewriteGives) {
  EngineStartup();
  struct {
    const char* Line;
    const char* Rewrite;
    const char* Gives;
  } const Cases[] = {
      {"2**3", "2^3", "= 8"},
      {"x=5", "x:=5", "= 5"},
      {"2 + 3", "2+3", "= 5"},
      {"print 2*-3", "print 2*(-3)", "writes \"-6\""},
      {"1/0*-1", "1/0*(-1)", "math error"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TPreview P = PreviewLine(C.Line);
    EXPECT_EQ(P.Rewrite, C.Rewrite);
    // A rewrite promises a line that compiles, not one that succeeds: "1/0*(-1)" is offered and
    // its preview says "math error".
    EXPECT_EQ(P.RewriteGives, C.Gives);
  }
}

TEST(Preview, TheRewriteIsPreviewedFromTheAnsTheLineFound) {
  // Previewing the line itself stores its value into Ans; the rewrite must not read that.
  EngineStartup();
  // With Ans at 10 the line reads as "ans-5" and gives 5, the last "5" being ignored. The rewrite
  // joins both to "ans-55", which gives 10 - 55 = -45. Had the first preview left its 5 in Ans,
  // the rewrite would give -50.
  Vars[AnsVar] = 10;
  const TPreview P = PreviewLine("ans-5 5");
  // Only the value is compared, because a note about the ignored tail follows it.
  EXPECT_EQ(P.Text.substr(0, 3), "= 5");
  EXPECT_EQ(P.Rewrite, "ans-55");
  EXPECT_EQ(P.RewriteGives, "= -45");
  EXPECT_EQ(Vars[AnsVar], 10);
}

TEST(Preview, AnAnswerToInputIsPreviewedAsAnExpression) {
  EngineStartup();
  Vars['x'] = 4;
  EXPECT_EQ(PreviewAnswer("x*2").Text, "= 8");
  // Agrees with Enter, which stores 0 for an empty answer.
  EXPECT_EQ(PreviewAnswer("").Text, "= 0");
  const TPreview P = PreviewAnswer("2*-x");
  EXPECT_EQ(P.Text, "a sign right after an operator: type 2*(-x)");
  EXPECT_EQ(P.Rewrite, "2*(-x)");
  // Uses x = 4 from above: 2*(-4).
  EXPECT_EQ(P.RewriteGives, "= -8");
  // A rewrite that reads a literal beyond the double range gives nothing, and throws
  // nothing.
  EXPECT_EQ(PreviewAnswer("2*-1e400").Rewrite, "2*(-1e400)");
  EXPECT_EQ(PreviewAnswer("2*-1e400").RewriteGives, "");
  EXPECT_EQ(Vars[AnsVar], 0);  // nothing changed
  // Engine state is global, so the x set above would otherwise still be there for whatever runs
  // next.
  EngineStartup();
}

TEST(Preview, LongLinesGetANoteInsteadOfAPreview) {
  const std::string TooLong = "too long to preview (over 1000 characters)";
  // Two million and one characters: far over the limit, and nested a million deep if anything
  // tried to read it.
  const std::string Nested = std::string(1000000, '(') + "1" + std::string(1000000, ')');
  EXPECT_EQ(PreviewLine(Nested).Text, TooLong);
  // Appends "+1" while two more characters still fit, which gives the longest such sum within the
  // limit. Its length is odd: with a limit of 1000 it is 999.
  const std::string Sum = [] {
    std::string S = "1";
    while (S.size() + 2 <= MaxPreviewLength) S += "+1";
    return S;
  }();
  // A sum of n ones has n - 1 plus signs, so 2n - 1 characters: a length of 999 means 500 ones and
  // the value 500.
  EXPECT_EQ(PreviewLine(Sum).Text, "= " + std::to_string((Sum.size() + 1) / 2));
  EXPECT_EQ(PreviewLine(Sum + "+1").Text, TooLong);
  EXPECT_EQ(PreviewAnswer(Nested).Text, TooLong);
}

// ---------------------------------------------------------------------------------------
// The proof of the rewrites: what is offered compiles in the place of the line and gives
// what the preview said it gives, run as Enter runs it.

class OfferedRewrites : public ConsoleTest {};

// For each line the rewrite is taken from the preview and then entered into a real console. The
// last line logged has to match what the preview said the rewrite gives.
TEST_F(OfferedRewrites, EveryOfferedRewriteCompilesAndGivesWhatThePreviewShowed) {
  std::vector<std::string> Lines;
  for (const TReasonCase& C : ReasonCases) Lines.emplace_back(C.Line);
  for (const char* Line : {"2*-3+4*-5",
                           "x=5",
                           "  X=2*3 ",
                           "2 + 3 # sum",
                           "print hex 255 :8",
                           "skip 2 > 1",
                           "print 2*-3:8:2",
                           "2*1e-5",
                           "1e-5*2",
                           "$ff+1",
                           "1+&17",
                           "--5",
                           "0x1f+1",
                           "1/0*-1",
                           "print 2 * 3",
                           "`=0",
                           "_=0",
                           "x=1e400",
                           "x = 5",
                           "mod(7 , 3)",
                           "tna(1)",
                           "SINN(1)+1",
                           "6\xc3\xb7"
                           "2"}) {
    Lines.emplace_back(Line);
  }
  size_t Offered = 0;
  for (const std::string& Line : Lines) {
    SCOPED_TRACE(Line);
    // Each rewrite is really run and may change variables, so every line starts from a fresh
    // engine.
    EngineStartup();
    // Set before the preview and still in force for the run, so a line that reads x, such as
    // "x:=log(2, x)", is calculated from the same value both times.
    Vars['x'] = 3;
    const TPreview P = PreviewLine(Line);
    if (P.Rewrite.empty()) continue;
    // Counted because lines without a rewrite are skipped: if none were offered any more, the loop
    // alone would still pass.
    ++Offered;
    EXPECT_EQ(P.Rewrite, MarkLine(Line).Rewrite);
    // The rewrite keeps the statement: its first word names the same one.
    auto FirstWord = [](std::string_view L) {
      // The minimum covers a line of blanks only, where the search returns npos; removing more
      // characters than there are is undefined.
      L.remove_prefix(std::min(L.find_first_not_of(" \t"), L.size()));
      std::string W(L.substr(0, L.find_first_of(" \t")));
      // The cast to unsigned char is needed because tolower is undefined for negative values, and
      // some lines contain UTF-8 bytes above 127.
      for (char& C : W) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
      return FindStatement(W);
    };
    EXPECT_EQ(FirstWord(P.Rewrite), FirstWord(Line));
    // Forgets the output logged so far, so that Said begins with the echo of this rewrite.
    Take();
    // A failed assertion within Type ends Type alone; the checks below still run for this line.
    Type(P.Rewrite);
    EXPECT_FALSE(CompileFailed);
    // The errors are not cleared between lines, so one error makes this fail for every later line
    // too. The first trace that reports it names the cause.
    EXPECT_TRUE(Host.Errors.empty());
    const std::vector<TLogged> Said = Take();
    // Has to be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(Said.empty());
    const std::string& Last = Said.back().Text;
    // The console logs the bare value, while the preview puts "= " in front or wraps it in writes
    // and quotes. The log text is dressed the same way before the two are compared.
    if (P.RewriteGives.starts_with("= "))
      EXPECT_EQ("= " + Last, P.RewriteGives);
    else if (P.RewriteGives.starts_with("writes "))
      EXPECT_EQ("writes \"" + Last + "\"", P.RewriteGives);
    else if (P.RewriteGives == "math error")
      EXPECT_EQ(Last, "math error");
    else  // a statement that gives nothing to see («skip 2>1»): it ran, and said nothing
      EXPECT_EQ(Said.back(), (TLogged{clNavy, P.Rewrite}));
  }
  // Guards against a change that makes the rewrites disappear and leaves the loop little to check.
  EXPECT_GE(Offered, 30u);
}

}  // namespace

// The marks of an echoed line, the reasons and certain rewrites, and the preview.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/Diagnosis.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

// ---------------------------------------------------------------------------------------
// Marks of an echoed line

std::optional<std::string> Cut(std::string_view Line, std::optional<TTextSpan> S) {
  if (!S) return std::nullopt;
  EXPECT_LE(S->Start + S->Length, Line.size()) << Line;
  return std::string(Line.substr(S->Start, S->Length));
}

TEST(LineMarks, TheFirstPieceTheParserCannotReadIsMarked) {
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
      // The width and decimals part is no expression: nothing is marked.
      {"print y:8:2*", std::nullopt, 0},
      // An empty expression is marked where it was expected.
      {"a:=", "", 3},
      {"print", "", 5},
      {"skip", "", 4},
      // Lines that read, or fail for other reasons, carry no mark.
      {"2+3", std::nullopt, 0},
      {"1e400", std::nullopt, 0},
      {"goto 10", std::nullopt, 0},
      {"# 2**3", std::nullopt, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(Cut(C.Line, M.Unread), C.Piece);
    if (C.Piece && M.Unread) {
      EXPECT_EQ(M.Unread->Start, C.Start);
    }
  }
}

TEST(LineMarks, TheReasonALineStoppedAndTheCertainRewrite) {
  struct {
    const char* Line;
    const char* Reason;
    const char* Rewrite;
  } const Cases[] = {
      {"sinn(1)", "unknown function \"sinn\"; nearest: sin, sinh", "sin(1)"},
      {"x:=SINN(1)", "unknown function \"SINN\"; nearest: sin, sinh", "x:=sin(1)"},
      {"foo(1)", "unknown function \"foo\"", ""},
      {"xy", "unknown name \"xy\": variables are single letters, a to z", ""},
      {"mod(7)", "mod needs two: mod(a,b)", ""},
      {"sin(1,2)", "sin needs one: sin(x)", ""},
      {"sin()", "sin needs one: sin(x)", ""},
      {"sin x", "sin is a function: write sin(x)", ""},
      {"sqrt(2", "missing \")\": this \"(\" is never closed", ""},
      {"print 1+2)", "one \")\" too many: it closes nothing", ""},
      {"2*-3", "a sign right after an operator: write 2*(-3)", "2*(-3)"},
      {"print 2*-3:8", "a sign right after an operator: write 2*(-3)", "print 2*(-3):8"},
      {"2*1e-5", "a number with an exponent sign inside a longer expression: write 2*(1e-5)",
       "2*(1e-5)"},
      {"2pi", "a letter right after a number: write 2*pi", ""},
      {"3<=4", "there is no <=: write (a<b)|(a=b); the comparisons are <, = and >", ""},
      {"3==4", "there is no ==: a single = compares", ""},
      {"10!", "there is no !: write not(x) for the logical not", ""},
      {"7%3", "there is no % operator: the remainder is mod(a,b); % starts a binary number", ""},
      {"2**3", "there is no **: the power is ^, as in 2^3", ""},
      {"x:=log(2, x)", "a blank is allowed only in front of a number: write log(2,x)",
       "x:=log(2,x)"},
      {"$fg", "\"$fg\" is no hexadecimal number: $ and 1 to 8 digits 0-9, a-f", ""},
      {"a:=", "nothing to calculate", ""},
      // A line that reads but ignores its tail: the blanks were surely not meant.
      {"2 + 3", "", "2+3"},
      {"10 * 1.5", "", "10*1.5"},
      {"5 * 4 % x", "", ""},
      {"print x # note", "", ""},
  };
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(M.Reason, C.Reason);
    EXPECT_EQ(M.Rewrite, C.Rewrite);
  }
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
    EXPECT_EQ(Cut(C.Line, M.Ignored), C.Tail);
    EXPECT_EQ(M.IgnoredIsComment, C.Comment);
  }
}

TEST(LineMarks, ReadingALineLogsNothingAndKeepsTheFlags) {
  std::vector<std::string> Logged;
  SetCompileLogSink([&](TLogColor, std::string_view T) { Logged.emplace_back(T); });
  CompileFailed = true;
  ParseFailed = false;
  MarkLine("2**3");
  MarkLine("if x");  // an unfinished block
  EXPECT_TRUE(CompileFailed);
  EXPECT_FALSE(ParseFailed);
  CompileFailed = false;
  MarkLine("print x:-1");
  EXPECT_FALSE(CompileFailed);
  EXPECT_TRUE(Logged.empty());
  SetCompileLogSink(nullptr);
}

TEST(LineMarks, TextsForTheMarks) {
  EXPECT_EQ(UnreadText("2**3", {2, 2}), "cannot read \"*3\"");
  EXPECT_EQ(IgnoredWarning("2 + 3", {2, 3}), "warning: ignored after the blank: \"+ 3\"");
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
      {"2*-3", "a sign right after an operator: write 2*(-3)", "2*(-3)"},
      {"sinn(1)", "unknown function \"sinn\"; nearest: sin, sinh", "sin(1)"},
      {"1/0", "math error", ""},
      {"2 # two", "= 2", ""},
      {"1e400", "Floating point overflow", ""},
      {"x:=", "nothing to calculate", ""},
      {"goto", "illegal label", ""},
      // Statements and random values show nothing.
      {"print 2", "", ""},
      {"goto 1", "unresolved label 1", ""},  // as Enter would log it
      {"input x", "", ""},
      {"rnd(10)", "", ""},
      {"2+random(1)", "", ""},
      {"", "", ""},
      {"# note", "", ""},
  };
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TPreview P = PreviewLine(C.Line);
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
  RandomSeed = 4711;
  const TVarStore Before = Vars;
  for (const char* Line : {"x:=5", "ans*2", "1/0", "2**3", "`+1", "y:=rnd(5)", "2+3", "print x"})
    PreviewLine(Line);
  EXPECT_EQ(std::memcmp(&Vars, &Before, sizeof Vars), 0);
  EXPECT_TRUE(MathFailed);
  EXPECT_FALSE(ParseFailed);
  EXPECT_TRUE(CompileFailed);
  EXPECT_EQ(RandomSeed, 4711u);
}

TEST(Preview, TheBacktickVariableReadsTheLastFailureAsARunWould) {
  EngineStartup();
  MathFailed = true;
  EXPECT_EQ(PreviewLine("`").Text, "= 1");
  MathFailed = false;
  EXPECT_EQ(PreviewLine("`").Text, "= 0");
}

TEST(Preview, LongLinesAreNotPreviewed) {
  const std::string Nested = std::string(1000000, '(') + "1" + std::string(1000000, ')');
  EXPECT_EQ(PreviewLine(Nested).Text, "");
  const std::string Sum = [] {
    std::string S = "1";
    while (S.size() + 2 <= MaxPreviewLength) S += "+1";
    return S;
  }();
  EXPECT_EQ(PreviewLine(Sum).Text, "= " + std::to_string((Sum.size() + 1) / 2));
  EXPECT_EQ(PreviewLine(Sum + "+1").Text, "");
}

}  // namespace

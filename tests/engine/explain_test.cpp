// Why a failed expression stopped: the parser's own stop, named as the slip a user made,
// with the place to mark and the one certain rewrite.
#include <gtest/gtest.h>

#include <string>

#include "engine/explain.h"
#include "engine/fparse.h"

namespace {

// Feeds failing texts to the engine and checks how each stop is reported. ParseExpression leaves
// its result in the shared ParseFailed and ParseStop, which hold the latest parse and must be read
// before the next one. ExplainExpression returns a reason, a marked span, a subject and a rewrite,
// and has to leave those two as they were. Cut turns a span back into text, so the tables can give
// an expected place as a substring.
std::string Cut(std::string_view Text, TTextSpan S) {
  EXPECT_LE(S.Start + S.Length, Text.size()) << Text;
  return std::string(Text.substr(S.Start, S.Length));
}

// Piece is compared as text, so it fixes both the start and the length of the stop. In "2*1e-5"
// the piece ends before the sign: it is "1e", not "1e-5".
TEST(ParseStop, ThePlaceAndKindOfTheFirstSyntaxError) {
  struct {
    const char* Text;
    TParseReason Reason;
    const char* Piece;
  } const Cases[] = {
      {"", prEmpty, ""},
      {"2*", prEmpty, ""},
      {"sqrt(2", prUnbalanced, "("},
      {"((1)", prUnbalanced, "("},
      {"1)", prUnbalanced, ")"},
      {"sin(1)(2)", prUnbalanced, "("},
      {"$g", prBadLiteral, "$g"},
      {"$ff+1", prBadLiteral, "$ff+1"},
      {"mod(7)", prNoComma, "mod(7)"},
      {"sinn(1)", prUnreadable, "sinn(1)"},
      {"2*1e-5", prUnreadable, "1e"},
      {"1+2pi", prUnreadable, "2pi"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    PExprNode T = ParseExpression(C.Text);
    // ParseStop is compared only once the parse is known to have failed; a text that parsed would
    // leave nothing meaningful to compare.
    ASSERT_TRUE(ParseFailed);
    EXPECT_EQ(T, nullptr);
    EXPECT_EQ(ParseStop.Reason, C.Reason);
    EXPECT_EQ(Cut(C.Text, {ParseStop.Start, ParseStop.Length}), C.Piece);
  }
  // Upper case text: the positions are those of the text as given.
  ParseExpression("2*SINN(X)");
  // "2*" takes offsets 0 and 1, so the unreadable piece starts at 2.
  EXPECT_EQ(ParseStop.Start, 2u);
}

// Marked is cut from the text as typed while Subject is lower-cased: "SINN(1)" marks "SINN" but
// names "sinn". An empty Rewrite means that no single correction is certain, as for "sqtr", which
// is one slip from two functions.
TEST(Explanation, NamesTheSlipMarksItAndRewritesOnlyWhenCertain) {
  struct {
    const char* Text;
    TStopReason Reason;
    const char* Marked;
    const char* Subject;
    const char* Rewrite;
  } const Cases[] = {
      {"", srEmptyText, "", "", ""},
      {"2*", srMissingOperand, "*", "*", ""},
      {"-", srMissingOperand, "-", "-", ""},
      {"2*-3", srSignAfterOperator, "-3", "", "2*(-3)"},
      {"2^-x", srSignAfterOperator, "-x", "", "2^(-x)"},
      {"--5", srSignAfterOperator, "-5", "", "-(-5)"},
      {"2*-sin(1)+1", srSignAfterOperator, "-sin(1)", "", "2*(-sin(1))+1"},
      {"2*-3+4*-5", srSignAfterOperator, "-3", "", "2*(-3)+4*(-5)"},
      {"2*1e-5", srExponentSign, "1e-5", "", "2*(1e-5)"},
      {"1e-5*2", srExponentSign, "1e-5", "", "(1e-5)*2"},
      {"1+1E+5", srExponentSign, "1E+5", "", "1+(1E+5)"},
      {"2pi", srLetterAfterNumber, "2pi", "pi", "2*pi"},
      {"3x+1", srLetterAfterNumber, "3x", "x", "3*x+1"},
      // After "/" or "^" the grouping a reader meant is a guess; "2e" may want an exponent.
      {"1/2pi", srLetterAfterNumber, "2pi", "pi", ""},
      {"3^2x", srLetterAfterNumber, "2x", "x", ""},
      {"2e", srLetterAfterNumber, "2e", "e", ""},
      {"2(3+4)", srImpliedProduct, "2(3+4)", "", "2*(3+4)"},
      {"1/2(3+4)", srImpliedProduct, "2(3+4)", "", ""},
      {"0x1F", srHexWithZeroX, "0x1F", "1F", "$1F"},
      {"0x1f+1", srHexWithZeroX, "0x1f", "1f", "($1f)+1"},
      {"0x123456789", srHexWithZeroX, "0x123456789", "123456789", ""},
      {"3,5", srDecimalComma, ",", "", ""},
      {"2\xc3\x97"
       "3",
       srForeignSign, "\xc3\x97", "\xc3\x97", "2*3"},
      {"6\xc3\xb7"
       "2\xc3\xb7"
       "3",
       srForeignSign, "\xc3\xb7", "\xc3\xb7", "6/2/3"},
      {"1_000+2", srDigitSeparator, "_", "", "1000+2"},
      {"\"abc\"", srText, "\"abc\"", "\"abc\"", ""},
      {"sinn(1)", srUnknownName, "sinn", "sinn", "sin(1)"},
      {"SINN(1)", srUnknownName, "SINN", "sinn", "sin(1)"},
      {"tna(1)", srUnknownName, "tna", "tna", "tan(1)"},
      {"sqtr(2)", srUnknownName, "sqtr", "sqtr", ""},  // sqrt or sqr
      {"2+*3", srMissingOperand, "+", "+", ""},
      {"*3", srNothingBefore, "*", "*", ""},
      {"foo(2)", srUnknownName, "foo", "foo", ""},
      {"xy", srUnknownName, "xy", "xy", ""},
      {"pi2", srUnknownName, "pi2", "pi2", ""},
      {"sin", srFunctionWithoutCall, "sin", "sin", ""},
      {"mod(7)", srArgumentCount, "mod(7)", "mod", ""},
      {"sin(1,2)", srArgumentCount, ",", "sin", ""},
      {"log(8,2,3)", srArgumentCount, ",", "log", ""},
      {"log(root(8,3),2)", srCommaInFirstArgument, "(", "log", ""},
      {"sqrt(2", srMissingClose, "(", "", ""},
      {"1)", srExtraClose, ")", "", ""},
      {"3<=4", srLackingOperator, "<=", "<=", ""},
      {"3>=4", srLackingOperator, ">=", ">=", ""},
      {"3<>4", srLackingOperator, "<>", "<>", ""},
      {"3==4", srLackingOperator, "==", "==", "3=4"},
      {"3!=4", srLackingOperator, "!=", "!=", ""},
      {"2**3", srLackingOperator, "**", "**", "2^3"},
      // A sign or a second power groups differently elsewhere: -2**2 is -4 in Python.
      {"-2**2", srLackingOperator, "**", "**", ""},
      {"2**3**2", srLackingOperator, "**", "**", ""},
      {"2**3^2", srLackingOperator, "**", "**", ""},
      {"1-2**2", srLackingOperator, "**", "**", "1-2^2"},
      {"1&&0", srLackingOperator, "&&", "&&", ""},
      {"7%3", srLackingOperator, "%", "%", "mod(7,3)"},
      {"1+x%(2+1)", srLackingOperator, "%", "%", "1+mod(x,(2+1))"},
      {"2*7%3", srLackingOperator, "%", "%", ""},  // (2*7)%3 in C, 2*mod(7,3) here
      {"7%3^2", srLackingOperator, "%", "%", ""},
      {"10!", srLackingOperator, "!", "!", ""},
      {"log(2, x)", srBlank, " ", "", "log(2,x)"},
      {"2 +3", srBlank, " ", "", "2+3"},
      {"2 + 3", srBlank, " ", "", "2+3"},  // every blank goes, not only the piece's
      {"$g", srBadLiteral, "$g", "$", ""},
      {"$123456789", srBadLiteral, "$123456789", "$", ""},
      {"$ff+1", srPrefixTakesPiece, "$ff+1", "$", "($ff)+1"},
      {"1+&17", srOctalAfterOperator, "&17", "", "1+(&17)"},
      {"sin()", srEmptyGroup, "()", "sin", ""},
      {"log(,8)", srEmptyGroup, "(,", "log", ""},
      {"()", srEmptyGroup, "()", "", ""},
      {"{", srUnreadable, "{", "", ""},
  };
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    const auto E = ExplainExpression(C.Text);
    // E is dereferenced in the checks below, so an empty result has to end the test here.
    ASSERT_TRUE(E.has_value());
    EXPECT_EQ(E->Reason, C.Reason);
    // Where counts in the text as given, not in the rewrite: "1+2"-style offsets stay valid even
    // when brackets or a "*" are inserted.
    EXPECT_EQ(Cut(C.Text, E->Where), C.Marked);
    EXPECT_EQ(E->Subject, C.Subject);
    EXPECT_EQ(E->Rewrite, C.Rewrite);
  }
}

// An empty optional means there is no syntax error to explain. "1e9999" is beyond the double range
// but well formed, so it counts as parsed. "2*(-3)" is the rewrite offered for "2*-3" and must
// need no explanation itself.
TEST(Explanation, NothingForTextsThatParseOrOverflow) {
  for (const char* Text :
       {"2+3", "sin(x)^2", "log(8,root(9,2))", "$ff", "1e9999", "1e400", "2*(-3)"})
    EXPECT_FALSE(ExplainExpression(Text).has_value()) << Text;
}

TEST(Explanation, LeavesTheParserStateAsItFoundIt) {
  ParseExpression("2**3");
  // A copy is needed, because ParseStop is shared and the call below parses other texts.
  const TParseStop Before = ParseStop;
  ASSERT_TRUE(ParseFailed);
  ExplainExpression("sinn(1)");  // parses and rewrites inside
  EXPECT_TRUE(ParseFailed);
  EXPECT_EQ(ParseStop.Start, Before.Start);
  EXPECT_EQ(ParseStop.Reason, Before.Reason);
  // Cleared by hand to cover the opposite starting state: the first half checks that a set flag
  // stays set, this half that a failing text does not leave it set.
  ParseFailed = false;
  ExplainExpression("2*-3");
  EXPECT_FALSE(ParseFailed);
}

// Both texts are about 100000 characters or more, so work that grew with the square of the length,
// or recursion for each bracket, would show here.
TEST(Explanation, LongAndDeepTextsAreExplainedWithinTheirLength) {
  std::string Chain;
  while (Chain.size() < 100000) Chain += "1+";
  const auto Sum = ExplainExpression(Chain + "*1");
  ASSERT_TRUE(Sum);
  EXPECT_EQ(Sum->Reason, srMissingOperand);
  // Chain has 100000 characters and ends in "+", so that sign is at offset 99999, directly before
  // the "*" that leaves it without an operand.
  EXPECT_EQ(Sum->Where.Start, Chain.size() - 1);  // the last "+"
  const std::string Deep = std::string(100000, '(') + "1" + std::string(99999, ')');
  const auto Open = ExplainExpression(Deep);
  ASSERT_TRUE(Open);
  EXPECT_EQ(Open->Reason, srMissingClose);
  // There is one closing bracket too few. The closers pair with the inner openers first, so the
  // one left open is the outermost, at offset 0.
  EXPECT_EQ(Open->Where, (TTextSpan{0, 1}));
}

// The vectors are compared in order, so the ranking of the names matters too. A single candidate
// is not enough for certainty: "sq" gives just "sqr" and stays uncertain, while "sinn" gives two
// names and is certain.
TEST(NearestNames, OneTypingSlipAwayAndADoubledLetterIsCertain) {
  struct {
    const char* Typed;
    std::vector<std::string_view> Names;
    bool Certain;
  } const Cases[] = {
      {"sinn", {"sin", "sinh"}, true}, {"cso", {"cos", "csc"}, false},
      {"lgo", {"lg", "log"}, false},   {"arcsni", {"arcsin", "arcsec", "arcsinh"}, true},
      {"sq", {"sqr"}, false},          {"zzzz", {}, false},
      {"co", {"cos", "cot"}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    // Starts as the opposite of the expected answer, so a call that never writes to it fails the
    // check.
    bool Certain = !C.Certain;
    EXPECT_EQ(NearestFunctionNames(C.Typed, &Certain), C.Names);
    EXPECT_EQ(Certain, C.Certain);
  }
}

}  // namespace

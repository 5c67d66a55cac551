// Parser outcomes: which texts parse, to what value, which fail, which overflow; the
// indexed parser against the plain one; long chains and deep nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/fparse.h"
#include "engine/parser_oracle.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = 3.141592653589793;

// A parse ends in exactly one of these ways: a tree with ParseFailed clear, a null tree with
// ParseFailed set, or a thrown EOverflow with ParseFailed clear.
enum class Outcome { Value, SyntaxError, Overflow };

// Value is compared only when Expect is Outcome::Value, so rows for the two failures leave it out.
struct ParseCase {
  const char* Text;
  Outcome Expect;
  double Value = 0;
};

// Variables for the cases: x = 3, e = 7, a = 2, b = 5, Ans = 11, backtick = 1.
void SetCaseVariables() {
  EngineStartup();
  Vars['x'] = 3;
  Vars['e'] = 7;
  Vars['a'] = 2;
  Vars['b'] = 5;
  // The name ans reads the slot of '_', which is why both "ans" and "_" are expected to give 11.
  Vars['_'] = 11;
  Vars['`'] = 1;
}

// Writes the tree in prefix form with every operator node in parentheses, so two trees of
// different shape give different text: a-b-c becomes (- (- a b) c). It recurses once per level,
// and the tests with very deep trees do not call it.
std::string Dump(PExprNode N) {
  if (!N) return "null";
  switch (N->Kind) {
    case nkConst: {
      char Buf[64];
      // Seventeen significant digits tell any two finite doubles apart, so equal dumps mean equal
      // constants and not merely close ones.
      std::snprintf(Buf, sizeof Buf, "%.17g", N->Value);
      return Buf;
    }
    case nkVariable: return std::string(1, N->VarName);
    case nkOperator:
      return "(" + std::string(1, static_cast<char>(N->OpChar)) + " " + Dump(N->Left) + " " +
             Dump(N->Right) + ")";
    case nkFunc1: return "(" + std::string(Func1Table[N->Index].Name) + " " + Dump(N->Left) + ")";
    case nkFunc2:
      return "(" + std::string(Func2Table[N->Index].Name) + " " + Dump(N->Left) + " " +
             Dump(N->Right) + ")";
  }
  return "?";
}

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, ParsesToTheExpectedOutcome) {
  const ParseCase& C = GetParam();
  SetCaseVariables();
  // Stays null when the parse throws, so the FreeExpression at the end runs on a null pointer in
  // that case.
  PExprNode Tree = nullptr;
  bool Overflowed = false;
  try {
    Tree = ParseExpression(C.Text);
  } catch (const EOverflow&) {
    Overflowed = true;
  }
  switch (C.Expect) {
    case Outcome::Overflow:
      EXPECT_TRUE(Overflowed) << C.Text;
      EXPECT_FALSE(ParseFailed) << C.Text;
      break;
    case Outcome::SyntaxError:
      EXPECT_FALSE(Overflowed) << C.Text;
      EXPECT_TRUE(ParseFailed) << C.Text;
      EXPECT_EQ(Tree, nullptr) << C.Text;
      break;
    case Outcome::Value: {
      ASSERT_FALSE(Overflowed) << C.Text;
      ASSERT_FALSE(ParseFailed) << C.Text;
      ASSERT_NE(Tree, nullptr) << C.Text;
      const double V = EvaluateExpression(Tree);
      EXPECT_FALSE(MathFailed) << C.Text;
      // EXPECT_DOUBLE_EQ accepts a distance of four units in the last place. That would let a tiny
      // subnormal pass for 0 and the largest double pass for infinity, so these two are compared
      // exactly.
      if (std::isinf(C.Value) || C.Value == 0)
        EXPECT_EQ(V, C.Value) << C.Text;
      else
        EXPECT_DOUBLE_EQ(V, C.Value) << C.Text;
      break;
    }
  }
  FreeExpression(Tree);
  // FreeExpression also clears the caller's pointer; for the Value rows it was not null before the
  // call.
  EXPECT_EQ(Tree, nullptr);
}

// A sign at the very start is no operator, so it stays with its operand: "-2^2" splits at ^ into
// "-2" and "2" and gives 4, and "-x^2" gives 9. Any later sign splits the text: "2*-3" breaks at
// the minus into "2*" and "3", and "2*" is an error. Parentheses around the signed operand avoid
// this.
const ParseCase kGroupsAndSigns[] = {
    {"", Outcome::SyntaxError},         {"()", Outcome::SyntaxError},
    {"(1", Outcome::SyntaxError},       {"1)", Outcome::SyntaxError},
    {"sin()", Outcome::SyntaxError},    {"((2))", Outcome::Value, 2},
    {"-3", Outcome::Value, -3},         {"-3+4", Outcome::Value, 1},
    {"-3-4", Outcome::Value, -7},       {"+x", Outcome::Value, 3},
    {"+-5", Outcome::SyntaxError},      {"-+5", Outcome::SyntaxError},
    {"-2^2", Outcome::Value, 4},        {"-x^2", Outcome::Value, 9},
    {"2*-3", Outcome::SyntaxError},     {"2^-1", Outcome::SyntaxError},
    {"2+-3", Outcome::SyntaxError},     {"--5", Outcome::SyntaxError},
    {"2*(-3)", Outcome::Value, -6},     {"-(-5)", Outcome::Value, 5},
    {"- 5", Outcome::Value, -5},        {")(", Outcome::SyntaxError},
    {"(1)(2)", Outcome::SyntaxError},   {"1+(2", Outcome::SyntaxError},
    {"(1+2))", Outcome::SyntaxError},   {"((1+2)", Outcome::SyntaxError},
};
INSTANTIATE_TEST_SUITE_P(GroupsAndSigns, ParseCases, ::testing::ValuesIn(kGroupsAndSigns));

// Blanks are accepted only in front of a number or its sign. "2+ 3" works because the right piece
// is " 3", while "2 +3" fails on the left piece "2 ". A blank before a name or a parenthesis, a
// blank at the end and a tab are errors.
const ParseCase kBlanks[] = {
    {" 2", Outcome::Value, 2},        {"2+ 3", Outcome::Value, 5},
    {"2 +3", Outcome::SyntaxError},   {"2 + 3", Outcome::SyntaxError},
    {"2 ", Outcome::SyntaxError},     {" x", Outcome::SyntaxError},
    {" pi", Outcome::SyntaxError},    {" (2)", Outcome::SyntaxError},
    {"  -5", Outcome::Value, -5},     {"\t5", Outcome::SyntaxError},
};
INSTANTIATE_TEST_SUITE_P(Blanks, ParseCases, ::testing::ValuesIn(kBlanks));

// A piece is tried as a whole number before it is split, and splitting takes the rightmost sign
// without regard to exponents. So "1e-5+1" splits at + into two numbers, but "1+1e-5" splits at
// the minus and fails on "1e". A mantissa without digits counts as zero: "e5" and "." are 0, while
// a lone "e" is the variable, 7. Exponents have two upper limits: 1e400 throws, but 1e9999 gives
// infinity.
const ParseCase kDecimalLiterals[] = {
    {"1e-5", Outcome::Value, 1e-5},
    {"1e-5+1", Outcome::Value, 1.00001},
    {"1+1e-5", Outcome::SyntaxError},
    {"2*1e-5", Outcome::SyntaxError},
    {"1e-5*2", Outcome::SyntaxError},
    {"(1e-5)*2", Outcome::Value, 2e-5},
    {"2*1e5", Outcome::Value, 200000},
    {"e5", Outcome::Value, 0},
    {"e+5", Outcome::Value, 0},
    {"e-5", Outcome::Value, 0},
    {"e", Outcome::Value, 7},
    {"e*5", Outcome::Value, 35},
    {"5+e", Outcome::Value, 12},
    {".", Outcome::Value, 0},
    {"5.", Outcome::Value, 5},
    {".5", Outcome::Value, 0.5},
    {"5.e3", Outcome::Value, 5000},
    {".5e-3", Outcome::Value, 0.0005},
    {".e2", Outcome::Value, 0},
    {"5E3", Outcome::Value, 5000},
    {"1.2.3", Outcome::SyntaxError},
    {"1,5", Outcome::SyntaxError},
    {"5e", Outcome::SyntaxError},
    {"5e+", Outcome::SyntaxError},
    {"+", Outcome::SyntaxError},
    {" ", Outcome::SyntaxError},
    {"1e400", Outcome::Overflow},
    {"-1e400", Outcome::Overflow},
    {"1e9999", Outcome::Value, Inf},
    {"-1e9999", Outcome::Value, -Inf},
    {"0e5120", Outcome::Value, Inf},  // from 10^5120 on, whatever the digits
    {"1e5119", Outcome::Overflow},
    {"1e-400", Outcome::Value, 0},
    {"1e-5119", Outcome::Value, 0},
    {"123456789e-5125", Outcome::Value, 0},
    {"1.7976931348623157e308", Outcome::Value, 1.7976931348623157e308},
    {"1.8e308", Outcome::Overflow},
    {"4.9406564584124654e-324", Outcome::Value, 4.9406564584124654e-324},
    {"0.000000000000000000000000000000000000001e39", Outcome::Value, 1},
    {"100000000000000000000000000000000000000000e-42", Outcome::Value, 0.1},
    {"0.1", Outcome::Value, 0.1},
    {"3.141592653589793238462643383279", Outcome::Value, Pi},
};
INSTANTIATE_TEST_SUITE_P(DecimalLiterals, ParseCases, ::testing::ValuesIn(kDecimalLiterals));

// The prefixes $, & and % mean base 16, 8 and 2, and the bits are read as a signed 32-bit integer,
// so $ffffffff is -1. The number of digits is limited, not the value: $000000001 has nine and
// fails. A text starting with $ must be a literal to its end, hence the error for "$ff+1". Since &
// is also an operator, "1+&17" splits there and leaves "1+"; parentheses prevent that.
const ParseCase kPrefixedLiterals[] = {
    {"$ff", Outcome::Value, 255},
    {"$FF", Outcome::Value, 255},
    {"$ffffffff", Outcome::Value, -1},
    {"$80000000", Outcome::Value, -2147483648.0},
    {"$7fffffff", Outcome::Value, 2147483647},
    {"$100000000", Outcome::SyntaxError},
    {"$000000001", Outcome::SyntaxError},
    {"$", Outcome::SyntaxError},
    {"%", Outcome::SyntaxError},
    {"&", Outcome::SyntaxError},
    {"$g", Outcome::SyntaxError},
    {"$1.5", Outcome::SyntaxError},
    {"$ff+1", Outcome::SyntaxError},
    {"1+$ff", Outcome::Value, 256},
    {"($ff)+1", Outcome::Value, 256},
    {"&17", Outcome::Value, 15},
    {"1+&17", Outcome::SyntaxError},
    {"x=&17", Outcome::SyntaxError},
    {"1+(&17)", Outcome::Value, 16},
    {"&7777777777", Outcome::Value, 1073741823},
    {"&77777777777", Outcome::SyntaxError},
    {"&8", Outcome::SyntaxError},
    {"%101", Outcome::Value, 5},
    {"%11111111111111111111111111111111", Outcome::Value, -1},
    {"%111111111111111111111111111111111", Outcome::SyntaxError},
    {"%102", Outcome::SyntaxError},
    {"5%2", Outcome::SyntaxError},
};
INSTANTIATE_TEST_SUITE_P(PrefixedLiterals, ParseCases, ::testing::ValuesIn(kPrefixedLiterals));

// Names ignore case. The base of log comes first, so log(8,2) is 1/3. Arguments split at the first
// comma even inside a nested call: "log(root(8,3),2)" breaks after "root(8" and fails, while a
// call in the second argument works. There are no two-character comparisons, so splitting "a<=b"
// leaves a piece with a dangling operator.
const ParseCase kNamesAndCalls[] = {
    {"pi", Outcome::Value, Pi},
    {"PI", Outcome::Value, Pi},
    {"Pi", Outcome::Value, Pi},
    {"pi2", Outcome::SyntaxError},
    {"2pi", Outcome::SyntaxError},
    {"x1", Outcome::SyntaxError},
    {"xy", Outcome::SyntaxError},
    {"ans", Outcome::Value, 11},
    {"ANS", Outcome::Value, 11},
    {"_", Outcome::Value, 11},
    {"`", Outcome::Value, 1},
    {"X", Outcome::Value, 3},
    {"{", Outcome::SyntaxError},
    {"A1", Outcome::SyntaxError},
    {"^", Outcome::SyntaxError},
    {"sin(x)", Outcome::Value, std::sin(3.0)},
    {"SIN(X)", Outcome::Value, std::sin(3.0)},
    {"sin x", Outcome::SyntaxError},
    {"sin(1,2)", Outcome::SyntaxError},
    {"sin(1)(2)", Outcome::SyntaxError},
    {"sin(x)^2", Outcome::Value, std::sin(3.0) * std::sin(3.0)},
    {"log(8,2)", Outcome::Value, 1.0 / 3.0},
    {"log(2,root(9,2))", Outcome::Value, std::log2(3.0)},
    {"log(root(8,3),2)", Outcome::SyntaxError},
    {"log(8)", Outcome::SyntaxError},
    {"log(8,2,3)", Outcome::SyntaxError},
    {"log(8,)", Outcome::SyntaxError},
    {"null(1)", Outcome::SyntaxError},
    {"NULL(1)", Outcome::SyntaxError},
    {"x(2)", Outcome::SyntaxError},
    {"(x)(2)", Outcome::SyntaxError},
    {"a<=b", Outcome::SyntaxError},
    {"a<>b", Outcome::SyntaxError},
    {"a==b", Outcome::SyntaxError},
};
INSTANTIATE_TEST_SUITE_P(NamesAndCalls, ParseCases, ::testing::ValuesIn(kNamesAndCalls));

// Every level groups from the left, the power included: 2^3^2 is 8^2 = 64. The operators | and &
// share one level, so 1|0&0 is (1|0)&0 = 0. Comparisons yield 0 or 1 and can be chained: 3>2>1
// becomes 1>1, which is 0.
const ParseCase kPrecedence[] = {
    {"2^3^2", Outcome::Value, 64}, {"8/2/2", Outcome::Value, 2},  {"2-3-4", Outcome::Value, -5},
    {"8/2*2", Outcome::Value, 8},  {"1|0&0", Outcome::Value, 0},  {"1<2<3", Outcome::Value, 1},
    {"3>2>1", Outcome::Value, 0},  {"1+2*3", Outcome::Value, 7},  {"1+2*3^2", Outcome::Value, 19},
    {"1+2=3", Outcome::Value, 1},  {"2*3=6&1", Outcome::Value, 1}, {"(1+2)*3", Outcome::Value, 9},
};
INSTANTIATE_TEST_SUITE_P(Precedence, ParseCases, ::testing::ValuesIn(kPrecedence));

// Evaluation would give the same number for a folded constant and a negation node, so the node
// kinds are checked directly. The name check ties row 0 of Func1Table to the negation that the
// parser refers to by index.
TEST(ParseTree, NegativeLiteralIsOneConstantAndUnaryMinusIsRowZero) {
  EngineStartup();
  PExprNode T = ParseExpression("-3");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Kind, nkConst);
  EXPECT_EQ(T->Value, -3);
  FreeExpression(T);

  T = ParseExpression("-x");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Kind, nkFunc1);
  EXPECT_EQ(T->Index, 0);
  EXPECT_EQ(Func1Table[0].Name, "neg");
  FreeExpression(T);
}

// Only the shape of the tree is examined and nothing is evaluated, so the variables need no values
// here.
TEST(ParseTree, ChainsGroupFromTheLeftAndParenthesesLeaveNoNode) {
  EngineStartup();
  PExprNode T = ParseExpression("a-b-(c)");
  EXPECT_EQ(Dump(T), "(- (- a b) c)");
  FreeExpression(T);
  T = ParseExpression("log(2,x+1)");
  EXPECT_EQ(Dump(T), "(log 2 (+ x 1))");
  FreeExpression(T);
}

TEST(ParseTree, ParseFailedIsClearedByTheNextParse) {
  EngineStartup();
  EXPECT_EQ(ParseExpression("1+"), nullptr);
  EXPECT_TRUE(ParseFailed);
  PExprNode T = ParseExpression("1");
  EXPECT_FALSE(ParseFailed);
  FreeExpression(T);
}

TEST(ParseTree, OverflowReleasesWhatWasBuiltAndLeavesParseFailedClear) {
  EngineStartup();
  // The left operands are built before the literal of the right one is read.
  for (const char* Text : {"1+2*(3-1e400)", "sin(cos(1))+log(2,1e999)", "x*(1e309)"}) {
    // Set beforehand so that the check below proves the parse clears the flag even when it leaves
    // by an exception.
    ParseFailed = true;
    EXPECT_THROW(ParseExpression(Text), EOverflow) << Text;
    EXPECT_FALSE(ParseFailed) << Text;
  }
}

TEST(ParseTree, SyntaxErrorFoundBeforeAnOverflowingLiteralWins) {
  EngineStartup();
  // The scan for "&|" meets the unbalanced "(" before any literal is read.
  EXPECT_EQ(ParseExpression("1e400+("), nullptr);
  EXPECT_TRUE(ParseFailed);
  // Here the left pieces (with the literal) are read before the empty right piece.
  EXPECT_THROW(ParseExpression("1e400+1+"), EOverflow);
  EXPECT_THROW(ParseExpression("1+1e400+"), EOverflow);
}

// ---- long chains and deep nesting

std::string Repeat(std::string_view Unit, size_t Count) {
  std::string S;
  // The final length is known, so up to a million appends never reallocate.
  S.reserve(Unit.size() * Count);
  for (size_t I = 0; I < Count; ++I) S += Unit;
  return S;
}

// Returns 0 for a failed parse, which is also a possible result, so callers must look at Failed.
// The flag is copied before evaluation. MathFailed is left as the evaluation set it, for callers
// to check, and an EOverflow passes through to them.
double ParseAndEvaluate(const std::string& Text, bool& Failed) {
  PExprNode T = ParseExpression(Text);
  Failed = ParseFailed;
  const double V = T ? EvaluateExpression(T) : 0;
  FreeExpression(T);
  return V;
}

// Grouping from the left makes this a left spine of 999,999 operator nodes, so parsing, evaluating
// and freeing must each cope with that depth. The partial sums are whole numbers and therefore
// exact.
TEST(LongInput, FlatSumOfAMillionTermsGivesAMillion) {
  EngineStartup();
  const std::string Text = Repeat("1+", 999999) + "1";
  bool Failed;
  EXPECT_EQ(ParseAndEvaluate(Text, Failed), 1000000);
  EXPECT_FALSE(Failed);
  EXPECT_FALSE(MathFailed);
}

TEST(LongInput, NestingTenThousandDeepParsesAndEvaluates) {
  EngineStartup();
  const size_t D = 10000;
  // These trees nest inward or to the right, unlike the flat sum's left spine. The innermost value
  // must survive all 10,000 levels: "1+(" adds one per level and ends at 10,001, and and(1,2) is
  // 1, after which every outer and(1,1) stays 1.
  struct {
    std::string Text;
    double Value;
  } Cases[] = {
      {Repeat("(", D) + "1" + Repeat(")", D), 1},
      {Repeat("-(", D) + "1" + Repeat(")", D), 1},  // an even number of minus signs
      {Repeat("sin(", D) + "0" + Repeat(")", D), 0},
      {Repeat("1+(", D) + "1" + Repeat(")", D), double(D + 1)},
      {Repeat("and(1,", D) + "2" + Repeat(")", D), 1},
      {Repeat("(1)^(", D) + "2" + Repeat(")", D), 1},
  };
  for (auto& C : Cases) {
    bool Failed;
    const double V = ParseAndEvaluate(C.Text, Failed);
    // The texts are tens of thousands of characters long, so a failure message shows only the
    // start.
    EXPECT_FALSE(Failed) << C.Text.substr(0, 20);
    EXPECT_FALSE(MathFailed) << C.Text.substr(0, 20);
    EXPECT_EQ(V, C.Value) << C.Text.substr(0, 20);
  }
}

TEST(LongInput, NestingHasNoLimitButTheText) {
  EngineStartup();
  // Parentheses alone build no node; signs and calls build one per level.
  const size_t D = 1000000;
  // The depth is even, so the minus signs cancel in pairs, and abs leaves 7 as it is; all three
  // texts therefore give 7.
  for (const std::string& Text :
       {Repeat("(", D) + "7" + Repeat(")", D), Repeat("-(", D) + "7" + Repeat(")", D),
        Repeat("abs(", D) + "7" + Repeat(")", D)}) {
    bool Failed;
    EXPECT_EQ(ParseAndEvaluate(Text, Failed), 7);
    EXPECT_FALSE(Failed);
  }
  // A run of signs is no number and splits at its second sign, however long it is.
  bool Failed;
  ParseAndEvaluate(Repeat("-", D) + "1", Failed);
  EXPECT_TRUE(Failed);
}

TEST(LongInput, LongMixedChainEvaluatesLeftToRight) {
  EngineStartup();
  // ((((1*2/2+1-1)^1<5)=1|0)&1) repeated: every level of operator at once.
  std::string Text = "1";
  // Between logical operators stands 1*2/2+1-1^1<5=1: the sum is 1+1-1 = 1, then 1<5 is 1 and 1=1
  // is 1. With |0 and &1 around it the running value stays 1, so one wrong grouping or lost piece
  // can show in the result.
  for (int I = 0; I < 20000; ++I) Text += "*2/2+1-1^1<5=1|0&1";
  bool Failed;
  EXPECT_EQ(ParseAndEvaluate(Text, Failed), 1);
  EXPECT_FALSE(Failed);
}

// ---- the indexed parser against the plain one

struct TParseResult {
  // When set, the other fields keep their defaults, so two parses that both overflow compare
  // equal.
  bool Overflow = false;
  bool Failed = false;
  std::string Tree;
  // Where and why a failed parse stopped: every parser stops at the same place.
  int Reason = -1;
  size_t StopStart = 0, StopLength = 0;
  // Compares every field, so parsers that both fail must also agree on the reason and the place.
  bool operator==(const TParseResult&) const = default;
};

// Runs one parser and copies its outcome out of the globals ParseFailed and ParseStop, which the
// next parse may change. The tree is kept as text so that it can be freed here.
template <typename F>
TParseResult Run(F Parse, const std::string& Text) {
  TParseResult R;
  try {
    PExprNode T = Parse(Text);
    R.Failed = ParseFailed;
    // The stop fields are copied only after a failure, so two successful parses compare equal
    // whatever ParseStop holds.
    if (R.Failed) {
      R.Reason = ParseStop.Reason;
      R.StopStart = ParseStop.Start;
      R.StopLength = ParseStop.Length;
    }
    R.Tree = Dump(T);
    FreeExpression(T);
  } catch (const EOverflow&) {
    R.Overflow = true;
  }
  return R;
}

// The plain parser serves as the reference: no expected value is needed, which lets the random
// tests feed in any text, well formed or not.
void ExpectSameOutcome(const std::string& Text) {
  const TParseResult Plain = Run(ParseExpressionPlain, Text);
  const TParseResult Indexed = Run(ParseExpression, Text);
  EXPECT_EQ(Plain, Indexed) << "text: " << Text;
}

// The trees are compared but never evaluated, so EngineStartup is enough and the case variables
// are not set.
TEST(IndexedParser, AgreesWithThePlainParserOnTheCaseTables) {
  EngineStartup();
  for (const auto& C : kGroupsAndSigns) ExpectSameOutcome(C.Text);
  for (const auto& C : kBlanks) ExpectSameOutcome(C.Text);
  for (const auto& C : kDecimalLiterals) ExpectSameOutcome(C.Text);
  for (const auto& C : kPrefixedLiterals) ExpectSameOutcome(C.Text);
  for (const auto& C : kNamesAndCalls) ExpectSameOutcome(C.Text);
  for (const auto& C : kPrecedence) ExpectSameOutcome(C.Text);
}

TEST(IndexedParser, AgreesWithThePlainParserOnRandomTexts) {
  EngineStartup();
  // Tokens are joined without regard to grammar, and several are fragments that only gain meaning
  // from their neighbours: "1e-5" next to a digit, or "(" against "((" and "))". Parentheses
  // appear more than once so that they are drawn more often.
  static const char* const Tokens[] = {
      "1",  "23", ".5", "e",   "e5",  "1e-5", "1e400", "x",   "ans", "pi",  "(",  ")",
      ")",  "(",  "+",  "-",   "*",   "/",    "^",     "&",   "|",   "<",   "=",  ">",
      " ",  "$f", "%1", "&7",  "sin(", "log(", ",",    "a",   "_",   "`",   "2",  "--",
      "((", "))", "0",  "$ff", "-(",  "neg(", "1e9999", "mod(", "5.", "  ", "E", "sqrt("};
  std::mt19937 Rng(20261216);
  std::uniform_int_distribution<size_t> Pick(0, std::size(Tokens) - 1);
  std::uniform_int_distribution<int> Len(1, 14);
  for (int I = 0; I < 30000; ++I) {
    std::string Text;
    for (int K = Len(Rng); K > 0; --K) Text += Tokens[Pick(Rng)];
    ExpectSameOutcome(Text);
    // Stops at the first disagreement instead of reporting thousands that may share one cause.
    if (HasFailure()) break;
  }
}

TEST(IndexedParser, AgreesOnLongTextsWhereTheIndexIsUsed) {
  EngineStartup();
  std::mt19937 Rng(7);
  // "2e" followed by a sign and a digit forms one number, as in 2e+3, while the same sign
  // elsewhere is an operator; both parsers must draw that line in the same place.
  static const char* const Tokens[] = {"1", "+", "-", "*", "(", ")", "x", "^", "<", "&",
                                       " ", "2e", "sin(", ".", "3", "|", "/", "="};
  std::uniform_int_distribution<size_t> Pick(0, std::size(Tokens) - 1);
  for (int I = 0; I < 3000; ++I) {
    // Grows to at least 80 characters, which makes the doubled form below at least 165.
    std::string Text;
    while (Text.size() < 80) Text += Tokens[Pick(Rng)];
    ExpectSameOutcome(Text);
    // Balanced variants reach deeper into the grammar.
    ExpectSameOutcome("(" + Text + ")+(" + Text + ")");
    if (HasFailure()) break;
  }
}

// Well-formed expressions built from a small grammar: long left spines of mixed
// operators, calls and groups inside the left pieces, signs and adjacent signs.
std::string RandomExpression(std::mt19937& Rng, int Depth) {
  static const char* const Leaves[] = {"1", "2.5", "1e3", "7", "x", "a", "ans", "pi", "X", "0"};
  static const char Ops[] = "&|<=>+-*/^";
  // Gives a number from 0 to N - 1; N must be positive. The slight unevenness of the remainder
  // does not matter here.
  auto Below = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
  auto Operand = [&]() -> std::string {
    // At depth 0 this is always a leaf, which ends the recursion. Above that, 0, 5 and 6 also fall
    // to the default, so three draws in seven give a leaf.
    switch (Depth > 0 ? Below(7) : 0) {
      case 1: return "sin(" + RandomExpression(Rng, Depth - 1) + ")";
      // Arguments split at the first comma: the first one holds none.
      case 2: return "MOD(" + RandomExpression(Rng, 0) + "," +
                     RandomExpression(Rng, Depth - 1) + ")";
      case 3: return "(" + RandomExpression(Rng, Depth - 1) + ")";
      // The inner text may itself start with a minus, which produces two adjacent signs.
      case 4: return "(-" + RandomExpression(Rng, 0) + ")";
      default: return Leaves[Below(std::size(Leaves))];
    }
  };
  std::string Text = Below(6) == 0 ? "-" : "";  // a sign may start the text
  Text += Operand();
  // Up to 5 further operands above the bottom level and up to 11 at depth 0, where nothing nests
  // and long chains stay cheap.
  for (int K = Below(Depth > 0 ? 6 : 12); K > 0; --K) {
    // Ops holds ten operators plus the terminating zero, so the bound is 10 and not the array's
    // size, which would put a zero character into the text.
    Text += Ops[Below(10)];
    // Now and then a sign right after an operator, which splits there.
    if (Below(24) == 0) Text += "-+"[Below(2)];
    Text += Operand();
  }
  return Text;
}

TEST(IndexedParser, AgreesOnRandomWellFormedExpressions) {
  EngineStartup();
  std::mt19937 Rng(20261217);
  for (int I = 0; I < 20000; ++I) {
    // Depths 0 to 2: from flat chains to calls and groups inside one another.
    ExpectSameOutcome(RandomExpression(Rng, static_cast<int>(Rng() % 3)));
    if (HasFailure()) break;
  }
}

TEST(IndexedParser, AgreesOnLeftSpinesWithMoreOperatorsThanTheScanNotes) {
  EngineStartup();
  // Up to 62 operators at depth 0 in 64 characters: runs of signs count too.
  auto Between = [](std::string_view First, const std::string& Middle, std::string_view Last) {
    std::string Text(First);
    Text += Middle;
    Text += Last;
    return Text;
  };
  // With 62 signs the first text is exactly 64 characters long. The divisions below keep the
  // middle part at no more than Signs characters, since its units are two and four characters
  // long. For small counts it is empty, giving "12" and "(1)*sin(x)^2".
  for (size_t Signs = 1; Signs <= 62; ++Signs) {
    ExpectSameOutcome(Between("1", Repeat("+", Signs), "1"));
    ExpectSameOutcome(Between("1", Repeat("*-", Signs / 2), "2"));
    ExpectSameOutcome(Between("(1)", Repeat("+(1)", Signs / 4), "*sin(x)^2"));
  }
}

TEST(DigitValue, MapsDigitsAndLettersOfEitherCase) {
  EXPECT_EQ(DigitValue('0'), 0);
  EXPECT_EQ(DigitValue('9'), 9);
  EXPECT_EQ(DigitValue('a'), 10);
  EXPECT_EQ(DigitValue('Z'), 35);
  // 255 stands for "no digit" and is larger than any digit value, the highest being 35 for Z.
  EXPECT_EQ(DigitValue('.'), 255);
  EXPECT_EQ(DigitValue('\0'), 255);
  // Where char is signed this argument is negative, so it checks that the character is not used as
  // a negative index.
  EXPECT_EQ(DigitValue('\xff'), 255);
}

// Positions count from 1: in "1+2+3" the second plus is at 4. Zero means none was found, and a
// sign at position 1, as in "-3", also gives 0. ParseFailed tells a plain "none" from unbalanced
// parentheses.
TEST(FindOperator, FindsTheRightmostOperatorOutsideParenthesesNeverAtTheStart) {
  // Reset by hand before each group of checks, so that a flag left by an earlier call cannot
  // decide a later one.
  ParseFailed = false;
  EXPECT_EQ(FindOperator("1+2+3", "+-"), 4);
  EXPECT_EQ(FindOperator("(1+2)*3", "+-"), 0);
  EXPECT_EQ(FindOperator("-3", "+-"), 0);
  EXPECT_FALSE(ParseFailed);
  // The scan runs from the right and meets the open parenthesis before the plus, so it fails
  // without reaching the operator.
  EXPECT_EQ(FindOperator("1+(2", "+-"), 0);
  EXPECT_TRUE(ParseFailed);
  ParseFailed = false;
  EXPECT_EQ(FindOperator("2)+1", "*"), 0);
  EXPECT_TRUE(ParseFailed);
  ParseFailed = false;
  // Found before the unbalanced part is reached: the left piece reports it later.
  EXPECT_EQ(FindOperator("(1+2", "+-"), 3);
  EXPECT_FALSE(ParseFailed);
}

}  // namespace

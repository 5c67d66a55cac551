// Evaluation: values, which nodes fail, how a failure spreads, Ans after every
// evaluation, the power rules, infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "engine/fparse.h"
#include "engine/parser_oracle.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

struct EvalCase {
  const char* Text;
  double Value;
  bool Failed;
};

class EvalCases : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvalCases, GivesTheValueAndFailureFlag) {
  const EvalCase& C = GetParam();
  EngineStartup();
  PExprNode T = ParseExpression(C.Text);
  ASSERT_FALSE(ParseFailed) << C.Text;
  Vars['_'] = 12345;
  const double V = EvaluateExpression(T);
  EXPECT_EQ(MathFailed, C.Failed) << C.Text;
  if (C.Value == 0 || std::isinf(C.Value))
    EXPECT_EQ(V, C.Value) << C.Text;
  else
    EXPECT_DOUBLE_EQ(V, C.Value) << C.Text;
  // Every evaluation leaves its result in Ans, failed or not.
  EXPECT_EQ(Vars['_'], V) << C.Text;
  FreeExpression(T);
}

const EvalCase kComparisons[] = {
    {"0.1+0.2=0.3", 0, false}, {"-0=0", 1, false},  {"2<3", 1, false},
    {"3<2", 0, false},         {"3>2", 1, false},   {"2=2", 1, false},
    {"5&2", 1, false},         {"5&0", 0, false},   {"0|0", 0, false},
    {"0|-3", 1, false},        {"1e9999>1e308", 1, false},
};
INSTANTIATE_TEST_SUITE_P(Comparisons, EvalCases, ::testing::ValuesIn(kComparisons));

const EvalCase kArithmeticFailures[] = {
    {"1/0", 0, true},
    {"0/0", 0, true},
    {"-1/0", 0, true},
    {"1e308*10", 0, true},
    {"(1e-308)/1e10", 1e-318, false},
    {"1e308+1e308", 0, true},
    {"-1e308-1e308", 0, true},
    {"1e308*10/100", 0, true},  // the product fails at its own rounding
    {"1e200*1e200/1e300", 0, true},
};
INSTANTIATE_TEST_SUITE_P(ArithmeticFailures, EvalCases, ::testing::ValuesIn(kArithmeticFailures));

const EvalCase kPower[] = {
    {"2^1023", 8.98846567431158e307, false},
    {"2^1024", 0, true},
    {"2^(-1)", 0.5, false},
    {"2^(-1074)", 4.9406564584124654e-324, false},
    {"2^(-1080)", 0, false},  // underflow is silent
    {"10^(-400)", 0, false},
    {"10^(-5000)", 0, true},  // the squaring leaves the extended range
    {"0^0", 1, false},
    {"(1/0)^0", 1, true},
    {"0^0.5", 0, false},
    {"0^(-1)", 0, true},
    {"0^(-0.5)", 0, true},
    {"(-2)^3", -8, false},
    {"(-2)^0.5", 0, true},
    {"(-8)^(1/3)", 0, true},
    {"(-1)^2147483647", -1, false},
    {"(-1)^3000000000", 0, true},
    {"2^0.5", 1.4142135623730951, false},
    {"9^0.5", 3, false},
    {"1e9999^2", Inf, false},
    // Squares take a shortcut: the same failures and the same silent underflow.
    {"(-3)^2", 9, false},
    {"1e200^2", 0, true},  // fails at the rounding to double, not in the product
    {"(1/1e200)^2", 0, false},
    {"1e9999^(-1)", 0, false},
    {"1e9999^0.5", 0, true},  // e^(x ln b) with an infinite product
    {"2^1e9999", 0, true},
    {"1^1e9999", 0, true},
};
INSTANTIATE_TEST_SUITE_P(Power, EvalCases, ::testing::ValuesIn(kPower));

const EvalCase kFailureSpread[] = {
    {"5+1/0", 5, true},     {"1/0+5", 0, true},   {"3+2*(1/0)", 3, true},
    {"2*(1/0)+3", 0, true}, {"cos(1/0)", 1, true}, {"5/(1/0)", 0, true},
    {"1/0|1", 0, true},     {"1|1/0", 1, false},  {"0&1/0", 0, false},
    {"(5+1/0)&1", 0, true}, {"1<1/0", 0, true},   {"and(0,sqrt(-1))", 0, true},
};
INSTANTIATE_TEST_SUITE_P(FailureSpread, EvalCases, ::testing::ValuesIn(kFailureSpread));

const EvalCase kInfinities[] = {
    {"1e9999+1", Inf, false},     {"1e9999-1e9999", 0, true}, {"0*1e9999", 0, true},
    {"-1e9999*2", -Inf, false},   {"1/1e9999", 0, false},     {"1e9999/1e9999", 0, true},
    {"1e9999=1e9999", 1, false},
};
INSTANTIATE_TEST_SUITE_P(Infinities, EvalCases, ::testing::ValuesIn(kInfinities));

TEST(Evaluation, AnsReadsThePreviousEvaluation) {
  EngineStartup();
  PExprNode T = ParseExpression("ans+1");
  EXPECT_EQ(EvaluateExpression(T), 1);
  EXPECT_EQ(EvaluateExpression(T), 2);
  EXPECT_EQ(Vars['_'], 2);
  FreeExpression(T);
}

TEST(Evaluation, NullTreeFailsWithZero) {
  EngineStartup();
  Vars['_'] = 9;
  EXPECT_EQ(EvaluateExpression(nullptr), 0);
  EXPECT_TRUE(MathFailed);
  EXPECT_EQ(Vars['_'], 0);
}

TEST(Evaluation, UnassignedVariablesReadZeroAndStartupZeroesThem) {
  Vars['q'] = 5;
  EngineStartup();
  PExprNode T = ParseExpression("q+z");
  EXPECT_EQ(EvaluateExpression(T), 0);
  FreeExpression(T);
}

TEST(Evaluation, FailureFlagOfOneEvaluationDoesNotLeakIntoTheNext) {
  EngineStartup();
  PExprNode Bad = ParseExpression("1/0");
  PExprNode Good = ParseExpression("2+2");
  EvaluateExpression(Bad);
  EXPECT_TRUE(MathFailed);
  EXPECT_EQ(EvaluateExpression(Good), 4);
  EXPECT_FALSE(MathFailed);
  FreeExpression(Bad);
  FreeExpression(Good);
}

TEST(Evaluation, MalformedTreesFailInsteadOfCrashing) {
  EngineStartup();
  // Trees the parser never builds: a missing operand, an unknown operator, a row
  // outside the table.
  TExprNode Missing{};
  Missing.Kind = nkOperator;
  Missing.OpChar = '+';
  Missing.Left = nullptr;
  Missing.Right = nullptr;
  EXPECT_EQ(EvaluateExpression(&Missing), 0);
  EXPECT_TRUE(MathFailed);

  TExprNode One{};
  One.Kind = nkConst;
  One.Value = 1;
  TExprNode Unknown{};
  Unknown.Kind = nkOperator;
  Unknown.OpChar = '%';
  Unknown.Left = &One;
  Unknown.Right = &One;
  EXPECT_EQ(EvaluateExpression(&Unknown), 0);
  EXPECT_TRUE(MathFailed);

  TExprNode Call{};
  Call.Kind = nkFunc1;
  Call.Index = 1000;
  Call.Left = &One;
  EXPECT_EQ(EvaluateExpression(&Call), 0);
  EXPECT_TRUE(MathFailed);
}

TEST(Evaluation, FreeExpressionNullsTheReferenceAndAcceptsNull) {
  PExprNode T = nullptr;
  FreeExpression(T);
  EXPECT_EQ(T, nullptr);
  T = ParseExpression("sin(x)+log(2,y)*-z");
  EXPECT_EQ(T, nullptr);  // "*-" is a syntax error
  T = ParseExpression("sin(x)+log(2,y)*(-z)");
  ASSERT_NE(T, nullptr);
  FreeExpression(T);
  EXPECT_EQ(T, nullptr);
}

}  // namespace

// ---- the fast paths against the checked evaluation


namespace {

struct TEvalResult {
  uint64_t Bits;
  bool Failed;
  uint64_t AnsBits;
  uint32_t Seed;
  bool operator==(const TEvalResult&) const = default;
};

uint64_t BitsOf(double D) {
  uint64_t B;
  std::memcpy(&B, &D, sizeof B);
  return B;
}

template <typename F>
TEvalResult EvaluateFrom(F Evaluate, PExprNode T, uint32_t Seed) {
  RandomSeed = Seed;
  Vars['_'] = 0.25;
  const double V = Evaluate(T);
  return {BitsOf(V), MathFailed, BitsOf(Vars['_']), RandomSeed};
}

TEST(FastPaths, AgreeWithTheCheckedEvaluationOnRandomExpressions) {
  EngineStartup();
  Vars['x'] = 0.7;
  Vars['y'] = -2;
  Vars['z'] = 1e300;
  Vars['`'] = 1;
  static const char* const Atoms[] = {"x",   "y",   "z",     "0",    "1",   "2",    "10",
                                      "1e308", "1e9999", "0.5", "ans", "`",  "pi",  "3000000000"};
  static const char* const Ops[] = {"+", "-", "*", "/", "^", "<", "=", ">", "&", "|"};
  static const char* const Funcs[] = {"sin(",  "sqrt(", "ln(",  "exp(", "rnd(", "round(",
                                      "tan(",  "sinh(", "frac(", "neg(", "arccos(", "sech("};
  static const char* const Funcs2[] = {"log(", "root(", "mod(", "fmod(", "and(", "or("};
  std::mt19937 Rng(99);
  auto Pick = [&](auto& Array) { return Array[Rng() % std::size(Array)]; };
  // Random trees of bounded depth, printed fully parenthesised.
  std::function<std::string(int)> Gen = [&](int Depth) -> std::string {
    const unsigned K = Depth <= 0 ? 0 : Rng() % 4;
    switch (K) {
      case 0: return Pick(Atoms);
      case 1: {
        std::string S = "(";
        S += Gen(Depth - 1);
        S += ")";
        S += Pick(Ops);
        S += "(";
        S += Gen(Depth - 1);
        S += ")";
        return S;
      }
      case 2: return std::string(Pick(Funcs)) + Gen(Depth - 1) + ")";
      default: return std::string(Pick(Funcs2)) + Gen(Depth - 1) + "," + Gen(Depth - 1) + ")";
    }
  };
  int Failures = 0, Parsed = 0;
  for (int I = 0; I < 20000; ++I) {
    const std::string Text = Gen(4);
    PExprNode T = ParseExpression(Text);
    if (ParseFailed) continue;  // a call nested in a first argument splits at its comma
    ++Parsed;
    const uint32_t Seed = static_cast<uint32_t>(Rng());
    const TEvalResult Checked = EvaluateFrom(EvaluateExpressionChecked, T, Seed);
    const TEvalResult First = EvaluateFrom(EvaluateExpression, T, Seed);
    const TEvalResult Second = EvaluateFrom(EvaluateExpression, T, Seed);
    const TEvalResult Third = EvaluateFrom(EvaluateExpression, T, Seed);
    EXPECT_EQ(First, Checked) << Text;
    EXPECT_EQ(Second, Checked) << Text;
    EXPECT_EQ(Third, Checked) << Text;
    Failures += Checked.Failed;
    FreeExpression(T);
    if (HasFailure()) break;
  }
  // Both outcomes occur often enough for the comparison to mean something.
  EXPECT_GT(Parsed, 10000);
  EXPECT_GT(Failures, Parsed / 10);
  EXPECT_LT(Failures, Parsed * 9 / 10);
}

// Leaf operands beside the short cuts of & and |, with failures and infinities among
// them: the fast walk must agree with the checked evaluation.
TEST(FastPaths, FusedOperandsAgreeWithTheCheckedEvaluation) {
  EngineStartup();
  Vars['x'] = 3;
  Vars['y'] = 0;
  Vars['z'] = 1e308;
  static const char* const Cases[] = {
      "x+1",       "x-y",          "2*x",         "x*x",         "2/y",      "x/y",
      "z*10",      "1e308*z",      "y<x",         "2=x",         "x>y",      "3=x",
      "(x&y)+1",   "1+(x&y)",      "(y|x)*x",     "x-(y|1)",     "(x&1)&(y|x)",
      "(x+1)*(x-1)/(x*x+1)",       "x*3.5+y/2-z", "z+z-z",       "(1/y)*y",  "0*(z*z)",
      "ans+x",     "log(2,x)+x*y", "-x+x",        "x^2+y^x",     "(y-y)/y",  "1e9999-x",
      // A power's failures show in its value, the overflow of a reciprocal's squares too.
      "x^2.5",     "z^1.5",        "z^(-20)",     "y^(-1)",      "x^z",      "y^(-0.5)",
  };
  for (const char* Text : Cases) {
    PExprNode T = ParseExpression(Text);
    ASSERT_NE(T, nullptr) << Text;
    const TEvalResult Checked = EvaluateFrom(EvaluateExpressionChecked, T, 7);
    for (int Run = 0; Run < 3; ++Run)
      EXPECT_EQ(EvaluateFrom(EvaluateExpression, T, 7), Checked) << Text << " run " << Run;
    FreeExpression(T);
  }
}

// The fast walk tests the flags once, after the whole tree: every row, at arguments where
// it fails, overflows, meets an infinity or is fine, must agree with the checked
// evaluation, which tests the flags around every call.
TEST(FastPaths, EveryFunctionsEntryAgreesWithTheCheckedEvaluation) {
  EngineStartup();
  static const char* const Args[] = {
      "0",      "-0",     "1",     "-1",     "0.5",   "-0.5", "2",      "1e-20",  "-2e-20",
      "1e-310", "710",    "-711",  "745",    "11357", "-11358", "5678.3", "1e10", "1e19",
      "-1e19",  "1e300",  "1e308", "1e9999", "-1e9999", "x",   "y",      "pi/2",
  };
  Vars['x'] = 3;
  Vars['y'] = -0.25;
  std::vector<std::string> Texts;
  for (const TFunc1Entry& E : Func1Table) {
    if (E.Name == "NULL") continue;
    for (const char* A : Args) Texts.push_back(std::string(E.Name) + "(" + A + "+0*x)");
  }
  for (const TFunc2Entry& E : Func2Table) {
    if (E.Name == "NULL") continue;
    for (const char* A : Args)
      for (const char* B : {"0", "1", "-1", "3", "0.5", "1e-300", "1e9999", "x", "y", "-1/8192"})
        Texts.push_back(std::string(E.Name) + "(" + A + "+0*x," + B + ")");
  }
  for (const std::string& Text : Texts) {
    PExprNode T = ParseExpression(Text);
    ASSERT_FALSE(ParseFailed) << Text;
    const TEvalResult Checked = EvaluateFrom(EvaluateExpressionChecked, T, 11);
    for (int Run = 0; Run < 3; ++Run)
      EXPECT_EQ(EvaluateFrom(EvaluateExpression, T, 11), Checked) << Text << " run " << Run;
    FreeExpression(T);
    if (HasFailure()) break;
  }
  // A call on a bare variable, one tree evaluated for values where the function fails,
  // overflows, meets an infinity or is fine.
  static const double Values[] = {0,      -0.0,   1,     -1,     0.5,      2,        1e-20,
                                  -2e-20, 1e-310, 710,   -711,   745,      11357,    -11358,
                                  1e19,   -1e19,  1e308, -1e308, HUGE_VAL, -HUGE_VAL};
  for (const TFunc1Entry& E : Func1Table) {
    if (E.Name == "NULL") continue;
    const std::string Text = std::string(E.Name) + "(v)";
    PExprNode T = ParseExpression(Text);
    ASSERT_FALSE(ParseFailed) << Text;
    for (const double V : Values) {
      Vars['v'] = V;
      const TEvalResult Checked = EvaluateFrom(EvaluateExpressionChecked, T, 11);
      for (int Run = 0; Run < 2; ++Run)
        EXPECT_EQ(EvaluateFrom(EvaluateExpression, T, 11), Checked) << Text << " at " << V;
    }
    FreeExpression(T);
    if (HasFailure()) break;
  }
}

TEST(FastPaths, LeftoverFlagsFromOutsideDoNotFailAnEvaluation) {
  EngineStartup();
  PExprNode T = ParseExpression("sin(1)+2^3");
  for (int I = 0; I < 3; ++I) {
    volatile double Zero = 0;
    volatile double Junk = 1 / Zero;  // division by zero outside any evaluation
    (void)Junk;
    EvaluateExpression(T);
    EXPECT_FALSE(MathFailed);
  }
  FreeExpression(T);
}

TEST(FastPaths, AFreedTreeNeverRunsAsAnotherTreeAtTheSameAddress) {
  EngineStartup();
  for (int I = 0; I < 2000; ++I) {
    const std::string Text = std::to_string(I) + "+1";
    PExprNode T = ParseExpression(Text);
    EvaluateExpression(T);
    EXPECT_EQ(EvaluateExpression(T), I + 1) << Text;
    FreeExpression(T);
  }
  // A constant tree, then a tree with a variable (and one that fails) in its place:
  // neither may be answered with the old constant.
  Vars['x'] = 0.5;
  for (int I = 0; I < 500; ++I) {
    const std::string Texts[] = {std::to_string(I) + "*2", "x+" + std::to_string(I), "1/(x-x)"};
    const std::string& Text = Texts[I % 3];
    PExprNode T = ParseExpression(Text);
    const double Want = I % 3 == 0 ? I * 2 : I % 3 == 1 ? 0.5 + I : 0;
    for (int K = 0; K < 3; ++K) {
      EXPECT_EQ(EvaluateExpression(T), Want) << Text;
      EXPECT_EQ(MathFailed, I % 3 == 2) << Text;
      EXPECT_EQ(Vars['_'], Want) << Text;
    }
    FreeExpression(T);
  }
}

}  // namespace

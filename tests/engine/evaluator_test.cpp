// Evaluation: values, which nodes fail, how a failure spreads, Ans after every
// evaluation, the power rules, infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/fparse.h"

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

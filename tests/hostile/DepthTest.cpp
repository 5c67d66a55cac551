// Nesting bounded by memory alone: a million levels of every link that a tree can nest
// along (signs, calls, right operands, first and second arguments, the short-circuit
// operators) parse, evaluate and are released on the ordinary 8 MiB stack, with the same
// answer in every build. The same tree is evaluated again, and a failure deep inside
// sends it down the checked evaluation.
#include <string>

#include "tests/console/ConsoleFixture.h"

namespace {

constexpr int32_t Levels = 1000000;

struct TDepthCase {
  const char* Name;
  const char* Open;   // repeated
  const char* Inner;  // once, in the middle
  const char* Close;  // repeated as often as Open
  const char* Value;  // the result
};

std::ostream& operator<<(std::ostream& Os, const TDepthCase& C) {
  return Os << C.Name;
}

std::string Build(const TDepthCase& C) {
  std::string S;
  for (int32_t I = 0; I < Levels; ++I) S += C.Open;
  S += C.Inner;
  for (int32_t I = 0; I < Levels; ++I) S += C.Close;
  return S;
}

class DeepNesting : public ConsoleTest, public ::testing::WithParamInterface<TDepthCase> {};

TEST_P(DeepNesting, EvaluatesExactlyTypedAndInALoop) {
  const TDepthCase& C = GetParam();
  const std::string Deep = Build(C);
  Type(Deep);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy(Deep), Green(C.Value)}));
  // The same tree evaluated again and again, as a loop does.
  Console.ExecuteLines({"i:=0", "label 1", "r:=" + Deep, "i:=i+1", "if i<3 goto 1", "r"},
                       "deep");
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Take().back(), Maroon(C.Value));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, DeepNesting,
    ::testing::Values(TDepthCase{"Calls", "abs(", "-1", ")", "1"},
                      TDepthCase{"Signs", "-(", "1", ")", "1"},  // an even number of them
                      TDepthCase{"Sums", "1+(", "1", ")", "1000001"},
                      TDepthCase{"SecondArguments", "or(0,", "1", ")", "1"},
                      TDepthCase{"Powers", "1^(", "2", ")", "1"},
                      TDepthCase{"LeftOperands", "(", "1", ")-1", "-999999"},
                      TDepthCase{"FunctionsOfFunctions", "sqrt(", "1", ")", "1"},
                      TDepthCase{"Conjunctions", "1&(", "1", ")", "1"},
                      TDepthCase{"Disjunctions", "0|(", "1", ")", "1"},
                      TDepthCase{"ShortCircuitOnTheLeft", "(", "0", ")&1", "0"},
                      TDepthCase{"Comparisons", "1=(", "1", ")", "1"},
                      TDepthCase{"MixedLinks", "-abs(1*(", "1", "))", "-1"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A failure at the bottom: the fast paths give up and the checked evaluation decides,
// just as deep. Every level above the failing node still does its own step on the 0.
class DeepFailure : public ConsoleTest, public ::testing::WithParamInterface<TDepthCase> {};

TEST_P(DeepFailure, IsDecidedByTheCheckedEvaluation) {
  const TDepthCase& C = GetParam();
  const std::string Deep = Build(C);
  Type(Deep);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy(Deep), Maroon("math error")}));
  Console.ExecuteLines({"i:=0", "label 1", "r:=" + Deep, "i:=i+1", "if i<3 goto 1", "r"},
                       "deep");
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Take().back(), Maroon(C.Value));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, DeepFailure,
    ::testing::Values(TDepthCase{"Sums", "1+(", "1/0", ")", "1000000"},
                      TDepthCase{"Calls", "abs(", "1/0", ")", "0"},
                      TDepthCase{"LaterOperandsYieldZero", "(", "1/0", ")+1", "0"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace

// Nesting at the deepest the engine accepts, for every link that evaluation follows by
// recursion: signs, right operands, arguments of one- and two-argument calls, and the
// short-circuit operators. At MaxParseDepth each must parse, compile and evaluate on the
// ordinary 8 MiB stack (also when a tree is evaluated again, which may run it another
// way); one level deeper is a syntax error.
#include <string>

#include "tests/console/ConsoleFixture.h"

namespace {

struct TDepthCase {
  const char* Name;
  const char* Open;   // repeated
  const char* Inner;  // once, in the middle
  const char* Close;  // repeated as often as Open
  std::string Value;  // the result at the deepest accepted nesting
  int32_t Links = 1;  // recursive links that one Open adds
};

std::ostream& operator<<(std::ostream& Os, const TDepthCase& C) {
  return Os << C.Name;
}

std::string Build(const TDepthCase& C, int32_t Depth) {
  std::string S;
  for (int32_t I = 0; I < Depth; ++I) S += C.Open;
  S += C.Inner;
  for (int32_t I = 0; I < Depth; ++I) S += C.Close;
  return S;
}

class DeepestNesting : public ConsoleTest, public ::testing::WithParamInterface<TDepthCase> {};

TEST_P(DeepestNesting, EvaluatesAtTheLimitAndFailsBeyond) {
  const TDepthCase& C = GetParam();
  const std::string Deepest = Build(C, MaxParseDepth / C.Links);
  // Typed three times: the same text again may take another evaluation path.
  for (int Round = 0; Round < 3; ++Round) {
    Type(Deepest);
    EXPECT_EQ(Take(), (std::vector<TLogged>{Navy(Deepest), Green(C.Value)})) << Round;
  }
  // The same tree evaluated again and again, as a loop does.
  Console.ExecuteLines({"i:=0", "label 1", "r:=" + Deepest, "i:=i+1", "if i<3 goto 1", "r"},
                       "deep");
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Take().back(), Maroon(C.Value));

  const std::string TooDeep = Build(C, MaxParseDepth / C.Links + 1);
  Type(TooDeep);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Navy(TooDeep),
                                          Maroon("compile error in line 1: invalid expression")}));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, DeepestNesting,
    ::testing::Values(TDepthCase{"Signs", "-(", "1", ")", "1"},
                      TDepthCase{"RightOperands", "1^(", "1", ")", "1"},
                      TDepthCase{"Sums", "1+(", "1", ")", std::to_string(MaxParseDepth + 1)},
                      TDepthCase{"Calls", "abs(", "1", ")", "1"},
                      TDepthCase{"FunctionsOfFunctions", "sqrt(", "1", ")", "1"},
                      TDepthCase{"SecondArguments", "and(1,", "1", ")", "1"},
                      TDepthCase{"Conjunctions", "1&(", "1", ")", "1"},
                      TDepthCase{"Disjunctions", "0|(", "1", ")", "1"},
                      TDepthCase{"Comparisons", "1=(", "1", ")", "1"},
                      // A sign, a call and a right operand per level.
                      TDepthCase{"MixedLinks", "-abs(1*(", "1", "))", "-1", 3}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace

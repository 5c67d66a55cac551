// Tab completion of function names: what is inserted and what is listed.
#include "cli/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fparse.h"

namespace {

struct TCompletionCase {
  const char* Name;
  const char* Text;  // the line up to the cursor
  bool Found;
  // Only the characters still missing after the cursor, not the whole name. "arct" gets "an"
  // because arctan and arctanh share "arctan"; a single match also gets its parenthesis, so "deg2"
  // gets "rad(".
  const char* Insert;
  // The whole names on offer, in table rows listed alphabetically. Where Found is false, both this
  // and Insert are expected to be empty.
  std::vector<std::string_view> Matches;
};

class CompletionTest : public ::testing::TestWithParam<TCompletionCase> {};

TEST_P(CompletionTest, InsertsAndLists) {
  const TCompletionCase& C = GetParam();
  std::string Insert;
  std::vector<std::string_view> Matches;
  EXPECT_EQ(CompleteName(C.Text, Insert, Matches), C.Found);
  EXPECT_EQ(Insert, C.Insert);
  EXPECT_EQ(Matches, C.Matches);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CompletionTest,
    ::testing::Values(
        TCompletionCase{"UniqueNameGetsItsParenthesis", "1+sqrt", true, "(", {"sqrt"}},
        TCompletionCase{"SharedPartIsInserted", "arct", true, "an", {"arctan", "arctanh"}},
        TCompletionCase{"WholeNameWithLongerOnesListsThem", "x*sin", true, "", {"sin", "sinh"}},
        TCompletionCase{"UpperCaseTypedCompletesInLowerCase", "SQ", true, "r", {"sqr", "sqrt"}},
        TCompletionCase{"DigitsInsideANameCount", "deg2", true, "rad(", {"deg2rad"}},
        TCompletionCase{"NoNameRightAfterANumber", "2rou", false, "", {}},
        TCompletionCase{"NoNameAfterAnExponent", "2e", false, "", {}},
        TCompletionCase{"NoNameInsideAHexLiteral", "$ab", false, "", {}},
        TCompletionCase{"AfterAnOperator", "2*rou", true, "nd(", {"round"}},
        TCompletionCase{"NoFunctionStartsSo", "xyz", false, "", {}},
        TCompletionCase{"TableEndRowIsNoName", "NUL", false, "", {}}),
    [](const ::testing::TestParamInfo<TCompletionCase>& Info) { return Info.param.Name; });

// Every offered name is one the parser takes as a call; none is offered twice.
TEST(CompletionNames, AreCallableAndUnique) {
  const std::vector<std::string_view>& Names = FunctionNames();
  ASSERT_FALSE(Names.empty());
  for (size_t I = 0; I < Names.size(); ++I) {
    // Strictly rising neighbours prove two things at once: the list is sorted, and no name stands
    // in it twice.
    if (I > 0) {
      EXPECT_LT(Names[I - 1], Names[I]);
    }
    std::string One = std::string(Names[I]) + "(1)";
    std::string Two = std::string(Names[I]) + "(1,2)";
    // One argument is tried first and two only if that fails, so names of either arity pass
    // without the test knowing which is which. ParseFailed describes the latest parse, so the
    // check after the block judges the second attempt when there was one.
    PExprNode Tree = ParseExpression(One);
    if (ParseFailed) {
      FreeExpression(Tree);
      Tree = ParseExpression(Two);
    }
    EXPECT_FALSE(ParseFailed) << Names[I];
    FreeExpression(Tree);
  }
}

}  // namespace

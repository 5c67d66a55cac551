// The diagnosis of a failed expression: whether it answers, and that its piece lies in
// the text. Which piece it marks is shown line by line in the console's tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/diagnose.h"
#include "engine/fparse.h"

namespace {

TEST(Diagnose, AnswersOnlyForTextsThatFailToParse) {
  for (const char* Text : {"2+3", "sin(x)^2", "log(8,root(9,2))", "$ff", "1e9999", "1e400"})
    EXPECT_FALSE(DiagnoseExpression(Text).has_value()) << Text;
  for (const char* Text : {"", "2**3", "xy", "log(root(8,3),2)", "((1)", "1)"})
    EXPECT_TRUE(DiagnoseExpression(Text).has_value()) << Text;
}

TEST(Diagnose, LeavesTheParserFlagAsItFoundIt) {
  ParseFailed = true;
  DiagnoseExpression("2**3");
  EXPECT_TRUE(ParseFailed);
  ParseFailed = false;
  DiagnoseExpression("2**3");
  EXPECT_FALSE(ParseFailed);
}

TEST(Diagnose, ALongFailedTextIsMarkedWithinItsLength) {
  // Up to the limit the walk finds the piece; beyond it the whole text is reported.
  std::string Chain;
  while (Chain.size() < MaxDiagnosedLength - 4) Chain += "1+";
  const std::string Short = Chain + "*1";
  const auto Piece = DiagnoseExpression(Short);
  ASSERT_TRUE(Piece);
  EXPECT_EQ(Short.substr(Piece->Start, Piece->Length), "*1");
  const std::string Long = Chain + Chain + "*1";
  EXPECT_EQ(DiagnoseExpression(Long), (TTextSpan{0, Long.size()}));
  const std::string Deep = std::string(40000, '(') + "1" + std::string(39999, ')');
  EXPECT_EQ(DiagnoseExpression(Deep), (TTextSpan{0, Deep.size()}));
}

}  // namespace

// The variables panel: its rows and the pace of its refresh.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/VariablesPanel.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

// ---------------------------------------------------------------------------------------
// The variables panel

TEST(VariablesPanel, ListsEveryVariableWithItsValueInTheGeneralFormat) {
  EngineStartup();
  Vars[AnsVar] = 1.0 / 3;
  Vars[FailVar] = 1;
  Vars['z'] = -2.5e20;
  const std::vector<TVariableRow> Rows = VariableRows();
  ASSERT_EQ(Rows.size(), 28u);
  EXPECT_EQ(Rows[0].Name, "Ans");
  EXPECT_EQ(Rows[0].Insert, "ans");
  EXPECT_EQ(Rows[0].Value, "0.333333333333333");
  EXPECT_EQ(Rows[1].Name, "`");
  EXPECT_EQ(Rows[1].Value, "1");
  EXPECT_EQ(Rows[2].Name, "a");
  EXPECT_EQ(Rows[2].Value, "0");
  EXPECT_EQ(Rows[27].Name, "z");
  EXPECT_EQ(Rows[27].Value, "-2.5E20");
  // What a double-click inserts reads the same cell again.
  for (const TVariableRow& R : Rows) {
    PExprNode Tree = ParseExpression(R.Insert);
    ASSERT_NE(Tree, nullptr) << R.Insert;
    const double Before = Vars[AnsVar];
    EXPECT_EQ(FormatNumber(EvaluateExpression(Tree)),
              R.Name == "Ans" ? FormatNumber(Before) : R.Value);
    FreeExpression(Tree);
  }
  EngineStartup();
}

TEST(VariablesPanel, RefreshesAtMostTwentyTimesASecond) {
  TRefreshGate Gate;
  struct {
    int64_t Now;
    bool Passes;
  } const Asks[] = {{1000, true},  {1001, false}, {1049, false}, {1050, true},
                    {1060, false}, {1200, true},  {1249, false}};
  for (const auto& A : Asks) EXPECT_EQ(Gate.Ask(A.Now), A.Passes) << A.Now;
  Gate.Reset();  // a typed line or the end of a run is always shown
  EXPECT_TRUE(Gate.Ask(1250));
  EXPECT_FALSE(Gate.Ask(1251));
}

}  // namespace

// The rows of the variables panel.
#include "console/VariablesPanel.h"

#include "console/Format.h"
#include "engine/fparse.h"

std::vector<TVariableRow> VariableRows() {
  static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<TVariableRow> Rows;
  // Ans, the backtick and 26 letters.
  Rows.reserve(28);
  Rows.push_back({"Ans", AnsName, FormatNumber(Vars[AnsVar])});
  Rows.push_back({"`", "`", FormatNumber(Vars[FailVar])});
  for (size_t I = 0; I < Letters.size(); ++I) {
    // A view into the string literal, which lives as long as the program, so Name and Insert stay
    // valid after the return.
    const std::string_view L = Letters.substr(I, 1);
    Rows.push_back({L, L, FormatNumber(Vars[L[0]])});
  }
  return Rows;
}

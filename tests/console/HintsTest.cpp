// Function hints, completion, the call around the caret, and the help pages' table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/HelpTables.h"
#include "console/Hints.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

// Checks the function hints against the parser's own tables Func1Table and Func2Table, then the
// help pages against the table built from the hints, and last the completion and call lookup that
// work on a text and a caret position. A hint is tested by turning its form into something typed
// and parsing it, which leaves its verdict in the global ParseFailed. The help pages are read here
// as raw bytes, so encoding and line ends count in the comparison; a page that cannot be opened
// comes back empty.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------------------
// Hints

TEST(FunctionHints, EveryCallableRowHasOneHintWithItsArgumentCount) {
  size_t Rows = 0;
  // A failed ASSERT in here leaves just the lambda, so the remaining rows are still checked.
  auto Check = [&](std::string_view Name, bool TwoArguments) {
    if (Name == "NULL") return;  // never found by the parser
    ++Rows;
    const TFunctionHint* H = FindFunctionHint(Name);
    ASSERT_NE(H, nullptr) << Name;
    EXPECT_EQ(H->Name, Name);
    // The form must start with the name and its parenthesis, because the code below cuts it at
    // that place to find the arguments.
    EXPECT_EQ(H->Form.substr(0, Name.size() + 1), std::string(Name) + "(") << Name;
    EXPECT_EQ(H->Form.back(), ')') << Name;
    EXPECT_EQ(H->Form.find(',') != std::string_view::npos, TwoArguments) << H->Form;
    EXPECT_FALSE(H->Meaning.empty()) << Name;
    // The form can be typed: with a number for each argument it parses.
    std::string Typed(H->Form.substr(0, Name.size() + 1));
    bool InWord = false;
    // A run of small letters becomes a single 2 and other characters stay: log(base,x) turns into
    // log(2,2). The name itself was copied beforehand, so its letters are not replaced.
    for (char C : H->Form.substr(Name.size() + 1)) {
      const bool Letter = C >= 'a' && C <= 'z';
      if (!Letter)
        Typed += C;
      else if (!InWord)
        Typed += '2';
      InWord = Letter;
    }
    // The tree comes back as a plain pointer that belongs to the caller, hence the release at the
    // end of the lambda.
    PExprNode T = ParseExpression(Typed);
    EXPECT_FALSE(ParseFailed) << H->Form << " as " << Typed;
    FreeExpression(T);
  };
  for (const TFunc1Entry& Row : Func1Table) Check(Row.Name, false);
  for (const TFunc2Entry& Row : Func2Table) Check(Row.Name, true);
  // A fixed count, so adding or removing a callable row means changing this number as well as the
  // hints.
  EXPECT_EQ(Rows, 52u);
  EXPECT_EQ(FunctionHints().size(), Rows);  // no hint for a name that is not a row
  EXPECT_EQ(FunctionHints().front().Name, "neg");
  // The lookup ignores case, yet the name NULL from the tables must not be found in either case.
  EXPECT_EQ(FindFunctionHint("LOG")->Form, "log(base,x)");
  EXPECT_EQ(FindFunctionHint("null"), nullptr);
}

TEST(FunctionHints, BothMadeHelpPagesListTheFunctionsAsTheRowsSay) {
  // The English table is plain ASCII, the German one Windows-1252 like its page.
  for (const bool German : {false, true}) {
    const char* Page = German ? "/Nomira.help.de.htm" : "/Nomira.help.en.htm";
    const std::string Html = ReadFile(std::string(NOMIRA_HELP_PAGES) + Page);
    ASSERT_FALSE(Html.empty()) << Page;
    const size_t Start = Html.find("<dl class=\"functions\">");
    ASSERT_NE(Start, std::string::npos) << Page;
    // The search starts at the opening tag, so the end of an earlier list on the page is not taken
    // by mistake.
    const size_t End = Html.find("</dl>", Start);
    ASSERT_NE(End, std::string::npos) << Page;
    const std::string Expected = FunctionTableHtml(German);
    // End is where the closing tag begins; the 5 adds the length of </dl>, which the generated
    // table includes.
    EXPECT_EQ(Html.substr(Start, End + 5 - Start), Expected)
        << Page << ": the function table should read\n"
        << Expected;
  }
  EXPECT_NE(FunctionTableHtml(true).find("<dt><code>log</code>(<i>base</i>,<i>x</i>)</dt><dd>"
                                         "Logarithmus von x zur Basis"),
            std::string::npos);
  // \xE4 is the single byte for ä in Windows-1252. The escape ends before the g, which is no
  // hexadecimal digit.
  EXPECT_NE(FunctionTableHtml(true).find("<code>root(-8,3)</code> schl\xE4gt fehl"),
            std::string::npos);
  EXPECT_NE(FunctionTableHtml(false).find("<code>mod(-7,3)</code> is -1"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Completion

struct TCompleteCase {
  const char* Name;
  std::string Text;
  size_t Caret;
  std::optional<std::string> Completed;  // nothing: Tab keeps its usual meaning
  size_t NewCaret;
  // Filled when several names fit. A single match leaves it empty, since there is nothing to
  // choose.
  std::vector<std::string_view> Offered;
};

TEST(Completion, CompletesTheNameBeforeTheCaret) {
  // In the first row the caret moves from 4 to 8, past rad and the added parenthesis. With ln(2)
  // the text stays as it is and the caret just steps over the parenthesis already there. Names
  // that share no more than what was typed leave text and caret alone but are still offered.
  const TCompleteCase Cases[] = {
      {"a unique prefix gets the rest and its parenthesis", "deg2", 4, "deg2rad(", 8, {}},
      {"what was typed keeps its case", "x*DEG2", 6, "x*DEG2rad(", 10, {}},
      {"a whole unique name gets its parenthesis", "ln", 2, "ln(", 3, {}},
      {"an existing parenthesis is reused", "ln(2)", 2, "ln(2)", 3, {}},
      {"several names complete to what they share", "si", 2, "sin", 3, {"sin", "sinh"}},
      {"a name that begins others is offered with them", "sin", 3, "sin", 3, {"sin", "sinh"}},
      {"nothing shared beyond the prefix",
       "arcc",
       4,
       "arcc",
       4,
       {"arccos", "arccosh", "arccot", "arccoth", "arccsc", "arccsch"}},
      {"the text after the caret stays", "sq+1", 2, "sqr+1", 3, {"sqr", "sqrt"}},
      {"after an operator", "2*roo", 5, "2*root(", 7, {}},
      {"no name begins with the letters", "x", 1, std::nullopt, 0, {}},
      {"no letters before the caret", "2+", 2, std::nullopt, 0, {}},
      {"a number with an exponent is no name", "2e", 2, std::nullopt, 0, {}},
      {"no name right after a number", "2rou", 4, std::nullopt, 0, {}},
      {"no name inside a hexadecimal literal", "$ab", 3, std::nullopt, 0, {}},
      {"no name after a decimal point", "1.e", 3, std::nullopt, 0, {}},
      {"inside a call's parenthesis", "sin(", 4, std::nullopt, 0, {}},
      {"an empty box", "", 0, std::nullopt, 0, {}},
      {"a caret beyond the text", "si", 9, std::nullopt, 0, {}},
  };
  for (const TCompleteCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::optional<TCompletion> R = Complete(C.Text, C.Caret);
    // Both must be present or both absent. After this, testing R alone is enough to make reading
    // C.Completed valid.
    ASSERT_EQ(R.has_value(), C.Completed.has_value());
    if (!R) continue;
    EXPECT_EQ(R->Text, *C.Completed);
    EXPECT_EQ(R->Caret, C.NewCaret);
    EXPECT_EQ(R->Candidates, C.Offered);
  }
}

TEST(Completion, PickingAnOfferedNameCompletesItWhole) {
  // The two letters before the caret are replaced by sinh and a parenthesis, five characters from
  // place 2, so the caret ends at 7.
  const TCompletion R = CompleteWith("2*si+1", 4, "sinh");
  EXPECT_EQ(R.Text, "2*sinh(+1");
  EXPECT_EQ(R.Caret, 7u);
  // The first two names share arcco; arcsin cuts that down to arc. An empty list gives an empty
  // prefix.
  EXPECT_EQ(CommonPrefix({"arccos", "arccot", "arcsin"}), "arc");
  EXPECT_EQ(CommonPrefix({}), "");
  // Without a letter nothing is offered, although an empty prefix would fit every name.
  EXPECT_TRUE(CompletionCandidates("").empty());
  EXPECT_EQ(CompletionCandidates("A").size(), 17u);  // abs, acs, and, arc…, asn, atn
}

TEST(Completion, TheCallAroundTheCaretGivesTheHint) {
  struct {
    std::string Text;
    size_t Caret;
    // Null where no hint is expected.
    const char* Function;
  } const Cases[] = {
      {"log(2, ", 7, "log"},  {"log(2,(x+", 9, "log"},    {"SIN(", 4, "sin"},
      {"sin(cos(", 8, "cos"}, {"sin(cos(1)+", 11, "sin"}, {"sin(1)+", 7, nullptr},
      {"2*(3", 4, nullptr},   {"foo(", 4, nullptr},       {"sin(1)", 5, "sin"},
      {"sin(1)", 3, nullptr}, {"", 0, nullptr},
  };
  // The innermost parenthesis still open before the caret decides, unless it merely groups: in
  // log(2,(x+ the search goes on out to log, and in sin(cos(1)+ the closed cos is passed over. In
  // sin(1) place 5 is before the closing parenthesis and so inside the call, while place 3 is
  // before the opening one and so outside.
  for (const auto& C : Cases) {
    const TFunctionHint* H = CallAtCaret(C.Text, C.Caret);
    if (!C.Function) {
      EXPECT_EQ(H, nullptr) << C.Text;
    } else {
      ASSERT_NE(H, nullptr) << C.Text;
      EXPECT_EQ(H->Name, C.Function) << C.Text;
    }
  }
}

}  // namespace

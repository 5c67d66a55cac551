// Function hints, completion, the call around the caret, and the marks of an echoed line.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/Assist.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

std::string ReadFile(const std::string& Path) {
  // Binary mode returns the bytes unchanged, which matters for the Windows-1252 page. A file that
  // cannot be opened gives an empty string, so the caller has to check for that.
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------------------
// Hints

TEST(FunctionHints, EveryCallableRowHasOneHintWithItsArgumentCount) {
  // Counts the rows that need a hint. Together with the lookup of each row, the later comparison
  // with the size of FunctionHints() shows that rows and hints match one to one.
  size_t Rows = 0;
  auto Check = [&](std::string_view Name, bool TwoArguments) {
    if (Name == "NULL") return;  // never found by the parser
    ++Rows;
    const TFunctionHint* H = FindFunctionHint(Name);
    // A failed ASSERT leaves only this lambda, not the test, so the remaining rows are still
    // checked.
    ASSERT_NE(H, nullptr) << Name;
    EXPECT_EQ(H->Name, Name);
    EXPECT_EQ(H->Form.substr(0, Name.size() + 1), std::string(Name) + "(") << Name;
    EXPECT_EQ(H->Form.back(), ')') << Name;
    // A comma in the form stands for a second argument, so its presence must agree with the table
    // the row came from.
    EXPECT_EQ(H->Form.find(',') != std::string_view::npos, TwoArguments) << H->Form;
    EXPECT_FALSE(H->Meaning.empty()) << Name;
    // The form can be typed: with a number for each argument it parses.
    std::string Typed(H->Form.substr(0, Name.size() + 1));
    // Turns each run of lower-case letters after the opening parenthesis into one 2 and copies the
    // other characters. "log(base,x)" becomes "log(2,2)"; without InWord it would become
    // "log(2222,2)".
    bool InWord = false;
    for (char C : H->Form.substr(Name.size() + 1)) {
      const bool Letter = C >= 'a' && C <= 'z';
      if (!Letter) Typed += C;
      else if (!InWord) Typed += '2';
      InWord = Letter;
    }
    PExprNode T = ParseExpression(Typed);
    EXPECT_FALSE(ParseFailed) << H->Form << " as " << Typed;
    // The tree is handed back whether or not the parse succeeded, since the EXPECT above does not
    // stop the lambda.
    FreeExpression(T);
  };
  for (const TFunc1Entry& Row : Func1Table) Check(Row.Name, false);
  for (const TFunc2Entry& Row : Func2Table) Check(Row.Name, true);
  EXPECT_EQ(Rows, 52u);
  EXPECT_EQ(FunctionHints().size(), Rows);  // no hint for a name that is not a row
  EXPECT_EQ(FunctionHints().front().Name, "neg");
  // The lookup ignores case: "LOG" finds the row spelled "log".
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
    // The search begins at Start, so a list closed earlier on the page cannot be taken for the end
    // of this one.
    const size_t End = Html.find("</dl>", Start);
    ASSERT_NE(End, std::string::npos) << Page;
    const std::string Expected = FunctionTableHtml(German);
    // The 5 is the length of "</dl>", which brings the closing tag into the compared text.
    // FunctionTableHtml must therefore produce both the opening and the closing tag.
    EXPECT_EQ(Html.substr(Start, End + 5 - Start), Expected)
        << Page << ": the function table should read\n" << Expected;
  }
  EXPECT_NE(FunctionTableHtml(true).find("<dt><code>log</code>(<i>base</i>,<i>x</i>)</dt><dd>"
                                         "Logarithmus von x zur Basis"),
            std::string::npos);
  // The byte E4 is «ä» in Windows-1252. The hexadecimal escape ends by itself because the next
  // letter, g, is not a hexadecimal digit.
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
  // Not compared when Completed is empty, so the 0 in those rows is only a filler.
  size_t NewCaret;
  // Filled when several names fit. It stays empty for a unique completion, even though that name
  // was found too.
  std::vector<std::string_view> Offered;
};

TEST(Completion, CompletesTheNameBeforeTheCaret) {
  // Carets are byte offsets. In "x*DEG2" the letters start at 2 and end at the caret, 6; adding
  // "rad(" moves it to 10. For "ln(2)" nothing is inserted and the caret only steps over the
  // parenthesis, from 2 to 3. When several names fit, no parenthesis is added, since the choice is
  // still open.
  const TCompleteCase Cases[] = {
      {"a unique prefix gets the rest and its parenthesis", "deg2", 4, "deg2rad(", 8, {}},
      {"what was typed keeps its case", "x*DEG2", 6, "x*DEG2rad(", 10, {}},
      {"a whole unique name gets its parenthesis", "ln", 2, "ln(", 3, {}},
      {"an existing parenthesis is reused", "ln(2)", 2, "ln(2)", 3, {}},
      {"several names complete to what they share", "si", 2, "sin", 3, {"sin", "sinh"}},
      {"a name that begins others is offered with them", "sin", 3, "sin", 3, {"sin", "sinh"}},
      {"nothing shared beyond the prefix", "arcc", 4, "arcc", 4,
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
    // This has to stop the test on a mismatch: below it, both optionals are dereferenced on the
    // strength of a check of R alone.
    ASSERT_EQ(R.has_value(), C.Completed.has_value());
    if (!R) continue;
    EXPECT_EQ(R->Text, *C.Completed);
    EXPECT_EQ(R->Caret, C.NewCaret);
    // Compares the order of the names as well as the set, so the offered list must come out in the
    // order written in the table.
    EXPECT_EQ(R->Candidates, C.Offered);
  }
}

TEST(Completion, PickingAnOfferedNameCompletesItWhole) {
  // The two letters before the caret are replaced by the picked name and its parenthesis, and "+1"
  // stays behind. The caret lands after "2*sinh(", at 7. No choice between "sin" and "sinh" is
  // left open here.
  const TCompletion R = CompleteWith("2*si+1", 4, "sinh");
  EXPECT_EQ(R.Text, "2*sinh(+1");
  EXPECT_EQ(R.Caret, 7u);
  EXPECT_EQ(CommonPrefix({"arccos", "arccot", "arcsin"}), "arc");
  EXPECT_EQ(CommonPrefix({}), "");
  EXPECT_TRUE(CompletionCandidates("").empty());
  // An upper-case letter finds the lower-case names, while the empty prefix above offers nothing
  // instead of the whole table.
  EXPECT_EQ(CompletionCandidates("A").size(), 17u);  // abs, acs, and, arc…, asn, atn
}

TEST(Completion, TheCallAroundTheCaretGivesTheHint) {
  struct {
    std::string Text;
    size_t Caret;
    // Null where no hint is due. The innermost open call decides: "sin(cos(" gives cos, but once
    // cos is closed, "sin(cos(1)+" gives sin again. A plain group is looked through, so
    // "log(2,(x+" still gives log, while "2*(3" has no function around it. In "sin(1)" a caret at
    // 5 is still inside the call; at 3 it stands before the parenthesis and is outside.
    const char* Function;
  } const Cases[] = {
      {"log(2, ", 7, "log"},       {"log(2,(x+", 9, "log"},  {"SIN(", 4, "sin"},
      {"sin(cos(", 8, "cos"},      {"sin(cos(1)+", 11, "sin"}, {"sin(1)+", 7, nullptr},
      {"2*(3", 4, nullptr},        {"foo(", 4, nullptr},      {"sin(1)", 5, "sin"},
      {"sin(1)", 3, nullptr},      {"", 0, nullptr},
  };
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

// ---------------------------------------------------------------------------------------
// Marks of an echoed line

std::optional<std::string> Cut(std::string_view Line, std::optional<TTextSpan> S) {
  // Keeps a missing mark apart from an empty one. "print" has an empty mark at 5 and gives "",
  // whereas a line without a mark gives nullopt.
  if (!S) return std::nullopt;
  // EXPECT_LE reports a span that runs past the line but does not stop. substr would then cut the
  // length short, or throw if the start itself lies beyond the end.
  EXPECT_LE(S->Start + S->Length, Line.size()) << Line;
  return std::string(Line.substr(S->Start, S->Length));
}

TEST(LineMarks, TheFirstPieceTheParserCannotReadIsMarked) {
  struct {
    const char* Line;
    std::optional<std::string> Piece;
    // Needed beside Piece because the text alone can be ambiguous: in "sin(1)(2)" the parenthesis
    // at 6 is meant, not the one at 3. Empty pieces can be told apart only by their position.
    size_t Start;
  } const Cases[] = {
      // The slip is marked: an operator the language lacks, a sign after an operator.
      {"2**3", "**", 1},
      {"2*-3", "-3", 2},
      {"1+&17", "&17", 2},
      {"2*", "*", 1},
      {"-", "-", 0},
      {"abc", "abc", 0},
      {"10!", "!", 2},
      {"x:=2+*3", "+", 4},
      {"X:=SIN(", "(", 6},
      {"print (1+2", "(", 6},
      {"print 1+2)", ")", 9},
      {"sin(1)(2)", "(", 6},
      {"log(8)", "log(8)", 0},
      {"log(8,)", ",)", 5},
      {"log(,8)", "(,", 3},
      {"sin()", "()", 3},
      {"$ff+1", "$ff+1", 0},
      {"2+$g", "$g", 2},
      {"pi2", "pi2", 0},
      // The blank ends the word: «sin» alone cannot be read.
      {"sin x", "sin", 0},
      {"  if x=1& then 3", "&", 8},
      {"x:=2 +3", " ", 4},
      // The width and decimals part is no expression: nothing is marked.
      {"print y:8:2*", std::nullopt, 0},
      // An empty expression is marked where it was expected.
      {"a:=", "", 3},
      {"print", "", 5},
      {"skip", "", 4},
      // Lines that read, or fail for other reasons, carry no mark.
      {"2+3", std::nullopt, 0},
      {"1e400", std::nullopt, 0},
      {"goto 10", std::nullopt, 0},
      {"# 2**3", std::nullopt, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(Cut(C.Line, M.Unread), C.Piece);
    // Start is compared only when both sides have a mark; the EXPECT above has already reported a
    // mark on one side only.
    if (C.Piece && M.Unread) {
      EXPECT_EQ(M.Unread->Start, C.Start);
    }
  }
}

TEST(LineMarks, TheReasonALineStoppedAndTheCertainRewrite) {
  struct {
    const char* Line;
    const char* Reason;
    // The whole line after the correction, or empty when none is offered. In "print 2*-3:8" the
    // Reason quotes just the expression, while the Rewrite keeps "print" and ":8" around it. A
    // Rewrite can also come without a Reason, as for "2 + 3", which reads but drops its tail.
    const char* Rewrite;
  } const Cases[] = {
      {"sinn(1)", "unknown function \"sinn\"; nearest: sin, sinh", "sin(1)"},
      {"x:=SINN(1)", "unknown function \"SINN\"; nearest: sin, sinh", "x:=sin(1)"},
      {"foo(1)", "unknown function \"foo\"", ""},
      {"xy", "unknown name \"xy\": variables are single letters, a to z", ""},
      {"mod(7)", "mod needs two: mod(a,b)", ""},
      {"sin(1,2)", "sin needs one: sin(x)", ""},
      {"sin()", "sin needs one: sin(x)", ""},
      {"sin x", "sin is a function: write sin(x)", ""},
      {"sqrt(2", "missing \")\": this \"(\" is never closed", ""},
      {"print 1+2)", "one \")\" too many: it closes nothing", ""},
      {"2*-3", "a sign right after an operator: write 2*(-3)", "2*(-3)"},
      {"print 2*-3:8", "a sign right after an operator: write 2*(-3)", "print 2*(-3):8"},
      {"2*1e-5", "a number with an exponent sign inside a longer expression: write 2*(1e-5)",
       "2*(1e-5)"},
      {"2pi", "a letter right after a number: write 2*pi", ""},
      {"3<=4", "there is no <=: write (a<b)|(a=b); the comparisons are <, = and >", ""},
      {"3==4", "there is no ==: a single = compares", ""},
      {"10!", "there is no !: write not(x) for the logical not", ""},
      {"7%3", "there is no % operator: the remainder is mod(a,b); % starts a binary number", ""},
      {"2**3", "there is no **: the power is ^, as in 2^3", ""},
      {"x:=log(2, x)", "a blank is allowed only in front of a number: write log(2,x)", "x:=log(2,x)"},
      {"$fg", "\"$fg\" is no hexadecimal number: $ and 1 to 8 digits 0-9, a-f", ""},
      {"a:=", "nothing to calculate", ""},
      // A line that reads but ignores its tail: the blanks were surely not meant.
      {"2 + 3", "", "2+3"},
      {"10 * 1.5", "", "10*1.5"},
      {"5 * 4 % x", "", ""},
      {"print x # note", "", ""},
  };
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(M.Reason, C.Reason);
    EXPECT_EQ(M.Rewrite, C.Rewrite);
  }
}

TEST(LineMarks, TheTextAStatementIgnoresIsMarked) {
  struct {
    const char* Line;
    // The tail leaves out the blank or tab that ended the statement, so "2 + 3" gives "+ 3". White
    // space alone is no tail: "2+3" followed by blanks and a tab has none.
    std::optional<std::string> Tail;
    // True for tails starting with #, ; or //. A tail starting with another sign stays false even
    // if it contains a %, as in "5 * 4 % x".
    bool Comment;
  } const Cases[] = {
      {"2 + 3", "+ 3", false},
      {"2\t+3", "+3", false},
      {"print x # note", "# note", true},
      {"print x:8 extra", "extra", false},
      {"goto 1 ; jump", "; jump", true},
      {"if x then 5 extra", "extra", false},
      {"input x // why", "// why", true},
      {"exit now", "now", false},
      {"endif x", std::nullopt, false},  // fails: no open block
      {"2+3    \t", std::nullopt, false},
      {"x:=2 + 3", std::nullopt, false},    // an assignment reads the whole line
      {"print \"a b\"", std::nullopt, false},
      {"print hex 2 + 3", std::nullopt, false},
      {"5 * 4 % x", "* 4 % x", false},
      {"2**3 x", std::nullopt, false},  // a failed line only gets the failure mark
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TLineMarks M = MarkLine(C.Line);
    EXPECT_EQ(Cut(C.Line, M.Ignored), C.Tail);
    EXPECT_EQ(M.IgnoredIsComment, C.Comment);
  }
}

TEST(LineMarks, ReadingALineLogsNothingAndKeepsTheFlags) {
  std::vector<std::string> Logged;
  SetCompileLogSink([&](TLogColor, std::string_view T) { Logged.emplace_back(T); });
  // The two flags start with opposite values, so that both a wrongly cleared and a wrongly set
  // flag would show. CompileFailed is later turned to false to test it in the other direction as
  // well.
  CompileFailed = true;
  ParseFailed = false;
  MarkLine("2**3");
  MarkLine("if x");  // an unfinished block
  EXPECT_TRUE(CompileFailed);
  EXPECT_FALSE(ParseFailed);
  CompileFailed = false;
  MarkLine("print x:-1");
  EXPECT_FALSE(CompileFailed);
  EXPECT_TRUE(Logged.empty());
  // Logged is a local captured by reference, so the sink must not outlive this test.
  SetCompileLogSink(nullptr);
}

TEST(LineMarks, TextsForTheMarks) {
  // The braces give start and length in bytes, not start and end: {2, 2} covers the characters at
  // 2 and 3.
  EXPECT_EQ(UnreadText("2**3", {2, 2}), "cannot read \"*3\"");
  EXPECT_EQ(IgnoredWarning("2 + 3", {2, 3}), "warning: ignored after the blank: \"+ 3\"");
  EXPECT_EQ(CaretLine("2**3", {2, 2}), "  ^^");
  EXPECT_EQ(CaretLine("\tx:=(1", {4, 1}), "\t   ^");  // tabs kept, so columns match
  EXPECT_EQ(CaretLine("print", {5, 0}), "     ^");  // an empty piece still gets a mark
  // «ä» takes two bytes in UTF-8, so the marked piece starts at byte 6 but at column 5. Five
  // blanks and a single ^ are expected, although the span has a length of 2.
  EXPECT_EQ(CaretLine("\xc3\xa4:=2+\xc3\xa4", {6, 2}), "     ^");  // «ä» is one column
}

// ---------------------------------------------------------------------------------------
// The variables panel

TEST(VariablesPanel, ListsEveryVariableWithItsValueInTheGeneralFormat) {
  EngineStartup();
  Vars[AnsVar] = 1.0 / 3;
  Vars[FailVar] = 1;
  Vars['z'] = -2.5e20;
  const std::vector<TVariableRow> Rows = VariableRows();
  // The rows are Ans, then the backtick variable, then the 26 letters, which puts a at index 2 and
  // z at 27.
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
    // Ans is copied before the evaluation, so the expected value does not depend on whether
    // evaluating changes that cell.
    const double Before = Vars[AnsVar];
    EXPECT_EQ(FormatNumber(EvaluateExpression(Tree)), R.Name == "Ans" ? FormatNumber(Before) : R.Value);
    FreeExpression(Tree);
  }
  // Vars is global, so startup runs again instead of leaving the values set here to the tests that
  // follow.
  EngineStartup();
}

TEST(VariablesPanel, RefreshesAtMostTwentyTimesASecond) {
  TRefreshGate Gate;
  struct {
    int64_t Now;
    // A pass needs at least 50 ticks since the last one that passed: after 1000, 1049 is refused
    // and 1050 passes. A refused question does not restart the wait, or 1050 would fail so soon
    // after 1049.
    bool Passes;
  } const Asks[] = {{1000, true}, {1001, false}, {1049, false}, {1050, true},
                    {1060, false}, {1200, true}, {1249, false}};
  for (const auto& A : Asks) EXPECT_EQ(Gate.Ask(A.Now), A.Passes) << A.Now;
  Gate.Reset();  // a typed line or the end of a run is always shown
  EXPECT_TRUE(Gate.Ask(1250));
  EXPECT_FALSE(Gate.Ask(1251));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The preview of a typed line

namespace {

// A middle dot in UTF-8 with a blank on each side. Cases that use it begin with a std::string,
// because two C strings cannot be joined with +.
constexpr const char* Dot = " \xc2\xb7 ";

TEST(Preview, ShowsWhatEnterWillGive) {
  struct {
    const char* Line;
    std::string Text;
    // The line with the suggested change, or empty. For "  X=5 " it keeps the leading blanks and
    // the capital letter but drops the trailing blank.
    const char* Rewrite;
  } const Cases[] = {
      {"2^10", "= 1024", ""},
      {"x:=2^10", "= 1024", ""},
      {"2 + 3", std::string("= 2") + Dot + "ignored after the blank: + 3", "2+3"},
      {"x=5", std::string("= 0") + Dot + "= compares, x:=5 assigns", "x:=5"},
      {"  X=5 ", std::string("= 0") + Dot + "= compares, X:=5 assigns", "  X:=5"},
      {"2*-3", "a sign right after an operator: write 2*(-3)", "2*(-3)"},
      {"sinn(1)", "unknown function \"sinn\"; nearest: sin, sinh", "sin(1)"},
      {"1/0", "math error", ""},
      {"2 # two", "= 2", ""},
      {"1e400", "Floating point overflow", ""},
      {"x:=", "nothing to calculate", ""},
      {"goto", "illegal label", ""},
      // Statements and random values show nothing.
      {"print 2", "", ""},
      {"goto 1", "unresolved label 1", ""},  // as Enter would log it
      {"input x", "", ""},
      {"rnd(10)", "", ""},
      {"2+random(1)", "", ""},
      {"", "", ""},
      {"# note", "", ""},
  };
  // The cases with "x=5" rely on x being 0 after startup: the comparison is false and shows "= 0".
  EngineStartup();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TPreview P = PreviewLine(C.Line);
    EXPECT_EQ(P.Text, C.Text);
    EXPECT_EQ(P.Rewrite, C.Rewrite);
  }
}

TEST(Preview, ChangesNothing) {
  EngineStartup();
  Vars['x'] = 7;
  Vars[AnsVar] = 3;
  Vars[FailVar] = 1;
  // The flags are a mix of true and false, so a preview that clears one or sets one is noticed.
  // The lines below include an assignment, a math error, a parse failure and a random call, which
  // would disturb this state if they were really run.
  MathFailed = true;
  ParseFailed = false;
  CompileFailed = true;
  RandomSeed = 4711;
  const TVarStore Before = Vars;
  for (const char* Line : {"x:=5", "ans*2", "1/0", "2**3", "`+1", "y:=rnd(5)", "2+3", "print x"})
    PreviewLine(Line);
  // Comparing the bytes covers the whole store, including the Ans and backtick cells, without
  // naming single variables.
  EXPECT_EQ(std::memcmp(&Vars, &Before, sizeof Vars), 0);
  EXPECT_TRUE(MathFailed);
  EXPECT_FALSE(ParseFailed);
  EXPECT_TRUE(CompileFailed);
  // The seed must survive "y:=rnd(5)" too, so that typing a line does not shift the random numbers
  // of a later run.
  EXPECT_EQ(RandomSeed, 4711u);
}

TEST(Preview, TheBacktickVariableReadsTheLastFailureAsARunWould) {
  EngineStartup();
  // Only the flag changes between the two previews; the variable's cell is not written here. The
  // expected 1 and 0 therefore follow MathFailed.
  MathFailed = true;
  EXPECT_EQ(PreviewLine("`").Text, "= 1");
  MathFailed = false;
  EXPECT_EQ(PreviewLine("`").Text, "= 0");
}

TEST(Preview, LongLinesAreNotPreviewed) {
  // More than two million characters of balanced parentheses. The expression is well formed, so
  // the empty text comes from its length and not from a syntax error.
  const std::string Nested = std::string(1000000, '(') + "1" + std::string(1000000, ')');
  EXPECT_EQ(PreviewLine(Nested).Text, "");
  // Builds the longest sum that still fits: the loop ends when another "+1" would exceed
  // MaxPreviewLength. That is why the last check, with one more "+1", must show nothing.
  const std::string Sum = [] {
    std::string S = "1";
    while (S.size() + 2 <= MaxPreviewLength) S += "+1";
    return S;
  }();
  // A sum of n ones has 2n-1 characters, so its value is (size+1)/2: "1+1+1" has 5 characters and
  // gives 3.
  EXPECT_EQ(PreviewLine(Sum).Text, "= " + std::to_string((Sum.size() + 1) / 2));
  EXPECT_EQ(PreviewLine(Sum + "+1").Text, "");
}

}  // namespace

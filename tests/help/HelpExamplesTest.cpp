// The help pages and the README say what lines give; every such example is typed into a
// console here and must give what the text says. The pages mark their examples:
//
//   class "in"      a line typed into the command box and entered
//   class "typed"   keys typed into the empty box, without Enter (the operator shortcut)
//   class "setup"   a line entered before each "in" of its group, outcome not checked
//   class "script"  a whole script file, run as the script list's Execute runs it
//   class "answer"  a line typed after the input ran, to answer its "input" statements,
//                   in order; it follows the input on the page
//   class "out"     the next line the group's inputs log (navy echoes not counted), or the
//                   box after "typed" keys; a compile error counts as its message. Where
//                   a group shows lines, it shows every line its inputs log
//   class "fails"   the line gives a compile error
//   class "ans"     Ans after the line ran
//   class "same"    the group's inputs all log the same lines and leave the same Ans
//
// Inputs next to each other share the outcomes that follow them; a group is its setup
// lines, its inputs and their outcomes. The function list is checked apart: every form in
// it must parse, and "X is N" / "X fails" in a row must hold.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Core.h"
#include "console/Console.h"
#include "console/Format.h"
#include "console/ScriptFiles.h"
#include "engine/fparse.h"

namespace {

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string Resource(const char* Name) {
  return ReadFile(std::string(NOMIRA_SOURCE) + "/" + Name);
}

// A help page as the build made it: its function table filled in from the rows.
std::string MadePage(const char* Name) {
  return ReadFile(std::string(NOMIRA_HELP_PAGES) + "/" + Name);
}

// ---------------------------------------------------------------------------------------
// Reading the marked elements

// Text of HTML markup: tags dropped, the entities the pages use decoded.
std::string PlainText(std::string_view Html) {
  static const struct {
    std::string_view Entity, Text;
  } Entities[] = {{"&lt;", "<"},    {"&gt;", ">"},   {"&amp;", "&"},
                  {"&quot;", "\""}, {"&nbsp;", " "}, {"&hellip;", "\xE2\x80\xA6"},
                  {"&#39;", "'"}};
  std::string Out;
  for (size_t I = 0; I < Html.size();) {
    if (Html[I] == '<') {
      const size_t End = Html.find('>', I);
      I = End == std::string_view::npos ? Html.size() : End + 1;
      continue;
    }
    bool Decoded = false;
    if (Html[I] == '&') {
      for (const auto& E : Entities) {
        if (Html.substr(I, E.Entity.size()) == E.Entity) {
          Out += E.Text;
          I += E.Entity.size();
          Decoded = true;
          break;
        }
      }
      EXPECT_TRUE(Decoded) << "an entity the test does not know: " << Html.substr(I, 10);
    }
    if (!Decoded) Out += Html[I++];
  }
  return Out;
}

// The text between Open and the next Close after it, from At; At moves past Close.
// Nothing when Open or Close is missing.
std::optional<std::string_view> Between(std::string_view Text, std::string_view Open,
                                        std::string_view Close, size_t& At) {
  const size_t Start = Text.find(Open, At);
  if (Start == std::string_view::npos) return std::nullopt;
  const size_t End = Text.find(Close, Start + Open.size());
  if (End == std::string_view::npos) return std::nullopt;
  At = End + Close.size();
  return Text.substr(Start + Open.size(), End - Start - Open.size());
}

// The number a page states at the start of Text ("-5", "1.5", "2E-5"), or "".
std::string StatedNumber(std::string_view Text) {
  size_t N = 0;
  auto Digits = [&] {
    const size_t From = N;
    while (N < Text.size() && std::isdigit(static_cast<unsigned char>(Text[N]))) ++N;
    return N > From;
  };
  if (N < Text.size() && Text[N] == '-') ++N;
  if (!Digits()) return "";
  if (N + 1 < Text.size() && Text[N] == '.' &&
      std::isdigit(static_cast<unsigned char>(Text[N + 1]))) {
    ++N;
    Digits();
  }
  if (N < Text.size() && Text[N] == 'E') {
    const size_t Mantissa = N++;
    if (N < Text.size() && (Text[N] == '-' || Text[N] == '+')) ++N;
    if (!Digits()) N = Mantissa;
  }
  return std::string(Text.substr(0, N));
}

// Text without the blanks and line breaks at its start.
std::string_view SkipBlanks(std::string_view Text) {
  const size_t Start = Text.find_first_not_of(" \n");
  return Start == std::string_view::npos ? std::string_view() : Text.substr(Start);
}

enum class TMark { In, Typed, Setup, Script, Answer, Out, Fails, Ans, Same };

struct TMarked {
  TMark Kind;
  std::string Text;
  size_t Offset;  // in the page, for messages
};

// Every marked element of a page, in document order. An element carries one mark; other
// classes beside it (such as a log colour) are left alone.
std::vector<TMarked> MarkedElements(const std::string& Html) {
  static const struct {
    std::string_view Class;
    TMark Kind;
  } Classes[] = {{"in", TMark::In},         {"typed", TMark::Typed},   {"setup", TMark::Setup},
                 {"script", TMark::Script}, {"answer", TMark::Answer}, {"out", TMark::Out},
                 {"fails", TMark::Fails},   {"ans", TMark::Ans},       {"same", TMark::Same}};
  std::vector<TMarked> Found;
  for (size_t At = Html.find('<'); At != std::string::npos; At = Html.find('<', At + 1)) {
    std::string Tag;
    for (const char* Name : {"code", "span", "samp"})
      if (Html.compare(At + 1, std::strlen(Name) + 8, std::string(Name) + " class=\"") == 0)
        Tag = Name;
    if (Tag.empty()) continue;
    const size_t ClassStart = At + Tag.size() + 9;
    std::istringstream Words(Html.substr(ClassStart, Html.find('"', ClassStart) - ClassStart));
    std::vector<TMark> Kinds;
    for (std::string Word; Words >> Word;)
      for (const auto& C : Classes)
        if (Word == C.Class) Kinds.push_back(C.Kind);
    if (Kinds.empty()) continue;
    EXPECT_EQ(Kinds.size(), 1u) << "more than one mark at offset " << At;
    const size_t Start = Html.find('>', At) + 1;
    const size_t End = Html.find("</" + Tag + ">", Start);
    EXPECT_NE(End, std::string::npos) << "unclosed <" << Tag << "> at offset " << At;
    if (End == std::string::npos) break;
    Found.push_back(
        {Kinds.front(), PlainText(std::string_view(Html).substr(Start, End - Start)), At});
  }
  return Found;
}

// ---------------------------------------------------------------------------------------
// Running an input in a console of its own

class TRecordingHost : public IConsoleHost {
 public:
  void SetStepperEnabled(bool) override {}
  void SetScriptsEnabled(bool) override {}
  void SetTerminateEnabled(bool) override {}
  void LineAdded(uint32_t Color, std::string_view FullText) override {
    if (Color != clNavy) Said.emplace_back(FullText);
  }
  void ScrollChanged() override {}
  void ShowError(std::string_view Message) override { Said.emplace_back(Message); }
  // What the console said (results, messages, error boxes), in order.
  std::vector<std::string> Said;
};

struct TRun {
  std::vector<std::string> Said;  // from the input on; setup lines not included
  bool CompileError = false;      // the first line said is a compile error
  std::string Ans;
};

struct TInput {
  TMark Kind;
  std::string Text;
};

constexpr std::string_view CompileError = "compile error in line ";

TRun RunExample(const std::vector<std::string>& Setup, const TInput& Input,
                const std::vector<std::string>& Answers) {
  EngineStartup();  // every variable 0, as at program start
  CompileFailed = false;
  TRecordingHost Host;
  TConsole Console(Host);
  Console.FormCreate(12345);
  for (const std::string& Line : Setup) {
    Console.Enter(Line);
    Console.RunToIdleOrInput(1000000);
  }
  Host.Said.clear();
  TRun R;
  if (Input.Kind == TMark::Typed) {
    // Keys into the empty box: the operator shortcut, then plain characters.
    std::string Box;
    for (char Key : Input.Text) {
      std::string Shortcut;
      if (TConsole::OperatorShortcut(Key, Box, Shortcut))
        Box = Shortcut;
      else
        Box += Key;
    }
    R.Said.push_back(Box);
    return R;
  }
  if (Input.Kind == TMark::Script) {
    std::vector<std::string> Lines;
    SplitScriptText(Input.Text, Lines);
    Console.ExecuteLines(Lines, "example");
    Host.Said.erase(Host.Said.begin());  // "compiling and executing script example"
  } else {
    Console.Enter(Input.Text);
  }
  Console.RunToIdleOrInput(1000000);
  for (const std::string& Answer : Answers) {
    Console.Enter(Answer);
    Console.RunToIdleOrInput(1000000);
  }
  EXPECT_FALSE(Console.Running()) << "still running or waiting: " << Input.Text;
  R.Said = Host.Said;
  R.CompileError = !R.Said.empty() && R.Said.front().rfind(CompileError, 0) == 0;
  // A compile error counts as its message.
  for (std::string& Line : R.Said)
    if (Line.rfind(CompileError, 0) == 0) Line.erase(0, Line.find(": ") + 2);
  R.Ans = FormatNumber(Vars['_']);
  return R;
}

std::string Lines(const std::vector<std::string>& Said) {
  std::string Text;
  for (const std::string& L : Said) Text += "\n    \"" + L + "\"";
  return Text;
}

// Checks every group of marked examples on one page; returns how many inputs ran.
size_t CheckMarkedExamples(const std::string& Page) {
  const std::string Html = Resource(Page.c_str());
  EXPECT_FALSE(Html.empty()) << Page;
  const std::vector<TMarked> Marks = MarkedElements(Html);
  size_t Checked = 0;

  std::vector<std::string> Setup, Answers;
  std::vector<TInput> Inputs;
  std::vector<TMarked> Outcomes;
  auto CheckGroup = [&] {
    if (Inputs.empty()) {
      if (!Outcomes.empty())
        ADD_FAILURE() << Page << ": an outcome without an input at " << Outcomes.front().Offset;
    } else if (Outcomes.empty()) {
      ADD_FAILURE() << Page << ": \"" << Inputs.front().Text << "\" is given without what it gives";
    }
    TRun First;
    for (size_t I = 0; I < Inputs.size(); ++I) {
      const TInput& Input = Inputs[I];
      SCOPED_TRACE(Page + ": " + Input.Text);
      const TRun R = RunExample(Setup, Input, Answers);
      ++Checked;
      size_t Next = 0;  // the next line an "out" is compared with
      for (const TMarked& O : Outcomes) {
        switch (O.Kind) {
          case TMark::Out:
            if (Next < R.Said.size())
              EXPECT_EQ(R.Said[Next], O.Text) << "it said:" << Lines(R.Said);
            else
              ADD_FAILURE() << "it said no line \"" << O.Text << "\"; it said:" << Lines(R.Said);
            ++Next;
            break;
          case TMark::Fails:
            EXPECT_TRUE(R.CompileError) << "stated to fail; it said:" << Lines(R.Said);
            ++Next;
            break;
          case TMark::Ans:
            EXPECT_EQ(R.Ans, O.Text) << "Ans";
            break;
          case TMark::Same:
            if (I == 0) {
              First = R;
            } else {
              EXPECT_EQ(R.Said, First.Said) << "not the same as \"" << Inputs[0].Text << "\"";
              EXPECT_EQ(R.Ans, First.Ans);
            }
            break;
          default:
            break;
        }
      }
      // Where the page shows lines, it shows all of them.
      if (Next > 0) {
        EXPECT_EQ(Next, R.Said.size()) << "it said more:" << Lines(R.Said);
      }
    }
    Setup.clear();
    Answers.clear();
    Inputs.clear();
    Outcomes.clear();
  };

  for (const TMarked& M : Marks) {
    switch (M.Kind) {
      case TMark::Setup:
      case TMark::In:
      case TMark::Typed:
      case TMark::Script:
        if (!Outcomes.empty()) CheckGroup();
        if (M.Kind == TMark::Setup)
          Setup.push_back(M.Text);
        else
          Inputs.push_back({M.Kind, M.Text});
        break;
      case TMark::Answer:
        Answers.push_back(M.Text);
        break;
      default:
        Outcomes.push_back(M);
        break;
    }
  }
  CheckGroup();
  return Checked;
}

// ---------------------------------------------------------------------------------------
// The pages

TEST(HelpExamples, EnglishPageExamplesGiveWhatThePageSays) {
  EXPECT_GT(CheckMarkedExamples("resources/Nomira.help.en.htm"), 0u);
}

TEST(HelpExamples, GermanPageExamplesGiveWhatThePageSays) {
  EXPECT_GT(CheckMarkedExamples("resources/Nomira.help.de.htm"), 0u);
}

// Both pages show the same examples: a fix in one language reaches the other. A comment
// at the end of a line is in the page's language.
TEST(HelpExamples, BothPagesShowTheSameInputs) {
  auto Inputs = [](const char* Page) {
    std::vector<std::string> Texts;
    for (const TMarked& M : MarkedElements(Resource(Page)))
      if (M.Kind == TMark::In || M.Kind == TMark::Typed || M.Kind == TMark::Setup)
        Texts.push_back(M.Text.substr(0, M.Text.find(" #")));
    return Texts;
  };
  EXPECT_EQ(Inputs("resources/Nomira.help.en.htm"), Inputs("resources/Nomira.help.de.htm"));
}

// An example written without its marks would never run: outside the function list, no
// plain <code> may be followed by a stated result.
TEST(HelpExamples, NoExampleIsLeftUnmarked) {
  for (const char* Page : {"resources/Nomira.help.en.htm", "resources/Nomira.help.de.htm"}) {
    std::string Html = Resource(Page);
    const size_t List = Html.find("<dl class=\"functions\">");
    ASSERT_NE(List, std::string::npos) << Page;
    Html.erase(List, Html.find("</dl>", List) - List);
    size_t At = 0;
    while (const std::optional<std::string_view> Code = Between(Html, "<code>", "</code>", At)) {
      // The words after it, tags dropped (a stated result may be marked on its own).
      std::string Words;
      for (size_t I = At; I < Html.size() && Words.size() < 40; ++I) {
        if (Html.compare(I, 5, "<code") == 0) break;
        if (Html[I] != '<') {
          Words += Html[I] == '\n' ? ' ' : Html[I];
          continue;
        }
        I = Html.find('>', I);
        if (I == std::string::npos) break;
      }
      const std::string_view After = SkipBlanks(Words);
      bool Stated = false;
      for (std::string_view Is : {"is ", "ist "})
        if (After.substr(0, Is.size()) == Is && !StatedNumber(After.substr(Is.size())).empty())
          Stated = true;
      for (std::string_view Verb : {"gives", "ergibt", "fails", "fail ", "schl\xE4gt fehl",
                                    "schlagen fehl", "shows", "zeigt"})
        if (After.substr(0, Verb.size()) == Verb) Stated = true;
      EXPECT_FALSE(Stated) << Page << ": <code>" << *Code << "</code> " << After.substr(0, 30);
    }
  }
}

// The function list: every form parses with a variable for each argument, and runs as a
// typed line (blanks kept: a blank in front of a name fails to parse, and a typed
// calculation ends at its first blank); the examples in its rows hold.
TEST(HelpExamples, EveryFunctionFormParsesAndItsRowExamplesHold) {
  for (const char* Page : {"Nomira.help.en.htm", "Nomira.help.de.htm"}) {
    const std::string Html = MadePage(Page);
    const size_t Start = Html.find("<dl class=\"functions\">");
    ASSERT_NE(Start, std::string::npos) << Page;
    const std::string List = Html.substr(Start, Html.find("</dl>", Start) - Start);
    size_t Forms = 0;
    size_t At = 0;
    while (const std::optional<std::string_view> Term = Between(List, "<dt>", "</dt>", At)) {
      const std::string Form = PlainText(*Term);
      // Each argument name becomes the variable x; what stands between them stays.
      std::string Call;
      size_t Arguments = 0;
      for (size_t I = 0; I < Form.size();) {
        Call += Form[I];
        if (Form[I] != '(' && Form[I] != ',') {
          ++I;
          continue;
        }
        for (++I; I < Form.size() && Form[I] == ' '; ++I) Call += ' ';
        if (I < Form.size() && std::isalpha(static_cast<unsigned char>(Form[I]))) {
          Call += 'x';
          ++Arguments;
        }
        while (I < Form.size() && std::isalpha(static_cast<unsigned char>(Form[I]))) ++I;
      }
      SCOPED_TRACE(std::string(Page) + ": " + Form + " as " + Call);
      EXPECT_GT(Arguments, 0u) << "a form without arguments";
      PExprNode Tree = ParseExpression(Call);
      EXPECT_FALSE(ParseFailed);
      ASSERT_NE(Tree, nullptr);
      EXPECT_EQ(Tree->Kind, Arguments == 1 ? nkFunc1 : nkFunc2);
      FreeExpression(Tree);
      EXPECT_FALSE(RunExample({}, {TMark::In, Call}, {}).CompileError);
      ++Forms;
    }
    EXPECT_GT(Forms, 0u) << Page;

    // "<code>X</code> is N" (German "ist N") and "<code>X</code> fails" ("schlägt fehl",
    // the German page is Windows-1252).
    At = 0;
    while (const std::optional<std::string_view> Code = Between(List, "<code>", "</code>", At)) {
      const std::string Line = PlainText(*Code);
      const std::string_view After = SkipBlanks(std::string_view(List).substr(At));
      std::string Value;
      for (std::string_view Is : {"is ", "ist "})
        if (After.substr(0, Is.size()) == Is)
          Value = StatedNumber(SkipBlanks(After.substr(Is.size())));
      const bool Fails = After.substr(0, 5) == "fails" || After.substr(0, 12) == "schl\xE4gt fehl";
      if (Value.empty() && !Fails) continue;
      const TRun R = RunExample({}, {TMark::In, Line}, {});
      if (Fails) {
        ASSERT_FALSE(R.Said.empty());
        EXPECT_TRUE(R.CompileError || R.Said.front() == "math error")
            << Page << ": " << Line << " said" << Lines(R.Said);
      } else {
        EXPECT_EQ(R.Said, std::vector<std::string>{Value}) << Page << ": " << Line;
      }
    }
  }
}

// The README's table of lines and what they give: "    2^10      → 1024".
TEST(HelpExamples, ReadmeLinesGiveWhatTheArrowSays) {
  const std::string Readme = Resource("README.md");
  const std::string_view Arrow = " \xE2\x86\x92 ";
  size_t Rows = 0;
  std::istringstream Lines(Readme);
  for (std::string Row; std::getline(Lines, Row);) {
    const size_t At = Row.find(Arrow);
    if (Row.rfind("    ", 0) != 0 || At == std::string::npos) continue;
    const std::string Line = Row.substr(4, Row.find_last_not_of(' ', At) - 3);
    const TRun R = RunExample({}, {TMark::In, Line}, {});
    EXPECT_EQ(R.Said, std::vector<std::string>{Row.substr(At + Arrow.size())}) << Row;
    ++Rows;
  }
  EXPECT_GT(Rows, 0u);
}

// nomira-cli(1) quotes lines in its prose as \(Fo LINE \(Fc is VALUE.
TEST(HelpExamples, ManualPageLinesGiveWhatItSays) {
  const std::string Page = Resource("resources/nomira-cli.1.in");
  ASSERT_FALSE(Page.empty());
  size_t Quotes = 0;
  size_t At = 0;
  while (const std::optional<std::string_view> Line = Between(Page, "\\(Fo", "\\(Fc", At)) {
    const std::string_view After = std::string_view(Page).substr(At);
    if (After.substr(0, 4) != " is ") continue;
    const std::string Value = StatedNumber(After.substr(4));
    ASSERT_FALSE(Value.empty()) << *Line;
    const TRun R = RunExample({}, {TMark::In, std::string(*Line)}, {});
    EXPECT_EQ(R.Said, std::vector<std::string>{Value}) << *Line;
    ++Quotes;
  }
  EXPECT_GT(Quotes, 0u);
}

}  // namespace

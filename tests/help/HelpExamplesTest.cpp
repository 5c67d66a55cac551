// The help pages and the README say what lines give; every such example is typed into a
// console here and must give what the text says. The pages mark their examples:
//
//   class "in"      a line typed into the command box and entered
//   class "typed"   keys typed into the empty box, without Enter (the operator shortcut)
//   class "setup"   a line entered before each "in" of its group, outcome not checked
//   class "script"  a whole script file, run as the script list's Execute runs it
//   class "answer"  a line that answers the script's "input" statements, in order
//   class "out"     the next line the group's inputs log (navy echoes not counted), or the
//                   box after "typed" keys; a compile error counts as its message
//   class "fails"   the line gives a compile error
//   class "ans"     Ans after the line ran
//   class "same"    the group's inputs all log the same lines and leave the same Ans
//
// Inputs next to each other share the outcomes that follow them; a group is its setup
// lines, its inputs and their outcomes. The function list is checked apart: every form in
// it must parse, and "X is N" / "X fails" in a row must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Core.h"
#include "console/Console.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string Resource(const char* Name) {
  return ReadFile(std::string(NOMIRA_SOURCE) + "/" + Name);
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
  static const std::regex Open(R"re(<(code|span|samp) class="([^"]*)")re");
  std::vector<TMarked> Found;
  for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Open); It != std::sregex_iterator();
       ++It) {
    const std::string Tag = (*It)[1];
    std::istringstream Words((*It)[2]);
    std::vector<TMark> Kinds;
    for (std::string Word; Words >> Word;)
      for (const auto& C : Classes)
        if (Word == C.Class) Kinds.push_back(C.Kind);
    if (Kinds.empty()) continue;
    const size_t At = static_cast<size_t>(It->position());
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
    TConsole::SplitScriptText(Input.Text, Lines);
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

// The function list: every form parses with numbers for its arguments (blanks kept, so a
// form that shows a blank where none may stand fails), and the examples in its rows hold.
TEST(HelpExamples, EveryFunctionFormParsesAndItsRowExamplesHold) {
  static const std::regex Term(R"re(<dt>(.*?)</dt>)re");
  static const std::regex Example(
      R"re(<code>([^<]+)</code>\s+(?:is|ist)\s+(-?[0-9]+(?:\.[0-9]+)?(?:E[-+]?[0-9]+)?))re");
  static const std::regex Failing(R"re(<code>([^<]+)</code>\s+(?:fails|schl.gt fehl))re");
  for (const char* Page : {"resources/Nomira.help.en.htm", "resources/Nomira.help.de.htm"}) {
    const std::string Html = Resource(Page);
    const size_t Start = Html.find("<dl class=\"functions\">");
    ASSERT_NE(Start, std::string::npos) << Page;
    const std::string List = Html.substr(Start, Html.find("</dl>", Start) - Start);
    size_t Forms = 0;
    for (auto It = std::sregex_iterator(List.begin(), List.end(), Term);
         It != std::sregex_iterator(); ++It) {
      const std::string Form = PlainText((*It)[1].str());
      // Each argument name becomes a number; what stands between them stays.
      static const std::regex Argument(R"re(([(,]\s*)[A-Za-z]+)re");
      std::string Call = std::regex_replace(Form, Argument, "$1@");
      std::replace(Call.begin(), Call.end(), '@', '2');
      SCOPED_TRACE(std::string(Page) + ": " + Form + " as " + Call);
      ASSERT_NE(Call, Form) << "a form without arguments";
      PExprNode Tree = ParseExpression(Call);
      EXPECT_FALSE(ParseFailed);
      ASSERT_NE(Tree, nullptr);
      EXPECT_TRUE(Tree->Kind == nkFunc1 || Tree->Kind == nkFunc2);
      FreeExpression(Tree);
      ++Forms;
    }
    EXPECT_GT(Forms, 0u) << Page;

    for (auto It = std::sregex_iterator(List.begin(), List.end(), Example);
         It != std::sregex_iterator(); ++It) {
      const TRun R = RunExample({}, {TMark::In, PlainText((*It)[1].str())}, {});
      EXPECT_EQ(R.Said, std::vector<std::string>{(*It)[2].str()}) << Page << ": " << (*It)[0];
    }
    for (auto It = std::sregex_iterator(List.begin(), List.end(), Failing);
         It != std::sregex_iterator(); ++It) {
      const TRun R = RunExample({}, {TMark::In, PlainText((*It)[1].str())}, {});
      ASSERT_FALSE(R.Said.empty());
      EXPECT_TRUE(R.CompileError || R.Said.front() == "math error")
          << Page << ": " << (*It)[0] << " said" << Lines(R.Said);
    }
  }
}

// The README's table of lines and what they give: "    2^10      → 1024".
TEST(HelpExamples, ReadmeLinesGiveWhatTheArrowSays) {
  const std::string Readme = Resource("README.md");
  static const std::regex Row(R"re(\n    (\S+(?: \S+)*?) +\xE2\x86\x92 ([^\n]+))re");
  size_t Rows = 0;
  for (auto It = std::sregex_iterator(Readme.begin(), Readme.end(), Row);
       It != std::sregex_iterator(); ++It, ++Rows) {
    const TRun R = RunExample({}, {TMark::In, (*It)[1].str()}, {});
    EXPECT_EQ(R.Said, std::vector<std::string>{(*It)[2].str()}) << (*It)[0];
  }
  EXPECT_GT(Rows, 0u);
}

// nomira-cli(1) quotes lines in its prose as \(Fo LINE \(Fc is VALUE.
TEST(HelpExamples, ManualPageLinesGiveWhatItSays) {
  const std::string Page = Resource("resources/nomira-cli.1.in");
  ASSERT_FALSE(Page.empty());
  static const std::regex Quoted(
      R"re(\\\(Fo(.+?)\\\(Fc is (-?[0-9]+(?:\.[0-9]+)?(?:E[-+]?[0-9]+)?))re");
  size_t Quotes = 0;
  for (auto It = std::sregex_iterator(Page.begin(), Page.end(), Quoted);
       It != std::sregex_iterator(); ++It, ++Quotes) {
    const TRun R = RunExample({}, {TMark::In, (*It)[1].str()}, {});
    EXPECT_EQ(R.Said, std::vector<std::string>{(*It)[2].str()}) << (*It)[0];
  }
  EXPECT_GT(Quotes, 0u);
}

}  // namespace

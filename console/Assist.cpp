// Hints, completion and the marks of an echoed line.
#include "console/Assist.h"

#include <algorithm>
#include <array>

#include "compiler/Core.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

// Changes ASCII capitals only and ignores the locale, so the bytes of a UTF-8 character pass
// through unaltered.
char Lower(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

std::string Lowered(std::string_view S) {
  std::string L(S);
  for (char& C : L) C = Lower(C);
  return L;
}

bool IsLetter(char C) {
  C = Lower(C);
  return C >= 'a' && C <= 'z';
}

bool IsNameChar(char C) {
  return IsLetter(C) || (C >= '0' && C <= '9');
}

// Start of the run of letters and digits that ends at End.
size_t NameStart(std::string_view Text, size_t End) {
  // End must not exceed the text's length. When no letter or digit stands before End, the result
  // is End itself, which callers read as "no name here". Digits count, so in "2e" the run starts
  // at the 2.
  size_t Start = End;
  while (Start > 0 && IsNameChar(Text[Start - 1])) --Start;
  return Start;
}

template <typename TTable>
void AddHints(const TTable& Table, std::vector<TFunctionHint>& Hints) {
  // A row with an empty Form gets no hint, and so is neither found by FindFunctionHint nor offered
  // as a completion.
  for (const auto& Row : Table)
    if (!Row.Form.empty()) Hints.push_back({Row.Name, Row.Form, Row.Meaning});
}

}  // namespace

const std::vector<TFunctionHint>& FunctionHints() {
  // Built once, at the first call, and constant afterwards. That is why FindFunctionHint and
  // CallAtCaret can hand out pointers into it without passing on ownership.
  static const std::vector<TFunctionHint> Hints = [] {
    std::vector<TFunctionHint> H;
    AddHints(Func1Table, H);
    AddHints(Func2Table, H);
    return H;
  }();
  return Hints;
}

const TFunctionHint* FindFunctionHint(std::string_view Name) {
  // Only the typed name is lowered, not the table's, so a table name must be in lower case to be
  // found.
  const std::string L = Lowered(Name);
  for (const TFunctionHint& H : FunctionHints())
    if (H.Name == L) return &H;
  return nullptr;
}

namespace {

// Text for HTML: markup characters as entities, «…» as <code>…</code>. Beyond ASCII
// a character is an entity, or for a Windows-1252 page one of its bytes when it has one
// (the German page writes "schlägt" so). The rows are UTF-8.
std::string HtmlText(std::string_view S, bool Cp1252 = false) {
  std::string Out;
  // The loop header does not advance I: each branch must move it past the character it consumed
  // before going on.
  for (size_t I = 0; I < S.size();) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C < 0x80) {
      if (C == '&') Out += "&amp;";
      else if (C == '<') Out += "&lt;";
      else if (C == '>') Out += "&gt;";
      else Out += static_cast<char>(C);
      ++I;
      continue;
    }
    // The lead byte gives the sequence length, and the mask keeps its payload bits. For E2 89 A4
    // the length is 3 and the mask 0x0F, so Code goes 0x2, 0x89, 0x2264, which is written as the
    // entity "le".
    const size_t Length = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : 2;
    uint32_t Code = C & (0x3F >> (Length - 1));
    for (size_t K = 1; K < Length && I + K < S.size(); ++K)
      Code = (Code << 6) | (static_cast<unsigned char>(S[I + K]) & 0x3F);
    I += Length;
    // Must come before the Windows-1252 branch: both quote marks lie between 0xA0 and 0xFF and
    // would otherwise be written as plain bytes instead of tags.
    if (Code == 0xAB || Code == 0xBB) {
      Out += Code == 0xAB ? "<code>" : "</code>";
      continue;
    }
    // From 0xA0 to 0xFF the Windows-1252 byte equals the Unicode code point, so the code can be
    // written as it is. Characters that the code page keeps below 0xA0 go out as entities.
    if (Cp1252 && Code >= 0xA0 && Code <= 0xFF) {
      Out += static_cast<char>(Code);
      continue;
    }
    struct TEntity {
      uint32_t Code;
      const char* Name;
    };
    static constexpr TEntity Named[] = {{0xE4, "auml"}, {0xF6, "ouml"}, {0xFC, "uuml"},
                                        {0xC4, "Auml"}, {0xD6, "Ouml"}, {0xDC, "Uuml"},
                                        {0xDF, "szlig"}, {0xB1, "plusmn"}, {0x2264, "le"},
                                        {0x2265, "ge"}};
    const TEntity* E = std::find_if(std::begin(Named), std::end(Named),
                                    [&](const TEntity& N) { return N.Code == Code; });
    Out += '&';
    // A character without a row in Named becomes a decimal reference built from its code point, so
    // the output stays ASCII apart from the Windows-1252 bytes above.
    if (E != std::end(Named)) {
      Out += E->Name;
    } else {
      Out += '#';
      Out += std::to_string(Code);
    }
    Out += ';';
  }
  return Out;
}

// «log(base,x)» as <code>log</code>(<i>base</i>,<i>x</i>).
std::string HtmlForm(std::string_view Form) {
  // Form must contain a "(" and end with the matching ")". For "log(base,x)" Open is 3 and the
  // size 11, so the arguments are the 11-3-2 = 6 characters "base,x".
  const size_t Open = Form.find('(');
  std::string Out = "<code>";
  Out += Form.substr(0, Open);
  Out += "</code>(";
  std::string_view Args = Form.substr(Open + 1, Form.size() - Open - 2);
  // First forces one pass even when nothing stands between the parentheses, and also keeps the
  // comma from being written before the first argument.
  for (bool First = true; !Args.empty() || First; First = false) {
    const size_t Comma = Args.find(',');
    if (!First) Out += ',';
    Out += "<i>";
    Out += HtmlText(Args.substr(0, Comma));
    Out += "</i>";
    Args = Comma == std::string_view::npos ? std::string_view() : Args.substr(Comma + 1);
  }
  return Out + ")";
}

template <typename TTable>
void AddTableRows(const TTable& Table, bool German, std::string& Out) {
  for (const auto& Row : Table)
    if (!Row.Form.empty()) {
      Out += "  <dt>";
      Out += HtmlForm(Row.Form);
      Out += "</dt><dd>";
      Out += German ? HtmlText(Row.MeaningDe, true) : HtmlText(Row.Meaning);
      // The full stop is added here, so a meaning in the tables should not bring its own.
      Out += ".</dd>\n";
    }
}

}  // namespace

// With German set, the result can hold single Windows-1252 bytes and is then not valid UTF-8; it
// has to go into a page of that encoding unconverted.
std::string FunctionTableHtml(bool German) {
  std::string Out = "<dl class=\"functions\">\n";
  AddTableRows(Func1Table, German, Out);
  AddTableRows(Func2Table, German, Out);
  return Out + "</dl>";
}

std::vector<std::string_view> CompletionCandidates(std::string_view Prefix) {
  std::vector<std::string_view> Names;
  // Every name starts with an empty prefix, so without this test the whole table would be offered.
  if (Prefix.empty()) return Names;
  const std::string L = Lowered(Prefix);
  // substr clips at the end of the name, so a prefix longer than the name merely compares unequal.
  for (const TFunctionHint& H : FunctionHints())
    if (H.Name.substr(0, L.size()) == L) Names.push_back(H.Name);
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::string_view CommonPrefix(const std::vector<std::string_view>& Names) {
  if (Names.empty()) return {};
  std::string_view Common = Names.front();
  // Common can only shrink from the first name on: for sin, sinh and sqrt it is "sin", again
  // "sin", then "s".
  for (std::string_view N : Names) {
    size_t K = 0;
    while (K < Common.size() && K < N.size() && Common[K] == N[K]) ++K;
    Common = Common.substr(0, K);
  }
  return Common;
}

// Name is expected to begin with the letters typed before the caret, whatever their case, as only
// its length is used to cut it. "2+SI" with the caret at 4 and the name "sin" gives "2+SIn(" with
// the caret at 6.
TCompletion CompleteWith(std::string_view Text, size_t Caret, std::string_view Name) {
  Caret = std::min(Caret, Text.size());
  const size_t Start = NameStart(Text, Caret);
  const size_t Typed = Caret - Start;
  // Keep what was typed, add the rest of the name.
  std::string Out(Text.substr(0, Caret));
  if (Typed < Name.size()) Out += Name.substr(Typed);
  // A parenthesis already standing at the caret is reused rather than doubled, and the caret goes
  // just behind it: "2+si(x)" at 4 becomes "2+sin(x)" with the caret at 2+3+1 = 6.
  if (Caret < Text.size() && Text[Caret] == '(') {
    Out += Text.substr(Caret);
    return {Out, Start + Name.size() + 1, {}};
  }
  Out += '(';
  // Taken before the rest of the text is appended, so that the caret ends up inside the new
  // parenthesis.
  const size_t NewCaret = Out.size();
  Out += Text.substr(Caret);
  return {Out, NewCaret, {}};
}

std::optional<TCompletion> Complete(std::string_view Text, size_t Caret) {
  // A caret beyond the text is refused here, whereas CompleteWith and CallAtCaret move it back to
  // the end.
  if (Caret > Text.size()) return std::nullopt;
  const size_t Start = NameStart(Text, Caret);
  if (Start == Caret || !IsLetter(Text[Start])) return std::nullopt;
  // Right after a number no name can stand («2e» is the start of «2e5», «2exp(» fails),
  // nor inside a hexadecimal literal («$ab» is no call of abs).
  if (Start > 0 && (Text[Start - 1] == '$' || Text[Start - 1] == '.')) return std::nullopt;
  const std::vector<std::string_view> Names = CompletionCandidates(Text.substr(Start, Caret - Start));
  if (Names.empty()) return std::nullopt;
  // A single candidate is completed with its parenthesis. Several only extend the text by what
  // they share, without a parenthesis, and are returned for the caller to list.
  if (Names.size() == 1) return CompleteWith(Text, Caret, Names.front());
  const std::string_view Common = CommonPrefix(Names);
  std::string Out(Text.substr(0, Caret));
  // Each candidate starts with the typed piece in lower case, so Common is at least Caret - Start
  // long and the cut stays in range. When the names share nothing more, the text is unchanged.
  Out += Common.substr(Caret - Start);
  const size_t NewCaret = Out.size();
  Out += Text.substr(Caret);
  return TCompletion{Out, NewCaret, Names};
}

const TFunctionHint* CallAtCaret(std::string_view Text, size_t Caret) {
  Caret = std::min(Caret, Text.size());
  int64_t Depth = 0;
  // Scans leftwards from the character before the caret; testing before decrementing lets the
  // unsigned index stop at 0. Depth counts groups already closed, whose opening parentheses must
  // be passed over. In "sin(2)+log(10,(3" with the caret at the end, the bare group is skipped and
  // log is found.
  for (size_t I = Caret; I-- > 0;) {
    if (Text[I] == ')') {
      ++Depth;
    } else if (Text[I] == '(') {
      if (Depth > 0) {
        --Depth;
        continue;
      }
      // An open parenthesis around the caret: a call when a name stands before it,
      // else a group inside which the search goes on outwards.
      const size_t Start = NameStart(Text, I);
      // A name without a hint does not end the search either: the next enclosing parenthesis is
      // tried.
      if (Start < I && IsLetter(Text[Start]))
        if (const TFunctionHint* H = FindFunctionHint(Text.substr(Start, I - Start))) return H;
    }
  }
  return nullptr;
}

namespace {

// The marks of a line from its reading.
TLineMarks MarksOf(std::string_view Line, const TLineReading& Reading) {
  TLineMarks Marks;
  Marks.Unread = Reading.UnreadPiece;
  // The explanation's positions and Rewrite are relative to the refused expression, so it gets
  // just that part of the line, and the rewrite is set back between the text before and after it.
  if (Reading.Explanation && Reading.RefusedExpression) {
    const TTextSpan Expr = *Reading.RefusedExpression;
    const TParseExplanation& Why = *Reading.Explanation;
    Marks.Reason = ExplanationText(Why, Line.substr(Expr.Start, Expr.Length));
    if (!Why.Rewrite.empty())
      Marks.Rewrite = std::string(Line.substr(0, Expr.Start)) + Why.Rewrite +
                      std::string(Line.substr(Expr.Start + Expr.Length));
  } else if (Marks.Unread) {
    Marks.Reason = UnreadText(Line, *Marks.Unread);
  }
  Marks.Ignored = Reading.IgnoredTail;
  if (Marks.Ignored) {
    Marks.IgnoredIsComment = IsCommentTail(Line, *Marks.Ignored);
    if (!Marks.IgnoredIsComment) {
      // «2 + 3» meant «2+3»: certain when the line without its blanks compiles whole.
      std::string Joined;
      for (char C : Line)
        if (C != ' ' && C != '\t') Joined += C;
      // The joined line counts as a rewrite only if nothing of it is refused or ignored. Overflow
      // needs its own test because it is not a syntax error.
      const TLineReading Again = ReadLine(Joined);
      if (Again.CompileError.empty() && !Again.IgnoredTail && !Again.Overflow) Marks.Rewrite = Joined;
    }
  }
  return Marks;
}

// The form of a function as typed, from its hint: «mod(a,b)».
std::string FormOf(std::string_view Name) {
  const TFunctionHint* H = FindFunctionHint(Name);
  // A name without a hint is shown as a call with one argument, x.
  return H ? std::string(H->Form) : std::string(Name) + "(x)";
}

bool IsTwoArgument(std::string_view Name) {
  // The comparison is exact, unlike FindFunctionHint: a name in capitals would be taken as having
  // one argument.
  for (const TFunc2Entry& Row : Func2Table)
    if (Row.Name == Name) return true;
  return false;
}

std::string Quoted(std::string_view S) {
  std::string Q;
  Q.reserve(S.size() + 2);
  Q += '"';
  Q += S;
  Q += '"';
  return Q;
}

// What the language has instead of an operator it lacks.
std::string LackingOperatorText(std::string_view Op) {
  struct TInstead {
    std::string_view Op, Text;
  };
  static constexpr TInstead Rows[] = {
      {"<=", "there is no <=: write (a<b)|(a=b); the comparisons are <, = and >"},
      {"=<", "there is no =<: write (a<b)|(a=b); the comparisons are <, = and >"},
      {">=", "there is no >=: write (a>b)|(a=b); the comparisons are <, = and >"},
      {"=>", "there is no =>: write (a>b)|(a=b); the comparisons are <, = and >"},
      {"<>", "there is no <>: write not(a=b); the comparisons are <, = and >"},
      {"!=", "there is no !=: write not(a=b); the comparisons are <, = and >"},
      {"==", "there is no ==: a single = compares"},
      {"**", "there is no **: the power is ^, as in 2^3"},
      {"&&", "there is no &&: the logical and is &"},
      {"||", "there is no ||: the logical or is |"},
      {"!", "there is no !: write not(x) for the logical not"},
      {"%", "there is no % operator: the remainder is mod(a,b); % starts a binary number"},
  };
  // Op must match a row as a whole, so the order of the rows does not matter, and "!" cannot hide
  // "!=".
  for (const TInstead& R : Rows)
    if (R.Op == Op) return std::string(R.Text);
  return "there is no " + std::string(Op);
}

}  // namespace

TLineMarks MarkLine(std::string_view Line) { return MarksOf(Line, ReadLine(Line)); }

std::string ExplanationText(const TParseExplanation& Why, std::string_view Expr) {
  // substr throws when its start lies past the end, hence the clamp; a length reaching too far is
  // cut by substr itself. A place at the end of the expression gives an empty Marked.
  const std::string Marked(Expr.substr(std::min(Why.Where.Start, Expr.size()), Why.Where.Length));
  const std::string Write = Why.Rewrite.empty() ? std::string() : ": write " + Why.Rewrite;
  auto Needs = [](std::string_view Name) {
    return std::string(Name) + (IsTwoArgument(Name) ? " needs two: " : " needs one: ") + FormOf(Name);
  };
  switch (Why.Reason) {
    case srEmptyText:
      return "nothing to calculate";
    case srMissingOperand:
      return "nothing after " + Quoted(Why.Subject);
    case srNothingBefore:
      return "nothing before " + Quoted(Why.Subject);
    case srCommaInFirstArgument:
      return "the first argument of " + Why.Subject +
             " cannot hold a comma: put it into a variable first";
    case srEmptyGroup:
      // Empty parentheses after a known function are explained by the number of arguments it
      // takes; any other empty group gets the general message.
      if (!Why.Subject.empty() && FindFunctionHint(Why.Subject)) return Needs(Why.Subject);
      return "nothing inside the parentheses";
    case srSignAfterOperator:
      return "a sign right after an operator" + (Write.empty() ? ": put the signed number in parentheses, as in 2*(-3)" : Write);
    case srExponentSign:
      return "a number with an exponent sign inside a longer expression" +
             (Write.empty() ? ": put it in parentheses, as in 2*(1e-5)" : Write);
    case srLetterAfterNumber:
      // Subject must be the tail of the marked text, since its length decides where the "*" goes:
      // "2x" with the subject "x" becomes "2*x".
      return "a letter right after a number: write " +
             Marked.substr(0, Marked.size() - Why.Subject.size()) + "*" +
             Marked.substr(Marked.size() - Why.Subject.size());
    case srUnknownName: {
      // Only the character directly behind the marked name decides between function and name. The
      // advice about single-letter variables is given just for a name, and only when there are no
      // near matches.
      const bool Call = Why.Where.Start + Why.Where.Length < Expr.size() &&
                        Expr[Why.Where.Start + Why.Where.Length] == '(';
      std::string Text = (Call ? "unknown function " : "unknown name ") + Quoted(Marked);
      if (!Why.Nearest.empty()) {
        Text += "; nearest: ";
        for (size_t I = 0; I < Why.Nearest.size(); ++I)
          Text += (I ? ", " : "") + std::string(Why.Nearest[I]);
      } else if (!Call) {
        Text += ": variables are single letters, a to z";
      }
      return Text;
    }
    case srFunctionWithoutCall:
      return Why.Subject + " is a function: write " + FormOf(Why.Subject);
    case srArgumentCount:
      // A subject that is no known function means the comma belongs to no call.
      return FindFunctionHint(Why.Subject) ? Needs(Why.Subject) : "a comma outside a call";
    case srMissingClose:
      return "missing \")\": this \"(\" is never closed";
    case srExtraClose:
      return "one \")\" too many: it closes nothing";
    case srLackingOperator:
      return LackingOperatorText(Why.Subject);
    case srBlank:
      return "a blank is allowed only in front of a number" + Write;
    case srBadLiteral:
      if (Why.Subject == "$") return Quoted(Marked) + " is no hexadecimal number: $ and 1 to 8 digits 0-9, a-f";
      if (Why.Subject == "%") return Quoted(Marked) + " is no binary number: % and 1 to 32 digits 0 or 1";
      return Quoted(Marked) + " is no octal number: & and 1 to 10 digits 0-7";
    case srPrefixTakesPiece:
      return "a number with " + Why.Subject + " reads to the end of its piece" + Write;
    case srOctalAfterOperator:
      return "& after an operator is the logical and" + Write;
    case srUnreadable:
      break;
  }
  return "cannot read " + Quoted(Marked);
}

// Walks the tree with its own stack, so a deep expression does not deepen the call stack. A
// function counts as random when its table row is not marked Foldable; a null tree gives false.
bool CallsRandom(PExprNode Root) {
  std::vector<PExprNode> Stack{Root};
  while (!Stack.empty()) {
    const PExprNode N = Stack.back();
    Stack.pop_back();
    if (!N) continue;
    if (N->Kind == nkFunc1 && !Func1Table[static_cast<size_t>(N->Index)].Foldable) return true;
    if (N->Kind == nkFunc2 && !Func2Table[static_cast<size_t>(N->Index)].Foldable) return true;
    // Operators and two-argument functions have a right child, and everything but constants and
    // variables a left one. Null children may be pushed, because they are dropped when popped.
    if (N->Kind == nkOperator || N->Kind == nkFunc2) Stack.push_back(N->Right);
    if (N->Kind != nkConst && N->Kind != nkVariable) Stack.push_back(N->Left);
  }
  return false;
}

// Holds the engine's global state for the length of a scope; the destructor puts it back on every
// way out, exceptions included. A further global to be protected needs a line in both the
// constructor and the destructor.
TEngineStateGuard::TEngineStateGuard()
    : FVars(Vars), FMath(MathFailed), FParse(ParseFailed), FStop(ParseStop), FCompile(CompileFailed),
      FSeed(RandomSeed) {}

TEngineStateGuard::~TEngineStateGuard() {
  Vars = FVars;
  MathFailed = FMath;
  ParseFailed = FParse;
  ParseStop = FStop;
  CompileFailed = FCompile;
  RandomSeed = FSeed;
}

namespace {

constexpr std::string_view Dot = " \xc2\xb7 ";  // « · »

}  // namespace

// Tries the outcomes from the most specific to the least: explained refusal, overflow, plain
// compile error, then the value. An empty Text means there is nothing to show. The line is
// evaluated for real, but the globals held by the guard are restored on return.
TPreview PreviewLine(std::string_view Line) {
  TPreview Out;
  if (Line.size() > MaxPreviewLength) return Out;
  // Must be a named object created before ReadLine: an unnamed temporary would restore the state
  // at once, before the line is compiled and evaluated.
  const TEngineStateGuard Guard;
  TProgram Program;
  const TLineReading Reading = ReadLine(Line, &Program);
  const TLineMarks Marks = MarksOf(Line, Reading);
  Out.Rewrite = Marks.Rewrite;
  if (!Marks.Reason.empty()) {
    Out.Text = Marks.Reason;
    return Out;
  }
  if (Reading.Overflow) {
    // The exception object is built only for its message; nothing is thrown.
    Out.Text = EOverflow().what();
    return Out;
  }
  if (!Reading.CompileError.empty()) {
    Out.Text = Reading.CompileError;
    return Out;
  }
  // Only a line that compiles to one assignment or expression has a value to preview. Other
  // statements leave Text empty and are not run.
  if (Program.Commands.size() != 1 || Program.Commands[0].Op != opAssign) return Out;
  const TCommand& Cmd = Program.Commands[0];
  // A random function may give another number on the next evaluation, so the previewed value need
  // not be the one the user would get.
  if (CallsRandom(Cmd.Expr.get())) return Out;
  // As the executor runs the command: the backtick variable first takes the failure
  // state of the last evaluation.
  Vars[FailVar] = MathFailed ? 1.0 : 0.0;
  // Has to run before MathFailed is tested for the text, since that test is about this evaluation
  // and not the one before.
  const double V = EvaluateExpression(Cmd.Expr.get());
  Out.Text = MathFailed ? "math error" : "= " + FormatNumber(V);
  if (Marks.Ignored && !Marks.IgnoredIsComment)
    Out.Text += std::string(Dot) + std::string(IgnoredTip) + ": " +
                std::string(Line.substr(Marks.Ignored->Start, Marks.Ignored->Length));
  // «x=5» compares x with 5; «x:=5» would assign.
  const PExprNode Root = Cmd.Expr.get();
  const size_t First = Line.find_first_not_of(" \t");
  // The tree shows that a variable is compared; the typed text must also have "=" directly behind
  // its first character, because the rewrite puts ":" there. For "x=5", Assign is built from "x",
  // ":" and "=5".
  if (Cmd.Ch == AnsVar && Root->Kind == nkOperator && Root->OpChar == '=' &&
      Root->Left->Kind == nkVariable && Root->Left->VarName >= 'a' && Root->Left->VarName <= 'z' &&
      First != std::string_view::npos && First + 1 < Line.size() && Line[First + 1] == '=') {
    std::string Assign(Line.substr(First, 1));
    Assign += ":";
    Assign += Line.substr(First + 1);
    // Drops trailing blanks from the suggestion. Assign holds at least a letter and ":=", so a
    // non-blank is found and End + 1 is a valid size.
    const size_t End = Assign.find_last_not_of(" \t");
    Assign.resize(End + 1);
    Out.Text += std::string(Dot) + "= compares, " + Assign + " assigns";
    // Replaces a rewrite taken from the marks earlier, and keeps the blanks the line began with.
    Out.Rewrite = std::string(Line.substr(0, First)) + Assign;
  }
  return Out;
}

// Judges by the first character of the tail alone. A comment tail is ignored like any other, but
// PreviewLine does not mention it and MarksOf looks for no rewrite.
bool IsCommentTail(std::string_view Line, TTextSpan Tail) {
  if (Tail.Length == 0 || Tail.Start >= Line.size()) return false;
  const char First = Line[Tail.Start];
  return First == '#' || First == '/' || First == ';';
}

std::string UnreadText(std::string_view Line, TTextSpan Piece) {
  // Piece must start within the line or at its end, as substr throws beyond that.
  return "cannot read \"" + std::string(Line.substr(Piece.Start, Piece.Length)) + "\"";
}

std::string IgnoredWarning(std::string_view Line, TTextSpan Tail) {
  return "warning: " + std::string(IgnoredTip) + ": \"" +
         std::string(Line.substr(Tail.Start, Tail.Length)) + "\"";
}

namespace {

bool Continues(char C) {
  // True for the bytes 10xxxxxx, which follow the lead byte of a UTF-8 character; skipping them
  // counts characters instead of bytes.
  return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

}  // namespace

std::string CaretLine(std::string_view Line, TTextSpan Piece) {
  std::string Out;
  // Writes one column per character and copies tabs, so that the marks line up under the echoed
  // line. With "2+ä)" and a piece starting at byte 4, three blanks precede the mark.
  for (size_t I = 0; I < Piece.Start && I < Line.size(); ++I)
    if (!Continues(Line[I])) Out += Line[I] == '\t' ? '\t' : ' ';
  size_t Marks = 0;
  for (size_t I = Piece.Start; I < Piece.Start + Piece.Length && I < Line.size(); ++I)
    if (!Continues(Line[I])) ++Marks;
  // An empty piece, such as a missing operand at the end of the line, still gets one mark.
  Out.append(std::max<size_t>(Marks, 1), '^');
  return Out;
}

std::vector<TVariableRow> VariableRows() {
  // The rows take views of these letters, so the characters must outlive the call, as those of a
  // string literal do.
  static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<TVariableRow> Rows;
  // Two special variables, the last answer and the failure flag, plus 26 letters.
  Rows.reserve(28);
  Rows.push_back({"Ans", "ans", FormatNumber(Vars[AnsVar])});
  Rows.push_back({"`", "`", FormatNumber(Vars[FailVar])});
  for (size_t I = 0; I < Letters.size(); ++I) {
    const std::string_view L = Letters.substr(I, 1);
    Rows.push_back({L, L, FormatNumber(Vars[L[0]])});
  }
  return Rows;
}

// The marks, reasons, rewrites and preview of a line.
#include "console/Diagnosis.h"

#include <algorithm>

#include "compiler/Core.h"
#include "console/Format.h"
#include "console/Hints.h"
#include "engine/fparse.h"

namespace {

// The marks of a line from its reading.
TLineMarks MarksOf(std::string_view Line, const TLineReading& Reading) {
  TLineMarks Marks;
  Marks.Unread = Reading.UnreadPiece;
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
      const TLineReading Again = ReadLine(Joined);
      if (Again.CompileError.empty() && !Again.IgnoredTail && !Again.Overflow)
        Marks.Rewrite = Joined;
    }
  }
  return Marks;
}

// The form of a function as typed, from its hint: «mod(a,b)».
std::string FormOf(std::string_view Name) {
  const TFunctionHint* H = FindFunctionHint(Name);
  return H ? std::string(H->Form) : std::string(Name) + "(x)";
}

bool IsTwoArgument(std::string_view Name) {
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
  for (const TInstead& R : Rows)
    if (R.Op == Op) return std::string(R.Text);
  return "there is no " + std::string(Op);
}

}  // namespace

TLineMarks MarkLine(std::string_view Line) {
  return MarksOf(Line, ReadLine(Line));
}

std::string ExplanationText(const TParseExplanation& Why, std::string_view Expr) {
  const std::string Marked(Expr.substr(std::min(Why.Where.Start, Expr.size()), Why.Where.Length));
  const std::string Write = Why.Rewrite.empty() ? std::string() : ": write " + Why.Rewrite;
  auto Needs = [](std::string_view Name) {
    return std::string(Name) + (IsTwoArgument(Name) ? " needs two: " : " needs one: ") +
           FormOf(Name);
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
      if (!Why.Subject.empty() && FindFunctionHint(Why.Subject)) return Needs(Why.Subject);
      return "nothing inside the parentheses";
    case srSignAfterOperator:
      return "a sign right after an operator" +
             (Write.empty() ? ": put the signed number in parentheses, as in 2*(-3)" : Write);
    case srExponentSign:
      return "a number with an exponent sign inside a longer expression" +
             (Write.empty() ? ": put it in parentheses, as in 2*(1e-5)" : Write);
    case srLetterAfterNumber:
      return "a letter right after a number: write " +
             Marked.substr(0, Marked.size() - Why.Subject.size()) + "*" +
             Marked.substr(Marked.size() - Why.Subject.size());
    case srUnknownName: {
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
      if (Why.Subject == "$")
        return Quoted(Marked) + " is no hexadecimal number: $ and 1 to 8 digits 0-9, a-f";
      if (Why.Subject == "%")
        return Quoted(Marked) + " is no binary number: % and 1 to 32 digits 0 or 1";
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

namespace {

// Whether a tree calls a function whose value is not a function of its arguments.
bool CallsRandom(PExprNode Root) {
  std::vector<PExprNode> Stack{Root};
  while (!Stack.empty()) {
    const PExprNode N = Stack.back();
    Stack.pop_back();
    if (!N) continue;
    if (N->Kind == nkFunc1 && !Func1Table[static_cast<size_t>(N->Index)].Foldable) return true;
    if (N->Kind == nkFunc2 && !Func2Table[static_cast<size_t>(N->Index)].Foldable) return true;
    if (N->Kind == nkOperator || N->Kind == nkFunc2) Stack.push_back(N->Right);
    if (N->Kind != nkConst && N->Kind != nkVariable) Stack.push_back(N->Left);
  }
  return false;
}

// Everything a preview may touch, put back as it was when the preview ends.
class TEngineStateGuard {
 public:
  TEngineStateGuard()
      : FVars(Vars),
        FMath(MathFailed),
        FParse(ParseFailed),
        FStop(ParseStop),
        FCompile(CompileFailed),
        FSeed(RandomSeed) {}
  ~TEngineStateGuard() {
    Vars = FVars;
    MathFailed = FMath;
    ParseFailed = FParse;
    ParseStop = FStop;
    CompileFailed = FCompile;
    RandomSeed = FSeed;
  }
  TEngineStateGuard(const TEngineStateGuard&) = delete;
  TEngineStateGuard& operator=(const TEngineStateGuard&) = delete;

 private:
  TVarStore FVars;
  bool FMath, FParse;
  TParseStop FStop;
  bool FCompile;
  uint32_t FSeed;
};

constexpr std::string_view Dot = " \xc2\xb7 ";  // « · »

}  // namespace

TPreview PreviewLine(std::string_view Line) {
  TPreview Out;
  if (Line.size() > MaxPreviewLength) return Out;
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
    Out.Text = EOverflow().what();
    return Out;
  }
  if (!Reading.CompileError.empty()) {
    Out.Text = Reading.CompileError;
    return Out;
  }
  if (Program.Commands.size() != 1 || Program.Commands[0].Op != opAssign) return Out;
  const TCommand& Cmd = Program.Commands[0];
  if (CallsRandom(Cmd.Expr.get())) return Out;
  // As the executor runs the command: the backtick variable first takes the failure
  // state of the last evaluation.
  Vars[FailVar] = MathFailed ? 1.0 : 0.0;
  const double V = EvaluateExpression(Cmd.Expr.get());
  Out.Text = MathFailed ? "math error" : "= " + FormatNumber(V);
  if (Marks.Ignored && !Marks.IgnoredIsComment)
    Out.Text += std::string(Dot) + std::string(IgnoredTip) + ": " +
                std::string(Line.substr(Marks.Ignored->Start, Marks.Ignored->Length));
  // «x=5» compares x with 5; «x:=5» would assign.
  const PExprNode Root = Cmd.Expr.get();
  const size_t First = Line.find_first_not_of(" \t");
  if (Cmd.Ch == AnsVar && Root->Kind == nkOperator && Root->OpChar == '=' &&
      Root->Left->Kind == nkVariable && Root->Left->VarName >= 'a' && Root->Left->VarName <= 'z' &&
      First != std::string_view::npos && First + 1 < Line.size() && Line[First + 1] == '=') {
    std::string Assign(Line.substr(First, 1));
    Assign += ":";
    Assign += Line.substr(First + 1);
    const size_t End = Assign.find_last_not_of(" \t");
    Assign.resize(End + 1);
    Out.Text += std::string(Dot) + "= compares, " + Assign + " assigns";
    Out.Rewrite = std::string(Line.substr(0, First)) + Assign;
  }
  return Out;
}

bool IsCommentTail(std::string_view Line, TTextSpan Tail) {
  if (Tail.Length == 0 || Tail.Start >= Line.size()) return false;
  const char First = Line[Tail.Start];
  return First == '#' || First == '/' || First == ';';
}

std::string UnreadText(std::string_view Line, TTextSpan Piece) {
  return "cannot read \"" + std::string(Line.substr(Piece.Start, Piece.Length)) + "\"";
}

std::string IgnoredWarning(std::string_view Line, TTextSpan Tail) {
  return "warning: " + std::string(IgnoredTip) + ": \"" +
         std::string(Line.substr(Tail.Start, Tail.Length)) + "\"";
}

namespace {

bool Continues(char C) {
  return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

}  // namespace

std::string CaretLine(std::string_view Line, TTextSpan Piece) {
  std::string Out;
  for (size_t I = 0; I < Piece.Start && I < Line.size(); ++I)
    if (!Continues(Line[I])) Out += Line[I] == '\t' ? '\t' : ' ';
  size_t Marks = 0;
  for (size_t I = Piece.Start; I < Piece.Start + Piece.Length && I < Line.size(); ++I)
    if (!Continues(Line[I])) ++Marks;
  Out.append(std::max<size_t>(Marks, 1), '^');
  return Out;
}

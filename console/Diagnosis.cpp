// The marks, reasons, rewrites and preview of a line.
#include "console/Diagnosis.h"

#include <algorithm>

#include "compiler/Core.h"
#include "console/Format.h"
#include "console/Hints.h"
#include "engine/fparse.h"

namespace {

// Line breaks do not count as blank here, while several trims below also strip \r and \n.
bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

// Quotes inside S are copied without escaping, so the result can hold more than the two outer
// ones.
std::string Quoted(std::string_view S) {
  std::string Q;
  Q.reserve(S.size() + 2);
  Q += '"';
  Q += S;
  Q += '"';
  return Q;
}

// The line's statement: the row of its first word, or null for an expression line or an
// assignment.
const TStatementRow* StatementOf(std::string_view Line) {
  // An empty or all-blank line has no first word and gives null, so a caller must read null as "no
  // statement row" and not as "valid expression".
  const size_t First = Line.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos) return nullptr;
  Line.remove_prefix(First);
  // With the leading blanks gone, := at index 1 means one character stands before it, as in
  // «x:=5». In «x :=5» it stands at index 2, so the line goes on to the keyword lookup with the
  // word «x».
  if (Line.find(":=") == 1) return nullptr;
  // When no blank follows the word, find_first_of gives npos and substr takes the whole rest. The
  // keyword is looked up in lower case, so case does not matter.
  return FindStatement(LowerCased(Line.substr(0, Line.find_first_of(" \t\r\n"))));
}

// Whether Candidate, put in the place of Line, compiles whole as the same statement and
// leaves nothing but a comment unread.
bool CompilesAsSame(std::string_view Line, std::string_view Candidate) {
  // Rows are compared by address. Expression lines and assignments both give null here, so they
  // pass as equal and have to be told apart by the checks on := that follow.
  if (StatementOf(Line) != StatementOf(Candidate)) return false;
  // An assignment is recognised by := directly after the first non-blank character. The test
  // against npos comes first because npos + 1 wraps to 0, which would match a := at the start of
  // the text.
  const bool Assignment = Line.find_first_not_of(" \t") != std::string_view::npos &&
                          Line.find(":=") == Line.find_first_not_of(" \t") + 1;
  const bool CandidateAssigns = Candidate.find_first_not_of(" \t") != std::string_view::npos &&
                                Candidate.find(":=") == Candidate.find_first_not_of(" \t") + 1;
  // Turning an expression line into an assignment would change a variable where the typed line
  // changes none, so such a candidate is refused even if it compiles.
  if (StatementOf(Line) == nullptr && !Assignment && CandidateAssigns) return false;
  const TLineReading R = ReadLine(Candidate);
  // An ignored tail means part of the candidate had no effect. That is acceptable for a comment,
  // but otherwise the rewrite would silently drop something that was typed.
  return R.CompileError.empty() && !R.Overflow &&
         (!R.IgnoredTail || IsCommentTail(Candidate, *R.IgnoredTail));
}

// The word that starts at From, joined with the words after it, until the line compiles
// as the same statement: «log(2, 8)» is log(2,8), «if 2 > 1 then 5» is «if 2>1 then 5».
// The joined text, and the line with it when that compiles (Context: also when only a
// label or an open block, which the rest of a script may supply, is missing).
struct TJoined {
  // The joined expression alone, such as 2>1, for use in the text of a reason.
  std::string Word;
  // The whole line with the joined word in place. It is empty when the joined line still lacks a
  // label or an endif, so test it before offering it as a rewrite.
  std::string Line;
};
std::optional<TJoined> JoinWords(std::string_view Line, size_t From, bool Context) {
  // At the last word find_first_of gives npos, which is cut to the line's length so that WordEnd
  // stays a valid index for the substr calls.
  size_t WordEnd = std::min(Line.find_first_of(" \t", From), Line.size());
  std::string Word(Line.substr(From, WordEnd - From));
  // Each round takes in one more word and compiles the line again, so the limit of 16 bounds the
  // cost on a long line. For «if 2 > 1 then 5» the first round gives «2>», which is refused as an
  // expression, and the second gives «2>1».
  for (int Words = 0; Words < 16; ++Words) {
    const size_t Next = Line.find_first_not_of(" \t", WordEnd);
    if (Next == std::string_view::npos) return std::nullopt;
    WordEnd = std::min(Line.find_first_of(" \t", Next), Line.size());
    Word += Line.substr(Next, WordEnd - Next);
    const std::string Candidate =
        std::string(Line.substr(0, From)) + Word + std::string(Line.substr(WordEnd));
    // Gluing words can form a keyword: «pri nt 5» becomes «print 5», another statement than was
    // typed. Joining further would not undo that, so the search ends.
    if (StatementOf(Candidate) != StatementOf(Line)) return std::nullopt;
    const TLineReading R = ReadLine(Candidate);
    if (R.Overflow) return std::nullopt;
    // A refused expression may just be unfinished, like «2+», so the next word is tried. The other
    // faults are weighed below.
    if (R.Error.Fault == cfExpression) continue;
    // In «1 + 2 + 3» the join «1+2» compiles but leaves «+ 3» unread. Accepting it would offer a
    // wrong shorter sum, so such a tail sends the loop on to the next word.
    const bool Tail = R.IgnoredTail && !IsCommentTail(Candidate, *R.IgnoredTail);
    if (R.CompileError.empty() && !Tail) return TJoined{Word, Candidate};
    if (Context && !Tail && (R.Error.Fault == cfUnresolvedLabel || R.Error.Fault == cfUnfinishedIf))
      return TJoined{Word, std::string()};
  }
  return std::nullopt;
}

// The form of a function as typed, from its hint: «mod(a,b)».
std::string FormOf(std::string_view Name) {
  // Without a hint the form falls back to one argument, the name followed by (x).
  const TFunctionHint* H = FindFunctionHint(Name);
  return H ? std::string(H->Form) : std::string(Name) + "(x)";
}

bool IsTwoArgument(std::string_view Name) {
  for (const TFunc2Entry& Row : Func2Table)
    if (Row.Name == Name) return true;
  return false;
}

// What the language has instead of an operator it lacks.
std::string LackingOperatorText(std::string_view Op) {
  if (const TLackingOperator* Row = FindLackingOperator(Op)) return std::string(Row->Said);
  return "there is no " + std::string(Op);
}

// The decimal literal inside Expr that lies beyond the double range, or the whole text.
TTextSpan OverflowingLiteral(std::string_view Expr) {
  auto IsDigit = [](char C) { return C >= '0' && C <= '9'; };
  for (size_t I = 0; I < Expr.size();) {
    // A literal may start with a digit or with a point, as in .5, so both begin a scan.
    if (!IsDigit(Expr[I]) && Expr[I] != '.') {
      ++I;
      continue;
    }
    // The end is at least one past the start, so the loop moves on even where ScanDecimal reads
    // nothing, for example at a lone point.
    const size_t End = std::max(ScanDecimal(Expr, I).End, I + 1);
    // ParseExpression reports through these globals. They are put back after each trial, so
    // looking for the literal leaves the caller's last parse result as it was.
    const bool Failed = ParseFailed;
    const TParseStop Stop = ParseStop;
    bool Overflows = false;
    try {
      // The tree is not used. The literal is parsed just to see whether EOverflow is thrown, and
      // the tree is freed at once when it is not.
      PExprNode Tree = ParseExpression(Expr.substr(I, End - I));
      FreeExpression(Tree);
    } catch (const EOverflow&) {
      Overflows = true;
    }
    ParseFailed = Failed;
    ParseStop = Stop;
    if (Overflows) return {I, End - I};
    I = End;
  }
  // No single literal overflowed by itself, so the whole expression is marked and the caller still
  // gets a span to show.
  return {0, Expr.size()};
}

std::string OverflowText(std::string_view Literal) {
  return Quoted(Literal) + " is beyond the range of numbers (at most 1.7976931348623157E308)";
}

// Why a statement was refused, and the line as surely meant (only when it compiles).
void ExplainStatement(std::string_view Line, const TCompileErrorPlace& Error, bool Context,
                      TLineMarks& Marks) {
  // substr throws when the start lies beyond the end, so the start is clamped. A fault placed at
  // the end of the line gives an empty Word, which the label case reads as "missing".
  const std::string_view Word =
      Line.substr(std::min(Error.Place.Start, Line.size()), Error.Place.Length);
  switch (Error.Fault) {
    case cfNone:
    case cfExpression:
      // Refused expressions carry a parse explanation and go through ExplainExpressionOf, so
      // nothing is written here.
      return;
    case cfAssignmentDestination:
      Marks.Reason = "only a variable a to z takes a value with :=";
      return;
    case cfAssignment: {
      const size_t First = Line.find_first_not_of(" \t");
      const size_t Assign = Error.Place.Start;
      const std::string_view Before = Line.substr(First, Assign - First);
      // The count of characters before := without the blanks after them. For «x := 5» Before is "x
      // ", Letters is 1, and the joined line becomes «x:=5».
      const size_t Letters = Before.find_last_not_of(" \t") + 1;
      const char V = LowerCaseChar(Before[0]);
      if (Letters == 1 && V >= 'a' && V <= 'z') {
        // With nothing after := the search gives npos, and the min below turns it into an empty
        // value. The joined line then fails to compile, and the reason stays without a suggestion.
        const size_t Value = Line.find_first_not_of(" \t", Assign + 2);
        const std::string Joined = std::string(Line.substr(0, First + 1)) +
                                   ":=" + std::string(Line.substr(std::min(Value, Line.size())));
        Marks.Reason = ":= must touch the variable's letter";
        // The joined line is passed as both arguments, so the statement comparison is met
        // trivially and what counts is that it compiles whole. The typed line cannot serve as the
        // reference, because its first word «x» is looked up as a keyword.
        if (CompilesAsSame(Joined, Joined)) {
          Marks.Reason += ": type " + Joined.substr(First);
          if (!Context) Marks.Rewrite = Joined;
        }
      } else {
        Marks.Reason = ":= assigns only right after one letter a to z at the start of the line";
      }
      return;
    }
    case cfLabel:
      Marks.Reason = Word.empty() ? "a label is missing: one digit or one letter"
                                  : "a label is one digit or one letter";
      return;
    case cfLength:
      Marks.Reason = "a width is a whole number from 0 up, as in x:8 or x:8:2";
      return;
    case cfDecimals:
      Marks.Reason = "the decimals are a whole number from 0 up, as in x:8:2";
      return;
    case cfBaseDecimals:
      Marks.Reason = "hex, bin and oct take a width only, as in hex x:8";
      return;
    case cfBaseLength:
      Marks.Reason = "the width is 1 to 8 with hex, 1 to 32 with bin, 1 to 10 with oct";
      return;
    case cfVariable:
      Marks.Reason = "input takes a variable a to z (or _ for Ans)";
      return;
    case cfWord: {
      // «if 2 > 1 then 5»: the condition ended at its first blank.
      const size_t Cond =
          Line.find_first_not_of(" \t", Line.find_first_of(" \t", Line.find_first_not_of(" \t")));
      // Context is passed as true whatever the caller's own value, so a condition that joins well
      // is still named in the reason when the line lacks a label or an endif. J->Line is empty
      // then, and no rewrite is set.
      if (const auto J = JoinWords(Line, Cond, true)) {
        Marks.Reason = "a condition is one word: type " + J->Word;
        if (!J->Line.empty() && !Context) Marks.Rewrite = J->Line;
      } else {
        Marks.Reason = "after the condition comes then or goto and a label";
      }
      return;
    }
    case cfEndifWithoutIf:
      Marks.Reason = "no if block is open to end here";
      return;
    case cfElseWithoutIf:
      Marks.Reason = "no if block is open for this else";
      return;
    case cfDuplicateElse:
      Marks.Reason = "this if block has had its else";
      return;
    case cfUnfinishedIf:
      Marks.Reason = "this if block is never closed with endif";
      return;
    case cfUnresolvedLabel:
      Marks.Reason = std::string("no label ") + Error.Label;
      return;
  }
}

// Why an expression of a line stopped, with the place and rewrite in the line.
void ExplainExpressionOf(std::string_view Line, TTextSpan Expr, const TParseExplanation& Why,
                         bool Context, TLineMarks& Marks) {
  const std::string_view Text = Line.substr(Expr.Start, Expr.Length);
  // Why.Where counts from the start of the expression, while the marks count from the start of the
  // line. A stop at 2 in an expression that begins at 6 is therefore marked at 8.
  Marks.Stop = TTextSpan{Expr.Start + Why.Where.Start, Why.Where.Length};
  Marks.Reason = ExplanationText(Why, Text);
  // The explanation's rewrite replaces just the expression, so the text on both sides of it is put
  // back around it. The branches below may replace or drop this rewrite, and it is tested at the
  // end.
  if (!Why.Rewrite.empty())
    Marks.Rewrite = std::string(Line.substr(0, Expr.Start)) + Why.Rewrite +
                    std::string(Line.substr(Expr.Start + Expr.Length));
  const TStatementRow* Statement = StatementOf(Line);
  // The index of the first character behind the expression. It can equal the line's length, so it
  // is compared with Line.size() before it is used as an index.
  const size_t After = Expr.Start + Expr.Length;
  const bool Writes = Statement && (Statement->Kind == skWrite || Statement->Kind == skWriteLn);
  if (Why.Reason == srText) {
    if (Writes && Text.front() == '"') {
      // «print "abc»: the text lacks its closing quote.
      const std::string_view Statement =
          Marks.Ignored ? Line.substr(0, Marks.Ignored->Start) : Line;
      // Blanks at the end of the line are dropped first, so the quote is put right after the last
      // visible character.
      const size_t End = Statement.find_last_not_of(" \t\r\n") + 1;
      const std::string Closed = std::string(Line.substr(0, End)) + '"';
      Marks.Reason = "a text needs its closing \"";
      Marks.Rewrite = CompilesAsSame(Line, Closed) ? Closed : std::string();
    } else {
      // A closing quote is added unless Subject already has one. The size test covers a lone
      // quote, which is the opening one although it is also the last character: it becomes "".
      Marks.Reason =
          "a text is written with print: print " +
          (Why.Subject.size() >= 2 && Why.Subject.back() == '"' ? Why.Subject : Why.Subject + '"');
      Marks.Rewrite.clear();
    }
  } else if (After < Line.size() && IsBlank(Line[After]) &&
             (!Statement || Statement->Kind == skIf || Statement->Kind == skSkip || Writes)) {
    // The expression was one word and ended at a blank: «log(2, 8)», «(1 + 2)».
    if (const auto J = JoinWords(Line, Expr.Start, Context)) {
      // The mark moves from the parser's stop to the blank that cut the expression short. In
      // «log(2, 8)» the expression is «log(2,», so the mark is the one character at index 6.
      Marks.Stop = TTextSpan{After, 1};
      Marks.Reason = "an expression ends at its first blank: type " + J->Word;
      Marks.Rewrite = Context ? std::string() : J->Line;
    }
  } else if (Why.Reason == srBlank &&
             Line.find_first_not_of(' ', Expr.Start + Why.Where.Start) == After &&
             After < Line.size() && Line[After] == ':') {
    // «print hex 255 :4»: the blank stands between the value and its width.
    const size_t SpecEnd = std::min(Line.find_first_of(" \t", After), Line.size());
    // The width is quoted from its colon up to the next blank, so «print hex 255 :4» names ":4".
    Marks.Reason = "no blank before " + Quoted(Line.substr(After, SpecEnd - After));
    if (!Marks.Rewrite.empty())
      Marks.Reason += ": type " + Marks.Rewrite.substr(Marks.Rewrite.find_first_not_of(" \t"));
  }
  // With Context set the line was judged as part of a larger text, so the reason stays but no
  // replacement line is offered. This must come after the branches above, which set Rewrite
  // without looking at Context.
  if (Context) Marks.Rewrite.clear();
  // The last gate for every rewrite made above: one that does not compile whole as the same
  // statement is dropped, while the reason stays.
  if (!Marks.Rewrite.empty() && !CompilesAsSame(Line, Marks.Rewrite)) Marks.Rewrite.clear();
}

// The marks of a line from its reading; Program holds what it compiled to.
TLineMarks MarksOf(std::string_view Line, const TLineReading& Reading, const TProgram& Program) {
  TLineMarks Marks;
  if (Reading.Error.Fault == cfExpression && Reading.Explanation && Reading.RefusedExpression)
    ExplainExpressionOf(Line, *Reading.RefusedExpression, *Reading.Explanation, false, Marks);
  else if (Reading.Error.Fault != cfNone) {
    // The place is already counted from the start of the line, so it needs no shift, unlike the
    // spans inside an expression.
    Marks.Stop = Reading.Error.Place;
    ExplainStatement(Line, Reading.Error, false, Marks);
  } else if (Reading.Overflow) {
    // The reading gives the span of the whole expression. It is narrowed to the first literal that
    // overflows by itself, then shifted back by the expression's start.
    const TTextSpan Expr = Reading.OverflowExpression;
    const TTextSpan Literal = OverflowingLiteral(Line.substr(Expr.Start, Expr.Length));
    Marks.Stop = TTextSpan{Expr.Start + Literal.Start, Literal.Length};
    Marks.Reason = OverflowText(Line.substr(Marks.Stop->Start, Marks.Stop->Length));
  }
  Marks.Ignored = Reading.IgnoredTail;
  if (Marks.Ignored) {
    Marks.IgnoredIsComment = IsCommentTail(Line, *Marks.Ignored);
    if (!Marks.IgnoredIsComment) {
      // «2 + 3» meant «2+3»: certain when the words joined compile whole.
      // The expression of an expression line starts the line; a condition is the
      // second word.
      const TStatementRow* Statement = StatementOf(Line);
      // The start of the word to join with its followers. It becomes npos for statements that are
      // neither an if nor a skip kind, and npos fails the test against Line.size() below, so those
      // get no rewrite.
      size_t From = Line.find_first_not_of(" \t");
      if (Statement && (Statement->Kind == skIf || Statement->Kind == skSkip))
        From = Line.find_first_not_of(" \t", Line.find_first_of(" \t", From));
      else if (Statement)
        From = std::string_view::npos;
      // Lines with := anywhere are left out: the words are joined from the first one, and an
      // assignment is not an expression line.
      if (From < Line.size() && Line.find(":=") == std::string_view::npos)
        if (const auto J = JoinWords(Line, From, false)) Marks.Rewrite = J->Line;
    }
  }
  // «x=5» compares; x:=5 would assign.
  if (Reading.CompileError.empty() && !Reading.Overflow &&
      (!Marks.Ignored || Marks.IgnoredIsComment) && Program.Commands.size() == 1) {
    const TCommand& Cmd = Program.Commands[0];
    const PExprNode Root = Cmd.Expr.get();
    const size_t First = Line.find_first_not_of(" \t");
    // The warning needs both views of the line. The tree must be a comparison by = with a variable
    // a to z on its left, stored into AnsVar, and the text must have that = directly after its
    // first character, because the rewrite inserts the colon there. Root is tested before it is
    // used, as a command may have no expression.
    if (Cmd.Op == opAssign && Cmd.Ch == AnsVar && Root && Root->Kind == nkOperator &&
        Root->OpChar == '=' && Root->Left->Kind == nkVariable && Root->Left->VarName >= 'a' &&
        Root->Left->VarName <= 'z' && First + 1 < Line.size() && Line[First + 1] == '=') {
      const std::string_view Statement =
          Marks.Ignored ? Line.substr(0, Marks.Ignored->Start) : Line;
      // A trailing comment and the blanks before it are left out of the suggestion.
      const size_t End = Statement.find_last_not_of(" \t\r\n") + 1;
      // For «x=5» First is 0 and End is 3, which gives "x", ":" and "=5", joined as «x:=5».
      const std::string Assign = std::string(Line.substr(First, 1)) + ":" +
                                 std::string(Line.substr(First + 1, End - First - 1));
      Marks.Warning = "= compares, " + Assign + " assigns";
      const std::string Rewritten = std::string(Line.substr(0, First)) + Assign;
      // Comparing with the typed line would fail by design, since this rewrite turns an expression
      // line into an assignment. It is therefore checked against itself, that is, just for
      // compiling whole.
      if (CompilesAsSame(Rewritten, Rewritten)) Marks.Rewrite = Rewritten;
    }
  }
  return Marks;
}

}  // namespace

// The compiled program is kept beside the reading because the warning about «x=5» is found in the
// expression tree and not in an error.
TLineMarks MarkLine(std::string_view Line) {
  TProgram Program;
  const TLineReading Reading = ReadLine(Line, &Program);
  return MarksOf(Line, Reading, Program);
}

// Explains an error that a compile has already recorded, without reading the line again. Context
// is true on both paths, so Rewrite stays empty.
TLineMarks MarkCompileError(std::string_view Line, const TCompileErrorPlace& Error) {
  TLineMarks Marks;
  // The length is compared with what is left of the line rather than added to the start, because
  // that sum could wrap around. A place that does not fit the line gives empty marks.
  if (Error.Place.Start > Line.size() || Error.Place.Length > Line.size() - Error.Place.Start)
    return Marks;
  Marks.Stop = Error.Place;
  if (Error.Fault == cfExpression) {
    const TParseExplanation Why =
        ExplainStop(Line.substr(Error.Place.Start, Error.Place.Length), Error.Stop);
    ExplainExpressionOf(Line, Error.Place, Why, true, Marks);
  } else {
    ExplainStatement(Line, Error, true, Marks);
  }
  return Marks;
}

// A span that does not fit the line gives empty marks, with the same wrap-free test as in
// MarkCompileError. Otherwise the mark is narrowed to the literal at fault.
TLineMarks MarkOverflow(std::string_view Line, TTextSpan Expression) {
  TLineMarks Marks;
  if (Expression.Start > Line.size() || Expression.Length > Line.size() - Expression.Start)
    return Marks;
  const TTextSpan Literal = OverflowingLiteral(Line.substr(Expression.Start, Expression.Length));
  Marks.Stop = TTextSpan{Expression.Start + Literal.Start, Literal.Length};
  Marks.Reason = OverflowText(Line.substr(Marks.Stop->Start, Marks.Stop->Length));
  return Marks;
}

// Checks a text that is one expression, with no statement around it. Empty marks mean it was
// accepted. The parse globals are as before on return, so the outcome is copied to locals first.
TLineMarks MarkAnswer(std::string_view Answer) {
  TLineMarks Marks;
  const bool Failed = ParseFailed;
  const TParseStop Stop = ParseStop;
  bool Overflow = false;
  bool Refused = false;
  TParseStop Where;
  try {
    PExprNode Tree = ParseExpression(Answer);
    // Must be read before the saved values are put back below, since both globals then describe
    // the earlier parse again.
    Refused = ParseFailed;
    Where = ParseStop;
    FreeExpression(Tree);
  } catch (const EOverflow&) {
    Overflow = true;
  }
  ParseFailed = Failed;
  ParseStop = Stop;
  if (Overflow) return MarkOverflow(Answer, {0, Answer.size()});
  if (!Refused) return Marks;
  const TParseExplanation Why = ExplainStop(Answer, Where);
  // The answer is the whole expression, so the spans need no shift and the rewrite stands for the
  // whole text.
  Marks.Stop = Why.Where;
  Marks.Reason = ExplanationText(Why, Answer);
  Marks.Rewrite = Why.Rewrite;
  return Marks;
}

std::string SlipWarning(std::string_view Line) {
  // Most lines are no «x=…» at all: they are passed over before any compiling.
  const size_t First = Line.find_first_not_of(" \t");
  // The character after the first non-blank one must be =, which MarksOf also requires for its
  // warning, so this shortcut loses none.
  if (First == std::string_view::npos || First + 1 >= Line.size() || Line[First + 1] != '=')
    return {};
  return MarkLine(Line).Warning;
}

std::string ExplanationText(const TParseExplanation& Why, std::string_view Expr) {
  // The start is clamped because substr throws beyond the end. A stop at the end of the text gives
  // an empty piece.
  const std::string Marked(Expr.substr(std::min(Why.Where.Start, Expr.size()), Why.Where.Length));
  // Empty when there is no rewrite, so it can be appended as it is, and the cases with a general
  // example test it to choose between the two.
  const std::string Type = Why.Rewrite.empty() ? std::string() : ": type " + Why.Rewrite;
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
      // Empty parentheses after a known function are an argument problem and show the function's
      // form. Other empty parentheses get the plain text.
      if (!Why.Subject.empty() && FindFunctionHint(Why.Subject)) return Needs(Why.Subject);
      return "nothing inside the parentheses";
    case srSignAfterOperator:
      return "a sign right after an operator" +
             (Type.empty() ? ": put the signed number in parentheses, as in 2*(-3)" : Type);
    case srExponentSign:
      return "a number with an exponent sign inside a longer expression" +
             (Type.empty() ? ": put it in parentheses, as in 2*(1e-5)" : Type);
    case srLetterAfterNumber:
    case srImpliedProduct: {
      // Cut is where the * goes. For «2(3)» it is the index of the parenthesis, giving 2*(3). For
      // «2x» with the subject «x» it is 2 - 1 = 1, giving 2*x.
      const size_t Cut =
          Why.Reason == srImpliedProduct ? Marked.find('(') : Marked.size() - Why.Subject.size();
      return "no implied multiplication: " + std::string(Type.empty() ? "use " : "type ") +
             Marked.substr(0, Cut) + "*" + Marked.substr(Cut);
    }
    case srHexWithZeroX:
      return "hexadecimal numbers are written $" + Why.Subject;
    case srDecimalComma:
      return "the decimal point is \".\", as in 3.5";
    case srForeignSign:
      return Why.Subject + " is no operator here" + Type;
    case srDigitSeparator:
      return "no separators between digits" + Type;
    case srText:
      return "a text is written with print";
    case srUnknownName: {
      // A parenthesis right behind the marked piece means the name was used as a function. The
      // length test keeps the index inside Expr.
      const bool Call = Why.Where.Start + Why.Where.Length < Expr.size() &&
                        Expr[Why.Where.Start + Why.Where.Length] == '(';
      std::string Text = (Call ? "unknown function " : "unknown name ") + Quoted(Marked);
      if (!Why.Nearest.empty()) {
        Text += "; nearest: ";
        for (size_t I = 0; I < Why.Nearest.size(); ++I)
          Text += (I ? ", " : "") + std::string(Why.Nearest[I]);
      } else if (!Call) {
        // The hint about single letters appears when there is no near name to offer and the name
        // was not called.
        Text += ": variables are single letters, a to z";
      }
      return Text;
    }
    case srFunctionWithoutCall:
      return Why.Subject + " is a function: type " + FormOf(Why.Subject);
    case srArgumentCount:
      return FindFunctionHint(Why.Subject) ? Needs(Why.Subject) : "a comma outside a call";
    case srMissingClose:
      return "missing \")\": this \"(\" is never closed";
    case srExtraClose:
      return "one \")\" too many: it closes nothing";
    case srLackingOperator:
      return LackingOperatorText(Why.Subject) +
             (Why.Rewrite.empty() ? std::string() : "; type " + Why.Rewrite);
    case srBlank:
      return "a blank is allowed only in front of a number" + Type;
    case srBadLiteral:
      if (const TPrefixedLiteral* L =
              FindPrefixedLiteral(Why.Subject.empty() ? '\0' : Why.Subject[0]))
        return Quoted(Marked) + " is no " + std::string(L->Base) + " number: " + L->Prefix +
               " and 1 to " + std::to_string(L->MostDigits()) + " digits " +
               std::string(L->DigitsSaid);
      // A prefix without a row has no description of its digits, so the general "cannot read" text
      // after the switch is used.
      break;
    case srPrefixTakesPiece:
      return "a number with " + Why.Subject + " reads to the end of its piece" + Type;
    case srOctalAfterOperator:
      return "& after an operator is the logical and" + Type;
    case srUnreadable:
      break;
  }
  return "cannot read " + Quoted(Marked);
}

// Walks the tree with its own stack, so a deep expression does not use up the call stack. A null
// root gives false.
bool CallsRandom(PExprNode Root) {
  std::vector<PExprNode> Stack{Root};
  while (!Stack.empty()) {
    const PExprNode N = Stack.back();
    Stack.pop_back();
    if (!N) continue;
    // A function counts as random when its table row is not Foldable, so a new function that must
    // not be evaluated in a preview needs that flag cleared.
    if (N->Kind == nkFunc1 && !Func1Table[static_cast<size_t>(N->Index)].Foldable) return true;
    if (N->Kind == nkFunc2 && !Func2Table[static_cast<size_t>(N->Index)].Foldable) return true;
    // Right is followed for the two kinds that have two operands, and Left for all but constants
    // and variables. A new node kind with a second operand must be added here, or random calls
    // under it go unseen.
    if (N->Kind == nkOperator || N->Kind == nkFunc2) Stack.push_back(N->Right);
    if (N->Kind != nkConst && N->Kind != nkVariable) Stack.push_back(N->Left);
  }
  return false;
}

// Copies the engine's global state, so that a preview can compile and evaluate freely. The
// destructor puts it back on every way out of the scope, exceptions included.
TEngineStateGuard::TEngineStateGuard()
    : FVars(Vars),
      FMath(MathFailed),
      FParse(ParseFailed),
      FStop(ParseStop),
      FCompile(CompileFailed),
      FSeed(RandomSeed) {}

// Each global copied by the constructor must be written back here. One left out would let a
// preview change what the next real command sees.
TEngineStateGuard::~TEngineStateGuard() {
  Vars = FVars;
  MathFailed = FMath;
  ParseFailed = FParse;
  ParseStop = FStop;
  CompileFailed = FCompile;
  RandomSeed = FSeed;
}

namespace {

// Besides joining the parts of a preview, this is where AddRewriteGives cuts, so a note added
// after a value must be set off with it.
constexpr std::string_view Dot = " \xc2\xb7 ";  // « · »

// The value of the command a line compiled to, as Enter would give it; empty when it
// calls a random function.
std::string ValueText(const TCommand& Cmd) {
  // A random value would differ from the one Enter gives later, so none is shown.
  if (CallsRandom(Cmd.Expr.get())) return {};
  // As the executor runs the command: the backtick variable first takes the failure
  // state of the last evaluation.
  Vars[FailVar] = MathFailed ? 1.0 : 0.0;
  // Evaluation can change Vars and MathFailed, so callers must hold a TEngineStateGuard.
  // MathFailed is read afterwards, when it tells about this evaluation.
  const double V = EvaluateExpression(Cmd.Expr.get());
  return MathFailed ? "math error" : "= " + FormatNumber(V);
}

// The forms of the statements whose keyword begins with Word, joined by " · ".
std::string FormsBeginningWith(std::string_view Word) {
  const std::string Lower = LowerCased(Word);
  std::string Out;
  std::string_view Last;
  for (const TStatementRow& Row : StatementRows) {
    // Neighbouring rows with the same meaning are listed once, by the first that matches. This
    // relies on such rows standing next to each other in the table. An empty Word matches every
    // row.
    if (Row.Keyword.substr(0, Lower.size()) != Lower || Row.Meaning == Last) continue;
    Last = Row.Meaning;
    if (!Out.empty()) Out += Dot;
    Out += std::string(Row.Form) + ": " + std::string(Row.Meaning);
  }
  return Out;
}

TPreview PreviewOf(std::string_view Line);

// What the rewrite of a preview gives, as its own preview says it.
void AddRewriteGives(TPreview& Out) {
  if (Out.Rewrite.empty()) return;
  // PreviewOf does not call this function, so a rewrite's own rewrite is not followed and there is
  // no recursion.
  const TPreview Rewritten = PreviewOf(Out.Rewrite);
  // A value, a written text or a math error counts as a result. Reasons and statement forms do
  // not, and leave RewriteGives empty. Notes behind the value are cut off at the first Dot.
  if (Rewritten.Text.starts_with("= ") || Rewritten.Text.starts_with("writes ") ||
      Rewritten.Text == "math error")
    Out.RewriteGives = Rewritten.Text.substr(0, Rewritten.Text.find(Dot));
}

TPreview PreviewOf(std::string_view Line) {
  TPreview Out;
  // Taken before the line is read and evaluated, and released on return, so the caller finds the
  // engine as it was.
  const TEngineStateGuard Guard;
  TProgram Program;
  const TLineReading Reading = ReadLine(Line, &Program);
  const TLineMarks Marks = MarksOf(Line, Reading, Program);
  Out.Rewrite = Marks.Rewrite;
  const TStatementRow* Statement = StatementOf(Line);
  const size_t First = Line.find_first_not_of(" \t");
  const std::string_view Trimmed =
      First == std::string_view::npos
          ? std::string_view()
          : Line.substr(First, Line.find_last_not_of(" \t\r\n") + 1 - First);
  // A single refused word that is no keyword itself may be the start of one. This comes before the
  // marks, whose reason would call it an unknown name. The rewrite is cleared along with it.
  if (!Reading.CompileError.empty() && !Statement &&
      Trimmed.find_first_of(" \t") == std::string_view::npos &&
      Trimmed.find(":=") == std::string_view::npos) {
    // «pr» is the start of «print», not an unknown name.
    const std::string Forms = FormsBeginningWith(Trimmed);
    if (!Forms.empty()) {
      Out.Text = Forms;
      Out.Rewrite.clear();
      return Out;
    }
  }
  // The order sets the priority: the explained reason, then the compiler's own message, then a
  // value. Nothing is evaluated for a line that was refused or overflowed.
  if (!Marks.Reason.empty()) {
    Out.Text = Marks.Reason;
  } else if (!Reading.CompileError.empty()) {
    Out.Text = Reading.CompileError;
  } else if (Program.Commands.size() != 1) {
    // "endif", "else" alone: a statement of no command.
  } else if (const TCommand& Cmd = Program.Commands[0]; Cmd.Op == opAssign) {
    Out.Text = ValueText(Cmd);
    if (Marks.Ignored && !Marks.IgnoredIsComment)
      Out.Text += std::string(Dot) + std::string(IgnoredTip) + ": " +
                  std::string(Line.substr(Marks.Ignored->Start, Marks.Ignored->Length));
    if (!Marks.Warning.empty()) Out.Text += std::string(Dot) + Marks.Warning;
  } else if ((Cmd.Op == opWrite || Cmd.Op == opWriteLn) &&
             (!Cmd.Expr || !CallsRandom(Cmd.Expr.get()))) {
    // The same preparation as in ValueText, needed here because the text is made by FormatValue.
    Vars[FailVar] = MathFailed ? 1.0 : 0.0;
    const std::string Written = FormatValue(Cmd);
    // MathFailed must be read after FormatValue, which works out the value to be written.
    Out.Text = MathFailed ? std::string("math error") : "writes " + Quoted(Written);
  }
  // A statement shows its form, and after it what stops it.
  if (Statement && Statement->Kind != skWrite && Statement->Kind != skWriteLn) {
    // An if, for example, shows its form even when it is correct. A reason or message found above
    // follows the Dot.
    const std::string Form = std::string(Statement->Form) + ": " + std::string(Statement->Meaning);
    Out.Text = Out.Text.empty() ? Form : Form + std::string(Dot) + Out.Text;
  }
  return Out;
}

}  // namespace

// The length is checked before any compiling, so a huge line costs nothing.
TPreview PreviewLine(std::string_view Line) {
  if (Line.size() > MaxPreviewLength) return TooLongToPreview();
  // The rewrite is previewed from the state the line found (its own preview may have
  // changed Ans), so its value is the one Enter on the rewrite would give.
  TPreview Out = PreviewOf(Line);
  AddRewriteGives(Out);
  return Out;
}

TPreview TooLongToPreview() {
  return {"too long to preview (over " + std::to_string(MaxPreviewLength) + " characters)", {}, {}};
}

// An empty answer previews as 0 without being parsed. Otherwise the text is checked by MarkAnswer
// and evaluated when nothing was refused.
TPreview PreviewAnswer(std::string_view Answer) {
  if (Answer.size() > MaxPreviewLength) return TooLongToPreview();
  TPreview Out;
  if (Answer.empty()) return {"= 0", {}, {}};
  const TEngineStateGuard Guard;
  const TLineMarks Marks = MarkAnswer(Answer);
  if (!Marks.Reason.empty()) {
    Out.Text = Marks.Reason;
    Out.Rewrite = Marks.Rewrite;
  } else {
    // ValueText takes a command, so the expression is wrapped in one, which then owns the tree.
    // MarkAnswer has just read the same text without an overflow, so this parse needs no try
    // block.
    TCommand Answered;
    Answered.Op = opAssign;
    Answered.Expr.reset(ParseExpression(Answer));
    Out.Text = ValueText(Answered);
  }
  if (!Out.Rewrite.empty()) {
    // A rewrite may read a literal beyond the double range («2*-1e400»): it gives nothing.
    TCommand Rewritten;
    try {
      Rewritten.Expr.reset(ParseExpression(Out.Rewrite));
    } catch (const EOverflow&) {
    }
    // After an overflow Expr is still null and RewriteGives stays empty. The answer itself was not
    // evaluated on this path, so the rewrite is evaluated from the state that was found.
    if (Rewritten.Expr) Out.RewriteGives = ValueText(Rewritten);
  }
  return Out;
}

bool IsCommentTail(std::string_view Line, TTextSpan Tail) {
  // The bounds test must come first, since the first character of the tail is read next and
  // decides alone.
  if (Tail.Length == 0 || Tail.Start >= Line.size()) return false;
  return IsCommentStart(Line[Tail.Start]);
}

std::string UnreadText(std::string_view Line, TTextSpan Piece) {
  // Piece.Start must not exceed the line's length, or substr throws. A length that runs past the
  // end is cut.
  return "cannot read \"" + std::string(Line.substr(Piece.Start, Piece.Length)) + "\"";
}

std::string IgnoredWarning(std::string_view Line, TTextSpan Tail) {
  return "warning: " + std::string(IgnoredTip) + ": \"" +
         std::string(Line.substr(Tail.Start, Tail.Length)) + "\"";
}

namespace {

// True for the bytes 0x80 to 0xBF, which in UTF-8 continue a character and take no column of their
// own.
bool Continues(char C) {
  return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

}  // namespace

std::string CaretLine(std::string_view Line, TTextSpan Piece) {
  std::string Out;
  // One character of padding is written for each UTF-8 character and tabs are kept as tabs, so the
  // caret stays under its piece when both lines are shown with the same tab stops.
  for (size_t I = 0; I < Piece.Start && I < Line.size(); ++I)
    if (!Continues(Line[I])) Out += Line[I] == '\t' ? '\t' : ' ';
  size_t Marks = 0;
  for (size_t I = Piece.Start; I < Piece.Start + Piece.Length && I < Line.size(); ++I)
    if (!Continues(Line[I])) ++Marks;
  // At least one caret is drawn, so an empty piece, such as one at the end of the line, still
  // shows its place. A piece of one two-byte character also gets a single caret.
  Out.append(std::max<size_t>(Marks, 1), '^');
  return Out;
}

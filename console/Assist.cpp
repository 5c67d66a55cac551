// Hints, completion and the marks of an echoed line.
#include "console/Assist.h"

#include <algorithm>
#include <array>

#include "compiler/Core.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

// The forms and meanings, keyed by name. FunctionHints() orders them by the function
// tables, so a row without a line here shows up as a missing hint in the tests.
constexpr std::array<TFunctionHint, 52> HintLines{{
    {"neg", "neg(x)", "minus x, the same as a leading minus sign"},
    {"abs", "abs(x)", "absolute value of x"},
    {"sgn", "sgn(x)", "sign of x: -1, 0 or 1"},
    {"not", "not(x)", "1 when x is 0, else 0"},
    {"round", "round(x)", "nearest integer, an exact half to the even one"},
    {"trunc", "trunc(x)", "integer part of x, toward zero, within 64 bits"},
    {"int", "int(x)", "integer part of x, toward zero, for any size"},
    {"frac", "frac(x)", "fractional part of x, with the sign of x"},
    {"sqr", "sqr(x)", "square of x"},
    {"sqrt", "sqrt(x)", "square root of x, for x >= 0"},
    {"exp", "exp(x)", "e to the power x"},
    {"ln", "ln(x)", "natural logarithm of x, for x > 0"},
    {"lg", "lg(x)", "logarithm of x to base 10, for x > 0"},
    {"ld", "ld(x)", "logarithm of x to base 2, for x > 0"},
    {"deg2rad", "deg2rad(x)", "x degrees in radians"},
    {"rad2deg", "rad2deg(x)", "x radians in degrees"},
    {"rnd", "rnd(x)", "random number from 0 up to x, x excluded"},
    {"rand", "rand(x)", "random number from 0 up to x, the same as rnd"},
    {"random", "random(x)", "random number from 0 up to x, the same as rnd"},
    {"sin", "sin(x)", "sine of x radians"},
    {"cos", "cos(x)", "cosine of x radians"},
    {"tan", "tan(x)", "tangent of x radians"},
    {"sec", "sec(x)", "secant, 1/cos(x)"},
    {"csc", "csc(x)", "cosecant, 1/sin(x)"},
    {"cot", "cot(x)", "cotangent, 1/tan(x)"},
    {"arcsin", "arcsin(x)", "inverse sine, for -1 <= x <= 1"},
    {"asn", "asn(x)", "inverse sine, the same as arcsin"},
    {"arccos", "arccos(x)", "inverse cosine, for -1 <= x <= 1"},
    {"acs", "acs(x)", "inverse cosine, the same as arccos"},
    {"arctan", "arctan(x)", "inverse tangent"},
    {"atn", "atn(x)", "inverse tangent, the same as arctan"},
    {"arcsec", "arcsec(x)", "inverse secant, arccos(1/x)"},
    {"arccsc", "arccsc(x)", "inverse cosecant, arcsin(1/x)"},
    {"arccot", "arccot(x)", "inverse cotangent, arctan(1/x)"},
    {"sinh", "sinh(x)", "hyperbolic sine"},
    {"cosh", "cosh(x)", "hyperbolic cosine"},
    {"tanh", "tanh(x)", "hyperbolic tangent"},
    {"sech", "sech(x)", "hyperbolic secant, 1/cosh(x)"},
    {"csch", "csch(x)", "hyperbolic cosecant, 1/sinh(x)"},
    {"coth", "coth(x)", "hyperbolic cotangent, 1/tanh(x)"},
    {"arcsinh", "arcsinh(x)", "inverse hyperbolic sine"},
    {"arccosh", "arccosh(x)", "inverse hyperbolic cosine, for x >= 1"},
    {"arctanh", "arctanh(x)", "inverse hyperbolic tangent, for -1 < x < 1"},
    {"arcsech", "arcsech(x)", "inverse hyperbolic secant, arccosh(1/x)"},
    {"arccsch", "arccsch(x)", "inverse hyperbolic cosecant, arcsinh(1/x)"},
    {"arccoth", "arccoth(x)", "inverse hyperbolic cotangent, arctanh(1/x)"},
    {"log", "log(base, x)", "logarithm of x to the given base"},
    {"root", "root(x, n)", "n-th root of x, for x >= 0"},
    {"mod", "mod(a, b)", "remainder of a/b, both rounded to integers first; sign of a"},
    {"fmod", "fmod(a, b)", "remainder a - b*trunc(a/b)"},
    {"and", "and(a, b)", "1 when both are non-zero, else 0; evaluates both"},
    {"or", "or(a, b)", "1 when either is non-zero, else 0; evaluates both"},
}};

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
  size_t Start = End;
  while (Start > 0 && IsNameChar(Text[Start - 1])) --Start;
  return Start;
}

template <typename TTable>
void AddHints(const TTable& Table, std::vector<TFunctionHint>& Hints) {
  for (const auto& Row : Table)
    for (const TFunctionHint& H : HintLines)
      if (H.Name == Row.Name) {
        Hints.push_back(H);
        break;
      }
}

}  // namespace

const std::vector<TFunctionHint>& FunctionHints() {
  static const std::vector<TFunctionHint> Hints = [] {
    std::vector<TFunctionHint> H;
    AddHints(Func1Table, H);
    AddHints(Func2Table, H);
    return H;
  }();
  return Hints;
}

const TFunctionHint* FindFunctionHint(std::string_view Name) {
  const std::string L = Lowered(Name);
  for (const TFunctionHint& H : FunctionHints())
    if (H.Name == L) return &H;
  return nullptr;
}

std::vector<std::string_view> CompletionCandidates(std::string_view Prefix) {
  std::vector<std::string_view> Names;
  if (Prefix.empty()) return Names;
  const std::string L = Lowered(Prefix);
  for (const TFunctionHint& H : FunctionHints())
    if (H.Name.substr(0, L.size()) == L) Names.push_back(H.Name);
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::string_view CommonPrefix(const std::vector<std::string_view>& Names) {
  if (Names.empty()) return {};
  std::string_view Common = Names.front();
  for (std::string_view N : Names) {
    size_t K = 0;
    while (K < Common.size() && K < N.size() && Common[K] == N[K]) ++K;
    Common = Common.substr(0, K);
  }
  return Common;
}

TCompletion CompleteWith(std::string_view Text, size_t Caret, std::string_view Name) {
  Caret = std::min(Caret, Text.size());
  const size_t Start = NameStart(Text, Caret);
  const size_t Typed = Caret - Start;
  // Keep what was typed, add the rest of the name.
  std::string Out(Text.substr(0, Caret));
  if (Typed < Name.size()) Out += Name.substr(Typed);
  if (Caret < Text.size() && Text[Caret] == '(') {
    Out += Text.substr(Caret);
    return {Out, Start + Name.size() + 1, {}};
  }
  Out += '(';
  const size_t NewCaret = Out.size();
  Out += Text.substr(Caret);
  return {Out, NewCaret, {}};
}

std::optional<TCompletion> Complete(std::string_view Text, size_t Caret) {
  if (Caret > Text.size()) return std::nullopt;
  const size_t Start = NameStart(Text, Caret);
  if (Start == Caret || !IsLetter(Text[Start])) return std::nullopt;
  const std::vector<std::string_view> Names = CompletionCandidates(Text.substr(Start, Caret - Start));
  if (Names.empty()) return std::nullopt;
  if (Names.size() == 1) return CompleteWith(Text, Caret, Names.front());
  const std::string_view Common = CommonPrefix(Names);
  std::string Out(Text.substr(0, Caret));
  Out += Common.substr(Caret - Start);
  const size_t NewCaret = Out.size();
  Out += Text.substr(Caret);
  return TCompletion{Out, NewCaret, Names};
}

const TFunctionHint* CallAtCaret(std::string_view Text, size_t Caret) {
  Caret = std::min(Caret, Text.size());
  int64_t Depth = 0;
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
      if (Start < I && IsLetter(Text[Start]))
        if (const TFunctionHint* H = FindFunctionHint(Text.substr(Start, I - Start))) return H;
    }
  }
  return nullptr;
}

TLineMarks MarkLine(std::string_view Line) {
  const TLineReading Reading = ReadLine(Line);
  TLineMarks Marks;
  Marks.Unread = Reading.UnreadPiece;
  if (Marks.Unread) Marks.Reason = UnreadText(Line, *Marks.Unread);
  Marks.Ignored = Reading.IgnoredTail;
  if (Marks.Ignored) Marks.IgnoredIsComment = IsCommentTail(Line, *Marks.Ignored);
  return Marks;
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

std::vector<TVariableRow> VariableRows() {
  static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<TVariableRow> Rows;
  Rows.reserve(28);
  Rows.push_back({"Ans", "ans", FormatNumber(Vars[AnsVar])});
  Rows.push_back({"`", "`", FormatNumber(Vars[FailVar])});
  for (size_t I = 0; I < Letters.size(); ++I) {
    const std::string_view L = Letters.substr(I, 1);
    Rows.push_back({L, L, FormatNumber(Vars[L[0]])});
  }
  return Rows;
}

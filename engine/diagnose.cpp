// The diagnosis of an expression that failed to parse. It asks the parser's own helpers
// every question (FindOperator for the splits, ParseNode for whether a piece reads as a
// whole, the function tables for names), so it cannot disagree with the parser about
// where a line stops.
#include "engine/diagnose.h"

#include <string>
#include <vector>

#include "engine/fparse.h"
#include "engine/lower_case.h"
#include "engine/operators.h"

namespace {

constexpr size_t NoPosition = static_cast<size_t>(-1);

// A piece [A, B) of the lower-cased text. Asker is the character that asked for the
// piece (an operator, a sign, "(" or ","), NoPosition for the whole text; Reach is where
// the text that follows the asker ends, for reporting a missing piece.
struct TPiece {
  size_t A, B;
  size_t Asker;
  size_t Reach;
  bool Delimited = false;  // asked for by "(" or ",": the piece ends at ")" or ","
};

// Runs the parser on one piece, leaving the parser's flag as it found it. An overflow
// counts as read: it is no syntax error.
bool ReadsWhole(std::string_view Piece) {
  const bool Saved = ParseFailed;
  ParseFailed = false;
  bool Read = true;
  try {
    PExprNode Tree = ParseNode(Piece);
    Read = !ParseFailed;
    FreeExpression(Tree);
  } catch (const EOverflow&) {
  }
  ParseFailed = Saved;
  return Read;
}

bool OnlyNumberCharacters(std::string_view Piece) {
  for (char C : Piece)
    if (std::string_view(" +-.e0123456789").find(C) == std::string_view::npos) return false;
  return true;
}

template <typename TTable>
bool HasRow(const TTable& Table, std::string_view Name) {
  for (const auto& Row : Table)
    if (Row.Name == Name) return true;
  return false;
}

// The parenthesis that unbalances Piece: a "(" never closed, found from the right as
// FindOperator finds it, else the first ")" never opened.
size_t UnbalancedParenthesis(std::string_view Piece) {
  int64_t Depth = 0;
  for (size_t I = Piece.size(); I-- > 0;) {
    if (Piece[I] == ')') ++Depth;
    if (Piece[I] == '(' && --Depth < 0) return I;
  }
  Depth = 0;
  for (size_t I = 0; I < Piece.size(); ++I) {
    if (Piece[I] == '(') ++Depth;
    if (Piece[I] == ')' && --Depth < 0) return I;
  }
  return 0;
}

// A missing operand is the text after its operator or sign that could not serve as one
// (the operator itself when nothing follows); a missing group or argument is its
// delimiters.
TTextSpan Missing(const TPiece& P) {
  if (P.Asker == NoPosition) return {P.A, 0};
  if (P.Delimited) return {P.Asker, P.Reach - P.Asker};
  if (P.Reach > P.Asker + 1) return {P.Asker + 1, P.Reach - P.Asker - 1};
  return {P.Asker, 1};
}

}  // namespace

std::optional<TTextSpan> DiagnoseExpression(std::string_view Text) {
  {
    const bool Saved = ParseFailed;
    bool Failed = false;
    try {
      PExprNode Tree = ParseExpression(Text);
      Failed = ParseFailed;
      FreeExpression(Tree);
    } catch (const EOverflow&) {
    }
    ParseFailed = Saved;
    if (!Failed) return std::nullopt;
  }
  if (Text.size() > MaxDiagnosedLength) return TTextSpan{0, Text.size()};

  const std::string Lower = LowerCased(Text);
  const std::string_view T = Lower;
  const bool Saved = ParseFailed;

  // The pieces still to look at: a stack of their own, as in the parser.
  std::vector<TPiece> Work{{0, T.size(), NoPosition, T.size()}};
  std::optional<TTextSpan> Found;
  while (!Found && !Work.empty()) {
    TPiece P = Work.back();
    Work.pop_back();
    for (;;) {
      const std::string_view S = T.substr(P.A, P.B - P.A);
      const TTextSpan Whole{P.A, P.B - P.A};
      if (S.empty()) {
        Found = Missing(P);
        break;
      }
      // A literal with a prefix is the whole piece, whatever else it holds.
      if (S.size() >= 2 && (S[0] == '$' || S[0] == '%' || S[0] == '&')) {
        if (!ReadsWhole(S)) Found = Whole;
        break;
      }
      // A piece that reads as a number reads whole; only these characters can.
      if (OnlyNumberCharacters(S) && ReadsWhole(S)) break;

      int32_t Pos = 0;
      ParseFailed = false;
      for (const TSetChars& Set : OperatorSets) {
        Pos = FindOperator(S, Set.View());
        if (Pos > 0 || ParseFailed) break;
      }
      if (ParseFailed) {
        Found = TTextSpan{P.A + UnbalancedParenthesis(S), 1};
        break;
      }
      const size_t N = S.size();
      if (Pos > 0) {
        const size_t Op = P.A + static_cast<size_t>(Pos) - 1;
        Work.push_back({Op + 1, P.B, Op, P.Reach});
        P = {P.A, Op, NoPosition, P.B};
        continue;
      }
      if (S[N - 1] == ')') {
        const size_t Q = S.find('(');
        if (Q == 0) {  // a group
          P = {P.A + 1, P.B - 1, P.A, P.B, true};
          continue;
        }
        if (Q != std::string_view::npos) {
          const std::string_view Name = S.substr(0, Q);
          const bool One = HasRow(Func1Table, Name);
          if (One || HasRow(Func2Table, Name)) {
            const size_t Open = P.A + Q;
            if (One) {
              P = {Open + 1, P.B - 1, Open, P.B, true};
              continue;
            }
            // Arguments split at the first comma of the piece.
            const size_t C = S.find(',');
            if (C == std::string_view::npos) {
              Found = Whole;
              break;
            }
            const size_t Comma = P.A + C;
            Work.push_back({Comma + 1, P.B - 1, Comma, P.B, true});
            P = {Open + 1, Comma, Open, Comma + 1, true};
            continue;
          }
        }
      }
      if (S[0] == '+' || S[0] == '-') {
        P = {P.A + 1, P.B, P.A, P.Reach};
        continue;
      }
      const unsigned char C = static_cast<unsigned char>(S[0]);
      if (S == "pi" || S == "ans" || (N == 1 && C >= 95 && C <= 122)) break;
      Found = Whole;
      break;
    }
  }
  ParseFailed = Saved;
  // The parser failed, so the walk finds a piece; should it ever not, the whole text is
  // the honest answer.
  return Found ? Found : TTextSpan{0, Text.size()};
}

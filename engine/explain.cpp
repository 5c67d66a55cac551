// The explanation of a failed parse. The parser says why and where it stopped
// (ParseStop); this file looks at the characters around that place to name the slip.
#include "engine/explain.h"

#include <algorithm>
#include <string>

#include "engine/operators.h"

namespace {

bool IsOperator(char C) {
  return OperatorRow(static_cast<unsigned char>(C)) >= 0;
}
bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}
bool IsLetter(char C) {
  return C >= 'a' && C <= 'z';
}
bool IsNameChar(char C) {
  return IsLetter(C) || IsDigit(C);
}

char At(std::string_view T, size_t I) { return I < T.size() ? T[I] : '\0'; }

// The end of the balanced parentheses that open at Open, or npos.
size_t GroupEnd(std::string_view T, size_t Open) {
  int64_t Depth = 0;
  for (size_t I = Open; I < T.size(); ++I) {
    if (T[I] == '(') ++Depth;
    if (T[I] == ')' && --Depth == 0) return I + 1;
  }
  return std::string_view::npos;
}

// The end of the operand that starts at I: a number (with its exponent), a name with
// the call that follows it, a group, or a variable; npos when none starts there.
size_t OperandEnd(std::string_view T, size_t I) {
  const char C = At(T, I);
  if (IsDigit(C) || C == '.') return ScanDecimal(T, I).End;
  if (IsLetter(C)) {
    while (IsNameChar(At(T, I))) ++I;
    return At(T, I) == '(' ? GroupEnd(T, I) : I;
  }
  if (C == '(') return GroupEnd(T, I);
  if (IsVariableChar(C)) return I + 1;
  return std::string_view::npos;
}

// The name of the call whose parentheses enclose position I ("" for a plain group or
// none), with where its "(" stands.
std::string_view EnclosingCall(std::string_view T, size_t I, size_t* Open = nullptr) {
  int64_t Depth = 0;
  for (size_t K = std::min(I, T.size()); K-- > 0;) {
    if (T[K] == ')') ++Depth;
    if (T[K] == '(' && Depth-- == 0) {
      size_t S = K;
      while (S > 0 && IsNameChar(T[S - 1])) --S;
      if (Open) *Open = K;
      return T.substr(S, K - S);
    }
  }
  return {};
}

// Where the operand that ends at End starts: a name or number, or a group with the name of
// its call.
size_t OperandStart(std::string_view T, size_t End) {
  size_t I = End;
  if (I > 0 && T[I - 1] == ')') {
    int64_t Depth = 0;
    while (I-- > 0) {
      if (T[I] == ')') ++Depth;
      if (T[I] == '(' && --Depth == 0) break;
    }
    if (I == std::string_view::npos) return 0;
  }
  while (I > 0 && (IsNameChar(T[I - 1]) || T[I - 1] == '.')) --I;
  return I;
}

// Whether the "+" or "-" at I is a sign (it starts its piece) rather than an operation.
bool IsSignAt(std::string_view T, size_t I) {
  if (At(T, I) != '-' && At(T, I) != '+') return false;
  if (I == 0) return true;
  const char Before = T[I - 1];
  return IsOperator(Before) || Before == '(' || Before == ',';
}

// A product written without its "*" is surely one when nothing binds the left factor
// tighter: after "/" or "^" («1/2pi», «3^2x») the reader's grouping is a guess.
bool ProductIsCertain(std::string_view T, size_t PieceStart) {
  const char Before = PieceStart > 0 ? T[PieceStart - 1] : '\0';
  return Before != '/' && Before != '^';
}

// Signs that come from print rather than from the keyboard, as UTF-8, and what the
// language writes for each.
struct TForeignSign {
  std::string_view Sign;
  char Instead;
};
constexpr TForeignSign ForeignSigns[] = {
    {"\xc3\x97", '*'},      // ×
    {"\xc3\xb7", '/'},      // ÷
    {"\xe2\x88\x92", '-'},  // −
};

std::string Replaced(std::string_view Text, size_t From, size_t Length, std::string_view By) {
  return std::string(Text.substr(0, From)) + std::string(By) +
         std::string(Text.substr(From + Length));
}

template <typename TTable>
bool HasRow(const TTable& Table, std::string_view Name) {
  for (const auto& Row : Table)
    if (Row.Name == Name) return true;
  return false;
}

bool IsFunctionName(std::string_view Name) {
  return HasRow(Func1Table, Name) || HasRow(Func2Table, Name);
}

// Optimal string alignment distance: insertions, deletions, changes and swaps of two
// neighbours each count one.
size_t TypingDistance(std::string_view A, std::string_view B) {
  std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
  for (size_t I = 0; I <= A.size(); ++I) D[I][0] = I;
  for (size_t J = 0; J <= B.size(); ++J) D[0][J] = J;
  for (size_t I = 1; I <= A.size(); ++I)
    for (size_t J = 1; J <= B.size(); ++J) {
      const size_t Cost = A[I - 1] == B[J - 1] ? 0 : 1;
      D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + Cost});
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
        D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
    }
  return D[A.size()][B.size()];
}

// Name typed with one of its letters doubled.
bool DoubledLetterOf(std::string_view Typed, std::string_view Name) {
  if (Typed.size() != Name.size() + 1) return false;
  for (size_t I = 1; I < Typed.size(); ++I)
    if (Typed[I] == Typed[I - 1] &&
        std::string(Typed.substr(0, I)).append(Typed.substr(I + 1)) == Name)
      return true;
  return false;
}

// Parses Text with the parser's flags kept: whether it reads (an overflow reads; it is
// no syntax error), and the stop when it does not.
bool Parses(std::string_view Text, TParseStop* Stop = nullptr) {
  const bool SavedFailed = ParseFailed;
  const TParseStop SavedStop = ParseStop;
  bool Failed = false;
  try {
    PExprNode Tree = ParseExpression(Text);
    Failed = ParseFailed;
    if (Failed && Stop) *Stop = ParseStop;
    FreeExpression(Tree);
  } catch (const EOverflow&) {
  }
  ParseFailed = SavedFailed;
  ParseStop = SavedStop;
  return !Failed;
}

// The reading of one stop, and the one certain fix of it (the text with it, or empty).
TParseExplanation Classify(std::string_view Text, std::string_view T, const TParseStop& Stop,
                           std::string& Fix) {
  TParseExplanation E;
  const size_t S = std::min(Stop.Start, T.size());
  const size_t L = std::min(Stop.Length, T.size() - S);
  const std::string_view P = T.substr(S, L);
  E.Where = {S, L};
  auto Wrap = [&](size_t From, size_t To) {  // the fix that puts [From, To) in parentheses
    if (To == std::string_view::npos || To <= From || To > T.size()) return;
    Fix = std::string(Text.substr(0, From)) + "(" + std::string(Text.substr(From, To - From)) +
          ")" + std::string(Text.substr(To));
  };

  switch (Stop.Reason) {
    case prEmpty: {
      if (T.empty()) {
        E.Reason = srEmptyText;
        return E;
      }
      const char Before = S > 0 ? T[S - 1] : '\0';
      const char After = At(T, S);
      if (Before == '(' || Before == ',') {
        E.Reason = srEmptyGroup;
        E.Where = {S - 1, After == ')' || After == ',' ? size_t{2} : size_t{1}};
        E.Subject = EnclosingCall(T, S);
        return E;
      }
      if (IsOperator(Before) || Before == '-' || Before == '+') {
        const std::string Pair{Before, After};
        if (FindLackingOperator(Pair) != nullptr) {
          E.Reason = srLackingOperator;
          E.Subject = Pair;
          E.Where = {S - 1, 2};
          // «==» is the one comparison "="; «**» is "^" where no sign or other power
          // makes the grouping differ («-2**2» is -4 elsewhere, (-2)^2 here).
          if (Pair == "==") Fix = Replaced(Text, S - 1, 2, "=");
          if (Pair == "**" && T.find("**", S + 1) == std::string_view::npos &&
              T.find("**") == S - 1 && T.find('^') == std::string_view::npos &&
              !IsSignAt(T, OperandStart(T, S - 1) - 1))
            Fix = Replaced(Text, S - 1, 2, "^");
          return E;
        }
        if ((After == '-' || After == '+') && S + 1 < T.size()) {
          E.Reason = srSignAfterOperator;
          const size_t End = OperandEnd(T, S + 1);
          E.Where = {S, End == std::string_view::npos ? 1 : End - S};
          Wrap(S, End);
          return E;
        }
        if (After == '&' && IsDigit(At(T, S + 1))) {
          E.Reason = srOctalAfterOperator;
          size_t End = S + 1;
          while (IsDigit(At(T, End))) ++End;
          E.Where = {S, End - S};
          Wrap(S, End);
          return E;
        }
        E.Reason = srMissingOperand;
        E.Subject = std::string(1, Before);
        E.Where = {S - 1, 1};
        return E;
      }
      E.Reason = srUnreadable;
      return E;
    }
    case prUnbalanced:
      E.Reason = At(T, S) == '(' ? srMissingClose : srExtraClose;
      // A "(" closed further on, yet cut off: the first comma of a call of two
      // arguments split the text inside it.
      if (E.Reason == srMissingClose && GroupEnd(T, S) != std::string_view::npos) {
        size_t Open = 0;
        const std::string_view Call = EnclosingCall(T, S, &Open);
        if (HasRow(Func2Table, Call)) {
          E.Reason = srCommaInFirstArgument;
          E.Subject = Call;
        }
      }
      return E;
    case prBadLiteral:
      E.Subject = std::string(1, At(P, 0));
      E.Reason = srBadLiteral;
      for (size_t K = 1; K < P.size(); ++K)
        if (IsOperator(P[K]) || P[K] == '(' || P[K] == ')') {
          E.Reason = srPrefixTakesPiece;
          size_t End = 1;
          while (IsNameChar(At(P, End))) ++End;
          Wrap(S, S + End);
          break;
        }
      return E;
    case prNoComma:
      E.Reason = srArgumentCount;
      E.Subject = P.substr(0, P.find('('));
      return E;
    case prUnreadable:
      break;
  }

  // A piece that no reading accepts.
  if (const size_t Q = P.find('"'); Q != std::string_view::npos) {
    E.Reason = srText;
    E.Where = {S + Q, L - Q};
    E.Subject = Text.substr(S + Q, L - Q);
    return E;
  }
  for (const TForeignSign& F : ForeignSigns)
    if (const size_t K = P.find(F.Sign); K != std::string_view::npos) {
      E.Reason = srForeignSign;
      E.Where = {S + K, F.Sign.size()};
      E.Subject = F.Sign;
      Fix = Text;
      for (size_t At = Fix.find(F.Sign); At != std::string::npos; At = Fix.find(F.Sign, At))
        Fix.replace(At, F.Sign.size(), 1, F.Instead);
      return E;
    }
  if (!P.empty() && IsOperator(P[0]) && P[0] != '-' && P[0] != '+' && P[0] != '&') {
    const char Before = S > 0 ? T[S - 1] : '\0';
    if (IsOperator(Before)) {
      E.Reason = srMissingOperand;
      E.Subject = std::string(1, Before);
      E.Where = {S - 1, 1};
    } else {
      E.Reason = srNothingBefore;
      E.Subject = std::string(1, P[0]);
      E.Where = {S, 1};
    }
    return E;
  }
  if (const size_t B = P.find(' '); B != std::string_view::npos) {
    E.Reason = srBlank;
    E.Where = {S + B, 1};
    // A blank means nothing anywhere in an expression: the text without any reads the
    // same wherever it reads at all.
    for (char C : Text)
      if (C != ' ') Fix += C;
    return E;
  }
  {
    int64_t Depth = 0;
    for (size_t K = 0; K < P.size(); ++K) {
      Depth += (P[K] == '(') - (P[K] == ')');
      if (P[K] != ',' || Depth != 0) continue;
      const std::string_view Call = EnclosingCall(T, S);
      if (IsFunctionName(Call)) {
        E.Reason = srArgumentCount;
        E.Subject = Call;
        E.Where = {S + K, 1};
        return E;
      }
      if (Call.empty() && K > 0 && IsDigit(P[K - 1]) && IsDigit(At(P, K + 1))) {
        E.Reason = srDecimalComma;
        E.Where = {S + K, 1};
        return E;
      }
      break;
    }
  }
  for (size_t K = 1; K < P.size(); ++K)
    if (FindLackingOperator(P.substr(K, 1)) != nullptr) {
      E.Reason = srLackingOperator;
      const bool NotEqual = P[K] == '!' && At(T, S + K + 1) == '=';
      E.Subject = NotEqual ? "!=" : std::string(1, P[K]);
      E.Where = {S + K, E.Subject.size()};
      // «7%3» is mod(7,3) when the piece is just the two operands and no "*", "/" or "^"
      // beside it would take one of them first.
      const char Before = S > 0 ? T[S - 1] : '\0';
      const char After = At(T, S + L);
      if (P[K] == '%' && OperandEnd(T, S) == S + K && OperandEnd(T, S + K + 1) == S + L &&
          Before != '*' && Before != '/' && Before != '^' && After != '^')
        Fix = std::string(Text.substr(0, S)) + "mod(" + std::string(Text.substr(S, K)) + "," +
              std::string(Text.substr(S + K + 1, L - K - 1)) + ")" +
              std::string(Text.substr(S + L));
      return E;
    }
  if (!P.empty() && (IsDigit(P[0]) || P[0] == '.')) {
    const size_t K = ScanDecimal(P, 0).MantissaEnd;
    const char Next = At(T, S + L);
    if (K + 1 == P.size() && P[K] == 'e' && (Next == '-' || Next == '+')) {
      E.Reason = srExponentSign;
      const size_t End = OperandEnd(T, S);
      E.Where = {S, End - S};
      Wrap(S, End);
      return E;
    }
    if (K == 1 && P[0] == '0' && At(P, 1) == 'x' && P.size() > 2 &&
        P.find_first_not_of("0123456789abcdef", 2) == std::string_view::npos) {
      E.Reason = srHexWithZeroX;
      E.Subject = Text.substr(S + 2, L - 2);
      E.Where = {S, L};
      if (L - 2 <= 8) Fix = Replaced(Text, S, 2, "$");
      return E;
    }
    if (At(P, K) == '_' && IsDigit(At(P, K + 1))) {
      E.Reason = srDigitSeparator;
      E.Where = {S + K, 1};
      size_t End = K;
      while (IsDigit(At(P, End)) || At(P, End) == '_') ++End;
      Fix = std::string(Text.substr(0, S));
      for (size_t I = S; I < S + End; ++I)
        if (Text[I] != '_') Fix += Text[I];
      Fix += Text.substr(S + End);
      return E;
    }
    if (At(P, K) == '(') {
      E.Reason = srImpliedProduct;
      E.Where = {S, L};
      if (ProductIsCertain(T, S)) Fix = Replaced(Text, S + K, 0, "*");
      return E;
    }
    if (IsLetter(At(P, K))) {
      E.Reason = srLetterAfterNumber;
      E.Subject = P.substr(K);
      E.Where = {S, L};
      // «2e» may be a number whose exponent is still to come.
      if (P[K] != 'e' && ProductIsCertain(T, S)) Fix = Replaced(Text, S + K, 0, "*");
      return E;
    }
  }
  if (!P.empty() && IsLetter(P[0])) {
    size_t K = 0;
    while (IsNameChar(At(P, K))) ++K;
    const std::string_view Name = P.substr(0, K);
    const bool Call = At(P, K) == '(' && P.back() == ')';
    if (K == P.size() || Call) {
      if (K == P.size() && IsFunctionName(Name)) {
        E.Reason = srFunctionWithoutCall;
        E.Subject = Name;
        return E;
      }
      E.Reason = srUnknownName;
      E.Subject = Name;
      E.Where = {S, K};
      bool Certain = false;
      E.Nearest = NearestFunctionNames(Name, &Certain);
      if (Call && Certain)
        Fix = std::string(Text.substr(0, S)) + std::string(E.Nearest.front()) +
              std::string(Text.substr(S + K));
      return E;
    }
  }
  E.Reason = srUnreadable;
  return E;
}

}  // namespace

std::vector<std::string_view> NearestFunctionNames(std::string_view Name, bool* Certain) {
  const std::string Typed = LowerCased(Name);
  struct TNear {
    int Score;
    std::string_view Name;
  };
  std::vector<TNear> Near;
  const size_t Most = Typed.size() <= 4 ? 1 : 2;
  auto Look = [&](std::string_view Row) {
    if (Row.empty() || !IsLetter(Row[0]) || Row == Typed) return;  // "NULL" is never typed
    const size_t D = TypingDistance(Typed, Row);
    if (D == 0 || D > Most) return;
    Near.push_back({static_cast<int>(2 * D) - (DoubledLetterOf(Typed, Row) ? 1 : 0), Row});
  };
  for (const TFunc1Entry& R : Func1Table) Look(R.Name);
  for (const TFunc2Entry& R : Func2Table) Look(R.Name);
  std::stable_sort(Near.begin(), Near.end(),
                   [](const TNear& A, const TNear& B) { return A.Score < B.Score; });
  // Two letters say too little to be sure of anything («sq» may be sqr or sqrt).
  if (Certain)
    *Certain =
        Typed.size() >= 3 && !Near.empty() && (Near.size() == 1 || Near[0].Score < Near[1].Score);
  std::vector<std::string_view> Names;
  for (size_t I = 0; I < Near.size() && I < 3; ++I) Names.push_back(Near[I].Name);
  return Names;
}

TParseExplanation ExplainStop(std::string_view Text, const TParseStop& Stop) {
  const std::string Lower = LowerCased(Text);
  std::string Fix;
  TParseExplanation E = Classify(Text, Lower, Stop, Fix);
  // Follow the certain fixes while there are more stops: «2*-3+4*-5» needs two.
  for (int Round = 0; Round < 8 && !Fix.empty() && Fix.size() <= MaxRewrittenLength; ++Round) {
    TParseStop Next;
    if (Parses(Fix, &Next)) {
      E.Rewrite = Fix;
      break;
    }
    const std::string Now = Fix;
    const std::string NowLower = LowerCased(Now);
    Fix.clear();
    Classify(Now, NowLower, Next, Fix);
  }
  return E;
}

std::optional<TParseExplanation> ExplainExpression(std::string_view Text) {
  TParseStop Stop;
  if (Parses(Text, &Stop)) return std::nullopt;
  return ExplainStop(Text, Stop);
}

// The expression parser. It has no tokenizer: a piece of text is tried as a number as a
// whole, else split at the loosest operator outside parentheses (searching from the
// right), else read as a group, a call, a signed piece, a constant or a variable.
//
// The recursive definition is walked with an explicit work stack, so neither a long
// chain («1+1+…+1», a tree as deep as it is long along its left operands) nor deep
// parentheses can exhaust the machine stack. Pieces are views into one lower-cased copy
// of the text. The order in which pieces are examined is that of the recursion: a
// piece's number reading and operator scans, then its left piece, then its right piece.
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/fparse.h"
#include "engine/parser_oracle.h"
#include "engine/node_pool.h"
#include "engine/operators.h"

bool ParseFailed = false;
TParseStop ParseStop;

namespace {

// The piece where the parse stopped, as a view into the text being parsed; the public
// ParseStop is placed from it once the parse has ended (failures only).
const char* StopPiece = nullptr;
size_t StopLength = 0;

// Every syntax error ends here: it sets the flag and notes why and where. Kept out of
// line and cold, so that the parse itself carries nothing for it but the call.
[[gnu::cold, gnu::noinline]] void StopParse(TParseReason Reason, std::string_view Piece) {
  ParseFailed = true;
  ParseStop.Reason = Reason;
  StopPiece = Piece.data();
  StopLength = Piece.size();
}

// The parenthesis that unbalances Piece, as the scans meet it: reading from the right, a
// "(" that would take the depth below 0; else the first ")" that no "(" opens.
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

// Turns the noted piece into positions of Text, which the failed parse read.
[[gnu::cold, gnu::noinline]] void PlaceStop(std::string_view Text) {
  size_t Start = static_cast<size_t>(StopPiece - Text.data());
  size_t Length = StopLength;
  if (Start > Text.size() || Length > Text.size() - Start) {  // a piece of some other text
    Start = 0;
    Length = Text.size();
  }
  if (ParseStop.Reason == prUnbalanced) {
    Start += UnbalancedParenthesis(Text.substr(Start, Length));
    Length = 1;
  }
  ParseStop.Start = Start;
  ParseStop.Length = Length;
}

}  // namespace

uint8_t DigitValue(char C) {
  if (C >= '0' && C <= '9') return static_cast<uint8_t>(C - '0');
  if (C >= 'A' && C <= 'Z') return static_cast<uint8_t>(C - 'A' + 10);
  if (C >= 'a' && C <= 'z') return static_cast<uint8_t>(C - 'a' + 10);
  return 255;
}

TDecimalScan ScanDecimal(std::string_view Text, size_t From) {
  const size_t N = Text.size();
  size_t I = From;
  auto Digits = [&] {
    while (I < N && Text[I] >= '0' && Text[I] <= '9') ++I;
  };
  TDecimalScan S{};
  while (I < N && Text[I] == ' ') ++I;
  if (I < N && (Text[I] == '+' || Text[I] == '-')) ++I;
  S.SignEnd = I;
  Digits();
  S.Point = I;
  if (I < N && Text[I] == '.') {
    ++I;
    Digits();
  }
  S.MantissaEnd = I;
  S.ExpSignEnd = S.End = I;
  if (I < N && (Text[I] == 'e' || Text[I] == 'E')) {
    ++I;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) ++I;
    const size_t ExpStart = I;
    Digits();
    S.HasExponent = I > ExpStart;
    if (S.HasExponent) {
      S.ExpSignEnd = ExpStart;
      S.End = I;
    }
  }
  return S;
}

int32_t FindOperator(std::string_view Piece, std::string_view Set) {
  int64_t Depth = 0;
  for (size_t I = Piece.size(); I-- > 0;) {
    const char C = Piece[I];
    if (C == ')') {
      ++Depth;
    } else if (C == '(') {
      if (--Depth < 0) {
        ParseFailed = true;
        return 0;
      }
    } else if (Depth == 0 && I > 0 && Set.find(C) != std::string_view::npos) {
      // The first character is never an operator: that is what lets a piece start
      // with a sign.
      return static_cast<int32_t>(I + 1);
    }
  }
  if (Depth > 0) ParseFailed = true;
  return 0;
}

namespace {

// A prefixed literal (PrefixedLiterals): the whole piece. Returns false on a syntax error.
bool ReadPrefixed(std::string_view P, double& Value) {
  const TPrefixedLiteral* Literal = FindPrefixedLiteral(P[0]);
  const unsigned Bits = Literal->Bits;
  const unsigned Base = 1u << Bits;
  const std::string_view Digits = P.substr(1);
  if (Digits.size() > Literal->MostDigits()) return false;
  uint32_t Word = 0;
  for (char C : Digits) {
    const uint8_t D = DigitValue(C);
    if (D >= Base) return false;
    Word = (Word << Bits) + D;
  }
  Value = static_cast<double>(static_cast<int32_t>(Word));
  return true;
}

// Saturating limit for the exponent digits: far beyond where the E limits decide.
constexpr int64_t ExponentCap = 1'000'000'000'000LL;

// Reads P as a decimal number when the whole piece is one (ScanDecimal). Throws
// EOverflow for a value beyond the double range.
bool ReadDecimal(std::string_view P, double& Value, bool SmallOnly = false) {
  const TDecimalScan Scan = ScanDecimal(P, 0);
  if (!IsDecimalEnd(Scan, P.size())) return false;
  const bool Negative = Scan.SignEnd > 0 && P[Scan.SignEnd - 1] == '-';
  const size_t IntStart = Scan.SignEnd, IntEnd = Scan.Point;
  const size_t FracStart = std::min(Scan.Point + 1, Scan.MantissaEnd), FracEnd = Scan.MantissaEnd;
  int64_t Exponent = 0;
  if (Scan.HasExponent) {
    for (size_t I = Scan.ExpSignEnd; I < Scan.End; ++I)
      if (Exponent < ExponentCap) Exponent = Exponent * 10 + (P[I] - '0');
    if (P[Scan.ExpSignEnd - 1] == '-') Exponent = -Exponent;
  }

  // The mantissa's digits read as one whole number, scaled by 10^E.
  const int64_t FracDigits = static_cast<int64_t>(FracEnd - FracStart);
  const int64_t E = Exponent - FracDigits;
  const double Signed = Negative ? -1.0 : 1.0;
  if (E >= 5120) {
    Value = Signed * std::numeric_limits<double>::infinity();
    return true;
  }
  if (E <= -5120) {
    Value = Signed * 0.0;
    return true;
  }

  // Short mantissas with small exponents: the digits and the power of ten are both
  // exact doubles, so one multiplication or division rounds correctly.
  {
    uint64_t M = 0;
    int Significant = 0;
    bool Fits = true;
    auto Take = [&](size_t From, size_t To) {
      for (size_t K = From; K < To && Fits; ++K) {
        if (Significant == 0 && P[K] == '0') continue;
        if (++Significant > 15) Fits = false;
        M = M * 10 + static_cast<uint64_t>(P[K] - '0');
      }
    };
    Take(IntStart, IntEnd);
    Take(FracStart, FracEnd);
    if (Fits && E >= -22 && E <= 22) {
      // Hexadecimal literals: exact, so they stay constants under -frounding-math,
      // which otherwise turns decimal ones into run-time initialisation.
      static constexpr double Powers[] = {
          0x1.0000000000000p+0, 0x1.4000000000000p+3, 0x1.9000000000000p+6, 0x1.f400000000000p+9,
          0x1.3880000000000p+13, 0x1.86a0000000000p+16, 0x1.e848000000000p+19, 0x1.312d000000000p+23,
          0x1.7d78400000000p+26, 0x1.dcd6500000000p+29, 0x1.2a05f20000000p+33, 0x1.74876e8000000p+36,
          0x1.d1a94a2000000p+39, 0x1.2309ce5400000p+43, 0x1.6bcc41e900000p+46, 0x1.c6bf526340000p+49,
          0x1.1c37937e08000p+53, 0x1.6345785d8a000p+56, 0x1.bc16d674ec800p+59, 0x1.158e460913d00p+63,
          0x1.5af1d78b58c40p+66, 0x1.b1ae4d6e2ef50p+69, 0x1.0f0cf064dd592p+73,
      };
      const double D = static_cast<double>(M);  // at most 15 digits: exact
      Value = Signed * (E >= 0 ? D * Powers[E] : D / Powers[-E]);
      return true;
    }
  }
  if (SmallOnly) return false;

  // Significant digits: integer and fraction digits together, leading zeros dropped.
  std::string Digits;
  Digits.reserve((IntEnd - IntStart) + (FracEnd - FracStart) + 24);
  for (size_t K = IntStart; K < IntEnd; ++K)
    if (!Digits.empty() || P[K] != '0') Digits.push_back(P[K]);
  for (size_t K = FracStart; K < FracEnd; ++K)
    if (!Digits.empty() || P[K] != '0') Digits.push_back(P[K]);
  if (Digits.empty()) {
    Value = Signed * 0.0;
    return true;
  }
  const int64_t Magnitude = static_cast<int64_t>(Digits.size()) - 1 + E;  // 10^Magnitude <= v
  if (Magnitude > 400) throw EOverflow();
  if (Magnitude < -400) {
    Value = Signed * 0.0;
    return true;
  }
  Digits.push_back('e');
  Digits += std::to_string(E);
  double V = 0;
  const auto [End, Ec] =
      std::from_chars(Digits.data(), Digits.data() + Digits.size(), V, std::chars_format::scientific);
  if (Ec == std::errc::result_out_of_range) {
    if (Magnitude >= 308) throw EOverflow();
    V = 0;  // below the smallest subnormal
  } else if (Ec != std::errc() || End != Digits.data() + Digits.size()) {
    return false;  // cannot happen for the text built above
  }
  if (V == std::numeric_limits<double>::infinity()) throw EOverflow();
  Value = Signed * V;
  return true;
}

PExprNode NewConst(double V) {
  PExprNode N = NewPoolNode();
  N->Kind = nkConst;
  N->Value = V;
  return N;
}

PExprNode NewVariable(char C) {
  PExprNode N = NewPoolNode();
  N->Kind = nkVariable;
  N->VarName = C;
  return N;
}

PExprNode NewLinked(TNodeKind Kind, int32_t OpOrIndex) {
  PExprNode N = NewPoolNode();
  N->Kind = Kind;
  N->OpChar = OpOrIndex;
  N->Left = nullptr;
  N->Right = nullptr;
  return N;
}

// The first row whose name is Name exactly, or -1 (the "NULL" rows never match text
// that was lower-cased).
template <typename TTable>
int32_t FindRow(const TTable& Table, std::string_view Name) {
  for (size_t R = 0; R < Table.size(); ++R)
    if (Table[R].Name == Name) return static_cast<int32_t>(R);
  return -1;
}

// A variable, "pi", "ans" or a decimal literal that reads without any risk of overflow.
bool ReadLeaf(std::string_view P, PExprNode& Slot) {
  const size_t N = P.size();
  if (N == 0) return false;
  const unsigned char C = static_cast<unsigned char>(P[0]);
  if (N == 1) {
    if (IsVariableChar(static_cast<char>(C))) {
      Slot = NewVariable(static_cast<char>(C));
      return true;
    }
    if (C >= '0' && C <= '9') {
      Slot = NewConst(C - '0');
      return true;
    }
  }
  if (P == PiName) {
    Slot = NewConst(PiValue);
    return true;
  }
  if (P == AnsName) {
    Slot = NewVariable(AnsVar);
    return true;
  }
  double V;
  if (!ReadDecimal(P, V, true)) return false;
  Slot = NewConst(V);
  return true;
}

// A piece waiting to be parsed into a slot of its parent. Entries are kept at 32 bytes:
// with 24-byte entries the parse of short texts measured about a tenth slower, with
// fewer instructions.
struct TWork {
  PExprNode* Slot;
  std::string_view Piece;
  uint64_t Unused = 0;
};
static_assert(sizeof(TWork) == 32);

std::vector<TWork>& WorkStack() {
  static std::vector<TWork> Stack;
  return Stack;
}

// Which operator set a character belongs to (0 binds loosest), or -1.
constexpr auto SetTable = [] {
  std::array<int8_t, 256> T{};
  for (auto& E : T) E = -1;
  for (const TOperator& O : Operators)
    T[static_cast<unsigned char>(O.Char)] = static_cast<int8_t>(O.Set);
  return T;
}();

inline int SetOf(char C) { return SetTable[static_cast<unsigned char>(C)]; }

// The plain scans: every question answered by reading the piece, one FindOperator per
// operator set, loosest first, stopping at the first find or failure. Quadratic on long
// chains; kept as the oracle that the indexed scans must match.
//
// Every scanner also answers FirstOpen (where the first "(" stands in a piece that ends
// in ")" and did not split).
struct TPlainScans {
  bool IsNumber(std::string_view) const { return true; }  // ReadDecimal decides alone
  int32_t Split(std::string_view P) const {
    for (const TSetChars& Set : OperatorSets) {
      const int32_t Pos = FindOperator(P, Set.View());
      if (Pos > 0 || ParseFailed) return Pos;
    }
    return 0;
  }
  static size_t FirstOpen(std::string_view P) { return P.find('('); }
};

// Parses Piece into *Slot and everything it pushes, in the order of the recursive
// definition. Every node is linked into its parent before its children are read, so
// whoever owns the root owns every node built so far, also when EOverflow is thrown.
template <typename TScans>
void ParseInto(PExprNode* Slot, std::string_view Piece, const TScans& Scans) {
  std::vector<TWork>& Work = WorkStack();
  const size_t Base = Work.size();
  Work.push_back({Slot, Piece});
  while (Work.size() > Base) {
    TWork Item = Work.back();
    Work.pop_back();
    PExprNode* S = Item.Slot;
    std::string_view P = Item.Piece;
    for (;;) {
      if (ParseFailed) break;
      const size_t N = P.size();
      if (N == 0) {
        StopParse(prEmpty, P);
        break;
      }
      // A variable or a digit: the most common pieces.
      if (N == 1 && ReadLeaf(P, *S)) break;
      // Prefixed integer literal: the whole piece, whatever else it holds.
      if (N >= 2 && (P[0] == '$' || P[0] == '%' || P[0] == '&')) {
        double V;
        if (ReadPrefixed(P, V))
          *S = NewConst(V);
        else
          StopParse(prBadLiteral, P);
        break;
      }
      double V;
      if (Scans.IsNumber(P) && ReadDecimal(P, V)) {
        *S = NewConst(V);
        break;
      }
      // Operator split at the rightmost operator of the loosest set present.
      const int32_t Pos = Scans.Split(P);
      // The scans fail only on an unbalanced parenthesis; the stop is noted here, where
      // the piece is at hand, so that they carry nothing for it.
      if (ParseFailed) [[unlikely]] {
        StopParse(prUnbalanced, P);
        break;
      }
      if (Pos > 0) {
        PExprNode Node = NewLinked(nkOperator, static_cast<unsigned char>(P[Pos - 1]));
        *S = Node;
        // A right piece that is a plain leaf is read at once: it can neither fail nor
        // overflow, so reading it before the left piece changes nothing but the cost.
        if (!ReadLeaf(P.substr(Pos), Node->Right))
          Work.push_back({&Node->Right, P.substr(Pos)});
        S = &Node->Left;
        P = P.substr(0, Pos - 1);
        continue;
      }
      if (P[N - 1] == ')') {
        // Groups are the common case: they need no search for the "(".
        const size_t Q = P[0] == '(' ? 0 : Scans.FirstOpen(P);
        if (Q == 0) {  // a group: no node for the parentheses
          P = P.substr(1, N - 2);
          continue;
        }
        if (Q != std::string_view::npos) {
          const std::string_view Name = P.substr(0, Q);
          int32_t Row = FindRow(Func1Table, Name);
          if (Row >= 0) {
            PExprNode Node = NewLinked(nkFunc1, Row);
            *S = Node;
            S = &Node->Left;
            P = P.substr(Q + 1, N - Q - 2);
            continue;
          }
          Row = FindRow(Func2Table, Name);
          if (Row >= 0) {
            PExprNode Node = NewLinked(nkFunc2, Row);
            *S = Node;
            // Arguments split at the first comma of the piece.
            const size_t C = P.find(',');
            if (C == std::string_view::npos) {
              StopParse(prNoComma, P);
              break;
            }
            Work.push_back({&Node->Right, P.substr(C + 1, N - C - 2)});
            S = &Node->Left;
            P = P.substr(Q + 1, C - Q - 1);
            continue;
          }
        }
      }
      if (P[0] == '+') {
        P = P.substr(1);
        continue;
      }
      if (P[0] == '-') {  // unary minus is a call of row 0, "neg"
        PExprNode Node = NewLinked(nkFunc1, 0);
        *S = Node;
        S = &Node->Left;
        P = P.substr(1);
        continue;
      }
      if (ReadLeaf(P, *S)) break;  // "pi", "ans", a variable
      StopParse(prUnreadable, P);
      break;
    }
    if (ParseFailed) Work.resize(Base);
  }
}

// The same questions answered from an index of the whole text, built once, so that a
// chain of n terms parses in O(n) instead of rescanning every piece for the looser
// operator sets (O(n^2)).
//
// With H[i] the count of "(" minus ")" in Text[0..i), a right-to-left scan of the piece
// [A, B) has depth H[J] - H[B] after reading the character at J. So the rightmost
// operator of set k at depth 0 is the rightmost J < B with H[J] = H[B] and Text[J] in
// the set (LastOp[k][B]), and the scan fails at the rightmost "(" where the depth would
// turn negative: the rightmost J < B with H[J] = H[B] - 1 (LastBelow[B]).
class TIndexedScans {
 public:
  explicit TIndexedScans(std::string_view Text) : FText(Text) {
    const size_t N = Text.size();
    FH = Buffer(0, N + 1);
    int32_t Level = 0, MinLevel = 0, MaxLevel = 0;
    bool Present[OperatorSetCount] = {};
    for (size_t I = 0; I < N; ++I) {
      FH[I] = Level;
      const char C = Text[I];
      if (C == '(') {
        ++Level;
        MaxLevel = std::max(MaxLevel, Level);
      } else if (C == ')') {
        --Level;
        MinLevel = std::min(MinLevel, Level);
      } else {
        const int K = SetOf(C);
        if (K >= 0) Present[K] = true;
      }
    }
    FH[N] = Level;
    // Last position seen at each level (and one below the lowest), per operator set. A
    // set that never occurs needs no table: its lookups find nothing.
    const int32_t Offset = 1 - MinLevel;
    const size_t Levels = static_cast<size_t>(MaxLevel - MinLevel + 2);
    std::vector<int32_t> LastAt(Levels, -1);
    std::vector<int32_t> LastOpAt(Levels * OperatorSetCount, -1);
    FLastBelow = Buffer(1, N + 1);
    for (int K = 0; K < OperatorSetCount; ++K)
      FLastOp[K] = Present[K] ? Buffer(2 + K, N + 1) : nullptr;
    for (size_t B = 0; B <= N; ++B) {
      const size_t L = static_cast<size_t>(FH[B] + Offset);
      FLastBelow[B] = LastAt[L - 1];
      for (int K = 0; K < OperatorSetCount; ++K)
        if (FLastOp[K]) FLastOp[K][B] = LastOpAt[L * OperatorSetCount + K];
      LastAt[L] = static_cast<int32_t>(B);
      if (B < N) {
        const int K = SetOf(Text[B]);
        if (K >= 0) LastOpAt[L * OperatorSetCount + K] = static_cast<int32_t>(B);
      }
    }
  }

  int32_t Split(std::string_view P) const {
    for (int Set = 0; Set < OperatorSetCount; ++Set) {
      const int32_t Pos = Find(P, Set);
      if (Pos > 0 || ParseFailed) return Pos;
    }
    return 0;
  }

  static size_t FirstOpen(std::string_view P) { return P.find('('); }

  int32_t Find(std::string_view P, int Set) const {
    const int32_t A = static_cast<int32_t>(P.data() - FText.data());
    const int32_t B = A + static_cast<int32_t>(P.size());
    const int32_t J = FLastOp[Set] ? FLastOp[Set][B] : -1;
    const int32_t F = FLastBelow[B];
    if (F >= A && F > J) {
      ParseFailed = true;
      return 0;
    }
    if (J > A) return J - A + 1;
    if (F >= A || FH[A] > FH[B]) ParseFailed = true;
    return 0;
  }

  // Whether [A, B) can be a decimal number: the scan of the number grammar from A is
  // done once per start and remembered when it is long, so pieces that share a start
  // (every left piece of a chain) do not read the same run again.
  bool IsNumber(std::string_view P) const {
    const size_t A = static_cast<size_t>(P.data() - FText.data());
    const size_t B = A + P.size();
    TDecimalScan Run;
    auto It = FRuns.empty() ? FRuns.end() : FRuns.find(A);
    if (It != FRuns.end()) {
      Run = It->second;
    } else {
      Run = ScanDecimal(FText, A);
      if (Run.End - A >= 32) FRuns.emplace(A, Run);
    }
    return IsDecimalEnd(Run, B);
  }

 private:
  std::string_view FText;
  // The tables live in buffers kept from one parse to the next, like the nodes: a long
  // text then costs no fresh pages (and their clearing by the system) on every parse.
  static int32_t* Buffer(int Which, size_t Size) {
    static std::vector<int32_t> Buffers[2 + OperatorSetCount];
    std::vector<int32_t>& B = Buffers[Which];
    if (B.size() < Size) B.resize(Size);
    return B.data();
  }

  int32_t* FH;
  int32_t* FLastBelow;
  int32_t* FLastOp[OperatorSetCount];
  mutable std::unordered_map<size_t, TDecimalScan> FRuns;
};

template <typename TScans>
PExprNode ParseWith(std::string_view Piece, const TScans& Scans) {
  PExprNode Root = nullptr;
  if (ParseFailed) return nullptr;
  const size_t Base = WorkStack().size();
  try {
    ParseInto(&Root, Piece, Scans);
  } catch (...) {
    WorkStack().resize(Base);
    FreeExpression(Root);
    throw;
  }
  // A failed parse may have linked some nodes already; nobody gets a partial tree.
  if (ParseFailed) FreeExpression(Root);
  return Root;
}

}  // namespace

PExprNode ParseNode(std::string_view Piece) {
  if (ParseFailed) return nullptr;
  const TIndexedScans Scans(Piece);
  return ParseWith(Piece, Scans);
}

void LowerCaseInto(std::string& Lower, std::string_view Text) {
  Lower.resize(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) Lower[I] = LowerCaseChar(Text[I]);
}

PExprNode ParseExpression(std::string_view Text) {
  ParseFailed = false;
  // One buffer for the lower-cased copy, kept between parses: trees hold no text.
  static std::string Lower;
  LowerCaseInto(Lower, Text);
  PExprNode Root = ParseNode(Lower);
  if (ParseFailed) [[unlikely]]
    PlaceStop(Lower);
  return Root;
}

PExprNode ParseExpressionPlain(std::string_view Text) {
  ParseFailed = false;
  std::string Lower;
  LowerCaseInto(Lower, Text);
  PExprNode Root = ParseWith(std::string_view(Lower), TPlainScans{});
  if (ParseFailed) PlaceStop(Lower);
  return Root;
}

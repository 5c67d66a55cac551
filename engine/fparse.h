// The expression engine: text to tree (parser), tree to value (evaluator), the
// variable store and the tables of named functions.
//
// All engine state is process-wide and unsynchronised: the engine runs on one thread.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Intermediate results are computed in the x87 80-bit format; the power rules and the
// function library's limits are stated for that range.
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

// ---------------------------------------------------------------------------------------
// Expression trees

enum TNodeKind : int32_t { nkConst = 0, nkOperator = 1, nkFunc1 = 2, nkFunc2 = 3, nkVariable = 4 };

struct TExprNode;
using PExprNode = TExprNode*;

struct TExprNode {
  union {
    int32_t OpChar;  // nkOperator: one of & | < = > + - * / ^
    int32_t Index;   // nkFunc1 / nkFunc2: row position in Func1Table / Func2Table
  };
  TNodeKind Kind;
  union {
    struct {
      PExprNode Left;   // nkOperator: left operand; nkFunc1/nkFunc2: (first) argument
      PExprNode Right;  // nkOperator: right operand; nkFunc2: second argument
    };
    double Value;  // nkConst
    char VarName;  // nkVariable: '_' (Ans), '`' or 'a'..'z'
  };

  // Nodes come from a pool of the engine's own: a parse allocates one node per piece.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P) noexcept;
};

// Raised out of ParseExpression when a decimal literal lies beyond the double range.
// Not a syntax error: ParseFailed stays clear and the nodes built so far are released.
class EOverflow : public std::runtime_error {
 public:
  EOverflow() : std::runtime_error("Floating point overflow") {}
};

// ---------------------------------------------------------------------------------------
// Parser

// Set by the first syntax error of a parse, cleared when ParseExpression starts.
extern bool ParseFailed;

// Why and where a parse stopped. Written with ParseFailed by the first syntax error and
// meaningful only while ParseFailed is set; nothing is recorded while a parse succeeds.
enum TParseReason : int32_t {
  prEmpty = 0,       // a piece with no characters (Start: where it was expected)
  prUnbalanced = 1,  // a parenthesis without its partner (Start: that parenthesis)
  prBadLiteral = 2,  // a piece starting with "$", "%" or "&" that is no literal of that base
  prNoComma = 3,     // a function of two arguments called with one (the whole call)
  prUnreadable = 4,  // a piece that is no number, operation, group, call, sign, constant or variable
};
struct TParseStop {
  TParseReason Reason = prEmpty;
  // The piece (or the parenthesis) where the parse stopped, as positions of the text
  // given to ParseExpression, counted from 0.
  size_t Start = 0;
  size_t Length = 0;
};
extern TParseStop ParseStop;

// The facts of the language that more than the parser needs: hints, the explanation of
// a failed parse and the script reader read them here.

// A decimal number: blanks, an optional sign, digits with an optional "." and digits
// (the mantissa may be empty), then an optional exponent: "e" or "E", an optional sign
// and at least one digit. ScanDecimal reads the longest such run from From; the piece
// [From, End) is a number exactly when IsDecimalEnd says so.
struct TDecimalScan {
  size_t SignEnd;      // the mantissa's first character
  size_t Point;        // where the "." stands, or MantissaEnd when there is none
  size_t MantissaEnd;  // past the mantissa's last digit
  size_t ExpSignEnd;   // the exponent's first digit (MantissaEnd without an exponent)
  size_t End;          // past the whole number
  bool HasExponent;
};
TDecimalScan ScanDecimal(std::string_view Text, size_t From);
// At least one character after the sign, and not inside an unfinished exponent.
constexpr bool IsDecimalEnd(const TDecimalScan& S, size_t End) {
  if (End > S.End) return false;
  if (End > S.SignEnd && End <= S.MantissaEnd) return true;
  return S.HasExponent && End > S.ExpSignEnd;
}

// "$", "%" and "&": the whole piece is one literal of at most 32 bits in that base, read
// as a signed 32-bit integer.
struct TPrefixedLiteral {
  char Prefix;
  unsigned Bits;                // per digit
  std::string_view Base;        // "hexadecimal"
  std::string_view DigitsSaid;  // the digits it takes, as a user reads them
  constexpr size_t MostDigits() const { return 32 / Bits; }
};
inline constexpr TPrefixedLiteral PrefixedLiterals[] = {
    {'$', 4, "hexadecimal", "0-9, a-f"},
    {'%', 1, "binary", "0 or 1"},
    {'&', 3, "octal", "0-7"},
};
// The literal that Prefix starts, or null.
constexpr const TPrefixedLiteral* FindPrefixedLiteral(char Prefix) {
  for (const TPrefixedLiteral& L : PrefixedLiterals)
    if (L.Prefix == Prefix) return &L;
  return nullptr;
}

// Operators users type that the language lacks, and what to write instead.
struct TLackingOperator {
  std::string_view Op;
  std::string_view Said;  // the whole hint
};
inline constexpr TLackingOperator LackingOperators[] = {
    {"<=", "there is no <=: use (a<b)|(a=b); the comparisons are <, = and >"},
    {"=<", "there is no =<: use (a<b)|(a=b); the comparisons are <, = and >"},
    {">=", "there is no >=: use (a>b)|(a=b); the comparisons are <, = and >"},
    {"=>", "there is no =>: use (a>b)|(a=b); the comparisons are <, = and >"},
    {"<>", "there is no <>: use not(a=b); the comparisons are <, = and >"},
    {"!=", "there is no !=: use not(a=b); the comparisons are <, = and >"},
    {"==", "there is no ==: a single = compares"},
    {"**", "there is no **: the power is ^, as in 2^3"},
    {"&&", "there is no &&: the logical and is &"},
    {"||", "there is no ||: the logical or is |"},
    {"!", "there is no factorial (and not(x) is the logical not)"},
    {"%", "there is no % operator: the remainder is mod(a,b); % starts a binary number"},
};
// The row of Op, or null.
constexpr const TLackingOperator* FindLackingOperator(std::string_view Op) {
  for (const TLackingOperator& L : LackingOperators)
    if (L.Op == Op) return &L;
  return nullptr;
}

// Names and the exponent letter are case-blind: whatever reads them reads a lower-cased
// copy (ASCII letters only; other bytes stay as they are).
constexpr char LowerCaseChar(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}
void LowerCaseInto(std::string& Lower, std::string_view Text);
inline std::string LowerCased(std::string_view Text) {
  std::string Lower;
  LowerCaseInto(Lower, Text);
  return Lower;
}

// A script line whose first character is one of these is a comment; so is the rest of a
// line after a statement, when it starts with one.
constexpr std::string_view CommentStarts = "#/;";
constexpr bool IsCommentStart(char C) {
  return CommentStarts.find(C) != std::string_view::npos;
}

// The two names the parser reads besides functions and one-letter variables.
constexpr std::string_view PiName = "pi";
constexpr double PiValue = 3.141592653589793;
constexpr std::string_view AnsName = "ans";  // the variable AnsVar

// Parses one expression. Returns null (and sets ParseFailed) on a syntax error.
// Throws EOverflow for a decimal literal beyond the double range.
PExprNode ParseExpression(std::string_view Text);

// The whole parse of an already lower-cased piece of text: the pieces that the recursive
// definition would pass to itself are kept on a work stack, not on the call stack.
PExprNode ParseNode(std::string_view Piece);

// Position (1-based) of the rightmost operator of Set outside all parentheses, never at
// position 1; 0 when there is none. Sets ParseFailed on unbalanced parentheses.
int32_t FindOperator(std::string_view Piece, std::string_view Set);

// "0".."9" -> 0..9, "A".."Z" and "a".."z" -> 10..35, anything else -> 255.
uint8_t DigitValue(char C);

// Nesting has no limit beyond the length of the text: every walk over a tree keeps its
// pending nodes on a stack of its own, so a deep line costs memory, never machine stack,
// and every build gives the same answer.

// ---------------------------------------------------------------------------------------
// Variables and evaluation

// The characters that name a variable: '_' (95, Ans), '`' (96) and 'a'..'z' (97..122).
// Every place that reads or checks a variable's character asks these two.
constexpr unsigned char FirstVarChar = '_', LastVarChar = 'z';
constexpr bool IsVariableChar(char C) {
  return static_cast<unsigned char>(C) >= FirstVarChar && static_cast<unsigned char>(C) <= LastVarChar;
}
// The cell of a variable character, 0 to 27.
constexpr int VarCell(char C) { return static_cast<unsigned char>(C) - FirstVarChar; }

// 28 cells, one per variable character.
struct TVarStore {
  double Cells[LastVarChar - FirstVarChar + 1];
  double& operator[](char C) { return Cells[VarCell(C)]; }
  double operator[](char C) const { return Cells[VarCell(C)]; }
};
extern TVarStore Vars;
constexpr char AnsVar = '_';
constexpr char FailVar = '`';

// Set by a math failure during an evaluation, cleared when EvaluateExpression starts.
extern bool MathFailed;

// Evaluates a tree; the result always goes into Ans as well. Never throws.
double EvaluateExpression(PExprNode Tree);

// The checked evaluation of a node and everything below it, each node's own step tested
// for failure; walked with a stack of its own, never by recursion. Returns 0 at once
// when MathFailed is already set.
double EvalNode(PExprNode Node);

// Releases a whole tree and sets the reference to null. A null reference does nothing.
void FreeExpression(PExprNode& Tree);

// The deleter of an owning pointer to a tree: releases the whole tree like FreeExpression.
struct TTreeDeleter {
  void operator()(PExprNode Tree) const { FreeExpression(Tree); }
};
using TExprTree = std::unique_ptr<TExprNode, TTreeDeleter>;

// L to the power X at extended precision, by the calculator's power rules. A failure
// shows in the floating-point exception flags (invalid, division by zero, overflow), and
// leaves a value that is not finite.
long double PowerL(double B, double X);
// B to the power 1/N by the same rules (the root): 1/N is carried beyond its rounding.
long double RootL(double B, double N);

// ---------------------------------------------------------------------------------------
// Function library

using TFunc1Handler = double (*)(int32_t Id, double X);
using TFunc2Handler = double (*)(int32_t Id, double A, double B);

// One row per function: everything the calculator knows and says about it. The parser
// reads the names and row positions, the evaluator the Id and Handler; hints,
// completion, the help pages' function tables and the fuzz dictionaries (made at build
// time, console/make_from_rows.cpp) read the names, forms and meanings.
struct TFunc1Entry {
  std::string_view Name;  // lower case, at most 15 characters
  int32_t Id;             // what Handler computes
  TFunc1Handler Handler;
  // The value depends on the argument alone, so a call with a constant argument may be
  // replaced by its value (not so for the random generator's rows).
  bool Foldable;
  std::string_view Form;       // as a user types it: "sin(x)"
  std::string_view Meaning;    // English, one line, no full stop
  std::string_view MeaningDe;  // German, UTF-8
  static constexpr int Arity = 1;
};

struct TFunc2Entry {
  std::string_view Name;
  int32_t Id;
  TFunc2Handler Handler;
  bool Foldable;
  std::string_view Form;  // "log(base,x)": no blank after the comma, as it must be typed
  std::string_view Meaning;
  std::string_view MeaningDe;
  static constexpr int Arity = 2;
};

// 47 and 7 rows, in a fixed order that trees depend on (row 0 of Func1Table is "neg");
// each ends with an unreachable "NULL" row.
extern std::vector<TFunc1Entry> Func1Table;
extern std::vector<TFunc2Entry> Func2Table;

// A handler returns the function's value. A domain error of its own sets MathFailed and
// returns 0; a floating-point failure of its computation is left in the exception flags
// (invalid, division by zero, overflow), which the calling node tests.
double Func1Handler(int32_t Id, double X);
double Func2Handler(int32_t Id, double A, double B);

// State of the one random generator: Seed := Seed * 134775813 + 1 (mod 2^32).
extern uint32_t RandomSeed;

// ---------------------------------------------------------------------------------------
// Engine lifetime

// Zeroes the variables and fills both function tables. Runs once before main() as well,
// so calling it is only needed to put the engine back into its start state.
void EngineStartup();
// Releases the function tables.
void EngineShutdown();

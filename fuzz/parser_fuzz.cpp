// Expression engine: text -> tree -> value.
//
// Input: the expression text, optionally followed by a null byte and up to 28 doubles
// (8 bytes each, little endian) for the variable cells from "_" to "z"; cells without
// bytes keep a fixed mix of ordinary and extreme values.
//
// Deep nesting (fuzz_parser_deep, the same source built with NOMIRA_FUZZ_DEEP_NESTING):
// a text "\x01" D OPEN "\x01" INNER "\x01" CLOSE, with D a digit, stands for OPEN repeated
// 2^(D+5) times (32 to 16,384), INNER, and CLOSE as often as OPEN, so that short inputs
// nest any link (calls, signs, operands, arguments) far deeper than the length limit of
// an input would allow. Such a text costs a hundred times an ordinary one, so it has a
// target of its own; fuzz_parser takes every input as it is.
//
// Every text of at most 4096 bytes is parsed twice, by the plain parser (the oracle,
// which rereads every piece) and ParseExpression itself: both fail alike, both overflow
// alike, or both build the same tree. The tree is then evaluated with a flag test at
// every node (the oracle) and three times the ordinary way; no evaluation may produce a NaN, the
// result always lands in Ans, and every evaluation gives the checked value and failure. (Where a
// failed text stops is fuzz_diagnose's part.)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fparse.h"
#include "engine/parser_oracle.h"

namespace {

constexpr double DefaultCells[28] = {0.0,
                                     0.0,
                                     1.0,
                                     -1.0,
                                     0.5,
                                     2.0,
                                     3.0,
                                     10.0,
                                     -0.0,
                                     1e308,
                                     -1e308,
                                     1e-308,
                                     4.9e-324,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     9007199254740993.0,
                                     0.1,
                                     255.0,
                                     65536.0,
                                     2147483648.0,
                                     -2147483649.0,
                                     1e15,
                                     9.2233720368547758e18,
                                     3.141592653589793,
                                     0.9999999999999999,
                                     1e-5,
                                     7.0,
                                     123456.789};

struct TParse {
  PExprNode Tree = nullptr;
  bool Failed = false;
  bool Overflow = false;
  TParseStop Stop;
};

TParse Parse(PExprNode (*Parser)(std::string_view), std::string_view Text) {
  TParse R;
  try {
    R.Tree = Parser(Text);
  } catch (const EOverflow&) {
    R.Overflow = true;
  }
  R.Failed = ParseFailed;
  if (R.Failed) R.Stop = ParseStop;
  return R;
}

[[noreturn]] void Mismatch(const char* Which, const char* What, std::string_view Text) {
  std::fprintf(stderr, "%s and the plain parser differ (%s) on %zu bytes: \"%.*s\"\n", Which, What,
               Text.size(), static_cast<int>(std::min<size_t>(Text.size(), 300)), Text.data());
  std::abort();
}

// Same shape, kinds, operators, rows, variables and constants (bit for bit, so that
// -0 and 0 differ). Walked with a stack: a chain is as deep as it is long.
bool SameTree(PExprNode A, PExprNode B) {
  std::vector<std::pair<PExprNode, PExprNode>> Pending{{A, B}};
  while (!Pending.empty()) {
    const auto [X, Y] = Pending.back();
    Pending.pop_back();
    if ((X == nullptr) != (Y == nullptr)) return false;
    if (X == nullptr) continue;
    if (X->Kind != Y->Kind) return false;
    switch (X->Kind) {
      case nkConst:
        if (std::memcmp(&X->Value, &Y->Value, sizeof(double)) != 0) return false;
        break;
      case nkVariable:
        if (X->VarName != Y->VarName) return false;
        break;
      case nkOperator:
      case nkFunc2:
        if (X->OpChar != Y->OpChar) return false;
        Pending.emplace_back(X->Left, Y->Left);
        Pending.emplace_back(X->Right, Y->Right);
        break;
      case nkFunc1:
        if (X->Index != Y->Index) return false;
        Pending.emplace_back(X->Left, Y->Left);
        break;
      default:
        return false;
    }
  }
  return true;
}

#if defined(NOMIRA_FUZZ_DEEP_NESTING)
// The text a deep-nesting input stands for; the input itself otherwise.
std::string_view Expand(std::string_view Input, std::string& Buffer) {
  if (Input.size() < 2 || Input[0] != '\x01' || Input[1] < '0' || Input[1] > '9') return Input;
  const std::string_view Rest = Input.substr(2);
  const size_t A = Rest.find('\x01');
  const size_t B = A == std::string_view::npos ? A : Rest.find('\x01', A + 1);
  if (B == std::string_view::npos) return Input;
  const std::string_view Open = Rest.substr(0, A), Inner = Rest.substr(A + 1, B - A - 1),
                         Close = Rest.substr(B + 1);
  const size_t Levels = size_t{1} << (Input[1] - '0' + 5);
  Buffer.clear();
  Buffer.reserve(Levels * (Open.size() + Close.size()) + Inner.size());
  for (size_t I = 0; I < Levels; ++I) Buffer += Open;
  Buffer += Inner;
  for (size_t I = 0; I < Levels; ++I) Buffer += Close;
  return Buffer;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const char* Bytes = reinterpret_cast<const char*>(Data);
  const void* Nul = std::memchr(Data, 0, Size);
  const size_t TextSize = Nul ? static_cast<size_t>(static_cast<const uint8_t*>(Nul) - Data) : Size;
#if defined(NOMIRA_FUZZ_DEEP_NESTING)
  static std::string Expanded;
  const std::string_view Text = Expand(std::string_view(Bytes, TextSize), Expanded);
#else
  const std::string_view Text(Bytes, TextSize);
#endif

  for (int I = 0; I < 28; ++I) Vars.Cells[I] = DefaultCells[I];
  size_t At = TextSize + 1;
  for (int I = 0; I < 28 && At + 8 <= Size; ++I, At += 8) {
    double V;
    std::memcpy(&V, Data + At, 8);
    Vars.Cells[I] = std::isnan(V) ? 0.0 : V;  // no cell can ever hold a NaN
  }
  RandomSeed = 12345;
  MathFailed = false;

  TParse Public = Parse(ParseExpression, Text);
  if (Text.size() <= 4096) {
    TParse Plain = Parse(ParseExpressionPlain, Text);
    const char* Which = "ParseExpression";
    if (Plain.Overflow != Public.Overflow) Mismatch(Which, "overflow", Text);
    if (Plain.Failed != Public.Failed) Mismatch(Which, "ParseFailed", Text);
    if (Plain.Failed &&
        (Plain.Stop.Reason != Public.Stop.Reason || Plain.Stop.Start != Public.Stop.Start ||
         Plain.Stop.Length != Public.Stop.Length))
      Mismatch(Which, "where and why it stopped", Text);
    if (!SameTree(Plain.Tree, Public.Tree)) Mismatch(Which, "tree", Text);
    if (Plain.Failed && Plain.Tree != nullptr) Mismatch("plain", "tree after a failure", Text);
    if (!Plain.Failed && !Plain.Overflow && Plain.Tree == nullptr)
      Mismatch("plain", "no tree", Text);
    FreeExpression(Plain.Tree);
  }

  if (Public.Tree != nullptr) {
    // The evaluation with a flag test at every node decides; the ordinary evaluation,
    // three times from the same state, must give the same value and the same failure bit
    // for bit.
    const TVarStore Before = Vars;
    RandomSeed = 12345;
    const double Want = EvaluateExpressionChecked(Public.Tree);
    const bool WantFailed = MathFailed;
    if (std::isnan(Want)) {
      std::fprintf(stderr, "evaluation produced a NaN\n");
      std::abort();
    }
    for (int Round = 0; Round < 3; ++Round) {
      Vars = Before;
      RandomSeed = 12345;
      const double V = EvaluateExpression(Public.Tree);
      if (std::memcmp(&V, &Vars[AnsVar], sizeof V) != 0) {
        std::fprintf(stderr, "the result did not land in Ans\n");
        std::abort();
      }
      if (std::memcmp(&V, &Want, sizeof V) != 0 || MathFailed != WantFailed) {
        std::fprintf(stderr, "evaluation %d gave %a (failed %d), the checked one %a (failed %d)\n",
                     Round + 1, V, MathFailed, Want, WantFailed);
        std::abort();
      }
    }
    FreeExpression(Public.Tree);
    if (Public.Tree != nullptr) std::abort();
  }
  return 0;
}

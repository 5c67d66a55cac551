// Output formatting: FormatNumber, FormatFixed and FormatValue on any double, width,
// decimals and base.
//
// Input layout (missing bytes read as zero): 8 bytes the double (little endian), 4 bytes
// the width (Param), 4 bytes the decimals, 1 byte Ch (bits per digit 1..4 selects a base
// form). The texts must read back as the value they stand for.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/Format.h"

namespace {

[[noreturn]] void Wrong(const char* What, double X, int32_t W, int32_t D, int Ch,
                        const std::string& Text) {
  std::fprintf(stderr, "%s: x=%.17g (%a) w=%d d=%d ch=%d -> %zu chars \"%.300s\"\n", What, X, X, W,
               D, Ch, Text.size(), Text.c_str());
  std::abort();
}

// Reads Text as a number the way the C library does (the fuzzer runs in the C locale).
bool ReadBack(const std::string& Text, long double& V) {
  size_t First = Text.find_first_not_of(' ');
  if (First == std::string::npos) return false;
  const char* Begin = Text.c_str() + First;
  char* End = nullptr;
  V = std::strtold(Begin, &End);  // long double: a rounded text may lie beyond DBL_MAX
  return End == Text.c_str() + Text.size() && End != Begin;
}

void CheckGeneral(double X) {
  const std::string S = FormatNumber(X);
  if (S.empty()) Wrong("FormatNumber empty", X, 0, 0, 0, S);
  if (std::isnan(X)) return;
  if (std::isinf(X)) {
    if (S != (X < 0 ? "-INF" : "INF")) Wrong("FormatNumber infinity", X, 0, 0, 0, S);
    return;
  }
  for (char C : S)
    if (!((C >= '0' && C <= '9') || C == '.' || C == '-' || C == 'E'))
      Wrong("FormatNumber character", X, 0, 0, 0, S);
  long double Back;
  if (!ReadBack(S, Back)) Wrong("FormatNumber unreadable", X, 0, 0, 0, S);
  // Fifteen significant digits: within a few parts in 10^15, or one step of the
  // subnormal grid.
  const long double Err = std::fabs(Back - X);
  if (Err > std::fabs(X) * 6e-15L && Err > 0x1p-1074L) Wrong("FormatNumber value", X, 0, 0, 0, S);
  if (S.size() > 24) Wrong("FormatNumber length", X, 0, 0, 0, S);
}

void CheckFixed(double X, int32_t W, int32_t D) {
  const std::string S = FormatFixed(X, W, D);
  if (S.empty() || S.size() > 255) Wrong("FormatFixed length", X, W, D, 0, S);
  const int32_t Width = std::clamp(W, 0, 255);
  if (S.size() < static_cast<size_t>(Width)) Wrong("FormatFixed narrower than W", X, W, D, 0, S);
  if (std::isnan(X) || std::isinf(X)) return;
  long double Back;
  if (!ReadBack(S, Back)) Wrong("FormatFixed unreadable", X, W, D, 0, S);
  const double M = std::fabs(X);
  if (M >= 0x1p120) {
    if (std::fabs(Back - X) > M * 1e-1L) Wrong("FormatFixed scientific value", X, W, D, 0, S);
    return;
  }
  const int32_t Dec = std::clamp(D, 0, 216);
  const size_t Dot = S.find('.');
  if (Dec == 0 ? Dot != std::string::npos : S.size() - Dot - 1 != static_cast<size_t>(Dec))
    Wrong("FormatFixed decimals", X, W, D, 0, S);
  // Eighteen significant digits (seventeen decimals below 10), then D decimals.
  const long double Bound = 0.5L * std::pow(10.0L, -Dec) + M * 2e-17L + 1e-17L;
  if (std::fabs(Back - X) > Bound * 1.0000001L) Wrong("FormatFixed value", X, W, D, 0, S);
}

void CheckValue(double X, int32_t W, int32_t D, unsigned char Ch) {
  if (std::isnan(X)) return;  // no expression ever yields a NaN
  TCommand Cmd;
  Cmd.Op = opWrite;
  Cmd.Ch = static_cast<char>(Ch);
  Cmd.Expr.reset(new TExprNode{});
  Cmd.Expr->Kind = nkConst;
  Cmd.Expr->Value = X;
  Cmd.Param = W;
  Cmd.Decimals = D;
  MathFailed = false;
  const std::string S = FormatValue(Cmd);
  if (std::memcmp(&Vars[AnsVar], &X, sizeof X) != 0) Wrong("FormatValue Ans", X, W, D, Ch, S);
  if (Ch >= 1 && Ch <= 4) {
    const bool InRange = X >= -9223372036854775808.0 && X < 9223372036854775808.0;
    if (MathFailed == InRange) Wrong("FormatValue base failure", X, W, D, Ch, S);
    if (S.empty() || S.size() > 1000) Wrong("FormatValue base length", X, W, D, Ch, S);
    if (W > 0 && W <= 32 && S.size() != static_cast<size_t>(W))
      Wrong("FormatValue base width", X, W, D, Ch, S);
    const int Base = 1 << Ch;
    for (char C : S) {
      const int V = C >= 'A' ? C - 'A' + 10 : C - '0';
      if (V < 0 || V >= Base) Wrong("FormatValue base digit", X, W, D, Ch, S);
    }
    if (InRange && W <= 0 && Ch == 4) {
      // Without a width: the low 32 bits of the truncated value, in hex, no leading zeros.
      char Want[16];
      std::snprintf(Want, sizeof Want, "%X",
                    static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(X))));
      if (S != Want) Wrong("FormatValue hex", X, W, D, Ch, S);
    }
    return;
  }
  if (MathFailed) Wrong("FormatValue failed", X, W, D, Ch, S);
  if (D < 0) {
    const std::string G = FormatNumber(X);
    const size_t Width = static_cast<size_t>(std::clamp(W, 0, 1000));
    if (S.size() != std::max(Width, G.size()) || S.compare(S.size() - G.size(), G.size(), G) != 0)
      Wrong("FormatValue general", X, W, D, Ch, S);
  } else if (S != FormatFixed(X, W, D)) {
    Wrong("FormatValue fixed", X, W, D, Ch, S);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  uint8_t Buf[17] = {};
  std::memcpy(Buf, Data, std::min(Size, sizeof Buf));
  double X;
  int32_t W, D;
  std::memcpy(&X, Buf, 8);
  std::memcpy(&W, Buf + 8, 4);
  std::memcpy(&D, Buf + 12, 4);
  const unsigned char Ch = Buf[16];

  CheckGeneral(X);
  CheckFixed(X, W, D);
  CheckValue(X, W, D, Ch);
  return 0;
}

// Number and write-command output text.
//
// Digits come from the exact decimal expansion of the double (std::to_chars), never from
// printf or streams, so the locale can neither change the separator nor the digits.
#include "console/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A finite positive double as 0.Digits x 10^Exp, Digits without leading or trailing zeros.
struct TDecimal {
  std::string Digits;
  int Exp = 0;
};

// M rounded to Precision + 1 significant digits, ties to even (to_chars rounds the exact
// value of the double).
TDecimal DecimalDigits(double M, int Precision) {
  char Buf[800];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, M, std::chars_format::scientific, Precision);
  const std::string_view Text(Buf, static_cast<size_t>(R.ptr - Buf));
  const size_t E = Text.find('e');
  TDecimal D;
  D.Digits.reserve(E);
  for (size_t I = 0; I < E; ++I)
    if (Text[I] != '.') D.Digits += Text[I];
  while (D.Digits.size() > 1 && D.Digits.back() == '0') D.Digits.pop_back();
  int Exp10 = 0;
  std::from_chars(Text.data() + E + 1 + (Text[E + 1] == '+' ? 1 : 0), Text.data() + Text.size(),
                  Exp10);
  D.Exp = Exp10 + 1;
  return D;
}

// The longest exact expansion of a double has 767 significant digits; with a few more
// requested, to_chars writes every one of them and only zeros after.
TDecimal ExactDecimal(double M) {
  return DecimalDigits(M, 770);
}

// Adds one unit to the last digit, carrying leftward. Returns true when the carry runs out
// of the first digit, which then becomes "1" followed by zeros (one digit longer).
bool IncrementDigits(std::string& S) {
  for (size_t I = S.size(); I-- > 0;) {
    if (S[I] != '9') {
      ++S[I];
      return false;
    }
    S[I] = '0';
  }
  S.insert(S.begin(), '1');
  return true;
}

// X x 10^Shift rounded to an integer, ties to even, as decimal digits without leading
// zeros ("0" for zero).
std::string RoundToInteger(const TDecimal& X, int Shift) {
  const int IntDigits = X.Exp + Shift;
  if (IntDigits < 0) return "0";
  if (IntDigits == 0) {
    // 0.d1d2...: above one half rounds to 1, exactly one half to the even 0.
    const bool Up = X.Digits[0] > '5' || (X.Digits[0] == '5' && X.Digits.size() > 1);
    return Up ? "1" : "0";
  }
  const size_t N = static_cast<size_t>(IntDigits);
  std::string R = X.Digits.substr(0, N);
  if (R.size() < N) R.append(N - R.size(), '0');
  if (X.Digits.size() > N) {
    const char Next = X.Digits[N];
    const bool More = X.Digits.size() > N + 1;  // no trailing zeros: anything left is > 0
    const bool Odd = (R.back() - '0') % 2 == 1;
    if (Next > '5' || (Next == '5' && (More || Odd))) IncrementDigits(R);
  }
  return R;
}

// X rounded to Sig significant digits; HalfUp rounds ties away from zero, otherwise to even.
TDecimal RoundSignificant(const TDecimal& X, int Sig, bool HalfUp) {
  if (static_cast<int>(X.Digits.size()) <= Sig) return X;
  TDecimal R;
  R.Digits = X.Digits.substr(0, static_cast<size_t>(Sig));
  R.Exp = X.Exp;
  const char Next = X.Digits[static_cast<size_t>(Sig)];
  const bool More = static_cast<int>(X.Digits.size()) > Sig + 1;
  const bool Odd = (R.Digits.back() - '0') % 2 == 1;
  if (Next > '5' || (Next == '5' && (HalfUp || More || Odd))) {
    if (IncrementDigits(R.Digits)) {
      R.Digits.pop_back();
      ++R.Exp;
    }
  }
  while (R.Digits.size() > 1 && R.Digits.back() == '0') R.Digits.pop_back();
  return R;
}

std::string PadLeft(std::string S, size_t Width, char Fill) {
  if (S.size() < Width) S.insert(0, Width - S.size(), Fill);
  return S;
}

// The general form honours widths in full, but a console line shows only its first 251
// characters: padding stops here so that a width near 2^31 cannot allocate gigabytes.
constexpr int32_t MaxGeneralWidth = 1000;

constexpr int32_t MaxFixedWidth = 255;
constexpr int32_t MaxFixedDecimals = 216;

// Digits of m for the fixed form: m scaled to 1 <= q < 16 (or q = m below 10) as
// m = q x 10^K, then q x 10^17 rounded to an integer, written with 18 digits (zeros on the
// left) or 19 when it reaches 10^18.
struct TFixedDigits {
  std::string S;
  int K = 0;
};

TFixedDigits FixedDigits(double M) {
  TFixedDigits F;
  if (M == 0) {
    F.S.assign(18, '0');
    return F;
  }
  const TDecimal X = ExactDecimal(M);
  if (M >= 10) {
    const int E = std::ilogb(M);
    F.K = E * 19728 / 65536;
    // q = m / 10^K >= 16, decided exactly: m = 0.Digits x 10^Exp against 0.16 x 10^(K+2).
    if (X.Exp > F.K + 2 || (X.Exp == F.K + 2 && X.Digits.compare("16") >= 0)) ++F.K;
  }
  F.S = PadLeft(RoundToInteger(X, 17 - F.K), 18, '0');
  return F;
}

// Fixed form from 2^120 on: a mantissa of N significant digits and a four-digit exponent.
std::string FixedScientific(bool Negative, double M, int32_t W) {
  const int N = std::clamp(W - 8, 2, 18);
  const TFixedDigits F = FixedDigits(M);
  int Exp = F.K + (F.S.size() == 19 ? 1 : 0);
  std::string Mantissa = F.S.substr(0, static_cast<size_t>(N));
  if (F.S[static_cast<size_t>(N)] >= '5' && IncrementDigits(Mantissa)) {
    Mantissa.pop_back();
    ++Exp;
  }
  std::string Out(1, Negative ? '-' : ' ');
  Out += Mantissa[0];
  Out += '.';
  Out.append(Mantissa, 1);
  Out += 'E';
  Out += Exp < 0 ? '-' : '+';
  const std::string ExpDigits = std::to_string(Exp < 0 ? -Exp : Exp);
  Out += PadLeft(ExpDigits, 4, '0');
  return PadLeft(std::move(Out), static_cast<size_t>(std::max(W, 0)), ' ');
}

std::string BaseForm(double V, int Bits, int32_t Width) {
  // Beyond the signed 64-bit range (or infinite) a value has no base text: the write fails
  // like a math failure and the executor drops it.
  if (!(V >= -9223372036854775808.0 && V < 9223372036854775808.0)) {
    MathFailed = true;
    V = 0;
  }
  static constexpr char DigitTable[] = "0123456789ABCDEF";
  uint32_t U = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(V)));
  const uint32_t Mask = (1u << Bits) - 1;
  char Buf[32];  // 32 binary digits at most
  char* First = Buf + sizeof Buf;
  do {
    *--First = DigitTable[U & Mask];
    U >>= Bits;
  } while (U != 0);
  std::string Text(First, Buf + sizeof Buf);
  if (Width > 0) {
    // Compiled writes give at most 32 digits; a command built any other way must not
    // make a width near 2^31 allocate gigabytes of zeros.
    const size_t W = static_cast<size_t>(std::min(Width, MaxGeneralWidth));
    if (Text.size() < W)
      Text.insert(0, W - Text.size(), '0');
    else
      Text.erase(0, Text.size() - W);
  }
  return Text;
}

}  // namespace

std::string FormatNumber(double X) {
  if (X == 0) return "0";
  if (std::isnan(X)) return "NAN";
  const bool Negative = X < 0;
  if (std::isinf(X)) return Negative ? "-INF" : "INF";
  // A whole number below 10^15 has at most the 15 digits shown, so it prints as itself;
  // this way costs a tenth of the general one, which a batch of piped lines (mostly
  // such results) spends per line.
  if (std::fabs(X) < 1e15 && X == std::trunc(X)) return std::to_string(static_cast<int64_t>(X));

  // Eighteen digits first, then 15 judged on the 16th alone: the rounding that the
  // calculator has always shown, ties at ...500 going up.
  const TDecimal D18 = DecimalDigits(std::fabs(X), 17);
  const TDecimal D = RoundSignificant(D18, 15, true);
  const std::string& Digits = D.Digits;
  const int N = static_cast<int>(Digits.size());
  const int E = D.Exp;

  std::string Out = Negative ? "-" : "";
  if (E > 15 || E < -3) {
    Out += Digits[0];
    if (N > 1) {
      Out += '.';
      Out.append(Digits, 1);
    }
    Out += 'E';
    Out += std::to_string(E - 1);
  } else if (E > 0) {
    if (N <= E) {
      Out += Digits;
      Out.append(static_cast<size_t>(E - N), '0');
    } else {
      Out.append(Digits, 0, static_cast<size_t>(E));
      Out += '.';
      Out.append(Digits, static_cast<size_t>(E));
    }
  } else {
    Out += "0.";
    Out.append(static_cast<size_t>(-E), '0');
    Out += Digits;
  }
  return Out;
}

std::string FormatFixed(double X, int32_t W, int32_t D) {
  // A negative width pads nothing, like 0; clamping it here also keeps W - 8 below from
  // overflowing for widths near -2^31.
  W = std::clamp(W, 0, MaxFixedWidth);
  D = std::clamp(D, 0, MaxFixedDecimals);
  const size_t Width = static_cast<size_t>(std::max(W, 0));
  const bool Negative = std::signbit(X);
  if (std::isnan(X)) return PadLeft("Nan", Width, ' ');
  if (std::isinf(X)) return PadLeft(Negative ? "-Inf" : "+Inf", Width, ' ');

  const double M = std::fabs(X);
  if (M >= 0x1p120) return FixedScientific(Negative, M, W);

  const TFixedDigits F = FixedDigits(M);
  std::string S = F.S;
  size_t I = static_cast<size_t>(F.K) + (S.size() == 19 ? 2 : 1);
  const size_t P = I + static_cast<size_t>(D);
  if (S.size() > P) {
    const bool Up = S[P] >= '5';
    S.resize(P);
    if (Up && IncrementDigits(S)) ++I;
  } else {
    S.append(P - S.size(), '0');
  }

  std::string Out = Negative ? "-" : "";
  Out.append(S, 0, I);
  if (D > 0) {
    Out += '.';
    Out.append(S, I, std::string::npos);
  }
  return PadLeft(std::move(Out), Width, ' ');
}

std::string FormatValue(const TCommand& Cmd) {
  if (Cmd.Expr == nullptr) return Cmd.Text;
  double V = EvaluateExpression(Cmd.Expr.get());
  // A failed evaluation may still return a partial value; its text is built from 0.
  if (MathFailed) V = 0;

  const int Bits = static_cast<unsigned char>(Cmd.Ch);
  if (Bits >= 1 && Bits <= 4) return BaseForm(V, Bits, Cmd.Param);
  if (Cmd.Decimals < 0) {
    const int32_t W = std::min(Cmd.Param, MaxGeneralWidth);
    return PadLeft(FormatNumber(V), static_cast<size_t>(std::max(W, 0)), ' ');
  }
  return FormatFixed(V, Cmd.Param, Cmd.Decimals);
}

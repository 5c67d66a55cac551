// Number and write-command output text.
#include "console/Format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

// The expected texts below rely on the exact binary value of this double: at 17 decimals it reads
// 3.14159265358979312, which is why PiTwentyDecimals does not end in the digits of pi itself.
const double Pi = 3.141592653589793;
const double Inf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------------------
// General form

struct TNumberCase {
  // Becomes the suffix of the generated test's name, so it must be unique within the table and
  // made of letters and digits only, as GoogleTest requires.
  const char* Name;
  double Value;
  const char* Text;
};

// Built at run time: GCC 12 with -frounding-math garbles a static array whose initialiser
// holds std::numeric_limits<double>::denorm_min() (the entries after it shift).
std::vector<TNumberCase> NumberCases() {
  // The notation is chosen after rounding to 15 digits, not before: 999999999999999.9 rounds to
  // 1E15 and takes the exponent form, and the double just below 0.0001 rounds up to it and stays
  // positional. 1234567890123445 has a 5 as its 16th digit after an even 4; the expected ...345
  // pins rounding half up, where half to even would give ...344.
  return {
      {"Integer", 20, "20"},
      {"SumOfTenths", 0.1 + 0.2, "0.3"},
      {"OneThird", 1.0 / 3, "0.333333333333333"},
      {"TwoThirdsRoundsUp", 2.0 / 3, "0.666666666666667"},
      {"Pi", Pi, "3.14159265358979"},
      {"Negative", -2.5, "-2.5"},
      {"FifteenNines", 999999999999999, "999999999999999"},
      {"TenToFifteen", 1e15, "1E15"},
      {"NegativeFifteenNines", -999999999999999, "-999999999999999"},
      {"NegativeTenToFifteen", -1e15, "-1E15"},
      {"WholeWithTrailingZeros", 1e14, "100000000000000"},
      {"WholeBelowOne", -1, "-1"},
      {"SixteenDigits", 1234567890123456, "1.23456789012346E15"},
      {"SixteenthDigitFiveRoundsUp", 1234567890123445, "1.23456789012345E15"},
      {"TwoToSixtyThree", 9223372036854775808.0, "9.22337203685478E18"},
      {"SmallestPositional", 0.0001, "0.0001"},
      {"BelowPositional", 0.00001, "1E-5"},
      {"SmallWithFraction", 1.5e-7, "1.5E-7"},
      {"LargestDouble", std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {"NegativeZero", -0.0, "0"},
      {"RoundsIntoExponentForm", 999999999999999.9, "1E15"},
      {"CarryIntoNewDigit", std::nextafter(0.0001, 0.0), "0.0001"},
      {"NegativeExponentForm", -1.25e-10, "-1.25E-10"},
      {"LargeExponentNoPlusNoZeros", 1e100, "1E100"},
      {"PositionalWithTrailingZerosOfE", 1.5e14, "150000000000000"},
      {"PositionalFraction", 123.456, "123.456"},
      {"Infinity", Inf, "INF"},
      {"NegativeInfinity", -Inf, "-INF"},
  };
}

class FormatNumberTable : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(FormatNumberTable, WritesTheGeneralForm) {
  EXPECT_EQ(FormatNumber(GetParam().Value), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatNumberTable, ::testing::ValuesIn(NumberCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Decimal exponent E of |X| = 0.d1d2... x 10^E, from the exact expansion.
int DecimalExponent(double X) {
  // The shortest scientific text of a double fits in 24 characters, so the conversion cannot run
  // out of room and its error code is not looked at.
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(X), std::chars_format::scientific);
  const std::string Text(Buf, R.ptr);
  // The scientific text has one digit before the point while E counts from 0.d1d2, hence the + 1:
  // 123.456 gives "1.23456e+02", so 2 + 1 = 3.
  return std::stoi(Text.substr(Text.find('e') + 1)) + 1;
}

// The text, read back, must be the value to within half a unit of its 15th significant
// digit; a little more is allowed for the 18-digit step in between and for the read-back
// rounding of the text to a double.
TEST(FormatNumberProperty, ReadsBackWithinHalfAUnitOfTheFifteenthDigit) {
  // A fixed seed repeats the same sequence on each run with the same standard library, so a
  // failing value can be reproduced.
  std::mt19937_64 Random(20240611);
  std::uniform_int_distribution<uint64_t> Bits;
  std::uniform_real_distribution<double> Mantissa(1, 10);
  std::uniform_int_distribution<int> Exponent(-20, 20);
  for (int I = 0; I < 20000; ++I) {
    double X;
    if (I % 2 == 0) {
      // Any normal double, sign included.
      do {
        // Zeros, subnormals, infinities and NaNs are drawn again. The relative part of the error
        // bound needs the full precision of a normal double, and DecimalExponent finds no exponent
        // to read in "inf" or "nan".
        X = std::bit_cast<double>(Bits(Random));
      } while (!std::isnormal(X));
    } else {
      // Values around the switch between positional and exponent notation.
      X = Mantissa(Random) * std::pow(10.0, Exponent(Random));
      if (Bits(Random) & 1) X = -X;
    }
    const std::string Text = FormatNumber(X);
    double Back = 0;
    // from_chars ignores the locale and does not skip blanks or accept a leading plus, so it is a
    // stricter reader than strtod.
    const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), Back);
    ASSERT_EQ(R.ec, std::errc()) << Text;
    // Reading must use up the whole text; otherwise a number followed by stray characters would
    // pass.
    ASSERT_EQ(R.ptr, Text.data() + Text.size()) << Text;
    // The value of one step in the 15th significant digit. For 123.456 the exponent is 3, so Unit
    // is 10^-12 and the bound below is about 5.3E-13.
    const long double Unit = std::pow(10.0L, DecimalExponent(X) - 15);
    const long double Error = std::fabs(static_cast<long double>(Back) - X);
    ASSERT_LE(Error, 0.5005L * Unit + std::fabs(static_cast<long double>(X)) * 0x1p-52L)
        << "value " << X << " text " << Text;
    EXPECT_EQ(Text.find_first_of("+,"), std::string::npos) << Text;
  }
}

// ---------------------------------------------------------------------------------------
// Fixed form

struct TFixedCase {
  const char* Name;
  double Value;
  // W is the least width, filled with blanks on the left; D is the number of decimals. In the
  // scientific form D has no effect and W sets the number of mantissa digits instead.
  int32_t W, D;
  // A std::string rather than a literal pointer, because some expected texts are built from long
  // runs of blanks or zeros.
  std::string Text;
};

std::vector<TFixedCase> FixedCases() {
  // From 2^120 (about 1.33E36) on, the scientific form is used, with W - 8 mantissa digits held
  // between 2 and 18: width 12 gives the 4 digits of 1.000, width 0 gives 2, and width 255 gives
  // 18 digits, or 26 characters, after 229 blanks. Below that limit halves round away from zero,
  // judged on 17 decimals: 0.045 is stored slightly low but reads as 0.04500000000000000 there and
  // goes up, while 2.675 reads as 2.67499999999999982 and stays down.
  return {
      {"PiWidthEight", Pi, 8, 3, "   3.142"},
      {"TwoDecimalsPadded", 123.456, 10, 2, "    123.46"},
      {"HalfRoundsAwayFromZero", 2.5, 0, 0, "3"},
      {"OneHalfToOne", 0.5, 0, 0, "1"},
      {"MinusOneHalfToMinusOne", -0.5, 0, 0, "-1"},
      {"EighthToTwoDecimals", 0.125, 0, 2, "0.13"},
      {"HalfJudgedOnSeventeenPlaces", 0.045, 0, 2, "0.05"},
      {"BelowHalfStaysDown", 2.675, 0, 2, "2.67"},
      {"NegativeRoundsToZeroKeepsSign", -0.001, 0, 2, "-0.00"},
      {"NegativeZeroKeepsSign", -0.0, 5, 2, "-0.00"},
      {"WiderTextIsNotCut", 1234.5, 3, 1, "1234.5"},
      {"ZerosBeyondSeventeenPlaces", 1.0 / 3, 0, 20, "0.33333333333333331000"},
      {"PiTwentyDecimals", Pi, 0, 20, "3.14159265358979312000"},
      {"TenToFifteen", 1e15, 0, 2, "1000000000000000.00"},
      {"WidthCappedAt255", 7, 300, 1, std::string(252, ' ') + "7.0"},
      {"ScientificFromTwoToThe120", 2e36, 0, 2, " 2.0E+0036"},
      {"ScientificTenToForty", 1e40, 0, 2, " 1.0E+0040"},
      {"ScientificNegative", -1e40, 0, 2, "-1.0E+0040"},
      {"ScientificMantissaFromWidth", 1e40, 12, 2, " 1.000E+0040"},
      {"ScientificRoundsHalfUp", 1.05e40, 0, 2, " 1.1E+0040"},
      {"ScientificDecimalsIgnored", -2.5e40, 20, 5, "-2.50000000000E+0040"},
      {"ScientificMantissaAtMostEighteen", 1e40, 255, 0,
       std::string(229, ' ') + " 1.00000000000000003E+0040"},
      // Digits past the 19th significant one are zeros.
      {"StillPositionalBelowTwoToThe120", 1.2e36, 0, 0, "1199999999999999962000000000000000000"},
      {"Zero", 0, 0, 3, "0.000"},
      {"RoundingCarriesIntoNewDigit", 9.999, 0, 2, "10.00"},
      {"NegativeWidthAddsNothing", 1.5, -4, 1, "1.5"},
      {"Infinity", Inf, 6, 2, "  +Inf"},
      {"NegativeInfinity", -Inf, 0, 2, "-Inf"},
      {"LargestPositionalAtFullDecimals", 1.2e36, 255, 300,
       " 1199999999999999962000000000000000000." + std::string(216, '0')},
  };
}

class FormatFixedTable : public ::testing::TestWithParam<TFixedCase> {};

TEST_P(FormatFixedTable, WritesTheFixedForm) {
  const TFixedCase& C = GetParam();
  const std::string Text = FormatFixed(C.Value, C.W, C.D);
  EXPECT_EQ(Text, C.Text);
  // The limit must hold even where the table asks for a width or decimals of 300; the width is
  // capped and the decimals are cut to fit.
  EXPECT_LE(Text.size(), 255u);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatFixedTable, ::testing::ValuesIn(FixedCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Every positional text below 2^120 carries exactly the asked decimals and the integer
// part of the value, and the scientific texts are N + 8 characters.
TEST(FormatFixedShape, IntegerDigitsAndDecimalsMatchTheValue) {
  std::mt19937_64 Random(7);
  // Drawing the logarithm evenly gives each power of ten the same share; drawing X itself evenly
  // would yield almost nothing but huge values.
  std::uniform_real_distribution<double> Log10(-5, 36);
  for (int I = 0; I < 5000; ++I) {
    const double X = std::pow(10.0, Log10(Random));
    const int32_t D = static_cast<int32_t>(Random() % 6);
    const std::string Text = FormatFixed(X, 0, D);
    // The scientific form does not carry D decimals, so the checks below hold only under this
    // limit.
    if (X >= 0x1p120) continue;
    const size_t Point = Text.find('.');
    // With D = 0 the point itself must be missing, not just the digits after it.
    ASSERT_EQ(D == 0, Point == std::string::npos) << Text;
    if (D > 0) {
      ASSERT_EQ(Text.size() - Point - 1, static_cast<size_t>(D)) << Text;
    }
    // strtold follows the C locale, so this needs a point locale to be active;
    // CommaLocale::TearDown puts "C" back for that reason.
    long double Back = std::strtold(Text.c_str(), nullptr);
    // The first term is half a unit of the last decimal. The second grows with X and covers large
    // values, whose digits after the 19th are written as zeros.
    ASSERT_LE(std::fabs(Back - X), 0.5L * std::pow(10.0L, -D) + X * 1e-17L) << X << " " << Text;
  }
}

// ---------------------------------------------------------------------------------------
// FormatValue: write commands built by hand around constant trees

PExprNode Const(double V) {
  // The caller gets a bare pointer and must pass it on, either as a branch to Operator or as the
  // root to TWrite.
  PExprNode N = new TExprNode{};
  N->Kind = nkConst;
  N->Value = V;
  return N;
}

// Links L and R in without copying them, so a node must not be used in two places or in two trees.
PExprNode Operator(char Op, PExprNode L, PExprNode R) {
  PExprNode N = new TExprNode{};
  N->Kind = nkOperator;
  N->OpChar = Op;
  N->Left = L;
  N->Right = R;
  return N;
}

PExprNode Variable(char Name) {
  PExprNode N = new TExprNode{};
  N->Kind = nkVariable;
  N->VarName = Name;
  return N;
}

// A write command that owns its tree for the length of a test.
struct TWrite {
  TCommand Cmd;
  // Base 0 asks for decimal output. Decimals of -1 then selects the general form and 0 or more the
  // fixed form; a Param of -1 means no width was given.
  TWrite(PExprNode Tree, char Base, int32_t Param, int32_t Decimals = -1) {
    Cmd.Op = opWriteLn;
    Cmd.Expr.reset(Tree);
    Cmd.Ch = Base;
    Cmd.Param = Param;
    Cmd.Decimals = Decimals;
  }
};

// The values are the bits one digit stands for. 32 bits make 8 hex digits but 11 octal ones, the
// topmost holding only 2 bits, so -1 in octal starts with 3.
constexpr char Hex = 4, Bin = 1, Oct = 3;

struct TValueCase {
  const char* Name;
  double Value;
  char Base;
  int32_t Param, Decimals;
  std::string Text;
};

std::vector<TValueCase> ValueCases() {
  // Base output drops the fraction toward zero, then shows the low 32 bits of the 64-bit integer:
  // 2^32 + 5 gives 5, and -10.9 becomes -10, or FFFFFFF6. A width there is an exact digit count
  // that can cut, 0x12345 at width 2 giving 45, whereas a decimal width only pads. The huge base
  // width ends at 1000 digits.
  return {
      {"HexMinusOne", -1, Hex, -1, -1, "FFFFFFFF"},
      {"OctMinusOne", -1, Oct, -1, -1, "37777777777"},
      {"BinMinusOne", -1, Bin, -1, -1, std::string(32, '1')},
      {"WrapsAboveTwoToThe32", 4294967296.0 + 5, Hex, -1, -1, "5"},
      {"HexWidthPadsWithZeros", 255, Hex, 4, -1, "00FF"},
      {"HexWidthKeepsLastDigits", 0x12345, Hex, 2, -1, "45"},
      {"BinWidthEight", 5, Bin, 8, -1, "00000101"},
      {"OctMinusOneWidthTen", -1, Oct, 10, -1, "7777777777"},
      {"BaseZero", 0, Hex, -1, -1, "0"},
      {"BaseZeroWidthFour", 0, Hex, 4, -1, "0000"},
      {"TruncatesTowardZeroNegative", -0.5, Hex, -1, -1, "0"},
      {"TruncatesTowardZeroBinary", 10.9, Bin, -1, -1, "1010"},
      {"NegativeTruncatedHex", -10.9, Hex, -1, -1, "FFFFFFF6"},
      {"JustBelowTwoToThe32", 4294967295.9, Hex, -1, -1, "FFFFFFFF"},
      {"MinInt32", -2147483648.0, Hex, -1, -1, "80000000"},
      {"TopOctalDigitTakesTwoBits", 2147483648.0 * 1.5, Oct, -1, -1, "30000000000"},
      {"MinInt64LowBitsZero", -9223372036854775808.0, Hex, -1, -1, "0"},
      {"GeneralPaddedToWidth", 2.5, 0, 8, -1, "     2.5"},
      {"GeneralNeverCut", 1234, 0, 2, -1, "1234"},
      {"GeneralWidthZero", 1234, 0, 0, -1, "1234"},
      {"GeneralWideWidthHonoured", 1, 0, 300, -1, std::string(299, ' ') + "1"},
      {"FixedForm", Pi, 0, 8, 3, "   3.142"},
      {"FixedWidthZero", 2.5, 0, 0, 0, "3"},
      {"FixedInfinity", Inf, 0, 6, 2, "  +Inf"},
      {"GeneralInfinity", Inf, 0, -1, -1, "INF"},
      // Found by fuzzing: commands the compiler never builds, run through the same code.
      {"RegressionBaseWidthNearTwoToThe31IsCapped", 255, Hex, 2147483647, -1,
       std::string(998, '0') + "FF"},
      {"RegressionFixedWidthMinInt32Scientific", 1e40, 0, std::numeric_limits<int32_t>::min(), 2,
       " 1.0E+0040"},
  };
}

class FormatValueTable : public ::testing::TestWithParam<TValueCase> {};

TEST_P(FormatValueTable, WritesTheValue) {
  const TValueCase& C = GetParam();
  TWrite W(Const(C.Value), C.Base, C.Param, C.Decimals);
  // Cleared first so that a failure left by an earlier test cannot be mistaken for one from this
  // case.
  MathFailed = false;
  EXPECT_EQ(FormatValue(W.Cmd), C.Text);
  EXPECT_FALSE(MathFailed);
  // Ans receives the evaluated value, not the printed one: -10.9 in hex prints FFFFFFF6 but leaves
  // -10.9.
  EXPECT_EQ(Vars[AnsVar], C.Value);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatValueTable, ::testing::ValuesIn(ValueCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FormatValue, LiteralTextIsReturnedUnchangedWithoutEvaluating) {
  TCommand Cmd;
  Cmd.Op = opWrite;
  Cmd.Text = " Mixed  Case \"q\" 3:=4 ";
  Cmd.Param = 20;  // never applied to a text
  // 42 and the raised flag are markers: evaluating an expression would overwrite them, so finding
  // both unchanged shows that none was run.
  Vars[AnsVar] = 42;
  MathFailed = true;
  EXPECT_EQ(FormatValue(Cmd), Cmd.Text);
  EXPECT_EQ(Vars[AnsVar], 42);
  EXPECT_TRUE(MathFailed);
}

TEST(FormatValue, EvaluatesTheExpressionExactlyOnce) {
  // Ans + 1 feeds on its own result, so a second evaluation would show up as 2 in the text or in
  // Ans.
  TWrite W(Operator('+', Variable(AnsVar), Const(1)), 0, -1);
  Vars[AnsVar] = 0;
  EXPECT_EQ(FormatValue(W.Cmd), "1");
  EXPECT_EQ(Vars[AnsVar], 1);
}

// 5+1/0 evaluates to 5 with a failure; the text is built from 0 all the same.
TEST(FormatValue, MathFailureFormatsZeroAndLeavesTheFlagSet) {
  struct TCase {
    char Base;
    int32_t Param, Decimals;
    const char* Text;
  };
  // One row for each path to the text: general, general with width, fixed and base output. None
  // may show the 5.
  const TCase Cases[] = {
      {0, -1, -1, "0"}, {0, 4, -1, "   0"}, {0, 6, 2, "  0.00"}, {Hex, 4, -1, "0000"}};
  for (const TCase& C : Cases) {
    TWrite W(Operator('+', Const(5), Operator('/', Const(1), Const(0))), C.Base, C.Param,
             C.Decimals);
    EXPECT_EQ(FormatValue(W.Cmd), C.Text);
    // The text alone cannot tell a failure from a true zero; the flag is what separates them.
    EXPECT_TRUE(MathFailed);
  }
}

TEST(FormatValue, BaseOutputOutsideTheInt64RangeFails) {
  // The first two are the doubles next to the valid range: 2^63 itself, and the one 2048 below
  // -2^63. -2^63 is still valid and stands in the ValueCases table.
  const double Values[] = {9223372036854775808.0, -9223372036854777856.0, 1e300, Inf, -Inf};
  for (double V : Values) {
    TWrite W(Const(V), Hex, -1);
    MathFailed = false;
    FormatValue(W.Cmd);
    EXPECT_TRUE(MathFailed) << V;
  }
  TWrite InRange(Const(9223372036854774784.0), Hex, -1);  // largest double below 2^63
  // MathFailed is still true from the loop and is deliberately not reset here, so this also checks
  // that a successful evaluation clears it.
  FormatValue(InRange.Cmd);
  EXPECT_FALSE(MathFailed);
}

TEST(FormatValue, GeneralWidthIsBounded) {
  TWrite W(Const(1), 0, 2147483647);
  const std::string Text = FormatValue(W.Cmd);
  // The exact cap is left open: at least the 300 columns the table relies on, at most 4096. The
  // value must survive at the right end, after the padding.
  EXPECT_GE(Text.size(), 300u);
  EXPECT_LE(Text.size(), 4096u);
  EXPECT_EQ(Text.back(), '1');
}

// ---------------------------------------------------------------------------------------
// Locale independence

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* Names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    for (const char* Name : Names) {
      // setlocale both tests for the locale and switches to it, so the loop stops at the first
      // name that works.
      if (std::setlocale(LC_ALL, Name) != nullptr) {
        Active = Name;
        break;
      }
    }
    // A missing locale is a failure, never a skip: tools/install-deps generates it.
    ASSERT_NE(Active, nullptr) << "no German locale is installed (tools/install-deps generates "
                                  "de_DE.UTF-8)";
    // global returns the locale it replaces, which TearDown needs. The C++ locale is switched as
    // well as the C one, so that streams are covered too.
    Previous = std::locale::global(std::locale(Active));
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp; with no locale found, nothing
    // was switched and Previous holds nothing to restore.
    if (Active == nullptr) return;
    std::locale::global(Previous);
    // Restoring the C++ locale resets the C one only if that locale has a name, so the C side is
    // set back explicitly.
    std::setlocale(LC_ALL, "C");
  }
  const char* Active = nullptr;
  std::locale Previous;
};

TEST_F(CommaLocale, DecimalSeparatorIsAlwaysAPoint) {
  // Make sure the locale really is a comma locale, or the test proves nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(FormatNumber(2.5), "2.5");
  EXPECT_EQ(FormatNumber(1.5e-7), "1.5E-7");
  // Seven integer digits also reveal grouping: German formatting would write 1.234.567,125.
  EXPECT_EQ(FormatNumber(1234567.125), "1234567.125");
  EXPECT_EQ(FormatFixed(Pi, 8, 3), "   3.142");
  EXPECT_EQ(FormatFixed(1e40, 12, 2), " 1.000E+0040");
  TWrite W(Const(1234.5), 0, 10);
  EXPECT_EQ(FormatValue(W.Cmd), "    1234.5");
}

}  // namespace

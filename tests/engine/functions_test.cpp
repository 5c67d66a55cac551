// The function library: name tables, handlers, the random generator, failure routes.
//
// Handlers are called the way a call node calls them: MathFailed and the exception flags
// cleared, the handler called, and the call counted as failed when MathFailed is set or
// invalid, division by zero or overflow is raised. A failed call has the value 0.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fparse.h"
#include "engine/functions.h"
#include "engine/trig.h"

namespace {

// Calls the function library's handlers directly and compares value and failure with tables of
// expected results. Call1 and Call2 look up a row by name, clear MathFailed and the floating-point
// flags, and hand the handler's result to Finish, which folds both failure routes into an Outcome
// for ExpectOutcome to judge. The fixture fills the tables before each test, as the lookups need
// them. RandomSeed, MathFailed and the flags are shared state, so the order of calls matters. The
// closing test takes the same functions through the parser and the evaluator.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;
// 2^63 is the first value above the signed 64-bit range. Doubles just below it are 1024 apart, so
// the two constants are neighbours and test both sides of the limit.
constexpr double kTwoTo63 = 9223372036854775808.0;
// Largest double below 2^63.
constexpr double kBelowTwoTo63 = 9223372036854774784.0;
// 2^-1074, about 4.9e-324: the smallest positive double, used to show that tiny is not treated as
// zero.
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();

// Underflow and inexact are left out on purpose: exp(-1000) = 0 and a rounded ln(2) are ordinary
// results, not failures.
constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Value is what a calling node would see, Raw what came out of the handler. Finish and the early
// returns fill the fields by position, so their order must not change.
struct Outcome {
  double Value;
  bool Failed;
  double Raw;  // what the handler returned, before a failure turns it into 0
};

// Compares exactly, case included, and the first match wins. The pointer refers to an element of
// the table, so it must not be used after the tables are released.
const TFunc1Entry* FindRow1(std::string_view Name) {
  for (const TFunc1Entry& E : Func1Table)
    if (E.Name == Name) return &E;
  return nullptr;
}

const TFunc2Entry* FindRow2(std::string_view Name) {
  for (const TFunc2Entry& E : Func2Table)
    if (E.Name == Name) return &E;
  return nullptr;
}

// Has to run directly after the handler: the flags are sticky, and arithmetic done in between
// could raise one that would be blamed on the call.
Outcome Finish(double Raw) {
  const bool Failed = MathFailed || std::fetestexcept(kTrapped) != 0;
  return {Failed ? 0.0 : Raw, Failed, Raw};
}

// Skips the table, so a test can reach an Id that has no row or sweep rows without a lookup by
// name.
Outcome CallId1(int32_t Id, double X) {
  MathFailed = false;
  // A flag stays raised until it is cleared; without this, one overflow would make every later
  // call look failed.
  std::feclearexcept(FE_ALL_EXCEPT);
  return Finish(Func1Handler(Id, X));
}

Outcome CallId2(int32_t Id, double A, double B) {
  MathFailed = false;
  std::feclearexcept(FE_ALL_EXCEPT);
  return Finish(Func2Handler(Id, A, B));
}

// Through the table row, as the evaluator does: name -> row -> Handler(Id, x).
Outcome Call1(std::string_view Name, double X) {
  const TFunc1Entry* E = FindRow1(Name);
  if (E == nullptr) {
    // The returned Outcome is marked as failed, so a mistyped name in a row that expects failure
    // would pass unnoticed if this did not record an error of its own.
    ADD_FAILURE() << "no one-argument row " << Name;
    return {0, true, 0};
  }
  MathFailed = false;
  std::feclearexcept(FE_ALL_EXCEPT);
  return Finish(E->Handler(E->Id, X));
}

Outcome Call2(std::string_view Name, double A, double B) {
  const TFunc2Entry* E = FindRow2(Name);
  if (E == nullptr) {
    ADD_FAILURE() << "no two-argument row " << Name;
    return {0, true, 0};
  }
  MathFailed = false;
  std::feclearexcept(FE_ALL_EXCEPT);
  return Finish(E->Handler(E->Id, A, B));
}

// Tol < 0: the call must fail. Tol == 0: exact (an expected infinity included).
// Tol > 0: relative tolerance, or absolute when the expected value is 0.
constexpr double kFails = -1;
// Compared with ==, for which -0.0 equals 0.0; tests that care about the sign of a zero check
// signbit separately.
constexpr double kExact = 0;
constexpr double kClose = 4e-16;  // about two units in the last place
// For expected values written with 15 digits. 0.707106781186548 is about 7e-16 off the true root
// in relative terms, more than kClose allows.
constexpr double kDigits15 = 1e-14;

// Want is ignored when Tol is negative, which is why the failing rows of the tables carry a
// placeholder 0 there.
void ExpectOutcome(const Outcome& R, double Want, double Tol) {
  if (Tol < 0) {
    EXPECT_TRUE(R.Failed) << "returned " << R.Raw;
    EXPECT_EQ(R.Value, 0.0);
    return;
  }
  // A failed ASSERT returns from this helper only, so the loop in the caller still goes on to its
  // remaining rows.
  ASSERT_FALSE(R.Failed) << "failed, raw " << R.Raw;
  // Infinity must be compared with ==: the difference of two infinities is NaN, which no tolerance
  // accepts.
  if (Tol == 0 || std::isinf(Want)) {
    EXPECT_EQ(R.Value, Want);
  } else {
    // A relative tolerance would shrink to nothing at Want = 0, so the scale becomes 1 there and
    // Tol is an absolute bound.
    const double Scale = Want == 0 ? 1 : std::fabs(Want);
    EXPECT_NEAR(R.Value, Want, Tol * Scale);
  }
}

struct Case1 {
  const char* Name;
  double X;
  double Want;
  double Tol;
};

// A and B are in the order in which the expression gives them: for log the base comes first, so
// {"log", 2, 8, 3} means that log(2,8) is 3.
struct Case2 {
  const char* Name;
  double A;
  double B;
  double Want;
  double Tol;
};

// std::to_string prints six decimals, so 1e-300 appears as 0.000000 in a failure trace; the value
// in the table row is the one to trust.
std::string Describe(const Case1& C) {
  return std::string(C.Name) + "(" + std::to_string(C.X) + ")";
}
std::string Describe(const Case2& C) {
  return std::string(C.Name) + "(" + std::to_string(C.A) + ", " + std::to_string(C.B) + ")";
}

class FunctionsTest : public ::testing::Test {
 protected:
  // Runs before each test, and must, since one of the tests releases the tables.
  void SetUp() override { FillFunctionTables(); }
  void RunCases1(const std::vector<Case1>& Cases) {
    for (const Case1& C : Cases) {
      SCOPED_TRACE(Describe(C));
      ExpectOutcome(Call1(C.Name, C.X), C.Want, C.Tol);
    }
  }
  void RunCases2(const std::vector<Case2>& Cases) {
    for (const Case2& C : Cases) {
      SCOPED_TRACE(Describe(C));
      ExpectOutcome(Call2(C.Name, C.A, C.B), C.Want, C.Tol);
    }
  }
};

// ---------------------------------------------------------------------------------------
// Tables

TEST_F(FunctionsTest, OneArgumentRowsInOrder) {
  struct Row {
    const char* Name;
    int32_t Id;
  };
  // Aliases are rows of their own sharing an Id: arcsin and asn are both 0x8811, and rnd, rand and
  // random are all 0x8051. The closing NULL row has Id 0, which the handler refuses.
  const Row Want[] = {
      {"neg", 0x8001},     {"abs", 0x8002},     {"sgn", 0x8003},     {"not", 0x800F},
      {"round", 0x8011},   {"trunc", 0x8012},   {"int", 0x8013},     {"frac", 0x8014},
      {"sqr", 0x8021},     {"sqrt", 0x8022},    {"exp", 0x8031},     {"ln", 0x8032},
      {"lg", 0x8033},      {"ld", 0x8034},      {"deg2rad", 0x8041}, {"rad2deg", 0x8042},
      {"rnd", 0x8051},     {"rand", 0x8051},    {"random", 0x8051},  {"sin", 0x8801},
      {"cos", 0x8802},     {"tan", 0x8803},     {"sec", 0x8804},     {"csc", 0x8805},
      {"cot", 0x8806},     {"arcsin", 0x8811},  {"asn", 0x8811},     {"arccos", 0x8812},
      {"acs", 0x8812},     {"arctan", 0x8813},  {"atn", 0x8813},     {"arcsec", 0x8814},
      {"arccsc", 0x8815},  {"arccot", 0x8816},  {"sinh", 0x8821},    {"cosh", 0x8822},
      {"tanh", 0x8823},    {"sech", 0x8824},    {"csch", 0x8825},    {"coth", 0x8826},
      {"arcsinh", 0x8831}, {"arccosh", 0x8832}, {"arctanh", 0x8833}, {"arcsech", 0x8834},
      {"arccsch", 0x8835}, {"arccoth", 0x8836}, {"NULL", 0},
  };
  // The loop indexes the table by the count of Want, so a shorter table has to stop the test
  // before it is read past its end.
  ASSERT_EQ(Func1Table.size(), std::size(Want));
  for (size_t I = 0; I < std::size(Want); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Func1Table[I].Name, Want[I].Name);
    EXPECT_EQ(Func1Table[I].Id, Want[I].Id);
    // All rows share one handler, so the Id alone selects the function; a wrong Id would silently
    // compute something else.
    EXPECT_EQ(Func1Table[I].Handler, &Func1Handler);
  }
}

TEST_F(FunctionsTest, TwoArgumentRowsInOrder) {
  struct Row {
    const char* Name;
    int32_t Id;
  };
  // The two-argument Ids start at 0x9001, apart from the one-argument ones, so an Id handed to the
  // wrong handler is refused instead of matching another function.
  const Row Want[] = {{"log", 0x9001}, {"root", 0x9002}, {"mod", 0x9003}, {"fmod", 0x9004},
                      {"and", 0x9F01}, {"or", 0x9F02},   {"NULL", 0}};
  ASSERT_EQ(Func2Table.size(), std::size(Want));
  for (size_t I = 0; I < std::size(Want); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Func2Table[I].Name, Want[I].Name);
    EXPECT_EQ(Func2Table[I].Id, Want[I].Id);
    EXPECT_EQ(Func2Table[I].Handler, &Func2Handler);
  }
}

// Lookup compares lower-cased input with each name, first row wins: names must be
// lower case, short, and unique across both tables, or a row would be shadowed.
TEST_F(FunctionsTest, NamesAreLowerCaseShortAndUnique) {
  std::set<std::string_view> Seen;
  auto Check = [&](std::string_view Name) {
    SCOPED_TRACE(std::string(Name));
    EXPECT_LE(Name.size(), 15u);
    // NULL closes both tables and would count as a duplicate and as upper case, so it is left out
    // of these two checks.
    if (Name != "NULL") {
      for (char C : Name) EXPECT_FALSE(C >= 'A' && C <= 'Z');
      // insert reports false in second when the name is already present. Seen is shared by both
      // loops below, so a clash between the two tables is found as well.
      EXPECT_TRUE(Seen.insert(Name).second) << "duplicate name";
    }
  };
  for (const TFunc1Entry& E : Func1Table) Check(E.Name);
  for (const TFunc2Entry& E : Func2Table) Check(E.Name);
  // 47 and 7 rows, less one NULL row in each, leave 46 + 6 = 52 names.
  EXPECT_EQ(Seen.size(), 52u);
}

// SetUp has already filled the tables once. If filling appended instead of starting afresh, the
// first table would have 141 rows here, not 47.
TEST_F(FunctionsTest, FillingIsRepeatableAndReleaseEmpties) {
  FillFunctionTables();
  FillFunctionTables();
  EXPECT_EQ(Func1Table.size(), 47u);
  EXPECT_EQ(Func2Table.size(), 7u);
  ReleaseFunctionTables();
  EXPECT_TRUE(Func1Table.empty());
  EXPECT_TRUE(Func2Table.empty());
  // A release must not be final: filling again has to bring the rows back.
  FillFunctionTables();
  EXPECT_EQ(Func1Table[0].Name, "neg");
}

// ---------------------------------------------------------------------------------------
// Failure routes

// The handler's own checks fail through MathFailed and leave the flags alone; the
// unknown Ids of the NULL rows go the same way.
TEST_F(FunctionsTest, OwnDomainChecksSetMathFailedWithoutFlags) {
  // Two kinds of row are mixed: Ids of real functions with arguments outside their domain (0x8022
  // is sqrt, 0x8032 ln, 0x8033 lg, 0x8034 ld), and Ids that the one-argument handler does not
  // know, such as 0x9001, which belongs to log.
  struct C {
    int32_t Id;
    double X;
  } Cases[] = {{0x8022, -1}, {0x8022, -1e-300}, {0x8032, 0},     {0x8032, -0.0}, {0x8033, -5},
               {0x8034, 0},  {0x8032, -kInf},   {0x8022, -kInf}, {0, 1},         {0x8000, 1},
               {0x8007, 1},  {0x9001, 1},       {-1, 1},
               // The extremes of the Id range reach no row either (and overflow nothing).
               {std::numeric_limits<int32_t>::min(), 1}, {std::numeric_limits<int32_t>::max(), 1}};
  for (const C& K : Cases) {
    SCOPED_TRACE(K.Id);
    MathFailed = false;
    std::feclearexcept(FE_ALL_EXCEPT);
    const double V = Func1Handler(K.Id, K.X);
    EXPECT_TRUE(MathFailed);
    // std::sqrt(-1) would raise invalid and std::log(0) division by zero, so clear flags show that
    // the argument is refused before such an operation is reached.
    EXPECT_EQ(std::fetestexcept(kTrapped), 0);
    EXPECT_EQ(V, 0.0);
  }
  // 0x8001 is neg, a one-argument Id, and 0x9F03 is the number after or; both must be refused
  // here.
  for (int32_t Id : {0, 0x9000, 0x8001, 0x9F03}) {
    SCOPED_TRACE(Id);
    MathFailed = false;
    std::feclearexcept(FE_ALL_EXCEPT);
    const double V = Func2Handler(Id, 1, 1);
    EXPECT_TRUE(MathFailed);
    EXPECT_EQ(std::fetestexcept(kTrapped), 0);
    EXPECT_EQ(V, 0.0);
  }
  EXPECT_TRUE(CallId1(Func1Table.back().Id, 1).Failed);
  EXPECT_TRUE(CallId2(Func2Table.back().Id, 1, 1).Failed);
}

// Every other failure is left in the flags for the calling node, and MathFailed is not
// the handler's business then.
TEST_F(FunctionsTest, ComputedFailuresShowInTheFlags) {
  // Only name and argument matter in these rows; expected value and tolerance are not read. exp
  // fails at 710 because the largest double is about e^709.78.
  const Case1 Cases[] = {{"exp", 710, 0, 0},   {"round", 1e19, 0, 0}, {"tan", 1e19, 0, 0},
                         {"csc", 0, 0, 0},     {"arcsin", 1.5, 0, 0}, {"arctanh", 1, 0, 0},
                         {"frac", kInf, 0, 0}, {"sqr", 1e200, 0, 0},  {"arcsec", 0, 0, 0},
                         {"sinh", -kInf, 0, 0}};
  for (const Case1& C : Cases) {
    SCOPED_TRACE(Describe(C));
    // The handler is called directly rather than through Call1, since Finish merges the two
    // failure routes that this test has to tell apart.
    const TFunc1Entry* E = FindRow1(C.Name);
    ASSERT_NE(E, nullptr);
    MathFailed = false;
    std::feclearexcept(FE_ALL_EXCEPT);
    // The value itself is not checked; storing it in a volatile makes the result count as used.
    volatile double V = E->Handler(E->Id, C.X);
    (void)V;
    // Which of the three flags is raised is left open; one is enough for the calling node to see a
    // failure.
    EXPECT_NE(std::fetestexcept(kTrapped), 0);
    EXPECT_FALSE(MathFailed);
  }
}

// Functions that never fail raise no trapped flag anywhere in the double range, and no
// handler ever hands back a NaN, failed or not.
TEST_F(FunctionsTest, NoSpuriousFailuresAndNoNaN) {
  std::vector<double> Args = {0.0,
                              kMinSub,
                              1e-310,
                              std::numeric_limits<double>::min(),
                              1e-300,
                              1e-20,
                              1e-8,
                              0.5,
                              1,
                              kPi / 2,
                              2,
                              20,
                              709.5,
                              710.6,
                              5678.2,
                              11356,
                              11400,
                              1e10,
                              1e15,
                              kBelowTwoTo63,
                              kTwoTo63,
                              1e19,
                              1e150,
                              1e300,
                              std::numeric_limits<double>::max()};
  // The count is taken before the loop, which would otherwise chase its own additions without end.
  // The negated copies include -0.0.
  const size_t N = Args.size();
  for (size_t I = 0; I < N; ++I) Args.push_back(-Args[I]);

  // These have a finite value for each finite argument. tan, for one, cannot be listed, as it
  // fails from 2^63 on.
  for (const char* Name : {"neg", "abs", "sgn", "not", "int", "frac", "deg2rad", "rnd", "sin",
                           "cos", "arctan", "tanh", "arcsinh"}) {
    for (double X : Args) {
      SCOPED_TRACE(std::string(Name) + " at " + std::to_string(X));
      const Outcome R = Call1(Name, X);
      EXPECT_FALSE(R.Failed);
      EXPECT_TRUE(std::isfinite(R.Value));
    }
  }
  // sec never meets a zero cosine inside the circular range.
  for (double X : Args) {
    // From 2^63 on the cosine is taken as 0, and sec then fails by design, so those arguments are
    // skipped.
    if (std::fabs(X) >= kTwoTo63) continue;
    SCOPED_TRACE("sec at " + std::to_string(X));
    EXPECT_FALSE(Call1("sec", X).Failed);
  }

  // Added only now, because the loops above demand finite results, which abs of infinity, for
  // example, does not give.
  Args.push_back(kInf);
  Args.push_back(-kInf);
  for (const TFunc1Entry& E : Func1Table)
    for (double X : Args) {
      SCOPED_TRACE(std::string(E.Name) + " at " + std::to_string(X));
      // Raw has to be tested: a failed call has the Value 0, which would hide a NaN from the
      // handler.
      EXPECT_FALSE(std::isnan(CallId1(E.Id, X).Raw));
    }
  // Each pair is tried: 7 rows, 52 values of A and 11 of B make 4004 calls. The last B is A
  // itself, so equal arguments of any size are covered, including two equal infinities.
  for (const TFunc2Entry& E : Func2Table)
    for (double A : Args)
      for (double B : {0.0, -0.0, 0.4, 1.0, -1.0, 3.0, 1e19, -1e300, kInf, -kInf, A}) {
        SCOPED_TRACE(std::string(E.Name) + " at " + std::to_string(A) + ", " + std::to_string(B));
        EXPECT_FALSE(std::isnan(CallId2(E.Id, A, B).Raw));
      }
}

// ---------------------------------------------------------------------------------------
// One-argument families

TEST_F(FunctionsTest, SignFamily) {
  // 1e-320 is subnormal yet has a sign of 1, and "not" of the smallest subnormal is 0: only a true
  // zero, of either sign, counts as zero.
  RunCases1({
      {"neg", 2.5, -2.5, kExact},
      {"neg", -0.0, 0.0, kExact},
      {"abs", -3, 3, kExact},
      {"sgn", -7, -1, kExact},
      {"sgn", 1e-320, 1, kExact},
      {"sgn", -1e-320, -1, kExact},
      {"sgn", 0, 0, kExact},
      {"sgn", -0.0, 0, kExact},
      {"not", 0, 1, kExact},
      {"not", -0.0, 1, kExact},
      {"not", -3, 0, kExact},
      {"not", kMinSub, 0, kExact},
  });
  // The table cannot show this, because -0.0 and 0.0 compare equal there.
  EXPECT_FALSE(std::signbit(Call1("sgn", -0.0).Value));
}

TEST_F(FunctionsTest, RoundingFamily) {
  // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. round and trunc
  // accept just what fits a signed 64-bit integer, so -2^63 passes and 2^63 fails; int and frac
  // have no such limit. 4503599627370497 is 2^52 + 1, where adding 0.5 in double would round up to
  // the next integer.
  RunCases1({
      {"round", 0.5, 0, kExact},
      {"round", 1.5, 2, kExact},
      {"round", 2.5, 2, kExact},
      {"round", 3.5, 4, kExact},
      {"round", -2.5, -2, kExact},
      {"round", -0.4, 0, kExact},
      {"round", 2.4999999999999996, 2, kExact},
      {"round", 4503599627370497.0, 4503599627370497.0, kExact},
      {"round", kBelowTwoTo63, kBelowTwoTo63, kExact},
      {"round", -kTwoTo63, -kTwoTo63, kExact},
      {"round", kTwoTo63, 0, kFails},
      {"round", 1e19, 0, kFails},
      {"round", -1e19, 0, kFails},
      {"trunc", -2.7, -2, kExact},
      {"trunc", 2.7, 2, kExact},
      {"trunc", -kTwoTo63, -kTwoTo63, kExact},
      {"trunc", kBelowTwoTo63, kBelowTwoTo63, kExact},
      {"trunc", kTwoTo63, 0, kFails},
      {"trunc", 1e19, 0, kFails},
      {"trunc", -1e300, 0, kFails},
      {"int", 1e19, 1e19, kExact},
      {"int", 1e300, 1e300, kExact},
      {"int", -2.7, -2, kExact},
      {"frac", -2.5, -0.5, kExact},
      {"frac", 7.25, 0.25, kExact},
      {"frac", 1e300, 0, kExact},
  });
  // The integer result carries no sign of zero.
  EXPECT_FALSE(std::signbit(Call1("round", -0.4).Value));
  EXPECT_FALSE(std::signbit(Call1("trunc", -0.7).Value));
}

TEST_F(FunctionsTest, PowersExponentialAndLogarithms) {
  // The sqr rows straddle the largest double, about 1.798e308: 1.34e154 squared is 1.796e308,
  // 1.35e154 squared is 1.823e308. Underflow is a value, not a failure, so sqr(1e-200) and
  // exp(-1000) are 0. lg(1000) must be exactly 3, although ln(1000) / ln(10) worked out in double
  // falls just short of it.
  RunCases1({
      {"sqr", -3, 9, kExact},
      {"sqr", 1.34e154, 1.34e154 * 1.34e154, kClose},
      {"sqr", 1.35e154, 0, kFails},
      {"sqr", -1.35e154, 0, kFails},
      {"sqr", 1e-200, 0, kExact},
      {"sqrt", 0, 0, kExact},
      {"sqrt", -0.0, 0, kExact},
      {"sqrt", 2, std::numbers::sqrt2, kClose},
      {"sqrt", -1, 0, kFails},
      {"exp", 1, std::numbers::e, kClose},
      {"exp", 709, 8.218407461554972e+307, kClose},
      {"exp", 710, 0, kFails},
      {"exp", -745, 5e-324, kExact},
      {"exp", -1000, 0, kExact},
      {"exp", 1e300, 0, kFails},
      {"ln", std::numbers::e, 1, kClose},
      {"ln", kMinSub, -744.4400719213812, kClose},
      {"ln", 0, 0, kFails},
      {"ln", -1, 0, kFails},
      {"lg", 1000, 3, kExact},
      {"lg", 0.001, -3, kExact},
      {"lg", 2, 0.3010299956639812, kClose},
      {"lg", -5, 0, kFails},
      {"ld", 8, 3, kExact},
      {"ld", 10, 3.321928094887362, kClose},
      {"ld", kMinSub, -1074, kExact},
      {"ld", 0, 0, kFails},
  });
}

TEST_F(FunctionsTest, AngleUnits) {
  // deg2rad(1e308) must succeed, though 1e308 times pi is already beyond the double range: a
  // product formed in double before the division by 180 would overflow. For rad2deg the limit is
  // real: 3.1e306 gives about 1.776e308, while 3.2e306 would give 1.833e308.
  RunCases1({
      {"deg2rad", 180, kPi, kExact},
      {"deg2rad", -90, -kPi / 2, kExact},
      {"deg2rad", 1e308, 1.7453292519943295e306, kClose},
      {"rad2deg", kPi, 180, kExact},
      {"rad2deg", 3.1e306, 3.1e306 * (180 / kPi), kClose},
      {"rad2deg", 3.2e306, 0, kFails},
      {"rad2deg", -3.2e306, 0, kFails},
  });
}

TEST_F(FunctionsTest, CircularFunctions) {
  // At |x| = 2^63 the behaviour changes: sin and cos return 0 without failing, while tan, sec, csc
  // and cot fail. sec(kPi / 2) is finite because the double nearest pi/2 is not pi/2 itself; its
  // cosine is about 6.1e-17, whose reciprocal is 1.6e16.
  RunCases1({
      {"sin", 1, 0.8414709848078965, kClose},
      {"sin", kPi / 6, 0.5, kClose},
      {"sin", kBelowTwoTo63, 0.989155581390811, 1e-13},
      {"sin", kTwoTo63, 0, kExact},
      {"sin", 1e19, 0, kExact},
      {"sin", -1e300, 0, kExact},
      {"cos", 1, 0.5403023058681398, kClose},
      {"cos", kPi, -1, kExact},
      {"cos", 1e19, 0, kExact},
      {"cos", -kTwoTo63, 0, kExact},
      {"tan", 1, 1.5574077246549023, kClose},
      {"tan", kPi / 4, 1, kClose},
      {"tan", kBelowTwoTo63, std::tan(kBelowTwoTo63), 1e-12},
      {"tan", kTwoTo63, 0, kFails},
      {"tan", 1e19, 0, kFails},
      {"tan", -1e19, 0, kFails},
      {"sec", 1, 1.8508157176809255, kClose},
      {"sec", 0, 1, kExact},
      {"sec", kPi / 2, 1.633123935319537e16, 1e-15},
      {"sec", 1e19, 0, kFails},
      {"csc", 1, 1.1883951057781212, kClose},
      {"csc", 0, 0, kFails},
      {"csc", -0.0, 0, kFails},
      {"csc", 1e19, 0, kFails},
      {"cot", 1, 0.6420926159343306, kClose},
      {"cot", 0, 0, kFails},
      {"cot", 1e19, 0, kFails},
      // 1/tan of the smallest subnormal is beyond the double range.
      {"cot", kMinSub, 0, kFails},
  });
}

// The handler keeps the sine and cosine of its last argument: whatever order the calls
// come in, each must return what a fresh computation gives, and an argument that only
// looks like the kept one (the other zero, an infinity or NaN after a finite one) must
// not be served from it.
TEST_F(FunctionsTest, SineAndCosineOfOneArgumentAgreeWithFreshResults) {
  // The neighbours in this list matter: 0.7 repeats to use the kept values, -0.7 differs in sign
  // only, and 0.0 and -0.0 compare equal although their sines differ in sign. The final 0.7
  // follows an argument beyond the range.
  const double Args[] = {0.7, 0.7, -0.7, 0.0,           -0.0,     0.0,
                         1e6, 1048576.0, 2e6, kBelowTwoTo63, kTwoTo63, 0.7};
  for (double X : Args) {
    // Computed by the routines of trig.h, not through the handler, so the expected values do not
    // depend on what the handler has kept.
    const double Sin = static_cast<double>(SinExtended(X));
    const double Cos = static_cast<double>(CosExtended(X));
    const bool Huge = std::fabs(X) >= kTwoTo63;
    // s stands for sin and c for cos. The four orders cover a first call and a repeated one for
    // either function, and each being asked for after the other.
    for (const char* Order : {"sc", "cs", "ss", "cc"}) {
      SCOPED_TRACE(std::string(Order) + " " + std::to_string(X));
      for (const char* F = Order; *F != 0; ++F) {
        const bool IsSin = *F == 's';
        const Outcome R = Call1(IsSin ? "sin" : "cos", X);
        EXPECT_FALSE(R.Failed);
        const double Want = Huge ? 0.0 : IsSin ? Sin : Cos;
        EXPECT_EQ(R.Value, Want);
        // Needed for -0.0, whose sine is -0.0; the equality check above accepts either zero.
        EXPECT_EQ(std::signbit(R.Value), std::signbit(Want));
      }
    }
  }
  // After a finite argument, the failing ones still fail in both functions.
  for (double Bad : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(Bad);
    // Puts a finite argument back before each bad one, so that there is something kept which might
    // be served by mistake.
    EXPECT_FALSE(Call1("sin", 0.25).Failed);
    EXPECT_TRUE(Call1("sin", Bad).Failed);
    // Comes directly after sin of the same argument, with the flags cleared in between. A NaN kept
    // from that call and handed back without new arithmetic would raise no flag and pass as a
    // success.
    EXPECT_TRUE(Call1("cos", Bad).Failed);
    EXPECT_TRUE(Call1("sec", Bad).Failed);
  }
  // The reciprocals share the kept values: sec(0) = 1 and csc(0) fails after sin(0).
  EXPECT_EQ(Call1("sin", 0.0).Value, 0.0);
  // sin(0) was the last call, so this reads the cosine that belongs to the same argument.
  EXPECT_EQ(Call1("sec", 0.0).Value, 1.0);
  EXPECT_TRUE(Call1("csc", 0.0).Failed);
}

TEST_F(FunctionsTest, InverseCircularFunctions) {
  // The limits carry no tolerance: 1.0000000000000002, the next double above 1, already fails in
  // arcsin. arccot follows arctan(1/x), so arccot(-1) is -pi/4 rather than 3pi/4, and 0 fails. For
  // the smallest subnormal 1/x is about 2e323, beyond double, yet the result must still be pi/2.
  RunCases1({
      {"arcsin", 1, kPi / 2, kExact},
      {"arcsin", -1, -kPi / 2, kExact},
      {"arcsin", 0.5, kPi / 6, kClose},
      {"arcsin", 1e-300, 1e-300, kClose},
      {"arcsin", 1.5, 0, kFails},
      {"arcsin", 1.0000000000000002, 0, kFails},
      {"asn", -1.5, 0, kFails},
      {"arccos", -1, kPi, kExact},
      {"arccos", 1, 0, kExact},
      {"arccos", 0.5, kPi / 3, kClose},
      {"arccos", -1.0000000000000002, 0, kFails},
      {"acs", 0, kPi / 2, kExact},
      {"arctan", 1, kPi / 4, kExact},
      {"atn", -1e300, -kPi / 2, kExact},
      {"arcsec", 2, kPi / 3, kClose},
      {"arcsec", -1, kPi, kExact},
      // Just beyond |x| = 1, where 1/x rounded would lose all but a few digits.
      {"arcsec", 0x1.0000000001p0, 1.348699152348098e-06, kClose},
      {"arccsc", -0x1.0000000001p0, -1.5707949780957442, kClose},
      {"arcsec", 0.5, 0, kFails},
      {"arcsec", 0, 0, kFails},
      {"arcsec", -0.0, 0, kFails},
      {"arccsc", 2, kPi / 6, kClose},
      {"arccsc", -1, -kPi / 2, kExact},
      {"arccsc", 0.99, 0, kFails},
      {"arccsc", 0, 0, kFails},
      {"arccot", -1, -kPi / 4, kExact},
      {"arccot", 1e300, 1e-300, kClose},
      {"arccot", kMinSub, kPi / 2, kExact},
      {"arccot", 0, 0, kFails},
  });
}

TEST_F(FunctionsTest, HyperbolicFunctions) {
  // sinh(710) is about 1.1e308 and must succeed, although e^710 itself, about 2.2e308, does not
  // fit a double. sech and csch fade to 0 without failing as far as 11356.5 but fail from 11357
  // on, whereas tanh and coth stay at 1 or -1 for large arguments.
  RunCases1({
      {"sinh", 1, 1.1752011936438014, kClose},
      {"sinh", -1, -1.1752011936438014, kClose},
      {"sinh", 0, 0, kExact},
      {"sinh", 710, 1.1169973830808557e308, 1e-15},
      {"sinh", 711, 0, kFails},
      {"sinh", -711, 0, kFails},
      {"cosh", 1, 1.5430806348152437, kClose},
      {"cosh", 0, 1, kExact},
      {"cosh", -711, 0, kFails},
      {"cosh", 711, 0, kFails},
      {"tanh", 0.5, 0.46211715726000974, kClose},
      {"tanh", 20, 1, kExact},
      {"tanh", 5678, 1, kExact},
      {"tanh", 1e6, 1, kExact},
      {"tanh", -1e300, -1, kExact},
      {"tanh", 0, 0, kExact},
      {"sech", 2, 0.2658022288340797, kClose},
      {"sech", 0, 1, kExact},
      {"sech", 800, 0, kExact},
      {"sech", 11356, 0, kExact},
      {"sech", 11356.5, 0, kExact},
      {"csch", 11356.5, 0, kExact},
      {"sech", -11357, 0, kExact},
      {"sech", 11357, 0, kFails},
      {"sech", 12000, 0, kFails},
      {"sech", -11358, 0, kFails},
      {"csch", 2, 0.2757205647717832, kClose},
      {"csch", -800, 0, kExact},
      {"csch", 0, 0, kFails},
      {"csch", 11357, 0, kFails},
      {"csch", -11358, 0, kFails},
      {"coth", 0.5, 2.163953413738653, kClose},
      {"coth", -1e6, -1, kExact},
      {"coth", 0, 0, kFails},
      {"coth", -0.0, 0, kFails},
  });
  // Subnormal between about 709.09 and 745.83.
  const Outcome Sub = Call1("sech", 720);
  // 2 * e^-720 is about 4e-313: below the smallest normal double, 2.2e-308, but not zero. At 746
  // the value is less than half the smallest subnormal and rounds to 0.
  EXPECT_FALSE(Sub.Failed);
  EXPECT_GT(Sub.Value, 0);
  EXPECT_LT(Sub.Value, std::numeric_limits<double>::min());
  EXPECT_EQ(Call1("sech", 746).Value, 0);
}

// Near 0, sinh and tanh come from e^a - 1 itself, not from e^a (which is exactly 1 for
// |a| below about 5e-20 and leaves a few bits of t - 1/(4t) above that): their
// reciprocals have a value down to where 1/a leaves the double range.
TEST_F(FunctionsTest, ReciprocalsOfTinyHyperbolicValues) {
  // The tiny arguments reach both sides of the limit: 1/1e-300 is 1e300 and fits, 1/1e-310 would
  // be 1e310 and overflows. Within the range, csch and coth are both 1/a to double precision here.
  RunCases1({
      {"csch", 1e-20, 1e20, kClose},
      {"csch", -1e-20, -1e20, kClose},
      {"coth", 1e-20, 1e20, kClose},
      {"coth", -2e-20, -5e19, kClose},
      {"csch", 1e-300, 1e300, kClose},
      {"csch", 1e-310, 0, kFails},
      {"coth", -1e-310, 0, kFails},
  });
  // Close to 0 but above the point where e^a rounds to 1; only the absence of a failure is
  // checked.
  EXPECT_FALSE(Call1("csch", 1e-18).Failed);
  EXPECT_FALSE(Call1("coth", -1e-18).Failed);
}

// Where the formulas lose digits to a cancellation (1 - a^2 near |a| = 1, t - 1/(4t)
// and e^(2a) - 1 near 0, 1/a near |a| = 1 for arccoth), the result still rounds to the
// nearest double of the exact value (mpmath, 50 digits).
TEST_F(FunctionsTest, CancellationsKeepTheirDigits) {
  // kExact throughout, since the last bit is the point of the test. For 0.9999997076724919 the
  // difference 1 - a^2 is about 5.8e-7, so an error of 1e-16 in a rounded a^2 would leave only
  // about ten good digits.
  RunCases1({
      {"arccos", 0.9999997076724919, 0.0007646273894278377, kExact},
      {"arcsin", 0.9999997076724919, 1.5700316994054688, kExact},
      {"sinh", 2.4571623240567e-12, 2.4571623240567e-12, kExact},
      {"sinh", 0.3, 0.3045202934471426, kExact},
      {"tanh", -2.722016766501792e-12, -2.722016766501792e-12, kExact},
      {"tanh", 0.3, 0.2913126124515909, kExact},
      {"sinh", 1e-300, 1e-300, kExact},
      {"tanh", -5e-324, -5e-324, kExact},
      {"arccoth", 1.0000000205969308, 9.195635476031187, kExact},
      {"arccoth", -1.0000000205969308, -9.195635476031187, kExact},
  });
}

TEST_F(FunctionsTest, InverseHyperbolicFunctions) {
  // The domains differ at their ends: arccosh accepts 1 and arcsech accepts 1 but not 0, while
  // arctanh and arccoth fail at 1 itself. Large arguments must not be squared in double: 1e300
  // squared overflows, yet arcsinh(1e300) is just ln(2e300), about 691.47. The two neighbouring
  // arguments at 1e10 must agree.
  RunCases1({
      {"arcsinh", 0, 0, kExact},
      {"arcsinh", 1, 0.881373587019543, kClose},
      {"arcsinh", -0.5, -0.48121182505960347, kClose},
      {"arcsinh", 1e-300, 1e-300, kClose},
      {"arcsinh", 1e-10, 1e-10, kClose},
      {"arcsinh", 1e10, 23.7189981105004, kClose},
      {"arcsinh", 1.0000000000000002e10, 23.7189981105004, kClose},
      {"arcsinh", 1e300, 691.4686750787736, kClose},
      {"arcsinh", -1e300, -691.4686750787736, kClose},
      {"arcsinh", std::numeric_limits<double>::max(), 710.4758600739439, kClose},
      {"arccosh", 1, 0, kExact},
      {"arccosh", 2, 1.3169578969248166, kClose},
      {"arccosh", 1.0000000000000002, 2.1073424255447017e-08, kClose},
      {"arccosh", 1e300, 691.4686750787736, kClose},
      {"arccosh", 0.5, 0, kFails},
      {"arccosh", 0, 0, kFails},
      {"arccosh", -1, 0, kFails},
      {"arccosh", -1e300, 0, kFails},
      {"arctanh", 0.5, 0.5493061443340548, kClose},
      {"arctanh", -0.5, -0.5493061443340548, kClose},
      {"arctanh", 1e-300, 1e-300, kClose},
      {"arctanh", 0.9999999999999999, 18.714973875118524, kClose},
      {"arctanh", 0, 0, kExact},
      {"arctanh", 1, 0, kFails},
      {"arctanh", -1, 0, kFails},
      {"arctanh", 2, 0, kFails},
      {"arcsech", 0.5, 1.31695789692482, kDigits15},
      {"arcsech", 1, 0, kExact},
      {"arcsech", 0x1.fffffffffep-1, 1.34869915234912e-06, kClose},
      {"arcsech", 0.9999653050434874, 0.008330181229603714, kClose},
      {"arcsech", 2, 0, kFails},
      {"arcsech", -0.5, 0, kFails},
      {"arcsech", 0, 0, kFails},
      {"arccsch", 1, 0.881373587019543, kClose},
      {"arccsch", -1e300, -1e-300, kClose},
      {"arccsch", 0, 0, kFails},
      {"arccoth", 2, 0.549306144334055, kDigits15},
      {"arccoth", -2, -0.549306144334055, kDigits15},
      {"arccoth", 1, 0, kFails},
      {"arccoth", -1, 0, kFails},
      {"arccoth", 0.5, 0, kFails},
      {"arccoth", 0, 0, kFails},
  });
}

// ---------------------------------------------------------------------------------------
// Random generator

TEST_F(FunctionsTest, GeneratorSequenceFromKnownSeed) {
  // Each draw first steps the state as seed * 134775813 + 1 modulo 2^32, then scales it, so from 0
  // the first draw uses 1. With the argument 2^32 the division cancels and the call returns the
  // new state itself.
  RandomSeed = 0;
  // Seeds 1, 134775814, 3698175007, 870078620: r = seed / 2^32, value = a * r.
  EXPECT_EQ(Call1("rnd", 4294967296.0).Value, 1);
  EXPECT_EQ(RandomSeed, 1u);
  EXPECT_EQ(Call1("rand", 4294967296.0).Value, 134775814);
  // Continues the sequence of the calls above: the three names share one state, and a negative
  // argument only changes the sign of the result.
  EXPECT_EQ(Call1("random", -1).Value, -3698175007.0 / 4294967296.0);
  EXPECT_EQ(RandomSeed, 3698175007u);
  EXPECT_EQ(Call1("rnd", 1).Value, 870078620.0 / 4294967296.0);
  // The step wraps modulo 2^32.
  RandomSeed = 0xFFFFFFFFu;
  Call1("rnd", 1);
  // Unsigned 32-bit arithmetic wraps in the same way: -1 * 134775813 + 1 is -134775812, that is
  // 4160191484.
  EXPECT_EQ(RandomSeed, static_cast<uint32_t>(0xFFFFFFFFu * 134775813u + 1u));
}

TEST_F(FunctionsTest, RandomValuesStayBetweenZeroAndTheArgument) {
  // A fixed seed makes the thousand draws the same on each run.
  RandomSeed = 12345;
  for (int I = 0; I < 1000; ++I) {
    const Outcome Up = Call1("rnd", 10);
    ASSERT_FALSE(Up.Failed);
    EXPECT_GE(Up.Value, 0);
    // The bound is strict: the largest fraction is (2^32 - 1) / 2^32, so the product stays below
    // 10. The lower end can be reached, when the state is 0.
    EXPECT_LT(Up.Value, 10);
    const Outcome Down = Call1("rnd", -10);
    EXPECT_LE(Down.Value, 0);
    EXPECT_GT(Down.Value, -10);
  }
  EXPECT_EQ(Call1("rnd", 0).Value, 0);
  // Every call advances the state.
  const uint32_t Before = RandomSeed;
  Call1("rnd", 0);
  // This holds for any state, not just this one: a seed that mapped to itself would need seed *
  // 134775812 to be -1 modulo 2^32, and an even factor never gives an odd product.
  EXPECT_NE(RandomSeed, Before);
}

// a * r with a = infinity: infinite with the sign of a, and 0 * inf when the draw is 0.
TEST_F(FunctionsTest, RandomOfInfinity) {
  // The first two draws from 0 use the states 1 and 134775814. Neither is zero, so the product
  // with infinity is infinite and raises no trapped flag.
  RandomSeed = 0;
  ExpectOutcome(Call1("rnd", kInf), kInf, kExact);
  ExpectOutcome(Call1("rnd", -kInf), -kInf, kExact);
  RandomSeed = 649090867;  // the next state is 0
  // Infinity times 0 is an invalid operation, so the failure comes from the draw and not from the
  // argument.
  ExpectOutcome(Call1("rand", kInf), 0, kFails);
  // The state has advanced even though the call failed.
  EXPECT_EQ(RandomSeed, 0u);
}

// ---------------------------------------------------------------------------------------
// Infinite arguments

TEST_F(FunctionsTest, OneArgumentFunctionsOfInfinity) {
  struct InfCase {
    const char* Name;
    double AtPlus;  // value at +inf; NaN marks a failure
    double AtMinus;
  };
  constexpr double F = std::numeric_limits<double>::quiet_NaN();
  // An infinite result counts as a value as long as the argument was infinite already, as in neg
  // or sqr. exp fails at both ends, even at -inf, where large finite arguments give 0. The rnd
  // names are missing here because their result depends on the draw; they have their own test.
  const InfCase Cases[] = {
      {"neg", -kInf, kInf},
      {"abs", kInf, kInf},
      {"sgn", 1, -1},
      {"not", 0, 0},
      {"round", F, F},
      {"trunc", F, F},
      {"int", kInf, -kInf},
      {"frac", F, F},
      {"sqr", kInf, kInf},
      {"sqrt", kInf, F},
      {"exp", F, F},
      {"ln", kInf, F},
      {"lg", kInf, F},
      {"ld", kInf, F},
      {"deg2rad", kInf, -kInf},
      {"rad2deg", kInf, -kInf},
      {"sin", F, F},
      {"cos", F, F},
      {"tan", F, F},
      {"sec", F, F},
      {"csc", F, F},
      {"cot", F, F},
      {"arcsin", F, F},
      {"asn", F, F},
      {"arccos", F, F},
      {"acs", F, F},
      {"arctan", kPi / 2, -kPi / 2},
      {"atn", kPi / 2, -kPi / 2},
      {"arcsec", kPi / 2, kPi / 2},
      {"arccsc", 0, 0},
      {"arccot", 0, 0},
      {"sinh", F, F},
      {"cosh", F, F},
      {"tanh", 1, -1},
      {"sech", F, F},
      {"csch", F, F},
      {"coth", 1, -1},
      {"arcsinh", kInf, -kInf},
      {"arccosh", kInf, F},
      {"arctanh", F, F},
      {"arcsech", F, F},
      {"arccsch", 0, 0},
      {"arccoth", 0, 0},
  };
  for (const InfCase& C : Cases) {
    for (double X : {kInf, -kInf}) {
      const double Want = X > 0 ? C.AtPlus : C.AtMinus;
      SCOPED_TRACE(std::string(C.Name) + (X > 0 ? "(+inf)" : "(-inf)"));
      // NaN serves only as a mark in the table and equals nothing, itself included, so it has to
      // be turned into kFails before the comparison.
      ExpectOutcome(Call1(C.Name, X), std::isnan(Want) ? 0 : Want,
                    std::isnan(Want) ? kFails : kExact);
    }
  }
}

TEST_F(FunctionsTest, TwoArgumentFunctionsOfInfinity) {
  // root(a, b) is a to the power 1/b, and an infinite b makes that exponent 0, so even the
  // negative base -8 gives 1. log fails when both logarithms are infinite, since their quotient
  // has no value, but is 0 when only the base is infinite.
  RunCases2({
      {"log", 2, kInf, kInf, kExact},  {"log", 0.5, kInf, -kInf, kExact},
      {"log", kInf, 8, 0, kExact},     {"log", kInf, kInf, 0, kFails},
      {"log", 1, kInf, 0, kFails},     {"log", -kInf, 8, 0, kFails},
      {"log", 2, -kInf, 0, kFails},    {"root", 8, kInf, 1, kExact},
      {"root", -8, -kInf, 1, kExact},  {"root", kInf, 1, kInf, kExact},
      {"root", kInf, -1, 0, kExact},   {"mod", kInf, 3, 0, kFails},
      {"mod", 3, -kInf, 0, kFails},    {"fmod", kInf, 3, 0, kFails},
      {"fmod", 3, kInf, 0, kFails},    {"fmod", -kInf, -kInf, 0, kFails},
      {"and", kInf, -kInf, 1, kExact}, {"and", kInf, 0, 0, kExact},
      {"or", 0, -kInf, 1, kExact},
  });
}

// ---------------------------------------------------------------------------------------
// Two-argument functions

TEST_F(FunctionsTest, LogarithmToABase) {
  // The base comes first, and the result is the quotient of two logarithms. Base 1 has the
  // logarithm 0 and always fails, even for log(1,1). The next double above 1 is a usable base:
  // ln(2) divided by about 2.2e-16 gives 3.1e15.
  RunCases2({
      {"log", 2, 8, 3, kExact},
      {"log", 10, 0.01, -2, kExact},
      {"log", 0.5, 8, -3, kExact},
      {"log", 3, 2, 0.6309297535714574, kClose},
      {"log", 1.0000000000000002, 2, 3121657384082680.0, 1e-15},
      {"log", 1, 5, 0, kFails},
      {"log", 1, 1, 0, kFails},
      {"log", 0, 5, 0, kFails},
      {"log", 5, 0, 0, kFails},
      {"log", -2, 8, 0, kFails},
      {"log", 2, -8, 0, kFails},
  });
}

TEST_F(FunctionsTest, RootThroughThePowerOperation) {
  // Computed as a^(1/b). A negative a works only when 1/b is an integer: root(-4, 0.5) is (-4)^2 =
  // 16, but root(-8, 3) fails instead of giving -2. root(0, -2) would divide by zero, and
  // root(1e300, 0.5) would be 1e600.
  RunCases2({
      {"root", 27, 3, 3, kClose},
      {"root", 2, -2, 0.707106781186548, kDigits15},
      {"root", -4, 0.5, 16, kExact},
      {"root", -8, -1, -0.125, kExact},
      {"root", 0, 2, 0, kExact},
      {"root", 1e300, 0.5, 0, kFails},
      {"root", 5, 0, 0, kFails},
      {"root", 5, -0.0, 0, kFails},
      {"root", -8, 3, 0, kFails},
      {"root", 0, -2, 0, kFails},
  });
}

TEST_F(FunctionsTest, IntegerRemainder) {
  // Both operands are first rounded to integers, ties to even: 6.5 becomes 6 and 6 mod 4 is 2,
  // while 7 mod 1.5 is 7 mod 2 = 1. A divisor that rounds to 0, such as 0.5, fails. The sign
  // follows the first operand. -2^63 with -1 needs care, because the quotient 2^63 does not fit 64
  // bits, although the remainder is simply 0.
  RunCases2({
      {"mod", 7, 3, 1, kExact},
      {"mod", -7, 3, -1, kExact},
      {"mod", 7, -3, 1, kExact},
      {"mod", -7, -3, -1, kExact},
      {"mod", 6.5, 4, 2, kExact},
      {"mod", 2.5, 2, 0, kExact},
      {"mod", 3.5, 2, 0, kExact},
      {"mod", 7, 1.5, 1, kExact},
      {"mod", -kTwoTo63, -1, 0, kExact},
      {"mod", -kTwoTo63, 3, -2, kExact},
      {"mod", kBelowTwoTo63, -kTwoTo63, kBelowTwoTo63, kExact},
      {"mod", 5, 0.4, 0, kFails},
      {"mod", 7, 0.5, 0, kFails},
      {"mod", 7, 0, 0, kFails},
      {"mod", 1e19, 3, 0, kFails},
      {"mod", 3, 1e19, 0, kFails},
      {"mod", 3, kTwoTo63, 0, kFails},
  });
}

TEST_F(FunctionsTest, FloatingRemainder) {
  // Works as a - b * q with q the quotient cut to an integer: 5.5 / 2 gives q = 2 and leaves 1.5.
  // Unlike std::fmod, it fails when q is too large, as for 1e19 / 1 or 1 / 1e-300, although the
  // operands are ordinary numbers.
  RunCases2({
      {"fmod", 7, 3, 1, kExact},
      {"fmod", -7, 3, -1, kExact},
      {"fmod", 7, -3, 1, kExact},
      {"fmod", 5.5, 2, 1.5, kExact},
      {"fmod", -0.5, 2, -0.5, kExact},
      // q = 142857142857142857 and q * 7 are exact at extended precision.
      {"fmod", 1e18, 7, 1, kExact},
      {"fmod", 1, 0, 0, kFails},
      {"fmod", 0, 0, 0, kFails},
      {"fmod", 1e300, 1, 0, kFails},
      {"fmod", 1e19, 1, 0, kFails},
      {"fmod", 1, 1e-300, 0, kFails},
  });
}

TEST_F(FunctionsTest, LogicalFunctions) {
  // Any nonzero operand counts as true, negative or subnormal alike, and the result is exactly 0
  // or 1. -0.0 counts as false.
  RunCases2({
      {"and", 2, 0, 0, kExact},
      {"and", 2, -1, 1, kExact},
      {"and", -0.0, 1, 0, kExact},
      {"and", kMinSub, 1e300, 1, kExact},
      {"or", 0, -3, 1, kExact},
      {"or", 0, 0, 0, kExact},
      {"or", -0.0, 0, 0, kExact},
      {"or", 5, 0, 1, kExact},
  });
}

// ---------------------------------------------------------------------------------------
// Through the parser and the evaluator

TEST_F(FunctionsTest, EndToEndThroughParserAndEvaluator) {
  struct Line {
    const char* Text;
    double Want;
    bool Fails;
  };
  // A failed call contributes 0 and the rest is still computed: in "2*cos(1/0)" the division
  // yields 0, cos(0) is 1 and the result is 2 with the failure recorded. "and(0,sqrt(-1))" fails
  // although its first operand already decides the answer, so both operands are evaluated. A
  // literal such as 1e9999 arrives as infinity.
  const Line Lines[] = {
      {"sin(1e19)", 0, false},     {"tan(1e19)", 0, true},
      {"-3", -3, false},           {"and(0,sqrt(-1))", 0, true},
      {"5+sqrt(-1)", 5, true},     {"log(2,8)", 3, false},
      {"root(-4,0.5)", 16, false}, {"root(-8,3)", 0, true},
      {"mod(-7,3)", -1, false},    {"round(2.5)+round(3.5)", 6, false},
      {"ln(1e9999)", kInf, false}, {"tanh(1e9999)", 1, false},
      {"exp(1e9999)", 0, true},    {"arctan(1e9999)", kPi / 2, false},
      {"sinh(-1e9999)", 0, true},  {"2*cos(1/0)", 2, true},
      {"SQRT(16)", 4, false},
  };
  for (const Line& L : Lines) {
    SCOPED_TRACE(L.Text);
    PExprNode Tree = ParseExpression(L.Text);
    ASSERT_NE(Tree, nullptr);
    ASSERT_FALSE(ParseFailed);
    const double V = EvaluateExpression(Tree);
    // Wanted is the state after the whole tree: a failure deep inside must survive the operations
    // above it that succeed.
    EXPECT_EQ(MathFailed, L.Fails);
    // Checked for failing lines too, since the value computed around a failed call is part of what
    // is promised.
    EXPECT_EQ(V, L.Want);
    // The tree belongs to the test once it has been parsed, so each pass frees its own.
    FreeExpression(Tree);
  }
  // The NULL rows are out of reach of a lower-cased name.
  PExprNode Tree = ParseExpression("null(1)");
  EXPECT_EQ(Tree, nullptr);
  EXPECT_TRUE(ParseFailed);
  // Tree is expected to be null at this point, so the call also covers freeing nothing.
  FreeExpression(Tree);
}

}  // namespace

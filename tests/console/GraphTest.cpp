// The graph of a typed line: which lines draw, the samples against the evaluator, where
// the curve fails and breaks, the features in numbers and in words, ticks and tracing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/Diagnosis.h"
#include "console/Graph.h"
#include "engine/fparse.h"

namespace {

// Builds a TGraphFunction from a typed line, samples it with PlotGraph, mostly through the Plot
// helper, and checks the resulting TGraph against values worked out separately. The sample tests
// parse the same text again and run EvaluateExpression at the sampled x, so graph and calculator
// must agree exactly. The engine keeps its variables and failure flags in globals such as Vars and
// MathFailed: tests that need certain values set them before plotting, then call EngineStartup and
// clear the flags at their end. The later groups check failing stretches, joins between samples,
// zeros, extremes, wording, ticks and trace text.
const double Pi = std::acos(-1.0);

// The default range is 20 wide over 1000 columns, so one pixel column is 0.02 in x. Expected
// numbers further down, such as the bounds on edges and on the height of the view, rest on these
// defaults.
TGraph Plot(const TGraphFunction& F, double XMin = -10, double XMax = 10, int Columns = 1000) {
  return PlotGraph(F, XMin, XMax, Columns, 400);
}

// ---------------------------------------------------------------------------------------
// Reading the line

struct TReadCase {
  const char* Line;
  // 0 leaves the choice of variable to the reading. A letter asks for that variable and is ignored
  // when the line does not read it: 'q' for a*x+1 still gives x.
  char Wanted;
  TGraphReading Reading;
  // Variable and Label are compared for drawable lines alone; in the other rows they are mere
  // fillers.
  char Variable;
  const char* Label;
};

TEST(GraphReading, LinesReadAsFunctionsOfOneVariable) {
  const TReadCase Cases[] = {
      {"sin(x)/x", 0, grDrawable, 'x', "sin(x)/x"},
      {"  y:=x^2-2 ", 0, grDrawable, 'x', "x^2-2"},
      {"x = 5", 0, grDrawable, 'x', "x"},  // the blank ends the expression, as on Enter
      {"a*t+1", 0, grDrawable, 'a', "a*t+1"},
      {"a*t+1", 't', grDrawable, 't', "a*t+1"},
      {"a*x+1", 'q', grDrawable, 'x', "a*x+1"},  // a variable the line does not read
      {"2^10", 0, grDrawable, 'x', "2^10"},
      {"rnd(1)*x", 0, grRandom, 'x', ""},
      {"print x", 0, grStatement, 'x', ""},
      {"exit", 0, grStatement, 'x', ""},
      {"2*", 0, grRefused, 'x', ""},
      {"", 0, grEmpty, 'x', ""},
      {" \t", 0, grEmpty, 'x', ""},
  };
  for (const TReadCase& C : Cases) {
    const TGraphFunction F(C.Line, C.Wanted);
    EXPECT_EQ(F.Reading(), C.Reading) << C.Line;
    EXPECT_EQ(F.Drawable(), C.Reading == grDrawable) << C.Line;
    EXPECT_EQ(F.Why().empty(), C.Reading == grDrawable) << C.Line;
    if (F.Drawable()) {
      EXPECT_EQ(F.Variable(), C.Variable) << C.Line;
      EXPECT_EQ(F.Label(), C.Label) << C.Line;
    }
  }
  EXPECT_EQ(TGraphFunction("a*t+1").Variables(), "at");
  // A line that does not compile says what the preview says.
  EXPECT_EQ(TGraphFunction("sinn(x)").Why(), PreviewLine("sinn(x)").Text);
  // One character over the limit is enough. The digits would otherwise read as a number, so the
  // length must be what decides the result here.
  EXPECT_EQ(TGraphFunction(std::string(MaxPreviewLength + 1, '1')).Reading(), grTooLong);
}

TEST(GraphReading, SamplingChangesNoEngineState) {
  EngineStartup();
  // The values differ from one another, and the three flags are set although the sampling itself
  // meets a failure at x = 0 and many successes, so a stray write in either direction would show.
  Vars['x'] = 7;
  Vars['a'] = 2;
  Vars[AnsVar] = 100;
  Vars[FailVar] = 1;
  MathFailed = true;
  ParseFailed = true;
  CompileFailed = true;
  RandomSeed = 12345;
  // A full copy taken before the function is even built, so that reading the line is covered as
  // well as plotting and tracing it. The assignment to y in the line must not be carried out
  // either.
  const TVarStore Before = Vars;
  const TGraphFunction F("y:=ans+a*x+1/x");
  const TGraph G = Plot(F);
  (void)TraceText(F, 1, 0.01);
  // This has to come before the loop below, which writes to Vars itself. Comparing bytes also
  // catches changes that == would miss, such as 0 becoming -0.
  EXPECT_EQ(std::memcmp(&Before, &Vars, sizeof Vars), 0);
  EXPECT_TRUE(MathFailed);
  EXPECT_TRUE(ParseFailed);
  EXPECT_TRUE(CompileFailed);
  EXPECT_EQ(RandomSeed, 12345u);
  // Every sample read the same Ans, whatever was evaluated before it.
  const TExprTree Tree(ParseExpression("ans+a*x+1/x"));
  for (const TGraphPoint& P : G.Points) {
    if (P.Fails) continue;
    // Ans and x are set again before each evaluation, so the expected value does not depend on
    // what the previous one left in Vars.
    Vars[AnsVar] = 100;
    Vars['x'] = P.X;
    ASSERT_EQ(P.Y, EvaluateExpression(Tree.get())) << P.X;
  }
  // The engine state is shared by the whole test program, so the values planted above must not
  // reach the next test.
  EngineStartup();
  MathFailed = ParseFailed = CompileFailed = false;
}

// ---------------------------------------------------------------------------------------
// Samples

// Each point is what EvaluateExpression gives for the same x; a failing point is one
// where the evaluation fails.
TEST(GraphSamples, EverySampleIsTheCalculatorsValue) {
  EngineStartup();
  // Set before the plot, because the graph and the evaluator must both read a = 3 for a*x^2-x to
  // agree.
  Vars['a'] = 3;
  for (const char* Line : {"sin(x)/x", "1/x", "sqrt(x)", "tan(x)", "ln(x)", "a*x^2-x", "x^x",
                           "2^(x*100)", "arcsin(x/5)", "round(x)"}) {
    const TGraphFunction F(Line);
    const TGraph G = Plot(F);
    const TExprTree Tree(ParseExpression(Line));
    ASSERT_TRUE(Tree) << Line;
    for (const TGraphPoint& P : G.Points) {
      Vars['x'] = P.X;
      const double V = EvaluateExpression(Tree.get());
      // MathFailed is not cleared in this loop. The comparison relies on EvaluateExpression
      // setting it anew for each x, so it must be read before anything else is evaluated.
      ASSERT_EQ(P.Fails, MathFailed) << Line << " at " << P.X;
      if (!P.Fails) {
        // Exact equality, not a tolerance: the graph must go through the same arithmetic as the
        // calculator. Y is not checked at a failing point.
        ASSERT_EQ(P.Y, V) << Line << " at " << P.X;
      }
    }
  }
  EngineStartup();
  MathFailed = false;
}

TEST(GraphSamples, AtLeastOnePerPixelColumnInOrder) {
  const TGraphFunction F("x^3");
  for (const int Columns : {1, 7, 640, 2000}) {
    // The range is 5 wide, so 7 columns allow a gap of at most 5/7, about 0.714. N columns have
    // N+1 edges, which is the least number of points; a single column still needs both ends.
    const TGraph G = PlotGraph(F, -2, 3, Columns, 300);
    ASSERT_GE(G.Points.size(), static_cast<size_t>(Columns) + 1);
    EXPECT_EQ(G.Points.front().X, -2);
    EXPECT_EQ(G.Points.back().X, 3);
    for (size_t I = 1; I < G.Points.size(); ++I) ASSERT_LT(G.Points[I - 1].X, G.Points[I].X);
    // No gap wider than a column.
    for (size_t I = 1; I < G.Points.size(); ++I)
      ASSERT_LE(G.Points[I].X - G.Points[I - 1].X, 5.0 / Columns * (1 + 1e-12));
  }
}

// ---------------------------------------------------------------------------------------
// Where it fails and where it breaks

TEST(GraphFailures, StretchesAreExactlyWhereEvaluationFails) {
  struct TCase {
    const char* Line;
    std::vector<TGraphStretch> Failing;
  };
  // Stretches are written with their limits: sqrt(x) does not fail at 0 itself, but its last
  // failing sample lies close enough to pass the tolerance. A lone failing point has equal ends.
  // In the fifth line x+20 stays positive over the whole range, so the pole at 3 is the sole
  // failure.
  const TCase Cases[] = {
      {"sqrt(x)", {{-10, 0}}},
      {"ln(x)", {{-10, 0}}},
      {"1/x", {{0, 0}}},
      {"sin(x)/x", {{0, 0}}},
      {"1/(x-3)+sqrt(x+20)", {{3, 3}}},
      {"sqrt(4-x^2)", {{-10, -2}, {2, 10}}},
      {"x^2", {}},
  };
  for (const TCase& C : Cases) {
    const TGraph G = Plot(TGraphFunction(C.Line));
    ASSERT_EQ(G.Failing.size(), C.Failing.size()) << C.Line;
    // A column is 0.02 wide, and 0.02 / 2^40 is about 2e-14, well inside the tolerance of 1e-12.
    for (size_t I = 0; I < C.Failing.size(); ++I) {
      // The edges found to within 2^-40 of a pixel column.
      EXPECT_NEAR(G.Failing[I].From, C.Failing[I].From, 1e-12) << C.Line;
      EXPECT_NEAR(G.Failing[I].To, C.Failing[I].To, 1e-12) << C.Line;
    }
    for (const TGraphPoint& P : G.Points) {
      // Both ends of a stretch count as failing. The comparison works both ways: a failing sample
      // outside the stretches is an error, and so is a good sample inside one.
      bool Inside = false;
      for (const TGraphStretch& S : G.Failing) Inside = Inside || (P.X >= S.From && P.X <= S.To);
      ASSERT_EQ(P.Fails, Inside) << C.Line << " at " << P.X;
    }
  }
  // sqrt fails below 0 and nowhere else: the last failing sample is just below 0.
  const TGraph G = Plot(TGraphFunction("sqrt(x)"));
  EXPECT_LT(G.Failing[0].To, 0);
}

// The curve never runs across a pole: no joined pair of samples has one between them.
TEST(GraphFailures, NoLineAcrossAPole) {
  const TGraph Tan = Plot(TGraphFunction("tan(x)"));
  int Breaks = 0;
  for (size_t I = 1; I < Tan.Points.size(); ++I) {
    const TGraphPoint& A = Tan.Points[I - 1];
    const TGraphPoint& B = Tan.Points[I];
    const double K = std::floor(A.X / Pi - 0.5);  // pole (K+1/2)π at or above A
    // For A at 1.56, 1.56/π - 0.5 is about -0.003, so K is -1 and the pole is 0.5π, about 1.571.
    // The next sample, at most 0.02 further on, then lies beyond it.
    const double Pole = (K + 1.5) * Pi;
    if (A.X < Pole && Pole < B.X) {
      EXPECT_FALSE(B.Joined) << "across the pole at " << Pole;
      ++Breaks;
    }
  }
  EXPECT_EQ(Breaks, 6);  // ±π/2, ±3π/2, ±5π/2 lie in -10..10
  // Elsewhere the curve is whole: every pair that brackets no pole is joined.
  size_t Joined = 0;
  for (const TGraphPoint& P : Tan.Points) Joined += P.Joined;
  // N points make N-1 pairs, and six of them bracket a pole. The sum also shows that the first
  // point, which has nothing before it, is not marked as joined.
  EXPECT_EQ(Joined, Tan.Points.size() - 1 - 6);

  // Whatever the width and height in pixels.
  for (const int Columns : {97, 331, 660, 661, 1000, 1337, 2000})
    for (const int Rows : {100, 333, 1000}) {
      // Other sizes move the samples relative to the poles and change how tall a jump is in
      // pixels, so a break must not depend on one lucky layout.
      const TGraph G = PlotGraph(TGraphFunction("tan(x)"), -10, 10, Columns, Rows);
      for (size_t I = 1; I < G.Points.size(); ++I) {
        const double K = std::floor(G.Points[I - 1].X / Pi - 0.5);
        const double Pole = (K + 1.5) * Pi;
        if (G.Points[I - 1].X < Pole && Pole < G.Points[I].X) {
          ASSERT_FALSE(G.Points[I].Joined) << Columns << "x" << Rows << " at " << Pole;
        }
      }
    }

  const TGraph Inverse = Plot(TGraphFunction("1/x"));
  for (size_t I = 1; I < Inverse.Points.size(); ++I)
    if (Inverse.Points[I - 1].X < 0 && Inverse.Points[I].X > 0) {
      EXPECT_FALSE(Inverse.Points[I].Joined);
    }
}

TEST(GraphFailures, APoleDoesNotFlattenTheRest) {
  for (const char* Line : {"1/x", "tan(x)", "1/(x-1)^2"}) {
    // One column from its pole 1/x already reaches 1/0.02 = 50, and 1/(x-1)^2 reaches 2500. A span
    // below 50 therefore means that the view leaves out the values next to the pole.
    const TGraph G = Plot(TGraphFunction(Line));
    EXPECT_LT(G.YMax - G.YMin, 50) << Line;
  }
  // Without a pole, everything drawn is in view.
  const TGraph Square = Plot(TGraphFunction("x^2"));
  EXPECT_LE(Square.YMin, 0);
  EXPECT_GE(Square.YMax, 100);
}

// ---------------------------------------------------------------------------------------
// Features

TEST(GraphFeatures, ZerosOfKnownLines) {
  const TGraph Sine = Plot(TGraphFunction("sin(x)"));
  ASSERT_EQ(Sine.Zeros.size(), 7u);
  // The zeros come in ascending order, so K = -3..3 maps to places 0..6. 4π is about 12.57 and
  // lies outside the range.
  for (int K = -3; K <= 3; ++K) EXPECT_NEAR(Sine.Zeros[static_cast<size_t>(K + 3)], K * Pi, 1e-12);

  const TGraph Parabola = Plot(TGraphFunction("x^2-2"));
  ASSERT_EQ(Parabola.Zeros.size(), 2u);
  EXPECT_NEAR(Parabola.Zeros[0], -std::sqrt(2.0), 1e-12 * std::sqrt(2.0));
  EXPECT_NEAR(Parabola.Zeros[1], std::sqrt(2.0), 1e-12 * std::sqrt(2.0));

  // Poles and lone failures are no zeros.
  EXPECT_TRUE(Plot(TGraphFunction("1/x")).Zeros.empty());
  const TGraph Tan = Plot(TGraphFunction("tan(x)"));
  // tan changes sign 13 times here, at 7 zeros and 6 poles. Counting the poles too would give the
  // wrong size.
  ASSERT_EQ(Tan.Zeros.size(), 7u);
  for (int K = -3; K <= 3; ++K) EXPECT_NEAR(Tan.Zeros[static_cast<size_t>(K + 3)], K * Pi, 1e-12);
}

TEST(GraphFeatures, MaximaAndMinima) {
  const TGraph Sine = Plot(TGraphFunction("sin(x)"));
  std::vector<double> Maxima, Minima;
  // The conditional yields a reference to one of the two vectors, so the x goes into the chosen
  // one and not into a copy.
  for (const TGraphExtreme& E : Sine.Extremes) (E.Maximum ? Maxima : Minima).push_back(E.X);
  ASSERT_EQ(Maxima.size(), 3u);
  ASSERT_EQ(Minima.size(), 3u);
  // The maxima lie at about -4.71, 1.57 and 7.85, which puts π/2 at place 1. The tolerance is
  // wider than for zeros because a curve is flat at its top: f changes with the square of the
  // distance, so x cannot be resolved to full double precision.
  EXPECT_NEAR(Maxima[1], Pi / 2, 1e-6);
  EXPECT_NEAR(Minima[1], -Pi / 2, 1e-6);
  // Steps, constants and rounding noise have none.
  for (const char* Line : {"round(x)", "3", "(1+x)^2-x^2-2*x", "x"})
    EXPECT_TRUE(Plot(TGraphFunction(Line)).Extremes.empty()) << Line;
}

TEST(GraphFeatures, InWords) {
  struct TCase {
    const char* Line;
    const char* Description;
  };
  // A list shows at most eight entries and counts the rest: 63 zeros give 8 and 55 more, 32 maxima
  // give 8 and 24 more. A run of zeros is told as one stretch, a single entry takes the singular,
  // and an assignment is named by its right side alone.
  const TCase Cases[] = {
      {"sin(x)/x",
       "sin(x)/x from -10 to 10: zeros at -9.42, -6.28, -3.14, 3.14, 6.28, 9.42; maxima 0.128 near "
       "-7.73, 1 near 0, 0.128 near 7.73; minima -0.217 near -4.49, -0.217 near 4.49; fails at 0"},
      {"x^2-2", "x^2-2 from -10 to 10: zeros at -1.41, 1.41; minimum -2 near 0"},
      {"sqrt(x)", "sqrt(x) from -10 to 10: zero at 0; fails from -10 to 0"},
      {"1/x", "1/x from -10 to 10: fails at 0"},
      {"y:=2*x+1", "2*x+1 from -10 to 10: zero at -0.5"},
      {"x*0", "x*0 from -10 to 10: zero from -10 to 10"},
      {"5", "5 from -10 to 10: no zeros, maxima or minima"},
      // 63 zeros kπ/10, 32 maxima and 32 minima.
      {"sin(10*x)",
       "sin(10*x) from -10 to 10: zeros at -9.74, -9.42, -9.11, -8.8, -8.48, -8.17, "
       "-7.85, -7.54 and 55 more; maxima 1 near -9.9, 1 near -9.27, 1 near -8.64, 1 "
       "near -8.01, 1 near -7.38, 1 near -6.75, 1 near -6.13, 1 near -5.5 and 24 more; "
       "minima -1 near -9.58, -1 near -8.95, -1 near -8.33, -1 near -7.7, -1 near "
       "-7.07, -1 near -6.44, -1 near -5.81, -1 near -5.18 and 24 more"},
  };
  for (const TCase& C : Cases) {
    const TGraphFunction F(C.Line);
    EXPECT_EQ(GraphDescription(Plot(F), F.Label()), C.Description) << C.Line;
  }
  // Precision follows the range: a span of 0.2 shows four decimals.
  const TGraphFunction F("x^2-2");
  EXPECT_EQ(GraphDescription(PlotGraph(F, 1.3, 1.5, 500, 300), F.Label()),
            "x^2-2 from 1.3 to 1.5: zero at 1.4142");
}

// ---------------------------------------------------------------------------------------
// Ticks and tracing

TEST(GraphAxes, TicksAreRoundNumbersInTheNumberFormat) {
  struct TCase {
    double Min, Max;
    int Most;
    std::vector<std::string> Labels;
  };
  // The step is the smallest round one that keeps within Most. For -10..10 a step of 2 makes 11
  // ticks, which fits 11 but not 5, so the second row goes to a step of 5. Ticks are multiples of
  // the step, not offsets from Min: -0.37 starts at -0.2.
  const TCase Cases[] = {
      {-10, 10, 11, {"-10", "-8", "-6", "-4", "-2", "0", "2", "4", "6", "8", "10"}},
      {-10, 10, 5, {"-10", "-5", "0", "5", "10"}},
      {0, 1, 6, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      {-0.37, 0.52, 4, {"-0.2", "0", "0.2", "0.4"}},
      {-0.37, 0.52, 3, {"0", "0.5"}},
      {1e20, 5e20, 3, {"2E20", "4E20"}},
      {0.0001, 0.00013, 4, {"0.0001", "0.00011", "0.00012", "0.00013"}},
  };
  for (const TCase& C : Cases) {
    std::vector<std::string> Labels;
    for (double T : GraphTicks(C.Min, C.Max, C.Most)) Labels.push_back(TickLabel(T));
    // Comparing the printed labels shows up rounding dust as well: a tick a little off 0.6 must
    // still read 0.6.
    EXPECT_EQ(Labels, C.Labels) << C.Min << ".." << C.Max;
  }
  EXPECT_TRUE(GraphTicks(1, 1, 5).empty());
}

TEST(GraphAxes, TraceShowsXAndFxAsTheLogPrintsThem) {
  // The last number is the width of a column, which decides how many decimals x keeps. The
  // function is evaluated at the rounded x: the value shown is sin(1.57), not sin(1.5707963).
  EXPECT_EQ(TraceText(TGraphFunction("sin(x)"), 1.5707963, 0.02),
            "x = 1.57  f(x) = 0.999999682931835");
  // 0.001 rounds to 0 at this width, so the trace reports the failure at 0 and not the value 1000.
  EXPECT_EQ(TraceText(TGraphFunction("1/x"), 0.001, 0.02), "x = 0  f(x) = math error");
  double Snapped = 0;
  // With columns 2 wide x is rounded to a whole number, and the result is twice -123, not twice
  // -123.456. Snapped receives the x that was really used.
  EXPECT_EQ(TraceText(TGraphFunction("x*2"), -123.456, 2, &Snapped), "x = -123  f(x) = -246");
  EXPECT_EQ(Snapped, -123);
}

}  // namespace

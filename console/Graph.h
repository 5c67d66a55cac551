// The graph of a typed line: the line read as a function of one variable, sampled over a
// range of x, with what a person looks for in it (zeros, maxima and minima, where it
// fails) in numbers and in words. The window paints it, nomira-cli draws it as braille,
// SVG or samples; everything that is not painting lives here.
//
// Sampling follows the preview's rules: nothing a sample does stays behind (variables,
// Ans, the backtick variable, MathFailed, the random generator), and a line with a random
// function or a statement draws nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Core.h"

// Why a line draws no graph, or that it draws one.
enum TGraphReading {
  grDrawable,   // an expression or an assignment: its value over the variable
  grEmpty,      // nothing typed
  grRefused,    // it does not compile (Why: the preview's reason)
  grStatement,  // a statement other than an expression or an assignment
  grRandom,     // it calls a random function: no two draws would agree
  grTooLong,    // longer than the preview reads
};

class TGraphFunction {
 public:
  // Reads Line as Enter would compile it. Variable: the variable that runs, when the line
  // reads it; otherwise x when the line reads x, else the first variable it reads (a to
  // z), else x (the graph of a constant).
  explicit TGraphFunction(std::string_view Line, char Variable = '\0');

  TGraphReading Reading() const { return FReading; }
  bool Drawable() const { return FReading == grDrawable; }
  // Why nothing is drawn, one line for beside the graph; empty when it is drawn.
  const std::string& Why() const { return FWhy; }
  // The variable that runs over x.
  char Variable() const { return FVariable; }
  // The variables a to z the line reads, in alphabetical order (the choice offered when
  // there are several).
  const std::string& Variables() const { return FVariables; }
  // What the graph is of, as typed: the line without its blanks around, an assignment's
  // right-hand side, without a tail the statement ignores.
  const std::string& Label() const { return FLabel; }

  // The value Enter would give with the variable set to X and every other variable as
  // it is now; nothing when that evaluation fails. Leaves the engine's state as it was.
  std::optional<double> At(double X) const;

 private:
  TGraphReading FReading = grEmpty;
  std::string FWhy;
  char FVariable = 'x';
  std::string FVariables;
  std::string FLabel;
  TProgram FProgram;
  PExprNode FTree = nullptr;
};

// Of each kind of feature, how many are listed in words and found to a double's precision.
constexpr size_t MostListed = 8;

struct TGraphPoint {
  double X = 0;
  double Y = 0;  // 0 where it fails
  bool Fails = false;
  // The curve runs from the point before to this one: neither fails, and no pole or jump
  // lies between them (one that stays taller than a pixel row however finely sampled).
  bool Joined = false;
};

// A stretch of x where every sample fails; From == To for a single point («1/x» at 0).
struct TGraphStretch {
  double From = 0;
  double To = 0;
};

struct TGraphExtreme {
  double X = 0;
  double Y = 0;
  bool Maximum = false;
};

struct TGraph {
  double XMin = -10, XMax = 10;
  // The y range fitted to the samples: a pole or a lone spike does not flatten the rest.
  double YMin = -1, YMax = 1;
  // In increasing x: at least one sample per pixel column (its edges), more where the
  // curve is steep on screen or starts or stops failing, and x = 0 when it is in range.
  std::vector<TGraphPoint> Points;
  std::vector<TGraphStretch> Failing;
  // Zeros found by a change of sign along the curve (never across a pole), and exact
  // zeros of samples; a stretch where the value is 0 sits in ZeroStretches. The first
  // MostListed sign changes are found to the precision of a double, the rest (only
  // counted in words) where the chord between their samples crosses 0.
  std::vector<double> Zeros;
  std::vector<TGraphStretch> ZeroStretches;
  // Local maxima and minima inside the range, in increasing x (a lone failing point, as
  // sin(x)/x at 0, does not end the curve for them). The first MostListed of each kind
  // are found to a double's precision, the rest at their best sample.
  std::vector<TGraphExtreme> Extremes;
};

// Range of x used when nothing else is asked for.
constexpr double GraphXMin = -10, GraphXMax = 10;

// Samples Function over XMin..XMax (XMin < XMax, both finite) for a drawing Columns
// pixels wide and Rows high (device pixels; at least 1 each).
TGraph PlotGraph(const TGraphFunction& Function, double XMin, double XMax, int Columns, int Rows);

// Numbers as shown beside a graph whose axis spans Min..Max: rounded to a thousandth of
// the span's order of magnitude (2 decimals for a span of 20), in the calculator's
// number format.
std::string ShownNumber(double Value, double Min, double Max);

// The features of the graph as lines of text, in this order and each only when there is
// something to say: "zeros at -3.14, 0, 3.14", "maxima 1 near 1.57", "minima …",
// "fails at 0" / "fails from -10 to 0". At most MostListed of a kind are listed, then
// "and N more". No line says "no zeros, maxima or minima".
std::vector<std::string> GraphFeatureLines(const TGraph& Graph);
// The graph in one sentence, for a screen reader and beside the graph:
// "sin(x)/x from -10 to 10: zeros at …; maximum 1 near 0; fails at 0".
std::string GraphDescription(const TGraph& Graph, std::string_view Label);

// Tick positions for an axis over Min..Max: multiples of 1, 2 or 5 times a power of ten,
// at most MostTicks of them (at least 2 when the span allows).
std::vector<double> GraphTicks(double Min, double Max, int MostTicks);
// A tick's label: the calculator's number format («0.3», «-2», «1E20»).
std::string TickLabel(double Tick);

// What the pointer traces at X on a graph whose pixel column is Step wide: x rounded to
// the pixel and f(x) at that x, as the log prints them: "x = 1.57  f(x) = 1" or
// "x = 0  f(x) = math error". SnappedX receives the x that was evaluated.
std::string TraceText(const TGraphFunction& Function, double X, double Step,
                      double* SnappedX = nullptr);

#include "console/Graph.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "console/Diagnosis.h"
#include "console/Format.h"
#include "engine/fparse.h"

// ---------------------------------------------------------------------------------------
// The line as a function

namespace {

std::string Trimmed(std::string_view Text) {
  const size_t First = Text.find_first_not_of(" \t");
  if (First == std::string_view::npos) return {};
  const size_t Last = Text.find_last_not_of(" \t");
  return std::string(Text.substr(First, Last - First + 1));
}

// The letters a to z that a tree reads, in alphabetical order.
std::string VariablesRead(PExprNode Root) {
  bool Seen[26] = {};
  std::vector<PExprNode> Stack{Root};
  while (!Stack.empty()) {
    const PExprNode N = Stack.back();
    Stack.pop_back();
    if (!N) continue;
    if (N->Kind == nkVariable) {
      if (N->VarName >= 'a' && N->VarName <= 'z') Seen[N->VarName - 'a'] = true;
      continue;
    }
    if (N->Kind == nkConst) continue;
    if (N->Kind == nkOperator || N->Kind == nkFunc2) Stack.push_back(N->Right);
    Stack.push_back(N->Left);
  }
  std::string Out;
  for (int I = 0; I < 26; ++I)
    if (Seen[I]) Out += static_cast<char>('a' + I);
  return Out;
}

}  // namespace

TGraphFunction::TGraphFunction(std::string_view Line, char Variable) {
  if (Trimmed(Line).empty()) {
    FWhy = "type an expression to see its graph";
    return;
  }
  if (Line.size() > MaxPreviewLength) {
    FReading = grTooLong;
    FWhy = "the line is too long to draw";
    return;
  }
  const TEngineStateGuard Guard;
  const TLineReading Reading = ReadLine(Line, &FProgram);
  if (!Reading.CompileError.empty() || Reading.Overflow || FProgram.Commands.empty()) {
    FReading = grRefused;
    FWhy = PreviewLine(Line).Text;
    if (FWhy.empty()) FWhy = Reading.CompileError;
    FProgram.Commands.clear();
    return;
  }
  if (FProgram.Commands.size() != 1 || FProgram.Commands[0].Op != opAssign) {
    FReading = grStatement;
    FWhy = "a statement draws no graph";
    FProgram.Commands.clear();
    return;
  }
  FTree = FProgram.Commands[0].Expr.get();
  if (CallsRandom(FTree)) {
    FReading = grRandom;
    FWhy = "a random function draws no graph";
    FTree = nullptr;
    FProgram.Commands.clear();
    return;
  }
  FReading = grDrawable;
  FVariables = VariablesRead(FTree);
  if (Variable >= 'a' && Variable <= 'z' && FVariables.find(Variable) != std::string::npos)
    FVariable = Variable;
  else if (FVariables.empty() || FVariables.find('x') != std::string::npos)
    FVariable = 'x';
  else
    FVariable = FVariables[0];
  // The label: the expression as typed, an assignment's right-hand side.
  std::string_view Text = Line;
  if (Reading.IgnoredTail) Text = Text.substr(0, Reading.IgnoredTail->Start);
  if (FProgram.Commands[0].Ch != AnsVar) {
    const size_t Assign = Text.find(":=");
    if (Assign != std::string_view::npos) Text = Text.substr(Assign + 2);
  }
  FLabel = Trimmed(Text);
}

std::optional<double> TGraphFunction::At(double X) const {
  if (!FTree) return std::nullopt;
  const TVarStore Saved = Vars;
  const bool SavedFailed = MathFailed;
  // As the executor runs the command: the backtick variable first takes the failure
  // state of the last evaluation.
  Vars[FailVar] = MathFailed ? 1.0 : 0.0;
  Vars[FVariable] = X;
  const double V = EvaluateExpression(FTree);
  const bool Failed = MathFailed;
  Vars = Saved;
  MathFailed = SavedFailed;
  if (Failed) return std::nullopt;
  return V;
}

// ---------------------------------------------------------------------------------------
// Sampling

namespace {

// Halvings of a pixel column that find where failing starts or stops: 2^-40 of a column
// is below what any shown number resolves.
constexpr int EdgeDepth = 40;
// Halvings of a pixel column while the curve is steep on screen; a step still taller
// than the threshold after that many is a pole or a jump, and the curve breaks there.
constexpr int SteepDepth = 12;
// Evaluations spent beyond the columns' own, per column, on finding poles, jumps and
// failing edges, and on smoothing steep stretches (keystroke: the graph is redrawn on
// every key of a line up to 1000 bytes).
constexpr int LocatePerColumn = 2;
constexpr int SmoothPerColumn = 2;

class TSampler {
 public:
  TSampler(const TGraphFunction& F, double YLow, double YHigh, double Threshold, size_t Locate,
           size_t Smooth)
      : FF(F), FLow(YLow), FHigh(YHigh), FThreshold(Threshold), FLocate(Locate), FSmooth(Smooth) {}

  TGraphPoint Sample(double X) {
    TGraphPoint P;
    P.X = X;
    if (const auto V = FF.At(X)) {
      P.Y = *V;
    } else {
      P.Fails = true;
    }
    return P;
  }

  // Appends the points strictly between A and B that the curve needs, in order. Locating:
  // this pair may hold a pole, a jump or the edge of a failing stretch, and is halved down
  // to the finest step (from the locating budget); the rest only smooths what is drawn
  // (from the smoothing budget), so a steep stretch cannot use up what finds the poles.
  void Refine(const TGraphPoint& A, const TGraphPoint& B, int Depth, bool Locating,
              std::vector<TGraphPoint>& Out) {
    size_t& Budget = Locating ? FLocate : FSmooth;
    if (Budget == 0) return;
    if (A.Fails && B.Fails) return;
    const bool Edge = A.Fails != B.Fails;
    if (Edge ? Depth >= EdgeDepth : Depth >= SteepDepth || OnScreenStep(A, B) <= FThreshold) return;
    const double Mid = A.X + (B.X - A.X) / 2;
    if (!(Mid > A.X && Mid < B.X)) return;
    --Budget;
    const TGraphPoint M = Sample(Mid);
    // The half with the edge, or with the larger step, goes on locating.
    bool LeftLocates;
    if (Edge)
      LeftLocates = A.Fails != M.Fails;
    else
      LeftLocates = M.Fails || OnScreenStep(A, M) >= OnScreenStep(M, B);
    const bool RightLocates = Edge ? M.Fails != B.Fails : M.Fails || !LeftLocates;
    Refine(A, M, Depth + 1, Locating && LeftLocates, Out);
    Out.push_back(M);
    Refine(M, B, Depth + 1, Locating && RightLocates, Out);
  }

  // The height of a step as drawn: both ends clamped a little beyond the view, so that a
  // curve far above or below it costs nothing.
  double OnScreenStep(const TGraphPoint& A, const TGraphPoint& B) const {
    const double Margin = FHigh - FLow;
    const double Lo = FLow - Margin, Hi = FHigh + Margin;
    return std::abs(std::clamp(B.Y, Lo, Hi) - std::clamp(A.Y, Lo, Hi));
  }

 private:
  const TGraphFunction& FF;
  double FLow, FHigh, FThreshold;
  size_t FLocate, FSmooth;
};

// The y range for the samples: all of them when they sit together; when a few lie far
// out (a pole, a spike), the middle 90 % of them with half their span again on each side.
void FitY(const std::vector<TGraphPoint>& Points, double& YMin, double& YMax) {
  std::vector<double> Ys;
  for (const TGraphPoint& P : Points)
    if (!P.Fails && std::isfinite(P.Y)) Ys.push_back(P.Y);
  if (Ys.empty()) {
    YMin = -1;
    YMax = 1;
    return;
  }
  std::sort(Ys.begin(), Ys.end());
  const double Lo = Ys.front(), Hi = Ys.back();
  const size_t N = Ys.size();
  const double QLo = Ys[N / 20], QHi = Ys[N - 1 - N / 20];
  const double Span = QHi - QLo;
  if (Hi - Lo <= 3 * Span || Span == 0) {
    YMin = Lo;
    YMax = Hi;
  } else {
    YMin = std::max(Lo, QLo - Span / 2);
    YMax = std::min(Hi, QHi + Span / 2);
  }
  if (!(YMax - YMin > 1e-12 * std::max(std::abs(YMin), std::abs(YMax))) ||
      !(YMax - YMin > 1e-300) || !std::isfinite(YMax - YMin)) {
    // A constant (give or take rounding), or a span a double cannot divide: a unit
    // around the value, or half the value each way.
    const double C = std::isfinite(YMin) ? YMin : 0;
    const double Half = C == 0 ? 1 : std::abs(C) / 2;
    YMin = C - Half;
    YMax = C + Half;
    return;
  }
  const double Pad = (YMax - YMin) / 20;
  YMin -= Pad;
  YMax += Pad;
}

bool SignChange(double A, double B) {
  return (A < 0 && B > 0) || (A > 0 && B < 0);
}

// The zero between A and B (values of opposite signs), by bisection to adjacent doubles.
double ZeroBetween(const TGraphFunction& F, TGraphPoint A, TGraphPoint B) {
  for (int I = 0; I < 200; ++I) {
    const double Mid = A.X + (B.X - A.X) / 2;
    if (!(Mid > A.X && Mid < B.X)) break;
    const auto V = F.At(Mid);
    if (!V) break;
    if (*V == 0) return Mid;
    if (SignChange(A.Y, *V)) {
      B = {Mid, *V, false, true};
    } else {
      A = {Mid, *V, false, true};
    }
  }
  return std::abs(A.Y) <= std::abs(B.Y) ? A.X : B.X;
}

// The x of the extreme inside Lo..Hi around a sample at X, by golden-section search;
// X itself when an evaluation fails on the way.
double ExtremeNear(const TGraphFunction& F, double Lo, double Hi, double X, bool Maximum) {
  const double Sign = Maximum ? -1 : 1;  // minimise Sign * f
  auto G = [&](double T) -> std::optional<double> {
    const auto V = F.At(T);
    if (!V) return std::nullopt;
    return Sign * *V;
  };
  const double R = 0.6180339887498949;
  double A = Lo, B = Hi;
  double C = B - R * (B - A), D = A + R * (B - A);
  auto FC = G(C), FD = G(D);
  for (int I = 0; I < 80 && FC && FD; ++I) {
    if (*FC < *FD) {
      B = D;
      D = C;
      FD = FC;
      C = B - R * (B - A);
      FC = G(C);
    } else {
      A = C;
      C = D;
      FC = FD;
      D = A + R * (B - A);
      FD = G(D);
    }
    if (!(B - A > 0) || C <= A || D >= B) break;
  }
  if (!FC || !FD) return X;
  const double Best = (A + B) / 2;
  const auto VBest = G(Best), VX = G(X);
  if (!VBest || (VX && *VX < *VBest)) return X;
  return Best;
}

}  // namespace

TGraph PlotGraph(const TGraphFunction& Function, double XMin, double XMax, int Columns, int Rows) {
  TGraph G;
  G.XMin = XMin;
  G.XMax = XMax;
  Columns = std::max(Columns, 1);
  Rows = std::max(Rows, 1);
  if (!Function.Drawable() || !(XMin < XMax)) return G;

  // One sample at each column edge, and x = 0 where it falls between them (a line that
  // fails at a single point fails there most often).
  std::vector<TGraphPoint> Base;
  Base.reserve(static_cast<size_t>(Columns) + 2);
  TSampler Plain(Function, 0, 0, 0, 0, 0);
  const double Span = XMax - XMin;
  for (int I = 0; I <= Columns; ++I) {
    const double X = I == Columns ? XMax : XMin + Span * I / Columns;
    if (!Base.empty() && Base.back().X < 0 && X > 0) Base.push_back(Plain.Sample(0));
    Base.push_back(Plain.Sample(X));
  }
  FitY(Base, G.YMin, G.YMax);

  // Refined where the curve is steeper than two pixel rows a step, or fails on one side.
  const double Threshold = 2 * (G.YMax - G.YMin) / Rows;
  TSampler Sampler(Function, G.YMin, G.YMax, Threshold,
                   static_cast<size_t>(Columns) * LocatePerColumn + 256,
                   static_cast<size_t>(Columns) * SmoothPerColumn + 64);
  G.Points.reserve(Base.size() * 2);
  for (size_t I = 0; I < Base.size(); ++I) {
    if (I > 0) Sampler.Refine(Base[I - 1], Base[I], 0, true, G.Points);
    G.Points.push_back(Base[I]);
  }

  // Joined: a step still taller than the threshold between samples a SteepDepth-th of a
  // column apart is a pole or a jump.
  const double Finest = Span / Columns / std::ldexp(1.0, SteepDepth) * 1.5;
  for (size_t I = 1; I < G.Points.size(); ++I) {
    const TGraphPoint& A = G.Points[I - 1];
    TGraphPoint& B = G.Points[I];
    B.Joined =
        !A.Fails && !B.Fails && !(Sampler.OnScreenStep(A, B) > Threshold && B.X - A.X <= Finest);
  }

  // Failing stretches: runs of failing samples.
  for (size_t I = 0; I < G.Points.size(); ++I) {
    if (!G.Points[I].Fails) continue;
    size_t J = I;
    while (J + 1 < G.Points.size() && G.Points[J + 1].Fails) ++J;
    G.Failing.push_back({G.Points[I].X, G.Points[J].X});
    I = J;
  }

  // Zeros: exact zeros of samples (a run of them is a stretch) and changes of sign along
  // the curve.
  for (size_t I = 0; I < G.Points.size(); ++I) {
    const TGraphPoint& P = G.Points[I];
    if (P.Fails) continue;
    if (P.Y == 0) {
      size_t J = I;
      while (J + 1 < G.Points.size() && !G.Points[J + 1].Fails && G.Points[J + 1].Y == 0) ++J;
      if (J == I)
        G.Zeros.push_back(P.X);
      else
        G.ZeroStretches.push_back({P.X, G.Points[J].X});
      I = J;
      continue;
    }
    if (I + 1 < G.Points.size()) {
      const TGraphPoint& Q = G.Points[I + 1];
      // The ones the words list are found to a double; the rest, only counted, lie
      // where the chord between the samples crosses 0.
      if (Q.Joined && SignChange(P.Y, Q.Y))
        G.Zeros.push_back(G.Zeros.size() < MostListed ? ZeroBetween(Function, P, Q)
                                                      : P.X - P.Y * (Q.X - P.X) / (Q.Y - P.Y));
    }
  }

  // Extremes: along each piece of the curve, a sample (or a run of equal ones) above or
  // below both neighbours. Values closer than a billionth of the view count as equal, so
  // rounding noise makes no extremes. A lone failing point does not end a piece.
  const double Quantum = (G.YMax - G.YMin) * 1e-9;
  auto Level = [&](double Y) { return std::nearbyint(Y / Quantum); };
  std::vector<size_t> Piece;
  size_t MaximaRefined = 0, MinimaRefined = 0;
  auto ScanPiece = [&]() {
    for (size_t K = 1; K + 1 < Piece.size(); ++K) {
      const double Here = Level(G.Points[Piece[K]].Y);
      const double Before = Level(G.Points[Piece[K - 1]].Y);
      if (Here == Before) continue;
      size_t L = K;
      while (L + 1 < Piece.size() && Level(G.Points[Piece[L + 1]].Y) == Here) ++L;
      if (L + 1 >= Piece.size()) break;
      const double After = Level(G.Points[Piece[L + 1]].Y);
      const bool Maximum = Here > Before && Here > After;
      const bool Minimum = Here < Before && Here < After;
      if (Maximum || Minimum) {
        const TGraphPoint& First = G.Points[Piece[K]];
        const TGraphPoint& Last = G.Points[Piece[L]];
        double X = First.X;
        size_t& Refined = Maximum ? MaximaRefined : MinimaRefined;
        if (K == L && Refined < MostListed) {
          ++Refined;
          X = ExtremeNear(Function, G.Points[Piece[K - 1]].X, G.Points[Piece[K + 1]].X, First.X,
                          Maximum);
        } else if (K != L) {
          X = First.X + (Last.X - First.X) / 2;
        }
        const auto V = X == First.X ? std::optional<double>(First.Y) : Function.At(X);
        G.Extremes.push_back({X, V ? *V : First.Y, Maximum});
      }
      K = L;
    }
    Piece.clear();
  };
  for (size_t I = 0; I < G.Points.size(); ++I) {
    const TGraphPoint& P = G.Points[I];
    if (P.Fails) {
      // sin(x)/x at 0: the curve comes back where it left off.
      const bool Lone = I > 0 && I + 1 < G.Points.size() && !G.Points[I - 1].Fails &&
                        !G.Points[I + 1].Fails && G.Points[I + 1].X - G.Points[I - 1].X <= Finest &&
                        Sampler.OnScreenStep(G.Points[I - 1], G.Points[I + 1]) <= Threshold;
      if (!Lone) ScanPiece();
      continue;
    }
    if (!P.Joined && !(I >= 2 && G.Points[I - 1].Fails && !Piece.empty() && Piece.back() == I - 2))
      ScanPiece();
    Piece.push_back(I);
  }
  ScanPiece();
  return G;
}

// ---------------------------------------------------------------------------------------
// In words

namespace {

// The rounding step of numbers shown on an axis of the given span.
double ShownStep(double Min, double Max) {
  const double Span = Max - Min;
  if (!(Span > 0) || !std::isfinite(Span)) return 0;
  return std::pow(10.0, std::floor(std::log10(Span)) - 3);
}

std::string ListOf(const std::vector<std::string>& Items) {
  std::string Out;
  const size_t Shown = std::min(Items.size(), MostListed);
  for (size_t I = 0; I < Shown; ++I) {
    if (I > 0) Out += ", ";
    Out += Items[I];
  }
  if (Items.size() > Shown) Out += " and " + std::to_string(Items.size() - Shown) + " more";
  return Out;
}

// Items with their neighbours' duplicates (equal once shown) dropped.
void AddDistinct(std::vector<std::string>& Items, std::string Item) {
  if (Items.empty() || Items.back() != Item) Items.push_back(std::move(Item));
}

}  // namespace

std::string ShownNumber(double Value, double Min, double Max) {
  const double Step = ShownStep(Min, Max);
  double Shown = Value;
  if (Step > 0 && std::abs(Value / Step) < 1e15) Shown = std::nearbyint(Value / Step) * Step;
  return FormatNumber(Shown + 0.0);  // + 0.0: no "-0"
}

std::vector<std::string> GraphFeatureLines(const TGraph& G) {
  std::vector<std::string> Lines;
  auto X = [&](double V) { return ShownNumber(V, G.XMin, G.XMax); };
  auto Y = [&](double V) { return ShownNumber(V, G.YMin, G.YMax); };

  std::vector<std::string> Zeros, ZeroStretches;
  for (double Z : G.Zeros) AddDistinct(Zeros, X(Z));
  if (!Zeros.empty())
    Lines.push_back((Zeros.size() == 1 ? "zero at " : "zeros at ") + ListOf(Zeros));
  for (const TGraphStretch& S : G.ZeroStretches)
    AddDistinct(ZeroStretches, "from " + X(S.From) + " to " + X(S.To));
  if (!ZeroStretches.empty()) Lines.push_back("zero " + ListOf(ZeroStretches));

  for (const bool Maximum : {true, false}) {
    std::vector<std::string> Items;
    for (const TGraphExtreme& E : G.Extremes)
      if (E.Maximum == Maximum) AddDistinct(Items, Y(E.Y) + " near " + X(E.X));
    if (Items.empty()) continue;
    const char* Word = Maximum ? (Items.size() == 1 ? "maximum " : "maxima ")
                               : (Items.size() == 1 ? "minimum " : "minima ");
    Lines.push_back(Word + ListOf(Items));
  }

  std::vector<std::string> Fails;
  for (const TGraphStretch& S : G.Failing) {
    const std::string From = X(S.From), To = X(S.To);
    AddDistinct(Fails, From == To ? "at " + From : "from " + From + " to " + To);
  }
  if (!Fails.empty()) Lines.push_back("fails " + ListOf(Fails));
  return Lines;
}

std::string GraphDescription(const TGraph& G, std::string_view Label) {
  std::string Out(Label);
  Out +=
      " from " + ShownNumber(G.XMin, G.XMin, G.XMax) + " to " + ShownNumber(G.XMax, G.XMin, G.XMax);
  const std::vector<std::string> Lines = GraphFeatureLines(G);
  if (Lines.empty()) return Out + ": no zeros, maxima or minima";
  Out += ": ";
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) Out += "; ";
    Out += Lines[I];
  }
  return Out;
}

// ---------------------------------------------------------------------------------------
// Axes and tracing

std::vector<double> GraphTicks(double Min, double Max, int MostTicks) {
  std::vector<double> Ticks;
  if (!(Min < Max) || !std::isfinite(Max - Min) || MostTicks < 2) return Ticks;
  // The finest of 1, 2 and 5 times a power of ten that gives no more than MostTicks; an
  // end within a billionth of a step of a tick counts as on it (0.00013 is 1.2999…E-4).
  const double Power = std::pow(10.0, std::floor(std::log10((Max - Min) / MostTicks)));
  for (const double M : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
    const double Step = M * Power;
    const double First = std::ceil(Min / Step - 1e-9), Last = std::floor(Max / Step + 1e-9);
    if (Last - First + 1 > MostTicks) continue;
    for (double K = First; K <= Last; ++K) Ticks.push_back(K * Step + 0.0);
    break;
  }
  return Ticks;
}

std::string TickLabel(double Tick) {
  return FormatNumber(Tick + 0.0);
}

std::string TraceText(const TGraphFunction& Function, double X, double Step, double* SnappedX) {
  // x to the pixel's own precision, so that a traced x reads like a typed one.
  double Snapped = X;
  if (Step > 0 && std::isfinite(Step)) {
    const double Unit = std::pow(10.0, std::floor(std::log10(Step)));
    if (std::abs(X / Unit) < 1e15) Snapped = std::nearbyint(X / Unit) * Unit + 0.0;
  }
  if (SnappedX) *SnappedX = Snapped;
  const auto V = Function.At(Snapped);
  return "x = " + FormatNumber(Snapped) +
         "  f(x) = " + (V ? FormatNumber(*V) : std::string("math error"));
}

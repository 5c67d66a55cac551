// The graph panel: the line in the command box drawn as a function while it is typed
// (console/Graph.h reads, samples and describes it; this file only paints and takes the
// pointer and keys). A side panel of the window's splitter, made hidden and shown on
// request, beside the log, so that the newest log line and the strip stay in view.
#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "console/Graph.h"

class QComboBox;
class QLabel;
class QSplitter;

// The plot itself: axes, ticks, the curve, the failing stretches and the trace.
class TGraphPlot : public QWidget {
  Q_OBJECT

 public:
  explicit TGraphPlot(QWidget* Parent = nullptr);

  // The line to draw (console text). Empty: the last line drawn stays, sampled again
  // (Enter empties the box, and what it ran may have changed a variable).
  void SetLine(const std::string& Line);
  // Samples again: the variables may have changed.
  void Refresh();
  // Runs Variable instead of the line's own choice.
  void SetVariable(char Variable);
  // x from -10 to 10 again.
  void ResetView();
  // Zooms x by Factor (below 1: in) around x = At.
  void ZoomAround(double At, double Factor);

  const std::optional<TGraphFunction>& Function() const { return FFunction; }
  const TGraph& Graph() const { return FGraph; }
  // The features in words ("sin(x)/x from -10 to 10: …"), or why nothing is drawn.
  const QString& Description() const { return FDescription; }
  // The pointer's trace ("x = 1.57  f(x) = 1"); empty while the pointer is elsewhere.
  const QString& Trace() const { return FTrace; }
  // The drawing area inside the axes' labels.
  QRectF PlotArea() const;
  double XMin() const { return FXMin; }
  double XMax() const { return FXMax; }

  QSize sizeHint() const override { return {240, 200}; }
  QSize minimumSizeHint() const override { return {120, 100}; }

 signals:
  // The line, its variable or the range changed: the panel shows the new description.
  void Changed();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Replot();
  void TraceAt(double PixelX);
  double XAt(double PixelX) const;

  std::string FLine;
  char FWanted = 0;
  std::optional<TGraphFunction> FFunction;
  QString FWhy;
  TGraph FGraph;
  QString FDescription;
  QString FTrace;
  double FTraceX = 0;
  double FXMin = GraphXMin, FXMax = GraphXMax;
  // Dragging: where the pointer went down and the range then.
  std::optional<double> FDragFrom;
  double FDragXMin = 0, FDragXMax = 0;
};

class TGraphPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int PanelWidth = 240;

  // The panel becomes a side panel of Splitter when it first shows, taking its width
  // from ConsolePane (the splitter's stretching pane).
  TGraphPanel(QSplitter* Splitter, QWidget* ConsolePane, QWidget* Parent = nullptr);

  // Shows the panel, or hides it; returns whether it shows now.
  bool Toggle();
  bool Shown() const { return !isHidden() && FInSplitter; }

  // The command box's line changed; drawn while the panel shows, else when it shows.
  void SetLine(const std::string& Line);
  // A run ended: the variables may have changed.
  void Refresh();

  TGraphPlot* Plot = nullptr;
  // Which variable runs, when the line reads several.
  QComboBox* VariableChoice = nullptr;
  // The features in words (selectable).
  QLabel* Features = nullptr;

 private:
  void ShowDescription();

  QSplitter* FSplitter;
  QWidget* FConsolePane;
  bool FInSplitter = false;
  std::string FPending;
  bool FHasPending = false;
};

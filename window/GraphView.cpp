/*
 * Shows the typed line as a curve in a side panel, with a text description and a choice of
 * variable below and above it. A line enters through the panel, which holds it back while hidden
 * and otherwise hands it to the plot. Changes of line, variable, x range or size end in Replot,
 * which rebuilds the function, samples it, words the description and emits Changed; the panel
 * answers by refilling its label and variable list. Painting only reads what Replot left in
 * FFunction, FGraph and the x range, so code that alters FXMin or FXMax has to call Replot before
 * the next paint.
 */
#include "window/GraphView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/Contrast.h"
#include "window/Shared.h"

namespace {

// The log's colours (0x00BBGGRR): the curve is drawn in the input's navy, failures in the
// calculator's maroon, each made readable on the panel's background as the log does.
constexpr uint32_t CurveColor = 0x800000;
constexpr uint32_t FailColor = 0x000080;

// The log's colours keep red in the low byte, QColor takes red first, so the bytes are turned
// round on the way in and again on the way out. CurveColor 0x800000 is thus red 0, green 0, blue
// 128 before it is adjusted to the background.
QColor Readable(uint32_t Color, const QColor& Background) {
  const uint32_t Bg = static_cast<uint32_t>(Background.blue()) << 16 |
                      static_cast<uint32_t>(Background.green()) << 8 |
                      static_cast<uint32_t>(Background.red());
  const uint32_t C = ReadableLogColor(Color, Bg);
  return {static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF),
          static_cast<int>((C >> 16) & 0xFF)};
}

QString Text(const std::string& Bytes) {
  return DecodeConsoleText(Bytes);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The plot

TGraphPlot::TGraphPlot(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("GraphPlot"));
  setAccessibleName(QStringLiteral("Graph"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events come only while a button is down, and the trace would not follow
  // a hovering pointer.
  setMouseTracking(true);
  // Qt no longer clears the widget before a paint, so paintEvent has to cover the whole rectangle
  // itself; it does so before its early return.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Replot();
}

void TGraphPlot::SetLine(const std::string& Line) {
  // An empty box keeps what was drawn: Enter empties it right after the line ran.
  const bool Blank = Line.find_first_not_of(" \t") == std::string::npos;
  // Refresh samples FLine, which still holds the earlier line. When nothing drawable is held, the
  // blank line is taken like any other and its Why() text shows instead of a curve.
  if (Blank && FFunction && FFunction->Drawable()) {
    Refresh();
    return;
  }
  // The same line again keeps the variable that was picked for it; only a different line sets
  // FWanted back to 0, which leaves the choice to TGraphFunction.
  if (Line == FLine && FFunction) return;
  FLine = Line;
  FWanted = 0;
  Replot();
}

void TGraphPlot::Refresh() {
  Replot();
}

void TGraphPlot::SetVariable(char Variable) {
  FWanted = Variable;
  Replot();
}

void TGraphPlot::ResetView() {
  FXMin = GraphXMin;
  FXMax = GraphXMax;
  Replot();
}

// The x at At keeps its place in the view, because both distances from it shrink by the same
// factor. From -10 to 10 with At = 5 and Factor = 0.85, Min is 5 - 15 * 0.85 = -7.75 and Max is 5
// + 5 * 0.85 = 9.25.
void TGraphPlot::ZoomAround(double At, double Factor) {
  const double Min = At - (At - FXMin) * Factor, Max = At + (FXMax - At) * Factor;
  // Not closer than a few doubles apart, not wider than a double can hold.
  if (!(Max - Min > 1e-9 * std::max(std::abs(Min), std::abs(Max))) || !(Max - Min < 1e300)) return;
  FXMin = Min;
  FXMax = Max;
  Replot();
}

// The function is built anew even for an unchanged line, since the variables it reads may have
// other values now.
void TGraphPlot::Replot() {
  FFunction.emplace(FLine, FWanted);
  const qreal Scale = devicePixelRatioF();
  // One sample per device pixel column of the whole width (the plot area is a little
  // narrower) and rows of the whole height.
  const int Columns = std::max(1, static_cast<int>(std::lround(width() * Scale)));
  const int Rows = std::max(1, static_cast<int>(std::lround(height() * Scale)));
  FGraph = PlotGraph(*FFunction, FXMin, FXMax, Columns, Rows);
  FDescription = FFunction->Drawable() ? Text(GraphDescription(FGraph, FFunction->Label()))
                                       : Text(FFunction->Why());
  if (accessibleDescription() != FDescription) setAccessibleDescription(FDescription);
  if (!FTrace.isEmpty()) TraceAt(FTraceX);
  update();
  emit Changed();
}

// The left margin follows the widest y label, so the area can move whenever Replot finds another y
// range; callers ask for it each time instead of keeping it. Width and height are at least 1,
// which keeps the divisions by them in XAt and the drag from meeting zero.
QRectF TGraphPlot::PlotArea() const {
  const QFontMetricsF M(font());
  double Left = M.horizontalAdvance(QStringLiteral("-0.00")) + 8;
  for (double T : GraphTicks(FGraph.YMin, FGraph.YMax, 6))
    Left = std::max(Left, M.horizontalAdvance(Text(TickLabel(T))) + 8);
  const double Top = M.height() + 6, Bottom = M.height() + 8;
  return QRectF(Left, Top, std::max(1.0, width() - Left - 8),
                std::max(1.0, height() - Top - Bottom));
}

// The inverse of PX in paintEvent. With the area starting at 40, 200 wide, and x from -10 to 10,
// pixel 90 gives -10 + 50 / 200 * 20 = -5. Pixels outside the area give values beyond the range,
// so TraceAt checks the edges itself.
double TGraphPlot::XAt(double PixelX) const {
  const QRectF Area = PlotArea();
  return FXMin + (PixelX - Area.left()) / Area.width() * (FXMax - FXMin);
}

void TGraphPlot::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QColor Background = palette().color(QPalette::Base);
  const QColor Ink = palette().color(QPalette::Text);
  QColor Grid = Ink;
  Grid.setAlphaF(0.15);
  P.fillRect(rect(), Background);
  const QRectF Area = PlotArea();
  const QFontMetricsF M(font());
  const double XScale = Area.width() / (FXMax - FXMin);
  const double YScale = Area.height() / (FGraph.YMax - FGraph.YMin);
  auto PX = [&](double X) { return Area.left() + (X - FXMin) * XScale; };
  // A pole's samples lie far off: clamped, so that the painter gets sane coordinates.
  auto PY = [&](double Y) {
    // Pixel rows grow downwards, so the distance is taken from YMax: that value lands on the top
    // edge and YMin on the bottom one.
    return std::clamp(Area.top() + (FGraph.YMax - Y) * YScale, -1e5, 1e5);
  };

  // Everything below dereferences FFunction and relies on this return. FDescription holds the
  // reason here, as Replot put it there.
  if (!FFunction || !FFunction->Drawable()) {
    P.setPen(Ink);
    P.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FDescription);
    return;
  }

  // Grid and tick labels.
  const int XCount = std::max(
      2, static_cast<int>(Area.width() / (M.horizontalAdvance(QStringLiteral("-00.00")) + 12)));
  // Allows each y label two line heights: an area 200 high with a font 16 high gives 6 ticks. At
  // least 2 are asked for, however small the panel.
  const int YCount = std::max(2, static_cast<int>(Area.height() / (2 * M.height())));
  P.setPen(QPen(Grid, 1));
  for (double T : GraphTicks(FXMin, FXMax, XCount))
    P.drawLine(QPointF(PX(T), Area.top()), QPointF(PX(T), Area.bottom()));
  for (double T : GraphTicks(FGraph.YMin, FGraph.YMax, YCount))
    P.drawLine(QPointF(Area.left(), PY(T)), QPointF(Area.right(), PY(T)));
  P.setPen(Ink);
  for (double T : GraphTicks(FXMin, FXMax, XCount)) {
    const QString L = Text(TickLabel(T));
    const double W = M.horizontalAdvance(L);
    // Centred under its tick, but pushed inwards at the ends so that the first and last labels are
    // not cut off by the widget's edge.
    const double X = std::clamp(PX(T) - W / 2, 0.0, width() - W);
    P.drawText(QPointF(X, Area.bottom() + 4 + M.ascent()), L);
  }
  for (double T : GraphTicks(FGraph.YMin, FGraph.YMax, YCount)) {
    const QString L = Text(TickLabel(T));
    // drawText takes the baseline, so about half the ascent is added to bring the middle of the
    // digits level with the grid line.
    P.drawText(QPointF(Area.left() - 4 - M.horizontalAdvance(L), PY(T) + M.ascent() / 2 - 1), L);
  }
  // Frame and the axes through 0.
  P.setPen(QPen(Ink, 1));
  P.drawRect(Area);
  const bool XAxis = FGraph.YMin < 0 && FGraph.YMax > 0;
  if (XAxis) P.drawLine(QPointF(Area.left(), PY(0)), QPointF(Area.right(), PY(0)));
  if (FXMin < 0 && FXMax > 0) P.drawLine(QPointF(PX(0), Area.top()), QPointF(PX(0), Area.bottom()));

  // Switched on only after the grid, frame and axes, which stay sharp without it. The clip cuts
  // off curve points that PY placed above or below the area.
  P.setRenderHint(QPainter::Antialiasing);
  P.setClipRect(Area);
  // The curve: a new piece wherever it fails or breaks at a pole; a lone sample as a dot.
  const QColor CurveInk = Readable(CurveColor, Background);
  P.setPen(QPen(CurveInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.setBrush(Qt::NoBrush);
  std::vector<QPointF> Piece;
  const auto& Ps = FGraph.Points;
  auto Flush = [&] {
    if (Piece.size() > 1) P.drawPolyline(Piece.data(), static_cast<int>(Piece.size()));
    if (Piece.size() == 1) P.drawPoint(Piece[0]);
    Piece.clear();
  };
  for (size_t I = 0; I < Ps.size(); ++I) {
    // A failing sample is skipped without ending the piece. The gap appears because the next good
    // sample has Joined false; were it true, the line would run straight across the failure.
    if (Ps[I].Fails) continue;
    if (!Ps[I].Joined) Flush();
    Piece.emplace_back(PX(Ps[I].X), PY(Ps[I].Y));
  }
  // Pieces are drawn when the next one starts, so the last one has to be drawn here.
  Flush();

  // Where it fails: a band on the x axis (on the bottom edge when the axis is out of
  // view), a cross for a single point.
  const QColor FailInk = Readable(FailColor, Background);
  const double Base = XAxis ? PY(0) : Area.bottom() - 2;
  for (const TGraphStretch& S : FGraph.Failing) {
    const double A = PX(S.From), B = PX(S.To);
    // Narrower than one pixel, a band would hardly be seen, so a cross takes its place. With 20
    // units over 200 pixels that applies to stretches shorter than 0.1, single points included.
    if (B - A >= 1) {
      P.fillRect(QRectF(A, Base - 2, B - A, 4), FailInk);
    } else {
      P.setPen(QPen(FailInk, 1.5));
      P.drawLine(QPointF(A - 3, Base - 3), QPointF(A + 3, Base + 3));
      P.drawLine(QPointF(A - 3, Base + 3), QPointF(A + 3, Base - 3));
    }
  }

  // The trace: the point on the curve and, above the plot, x and f(x).
  P.setClipping(false);
  if (!FTrace.isEmpty()) {
    // No value at this x means no ring, while the text is still written. A value outside the
    // visible y range gets no ring either.
    if (const auto V = FFunction->At(FTraceX)) {
      const QPointF At(PX(FTraceX), PY(*V));
      if (Area.contains(At)) {
        P.setPen(QPen(CurveInk, 1.5));
        P.setBrush(Background);
        P.drawEllipse(At, 3.5, 3.5);
      }
    }
    P.setPen(Ink);
    P.drawText(QRectF(4, 2, width() - 8, M.height() + 2), Qt::AlignLeft | Qt::AlignVCenter,
               M.elidedText(FTrace, Qt::ElideRight, width() - 8));
  }
}

void TGraphPlot::resizeEvent(QResizeEvent*) {
  Replot();
}

void TGraphPlot::TraceAt(double PixelX) {
  FTraceX = XAt(PixelX);
  const QRectF Area = PlotArea();
  if (!FFunction || !FFunction->Drawable() || PixelX < Area.left() || PixelX > Area.right()) {
    FTrace.clear();
    return;
  }
  double Snapped = 0;
  // The third argument is the x distance covered by one pixel, 0.1 for 20 units over 200 pixels.
  // TraceText reports the x it settled on through Snapped, and keeping that one makes the ring sit
  // where the text says.
  FTrace = Text(TraceText(*FFunction, FTraceX, (FXMax - FXMin) / Area.width(), &Snapped));
  FTraceX = Snapped;
}

void TGraphPlot::wheelEvent(QWheelEvent* Event) {
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) return;
  // One wheel notch is 120, giving a factor of 0.85; a notch back gives 1 / 0.85. Devices that
  // send smaller steps reach the same zoom, since four steps of 30 multiply to 0.85.
  ZoomAround(XAt(Event->position().x()), std::pow(0.85, Delta / 120.0));
  Event->accept();
}

void TGraphPlot::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  FDragFrom = Event->position().x();
  FDragXMin = FXMin;
  FDragXMax = FXMax;
  setCursor(Qt::ClosedHandCursor);
}

void TGraphPlot::mouseMoveEvent(QMouseEvent* Event) {
  const double X = Event->position().x();
  if (FDragFrom && (Event->buttons() & Qt::LeftButton)) {
    // Measured from the press and the range at that time, not from the previous move, so rounding
    // does not add up during a long drag. A pull of 50 pixels to the right in an area 200 wide
    // shifts -10 to 10 by 5, to -15 to 5.
    const double Shift = (X - *FDragFrom) / PlotArea().width() * (FDragXMax - FDragXMin);
    FXMin = FDragXMin - Shift;
    FXMax = FDragXMax - Shift;
    FTrace.clear();
    Replot();
    return;
  }
  TraceAt(X);
  update();
}

void TGraphPlot::mouseReleaseEvent(QMouseEvent*) {
  FDragFrom.reset();
  unsetCursor();
}

void TGraphPlot::mouseDoubleClickEvent(QMouseEvent*) {
  // Qt delivers the second press here and not to mousePressEvent, so no drag starts from the range
  // that is being left.
  ResetView();
}

void TGraphPlot::leaveEvent(QEvent*) {
  FTrace.clear();
  update();
}

void TGraphPlot::keyPressEvent(QKeyEvent* Event) {
  // With Ctrl or Alt the window's keys (font zoom, Ctrl+G) act instead.
  if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    // The base class ignores the key, which lets it travel on to the parent widgets. Shift is not
    // among the tested modifiers because many keyboards need it for "+".
    QWidget::keyPressEvent(Event);
    return;
  }
  const double Centre = (FXMin + FXMax) / 2, Step = (FXMax - FXMin) / 10;
  switch (Event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAround(Centre, 0.8);
      break;
    case Qt::Key_Minus:
      ZoomAround(Centre, 1.25);
      break;
    case Qt::Key_Left:
      FXMin -= Step;
      FXMax -= Step;
      Replot();
      break;
    case Qt::Key_Right:
      FXMin += Step;
      FXMax += Step;
      Replot();
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      ResetView();
      break;
    default:
      QWidget::keyPressEvent(Event);
  }
}

// ---------------------------------------------------------------------------------------
// The panel

TGraphPanel::TGraphPanel(QSplitter* Splitter, QWidget* ConsolePane, QWidget* Parent)
    : QWidget(Parent), FSplitter(Splitter), FConsolePane(ConsolePane) {
  setObjectName(QStringLiteral("GraphPanel"));
  // An explicit hide: without it the panel would appear along with its parent or on being added to
  // the splitter.
  hide();
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(2, 2, 2, 2);
  Layout->setSpacing(2);
  VariableChoice = new QComboBox(this);
  VariableChoice->setObjectName(QStringLiteral("GraphVariable"));
  VariableChoice->setAccessibleName(QStringLiteral("Variable that runs"));
  VariableChoice->hide();
  Layout->addWidget(VariableChoice);
  Plot = new TGraphPlot(this);
  Layout->addWidget(Plot, 1);
  Features = new QLabel(this);
  Features->setObjectName(QStringLiteral("GraphFeatures"));
  Features->setWordWrap(true);
  Features->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Features->setTextFormat(Qt::PlainText);
  Layout->addWidget(Features);
  // Connected only now that all three widgets exist. The plot's constructor already runs Replot
  // and emits Changed, at a time when Features is still null.
  connect(Plot, &TGraphPlot::Changed, this, &TGraphPanel::ShowDescription);
  connect(VariableChoice, &QComboBox::activated, this, [this](int Index) {
    // Copied out before SetVariable, whose Changed signal leads back to ShowDescription, and that
    // clears this very list.
    const QString Name = VariableChoice->itemData(Index).toString();
    if (Name.size() == 1) Plot->SetVariable(static_cast<char>(Name.at(0).unicode()));
  });
}

bool TGraphPanel::Toggle() {
  if (Shown()) {
    hide();
    return false;
  }
  if (!FInSplitter) {
    FSplitter->addWidget(this);
    FSplitter->setStretchFactor(FSplitter->indexOf(this), 0);
    FInSplitter = true;
  }
  ShowSidePanel(FSplitter, FConsolePane, this, PanelWidth);
  // Only the newest line typed while hidden was kept. With none waiting, the old line is sampled
  // again, as Refresh did nothing while the panel was hidden.
  if (FHasPending) {
    FHasPending = false;
    Plot->SetLine(FPending);
  } else {
    Plot->Refresh();
  }
  return true;
}

void TGraphPanel::SetLine(const std::string& Line) {
  if (!Shown()) {
    FPending = Line;
    FHasPending = true;
    return;
  }
  Plot->SetLine(Line);
}

void TGraphPanel::Refresh() {
  if (Shown()) Plot->Refresh();
}

void TGraphPanel::ShowDescription() {
  Features->setText(Plot->Description());
  // The whole text in view: a wrapped label's height is not asked again when only its
  // text changes.
  Features->setMinimumHeight(Features->heightForWidth(std::max(Features->width(), 50)));
  // The choice of variable, when the line reads several.
  const auto& F = Plot->Function();
  const std::string Names = F && F->Drawable() ? F->Variables() : std::string();
  if (Names.size() < 2) {
    VariableChoice->hide();
    return;
  }
  VariableChoice->clear();
  for (char C : Names)
    VariableChoice->addItem(QStringLiteral("graph over %1").arg(QLatin1Char(C)),
                            QString(QLatin1Char(C)));
  // Filling the list and setting the index do not emit activated, which answers only to the user,
  // so this cannot set off another Replot.
  VariableChoice->setCurrentIndex(static_cast<int>(Names.find(F->Variable())));
  VariableChoice->show();
}

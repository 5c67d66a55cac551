// The graph panel: painted offscreen and read back pixel by pixel (on and off the curve,
// no line across a pole, readable on a dark background), the pointer and wheel, and the
// window's wiring (Ctrl+G, the command box's menu, the line followed while typed).
#include <cmath>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QWheelEvent>

#include "WindowTest.h"
#include "console/Contrast.h"
#include "window/GraphView.h"

namespace {

const double Pi = std::acos(-1.0);

uint32_t Bgr(QRgb C) {
  return static_cast<uint32_t>(qBlue(C)) << 16 | static_cast<uint32_t>(qGreen(C)) << 8 |
         static_cast<uint32_t>(qRed(C));
}

// The pixel position of (X, Y) on the plot as painted.
QPointF At(const TGraphPlot& Plot, double X, double Y) {
  const QRectF A = Plot.PlotArea();
  const TGraph& G = Plot.Graph();
  return {A.left() + (X - Plot.XMin()) / (Plot.XMax() - Plot.XMin()) * A.width(),
          A.top() + (G.YMax - Y) / (G.YMax - G.YMin) * A.height()};
}

// Whether a pixel near P (within Radius) has the curve's hue: blue well above red and
// green, as the input's navy is in either scheme.
bool CurveNear(const QImage& Image, QPointF Logical, int LogicalRadius = 2) {
  const qreal Scale = Image.devicePixelRatio();
  const QPointF P = Logical * Scale;
  const int Radius = static_cast<int>(std::lround(LogicalRadius * Scale));
  for (int DY = -Radius; DY <= Radius; ++DY)
    for (int DX = -Radius; DX <= Radius; ++DX) {
      const QPoint Q(static_cast<int>(std::lround(P.x())) + DX,
                     static_cast<int>(std::lround(P.y())) + DY);
      if (!Image.rect().contains(Q)) continue;
      const QRgb C = Image.pixel(Q);
      if (qBlue(C) > qRed(C) + 60 && qBlue(C) > qGreen(C) + 60) return true;
    }
  return false;
}

struct TPlotFixture {
  TGraphPlot Plot;
  explicit TPlotFixture(const char* Line, QSize Size = {320, 240}) {
    Plot.resize(Size);
    Plot.SetLine(Line);
  }
  QImage Picture() { return Plot.grab().toImage(); }
};

}  // namespace

class TGraphViewTest : public QObject {
  Q_OBJECT

 private slots:
  void CurveIsPaintedWhereTheValuesAre() {
    TPlotFixture F("x^2-2");
    const QImage Image = F.Picture();
    for (const double X : {-3.0, -1.0, 0.0, 0.5, 2.5})
      QVERIFY2(CurveNear(Image, At(F.Plot, X, X * X - 2)), qPrintable(QString::number(X)));
    // Off the curve: well above the parabola's bottom, well below its arms.
    for (const auto& [X, Y] : {std::pair{0.0, 40.0}, std::pair{-8.0, 10.0}, std::pair{6.0, 90.0}})
      QVERIFY(!CurveNear(Image, At(F.Plot, X, Y), 3));
  }

  void NoLineAcrossAPole() {
    TPlotFixture F("tan(x)", {400, 300});
    const QImage Image = F.Picture();
    const QRectF A = F.Plot.PlotArea();
    for (const double Pole : {-Pi / 2, Pi / 2, 3 * Pi / 2}) {
      const int Column = static_cast<int>(std::lround(At(F.Plot, Pole, 0).x()));
      // The middle half of the column: a line across the pole would paint it.
      for (int Row = static_cast<int>(A.top() + A.height() / 4); Row < A.bottom() - A.height() / 4;
           ++Row)
        QVERIFY2(!CurveNear(Image, QPointF(Column, Row), 0),
                 qPrintable(QStringLiteral("row %1").arg(Row)));
    }
    // And the branches are there beside it.
    QVERIFY(CurveNear(Image, At(F.Plot, Pi / 4, 1)));
  }

  void ReadableOnADarkBackground() {
    TPlotFixture F("sin(x)");
    QPalette Dark = F.Plot.palette();
    Dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    Dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    F.Plot.setPalette(Dark);
    const QImage Image = F.Picture();
    const uint32_t Background = Bgr(Image.pixel(2, Image.height() - 2));
    // The most contrasting pixel around a point on the curve meets the log's floor.
    const QPointF P = At(F.Plot, Pi / 2, 1) * Image.devicePixelRatio();
    double Best = 0;
    for (int DY = -2; DY <= 2; ++DY)
      for (int DX = -2; DX <= 2; ++DX)
        Best = std::max(Best, ContrastRatio(Bgr(Image.pixel(static_cast<int>(P.x()) + DX,
                                                            static_cast<int>(P.y()) + DY)),
                                            Background));
    QVERIFY2(Best >= MinContrast, qPrintable(QString::number(Best)));
  }

  void WhyNothingIsDrawn() {
    TPlotFixture F("print x");
    QCOMPARE(F.Plot.Description(), QStringLiteral("a statement draws no graph"));
    QCOMPARE(F.Plot.accessibleDescription(), F.Plot.Description());
    F.Plot.SetLine("rnd(x)");
    QCOMPARE(F.Plot.Description(), QStringLiteral("a random function draws no graph"));
  }

  void WheelZoomsAroundThePointerAndDoubleClickResets() {
    TPlotFixture F("x");
    const QPointF P = At(F.Plot, 5, 0);
    QWheelEvent Wheel(P, F.Plot.mapToGlobal(P), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&F.Plot, &Wheel);
    QVERIFY(F.Plot.XMax() - F.Plot.XMin() < 20);
    // The x under the pointer stayed where it was.
    const double Under = F.Plot.XMin() + (P.x() - F.Plot.PlotArea().left()) /
                                             F.Plot.PlotArea().width() *
                                             (F.Plot.XMax() - F.Plot.XMin());
    QVERIFY(std::abs(Under - 5) < 1e-9);
    // Drag to the right: the range moves left.
    const double Before = F.Plot.XMin();
    QTest::mousePress(&F.Plot, Qt::LeftButton, Qt::NoModifier, P.toPoint());
    QTest::mouseMove(&F.Plot, P.toPoint() + QPoint(40, 0));
    QTest::mouseRelease(&F.Plot, Qt::LeftButton, Qt::NoModifier, P.toPoint() + QPoint(40, 0));
    QVERIFY(F.Plot.XMin() < Before);
    QTest::mouseDClick(&F.Plot, Qt::LeftButton, Qt::NoModifier, P.toPoint());
    QCOMPARE(F.Plot.XMin(), -10.0);
    QCOMPARE(F.Plot.XMax(), 10.0);
    QVERIFY(F.Plot.Description().startsWith(QStringLiteral("x from -10 to 10")));
  }

  void PointerTracesXAndFx() {
    TPlotFixture F("1/(x-2)");
    auto Move = [&](QPointF P) {
      QMouseEvent Event(QEvent::MouseMove, P, F.Plot.mapToGlobal(P), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(&F.Plot, &Event);
    };
    Move(At(F.Plot, 2, 0));
    // Near 2 the trace snaps to the pixel's precision: at 2 itself the line fails.
    QVERIFY2(F.Plot.Trace().startsWith(QStringLiteral("x = ")), qPrintable(F.Plot.Trace()));
    QVERIFY(F.Plot.Trace().contains(QStringLiteral("  f(x) = ")));
    Move(At(F.Plot, 3, 0));
    QVERIFY2(F.Plot.Trace().startsWith(QStringLiteral("x = 3")), qPrintable(F.Plot.Trace()));
  }

  void WindowOpensItAndFollowsTheLine() {
    TFormHarness H;
    H.Form->show();
    TGraphPanel* Panel = H.Form->GraphPanel();
    QVERIFY(!Panel->Shown());
    H.Type(QStringLiteral("y:=x^2-2"));
    QTest::keyClick(H.Box(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(Panel->Shown());
    const QString Parabola =
        QStringLiteral("x^2-2 from -10 to 10: zeros at -1.41, 1.41; minimum -2 near 0");
    QCOMPARE(Panel->Plot->Description(), Parabola);
    QCOMPARE(Panel->Features->text(), Parabola);
    QCOMPARE(Panel->Plot->accessibleDescription(), Parabola);
    // Typing changes nothing in the engine; Enter runs the line, and the graph stays.
    QCOMPARE(Vars['y'], 0.0);
    H.Enter();
    H.Run();
    QCOMPARE(Vars['y'], -2.0);
    QVERIFY(H.Box()->text().isEmpty());
    QCOMPARE(Panel->Plot->Description(), Parabola);
    // A line longer than the preview reads says so.
    H.Form->CommandBox()->SetText(QString(1200, QLatin1Char('1')));
    QCOMPARE(Panel->Plot->Description(), QStringLiteral("the line is too long to draw"));
  }

  void SeveralVariablesOfferAChoice() {
    TFormHarness H;
    H.Form->show();
    TGraphPanel* Panel = H.Form->GraphPanel();
    QTest::keyClick(H.Box(), Qt::Key_G, Qt::ControlModifier);
    H.Type(QStringLiteral("a*t+1"));
    QVERIFY(!Panel->VariableChoice->isHidden());
    QCOMPARE(Panel->VariableChoice->count(), 2);
    QCOMPARE(Panel->Plot->Function()->Variable(), 'a');
    Panel->VariableChoice->setCurrentIndex(1);
    emit Panel->VariableChoice->activated(1);
    QCOMPARE(Panel->Plot->Function()->Variable(), 't');
    H.Box()->selectAll();
    H.Type(QStringLiteral("sin(x)"));
    QVERIFY(Panel->VariableChoice->isHidden());
  }

  void BoxMenuOffersTheGraph() {
    TFormHarness H;
    QMenu Menu;
    emit H.Form->CommandBox()->ContextMenuMade(&Menu);
    QVERIFY(Menu.actions().contains(H.Form->MShowGraph));
    // The menu bar stays as it was.
    QVERIFY(!H.Form->menuBar()->actions().contains(H.Form->MShowGraph));
    H.Form->MShowGraph->trigger();
    QVERIFY(H.Form->GraphPanel()->Shown());
    QCOMPARE(H.Form->MShowGraph->text(), QStringLiteral("Hide &Graph"));
    H.Form->MShowGraph->trigger();
    QVERIFY(!H.Form->GraphPanel()->Shown());
  }
};

NOMIRA_WINDOW_TEST(TGraphViewTest);
#include "GraphViewTest.moc"

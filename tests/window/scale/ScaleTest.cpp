// The window at the screen's scale (run under QT_SCALE_FACTOR=1, 1.5 and 2). The log: the
// grabbed image has the device size, lines stand LineHeight x scale apart, the text is as
// wide as the font says at that scale, and it is drawn at device resolution, not enlarged.
// The menu bar: at the start size every command is in view, none behind its overflow
// button.
#include <cmath>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/Main.h"
#include "window/Variables.h"
#include "engine/fparse.h"

namespace {

// Pixels whose colour leans clearly towards Color (antialiased edges included), and
// whether a pixel shows Color at (nearly) full strength.
bool Leans(QColor C, uint32_t Color) {
  const int Want = (Color & 0xFF) ? 0 : (Color & 0xFF00) ? 1 : 2;
  const int Channel[3] = {C.red(), C.green(), C.blue()};
  if (Channel[Want] > 200) return false;
  for (int K = 0; K < 3; ++K)
    if (K != Want && Channel[K] > Channel[Want] - 40) return false;
  return true;
}
bool Full(QColor C, uint32_t Color) {
  const QColor Pen(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  return std::abs(C.red() - Pen.red()) < 40 && std::abs(C.green() - Pen.green()) < 40 &&
         std::abs(C.blue() - Pen.blue()) < 40;
}

struct TInk {
  QRect Box;     // bounding box of the leaning pixels, device pixels
  int Full = 0;  // pixels at full strength
};

TInk InkOf(const QImage& Image, uint32_t Color) {
  TInk Ink;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (!Leans(C, Color)) continue;
      Ink.Box |= QRect(X, Y, 1, 1);
      Ink.Full += Full(C, Color);
    }
  return Ink;
}

// Columns (or rows) of Box that differ from their left (upper) neighbour. An image
// enlarged from a smaller one repeats its columns and rows: at most the smaller image's
// count of them differs from the one before.
int Changes(const QImage& Image, QRect Box, bool Columns) {
  int Count = 0;
  const int From = Columns ? Box.left() : Box.top(), To = Columns ? Box.right() : Box.bottom();
  for (int A = From + 1; A <= To; ++A) {
    bool Same = true;
    const int Across = Columns ? Box.height() : Box.width();
    for (int B = 0; B < Across && Same; ++B) {
      const QPoint P = Columns ? QPoint(A, Box.top() + B) : QPoint(Box.left() + B, A);
      const QPoint Q = Columns ? QPoint(A - 1, Box.top() + B) : QPoint(Box.left() + B, A - 1);
      Same = Image.pixel(P) == Image.pixel(Q);
    }
    Count += !Same;
  }
  return Count;
}

}  // namespace

class TScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryMenuCommandInViewAtTheStartSize() {
    EngineStartup();
    TMainForm Form;
    Form.ErrorShower = [](const QString&) {};
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QMenuBar* Bar = Form.MainMenu;
    const QList<QAction*> Commands = Bar->actions();
    QVERIFY(Commands.size() >= 5);
    // The five of the design, in their order and with their captions.
    QStringList Captions;
    for (QAction* A : Commands) Captions << A->text();
    Captions.removeAll(QStringLiteral("Show &Variables"));
    QCOMPARE(Captions, (QStringList{"Show &Scripts", "&Abort Script",
                                    QString::fromUtf8("&New Script \u2026"), "&Copy Last Result",
                                    "&Help"}));
    for (QAction* A : Commands) {
      const QRect Place = Bar->actionGeometry(A);
      QVERIFY2(!Place.isEmpty() && Bar->rect().contains(Place), qPrintable(A->text()));
    }
    // Qt's overflow button ("»") stays hidden.
    for (const QToolButton* Button : Bar->findChildren<QToolButton*>())
      QVERIFY2(Button->isHidden(), qPrintable(Button->objectName()));
    // Hiding the script list and the panels does not make it overflow either.
    Form.MShowScripts->trigger();
    for (const QToolButton* Button : Bar->findChildren<QToolButton*>())
      QVERIFY(Button->isHidden());
  }

  void LogScalesWithTheScreen() {
    const qreal Scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    EngineStartup();
    TMainForm Form;
    Form.ErrorShower = [](const QString&) {};
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QCOMPARE(Form.LogView()->Box()->devicePixelRatioF(), Scale);

    const std::string Text = "Wexo's Q&A: 2^10 %gy@";
    Form.Console.AddLogLine(clMaroon, Text);
    Form.Console.AddLogLine(clGreen, Text);
    Form.Console.AddLogLine(clNavy, Text);
    const int LineHeight = Form.LogView()->LineHeight();
    QVERIFY(LineHeight > 0);
    // The line height is the font's at the design resolution, whatever the scale.
    QCOMPARE(LineHeight, QFontMetrics(Form.LogView()->Box()->font()).height());

    const QImage Image = Form.LogView()->Box()->grab().toImage();
    QVERIFY(std::abs(Image.width() - Form.LogView()->Box()->width() * Scale) <= 1);
    QVERIFY(std::abs(Image.height() - Form.LogView()->Box()->height() * Scale) <= 1);

    // The welcome line is maroon too: take the maroon ink of the third line from the bottom.
    const int Bottom = Image.height();
    const QImage ThirdLine = Image.copy(0, Bottom - qRound(3 * LineHeight * Scale), Image.width(),
                                        qRound(LineHeight * Scale));
    const TInk Maroon = InkOf(ThirdLine, clMaroon);
    const TInk Green = InkOf(Image, clGreen);
    const TInk Navy = InkOf(Image, clNavy);
    QVERIFY(!Maroon.Box.isEmpty() && !Green.Box.isEmpty() && !Navy.Box.isEmpty());
    const int MaroonTop = Maroon.Box.top() + Bottom - qRound(3 * LineHeight * Scale);

    // Lines stand LineHeight x scale device pixels apart (rounded to whole pixels).
    const qreal Pitch = LineHeight * Scale;
    QVERIFY2(
        std::abs(Navy.Box.top() - Green.Box.top() - Pitch) <= 1,
        qPrintable(QStringLiteral("%1 vs %2").arg(Navy.Box.top() - Green.Box.top()).arg(Pitch)));
    QVERIFY(std::abs(Green.Box.top() - MaroonTop - Pitch) <= 1);

    // Glyphs are as tall and the line as wide as the font says at this scale.
    const QFontMetricsF Metrics(Form.LogView()->Box()->font());
    const QRectF Tight = Metrics.tightBoundingRect(QString::fromStdString(Text));
    for (const TInk* Ink : {&Green, &Navy, &Maroon}) {
      QVERIFY2(std::abs(Ink->Box.width() - Tight.width() * Scale) <= 2 + Scale,
               qPrintable(QStringLiteral("width %1, font %2")
                              .arg(Ink->Box.width())
                              .arg(Tight.width() * Scale)));
      QVERIFY2(std::abs(Ink->Box.height() - Tight.height() * Scale) <= 2 + Scale,
               qPrintable(QStringLiteral("height %1, font %2")
                              .arg(Ink->Box.height())
                              .arg(Tight.height() * Scale)));
      // Left edge at x = 1 (plus the glyph's bearing) in device pixels.
      QVERIFY(std::abs(Ink->Box.left() - (1 + Tight.left()) * Scale) <= 1 + Scale);
    }

    // Crisp: strokes reach the full colour, and above scale 1 the text has more detail
    // than a rendering at the design resolution, enlarged, could have.
    QVERIFY(Green.Full > 10 * Scale && Navy.Full > 10 * Scale);
    if (Scale > 1) {
      for (const bool Columns : {true, false}) {
        const int Span = Columns ? Navy.Box.width() : Navy.Box.height();
        const int Changed = Changes(Image, Navy.Box, Columns);
        QVERIFY2(Changed > Span / Scale + 1,
                 qPrintable(QStringLiteral("%1 of %2 %3 differ from their neighbour")
                                .arg(Changed)
                                .arg(Span)
                                .arg(Columns ? "columns" : "rows")));
      }
    }
  }
};

QTEST_MAIN(TScaleTest)
#include "ScaleTest.moc"

// The log's scroll bar mirrors the console's range and position; the wheel moves it one
// line per notch over any control; the painter draws the lines bottom up in their colours.
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "WindowTest.h"

namespace {

// One notch of the wheel (or a fraction of one) over Widget; true when it was consumed.
bool Wheel(QWidget* Widget, int Delta) {
  const QPointF Pos(Widget->width() / 2.0, Widget->height() / 2.0);
  QWheelEvent Event(Pos, Widget->mapToGlobal(Pos), QPoint(), QPoint(0, Delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  return QApplication::sendEvent(Widget, &Event);
}

void AddLines(TConsole& Console, int Count) {
  for (int I = 0; I < Count; ++I) Console.AddLogLine(clGreen, std::to_string(I));
}

// Pixels of Row in Image whose colour leans clearly towards Color (text is antialiased).
int InkOf(const QImage& Image, int Top, int Bottom, uint32_t Color) {
  const QColor Want(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  int Count = 0;
  for (int Y = std::max(0, Top); Y < std::min(Image.height(), Bottom); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      const int Channel[3] = {C.red(), C.green(), C.blue()};
      const int WantChannel = Want.red() ? 0 : Want.green() ? 1 : 2;
      bool Leans = Channel[WantChannel] < 200;
      for (int K = 0; K < 3; ++K)
        if (K != WantChannel && Channel[K] > Channel[WantChannel] - 40) Leans = false;
      Count += Leans;
    }
  return Count;
}

}  // namespace

class TLogViewTest : public QObject {
  Q_OBJECT

 private slots:
  void ScrollerStartsOneBelowTheWelcomeLine() {
    TFormHarness H;
    QScrollBar* S = H.Form->LogView()->Scroller();
    QCOMPARE(S->minimum(), 254);
    QCOMPARE(S->maximum(), 255);
    QCOMPARE(S->value(), 255);
    QCOMPARE(S->singleStep(), 1);
    QCOMPARE(S->pageStep(), 1);
    QCOMPARE(S->focusPolicy(), Qt::NoFocus);  // not reachable with Tab
    QCOMPARE(S->width(), 16);
    H.Console().AddLogLine(clNavy, "first");
    QCOMPARE(S->minimum(), 254);
    H.Console().AddLogLine(clNavy, "second");
    QCOMPARE(S->minimum(), 253);
  }

  void FullLogKeepsTheNewest256() {
    TFormHarness H;
    AddLines(H.Console(), 300);
    QCOMPARE(H.Form->LogView()->Scroller()->minimum(), 0);
    QCOMPARE(H.Form->LogView()->Scroller()->maximum(), 255);
    QCOMPARE(H.Form->LogView()->Scroller()->value(), 255);
    QCOMPARE(H.Tail(256).first(), QStringLiteral("green 44"));
    QCOMPARE(H.Tail(1), QStringList{"green 299"});
    AddLines(H.Console(), 1);
    QCOMPARE(H.Form->LogView()->Scroller()->minimum(), 0);
  }

  void LongLineIsCutAt251() {
    TFormHarness H;
    H.TypeLine(QString(300, QLatin1Char('7')));
    QCOMPARE(H.Console().LogLines[255].Text().size(), size_t{251});
  }

  void WheelMovesOneLinePerNotchOverAnyControl() {
    TFormHarness H;
    AddLines(H.Console(), 10);
    QScrollBar* S = H.Form->LogView()->Scroller();
    QVERIFY(Wheel(H.Form->CommandBox()->Edit(), 120));  // away from the user: one line older
    QCOMPARE(S->value(), 254);
    QCOMPARE(H.Console().ScrollPos(), 254);
    QVERIFY(Wheel(H.Form->LogView()->Box(), 120));
    QVERIFY(Wheel(H.Form->ScriptList()->viewport(), 120));  // hidden or not, the list does not scroll
    QVERIFY(Wheel(H.Form->LogView()->Scroller(), 120));
    QCOMPARE(S->value(), 251);
    QVERIFY(Wheel(H.Form->CommandBox()->Edit(), -120));
    QCOMPARE(S->value(), 252);
    // Two half notches of a smooth wheel make one line.
    QVERIFY(Wheel(H.Form->LogView()->Box(), 60));
    QCOMPARE(S->value(), 252);
    QVERIFY(Wheel(H.Form->LogView()->Box(), 60));
    QCOMPARE(S->value(), 251);
    // A new line brings the view back to the newest line.
    H.Console().AddLogLine(clNavy, "new");
    QCOMPARE(S->value(), 255);
    // Beyond either end nothing changes.
    QVERIFY(Wheel(H.Form->LogView()->Box(), -120));
    QCOMPARE(S->value(), 255);
  }

  void WheelRightAfterStartShowsTheEmptyLog() {
    TFormHarness H;
    QVERIFY(Wheel(H.Form->CommandBox()->Edit(), 120));
    QCOMPARE(H.Console().ScrollPos(), 254);
    QVERIFY(Wheel(H.Form->CommandBox()->Edit(), 120));
    QCOMPARE(H.Console().ScrollPos(), 254);
    QVERIFY(Wheel(H.Form->CommandBox()->Edit(), -120));
    QCOMPARE(H.Console().ScrollPos(), 255);
  }

  void ScrollBarMovesTheConsole() {
    TFormHarness H;
    AddLines(H.Console(), 20);
    H.Form->LogView()->Scroller()->setValue(240);
    QCOMPARE(H.Console().ScrollPos(), 240);
    H.Form->LogView()->Scroller()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(H.Console().ScrollPos(), 239);
    H.Form->LogView()->Scroller()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(H.Console().ScrollPos(), 240);
  }

  void PaintsBottomUpInEachLinesColour() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Console().AddLogLine(clNavy, "NNNNNNNNNN");
    H.Console().AddLogLine(clGreen, "GGGGGGGGGG");
    H.Console().AddLogLine(clMaroon, "MMMMMMMMMM");
    const int LineHeight = H.Form->LogView()->LineHeight();
    QVERIFY(LineHeight > 0);  // measured by the synchronous repaint
    const QImage Image = H.Form->LogView()->Box()->grab().toImage();
    const int Bottom = H.Form->LogView()->Box()->height();
    // Newest line at the bottom edge, older ones stacked above it.
    QVERIFY(InkOf(Image, Bottom - LineHeight, Bottom, clMaroon) > 20);
    QCOMPARE(InkOf(Image, Bottom - LineHeight, Bottom, clGreen), 0);
    QVERIFY(InkOf(Image, Bottom - 2 * LineHeight, Bottom - LineHeight, clGreen) > 20);
    QVERIFY(InkOf(Image, Bottom - 3 * LineHeight, Bottom - 2 * LineHeight, clNavy) > 20);
    QVERIFY(InkOf(Image, Bottom - 4 * LineHeight, Bottom - 3 * LineHeight, clMaroon) >
            20);  // welcome
    QCOMPARE(InkOf(Image, 0, Bottom - 4 * LineHeight, clMaroon), 0);

    // Scrolled to the minimum: the oldest line alone at the bottom edge.
    H.Form->LogView()->Scroller()->setValue(H.Form->LogView()->Scroller()->minimum());
    const QImage Oldest = H.Form->LogView()->Box()->grab().toImage();
    QVERIFY(InkOf(Oldest, Bottom - LineHeight, Bottom, clMaroon) > 20);
    QCOMPARE(InkOf(Oldest, 0, Bottom - LineHeight, clNavy), 0);
    QCOMPARE(InkOf(Oldest, 0, Bottom - LineHeight, clGreen), 0);

    // The line height is measured on the first paint only.
    QFont Larger = H.Form->PConsole->font();
    Larger.setPointSizeF(Larger.pointSizeF() * 3);
    H.Form->PConsole->setFont(Larger);
    H.Console().AddLogLine(clNavy, "bigger");
    QCOMPARE(H.Form->LogView()->LineHeight(), LineHeight);
  }

  void AddedLinesLookAsIfTheLogWereDrawnWhole() {
    // An added line moves the lines already on screen and draws only itself; the screen
    // must then hold what drawing the whole box gives, also with a part of the box still
    // waiting to be painted and after the view was scrolled back.
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    // The log box alone: the command box's blinking caret may be due to change between
    // the two grabs on a slow run.
    const auto Screen = [&] {
      const QPoint At = H.Form->LogView()->Box()->mapTo(H.Form, QPoint(0, 0));
      return H.Form->screen()
          ->grabWindow(H.Form->winId(), At.x(), At.y(), H.Form->LogView()->Box()->width(), H.Form->LogView()->Box()->height())
          .toImage();
    };
    const uint32_t Colors[] = {clNavy, clGreen, clMaroon};
    for (int I = 0; I < 300; ++I)
      H.Console().AddLogLine(Colors[I % 3], "line " + std::to_string(I) + " gyp|_ descends");
    H.Form->LogView()->Box()->update(QRect(0, 0, 100, 40));
    H.Console().AddLogLine(clNavy, "while a part waits");
    H.Console().SetScrollPos(250);
    H.Console().AddLogLine(clGreen, "back at the newest line");
    H.Console().AddLogLine(clMaroon, "and one more");
    QApplication::processEvents();
    const QImage Moved = Screen();
    H.Form->LogView()->Box()->repaint();
    QCOMPARE(Screen(), Moved);
  }

  void TallerWindowShowsMoreOlderLines() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    for (int I = 0; I < 100; ++I) H.Console().AddLogLine(I % 2 ? clGreen : clNavy, "XXXX");
    const int LineHeight = H.Form->LogView()->LineHeight();
    auto Drawn = [&] {
      const QImage Image = H.Form->LogView()->Box()->grab().toImage();
      int Lines = 0;
      for (int Bottom = Image.height(); Bottom > -LineHeight; Bottom -= LineHeight)
        Lines += InkOf(Image, Bottom - LineHeight, Bottom, clGreen) +
                     InkOf(Image, Bottom - LineHeight, Bottom, clNavy) >
                 0;
      return Lines;
    };
    const int Before = Drawn();
    H.Form->resize(H.Form->width(), H.Form->height() + 10 * LineHeight);
    QTest::qWait(0);
    QVERIFY(Drawn() >= Before + 9);
    QCOMPARE(H.Console().ScrollPos(), 255);
  }
};

NOMIRA_WINDOW_TEST(TLogViewTest);
#include "LogViewTest.moc"

// The aids beside the log: Tab completion and its popup, the hint of the call around the
// caret, the marks of echoed lines with their tooltips, and the variables panel.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>

#include "WindowTest.h"
#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/Variables.h"

namespace {

// Darkest pixel (smallest red + green + blue) of a region of an image.
QColor Darkest(const QImage& Image, const QRect& Region) {
  QColor Best(255, 255, 255);
  for (int Y = std::max(0, Region.top()); Y <= std::min(Image.height() - 1, Region.bottom()); ++Y)
    for (int X = std::max(0, Region.left()); X <= std::min(Image.width() - 1, Region.right());
         ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (C.red() + C.green() + C.blue() < Best.red() + Best.green() + Best.blue()) Best = C;
    }
  return Best;
}

bool HasRed(const QImage& Image, const QRect& Region) {
  for (int Y = std::max(0, Region.top()); Y <= std::min(Image.height() - 1, Region.bottom()); ++Y)
    for (int X = std::max(0, Region.left()); X <= std::min(Image.width() - 1, Region.right());
         ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (C.red() > 180 && C.green() < 60 && C.blue() < 60) return true;  // not maroon
    }
  return false;
}

// The stretch of the log line Index between the decoded characters From and To.
QRect LineRun(TFormHarness& H, int Index, int From, int To) {
  const QFontMetrics Metrics(H.Form->LogView()->Box()->font());
  const QString Text = H.Form->LogView()->LogLineText(Index);
  const int Left = 1 + Metrics.horizontalAdvance(Text.left(From));
  const int Right = 1 + Metrics.horizontalAdvance(Text.left(To));
  const int Top = H.Form->LogView()->LogLineTop(Index);
  return QRect(Left, Top, Right - Left, H.Form->LogView()->LogLineHeight() + 2);
}

}  // namespace

class TAidTest : public QObject {
  Q_OBJECT

 private slots:
  void TabCompletesAUniqueNameWithItsParenthesis() {
    TFormHarness H;
    H.Type(QStringLiteral("x*deg2"));
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QCOMPARE(H.Box()->text(), QStringLiteral("x*deg2rad("));
    QCOMPARE(H.Box()->cursorPosition(), 10);
    QVERIFY(!H.Form->CommandBox()->PopupShown());
  }

  void SeveralCandidatesArePickedFromThePopup() {
    TFormHarness H;
    const int Mark = H.LineCount();
    H.Type(QStringLiteral("2*si"));
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QCOMPARE(H.Box()->text(), QStringLiteral("2*sin"));
    QListWidget* Popup = H.Form->CommandBox()->Parts().Popup;
    QVERIFY(H.Form->CommandBox()->PopupShown());
    QCOMPARE(Popup->count(), 2);
    QCOMPARE(Popup->currentItem()->text(), QStringLiteral("sin"));
    QTest::keyClick(H.Box(), Qt::Key_Down);
    QCOMPARE(Popup->currentItem()->text(), QStringLiteral("sinh"));
    QTest::keyClick(H.Box(), Qt::Key_Down);  // stays on the last one
    QTest::keyClick(H.Box(), Qt::Key_Return);
    QCOMPARE(H.Box()->text(), QStringLiteral("2*sinh("));
    QVERIFY(!H.Form->CommandBox()->PopupShown());
    QCOMPARE(H.LineCount(), Mark);  // Enter picked, it did not run the line
    QVERIFY(!H.Form->Stepper->isActive());
  }

  void TypingNarrowsThePopupAndEscClosesIt() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("1+1"));
    H.Run();
    H.Type(QStringLiteral("arc"));
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QListWidget* Popup = H.Form->CommandBox()->Parts().Popup;
    QCOMPARE(Popup->count(), 12);
    H.Type(QStringLiteral("cs"));
    QCOMPARE(Popup->count(), 2);  // arccsc, arccsch
    QTest::keyClick(H.Box(), Qt::Key_Escape);
    QVERIFY(!H.Form->CommandBox()->PopupShown());
    QCOMPARE(H.Box()->text(), QStringLiteral("arccs"));
    // With no popup open, Up is the history again.
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QCOMPARE(H.Box()->text(), QStringLiteral("1+1"));
  }

  void TabElsewhereMovesTheFocus() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Type(QStringLiteral("2+x"));  // no function begins with x
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QCOMPARE(H.Box()->text(), QStringLiteral("2+x"));
    QCOMPARE(QApplication::focusWidget(), H.Form->LogView()->Box());
  }

  void TheHintFollowsTheCallAroundTheCaret() {
    TFormHarness H;
    QVERIFY(H.Form->CommandBox()->Parts().Hint == nullptr);  // not made before it is needed
    H.Type(QStringLiteral("1+LOG(2,"));
    QLabel* Hint = H.Form->CommandBox()->Parts().Hint;
    QVERIFY(Hint);
    QVERIFY(!Hint->isHidden());
    QVERIFY(Hint->text().startsWith(QStringLiteral("log(base,x)")));
    QVERIFY(Hint->text().contains(QStringLiteral("logarithm of x to the base")));
    H.Type(QStringLiteral("sqrt("));
    QVERIFY(Hint->text().startsWith(QStringLiteral("sqrt(x)")));
    H.Type(QStringLiteral("9))"));
    QVERIFY(Hint->isHidden());
    H.Box()->setCursorPosition(6);  // back inside log(
    QVERIFY(Hint->text().startsWith(QStringLiteral("log(")));
    QVERIFY(!Hint->isHidden());
  }

  // The preview says what Enter will give, changes nothing, and Ctrl+Enter takes the
  // rewrite it offers.
  void ThePreviewFollowsTheBoxAndOffersItsRewrite() {
    TFormHarness H;
    Vars['x'] = 7;
    const int Mark = H.LineCount();
    H.Type(QStringLiteral("x:=2^10"));
    QLabel* Preview = H.Form->CommandBox()->Parts().Preview;
    QVERIFY(Preview && !Preview->isHidden());
    QCOMPARE(Preview->text(), QStringLiteral("= 1024"));
    QCOMPARE(Vars['x'], 7.0);  // previewed, not run
    QCOMPARE(H.LineCount(), Mark);

    H.Box()->clear();
    QVERIFY(Preview->isHidden());
    H.Type(QStringLiteral("2*-3"));
    // The offer says what it gives.
    QVERIFY(Preview->text().endsWith(QStringLiteral("Ctrl+Enter: 2*(-3) = -6")));
    QTest::keyClick(H.Box(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(H.Box()->text(), QStringLiteral("2*(-3)"));
    QCOMPARE(Preview->text(), QStringLiteral("= -6"));
    QCOMPARE(H.LineCount(), Mark);  // Ctrl+Enter did not run the line

    // Without a rewrite Ctrl+Enter does nothing; Enter runs the line and the preview goes.
    QTest::keyClick(H.Box(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(H.Box()->text(), QStringLiteral("2*(-3)"));
    QTest::keyClick(H.Box(), Qt::Key_Return);
    H.Run();
    QVERIFY(Preview->isHidden());
    QCOMPARE(H.Form->LogView()->LogLineText(TConsole::LogNewest), QStringLiteral("-6"));
  }

  void AFailedLineIsUnderlinedWhereItStops() {
    TFormHarness H;
    H.Form->resize(480, 300);
    H.TypeLine(QStringLiteral("2**3"));
    H.Run();
    // The log keeps its lines.
    QCOMPARE(H.Tail(2),
             (QStringList{QStringLiteral("navy 2**3"),
                          QStringLiteral("maroon compile error in line 1: invalid expression")}));
    const int Echo = TConsole::LogNewest - 1;
    const TLineMarks& Marks = H.Form->LogView()->MarksOf(Echo);
    QVERIFY(Marks.Stop.has_value());
    QCOMPARE(Marks.Stop->Start, size_t{1});  // the "**" the language lacks
    QCOMPARE(Marks.Stop->Length, size_t{2});
    QVERIFY(!H.Form->LogView()->MarksOf(TConsole::LogNewest).Stop);

    const QImage Image = H.Form->LogView()->Box()->grab().toImage();  // lays the form out, too
    const QRect Piece = LineRun(H, Echo, 1, 3);
    QCOMPARE(H.Form->LogView()->ToolTipAt(Piece.center()),
             QStringLiteral("there is no **: the power is ^, as in 2^3; type 2^3"));
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, Echo, 0, 1).center()), QString());
    // The compile error's line says why too, wherever the pointer is on it.
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, TConsole::LogNewest, 3, 4).center()),
             QStringLiteral("there is no **: the power is ^, as in 2^3; type 2^3"));
    const qreal Scale = Image.devicePixelRatio();
    auto Px = [Scale](const QRect& R) {
      return QRect(qRound(R.left() * Scale), qRound(R.top() * Scale), qRound(R.width() * Scale),
                   qRound(R.height() * Scale));
    };
    QVERIFY(HasRed(Image, Px(Piece)));
    QVERIFY(!HasRed(Image, Px(LineRun(H, Echo, 0, 1))));
  }

  // A statement's error is underlined at its word, like an expression's.
  void AStatementErrorIsUnderlinedAtItsWord() {
    TFormHarness H;
    H.Form->resize(480, 300);
    H.TypeLine(QStringLiteral("label 10"));
    H.Run();
    const int Echo = TConsole::LogNewest - 1;
    const TLineMarks& Marks = H.Form->LogView()->MarksOf(Echo);
    QVERIFY(Marks.Stop.has_value());
    QCOMPARE(Marks.Stop->Start, size_t{6});
    H.Form->LogView()->Box()->grab();  // lays the form out
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, Echo, 6, 8).center()),
             QStringLiteral("a label is one digit or one letter"));
  }

  // A script's compile error names its line and reason over the "compile error" line.
  void AScriptsCompileErrorHasItsLineAndReason() {
    TFormHarness H;
    H.Form->resize(480, 300);
    H.Console().ExecuteLines({"a:=1", "if a>0", "  print a", "goto 9"}, "demo");
    H.Run();
    QCOMPARE(H.Tail(2),
             (QStringList{QStringLiteral("maroon compile error in line 5: unfinished IF"),
                          QStringLiteral("maroon compile error in line 4: unresolved label 9")}));
    H.Form->LogView()->Box()->grab();
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, TConsole::LogNewest - 1, 2, 3).center()),
             QStringLiteral("line 2: if a>0\nthis if block is never closed with endif"));
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, TConsole::LogNewest, 2, 3).center()),
             QStringLiteral("line 4: goto 9\nno label 9"));
  }

  // While "input" waits, the answer is previewed as the expression it is.
  void AnAnswerIsPreviewedWhileItIsTyped() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("input x"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    H.Type(QStringLiteral("2*"));
    QLabel* Preview = H.Form->CommandBox()->Parts().Preview;
    QVERIFY(Preview && !Preview->isHidden());
    QCOMPARE(Preview->text(), QStringLiteral("nothing after \"*\""));
    H.Type(QStringLiteral("4"));
    QCOMPARE(Preview->text(), QStringLiteral("= 8"));
  }

  // At the start size a long reason and its offer wrap: every word stays readable.
  void ThePreviewIsNeverCut() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Type(QStringLiteral("7%3"));
    QLabel* Preview = H.Form->CommandBox()->Parts().Preview;
    QVERIFY(Preview && Preview->isVisible());
    QVERIFY(Preview->text().endsWith(QStringLiteral("Ctrl+Enter: mod(7,3) = 1")));
    QTRY_VERIFY(Preview->height() >= Preview->heightForWidth(Preview->width()));
    QVERIFY(Preview->fontMetrics().horizontalAdvance(Preview->text()) > Preview->width());
    H.Box()->clear();
    H.Form->CommandBox()->SetText(QString(1001, QLatin1Char('1')));
    QCOMPARE(Preview->text(), QStringLiteral("too long to preview (over 1000 characters)"));
  }

  void TheIgnoredTailIsDimmedWithATooltip() {
    TFormHarness H;
    H.Form->resize(480, 300);
    H.TypeLine(QStringLiteral("2 + 3"));
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{QStringLiteral("navy 2 + 3"), QStringLiteral("green 2")}));
    const int Echo = TConsole::LogNewest - 1;
    const TLineMarks& Marks = H.Form->LogView()->MarksOf(Echo);
    QVERIFY(Marks.Ignored.has_value());
    QCOMPARE(Marks.Ignored->Start, size_t{2});
    const QImage Image = H.Form->LogView()->Box()->grab().toImage();  // lays the form out, too
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, Echo, 2, 5).center()),
             QStringLiteral("ignored after the blank"));
    QCOMPARE(H.Form->LogView()->ToolTipAt(LineRun(H, Echo, 0, 1).center()), QString());
    const qreal Scale = Image.devicePixelRatio();
    auto Px = [Scale](const QRect& R) {
      return QRect(qRound(R.left() * Scale), qRound(R.top() * Scale), qRound(R.width() * Scale),
                   qRound(R.height() * Scale));
    };
    // The "2" is drawn in navy, the "+ 3" only faded.
    QVERIFY(Darkest(Image, Px(LineRun(H, Echo, 0, 1))).red() < 60);
    QVERIFY(Darkest(Image, Px(LineRun(H, Echo, 2, 5))).red() >= 90);
  }

  void AnAnswerToInputGetsNoMarks() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("input x"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    // An answer is one expression, which may hold blanks after an operator; as a typed
    // line the same text would stop at «2+».
    H.TypeLine(QStringLiteral("2+ 3"));
    H.Run();
    QCOMPARE(Vars['x'], 5.0);
    for (int I = H.Console().LogFirst; I <= TConsole::LogNewest; ++I) {
      if (H.Form->LogView()->LogLineText(I) != QStringLiteral("2+ 3")) continue;
      QVERIFY(!H.Form->LogView()->MarksOf(I).Ignored);
      QVERIFY(!H.Form->LogView()->MarksOf(I).Stop);
    }
  }

  void TheVariablesPanelShowsEveryVariable() {
    TFormHarness H;
    // Not made at start, so the window starts as it always did; the command sits right
    // after "Show &Scripts".
    QVERIFY(!H.Form->findChild<TVariablesPanel*>());
    TVariablesPanel* Vars = H.Form->VariablesPanel();
    const QList<QAction*> Bar = H.Form->MainMenu->actions();
    QCOMPARE(Bar.indexOf(H.Form->MShowVariables), Bar.indexOf(H.Form->MShowScripts) + 1);
    QCOMPARE(H.Form->MShowVariables->text(), QStringLiteral("Show &Variables"));

    H.Form->MShowVariables->trigger();
    QListWidget* Panel = Vars;
    QVERIFY(Panel && !Panel->isHidden());
    QCOMPARE(H.Form->Splitter->indexOf(Panel), H.Form->Splitter->indexOf(H.Form->PConsole) + 1);
    QCOMPARE(H.Form->MShowVariables->text(), QStringLiteral("Hide &Variables"));
    QCOMPARE(Panel->count(), 28);
    QCOMPARE(Panel->item(0)->text(), QStringLiteral("Ans = 0"));
    QCOMPARE(Panel->item(1)->text(), QStringLiteral("` = 0"));
    QCOMPARE(Panel->item(27)->text(), QStringLiteral("z = 0"));

    // Refreshed after a typed line; a math error sets the backtick cell at the next one.
    H.TypeLine(QStringLiteral("x:=2/3"));
    H.Run();
    QCOMPARE(Panel->item(2 + 'x' - 'a')->text(), QStringLiteral("x = 0.666666666666667"));
    QCOMPARE(Panel->item(0)->text(), QStringLiteral("Ans = 0.666666666666667"));
    H.TypeLine(QStringLiteral("1/0"));
    H.Run();
    H.TypeLine(QStringLiteral("y:=`"));
    H.Run();
    QCOMPARE(Panel->item(1)->text(), QStringLiteral("` = 1"));

    // Accessible as a list of its rows.
    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(Panel);
    QVERIFY(List);
    QCOMPARE(List->role(), QAccessible::List);
    QCOMPARE(List->text(QAccessible::Name), QStringLiteral("Variables"));
    QCOMPARE(List->childCount(), 28);

    // Enter or a double-click on a row types its name at the caret.
    H.Box()->setText(QStringLiteral("2*"));
    emit Panel->itemActivated(Panel->item(2 + 'x' - 'a'));
    QCOMPARE(H.Box()->text(), QStringLiteral("2*x"));
    emit Panel->itemActivated(Panel->item(0));
    QCOMPARE(H.Box()->text(), QStringLiteral("2*xans"));

    H.Form->MShowVariables->trigger();
    QVERIFY(Panel->isHidden());
    QCOMPARE(H.Form->MShowVariables->text(), QStringLiteral("Show &Variables"));
  }

  void TheVariablesPanelFollowsARunningScript() {
    TFormHarness H;
    TVariablesPanel* Vars = H.Form->VariablesPanel();
    H.Form->MShowVariables->trigger();
    const int Before = Vars->Refreshes();
    // Many lines, each with output: the panel is not read for every one of them.
    H.Console().ExecuteLines({"n:=0", "label 1", "n:=n+1", "print n", "if n<300 then 1"}, "count");
    H.Run();
    QCOMPARE(Vars->item(2 + 'n' - 'a')->text(), QStringLiteral("n = 300"));
    QVERIFY(Vars->Refreshes() > Before);
    QVERIFY(Vars->Refreshes() - Before < 300);
  }
};

NOMIRA_WINDOW_TEST(TAidTest);

#include "AidTest.moc"

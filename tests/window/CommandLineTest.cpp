// Typing into the command box with real key events: results and their colours, the
// operator shortcut, history recall, answers to "input", busy mode, overflow errors.
#include <clocale>

#include <QListWidget>
#include <QScrollBar>

#include "WindowTest.h"

class TCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void TypedLineRunsOnTicks() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("x:=2^10"));
    QCOMPARE(H.Box()->text(), QString());
    QCOMPARE(H.Tail(1), QStringList{QStringLiteral("navy x:=2^10")});
    // While it runs: timer on, abort enabled, list disabled.
    QVERIFY(H.Form->Stepper->isActive());
    QVERIFY(H.Form->MTerminate->isEnabled());
    QVERIFY(!H.Form->ScriptList()->isEnabled());
    QCOMPARE(H.Run(), 2);
    QCOMPARE(H.Tail(2),
             (QStringList{QStringLiteral("navy x:=2^10"), QStringLiteral("green 1024")}));
    QCOMPARE(Vars['x'], 1024.0);
    QVERIFY(!H.Form->Stepper->isActive());
    QVERIFY(!H.Form->MTerminate->isEnabled());
    QVERIFY(H.Form->ScriptList()->isEnabled());
  }

  void TypedLinesLogTheirResults_data() {
    QTest::addColumn<QString>("Line");
    QTest::addColumn<QStringList>("Log");  // what the line adds to the log
    QTest::newRow("calculation") << "5*4" << QStringList{"navy 5*4", "green 20"};
    QTest::newRow("power groups from the left") << "2^3^2" << QStringList{"navy 2^3^2", "green 64"};
    QTest::newRow("sign binds tightest") << "-2^2" << QStringList{"navy -2^2", "green 4"};
    QTest::newRow("two thirds") << "2/3" << QStringList{"navy 2/3", "green 0.666666666666667"};
    QTest::newRow("math error") << "1/0" << QStringList{"navy 1/0", "maroon math error"};
    QTest::newRow("assignment") << "a:=5" << QStringList{"navy a:=5", "green 5"};
    QTest::newRow("print has no result line")
        << "print 5" << QStringList{"navy print 5", "green 5"};
    QTest::newRow("empty line runs nothing") << "" << QStringList{"navy "};
    QTest::newRow("expression ends at a blank") << "5 * 4" << QStringList{"navy 5 * 4", "green 5"};
    QTest::newRow("compile error")
        << "2*-3" << QStringList{"navy 2*-3", "maroon compile error in line 1: invalid expression"};
  }
  void TypedLinesLogTheirResults() {
    QFETCH(QString, Line);
    QFETCH(QStringList, Log);
    TFormHarness H;
    const int Mark = H.LineCount();
    // A leading operator would be the "Ans" shortcut when typed; such a line is pasted.
    if (Line.startsWith('-'))
      H.Box()->setText(Line);
    else
      H.Type(Line);
    H.Enter();
    H.Run();
    QCOMPARE(H.Since(Mark), Log);
  }

  void OperatorShortcutContinuesFromAns() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("7"));
    H.Run();
    H.Type(QStringLiteral("-5"));
    QCOMPARE(H.Box()->text(), QStringLiteral("Ans-5"));
    H.Enter();
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{"navy Ans-5", "green 2"}));
    // With text in the box the operator is typed as it is.
    H.Type(QStringLiteral("3*2"));
    QCOMPARE(H.Box()->text(), QStringLiteral("3*2"));
    // The whole box counts, not only the part before the caret.
    H.Box()->clear();
    H.Type(QStringLiteral("9"));
    H.Box()->setCursorPosition(0);
    H.Type(QStringLiteral("+"));
    QCOMPARE(H.Box()->text(), QStringLiteral("+9"));
  }

  void ShortcutPutsTheCaretAtTheEnd() {
    TFormHarness H;
    QTest::keyClick(H.Box(), '-', Qt::ControlModifier);  // a shortcut key types nothing
    QVERIFY(!H.Box()->text().startsWith("Ans"));
    H.Box()->clear();
    QTest::keyClick(H.Box(), '^');
    QCOMPARE(H.Box()->text(), QStringLiteral("Ans^"));
    QCOMPARE(H.Box()->cursorPosition(), 4);
  }

  void HistoryRecallWithUpAndDown() {
    TFormHarness H;
    for (const char* Line : {"1+1", "2+2", "3+3"}) {
      H.TypeLine(QString::fromLatin1(Line));
      H.Run();
    }
    H.Type(QStringLiteral("draft"));
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QCOMPARE(H.Box()->text(), QStringLiteral("3+3"));
    QCOMPARE(H.Box()->cursorPosition(), 3);
    QTest::keyClick(H.Box(), Qt::Key_Up, Qt::ShiftModifier);  // modifiers do not matter
    QCOMPARE(H.Box()->text(), QStringLiteral("2+2"));
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QTest::keyClick(H.Box(), Qt::Key_Up);  // at the oldest entry: stays
    QCOMPARE(H.Box()->text(), QStringLiteral("1+1"));
    QTest::keyClick(H.Box(), Qt::Key_Down);
    QCOMPARE(H.Box()->text(), QStringLiteral("2+2"));
    QTest::keyClick(H.Box(), Qt::Key_Down);
    QTest::keyClick(H.Box(), Qt::Key_Down);  // past the newest: the fresh, empty line
    QCOMPARE(H.Box()->text(), QString());
    // Up, Up, Enter runs the second newest line again.
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QTest::keyClick(H.Box(), Qt::Key_Up);
    H.Enter();
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{"navy 2+2", "green 4"}));
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QCOMPARE(H.Box()->text(), QStringLiteral("2+2"));
  }

  void UpWithEmptyHistoryLeavesTheBox() {
    TFormHarness H;
    H.Type(QStringLiteral("12"));
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QTest::keyClick(H.Box(), Qt::Key_Down);
    QCOMPARE(H.Box()->text(), QStringLiteral("12"));
  }

  void InputStatementTakesAnswersFromTheBox() {
    TFormHarness H;
    QVERIFY(H.Console().ExecuteLines({"input x", "print x*2", "input y", "print y+1"}, "ask"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    QVERIFY(!H.Form->Stepper->isActive());
    int Mark = H.LineCount();
    H.TypeLine(QStringLiteral("3*4+"));  // does not parse: keeps waiting
    QCOMPARE(H.Since(Mark), (QStringList{"navy 3*4+", "maroon parse error, type again"}));
    QVERIFY(H.Console().Waiting());
    QVERIFY(!H.Form->Stepper->isActive());
    Mark = H.LineCount();
    H.TypeLine(QStringLiteral("3*4"));
    QVERIFY(H.Form->Stepper->isActive());
    H.Run();
    QCOMPARE(H.Since(Mark), (QStringList{"navy 3*4", "green 24"}));
    QCOMPARE(Vars[AnsVar], 24.0);  // the answer went to Ans too, then print's evaluation
    Mark = H.LineCount();
    H.Enter();  // an empty answer is 0
    H.Run();
    QCOMPARE(H.Since(Mark), (QStringList{"maroon 0", "green 1"}));
    QVERIFY(!H.Console().Running());
  }

  void BusyLinesOnlyGoToTheHistory() {
    TFormHarness H;
    QVERIFY(H.Console().ExecuteLines({"label 1", "goto 1"}, "loop"));
    H.Run(50);
    QVERIFY(H.Form->Stepper->isActive());
    const int Mark = H.LineCount();
    H.TypeLine(QStringLiteral("5+5"));
    QCOMPARE(H.Box()->text(), QString());
    QCOMPARE(H.LineCount(), Mark);
    H.Run(50);
    QCOMPARE(H.LineCount(), Mark);  // it never runs
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QCOMPARE(H.Box()->text(), QStringLiteral("5+5"));
    H.Form->MTerminate->trigger();
    QCOMPARE(H.Tail(1), QStringList{"maroon script aborted by user"});
    QVERIFY(!H.Form->Stepper->isActive());
    QVERIFY(!H.Form->MTerminate->isEnabled());
    QVERIFY(H.Form->ScriptList()->isEnabled());
    QCOMPARE(H.Console().PC, -1);
  }

  void AbortWhileWaitingReportsPendingOutputAndResult() {
    TFormHarness H;
    QVERIFY(H.Console().ExecuteLines({"a:=6", "write a", "input b"}, "half"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    const int Mark = H.LineCount();
    H.Form->MTerminate->trigger();
    QCOMPARE(H.Since(Mark), (QStringList{"maroon script aborted by user", "green 6", "maroon 6"}));
    // A line typed afterwards is an ordinary calculation again.
    H.TypeLine(QStringLiteral("1+1"));
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green 2"});
  }

  void OverflowWhileParsingShowsTheErrorBox() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("1+1"));
    H.Run();
    const int Mark = H.LineCount();
    H.TypeLine(QStringLiteral("1e400"));
    QCOMPARE(H.Errors, QStringList{"Floating point overflow"});
    QCOMPARE(H.Box()->text(), QStringLiteral("1e400"));  // the box keeps its text
    QCOMPARE(H.Since(Mark), QStringList{"navy 1e400"});
    QVERIFY(!H.Form->Stepper->isActive());
    // The line is in the history all the same, and the calculator goes on.
    H.Box()->clear();
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QCOMPARE(H.Box()->text(), QStringLiteral("1e400"));
    H.Box()->clear();
    H.TypeLine(QStringLiteral("ans*3"));
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green 6"});
  }

  void OverflowInAnAnswerKeepsWaiting() {
    TFormHarness H;
    QVERIFY(H.Console().ExecuteLines({"input x", "print x"}, "ask"));
    H.Run();
    H.TypeLine(QStringLiteral("2e999"));
    QCOMPARE(H.Errors, QStringList{"Floating point overflow"});
    QVERIFY(H.Console().Waiting());
    H.Box()->clear();
    H.TypeLine(QStringLiteral("2"));
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green 2"});
  }

  void NonAsciiTextTravelsAsUtf8() {
    TFormHarness H;
    H.TypeLine(QString::fromUtf8("print \"Größe €\""));
    H.Run();
    QCOMPARE(H.Console().LogLines[255].Text(), std::string_view("Gr\xC3\xB6\xC3\x9F"
                                                                "e \xE2\x82\xAC"));
    QCOMPARE(H.Tail(1), QStringList{QString::fromUtf8("green Größe €")});
    QTest::keyClick(H.Box(), Qt::Key_Up);
    QCOMPARE(H.Box()->text(), QString::fromUtf8("print \"Größe €\""));
  }

  void DecimalSeparatorIgnoresTheLocale() {
    // A comma locale set before the form exists must not reach any number text.
    // A missing locale is a failure, never a skip: tools/install-deps generates it.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
      QFAIL("locale de_DE.UTF-8 is not installed (tools/install-deps generates it)");
    TFormHarness H;
    QCOMPARE(std::localeconv()->decimal_point, ".");
    H.TypeLine(QStringLiteral("2/3"));
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green 0.666666666666667"});
    H.TypeLine(QStringLiteral("print 1/8:8:3"));
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green    0.125"});
  }
};

NOMIRA_WINDOW_TEST(TCommandLineTest);
#include "CommandLineTest.moc"

// A command line far longer than the box lays out: a pasted megabyte is shown through a
// window, edited anywhere, run whole by Enter and recalled; the whole-line commands
// (select-all, copy, cut, undo) act on all of it; short lines stay the box's own.
#include <QClipboard>
#include <QGuiApplication>

#include "WindowTest.h"
#include "console/LongLine.h"
#include "window/LongLine.h"

namespace {

// «1+1+…+1» with Ones ones.
QString Ones(int Ones) {
  QString Line(2 * Ones - 1, QLatin1Char('+'));
  for (int I = 0; I < Ones; ++I) Line[2 * I] = QLatin1Char('1');
  return Line;
}

void Key(TFormHarness& H, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier, int Times = 1) {
  for (int I = 0; I < Times; ++I) QTest::keyClick(H.Box(), K, Mods);
}

}  // namespace

class TLongLineTest : public QObject {
  Q_OBJECT

 private slots:
  void MegabyteLineIsEditedRunAndRecalledWhole() {
    TFormHarness H;
    const int Count = 500000;
    const QString Line = Ones(Count);  // about a megabyte
    TLongLineBox* Box = H.Form->CommandBox()->Line();
    H.Form->CommandBox()->PasteText(Line);
    QVERIFY(Box->IsLong());
    QVERIFY(H.Box()->text().size() <= static_cast<qsizetype>(TLongLine::WindowMax));
    QCOMPARE(Box->Text(), Line);
    QCOMPARE(Box->Caret(), Line.size());

    // Edits at both ends and in the middle, far beyond the window that was shown first.
    QString Expected = Line;
    H.Type(QStringLiteral("+2"));
    Expected += QStringLiteral("+2");
    Key(H, Qt::Key_Home);
    QCOMPARE(Box->Caret(), 0);
    H.Type(QStringLiteral("3+"));
    Expected.prepend(QStringLiteral("3+"));
    QVERIFY(H.Box()->text().startsWith(QStringLiteral("3+1+1")));
    // Right past several window edges: each key moves the caret by one.
    const int Moves = 3 * static_cast<int>(TLongLine::WindowSize);
    Key(H, Qt::Key_Right, Qt::NoModifier, Moves);
    QCOMPARE(Box->Caret(), 2 + Moves);
    H.Type(QStringLiteral("1*"));  // before a one: «+1*1+»
    Expected.insert(2 + Moves, QStringLiteral("1*"));
    Key(H, Qt::Key_Left, Qt::NoModifier, 700);
    H.Type(QStringLiteral("x"));
    Key(H, Qt::Key_Backspace);
    QCOMPARE(Box->Text(), Expected);
    Key(H, Qt::Key_End);
    QCOMPARE(Box->Caret(), Expected.size());
    QCOMPARE(Box->Text(), Expected);

    // Enter runs the whole line and empties the box.
    H.Enter();
    QCOMPARE(Box->Text(), QString());
    QVERIFY(!Box->IsLong());
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{QStringLiteral("green %1").arg(3 + Count + 2)});
    // The history holds its first 255 characters, and Up brings them back.
    Key(H, Qt::Key_Up);
    QCOMPARE(Box->Text(), Expected.left(TConsole::HistoryTextMax));
    QCOMPARE(H.Box()->text(), Expected.left(TConsole::HistoryTextMax));
  }

  void WholeLineCommands() {
    TFormHarness H;
    const QString Line = Ones(200000);
    TLongLineBox* Box = H.Form->CommandBox()->Line();
    QClipboard* Clipboard = QGuiApplication::clipboard();
    H.Form->CommandBox()->PasteText(Line);

    // Select all and copy: all of it, not the window.
    Key(H, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Box->SelectionStart(), 0);
    QCOMPARE(Box->SelectionEnd(), Line.size());
    Key(H, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard->text(), Line);
    // Cut empties the box; undo brings it back, redo cuts again.
    Clipboard->clear();
    Key(H, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Box->Text(), QString());
    QCOMPARE(Clipboard->text(), Line);
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line);
    QVERIFY(Box->IsLong());
    Key(H, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Box->Text(), QString());
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line);

    // Shift+Home from the end selects the whole line; a typed key replaces it.
    Key(H, Qt::Key_End);
    Key(H, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(Box->SelectionStart(), 0);
    QCOMPARE(Box->SelectionEnd(), Line.size());
    H.Type(QStringLiteral("5"));
    QCOMPARE(Box->Text(), QStringLiteral("5"));
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line);

    // Typing in a row is one undo step, deleting in a row another.
    Key(H, Qt::Key_End);
    H.Type(QStringLiteral("+4+5"));
    Key(H, Qt::Key_Backspace, Qt::NoModifier, 2);
    QCOMPARE(Box->Text(), Line + QStringLiteral("+4"));
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line + QStringLiteral("+4+5"));
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line);

    // Esc empties the box, and that too can be undone.
    Key(H, Qt::Key_Escape);
    QCOMPARE(Box->Text(), QString());
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line);
  }

  void CrossingTheThresholdKeepsTextAndUndo() {
    TFormHarness H;
    TLongLineBox* Box = H.Form->CommandBox()->Line();
    // A short line is the box's own.
    H.Type(QStringLiteral("2+3"));
    QVERIFY(!Box->IsLong());
    QCOMPARE(H.Box()->text(), QStringLiteral("2+3"));
    // One key more than the threshold: the box shows a window from then on.
    const QString Line = Ones(static_cast<int>(TLongLine::Threshold / 2));  // Threshold - 1
    Box->SetText(Line);
    QVERIFY(!Box->IsLong());
    H.Type(QStringLiteral("+1"));
    QVERIFY(Box->IsLong());
    QVERIFY(H.Box()->text().size() < Line.size());
    QCOMPARE(Box->Text(), Line + QStringLiteral("+1"));
    // Back below it, the box holds the line whole again; undo and redo go on across the
    // threshold (back to where the line became long).
    Key(H, Qt::Key_Backspace, Qt::NoModifier, 2);
    QVERIFY(!Box->IsLong());
    QCOMPARE(H.Box()->text(), Line);
    Key(H, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Box->Text(), Line + QStringLiteral("+1"));
    QVERIFY(Box->IsLong());
    Key(H, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Box->Text(), Line);
    QVERIFY(!Box->IsLong());
    QCOMPARE(H.Box()->text(), Line);
    // Enter runs it whole.
    H.Enter();
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{QStringLiteral("green %1").arg(TLongLine::Threshold / 2)});
  }
};

NOMIRA_WINDOW_TEST(TLongLineTest);
#include "LongLineTest.moc"

// What a screen reader is told while the focus stays in the command box: the lines each
// typed line added (not its echo), a running program's output paced to what speech can
// follow, the end-of-run report, a waiting input, why a line failed; the call hint as the
// command line's description and the focus back in the command line after the candidates;
// and the state of "&Abort Script".
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/Variables.h"
#include "WindowTest.h"
#include "window/LogAccessible.h"

namespace {

// What the form told assistive technology: announcements (notification objects shown, or
// announcement events on Qt 6.8 and later), state changes of "&Abort Script" and what it
// told to have the focus.
struct TListener {
  QStringList Said;
  QStringList Abort;  // "enabled" / "disabled", one per state event
  QStringList Focus;  // the name of each object told to have the focus

  explicit TListener(TMainForm* Form) {
    Form->Accessible.Update = [this, Form](QAccessibleEvent& Event) {
      QAccessibleInterface* Source = Event.accessibleInterface();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
      if (Event.type() == QAccessible::Announcement)
        Said << static_cast<QAccessibleAnnouncementEvent&>(Event).message();
#endif
      if (Event.type() == QAccessible::ObjectShow && Source &&
          Source->role() == QAccessible::Notification)
        Said << Source->text(QAccessible::Name);
      if (Event.type() == QAccessible::StateChanged && Source &&
          Source->object() == Form->MTerminate &&
          static_cast<QAccessibleStateChangeEvent&>(Event).changedStates().disabled)
        Abort << (Source->state().disabled ? "disabled" : "enabled");
      if (Event.type() == QAccessible::Focus && Source) Focus << Source->text(QAccessible::Name);
    };
  }
};

// Lets a timer that is due at once fire; one paced for later is left alone (tests do not
// wait: TLogSpeech::Speak stands for the time having passed).
void SpeakDue(TMainForm* Form) {
  if (Form->LogView()->Parts().Speech->Timer->isActive() &&
      Form->LogView()->Parts().Speech->Timer->interval() == 0)
    Form->LogView()->Parts().Speech->Speak();
}

}  // namespace

class TLogSpeechTest : public QObject {
  Q_OBJECT

 private slots:
  void TypedLineIsAnsweredAloudWithoutItsEcho_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Said");
    QTest::newRow("result") << "2^10"
                            << "1024";
    QTest::newRow("math error") << "1/0"
                                << "math error";
    QTest::newRow("compile error")
        << "2+"
        << "compile error in line 1: invalid expression. nothing after \"+\"";
    QTest::newRow("assignment") << "x:=7"
                                << "7";
    QTest::newRow("input waits") << "input q"
                                 << "answer for q";
  }
  void TypedLineIsAnsweredAloudWithoutItsEcho() {
    QFETCH(QString, Typed);
    QFETCH(QString, Said);
    TFormHarness H;
    TListener L(H.Form);
    H.TypeLine(Typed);
    H.Run();
    // Not before the line has run to its end or to its input.
    QVERIFY(L.Said.isEmpty());
    SpeakDue(H.Form);
    QCOMPARE(L.Said, QStringList{Said});
    // Nothing is told twice.
    H.Form->LogView()->Parts().Speech->Speak();
    QCOMPARE(L.Said.size(), 1);
  }

  // A line that failed: the message, then why, as the tooltip says it.
  void FailedLineIsToldWithWhyAfterItsMessage_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Said");
    const QString Invalid = QStringLiteral("compile error in line 1: invalid expression");
    QTest::newRow("operand missing") << "2+" << Invalid + ". nothing after \"+\"";
    QTest::newRow("group left open")
        << "7*(1" << Invalid + ". missing \")\": this \"(\" is never closed";
    QTest::newRow("statement")
        << "goto"
        << "compile error in line 1: illegal label. a label is missing: one digit or one letter";
    QTest::newRow("math error") << "1/0"
                                << "math error";  // read fine, failed later
    QTest::newRow("ignored tail") << "2+3 x"
                                  << "5";  // no failure
  }
  void FailedLineIsToldWithWhyAfterItsMessage() {
    QFETCH(QString, Typed);
    QFETCH(QString, Said);
    TFormHarness H;
    TListener L(H.Form);
    H.TypeLine(Typed);
    H.Run();
    SpeakDue(H.Form);
    QCOMPARE(L.Said, QStringList{Said});
    // The reason belongs to that line only: the next line is told without it.
    H.TypeLine(QStringLiteral("1+1"));
    H.Run();
    SpeakDue(H.Form);
    QCOMPARE(L.Said.last(), QStringLiteral("2"));
  }

  // The call hint is the command line's description while it shows (Qt tells a screen
  // reader of each new description); when it goes the description is empty (a screen
  // reader would read the box's own description out again after every line with a call),
  // and the box has its own again when it gets the focus.
  void CallHintIsTheCommandLinesDescription() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Box()->setFocus();
    const QString Own = QString::fromUtf8(TCommandBox::CommandLineDescription);
    QCOMPARE(H.Box()->accessibleDescription(), Own);
    H.Type(QStringLiteral("log("));
    const QString Hint = H.Form->CommandBox()->Parts().Hint->text();
    QVERIFY(Hint.startsWith(QStringLiteral("log(base,x)")));
    QCOMPARE(H.Box()->accessibleDescription(), Hint);
    H.Type(QStringLiteral("2,8)"));  // the caret left the call
    QCOMPARE(H.Box()->accessibleDescription(), QString());
    H.Enter();
    QCOMPARE(H.Box()->accessibleDescription(), QString());
    H.Form->LogView()->Box()->setFocus();
    H.Box()->setFocus();
    QCOMPARE(H.Box()->accessibleDescription(), Own);
    // With the focus back while a hint shows, the hint stays the description.
    H.Type(QStringLiteral("sqrt("));
    H.Form->LogView()->Box()->setFocus();
    H.Box()->setFocus();
    QVERIFY(H.Box()->accessibleDescription().startsWith(QStringLiteral("sqrt(")));
  }

  // The preview joins the description once typing paused: a screen reader speaks a new
  // description at once and would cut off the echo of each key. It leaves as soon as the
  // line changes; the call hint stays.
  void PreviewJoinsTheDescriptionWhenTypingPauses() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Box()->setFocus();
    TCommandBox* Box = H.Form->CommandBox();
    H.Type(QStringLiteral("7*6"));
    QCOMPARE(Box->Parts().Preview->text(), QStringLiteral("= 42"));
    QCOMPARE(H.Box()->accessibleDescription(), QString());
    QTRY_COMPARE(H.Box()->accessibleDescription(), QStringLiteral("= 42"));
    H.Type(QStringLiteral("+"));
    QCOMPARE(H.Box()->accessibleDescription(), QString());
    QTRY_COMPARE(H.Box()->accessibleDescription(), Box->Parts().Preview->text());
    H.Enter();
    QCOMPARE(H.Box()->accessibleDescription(), QString());
    // With a call hint: the hint at once, the preview after it once typing paused.
    H.Type(QStringLiteral("sqrt("));
    const QString Hint = Box->Parts().Hint->text();
    QCOMPARE(H.Box()->accessibleDescription(), Hint);
    QTRY_COMPARE(H.Box()->accessibleDescription(), Hint + ". " + Box->Parts().Preview->text());
    QVERIFY(Box->Parts().Preview->text().contains(QStringLiteral("never closed")));
    const QString Described = H.Box()->accessibleDescription();
    H.Type(QStringLiteral("9"));  // the preview still says the same
    QCOMPARE(H.Box()->accessibleDescription(), Described);
    H.Type(QStringLiteral(")"));  // the caret left the call, and the line is whole
    QCOMPARE(H.Box()->accessibleDescription(), QString());
    QTRY_COMPARE(H.Box()->accessibleDescription(), QStringLiteral("= 3"));
  }

  // Qt tells the current candidate as the focus though the command line keeps it; once
  // the candidates go, the focus is told to be in the command line again, once.
  void FocusIsToldBackInTheCommandLineWhenTheCandidatesGo_data() {
    QTest::addColumn<int>("Key");
    QTest::newRow("picked") << int(Qt::Key_Return);
    QTest::newRow("closed") << int(Qt::Key_Escape);
  }
  void FocusIsToldBackInTheCommandLineWhenTheCandidatesGo() {
    QFETCH(int, Key);
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Box()->setFocus();
    TListener L(H.Form);
    H.Type(QStringLiteral("si"));
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QTest::keyClick(H.Box(), Qt::Key_Down);
    QVERIFY(H.Form->CommandBox()->PopupShown());
    QVERIFY(L.Focus.isEmpty());
    QTest::keyClick(H.Box(), static_cast<Qt::Key>(Key));
    QVERIFY(!H.Form->CommandBox()->PopupShown());
    QVERIFY(H.Box()->hasFocus());
    QCOMPARE(L.Focus, QStringList{QStringLiteral("Command line")});
    QTest::keyClick(H.Box(), Qt::Key_Escape);  // no candidates shown: no news
    QCOMPARE(L.Focus.size(), 1);
  }

  // A list that takes the focus: Qt tells its current item while the list makes it
  // current, then the list itself, so a screen reader stays on the list and never names
  // the item that Enter and the arrows act on. The form tells the item once more, after.
  void ListTakingTheFocusTellsItsCurrentItem_data() {
    QTest::addColumn<bool>("ScriptList");
    QTest::addColumn<QString>("Item");
    QTest::newRow("script list") << true << "hundred";
    QTest::newRow("variables panel") << false << "Ans = 0";
  }
  void ListTakingTheFocusTellsItsCurrentItem() {
    QFETCH(bool, ScriptList);
    QFETCH(QString, Item);
    QTemporaryDir Dir;
    const QString Previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Dir.path()));
    QFile Script(QStringLiteral("hundred.nomira.txt"));
    QVERIFY(Script.open(QIODevice::WriteOnly));
    Script.close();
    {
      TFormHarness H;
      H.Form->show();
      QVERIFY(QTest::qWaitForWindowActive(H.Form));
      H.Box()->setFocus();
      TListener L(H.Form);
      QListWidget* List;
      if (ScriptList) {
        H.Form->MShowScriptsClick();
        List = H.Form->ScriptList();
      } else {
        H.Form->MShowVariablesClick();
        List = H.Form->VariablesPanel();
      }
      List->setFocus(Qt::TabFocusReason);
      QVERIFY(L.Focus.isEmpty());  // not before the list's own focus event
      QTRY_COMPARE(L.Focus, QStringList{Item});
      // Once.
      QCoreApplication::processEvents();
      QCOMPARE(L.Focus.size(), 1);
    }
    QDir::setCurrent(Previous);
  }

  // A command run by its access key on the menu bar: Qt tells the bar's item as the focus
  // and never takes it back; the widget that keeps the focus is told again, once. A
  // command that moves the focus has Qt tell the new one, and nothing is added.
  void MenuBarCommandTellsTheFocusBack_data() {
    QTest::addColumn<QString>("Keys");  // access keys pressed with Alt, in turn
    QTest::addColumn<QStringList>("Told");
    QTest::newRow("list shown") << "s" << QStringList{"Command line"};
    QTest::newRow("copy") << "c" << QStringList{"Command line"};
    QTest::newRow("list shown and hidden") << "ss" << QStringList{"Command line", "Command line"};
  }
  void MenuBarCommandTellsTheFocusBack() {
    QFETCH(QString, Keys);
    QFETCH(QStringList, Told);
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Box()->setFocus();
    TListener L(H.Form);
    for (const QChar Key : Keys) {
      QTest::keyClick(H.Box(), Key.toLatin1(), Qt::AltModifier);
      QCoreApplication::processEvents();
    }
    QCOMPARE(L.Focus, Told);
    QVERIFY(H.Box()->hasFocus());
  }

  void RunningProgramIsToldAtItsPaceAndItsEndReportAtOnce() {
    TFormHarness H;
    TListener L(H.Form);
    QVERIFY(H.Console().ExecuteLines(
        {"i:=0", "label 1", "i:=i+1", "writeln i*1000+7", "if i<100 then 1", "r:=4321"},
        "hundred"));
    // The line that says the script starts waits a moment for the run.
    SpeakDue(H.Form);
    QVERIFY(L.Said.isEmpty());
    QTimer* Timer = H.Form->LogView()->Parts().Speech->Timer;
    QCOMPARE(Timer->interval(), 1000);  // a second of grace for the run
    while (H.Console().Running() && H.Tail(1) != QStringList{"green 10007"})
      H.Form->StepperTimer();
    QCOMPARE(H.Tail(1), QStringList{"green 10007"});
    QCOMPARE(Timer->interval(), 1000);
    // The run goes on: its start is told with the output so far.
    H.Form->LogView()->Parts().Speech->Speak();
    QCOMPARE(L.Said, QStringList{"compiling and executing script hundred. 10 lines, the last: 10007"});
    // Output waits for the pace, however many lines come meanwhile.
    while (H.Console().Running() && H.Tail(1) != QStringList{"green 20007"}) H.Form->StepperTimer();
    QVERIFY(Timer->isActive());
    QCOMPARE(Timer->interval(), 3000);  // output told every three seconds
    SpeakDue(H.Form);
    QCOMPARE(L.Said.size(), 1);
    // The pace came: the number of lines and the newest, not each line.
    H.Form->LogView()->Parts().Speech->Speak();
    QCOMPARE(L.Said.last(), QStringLiteral("10 lines, the last: 20007"));
    // The end: the rest of the output in one sentence, then the report, at once.
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"maroon 4321"});
    SpeakDue(H.Form);
    QCOMPARE(L.Said.size(), 3);
    QCOMPARE(L.Said.last(), QStringLiteral("80 lines, the last: 100007. 4321"));
  }

  // A run that ends before its start was told: one announcement, start to report. A
  // script that does not compile never runs: its start and its error are told at once.
  void QuickRunIsToldInOneAnnouncement_data() {
    QTest::addColumn<QStringList>("Lines");
    QTest::addColumn<QString>("Said");
    QTest::newRow("quick run")
        << QStringList{"i:=0",   "label 1", "i:=i+1", "writeln i*1000+7", "if i<100 then 1",
                       "r:=4321"}
        << "compiling and executing script hundred. 100 lines, the last: "
           "100007. 4321";
    QTest::newRow("no output") << QStringList{"r:=4321"}
                               << "compiling and executing script hundred. 4321";
  }
  void QuickRunIsToldInOneAnnouncement() {
    QFETCH(QStringList, Lines);
    QFETCH(QString, Said);
    TFormHarness H;
    TListener L(H.Form);
    std::vector<std::string> Script;
    for (const QString& Line : Lines) Script.push_back(Line.toStdString());
    QVERIFY(H.Console().ExecuteLines(Script, "hundred"));
    SpeakDue(H.Form);
    H.Run();
    SpeakDue(H.Form);
    QCOMPARE(L.Said, QStringList{Said});
  }

  void ScriptThatDoesNotCompileIsToldAtOnce() {
    TFormHarness H;
    TListener L(H.Form);
    QVERIFY(!H.Console().ExecuteLines({"goto"}, "broken"));
    SpeakDue(H.Form);
    QCOMPARE(L.Said.size(), 1);
    QVERIFY(L.Said[0].startsWith(QStringLiteral("compiling and executing script broken. ")));
  }

  void WaitingInputIsToldWithTheOutputBeforeIt() {
    TFormHarness H;
    TListener L(H.Form);
    QVERIFY(H.Console().ExecuteLines({"print 5", "input x", "print x*2"}, "ask"));
    SpeakDue(H.Form);
    H.Run();
    QVERIFY(H.Console().Waiting());
    SpeakDue(H.Form);
    // It came to the input at once: one announcement from its start.
    QCOMPARE(L.Said, QStringList{"compiling and executing script ask. 5. answer for x"});
    // A wrong answer: the message and that the input still waits.
    H.TypeLine(QStringLiteral("("));
    SpeakDue(H.Form);
    QCOMPARE(L.Said.last(), QStringLiteral("parse error, type again. answer for x"));
    H.TypeLine(QStringLiteral("21"));
    H.Run();
    SpeakDue(H.Form);
    QCOMPARE(L.Said.last(), QStringLiteral("42"));
  }

  void ManyLinesAtOnceAreToldAsTheirNumberAndTheNewest() {
    TFormHarness H;
    TListener L(H.Form);
    // Four parts are told one by one, five as their number.
    for (int I = 1; I <= 5; ++I) H.Console().AddLogLine(clMaroon, "line " + std::to_string(I));
    SpeakDue(H.Form);
    QCOMPARE(L.Said, QStringList{QStringLiteral("5 lines, the last: line 5")});
  }

  void AbortScriptTellsItsStateChanges() {
    TFormHarness H;
    TListener L(H.Form);
    H.TypeLine(QStringLiteral("input q"));
    H.Run();
    QCOMPARE(L.Abort, QStringList{"enabled"});
    H.TypeLine(QStringLiteral("5"));
    H.Run();
    QCOMPARE(L.Abort, (QStringList{"enabled", "disabled"}));
    // A typed line that does not compile never starts a run: no change, no event.
    H.TypeLine(QStringLiteral("2+"));
    H.Run();
    QCOMPARE(L.Abort.size(), 2);
  }
};

NOMIRA_WINDOW_TEST(TLogSpeechTest);
#include "LogSpeechTest.moc"

// What a screen reader is told while the focus stays in the command box: the lines each
// typed line added (not its echo), a running program's output paced to what speech can
// follow, the end-of-run report, a waiting input; and the state of "&Abort Script".
#include <QAccessible>
#include <QAction>
#include <QTimer>

#include "WindowTest.h"
#include "window/LogAccessible.h"

namespace {

// What the form told assistive technology: announcements (notification objects shown, or
// announcement events on Qt 6.8 and later) and state changes of "&Abort Script".
struct TListener {
  QStringList Said;
  QStringList Abort;  // "enabled" / "disabled", one per state event

  explicit TListener(TMainForm* Form) {
    Form->AccessibleUpdate = [this, Form](QAccessibleEvent& Event) {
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
    };
  }
};

// Lets a timer that is due at once fire; one paced for later is left alone (tests do not
// wait: TLogSpeech::Speak stands for the time having passed).
void SpeakDue(TMainForm* Form) {
  if (Form->Speech->Timer->isActive() && Form->Speech->Timer->interval() == 0)
    Form->Speech->Speak();
}

}  // namespace

class TLogSpeechTest : public QObject {
  Q_OBJECT

 private slots:
  void TypedLineIsAnsweredAloudWithoutItsEcho_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Said");
    QTest::newRow("result") << "2^10" << "1024";
    QTest::newRow("math error") << "1/0" << "math error";
    QTest::newRow("compile error") << "2+" << "compile error in line 1: invalid expression";
    QTest::newRow("assignment") << "x:=7" << "7";
    QTest::newRow("input waits") << "input q" << "answer for q";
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
    H.Form->Speech->Speak();
    QCOMPARE(L.Said.size(), 1);
  }

  void RunningProgramIsToldAtItsPaceAndItsEndReportAtOnce() {
    TFormHarness H;
    TListener L(H.Form);
    QVERIFY(H.Console().ExecuteLines(
        {"i:=0", "label 1", "i:=i+1", "writeln i*1000+7", "if i<100 then 1", "r:=4321"},
        "hundred"));
    // The line that says the script starts is told at once.
    SpeakDue(H.Form);
    QCOMPARE(L.Said, QStringList{"compiling and executing script hundred"});
    // Output waits for the pace, however many lines come meanwhile.
    while (H.Console().Running() && H.Tail(1) != QStringList{"green 10007"})
      H.Form->StepperTimer();
    QCOMPARE(H.Tail(1), QStringList{"green 10007"});
    QTimer* Timer = H.Form->Speech->Timer;
    QVERIFY(Timer->isActive());
    QCOMPARE(Timer->interval(), TLogSpeech::RunInterval);
    SpeakDue(H.Form);
    QCOMPARE(L.Said.size(), 1);
    // The pace came: the number of lines and the newest, not each line.
    H.Form->Speech->Speak();
    QCOMPARE(L.Said.last(), QStringLiteral("10 lines, the last: 10007"));
    // The end: the rest of the output in one sentence, then the report, at once.
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"maroon 4321"});
    SpeakDue(H.Form);
    QCOMPARE(L.Said.size(), 3);
    QCOMPARE(L.Said.last(), QStringLiteral("90 lines, the last: 100007. 4321"));
  }

  void WaitingInputIsToldWithTheOutputBeforeIt() {
    TFormHarness H;
    TListener L(H.Form);
    QVERIFY(H.Console().ExecuteLines({"print 5", "input x", "print x*2"}, "ask"));
    SpeakDue(H.Form);
    H.Run();
    QVERIFY(H.Console().Waiting());
    SpeakDue(H.Form);
    QCOMPARE(L.Said.last(), QStringLiteral("5. answer for x"));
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
    for (int I = 1; I <= TLogSpeech::MostLines + 1; ++I)
      H.Console().AddLogLine(clMaroon, "line " + std::to_string(I));
    SpeakDue(H.Form);
    QCOMPARE(L.Said, QStringList{QStringLiteral("%1 lines, the last: line %1")
                                     .arg(TLogSpeech::MostLines + 1)});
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

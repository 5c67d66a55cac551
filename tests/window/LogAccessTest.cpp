// The log as assistive technology sees it: a list of the lines shown with their meaning,
// the whole log as text, and an event for every line added, such that a listener that
// applies the text events keeps an exact copy of the log.
#include <QAccessible>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>

#include "WindowTest.h"

namespace {

// One captured accessibility event, with what its object said at that moment.
struct TCaught {
  QAccessible::Event Type;
  QObject* Object;
  int Position = -1;
  QString Text;  // inserted or removed text; the name for NameChanged
  int Row = -1;  // for NameChanged: the row's index in its list
};

// Feeds the form's accessibility events into a list instead of QAccessible (the offscreen
// platform has no assistive technology that would switch QAccessible on).
void Capture(TMainForm* Form, QList<TCaught>& Caught) {
  Form->AccessibleUpdate = [&Caught](QAccessibleEvent& Event) {
    TCaught C{Event.type(), Event.object(), -1, QString(), -1};
    if (Event.type() == QAccessible::TextInserted) {
      auto& Insert = static_cast<QAccessibleTextInsertEvent&>(Event);
      C.Position = Insert.changePosition();
      C.Text = Insert.textInserted();
    } else if (Event.type() == QAccessible::TextRemoved) {
      auto& Remove = static_cast<QAccessibleTextRemoveEvent&>(Event);
      C.Position = Remove.changePosition();
      C.Text = Remove.textRemoved();
    } else if (Event.type() == QAccessible::NameChanged) {
      QAccessibleInterface* Item = Event.accessibleInterface();
      C.Text = Item->text(QAccessible::Name);
      C.Row = Item->parent() ? Item->parent()->indexOfChild(Item) : -1;
    }
    Caught << C;
  };
}

QList<TCaught> OfType(const QList<TCaught>& Caught, QAccessible::Event Type) {
  QList<TCaught> Out;
  for (const TCaught& C : Caught)
    if (C.Type == Type) Out << C;
  return Out;
}

// The rows of the log's list as "meaning text", top to bottom.
QStringList Rows(QAccessibleInterface* Log) {
  QStringList Out;
  for (int I = 0; I < Log->childCount(); ++I) {
    QAccessibleInterface* Row = Log->child(I);
    Out << Row->text(QAccessible::Description) + QLatin1Char(' ') + Row->text(QAccessible::Name);
  }
  return Out;
}

QString AllText(QAccessibleInterface* Log) {
  QAccessibleTextInterface* Text = Log->textInterface();
  return Text ? Text->text(0, Text->characterCount()) : QStringLiteral("<no text interface>");
}

void ShowAndWait(TMainForm* Form) {
  Form->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form));
}

bool Wheel(QWidget* Widget, int Delta) {
  const QPointF Pos(Widget->width() / 2.0, Widget->height() / 2.0);
  QWheelEvent Event(Pos, Widget->mapToGlobal(Pos), QPoint(), QPoint(0, Delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  return QApplication::sendEvent(Widget, &Event);
}

}  // namespace

class TLogAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void LogIsAListOfTheLinesShownWithTheirMeaning() {
    TFormHarness H;
    ShowAndWait(H.Form);
    H.TypeLine(QStringLiteral("2+2"));
    H.Run();
    H.TypeLine(QStringLiteral("1/0"));
    H.Run();
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->Log);
    QVERIFY(Log);
    QCOMPARE(Log->role(), QAccessible::List);
    QCOMPARE(Log->text(QAccessible::Name), QStringLiteral("Console log"));
    QVERIFY(Log->state().readOnly);
    QVERIFY(Log->state().focusable);
    QCOMPARE(Rows(Log), (QStringList{"message Welcome to Wexo's Calculator!", "input 2+2",
                                     "result 4", "input 1/0", "message math error"}));
    for (int I = 0; I < Log->childCount(); ++I) {
      QAccessibleInterface* Row = Log->child(I);
      QCOMPARE(Row->role(), QAccessible::ListItem);
      QCOMPARE(Row->parent(), Log);
      QCOMPARE(Log->indexOfChild(Row), I);
      QVERIFY(!Row->state().offscreen);
      // Where a row says it is, the list finds it again.
      const QPoint Centre = Row->rect().center();
      QCOMPARE(Log->childAt(Centre.x(), Centre.y()), Row);
    }
    QCOMPARE(Log->child(Log->childCount() - 1)->foregroundColor(), QColor(128, 0, 0));
    QCOMPARE(Log->child(2)->foregroundColor(), QColor(0, 128, 0));
    QCOMPARE(AllText(Log),
             QStringLiteral("Welcome to Wexo's Calculator!\n2+2\n4\n1/0\nmath error\n"));
    // Reading starts at the newest line.
    QAccessibleTextInterface* Text = Log->textInterface();
    QCOMPARE(Text->text(Text->cursorPosition(), Text->characterCount()),
             QStringLiteral("math error\n"));
    // The characters of a shown line lie on its row, left to right.
    const int Four = AllText(Log).indexOf(QStringLiteral("\n4\n")) + 1;
    const QRect Digit = Text->characterRect(Four);
    QVERIFY(Log->child(2)->rect().contains(Digit.center()));
    QCOMPARE(Text->offsetAtPoint(Digit.center()), Four);
  }

  void RowsAreTheLinesThePainterShows() {
    TFormHarness H;
    ShowAndWait(H.Form);
    for (int I = 0; I < 100; ++I) H.Console().AddLogLine(clGreen, std::to_string(I));
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->Log);
    const int LineHeight = H.Form->LineHeight;
    QVERIFY(LineHeight > 0);
    // Every line with any part inside the box, the top one maybe cut off.
    const int Fit = (H.Form->Log->height() + LineHeight - 1) / LineHeight;
    QCOMPARE(Log->childCount(), Fit);
    QCOMPARE(Log->child(Fit - 1)->text(QAccessible::Name), QStringLiteral("99"));
    QCOMPARE(Log->child(0)->text(QAccessible::Name), QString::number(100 - Fit));
    // Three notches older: the rows follow the scroll position.
    QVERIFY(Wheel(H.Form->Log, 360));
    QCOMPARE(Log->childCount(), Fit);
    QCOMPARE(Log->child(Fit - 1)->text(QAccessible::Name), QStringLiteral("96"));
    QAccessibleInterface* Bottom = Log->child(Fit - 1);
    // A taller box shows more rows; the bottom one stays the one at the scroll position.
    H.Form->resize(H.Form->width(), H.Form->height() + 5 * LineHeight);
    QTest::qWait(0);
    QCOMPARE(Log->childCount(), (H.Form->Log->height() + LineHeight - 1) / LineHeight);
    QCOMPARE(Log->child(Log->childCount() - 1), Bottom);
    // The text interface keeps the whole log, shown or not.
    QVERIFY(AllText(Log).startsWith(QStringLiteral("Welcome to Wexo's Calculator!\n0\n1\n")));
  }

  void EachAddedLineIsAnnouncedWithTheRowThatShowsIt() {
    TFormHarness H;
    ShowAndWait(H.Form);
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->Log);
    const int Before = AllText(Log).size();
    H.TypeLine(QStringLiteral("2+2"));
    H.Run();
    const QList<TCaught> Inserted = OfType(Caught, QAccessible::TextInserted);
    QCOMPARE(Inserted.size(), 2);
    QCOMPARE(Inserted[0].Object, H.Form->Log);
    QCOMPARE(Inserted[0].Text, QStringLiteral("2+2\n"));
    QCOMPARE(Inserted[0].Position, Before);
    QCOMPARE(Inserted[1].Text, QStringLiteral("4\n"));
    QCOMPARE(Inserted[1].Position, Before + 4);
    QVERIFY(OfType(Caught, QAccessible::TextRemoved).isEmpty());
    // The row showing the new line is renamed last, after the rows above it.
    const QList<TCaught> Renamed = OfType(Caught, QAccessible::NameChanged);
    QVERIFY(!Renamed.isEmpty());
    QCOMPARE(Renamed.last().Text, QStringLiteral("4"));
    QCOMPARE(Log->child(Log->childCount() - 1)->text(QAccessible::Description),
             QStringLiteral("result"));
    // The list grew by a row each time.
    QCOMPARE(OfType(Caught, QAccessible::ObjectReorder).size(), 2);
    QCOMPARE(Log->childCount(), 3);
  }

  void RunningScriptRenamesTheRowsAboveWhenItWaitsOrEnds() {
    TFormHarness H;
    ShowAndWait(H.Form);
    for (int I = 0; I < 40; ++I) H.Console().AddLogLine(clGreen, "old");
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->Log);
    const int Rows = Log->childCount();
    QVERIFY(Rows > 5);
    // In the end every row has been told its current text, the bottom row last.
    auto EveryRowTold = [&] {
      const QList<TCaught> Renamed = OfType(Caught, QAccessible::NameChanged);
      QStringList Told, Shown;
      for (int I = std::max<int>(0, Renamed.size() - Rows); I < Renamed.size(); ++I)
        Told << QString::number(Renamed[I].Row) + QLatin1Char(' ') + Renamed[I].Text;
      for (int I = 0; I < Rows; ++I)
        Shown << QString::number(I) + QLatin1Char(' ') + Log->child(I)->text(QAccessible::Name);
      return Told == Shown;
    };
    QVERIFY(H.Console().ExecuteLines(
        {"n:=0", "label 1", "n:=n+1", "print n", "if n<50 then 1", "input x", "print x"}, "count"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    QCOMPARE(H.Tail(1), QStringList{"green 50"});
    // Every line announced as text; while the script ran only the row of the new line
    // was renamed, not every row for every line.
    QCOMPARE(OfType(Caught, QAccessible::TextInserted).size(), 1 + 50);
    QVERIFY2(OfType(Caught, QAccessible::NameChanged).size() <= 50 + 2 * Rows,
             qPrintable(QString::number(OfType(Caught, QAccessible::NameChanged).size())));
    QVERIFY(EveryRowTold());
    H.TypeLine(QStringLiteral("7"));
    H.Run();
    QCOMPARE(H.Tail(3), (QStringList{"navy 7", "green 7", "maroon 50"}));
    QVERIFY(EveryRowTold());
  }

  void TextEventsKeepACopyOfTheLogExactThroughAFullStore() {
    TFormHarness H;
    ShowAndWait(H.Form);
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->Log);
    QString Copy = AllText(Log);
    // Past 256 lines the oldest go; Windows-1252 text arrives decoded.
    for (int I = 0; I < 300; ++I)
      H.Console().AddLogLine(I % 3 ? clGreen : clMaroon, I == 280 ? "caf\xE9" : std::to_string(I));
    int Removed = 0;
    for (const TCaught& C : Caught) {
      if (C.Type == QAccessible::TextRemoved) {
        QCOMPARE(Copy.mid(C.Position, C.Text.size()), C.Text);
        Copy.remove(C.Position, C.Text.size());
        ++Removed;
      } else if (C.Type == QAccessible::TextInserted) {
        Copy.insert(C.Position, C.Text);
      }
    }
    QCOMPARE(Removed, 300 - 255);
    QCOMPARE(Copy, AllText(Log));
    QCOMPARE(Copy, H.Form->LogText());
    QVERIFY(Copy.startsWith(QStringLiteral("44\n45\n")));
    QVERIFY(Copy.contains(QString::fromUtf8("\ncaf\xC3\xA9\n")));
  }

  void QuietWhileNobodyListens() {
    TFormHarness H;
    ShowAndWait(H.Form);
    QVERIFY(!QAccessible::isActive());  // offscreen: no assistive technology
    // Nothing to capture, and nothing breaks when lines come and go.
    for (int I = 0; I < 300; ++I) H.Console().AddLogLine(clGreen, std::to_string(I));
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    H.Console().AddLogLine(clGreen, "next");
    const QList<TCaught> Removed = OfType(Caught, QAccessible::TextRemoved);
    QCOMPARE(Removed.size(), 1);
    QCOMPARE(Removed[0].Text, QStringLiteral("44\n"));  // tracked while nobody listened
  }

  void ControlsAndCommandsHaveNames() {
    TFormHarness H;
    ShowAndWait(H.Form);
    auto Name = [](QObject* Object) -> QString {
      QAccessibleInterface* I = QAccessible::queryAccessibleInterface(Object);
      return I ? I->text(QAccessible::Name) : QString();
    };
    QCOMPARE(Name(H.Form->EInput), QStringLiteral("Command line"));
    QCOMPARE(Name(H.Form->ScriptList()), QStringLiteral("Scripts"));
    QCOMPARE(Name(H.Form->Scroller), QStringLiteral("Log position"));
    QCOMPARE(Name(H.Form->Log), QStringLiteral("Console log"));
    auto ItemNames = [](QWidget* Menu) {
      QStringList Names;
      QAccessibleInterface* I = QAccessible::queryAccessibleInterface(Menu);
      for (int K = 0; I && K < I->childCount(); ++K)
        if (!I->child(K)->text(QAccessible::Name).isEmpty())
          Names << I->child(K)->text(QAccessible::Name);
      return Names;
    };
    QCOMPARE(ItemNames(H.Form->MainMenu),
             (QStringList{"Show Scripts", "Show Variables", "Abort Script",
                          QString::fromUtf8("New Script \u2026"),
                          "Copy Last Result", "Help"}));
    QCOMPARE(ItemNames(H.Form->LogContext),
             (QStringList{"Copy Line", "Copy All", QString::fromUtf8("Save Log As \u2026")}));
  }
};

NOMIRA_WINDOW_TEST(TLogAccessTest);
#include "LogAccessTest.moc"

// The log as assistive technology sees it: a list of the lines shown with their meaning,
// the whole log as text, and an event for every line added, such that a listener that
// applies the text events keeps an exact copy of the log, and one that applies the row
// events keeps the rows shown. A row belongs to one line: it never changes its text.
#include <QAccessible>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>

#include "WindowTest.h"
#include "window/LogAccessible.h"

namespace {

// One captured accessibility event, with what its object said at that moment.
struct TCaught {
  QAccessible::Event Type;
  QObject* Object;
  int Position = -1;
  QString Text;  // inserted or removed text; the row's name for a row event
  QAccessibleInterface* Item = nullptr;  // the row of a row event
  int Row = -1;                          // and its index among the rows then
};

// Feeds the form's accessibility events into a list instead of QAccessible (the offscreen
// platform has no assistive technology that would switch QAccessible on).
void Capture(TMainForm* Form, QList<TCaught>& Caught) {
  Form->Accessible.Update = [&Caught](QAccessibleEvent& Event) {
    TCaught C{Event.type(), Event.object(), -1, QString(), nullptr, -1};
    if (Event.type() == QAccessible::TextInserted) {
      auto& Insert = static_cast<QAccessibleTextInsertEvent&>(Event);
      C.Position = Insert.changePosition();
      C.Text = Insert.textInserted();
    } else if (Event.type() == QAccessible::TextRemoved) {
      auto& Remove = static_cast<QAccessibleTextRemoveEvent&>(Event);
      C.Position = Remove.changePosition();
      C.Text = Remove.textRemoved();
    } else if (Event.type() == QAccessible::ObjectCreated ||
               Event.type() == QAccessible::ObjectDestroyed || Event.type() == QAccessible::NameChanged) {
      C.Item = Event.accessibleInterface();
      C.Text = C.Item->text(QAccessible::Name);
      C.Row = C.Item->parent() ? C.Item->parent()->indexOfChild(C.Item) : -1;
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

// The rows as a client knows them that read them once and then applies the row events:
// a created row is inserted where it was then, a destroyed one taken away; names as read.
struct TRowModel {
  QList<QAccessibleInterface*> Rows;
  QStringList Names;

  explicit TRowModel(QAccessibleInterface* Log) {
    for (int I = 0; I < Log->childCount(); ++I) {
      Rows << Log->child(I);
      Names << Log->child(I)->text(QAccessible::Name);
    }
  }
  void Apply(const QList<TCaught>& Caught) {
    for (const TCaught& C : Caught) {
      if (C.Type == QAccessible::ObjectDestroyed) {
        const qsizetype At = Rows.indexOf(C.Item);
        QVERIFY2(At >= 0, qPrintable("a row the client never had went: " + C.Text));
        Rows.removeAt(At);
        Names.removeAt(At);
      } else if (C.Type == QAccessible::ObjectCreated) {
        QVERIFY2(C.Row >= 0 && C.Row <= Rows.size(),
                 qPrintable("a new row is not among the rows: " + C.Text));
        Rows.insert(C.Row, C.Item);
        Names.insert(C.Row, C.Text);
      }
    }
  }
};

QStringList Names(QAccessibleInterface* Log) {
  QStringList Out;
  for (int I = 0; I < Log->childCount(); ++I) Out << Log->child(I)->text(QAccessible::Name);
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
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->LogView()->Box());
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
    // A point on a row is a place in its line of the text.
    const int Four = AllText(Log).indexOf(QStringLiteral("\n4\n")) + 1;
    const QRect Row = Log->child(2)->rect();
    QCOMPARE(Text->offsetAtPoint(QPoint(Row.left() + 2, Row.center().y())), Four);
    // The text has no place of its own on the screen, so that a review of the screen
    // (Orca's flat review) meets each line shown once: as its row.
    QVERIFY(Text->characterRect(Four).isEmpty());
  }

  void RowsAreTheLinesThePainterShows() {
    TFormHarness H;
    ShowAndWait(H.Form);
    for (int I = 0; I < 100; ++I) H.Console().AddLogLine(clGreen, std::to_string(I));
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->LogView()->Box());
    const int LineHeight = H.Form->LogView()->LineHeight();
    QVERIFY(LineHeight > 0);
    // Every line with any part inside the box, the top one maybe cut off.
    const int Fit = (H.Form->LogView()->Box()->height() + LineHeight - 1) / LineHeight;
    QCOMPARE(Log->childCount(), Fit);
    QCOMPARE(Log->child(Fit - 1)->text(QAccessible::Name), QStringLiteral("99"));
    QCOMPARE(Log->child(0)->text(QAccessible::Name), QString::number(100 - Fit));
    // Three notches older: the rows follow the scroll position.
    QVERIFY(Wheel(H.Form->LogView()->Box(), 360));
    QCOMPARE(Log->childCount(), Fit);
    QCOMPARE(Log->child(Fit - 1)->text(QAccessible::Name), QStringLiteral("96"));
    QAccessibleInterface* Bottom = Log->child(Fit - 1);
    // A taller box shows more rows; the bottom one stays the one at the scroll position.
    H.Form->resize(H.Form->width(), H.Form->height() + 5 * LineHeight);
    QTest::qWait(0);
    QCOMPARE(Log->childCount(), (H.Form->LogView()->Box()->height() + LineHeight - 1) / LineHeight);
    QCOMPARE(Log->child(Log->childCount() - 1), Bottom);
    // The text interface keeps the whole log, shown or not.
    QVERIFY(AllText(Log).startsWith(QStringLiteral("Welcome to Wexo's Calculator!\n0\n1\n")));
  }

  void EachAddedLineComesAsANewRow() {
    TFormHarness H;
    ShowAndWait(H.Form);
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->LogView()->Box());
    QAccessibleInterface* Welcome = Log->child(0);
    const int Before = AllText(Log).size();
    H.TypeLine(QStringLiteral("2+2"));
    H.Run();
    // The echo at once; the result's text and row after its announcement, which goes out
    // once the line ran (Speak stands for the zero-time timer).
    QCOMPARE(OfType(Caught, QAccessible::TextInserted).size(), 1);
    QCOMPARE(OfType(Caught, QAccessible::ObjectCreated).size(), 1);
    H.Form->LogView()->Parts().Speech->Speak();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    const QAccessible::Event Announced = QAccessible::Announcement;
#else
    const QAccessible::Event Announced = QAccessible::ObjectShow;
#endif
    qsizetype Told = -1, Result = -1;
    for (qsizetype I = 0; I < Caught.size(); ++I) {
      if (Caught[I].Type == Announced && Told < 0) Told = I;
      if (Caught[I].Type == QAccessible::TextInserted && Caught[I].Text == QStringLiteral("4\n"))
        Result = I;
    }
    QVERIFY(Told >= 0 && Told < Result);
    const QList<TCaught> Inserted = OfType(Caught, QAccessible::TextInserted);
    QCOMPARE(Inserted.size(), 2);
    QCOMPARE(Inserted[0].Object, H.Form->LogView()->Box());
    QCOMPARE(Inserted[0].Text, QStringLiteral("2+2\n"));
    QCOMPARE(Inserted[0].Position, Before);
    QCOMPARE(Inserted[1].Text, QStringLiteral("4\n"));
    QCOMPARE(Inserted[1].Position, Before + 4);
    QVERIFY(OfType(Caught, QAccessible::TextRemoved).isEmpty());
    // Two rows came, each its line's; the row that was there kept its line.
    const QList<TCaught> Created = OfType(Caught, QAccessible::ObjectCreated);
    QCOMPARE(Created.size(), 2);
    QCOMPARE(Created[0].Text, QStringLiteral("2+2"));
    QCOMPARE(Created[1].Item, Log->child(2));
    QCOMPARE(Created[1].Item->text(QAccessible::Description), QStringLiteral("result"));
    QCOMPARE(Log->child(0), Welcome);
    QCOMPARE(Welcome->text(QAccessible::Name), QStringLiteral("Welcome to Wexo's Calculator!"));
    // No event that clients reject (a reorder goes out with a malformed signal) and no
    // renaming in place.
    QVERIFY(OfType(Caught, QAccessible::ObjectReorder).isEmpty());
    QVERIFY(OfType(Caught, QAccessible::NameChanged).isEmpty());
    QCOMPARE(Log->childCount(), 3);
  }

  void ClientThatAppliesTheRowEventsKeepsTheRowsShown() {
    TFormHarness H;
    ShowAndWait(H.Form);
    for (int I = 0; I < 40; ++I) H.Console().AddLogLine(clGreen, "old " + std::to_string(I));
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->LogView()->Box());
    QVERIFY(Log->childCount() > 5);
    TRowModel Client(Log);
    auto Agrees = [&](const char* When) {
      H.Form->LogView()
          ->Parts()
          .Speech->Speak();  // what the zero-time timer tells after a line or a run
      Client.Apply(Caught);
      Caught.clear();
      QVERIFY2(Client.Names == Names(Log), When);
      // A row still held says what it said when the client read it.
      for (qsizetype I = 0; I < Client.Rows.size(); ++I)
        QCOMPARE(Client.Rows[I]->text(QAccessible::Name), Client.Names[I]);
    };
    // A script that writes past a box full of lines, then waits.
    QVERIFY(H.Console().ExecuteLines(
        {"n:=0", "label 1", "n:=n+1", "print n", "if n<50 then 1", "input x", "print x"}, "count"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    QCOMPARE(H.Tail(1), QStringList{"green 50"});
    Agrees("after the script's lines");
    // Scrolled three notches older and back, and a taller box.
    QVERIFY(Wheel(H.Form->LogView()->Box(), 360));
    Agrees("after scrolling up");
    QVERIFY(Wheel(H.Form->LogView()->Box(), -360));
    Agrees("after scrolling back");
    H.Form->resize(H.Form->width(), H.Form->height() + 5 * H.Form->LogView()->LineHeight());
    QTest::qWait(0);
    Agrees("after resizing");
    H.TypeLine(QStringLiteral("7"));
    H.Run();
    QCOMPARE(H.Tail(3), (QStringList{"navy 7", "green 7", "maroon 50"}));
    Agrees("after the run ended");
  }

  void TextEventsKeepACopyOfTheLogExactThroughAFullStore() {
    TFormHarness H;
    ShowAndWait(H.Form);
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->LogView()->Box());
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
    QCOMPARE(Copy, H.Form->LogView()->LogText());
    QVERIFY(Copy.startsWith(QStringLiteral("44\n45\n")));
    QVERIFY(Copy.contains(QString::fromUtf8("\ncaf\xC3\xA9\n")));
  }

  void RunningScriptIsToldAtThePaceOfItsAnnouncements() {
    // A program's lines may come every millisecond: while it runs, the text and the rows
    // change in one go per announcement, and a copy kept from the events stays exact.
    TFormHarness H;
    ShowAndWait(H.Form);
    QList<TCaught> Caught;
    Capture(H.Form, Caught);
    QAccessibleInterface* Log = QAccessible::queryAccessibleInterface(H.Form->LogView()->Box());
    QString Copy = AllText(Log);
    TRowModel Client(Log);
    auto Apply = [&] {
      for (const TCaught& C : Caught) {
        if (C.Type == QAccessible::TextRemoved) {
          QCOMPARE(Copy.mid(C.Position, C.Text.size()), C.Text);
          Copy.remove(C.Position, C.Text.size());
        } else if (C.Type == QAccessible::TextInserted) {
          Copy.insert(C.Position, C.Text);
        }
      }
      Client.Apply(Caught);
      Caught.clear();
    };
    QVERIFY(H.Console().ExecuteLines(
        {"n:=0", "label 1", "n:=n+1", "print n", "if n<300 then 1", "input x", "print x"}, "count"));
    Apply();
    // 120 lines into the run: nothing told yet; then the pace comes and tells all at once.
    while (H.Tail(1) != QStringList{"green 120"}) H.Form->StepperTimer();
    QVERIFY(Caught.isEmpty());
    H.Form->LogView()->Parts().Speech->Speak();
    QCOMPARE(OfType(Caught, QAccessible::TextInserted).size(), 1);
    Apply();
    QCOMPARE(Copy, AllText(Log));
    QCOMPARE(Client.Names, Names(Log));
    // Past a full store to the input: told when the stepper stops, after its announcement.
    H.Run();
    QVERIFY(H.Console().Waiting());
    H.Form->LogView()->Parts().Speech->Speak();
    QVERIFY(OfType(Caught, QAccessible::TextInserted).size() <= 2);
    Apply();
    QCOMPARE(Copy, AllText(Log));
    QCOMPARE(Client.Names, Names(Log));
    // The end report with the answer's announcement.
    H.TypeLine(QStringLiteral("7"));
    H.Run();
    H.Form->LogView()->Parts().Speech->Speak();
    Apply();
    QCOMPARE(Copy, AllText(Log));
    QCOMPARE(Client.Names, Names(Log));
    QVERIFY(Copy.endsWith(QStringLiteral("\n7\n7\n300\n")));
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
    QCOMPARE(Name(H.Form->CommandBox()->Edit()), QStringLiteral("Command line"));
    QCOMPARE(Name(H.Form->ScriptList()), QStringLiteral("Scripts"));
    QCOMPARE(Name(H.Form->LogView()->Scroller()), QStringLiteral("Log position"));
    QCOMPARE(Name(H.Form->LogView()->Box()), QStringLiteral("Console log"));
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
    QCOMPARE(ItemNames(H.Form->LogView()->ContextMenu()),
             (QStringList{"Copy Line", "Copy All", QString::fromUtf8("Save Log As \u2026"),
                          "Copy Last Result", "Abort Script", "Zoom In", "Zoom Out",
                          "Normal Size", "Help", "Quit"}));
  }
};

NOMIRA_WINDOW_TEST(TLogAccessTest);
#include "LogAccessTest.moc"

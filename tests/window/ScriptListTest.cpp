// The script list in a temporary working directory: listing and sorting, running a script
// from the list, the context menu, editing and creating scripts.
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

#include "WindowTest.h"

namespace {

// The QVERIFY here returns only from this helper: a failed open marks the test as failed, but the
// caller goes on. Name is relative to the working directory, so init() must have switched to the
// temporary folder first. An existing file is truncated, and without QIODevice::Text the bytes,
// line ends included, go out as given. The file is closed when File goes out of scope, so the next
// statement of a test finds it complete.
void WriteFile(const QString& Name, const QByteArray& Content) {
  QFile File(Name);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(Content);
}

// Takes the texts in row order, so a comparison with the result checks the sorting as well as the
// contents.
QStringList Items(const QListWidget* List) {
  QStringList Names;
  for (int I = 0; I < List->count(); ++I) Names << List->item(I)->text();
  return Names;
}

// Name comes without the suffix. The path is built from the working directory at the time of the
// call, so the URL matches only while the test's own folder is current.
QUrl ScriptFileUrl(const QString& Name) {
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(Name + ".nomira.txt"));
}

// Sends a context-menu request to the list, as the right mouse button or the menu key do.
void ContextMenu(QListWidget* List, const QPoint& Pos, QContextMenuEvent::Reason Reason) {
  // Mouse positions in these tests come from visualItemRect() or the viewport's height, which are
  // viewport coordinates, so the event has to go to the viewport. A keyboard request goes to the
  // widget that holds the focus, the list itself.
  QWidget* Target = Reason == QContextMenuEvent::Mouse ? List->viewport() : List;
  QContextMenuEvent Event(Reason, Pos, Target->mapToGlobal(Pos));
  // sendEvent() delivers before it returns and does not take the event over, so Event may live on
  // the stack and the caller can check the menu at once.
  QApplication::sendEvent(Target, &Event);
}

}  // namespace

// Qt Test calls init() and cleanup() around each test slot, so every test starts with the same
// files in a folder of its own. The working directory belongs to the whole process, which is why
// it must be put back each time.
class TScriptListTest : public QObject {
  Q_OBJECT

  QTemporaryDir* Dir = nullptr;
  // The working directory found by init(), to which cleanup() returns.
  QString Previous;

 private slots:
  // Lays out two scripts, A and b, and two decoys: notes.txt lacks the script suffix, and
  // c.nomira.txt has it but is a folder. A fresh list must therefore hold exactly A and b; many
  // row numbers and counts below depend on that.
  void init() {
    Previous = QDir::currentPath();
    Dir = new QTemporaryDir;
    QVERIFY(Dir->isValid());
    QVERIFY(QDir::setCurrent(Dir->path()));
    WriteFile("b.nomira.txt", "print 2*21\n");
    // Mixes a CRLF and a lone CR as line ends, and the last line has none. Running it gives 15
    // (3*5) only if both are taken as line breaks.
    WriteFile("A.nomira.txt", "x:=3\r\ny:=x*5\rprint y");
    WriteFile("notes.txt", "print 1");
    QVERIFY(QDir().mkdir("c.nomira.txt"));
  }
  // The order matters: deleting the QTemporaryDir removes the folder from disk, so the process
  // must have left it by then.
  void cleanup() {
    QDir::setCurrent(Previous);
    delete Dir;
    Dir = nullptr;
  }

  void ShowListsScriptFilesSorted() {
    TFormHarness H;
    QVERIFY(H.Form->ScriptList()->isHidden());
    H.Form->MShowScripts->trigger();
    QVERIFY(!H.Form->ScriptList()->isHidden());
    QCOMPARE(H.Form->MShowScripts->text(), QStringLiteral("Hide &Scripts"));
    // Neither notes.txt nor the folder c.nomira.txt shows up, and the suffix is cut from the
    // names.
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "b"}));
    H.Form->MShowScripts->trigger();
    QVERIFY(H.Form->ScriptList()->isHidden());
    QCOMPARE(H.Form->MShowScripts->text(), QStringLiteral("Show &Scripts"));
    // Each showing reads the directory afresh.
    WriteFile("a2.nomira.txt", "");
    H.Form->MShowScripts->trigger();
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "a2", "b"}));
  }

  void ExecuteRunsTheSelectedScript() {
    TFormHarness H;
    H.Form->show();
    // The focus check below needs an active window, since QApplication::focusWidget() is null
    // without one.
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setFocus();
    H.Form->ScriptList()->setCurrentRow(0);  // A
    // Remembers how long the log is, so that Since(Mark) returns just the lines this run adds.
    const int Mark = H.LineCount();
    H.Form->ScriptList()->ExecuteAction()->trigger();
    // Starting a script hands the focus from the list to the command box; the list is then
    // disabled until the run ends.
    QCOMPARE(QApplication::focusWidget(), H.Form->CommandBox()->Edit());
    QVERIFY(!H.Form->ScriptList()->isEnabled());
    H.Run();
    QCOMPARE(H.Since(Mark),
             (QStringList{"maroon compiling and executing script A", "green 15", "maroon 15"}));
    QVERIFY(H.Form->ScriptList()->isEnabled());
  }

  void DoubleClickRunsTheItemUnderThePointer() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Form->MShowScripts->trigger();
    QListWidget* List = H.Form->ScriptList();
    const QPoint Item = List->visualItemRect(List->item(1)).center();  // b
    // A real double click starts with a click, which selects the item.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, Item);
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, Item);
    H.Run();
    // b prints 2*21, so the log ends with the announcement and 42.
    QCOMPARE(H.Tail(2), (QStringList{"maroon compiling and executing script b", "green 42"}));
  }

  void NothingSelectedRunsNothing() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    const int Mark = H.LineCount();
    // Called directly, past the menu and its actions, so the method itself has to cope with an
    // empty selection.
    H.Form->ScriptList()->ExecuteSelected();
    QCOMPARE(H.LineCount(), Mark);
    QVERIFY(!H.Form->Stepper->isActive());
  }

  // The file goes after the list was filled, and no events are handled between the removal and the
  // trigger, so row 1 still stands for b. Running it must leave neither a log line nor an error.
  void DeletedScriptRunsNothingVisible() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setCurrentRow(1);
    QVERIFY(QFile::remove("b.nomira.txt"));
    const int Mark = H.LineCount();
    H.Form->ScriptList()->ExecuteAction()->trigger();
    QCOMPARE(H.LineCount(), Mark);
    QVERIFY(H.Errors.isEmpty());
  }

  // 1e400 is beyond the range of a double, which ends near 1.8e308. The checks follow the trigger
  // without H.Run(), so the error must already have come while the script was being started. The
  // announcement stays the last log line, and the list must be usable again afterwards.
  void OverflowInAScriptShowsTheErrorBox() {
    WriteFile("big.nomira.txt", "x:=1\nprint 1e400\n");
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setCurrentItem(H.Form->ScriptList()->findItems("big", Qt::MatchExactly).first());
    H.Form->ScriptList()->ExecuteAction()->trigger();
    QCOMPARE(H.Errors, QStringList{"Floating point overflow"});
    QCOMPARE(H.Tail(1), QStringList{"maroon compiling and executing script big"});
    QVERIFY(!H.Console().Running());
    QVERIFY(H.Form->ScriptList()->isEnabled());
  }

  void ContextMenuOnlyOverARealItem() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Form->MShowScripts->trigger();
    QListWidget* List = H.Form->ScriptList();
    // Over the second item: it becomes the selection and the menu opens.
    ContextMenu(List, List->visualItemRect(List->item(1)).center(), QContextMenuEvent::Mouse);
    // value(0) yields a null pointer for an empty selection, so a failure is reported instead of
    // an out-of-range access.
    QCOMPARE(List->selectedItems().value(0), List->item(1));
    QVERIFY(H.Form->ScriptList()->ContextMenu()->isVisible());
    H.Form->ScriptList()->ContextMenu()->hide();
    // Below the last item: selection cleared, no menu.
    ContextMenu(List, QPoint(5, List->viewport()->height() - 3), QContextMenuEvent::Mouse);
    QVERIFY(List->selectedItems().isEmpty());
    QVERIFY(!H.Form->ScriptList()->ContextMenu()->isVisible());
    // From the keyboard there is no pointer position: the menu is the current item's.
    List->setCurrentRow(0);
    // Clears the selection but keeps row 0 current. Together with a position below the last item
    // this shows that a keyboard request goes by the current item, not by the selection or the
    // position, and selects it.
    List->clearSelection();
    ContextMenu(List, QPoint(5, List->viewport()->height() - 3), QContextMenuEvent::Keyboard);
    QCOMPARE(List->selectedItems().value(0), List->item(0));
    QVERIFY(H.Form->ScriptList()->ContextMenu()->isVisible());
    H.Form->ScriptList()->ContextMenu()->hide();
    // No current item: nothing to offer.
    List->setCurrentItem(nullptr);
    ContextMenu(List, QPoint(), QContextMenuEvent::Keyboard);
    QVERIFY(!H.Form->ScriptList()->ContextMenu()->isVisible());
  }

  void MenuKeyAndShiftF10OpenTheCurrentItemsMenu() {
    TFormHarness H;
    H.Form->show();
    // Key events and setFocus() need the window to be active, not just exposed.
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Form->MShowScripts->trigger();
    QListWidget* List = H.Form->ScriptList();
    const struct {
      Qt::Key Key;
      Qt::KeyboardModifiers Mods;
    } Keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& K : Keys) {
      List->setFocus();
      List->setCurrentRow(1);
      QTest::keyClick(List, K.Key, K.Mods);
      QVERIFY(H.Form->ScriptList()->ContextMenu()->isVisible());
      QCOMPARE(List->selectedItems().value(0), List->item(1));
      // The menu opens below the item, where the keyboard user is.
      const QRect Item = List->visualItemRect(List->item(1));
      // Only the vertical position is compared. The item's rectangle is in viewport coordinates,
      // so it is mapped through the viewport, not through the list.
      QCOMPARE(H.Form->ScriptList()->ContextMenu()->pos().y(),
               List->viewport()->mapToGlobal(Item.bottomLeft()).y());
      H.Form->ScriptList()->ContextMenu()->hide();
    }
    // Edit, now in reach of the keyboard, opens the item's file.
    List->setCurrentRow(1);
    QTest::keyClick(List, Qt::Key_Menu);
    H.Form->ScriptList()->EditAction()->trigger();
    QCOMPARE(H.Opened.value(0), ScriptFileUrl("b"));
  }

  void ListFollowsTheFolderWhileItShows() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    QListWidget* List = H.Form->ScriptList();
    List->setCurrentRow(1);  // b
    WriteFile("new.nomira.txt", "print 1");
    // News of a change in the folder arrives through the event loop, so the macro keeps handling
    // events and comparing until the list matches or its time runs out.
    QTRY_COMPARE(Items(List), (QStringList{"A", "b", "new"}));
    QCOMPARE(List->currentItem()->text(), QStringLiteral("b"));
    // Renaming A to z moves b from row 1 to row 0. The check of the current item further down
    // shows that it follows the name, not the row.
    QVERIFY(QFile::rename("A.nomira.txt", "z.nomira.txt"));
    QTRY_COMPARE(Items(List), (QStringList{"b", "new", "z"}));
    QVERIFY(QFile::remove("new.nomira.txt"));
    QTRY_COMPARE(Items(List), (QStringList{"b", "z"}));
    QCOMPARE(List->currentItem()->text(), QStringLiteral("b"));
    // Hidden, it follows nothing; shown again, it reads the folder.
    H.Form->MShowScripts->trigger();
    WriteFile("later.nomira.txt", "");
    // Gives a late change notice time to arrive; without the wait the next check would pass even
    // if the hidden list still followed the folder.
    QTest::qWait(50);
    QCOMPARE(Items(List), (QStringList{"b", "z"}));
    H.Form->MShowScripts->trigger();
    QCOMPARE(Items(List), (QStringList{"b", "later", "z"}));
  }

  void NewScriptNamesStayInTheWorkingFolder() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    const QStringList Before = Items(H.Form->ScriptList());
    // A name that would leave the folder or name a folder: the dialog comes again with the
    // name kept and the reason, nothing is made (here the user then cancels).
    for (const char* Name : {"../escape", "sub/x", "/tmp/abs", ".", "..", ".nomira.txt"}) {
      H.Asked.clear();
      // One answer for two questions: the first dialog gets the bad name, the second finds no
      // answer left and counts as cancelled, which ends the action.
      H.Answers << QString::fromUtf8(Name);
      H.Form->MNewScript->trigger();
      QCOMPARE(H.Asked.size(), 2);
      // Each entry holds the name the dialog started with and the reason it showed. Both are empty
      // the first time; the second time the refused name and a message are there.
      QCOMPARE(H.Asked[0], qMakePair(QString(), QString()));
      QCOMPARE(H.Asked[1].first, QString::fromUtf8(Name));
      QVERIFY(!H.Asked[1].second.isEmpty());
      QVERIFY(H.Errors.isEmpty());
      QVERIFY(H.Opened.isEmpty());
    }
    // Asked still holds the last turn of the loop, where the name was the bare suffix and nothing
    // remained in front of it.
    QCOMPARE(H.Asked[1].second,
             QStringLiteral("The script needs a name of more than blanks before \".nomira.txt\"."));
    QVERIFY(!QFile::exists("../escape.nomira.txt"));
    QCOMPARE(QDir().entryList({"*.nomira.txt"}, QDir::Files), (QStringList{"A.nomira.txt", "b.nomira.txt"}));
    QCOMPARE(Items(H.Form->ScriptList()), Before);
    // The suffix typed with the name is not doubled.
    H.Answers << QStringLiteral("test.nomira.txt");
    H.Form->MNewScript->trigger();
    QVERIFY(H.Errors.isEmpty());
    QVERIFY(QFile::exists("test.nomira.txt"));
    QVERIFY(!QFile::exists("test.nomira.txt.nomira.txt"));
    // Opened stayed empty throughout the loop, so its first entry belongs to this script.
    QCOMPARE(H.Opened.value(0), ScriptFileUrl("test"));
    QTRY_COMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "b", "test"}));
  }

  // A name of blanks alone is refused and can be mended in the dialog; the name is
  // trimmed; the list sorts without regard to case.
  void NewScriptTrimsAndRefusesBlanks() {
    WriteFile("bases.nomira.txt", "");
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    // The first answer is refused, the second is used by the repeated dialog. Trimming takes the
    // outer blanks and the tab, but the blank inside the name stays.
    H.Answers << QStringLiteral(" ") << QStringLiteral("  Upper Case\t");
    H.Form->MNewScript->trigger();
    QCOMPARE(H.Asked.size(), 2);
    QCOMPARE(H.Asked[1].first, QStringLiteral(" "));
    QVERIFY(H.Asked[1].second.contains(QStringLiteral("blanks")));
    QVERIFY(QFile::exists("Upper Case.nomira.txt"));
    QVERIFY(!QFile::exists(" .nomira.txt"));
    QCOMPARE(H.Opened, QList<QUrl>{ScriptFileUrl("Upper Case")});
    // By character codes "Upper Case" would come right after "A", since capitals precede small
    // letters; its place at the end shows that case is ignored.
    QTRY_COMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "b", "bases", "Upper Case"}));
    // Shown afresh, the same order.
    H.Form->MShowScripts->trigger();
    // The first trigger hid the list; this one shows it and fills it again from the folder.
    H.Form->MShowScripts->trigger();
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "b", "bases", "Upper Case"}));
  }

  void ContextMenuItems() {
    TFormHarness H;
    const QList<QAction*> Actions = H.Form->ScriptList()->ContextMenu()->actions();
    QCOMPARE(Actions.size(), 2);
    QCOMPARE(Actions[0]->text(), QStringLiteral("E&xecute"));
    QCOMPARE(Actions[1]->text(), QStringLiteral("&Edit"));
    QCOMPARE(H.Form->ScriptList()->ContextMenu()->defaultAction(), Actions[0]);
    // The menu's default action and an action's font are separate settings in Qt, so both are
    // checked.
    QVERIFY(Actions[0]->font().bold());
  }

  void ListIsClosedWhileAProgramRuns() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Form->MShowScripts->trigger();
    H.TypeLine(QStringLiteral("1+1"));  // runs on the next ticks
    QListWidget* List = H.Form->ScriptList();
    // Selecting from code works on a disabled list too. With a selection in place,
    // ExecuteSelected() below has something to run, so it is the running program that must hold it
    // back.
    List->item(0)->setSelected(true);
    ContextMenu(List, List->visualItemRect(List->item(1)).center(), QContextMenuEvent::Mouse);
    QVERIFY(!H.Form->ScriptList()->ContextMenu()->isVisible());
    const int Mark = H.LineCount();
    H.Form->ScriptList()->ExecuteSelected();  // even if it were reached, nothing replaces the running program
    QCOMPARE(H.LineCount(), Mark);
    H.Run();
    // The typed line still reaches its own result, so the attempts above did not disturb it.
    QCOMPARE(H.Tail(1), QStringList{"green 2"});
  }

  void EditOpensTheFileInTheAssociatedProgram() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->EditAction()->trigger();  // nothing selected
    QVERIFY(H.Opened.isEmpty());
    H.Form->ScriptList()->setCurrentRow(1);
    H.Form->ScriptList()->EditAction()->trigger();
    QCOMPARE(H.Opened, QList<QUrl>{ScriptFileUrl("b")});
    QVERIFY(H.Opened.first().isLocalFile());
  }

  void NewScriptCreatesAnEmptyFileAtItsSortedPlace() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Answers << QStringLiteral("Ab");
    H.Form->MNewScript->trigger();
    QFileInfo File("Ab.nomira.txt");
    QVERIFY(File.exists());
    QCOMPARE(File.size(), 0);
    // Compared directly, without waiting for events: the new item must be in place when the
    // trigger returns.
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "Ab", "b"}));
    QCOMPARE(H.Opened, QList<QUrl>{ScriptFileUrl("Ab")});
    // Asking again for an existing script only opens it; the file stays as it was.
    WriteFile("Ab.nomira.txt", "print 1");
    H.Answers << QStringLiteral("Ab");
    H.Form->MNewScript->trigger();
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "Ab", "b"}));
    // Needs a new QFileInfo, because File keeps the size it has read. The 7 bytes of "print 1"
    // show that the existing script was not truncated.
    QCOMPARE(QFileInfo("Ab.nomira.txt").size(), 7);
    QCOMPARE(H.Opened.size(), 2);
  }

  void NewScriptWhileTheListIsHiddenOnlyCreates() {
    TFormHarness H;
    H.Answers << QStringLiteral("zeta");
    H.Form->MNewScript->trigger();
    QVERIFY(QFile::exists("zeta.nomira.txt"));
    // The list is filled when it is shown, and it has not been shown yet, so not even A and b are
    // in it.
    QCOMPARE(H.Form->ScriptList()->count(), 0);
    H.Form->MShowScripts->trigger();
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "b", "zeta"}));
  }

  void NewScriptCancelledDoesNothing() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->MNewScript->trigger();  // no answer: cancelled
    QCOMPARE(H.Form->ScriptList()->count(), 2);
    QVERIFY(H.Opened.isEmpty());
  }

  // The name passes the dialog, but opening the file fails because a folder has it. Unlike a
  // refused name, this is reported as an error, and nothing is opened for editing. The count stays
  // 2 because folders are not listed.
  void NewScriptThatCannotBeCreatedShowsTheError() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    // A folder holds the name.
    QVERIFY(QDir().mkdir("taken.nomira.txt"));
    H.Answers << QStringLiteral("taken");
    H.Form->MNewScript->trigger();
    QCOMPARE(H.Errors.size(), 1);
    // The expected words are the system's own text for this failure on Unix-like platforms;
    // QVERIFY2 prints the actual message if they are absent.
    QVERIFY2(H.Errors.first().contains("Is a directory"), qPrintable(H.Errors.first()));
    QCOMPARE(H.Form->ScriptList()->count(), 2);
    QVERIFY(H.Opened.isEmpty());
  }

  // Follows a name with non-ASCII letters all the way: from the directory into the list, from the
  // item back to the file that is run, and into the announcement in the log.
  void NonAsciiScriptNames() {
    WriteFile(QString::fromUtf8("Größe.nomira.txt"), "print 7");
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    const QList<QListWidgetItem*> Found =
        H.Form->ScriptList()->findItems(QString::fromUtf8("Größe"), Qt::MatchExactly);
    QCOMPARE(Found.size(), 1);
    H.Form->ScriptList()->setCurrentItem(Found.first());
    H.Form->ScriptList()->ExecuteAction()->trigger();
    H.Run();
    QCOMPARE(
        H.Tail(2),
        (QStringList{QString::fromUtf8("maroon compiling and executing script Größe"), "green 7"}));
  }
};

NOMIRA_WINDOW_TEST(TScriptListTest);
#include "ScriptListTest.moc"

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

void WriteFile(const QString& Name, const QByteArray& Content) {
  QFile File(Name);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(Content);
}

QStringList Items(const QListWidget* List) {
  QStringList Names;
  for (int I = 0; I < List->count(); ++I) Names << List->item(I)->text();
  return Names;
}

QUrl ScriptFileUrl(const QString& Name) {
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(Name + ".nomira.txt"));
}

// Sends a context-menu request to the list, as the right mouse button or the menu key do.
void ContextMenu(QListWidget* List, const QPoint& Pos, QContextMenuEvent::Reason Reason) {
  QWidget* Target = Reason == QContextMenuEvent::Mouse ? List->viewport() : List;
  QContextMenuEvent Event(Reason, Pos, Target->mapToGlobal(Pos));
  QApplication::sendEvent(Target, &Event);
}

}  // namespace

class TScriptListTest : public QObject {
  Q_OBJECT

  QTemporaryDir* Dir = nullptr;
  QString Previous;

 private slots:
  void init() {
    Previous = QDir::currentPath();
    Dir = new QTemporaryDir;
    QVERIFY(Dir->isValid());
    QVERIFY(QDir::setCurrent(Dir->path()));
    WriteFile("b.nomira.txt", "print 2*21\n");
    WriteFile("A.nomira.txt", "x:=3\r\ny:=x*5\rprint y");
    WriteFile("notes.txt", "print 1");
    QVERIFY(QDir().mkdir("c.nomira.txt"));
  }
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
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setFocus();
    H.Form->ScriptList()->setCurrentRow(0);  // A
    const int Mark = H.LineCount();
    H.Form->MExecute->trigger();
    QCOMPARE(QApplication::focusWidget(), H.Form->EInput);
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
    QCOMPARE(H.Tail(2), (QStringList{"maroon compiling and executing script b", "green 42"}));
  }

  void NothingSelectedRunsNothing() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    const int Mark = H.LineCount();
    H.Form->ScriptsDblClick();
    QCOMPARE(H.LineCount(), Mark);
    QVERIFY(!H.Form->Stepper->isActive());
  }

  void DeletedScriptRunsNothingVisible() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setCurrentRow(1);
    QVERIFY(QFile::remove("b.nomira.txt"));
    const int Mark = H.LineCount();
    H.Form->MExecute->trigger();
    QCOMPARE(H.LineCount(), Mark);
    QVERIFY(H.Errors.isEmpty());
  }

  void OverflowInAScriptShowsTheErrorBox() {
    WriteFile("big.nomira.txt", "x:=1\nprint 1e400\n");
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setCurrentItem(H.Form->ScriptList()->findItems("big", Qt::MatchExactly).first());
    H.Form->MExecute->trigger();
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
    QCOMPARE(List->selectedItems().value(0), List->item(1));
    QVERIFY(H.Form->ScriptContext->isVisible());
    H.Form->ScriptContext->hide();
    // Below the last item: selection cleared, no menu.
    ContextMenu(List, QPoint(5, List->viewport()->height() - 3), QContextMenuEvent::Mouse);
    QVERIFY(List->selectedItems().isEmpty());
    QVERIFY(!H.Form->ScriptContext->isVisible());
    // From the keyboard there is no pointer position: the same as beside the items.
    List->setCurrentRow(0);
    ContextMenu(List, List->visualItemRect(List->item(0)).center(), QContextMenuEvent::Keyboard);
    QVERIFY(List->selectedItems().isEmpty());
    QVERIFY(!H.Form->ScriptContext->isVisible());
  }

  void ContextMenuItems() {
    TFormHarness H;
    const QList<QAction*> Actions = H.Form->ScriptContext->actions();
    QCOMPARE(Actions.size(), 2);
    QCOMPARE(Actions[0]->text(), QStringLiteral("E&xecute"));
    QCOMPARE(Actions[1]->text(), QStringLiteral("&Edit"));
    QCOMPARE(H.Form->ScriptContext->defaultAction(), Actions[0]);
    QVERIFY(Actions[0]->font().bold());
  }

  void ListIsClosedWhileAProgramRuns() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Form->MShowScripts->trigger();
    H.TypeLine(QStringLiteral("1+1"));  // runs on the next ticks
    QListWidget* List = H.Form->ScriptList();
    List->item(0)->setSelected(true);
    ContextMenu(List, List->visualItemRect(List->item(1)).center(), QContextMenuEvent::Mouse);
    QVERIFY(!H.Form->ScriptContext->isVisible());
    const int Mark = H.LineCount();
    H.Form->ScriptsDblClick();  // even if it were reached, nothing replaces the running program
    QCOMPARE(H.LineCount(), Mark);
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green 2"});
  }

  void EditOpensTheFileInTheAssociatedProgram() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Form->MEditScript->trigger();  // nothing selected
    QVERIFY(H.Opened.isEmpty());
    H.Form->ScriptList()->setCurrentRow(1);
    H.Form->MEditScript->trigger();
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
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "Ab", "b"}));
    QCOMPARE(H.Opened, QList<QUrl>{ScriptFileUrl("Ab")});
    // Asking again for an existing script only opens it; the file stays as it was.
    WriteFile("Ab.nomira.txt", "print 1");
    H.Answers << QStringLiteral("Ab");
    H.Form->MNewScript->trigger();
    QCOMPARE(Items(H.Form->ScriptList()), (QStringList{"A", "Ab", "b"}));
    QCOMPARE(QFileInfo("Ab.nomira.txt").size(), 7);
    QCOMPARE(H.Opened.size(), 2);
  }

  void NewScriptWhileTheListIsHiddenOnlyCreates() {
    TFormHarness H;
    H.Answers << QStringLiteral("zeta");
    H.Form->MNewScript->trigger();
    QVERIFY(QFile::exists("zeta.nomira.txt"));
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

  void NewScriptThatCannotBeCreatedShowsTheError() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    H.Answers << QStringLiteral("missing/dir");
    H.Form->MNewScript->trigger();
    QCOMPARE(H.Errors.size(), 1);
    QVERIFY2(H.Errors.first().contains("No such file or directory"), qPrintable(H.Errors.first()));
    QCOMPARE(H.Form->ScriptList()->count(), 2);
    QVERIFY(H.Opened.isEmpty());
  }

  void NonAsciiScriptNames() {
    WriteFile(QString::fromUtf8("Größe.nomira.txt"), "print 7");
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    const QList<QListWidgetItem*> Found =
        H.Form->ScriptList()->findItems(QString::fromUtf8("Größe"), Qt::MatchExactly);
    QCOMPARE(Found.size(), 1);
    H.Form->ScriptList()->setCurrentItem(Found.first());
    H.Form->MExecute->trigger();
    H.Run();
    QCOMPARE(
        H.Tail(2),
        (QStringList{QString::fromUtf8("maroon compiling and executing script Größe"), "green 7"}));
  }
};

NOMIRA_WINDOW_TEST(TScriptListTest);
#include "ScriptListTest.moc"

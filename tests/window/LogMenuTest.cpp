// The log's context menu: Copy Line takes the line under the pointer, Copy All and Save
// Log As the whole log as UTF-8 text; the menu opens over the log only, from the mouse or
// from the keyboard; the log takes the focus by click or Tab and hands typing back.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>

#include "WindowTest.h"

namespace {

QString Clipboard() {
  return QGuiApplication::clipboard()->text();
}

// A right click at Pos (paint box coordinates), as the toolkit delivers it.
void RightClick(QWidget* Widget, QPoint Pos) {
  QContextMenuEvent Event(QContextMenuEvent::Mouse, Pos, Widget->mapToGlobal(Pos));
  QApplication::sendEvent(Widget, &Event);
}

// Welcome, a typed calculation, a Windows-1252 line, a UTF-8 line and an empty one.
void FillKnownLog(TFormHarness& H) {
  H.TypeLine(QStringLiteral("x:=2^10"));
  H.Run();
  H.Console().AddLogLine(clMaroon, "caf\xE9");
  H.Console().AddLogLine(clGreen, "na\xC3\xAFve");
  H.Console().AddLogLine(clGreen, "");
}

const char* const KnownLogUtf8 =
    "Welcome to Wexo's Calculator!\nx:=2^10\n1024\ncaf\xC3\xA9\nna\xC3\xAFve\n\n";

}  // namespace

class TLogMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    // A menu left open by a failed check must not leak into the next case.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(W)) W->hide();
  }

  void CopyAllAndSaveGiveTheWholeLogOldestFirst() {
    TFormHarness H;
    FillKnownLog(H);
    H.Form->LogView()->Parts().MCopyAll->trigger();
    QCOMPARE(Clipboard(), QString::fromUtf8(KnownLogUtf8));

    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("log.txt"));
    H.Form->LogView()->LogFileAsker = [&] { return Path; };
    H.Form->LogView()->Parts().MSaveLog->trigger();
    QFile File(Path);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), QByteArray(KnownLogUtf8));
    QVERIFY(H.Errors.isEmpty());

    // Saving again replaces the file with the log as it is now.
    H.Console().AddLogLine(clNavy, "more");
    H.Form->LogView()->Parts().MSaveLog->trigger();
    File.close();
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), QByteArray(KnownLogUtf8) + "more\n");
  }

  void SaveCancelledOrFailing() {
    TFormHarness H;
    QTemporaryDir Dir;
    H.Form->LogView()->LogFileAsker = [] { return QString(); };
    H.Form->LogView()->Parts().MSaveLog->trigger();
    QVERIFY(H.Errors.isEmpty());
    QVERIFY(QDir(Dir.path()).isEmpty());
    // A folder that does not exist: the error box says so, the calculator goes on.
    const QString Path = Dir.filePath(QStringLiteral("missing/log.txt"));
    H.Form->LogView()->LogFileAsker = [&] { return Path; };
    H.Form->LogView()->Parts().MSaveLog->trigger();
    QCOMPARE(H.Errors.size(), 1);
    QVERIFY2(H.Errors[0].startsWith(QStringLiteral("Cannot save the log to ")),
             qPrintable(H.Errors[0]));
    QVERIFY(!QFile::exists(Path));
    H.TypeLine(QStringLiteral("1+1"));
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"green 2"});
  }

  void CopyLineTakesTheLineUnderThePointer_data() {
    // Lines from the bottom edge up: "naïve", "", "naïve", "café", "1024", "x:=2^10",
    // the welcome line, then empty space.
    QTest::addColumn<int>("Row");       // line slot counted from the bottom edge, 0 first
    QTest::addColumn<int>("Pixel");     // pixel row inside it from its top; -1 the lowest
    QTest::addColumn<int>("Scrolled");  // wheel notches towards older lines first
    QTest::addColumn<bool>("OnALine");
    QTest::addColumn<QString>("Line");
    QTest::newRow("bottom line, lowest pixel") << 0 << -1 << 0 << true << "na\u00EFve";
    QTest::newRow("bottom line, top pixel") << 0 << 0 << 0 << true << "na\u00EFve";
    QTest::newRow("empty line, lowest pixel") << 1 << -1 << 0 << true << "";
    QTest::newRow("Windows-1252 line") << 3 << 3 << 0 << true << "caf\u00E9";
    QTest::newRow("result") << 4 << 3 << 0 << true << "1024";
    QTest::newRow("welcome") << 6 << 3 << 0 << true << "Welcome to Wexo's Calculator!";
    QTest::newRow("above the oldest line") << 7 << 3 << 0 << false << "";
    QTest::newRow("scrolled three lines older") << 0 << 3 << 3 << true << "caf\u00E9";
    QTest::newRow("scrolled, above the oldest") << 4 << 3 << 3 << false << "";
  }
  void CopyLineTakesTheLineUnderThePointer() {
    QFETCH(int, Row);
    QFETCH(int, Pixel);
    QFETCH(int, Scrolled);
    QFETCH(bool, OnALine);
    QFETCH(QString, Line);
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    FillKnownLog(H);
    H.Console().AddLogLine(clGreen, "na\xC3\xAFve");
    for (int I = 0; I < Scrolled; ++I) H.Console().WheelNotch(false);
    const int LineHeight = H.Form->LogView()->LineHeight();
    QVERIFY(LineHeight > 0);
    const int Top = H.Form->LogView()->Box()->height() - (Row + 1) * LineHeight;
    const int Y = Top + (Pixel >= 0 ? Pixel : LineHeight - 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    RightClick(H.Form->LogView()->Box(), QPoint(5, Y));
    QVERIFY(H.Form->LogView()->ContextMenu()->isVisible());
    QCOMPARE(H.Form->LogView()->Parts().MCopyLine->isEnabled(), OnALine);
    QVERIFY(H.Form->LogView()->Parts().MCopyAll->isEnabled());
    H.Form->LogView()->Parts().MCopyLine->trigger();
    H.Form->LogView()->ContextMenu()->hide();
    QCOMPARE(Clipboard(), OnALine ? Line : QStringLiteral("before"));
  }

  void MenuOpensOverTheLogOnly() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    // Widgets around the log that have no menu of their own.
    for (QWidget* W : {H.Form->CommandBox()->InputPane(), static_cast<QWidget*>(H.Form->LogView()), H.Form->PConsole,
                       static_cast<QWidget*>(H.Form->MainMenu)}) {
      RightClick(W, QPoint(2, 2));
      QVERIFY2(!H.Form->LogView()->ContextMenu()->isVisible(), qPrintable(W->objectName()));
    }
    RightClick(H.Form->LogView()->Box(), QPoint(2, H.Form->LogView()->Box()->height() - 2));
    QVERIFY(H.Form->LogView()->ContextMenu()->isVisible());
    H.Form->LogView()->ContextMenu()->hide();
    // The menu keys in the command box leave the log's menu shut.
    H.Form->CommandBox()->Edit()->setFocus();
    QTest::keyClick(H.Form->CommandBox()->Edit(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(!H.Form->LogView()->ContextMenu()->isVisible());
  }

  void MenuKeysOpenItForTheBottomLine_data() {
    QTest::addColumn<int>("Key");
    QTest::addColumn<int>("Modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
  }
  void MenuKeysOpenItForTheBottomLine() {
    QFETCH(int, Key);
    QFETCH(int, Modifiers);
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    FillKnownLog(H);
    H.Console().WheelNotch(false);  // the bottom line is now "naïve"
    H.Form->LogView()->Box()->setFocus();
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
    QVERIFY(H.Form->LogView()->ContextMenu()->isVisible());
    // Opened at the line it copies.
    const QPoint Anchor = H.Form->LogView()->Box()->mapFromGlobal(H.Form->LogView()->ContextMenu()->pos());
    QCOMPARE(H.Form->LogView()->LogLineAt(Anchor.y()), H.Console().ScrollPos());
    H.Form->LogView()->Parts().MCopyLine->trigger();
    H.Form->LogView()->ContextMenu()->hide();
    QCOMPARE(Clipboard(), QString::fromUtf8("na\xC3\xAFve"));
  }

  void LogTakesFocusByTabAndHandsTypingBack() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    QCOMPARE(QApplication::focusWidget(), H.Form->CommandBox()->Edit());
    QTest::keyClick(H.Form->CommandBox()->Edit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), H.Form->LogView()->Box());
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), H.Form->CommandBox()->Edit());  // the list is hidden, the bar is not
    H.Form->MShowScripts->trigger();
    H.Form->LogView()->Box()->setFocus();
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), H.Form->ScriptList());

    // A click leaves the focus where it was.
    QTest::mouseClick(H.Form->LogView()->Box(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), H.Form->ScriptList());
    H.Form->LogView()->Box()->setFocus();
    // Typing in the log goes on in the command box, shortcut and Enter included.
    QTest::keyClicks(H.Form->LogView()->Box(), QStringLiteral("*3"));
    QCOMPARE(QApplication::focusWidget(), H.Form->CommandBox()->Edit());
    QCOMPARE(H.Box()->text(), QStringLiteral("Ans*3"));
    QTest::keyClick(H.Form->CommandBox()->Edit(), Qt::Key_Return);
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{"navy Ans*3", "green 0"}));
    // Keys without text, and shortcuts, stay where they are.
    H.Form->LogView()->Box()->setFocus();
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key_Up);
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), H.Form->LogView()->Box());
    QCOMPARE(H.Box()->text(), QString());
  }

  // Ctrl+C on the focused log copies the line the keyboard stands on (the newest shown),
  // and the menu's Copy Line names the key.
  void CtrlCCopiesTheLineAtTheScrollPosition() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    FillKnownLog(H);
    QWidget* Log = H.Form->LogView()->Box();
    Log->setFocus();
    QTest::keyClick(Log, Qt::Key_Up);
    QTest::keyClick(Log, Qt::Key_Up);
    QTest::keyClick(Log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QString::fromUtf8("caf\xC3\xA9"));
    QCOMPARE(QApplication::focusWidget(), Log);  // a command, not typing
    QTest::keyClick(Log, Qt::Key_Up);
    QTest::keyClick(Log, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QStringLiteral("1024"));
    QCOMPARE(H.Form->LogView()->Parts().MCopyLine->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+C")));
    QVERIFY(H.Form->LogView()->Parts().MCopyLine->isShortcutVisibleInContextMenu());
  }

  // A line cut at the right edge shows its whole text as the tooltip; a line that fits,
  // and the space right of a short line, show none.
  void ClippedLineShowsItsWholeText() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    const std::string Long = "1234567890" + std::string(120, 'x') + "<b>end";
    H.Console().AddLogLine(clGreen, Long);
    H.Console().AddLogLine(clGreen, "short");
    TLogView* View = H.Form->LogView();
    const int Height = View->LogLineHeight();
    const int Bottom = View->Box()->height() - Height / 2;
    QCOMPARE(View->ToolTipAt(QPoint(5, Bottom - Height)), QString::fromStdString(Long));
    QCOMPARE(View->ToolTipAt(QPoint(View->Box()->width() - 3, Bottom - Height)),
             QString::fromStdString(Long));
    QCOMPARE(View->ToolTipAt(QPoint(5, Bottom)), QString());
  }

  // Every menu of the window, walked: no two items of one menu share an access key.
  void AccessKeysAreUniqueInEveryMenu() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Form->MShowScripts->trigger();
    // The command box's menu is made when asked for.
    QWidget* Box = H.Box();
    QContextMenuEvent Request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              Box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Box, &Request);
    QMenu* BoxMenu = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* Menu = qobject_cast<QMenu*>(W); Menu && Menu->isVisible()) BoxMenu = Menu;
    QVERIFY(BoxMenu);
    const struct {
      const char* Name;
      QWidget* Menu;
    } Menus[] = {{"bar", H.Form->MainMenu},
                 {"log", H.Form->LogView()->ContextMenu()},
                 {"scripts", H.Form->ScriptList()->ContextMenu()},
                 {"command box", BoxMenu}};
    for (const auto& M : Menus) {
      QStringList Keys;
      int Items = 0;
      for (const QAction* Action : M.Menu->actions()) {
        if (Action->isSeparator() || !Action->isVisible()) continue;
        ++Items;
        const QString Text = Action->text();
        const qsizetype Amp = Text.indexOf(QLatin1Char('&'));
        if (Amp < 0 || Amp + 1 >= Text.size()) continue;
        const QString Key = Text.mid(Amp + 1, 1).toLower();
        QVERIFY2(
            !Keys.contains(Key),
            qPrintable(
                QStringLiteral("%1: %2 twice, in \"%3\"").arg(QLatin1String(M.Name), Key, Text)));
        Keys << Key;
      }
      QVERIFY2(Items >= 2, M.Name);
    }
    // The log's menu as the user reads it: Copy All and Abort Script both keep a key.
    QStringList Log;
    for (const QAction* Action : H.Form->LogView()->ContextMenu()->actions())
      if (!Action->isSeparator()) Log << Action->text();
    QVERIFY(Log.contains(QStringLiteral("Copy &All")));
    QVERIFY(Log.contains(QStringLiteral("A&bort Script")));
    BoxMenu->hide();
  }

  void LogBehavesAsBefore() {
    // The menu and the focus leave store, scrolling and painting alone.
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    FillKnownLog(H);
    const QStringList Before = H.Tail(256);
    const int Position = H.Console().ScrollPos();
    RightClick(H.Form->LogView()->Box(), QPoint(5, 5));
    H.Form->LogView()->Parts().MCopyAll->trigger();
    H.Form->LogView()->ContextMenu()->hide();
    QCOMPARE(H.Tail(256), Before);
    QCOMPARE(H.Console().ScrollPos(), Position);
    QCOMPARE(H.Form->LogView()->Scroller()->value(), Position);
  }
};

NOMIRA_WINDOW_TEST(TLogMenuTest);
#include "LogMenuTest.moc"

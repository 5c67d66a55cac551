// How the window's parts share it: the log takes the focus by Tab only and sends typing on
// to the box; the candidates, the hint and the preview take a strip of their own instead
// of covering the log; the side panels keep their widths; the console font is fixed-pitch;
// the help goes to the program's own window when HTML pages open in no browser.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "WindowTest.h"
#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/Variables.h"

namespace {

// The rectangle of Widget in the form's coordinates.
QRect InForm(const TMainForm* Form, const QWidget* Widget) {
  return QRect(Widget->mapTo(Form, QPoint(0, 0)), Widget->size());
}

// Whether the newest line (the one at the scroll position) is drawn whole inside the log.
bool NewestLineShown(const TMainForm* Form) {
  const int Top = Form->LogView()->LogLineTop(Form->Console.ScrollPos());
  return Top >= 0 && Top + Form->LogView()->LogLineHeight() <= Form->LogView()->Box()->height();
}

void WriteFile(const QString& Name, const QByteArray& Content) {
  QFile File(Name);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(Content);
}

}  // namespace

class TLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- focus
  void LogTakesTheFocusByTabNeverByClick() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    QWidget* Log = H.Form->LogView()->Box();
    QCOMPARE(QApplication::focusWidget(), H.Box());
    QTest::mouseClick(Log, Qt::LeftButton, Qt::NoModifier, Log->rect().center());
    QCOMPARE(QApplication::focusWidget(), H.Box());
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Log);
    // Typed text and Enter go to the box as if typed there: the line runs.
    QTest::keyClicks(Log, "6*7");
    QCOMPARE(QApplication::focusWidget(), H.Box());
    QCOMPARE(H.Box()->text(), QStringLiteral("6*7"));
    QTest::keyClick(H.Box(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Log);
    QTest::keyClick(Log, Qt::Key_Return);
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{"navy 6*7", "green 42"}));
    QCOMPARE(H.Box()->text(), QString());
  }

  void FocusFrameIsThinAndLeavesTheBackground() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    QWidget* Log = H.Form->LogView()->Box();
    Log->setFocus();
    QVERIFY(Log->hasFocus());
    const QImage Image = Log->grab().toImage();
    const qreal Scale = Image.devicePixelRatio();
    const QColor Frame = Log->palette().color(QPalette::Highlight);
    const QColor Base = Log->palette().color(QPalette::Base);
    const int W = Image.width(), Ht = Image.height();
    // Edges in the highlight colour, the empty space inside them in the window's colour.
    for (const QPoint P : {QPoint(0, Ht / 3), QPoint(W - 1, Ht / 3), QPoint(W / 2, 0)})
      QCOMPARE(Image.pixelColor(P), Frame);
    for (const QPoint P : {QPoint(qRound(3 * Scale), Ht / 3), QPoint(W / 2, qRound(3 * Scale)),
                           QPoint(W - 1 - qRound(3 * Scale), Ht / 3)})
      QCOMPARE(Image.pixelColor(P), Base);
  }

  // ---- the strip
  void HintAndCandidatesLeaveTheNewestLineInView() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.TypeLine(QStringLiteral("123456789*987654321"));
    H.Run();
    // The preview of the typed line went with Enter; the log has the whole height again.
    QVERIFY(!H.Form->CommandBox()->Parts().Strip->isVisible());
    H.Form->PConsole->layout()->activate();
    const int LogHeight = H.Form->LogView()->Box()->height();
    TCommandBox* Command = H.Form->CommandBox();
    for (const bool Tab : {false, true}) {
      H.Box()->clear();
      H.Type(Tab ? QStringLiteral("s") : QStringLiteral("sqrt("));
      if (Tab) QTest::keyClick(H.Box(), Qt::Key_Tab);
      QVERIFY(Tab ? Command->PopupShown()
                  : Command->Parts().Hint && Command->Parts().Hint->isVisible());
      QTRY_VERIFY(Command->Parts().Strip->isVisible());
      QWidget* Shown = Tab ? static_cast<QWidget*>(Command->Parts().Popup) : Command->Parts().Hint;
      // The log gave up the height: nothing of the strip lies over it.
      QTRY_VERIFY(H.Form->LogView()->Box()->height() < LogHeight);
      QVERIFY(!InForm(H.Form, Shown).intersects(InForm(H.Form, H.Form->LogView()->Box())));
      QVERIFY(
          !InForm(H.Form, Command->Parts().Strip).intersects(InForm(H.Form, H.Form->LogView())));
      QVERIFY(InForm(H.Form, Command->Parts().Strip).bottom() < InForm(H.Form, H.Box()).top());
      QVERIFY(NewestLineShown(H.Form));
      QCOMPARE(H.Form->LogView()->LogLineText(TConsole::LogNewest), QStringLiteral("1.21932631112635E17"));
    }
    // Nothing to show: the strip goes and the log has its height back.
    QTest::keyClick(H.Box(), Qt::Key_Escape);
    H.Box()->clear();
    QVERIFY(!Command->PopupShown());
    QTRY_VERIFY(!Command->Parts().Strip->isVisible());
    QTRY_COMPARE(H.Form->LogView()->Box()->height(), LogHeight);
  }

  void WaitingPromptStaysInView() {
    QTemporaryDir Dir;
    const QString Previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Dir.path()));
    WriteFile("convert.nomira.txt", "print \"length in inches (0 ends)?\"\ninput i\nprint i\n");
    {
      TFormHarness H;
      H.Form->show();
      QVERIFY(QTest::qWaitForWindowExposed(H.Form));
      H.Form->MShowScripts->trigger();
      H.Form->ScriptList()->item(0)->setSelected(true);
      H.Form->ScriptList()->ExecuteSelected();
      H.Run();
      QVERIFY(H.Console().Waiting());
      H.Type(QStringLiteral("sqrt("));
      QTRY_VERIFY(H.Form->CommandBox()->Parts().Strip->isVisible());
      QVERIFY(NewestLineShown(H.Form));
      QCOMPARE(H.Form->LogView()->LogLineText(TConsole::LogNewest), QStringLiteral("length in inches (0 ends)?"));
    }
    QDir::setCurrent(Previous);
  }

  void PreviewShowsInTheStrip() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    TCommandBox* Command = H.Form->CommandBox();
    Command->SetPreview(QStringLiteral("= 1024"));
    QVERIFY(Command->Parts().Preview && Command->Parts().Preview->isVisible());
    QCOMPARE(Command->Parts().Preview->text(), QStringLiteral("= 1024"));
    QVERIFY(Command->Parts().Strip->isVisible());
    QVERIFY(!InForm(H.Form, Command->Parts().Preview)
                 .intersects(InForm(H.Form, H.Form->LogView()->Box())));
    Command->SetPreview(QString());
    QVERIFY(Command->Parts().Preview->isHidden());
    QVERIFY(!Command->Parts().Strip->isVisible());
  }

  // ---- the side panels
  void VariablesPanelKeepsItsWidthAndShowsValuesWhole() {
    QTemporaryDir Dir;
    const QString Previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Dir.path()));
    {
      TFormHarness H;
      H.Form->resize(900, 400);
      H.Form->show();
      QVERIFY(QTest::qWaitForWindowExposed(H.Form));
      TVariablesPanel* Panel = H.Form->VariablesPanel();
      H.Form->MShowVariables->trigger();
      QSplitter* Splitter = H.Form->Splitter;
      QList<int> Sizes = Splitter->sizes();
      const int At = Splitter->indexOf(Panel);
      const int Console = Splitter->indexOf(H.Form->PConsole);
      // The user widens the panel.
      Sizes[Console] -= 250 - Sizes[At];
      Sizes[At] = 250;
      Splitter->setSizes(Sizes);
      QCOMPARE(Panel->width(), 250);
      for (int Round = 0; Round < 2; ++Round) {
        H.Form->MShowScripts->trigger();
        QCOMPARE(Panel->width(), 250);
        QCOMPARE(H.Form->ScriptList()->width(), TScriptList::ListWidth);
      }
      // A long value: the row's tooltip holds it whole.
      H.TypeLine(QStringLiteral("y:=0.1234567890123"));
      H.Run();
      const QListWidgetItem* Y =
          Panel->findItems(QStringLiteral("y = "), Qt::MatchStartsWith).value(0);
      QVERIFY(Y);
      QCOMPARE(Y->toolTip(), QStringLiteral("y = 0.1234567890123"));
    }
    QDir::setCurrent(Previous);
  }

  // With the real timers: the panel goes on following a run that prints nothing, again
  // and again, not once.
  void VariablesPanelKeepsFollowingASilentRun() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    H.Form->MShowVariables->trigger();
    TVariablesPanel* Panel = H.Form->VariablesPanel();
    QVERIFY(H.Console().ExecuteLines({"k:=0", "label 1", "k:=k+1", "goto 1"}, "silent"));
    const int Before = Panel->Refreshes();
    // The stepper's timer runs the program, the panel's timer reads the values.
    QTRY_VERIFY_WITH_TIMEOUT(Panel->Refreshes() >= Before + 4, 20000);
    QVERIFY(H.Console().Running());
    const QListWidgetItem* K =
        Panel->findItems(QStringLiteral("k = "), Qt::MatchStartsWith).value(0);
    QVERIFY(K && K->text() != QStringLiteral("k = 0"));
    H.Form->MTerminate->trigger();
  }

  // As short as the window goes, and at 200 pixels: the candidates give up rows, and the
  // hint, the preview and the newest log line stay in view, none over another.
  void ShortWindowKeepsHintPreviewAndNewestLineInView() {
    for (const int Height : {200, 1}) {
      TFormHarness H;
      H.Form->show();
      QVERIFY(QTest::qWaitForWindowExposed(H.Form));
      H.TypeLine(QStringLiteral("7*6"));
      H.Run();
      H.Form->resize(H.Form->width(), Height);
      QTRY_VERIFY(H.Form->height() <= 200);
      H.Type(QStringLiteral("log(2,s"));
      QTest::keyClick(H.Box(), Qt::Key_Tab);
      TCommandBox* Command = H.Form->CommandBox();
      QVERIFY(Command->PopupShown());
      QVERIFY(Command->Parts().Hint && Command->Parts().Hint->isVisible());
      QTRY_VERIFY(Command->Parts().Strip->isVisible());
      QList<QWidget*> Shown{Command->Parts().Popup, Command->Parts().Hint};
      if (Command->Parts().Preview && Command->Parts().Preview->isVisible())
        Shown << Command->Parts().Preview;
      // Where each part lies once the layouts settled: a part over another, over the log or
      // below the top of the edit line, else empty.
      const auto Overlap = [&]() -> QString {
        const QRect Log = InForm(H.Form, H.Form->LogView());
        for (QWidget* W : Shown) {
          const QRect A = InForm(H.Form, W);
          if (A.intersects(Log) || A.bottom() >= InForm(H.Form, H.Box()).top())
            return W->objectName() + QStringLiteral(" over the log or the box");
          for (QWidget* Other : Shown)
            if (W != Other && A.intersects(InForm(H.Form, Other)))
              return W->objectName() + QStringLiteral(" over ") + Other->objectName();
        }
        return {};
      };
      QTRY_COMPARE(Overlap(), QString());
      QVERIFY(NewestLineShown(H.Form));
      QCOMPARE(H.Form->LogView()->LogLineText(TConsole::LogNewest), QStringLiteral("42"));
      QVERIFY(Command->Parts().Popup->height() >=
              Command->Parts().Popup->sizeHintForRow(0));  // a row at least
    }
  }

  void VariablesPanelFollowsARunWithoutOutput() {
    TFormHarness H;
    TVariablesPanel* Panel = H.Form->VariablesPanel();
    H.Form->MShowVariables->trigger();
    // A loop that writes nothing: no line is added while it runs.
    H.TypeLine(QStringLiteral("s:=0"));
    H.Run();
    H.Console().ExecuteLines({"k:=0", "label 1", "s:=s+k", "k:=k+1", "if k<1000 then 1"}, "sum");
    QVERIFY(H.Console().Running());
    // While it runs, a timer reads the values at least ten times a second.
    QTimer* Follow = Panel->findChild<QTimer*>(QStringLiteral("RunTimer"));
    QVERIFY(Follow);
    QVERIFY(Follow->isActive());
    QVERIFY(Follow->interval() <= 100);
    for (int I = 0; I < 300; ++I) H.Form->StepperTimer();
    const int Before = Panel->Refreshes();
    QVERIFY(QMetaObject::invokeMethod(Follow, "timeout"));
    QCOMPARE(Panel->Refreshes(), Before + 1);
    const QListWidgetItem* K =
        Panel->findItems(QStringLiteral("k = "), Qt::MatchStartsWith).value(0);
    QVERIFY(K && K->text() != QStringLiteral("k = 0"));
    H.Run();
    QVERIFY(!Follow->isActive());
    QCOMPARE(K->text(), QStringLiteral("k = 1000"));
  }

  // ---- font
  void ConsoleFontIsFixedPitchWhateverTheTheme() {
    QFont Proportional(QStringLiteral("DejaVu Sans"));
    Proportional.setPointSize(11);
    QVERIFY(!QFontInfo(Proportional).fixedPitch());
    for (const QFont& Theme : {Proportional, QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
      const QFont Font = TMainForm::FixedPitchFont(Theme);
      QVERIFY(QFontInfo(Font).fixedPitch());
      const QFontMetrics Metrics(Font);
      QCOMPARE(Metrics.horizontalAdvance(QStringLiteral("iiii")),
               Metrics.horizontalAdvance(QStringLiteral("WWWW")));
    }
    QCOMPARE(TMainForm::FixedPitchFont(Proportional).pointSize(), 11);
    TFormHarness H;
    QVERIFY(QFontInfo(H.Form->LogView()->Box()->font()).fixedPitch());
    QVERIFY(QFontInfo(H.Box()->font()).fixedPitch());
  }

  // ---- keys
  void CtrlQClosesTheWindow() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    QTest::keyClick(H.Box(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!H.Form->isVisible());
  }

  void MenusNameTheKeys() {
    TFormHarness H;
    const struct {
      QAction* Action;
      QKeySequence Key;
    } Cases[] = {
        {H.Form->MCopyResult, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {H.Form->MTerminate, QKeySequence(Qt::Key_Escape)},
        {H.Form->MHelp, QKeySequence(Qt::Key_F1)},
        {H.Form->MZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {H.Form->MZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {H.Form->MZoomNormal, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {H.Form->MQuit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& C : Cases) {
      QCOMPARE(C.Action->shortcut(), C.Key);
      QVERIFY(C.Action->isShortcutVisibleInContextMenu());
      // The log's menu has the command as an item of its own, with the key.
      bool Found = false;
      for (const QAction* Item : H.Form->LogView()->ContextMenu()->actions())
        Found =
            Found || (Item->shortcut() == C.Key && Item->isShortcutVisibleInContextMenu() &&
                      QString(Item->text()).remove('&') == QString(C.Action->text()).remove('&'));
      QVERIFY2(Found, qPrintable(C.Action->text()));
    }
    // An item of the menu runs its command and follows its state.
    QAction* Abort = nullptr;
    for (QAction* Item : H.Form->LogView()->ContextMenu()->actions())
      if (QString(Item->text()).remove('&') == QLatin1String("Abort Script")) Abort = Item;
    QVERIFY(Abort && !Abort->isEnabled());
    H.Console().ExecuteLines({"label 1", "goto 1"}, "endless");
    QVERIFY(Abort->isEnabled());
    Abort->trigger();
    QVERIFY(!H.Console().Running());
    QVERIFY(!Abort->isEnabled());
    // The key that the menu names does what the command does.
    H.TypeLine(QStringLiteral("2/3"));
    H.Run();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(H.Box(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), H.Form->LogView()->LogLineText(TConsole::LogNewest));
    QCOMPARE(H.Box()->text(), QString());
  }

  // ---- help
  void HelpOpensInTheOwnWindowWhenHtmlOpensInNoBrowser() {
    TFormHarness H;
    bool Browser = false;
    H.Form->HtmlOpensInBrowser = [&] { return Browser; };
    H.Form->MHelpClick();
    QVERIFY(H.Opened.isEmpty());
    QVERIFY(H.Form->HelpWindow && H.Form->HelpWindow->isVisible());
    H.Form->HelpWindow->hide();
    Browser = true;
    H.Form->MHelpClick();
    QCOMPARE(H.Opened.size(), 1);
    QVERIFY(!H.Form->HelpWindow->isVisible());
  }

  void HelpCopyIsNeverRewritten() {
    TFormHarness H;
    H.Form->MHelpClick();
    QCOMPARE(H.Opened.size(), 1);
    const QString Path = H.Opened[0].toLocalFile();
    QFile File(Path);
    // Marked as an editor's open file would be: an old time that a rewrite would change.
    const QDateTime Old = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(File.open(QIODevice::ReadWrite));
    QVERIFY(File.setFileTime(Old, QFileDevice::FileModificationTime));
    File.close();
    const QByteArray Before = TMainForm::HelpPage(QStringLiteral("en"));
    H.Form->MHelpClick();
    QCOMPARE(H.Opened.size(), 2);
    QCOMPARE(H.Opened[1].toLocalFile(), Path);
    QCOMPARE(QFileInfo(Path).lastModified(), Old);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), Before);
    File.close();
    // A copy that is not the page (changed by hand) is left alone: the own window shows it.
    QVERIFY(File.open(QIODevice::Append));
    File.write("<!-- edited -->");
    File.close();
    const QByteArray Edited = [&] {
      QFile F(Path);
      return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }();
    H.Form->MHelpClick();
    QCOMPARE(H.Opened.size(), 2);
    QVERIFY(H.Form->HelpWindow && H.Form->HelpWindow->isVisible());
    QFile Again(Path);
    QVERIFY(Again.open(QIODevice::ReadOnly));
    QCOMPARE(Again.readAll(), Edited);
    QFile::remove(Path);
  }

  void DesktopEntriesOfBrowsers() {
    const struct {
      const char* Entry;
      bool Browser;
    } Cases[] = {
        {"[Desktop Entry]\nName=Firefox\nCategories=Network;WebBrowser;\n", true},
        {"[Desktop Entry]\nName=Web\nMimeType=text/html;x-scheme-handler/https;\n", true},
        {"[Desktop Entry]\nName=Mousepad\nCategories=Utility;TextEditor;GTK;\n"
         "MimeType=text/plain;text/html;\n",
         false},
        // Only the [Desktop Entry] group counts.
        {"[Desktop Entry]\nName=Editor\nCategories=TextEditor;\n[Desktop Action x]\n"
         "Categories=WebBrowser;\n",
         false},
        {"", false},
    };
    for (const auto& C : Cases)
      QVERIFY2(TMainForm::DesktopEntryIsBrowser(C.Entry) == C.Browser, C.Entry);
  }
};

NOMIRA_WINDOW_TEST(TLayoutTest);
#include "LayoutTest.moc"

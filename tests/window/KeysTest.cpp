// The window as a desktop user drives it: Esc, F1, Enter on the script list, keys on the
// focused log, focus frames, Alt letters, paste, zoom, the command box's hint, readable
// colours on a dark palette, and help and editors that always answer.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWheelEvent>

#include "WindowTest.h"
#include "window/LongLine.h"
#include "console/Contrast.h"
#include "window/LogView.h"

namespace {

void AddLines(TConsole& Console, int Count) {
  for (int I = 0; I < Count; ++I) Console.AddLogLine(clGreen, std::to_string(I));
}

void Paste(TFormHarness& H, const QString& Text) {
  QGuiApplication::clipboard()->setText(Text);
  QTest::keyClick(H.Box(), Qt::Key_V, Qt::ControlModifier);
}

bool CtrlWheel(QWidget* Widget, int Delta) {
  const QPointF Pos(Widget->width() / 2.0, Widget->height() / 2.0);
  QWheelEvent Event(Pos, Widget->mapToGlobal(Pos), QPoint(), QPoint(0, Delta), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  return QApplication::sendEvent(Widget, &Event);
}

QPalette DarkPalette() {
  QPalette Dark;
  Dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  Dark.setColor(QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
  Dark.setColor(QPalette::Text, Qt::white);
  Dark.setColor(QPalette::WindowText, Qt::white);
  return Dark;
}

uint32_t ToLogColor(const QColor& C) {
  return static_cast<uint32_t>(C.red() | C.green() << 8 | C.blue() << 16);
}

// How many pixels of Image have exactly Color.
int PixelsOf(const QImage& Image, const QColor& Color) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) Count += Image.pixelColor(X, Y).rgb() == Color.rgb();
  return Count;
}

}  // namespace

class TKeysTest : public QObject {
  Q_OBJECT

  QTemporaryDir* Dir = nullptr;
  QString Previous;

 private slots:
  // Scripts live in the working directory: each test has its own.
  void init() {
    Previous = QDir::currentPath();
    Dir = new QTemporaryDir;
    QVERIFY(Dir->isValid());
    QVERIFY(QDir::setCurrent(Dir->path()));
    QFile File("a.nomira.txt");
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("print 6*7\n");
  }
  void cleanup() {
    QApplication::setPalette(QPalette());
    QDir::setCurrent(Previous);
    delete Dir;
    Dir = nullptr;
  }

  // ---- Esc
  void EscStopsARunningOrWaitingProgram_data() {
    QTest::addColumn<QStringList>("Script");
    QTest::newRow("running") << QStringList{"label 1", "goto 1"};
    QTest::newRow("waiting") << QStringList{"input x", "print x"};
  }
  void EscStopsARunningOrWaitingProgram() {
    QFETCH(QStringList, Script);
    TFormHarness H;
    std::vector<std::string> Lines;
    for (const QString& L : Script) Lines.push_back(L.toStdString());
    QVERIFY(H.Console().ExecuteLines(Lines, "s"));
    H.Run(50);
    Paste(H, QStringLiteral("1+1\n2+2\n"));  // waits (running) or answers and waits
    H.Type(QStringLiteral("7"));
    QTest::keyClick(H.Box(), Qt::Key_Escape);
    QVERIFY(!H.Console().Running());
    QVERIFY(!H.Form->MTerminate->isEnabled());
    QCOMPARE(H.Console().PendingLines(), size_t{0});  // the pasted lines are dropped too
    QCOMPARE(H.Tail(1), QStringList{"maroon script aborted by user"});
    QCOMPARE(H.Box()->text(), QStringLiteral("7"));  // only an idle Esc clears the box
    H.Run();
    QCOMPARE(H.Tail(1), QStringList{"maroon script aborted by user"});
  }

  void EscWhileIdleClearsTheBoxOnly() {
    TFormHarness H;
    H.TypeLine(QStringLiteral("1"));
    H.Run();
    QTest::keyClick(H.Box(), Qt::Key_Up);
    H.Type(QStringLiteral("+2"));
    const int32_t Pos = H.Console().HistoryPos;
    const int Mark = H.LineCount();
    QTest::keyClick(H.Box(), Qt::Key_Escape);
    QCOMPARE(H.Box()->text(), QString());
    QCOMPARE(H.Console().HistoryPos, Pos);
    QCOMPARE(H.Console().History[254].Text(), std::string_view("1"));
    QCOMPARE(H.LineCount(), Mark);
    // From the log, too.
    H.Type(QStringLiteral("9"));
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key_Escape);
    QCOMPARE(H.Box()->text(), QString());
  }

  // ---- F1
  void F1OpensTheHelpFromEveryControl() {
    TFormHarness H;
    H.Form->MShowScripts->trigger();
    for (QWidget* Control : {static_cast<QWidget*>(H.Box()), H.Form->LogView()->Box(),
                             static_cast<QWidget*>(H.Form->ScriptList())})
      QTest::keyClick(Control, Qt::Key_F1);
    QCOMPARE(H.Opened.size(), 3);
    for (const QUrl& Url : H.Opened)
      QVERIFY(QFileInfo(Url.toLocalFile()).fileName().startsWith(QStringLiteral("Nomira.help.en.")));
  }

  // ---- help and editors that always answer
  void HelpPagesListTheKeys() {
    for (const char* Language : {"en", "de"}) {
      const QByteArray Page = TMainForm::HelpPage(Language);
      QVERIFY2(Page.contains("<h3 id=\"keys\">") && Page.contains("href=\"#keys\""), Language);
      for (const char* Key : {"Esc", "F1", "+V", "Alt+S", "Alt+H", "+Plus", "+Minus", "+0",
                              "F10"}) {
        QVERIFY2(Page.contains(Key), qPrintable(QStringLiteral("%1 lacks %2").arg(Language, Key)));
      }
    }
  }

  void HelpOpensInItsOwnWindowWhenTheSystemCannot_data() {
    QTest::addColumn<QLocale>("Locale");
    QTest::addColumn<QString>("Heading");
    QTest::newRow("English") << QLocale(QLocale::English) << "Expression Syntax";
    QTest::newRow("German") << QLocale(QLocale::German) << QString::fromUtf8("Ausdrücke");
  }
  void HelpOpensInItsOwnWindowWhenTheSystemCannot() {
    QFETCH(QLocale, Locale);
    QFETCH(QString, Heading);
    TFormHarness H;
    H.Locale = Locale;
    H.Form->MHelp->trigger();
    QVERIFY(!H.Form->HelpWindow);  // the system opened it: no window of our own
    H.OpenWorks = false;
    H.Form->MHelp->trigger();
    QTextBrowser* Help = H.Form->HelpWindow->Browser();
    QVERIFY(Help);
    QVERIFY(Help->isVisible());
    QVERIFY2(Help->toPlainText().contains(Heading), qPrintable(Help->toPlainText().left(400)));
    QVERIFY(Help->toPlainText().contains(QStringLiteral("F1")));  // the key section
    // A link inside the page moves within it.
    Help->setSource(QUrl(QStringLiteral("#keys")));
    QVERIFY(Help->toPlainText().contains(Heading));
    QVERIFY(H.Errors.isEmpty());
  }

  // The own help window on a light and on a dark palette: every coloured run of text
  // stands out from the page's background by 4.5:1 at least, as the log's lines do.
  void HelpIsReadableOnDarkPalettes_data() {
    QTest::addColumn<bool>("Dark");
    QTest::addColumn<bool>("Sheet");
    QTest::addColumn<QString>("Language");
    QTest::newRow("light en") << false << false << QStringLiteral("en");
    QTest::newRow("dark en") << true << false << QStringLiteral("en");
    QTest::newRow("dark de") << true << false << QStringLiteral("de");
    QTest::newRow("dark style sheet") << false << true << QStringLiteral("en");
  }
  void HelpIsReadableOnDarkPalettes() {
    QFETCH(bool, Dark);
    QFETCH(bool, Sheet);
    QFETCH(QString, Language);
    if (Dark) QApplication::setPalette(DarkPalette());
    // A scheme given as a style sheet reaches the page's background only as it shows.
    if (Sheet)
      qApp->setStyleSheet(
          QStringLiteral("QTextBrowser { background-color: #232323; color: #eeeeee; }"));
    const auto Plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    TFormHarness H;
    H.Form->ShowOwnHelp(Language);
    QTextBrowser* Help = H.Form->HelpWindow->Browser();
    const QColor Base = Help->palette().color(QPalette::Base);
    int Coloured = 0;
    for (QTextBlock Block = Help->document()->begin(); Block.isValid(); Block = Block.next()) {
      for (auto It = Block.begin(); !It.atEnd(); ++It) {
        const QTextCharFormat Format = It.fragment().charFormat();
        if (!Format.hasProperty(QTextFormat::ForegroundBrush) ||
            It.fragment().text().trimmed().isEmpty())
          continue;
        const QColor Ink = Format.foreground().color();
        if (Ink == Help->palette().color(QPalette::Text) || Format.isAnchor()) continue;
        ++Coloured;
        QVERIFY2(
            ContrastRatio(ToLogColor(Ink), ToLogColor(Base)) >= 4.5,
            qPrintable(
                QStringLiteral("%1 on %2: %3").arg(Ink.name(), Base.name(), It.fragment().text())));
      }
    }
    QVERIFY(Coloured >= 5);  // the pages' coloured words and examples
  }

  // Esc and Ctrl+W close the help window, Ctrl+F finds, Ctrl+Q ends the program from it;
  // its title names the program once (the desktop adds the name to the page's word).
  void HelpWindowKeys() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QString Display = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Wexo's Calculator"));
    TFormHarness H;
    H.Form->show();
    H.Form->ShowOwnHelp(QStringLiteral("en"));
    THelpWindow* Help = H.Form->HelpWindow;
    QCOMPARE(Help->windowTitle(), QStringLiteral("Help"));
    QGuiApplication::setApplicationDisplayName(Display);
    QVERIFY(QTest::qWaitForWindowExposed(Help));
    QWidget* Page = Help->Browser();
    for (const QKeyCombination Close :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
      H.Form->ShowOwnHelp(QStringLiteral("en"));
      QVERIFY(Help->isVisible());
      QTest::keyClick(Page, Close.key(), Close.keyboardModifiers());
      QVERIFY(!Help->isVisible());
      QVERIFY(H.Form->isVisible());
    }
    // Ctrl+F: the find box takes the typing; each key finds, Enter the next match.
    H.Form->ShowOwnHelp(QStringLiteral("en"));
    QTest::keyClick(Page, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Help->FindBox()->isVisible());
    QTest::keyClicks(Help->FindBox(), QStringLiteral("goto"));
    const QTextCursor First = Help->Browser()->textCursor();
    QCOMPARE(First.selectedText().toLower(), QStringLiteral("goto"));
    QTest::keyClick(Help->FindBox(), Qt::Key_Return);
    QVERIFY(Help->Browser()->textCursor().selectionStart() != First.selectionStart());
    // Esc leaves the find box first, then the window.
    QTest::keyClick(Help->FindBox(), Qt::Key_Escape);
    QVERIFY(!Help->FindBox()->isVisible());
    QVERIFY(Help->isVisible());
    // Ctrl+Q ends the program, as it does in the main window.
    QTest::keyClick(Page, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!H.Form->isVisible());
  }

  // The error box names the file's full path and offers to copy it.
  void EditorThatCannotStartIsReportedWithThePath() {
    TFormHarness H;
    H.OpenWorks = false;
    H.Form->MShowScripts->trigger();
    H.Form->ScriptList()->setCurrentRow(0);
    H.Form->ScriptList()->EditAction()->trigger();
    const QString Path = QDir::toNativeSeparators(QDir::current().absoluteFilePath("a.nomira.txt"));
    QCOMPARE(H.PathErrors.size(), 1);
    QVERIFY2(H.PathErrors.first().contains(Path), qPrintable(H.PathErrors.first()));
    QVERIFY(H.Errors.isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));  // not copied unasked
    // New Script creates the file all the same; the user takes the copy.
    H.CopyPath = true;
    H.Answers << QStringLiteral("new");
    H.Form->MNewScript->trigger();
    const QString NewPath =
        QDir::toNativeSeparators(QDir::current().absoluteFilePath("new.nomira.txt"));
    QCOMPARE(H.PathErrors.size(), 2);
    QVERIFY(H.PathErrors.last().contains(NewPath));
    QVERIFY(QFile::exists("new.nomira.txt"));
    QCOMPARE(QGuiApplication::clipboard()->text(), NewPath);
    QVERIFY(H.Form->ScriptList()->toolTip().contains(QDir::toNativeSeparators(QDir::currentPath())));
  }

  // ---- the lists: typing goes where typing goes
  // Text, Enter and the paste keys typed on the script list, the variables or the log go
  // on in the command box with the focus, as if typed there.
  void TypingOnAListOrTheLogGoesOnInTheBox_data() {
    QTest::addColumn<QString>("Part");
    QTest::newRow("scripts") << QStringLiteral("scripts");
    QTest::newRow("variables") << QStringLiteral("variables");
    QTest::newRow("log") << QStringLiteral("log");
  }
  void TypingOnAListOrTheLogGoesOnInTheBox() {
    QFETCH(QString, Part);
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    QWidget* Target = H.Form->LogView()->Box();
    if (Part == QLatin1String("scripts")) {
      H.Form->MShowScripts->trigger();
      Target = H.Form->ScriptList();
    } else if (Part == QLatin1String("variables")) {
      H.Form->MShowVariables->trigger();
      Target = H.Form->VariablesPanel();
    }
    const auto Focus = [&] {
      Target->setFocus(Qt::TabFocusReason);
      QCOMPARE(QApplication::focusWidget(), Target);
    };
    Focus();
    QTest::keyClicks(Target, QStringLiteral("6*5"));
    QCOMPARE(QApplication::focusWidget(), H.Box());
    QCOMPARE(H.Box()->text(), QStringLiteral("6*5"));
    Focus();
    QGuiApplication::clipboard()->setText(QStringLiteral("+1"));
    QTest::keyClick(Target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(H.Box()->text(), QStringLiteral("6*5+1"));
    Focus();
    QTest::keyClick(Target, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(H.Box()->text(), QStringLiteral("6*5+1+1"));
    // Enter right after the focus came (no move in the list) enters the box's line.
    Focus();
    QTest::keyClick(Target, Qt::Key_Return);
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{"navy 6*5+1+1", "green 32"}));
    QVERIFY(H.Box()->text().isEmpty());
    QCOMPARE(H.Form->CommandBox()->Edit()->placeholderText(),
             QStringLiteral("Type an expression, e.g. 2^10 - F1 for help"));
  }

  // Enter (and Execute from the Menu key) runs a script only where the user chose one by
  // moving in the list; a line typed with the list focused never starts a script.
  void EnterOnTheScriptListRunsOnlyAfterAMove() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Form->MShowScripts->trigger();
    TScriptList* List = H.Form->ScriptList();
    List->setFocus(Qt::TabFocusReason);
    QVERIFY(List->currentItem());  // the focus shows on an item at once
    QTest::keyClick(List, Qt::Key_Menu);
    QVERIFY(List->ContextMenu()->isVisible());
    QVERIFY(!List->ExecuteAction()->isEnabled());
    QVERIFY(List->EditAction()->isEnabled());
    List->ContextMenu()->hide();
    H.Type(QStringLiteral("6*7"));
    List->setFocus(Qt::TabFocusReason);
    int Mark = H.LineCount();
    QTest::keyClick(List, Qt::Key_Return);
    H.Run();
    QCOMPARE(H.Since(Mark), (QStringList{"navy 6*7", "green 42"}));  // the box's line, no script

    List->setFocus(Qt::TabFocusReason);
    QTest::keyClick(List, Qt::Key_Down);  // the only item: the user chose it all the same
    QTest::keyClick(List, Qt::Key_Menu);
    QVERIFY(List->ExecuteAction()->isEnabled());
    List->ContextMenu()->hide();
    Mark = H.LineCount();
    QTest::keyClick(List, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), H.Box());
    H.Run();
    QCOMPARE(H.Since(Mark), (QStringList{"maroon compiling and executing script a", "green 42"}));

    // The focus left and came back: a move again before Enter runs a script.
    H.Type(QStringLiteral("1+1"));
    List->setFocus(Qt::TabFocusReason);
    Mark = H.LineCount();
    QTest::keyClick(List, Qt::Key_Return);
    H.Run();
    QCOMPARE(H.Since(Mark), (QStringList{"navy 1+1", "green 2"}));
    Mark = H.LineCount();
    // A click on an item is a choice too.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                      List->visualItemRect(List->item(0)).center());
    QTest::keyClick(List, Qt::Key_Return);
    H.Run();
    QCOMPARE(H.Since(Mark), (QStringList{"maroon compiling and executing script a", "green 42"}));
  }

  // After a dialog (an error box, New Script) typing goes to the command box, whichever
  // control had the focus before.
  void AfterADialogTheFocusIsInTheBox() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Form->MShowScripts->trigger();
    TScriptList* List = H.Form->ScriptList();
    List->setFocus();
    H.Answers << QStringLiteral("b");
    H.Form->MNewScript->trigger();
    QCOMPARE(H.Asked.size(), 1);
    QCOMPARE(QApplication::focusWidget(), H.Box());
    List->setFocus();
    H.Form->MNewScript->trigger();  // cancelled
    QCOMPARE(QApplication::focusWidget(), H.Box());
    H.OpenWorks = false;
    List->setCurrentRow(0);
    List->setFocus();
    List->EditAction()->trigger();
    QCOMPARE(H.PathErrors.size(), 1);
    QCOMPARE(QApplication::focusWidget(), H.Box());
    H.Form->LogView()->Box()->setFocus();
    H.Form->LogView()->LogFileAsker = [] { return QStringLiteral("/no/such/dir/log.txt"); };
    H.Form->LogView()->Parts().MSaveLog->trigger();
    QCOMPARE(H.Errors.size(), 1);
    QCOMPARE(QApplication::focusWidget(), H.Box());
    // Saved, and cancelled.
    QTemporaryDir Folder;
    QVERIFY(Folder.isValid());
    const QString Saved = Folder.filePath(QStringLiteral("log.txt"));
    for (const QString& Path : {Saved, QString()}) {
      H.Form->LogView()->Box()->setFocus();
      H.Form->LogView()->LogFileAsker = [Path] { return Path; };
      H.Form->LogView()->Parts().MSaveLog->trigger();
      QCOMPARE(H.Errors.size(), 1);
      QCOMPARE(QApplication::focusWidget(), H.Box());
    }
    QVERIFY(QFile::exists(Saved));
  }

  // ---- the focused log
  void LogKeysMoveTheScrollPosition() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    AddLines(H.Console(), 100);
    QWidget* Log = H.Form->LogView()->Box();
    const int Page = Log->height() / H.Form->LogView()->LogLineHeight();
    QVERIFY(Page >= 2);
    struct TStep {
      Qt::Key Key;
      int Expected;
    };
    const int Min = H.Form->LogView()->Scroller()->minimum();
    const TStep Steps[] = {{Qt::Key_Up, 254},         {Qt::Key_Up, 253},
                           {Qt::Key_Down, 254},       {Qt::Key_PageUp, 254 - Page},
                           {Qt::Key_PageDown, 254},   {Qt::Key_PageDown, 255},
                           {Qt::Key_Home, Min},       {Qt::Key_Up, Min},
                           {Qt::Key_End, 255}};
    for (const TStep& Step : Steps) {
      QTest::keyClick(Log, Step.Key);
      QCOMPARE(H.Console().ScrollPos(), Step.Expected);
      QCOMPARE(H.Form->LogView()->Scroller()->value(), Step.Expected);
    }
    // A typed character goes on in the box.
    Log->setFocus();
    QTest::keyClick(Log, Qt::Key_5);
    QCOMPARE(H.Box()->text(), QStringLiteral("5"));
  }

  void LogShowsTheFocus() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    QWidget* Log = H.Form->LogView()->Box();
    const QImage Without = Log->grab().toImage();
    Log->setFocus();
    QVERIFY(Log->hasFocus());
    const QImage With = Log->grab().toImage();
    QVERIFY(With != Without);
    H.Box()->setFocus();
    QCOMPARE(Log->grab().toImage(), Without);
  }

  // ---- Alt letters
  void AltWithALetterOfNoCommandTypesNothing() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.Type(QStringLiteral("12"));
    QTest::keyClick(H.Box(), Qt::Key_Q, Qt::AltModifier, 0);
    QTest::sendKeyEvent(QTest::Click, H.Box(), Qt::Key_Q, QStringLiteral("q"), Qt::AltModifier);
    QCOMPARE(H.Box()->text(), QStringLiteral("12"));
    H.Type(QStringLiteral("3"));
    QCOMPARE(H.Box()->text(), QStringLiteral("123"));
  }

  // ---- paste
  void PastedLinesAreEnteredOneByOne() {
    TFormHarness H;
    Paste(H, QStringLiteral("1+1\n2+2"));
    QCOMPARE(H.Box()->text(), QStringLiteral("2+2"));  // the unfinished line stays
    H.Run();
    QCOMPARE(H.Tail(2), (QStringList{"navy 1+1", "green 2"}));
    H.Box()->clear();
    Paste(H, QStringLiteral("3*3\r\n4*4\r5*5\n"));
    QCOMPARE(H.Box()->text(), QString());
    H.Run();
    QCOMPARE(H.Tail(6), (QStringList{"navy 3*3", "green 9", "navy 4*4", "green 16", "navy 5*5",
                                     "green 25"}));
    QCOMPARE(H.Console().History[254].Text(), std::string_view("5*5"));
    QCOMPARE(H.Console().History[252].Text(), std::string_view("3*3"));
  }

  void PasteGoesInAtTheCaret() {
    TFormHarness H;
    H.Box()->setText(QStringLiteral("2*x+9"));
    H.Box()->setSelection(2, 1);  // "x"
    Paste(H, QStringLiteral("3\n4"));
    QCOMPARE(H.Box()->text(), QStringLiteral("4+9"));
    QCOMPARE(H.Box()->cursorPosition(), 1);
    QCOMPARE(H.Tail(1), QStringList{"navy 2*3"});
    // Without a break it is plain text at the caret, whole however long.
    H.Box()->clear();
    const QString Long(40000, QLatin1Char('1'));
    Paste(H, Long);
    QCOMPARE(H.Form->CommandBox()->Text(), Long);
    H.Box()->clear();
    Paste(H, QString::fromUtf8("5\n6\0" "7\n", 6));  // a null character ends the text
    H.Run();
    QCOMPARE(H.Box()->text(), QStringLiteral("6"));
  }

  void PastedLinesAnswerAndWait() {
    TFormHarness H;
    QVERIFY(H.Console().ExecuteLines({"input x", "print x*2"}, "ask"));
    H.Run();
    QCOMPARE(H.Box()->placeholderText(), QStringLiteral("answer for x"));
    Paste(H, QStringLiteral("21\n1+2\n"));
    QCOMPARE(H.Box()->placeholderText(), QStringLiteral("running - Esc stops"));
    QCOMPARE(H.Console().PendingLines(), size_t{1});
    H.Type(QStringLiteral("99"));
    H.Enter();  // typed while it runs: only recorded, the pasted line still waits
    QCOMPARE(H.Console().PendingLines(), size_t{1});
    H.Run();
    QCOMPARE(H.Tail(4), (QStringList{"navy 21", "green 42", "navy 1+2", "green 3"}));
    QCOMPARE(H.Box()->placeholderText(),
             QStringLiteral("Type an expression, e.g. 2^10 - F1 for help"));
  }

  // ---- zoom
  void ZoomChangesTheConsoleFontInSteps() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    QCOMPARE(H.Form->ConsoleFontSize(), 8);
    const int Line8 = H.Form->LogView()->LogLineHeight();
    QTest::keyClick(H.Box(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(H.Form->ConsoleFontSize(), 9);
    QTest::keyClick(H.Form->LogView()->Box(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(H.Form->ConsoleFontSize(), 10);
    QCOMPARE(H.Box()->font().pointSize(), 10);
    QVERIFY(CtrlWheel(H.Box(), 120));
    QCOMPARE(H.Form->ConsoleFontSize(), 11);
    QCOMPARE(H.Console().ScrollPos(), 255);  // a Ctrl notch does not scroll
    H.Form->LogView()->Box()->repaint();
    QVERIFY(H.Form->LogView()->LogLineHeight() > Line8);  // measured again
    QVERIFY(CtrlWheel(H.Form->LogView()->Box(), -120));
    QTest::keyClick(H.Box(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(H.Form->ConsoleFontSize(), 9);
    QVERIFY(H.Box()->text().isEmpty());  // neither key typed anything
    QTest::keyClick(H.Box(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(H.Form->ConsoleFontSize(), 8);
    for (int I = 0; I < 30; ++I) H.Form->ZoomIn();
    QCOMPARE(H.Form->ConsoleFontSize(), 48);
    QVERIFY(H.Box()->height() >= QFontMetrics(H.Box()->font()).height());
    for (int I = 0; I < 30; ++I) H.Form->ZoomOut();
    QCOMPARE(H.Form->ConsoleFontSize(), 6);
  }

  // ---- hint
  void EmptyBoxShowsWhatTheConsoleDoes() {
    TFormHarness H;
    QCOMPARE(H.Box()->placeholderText(),
             QStringLiteral("Type an expression, e.g. 2^10 - F1 for help"));
    QVERIFY(H.Console().ExecuteLines({"label 1", "goto 1"}, "spin"));
    QCOMPARE(H.Box()->placeholderText(), QStringLiteral("running - Esc stops"));
    H.Form->MTerminate->trigger();
    QCOMPARE(H.Box()->placeholderText(),
             QStringLiteral("Type an expression, e.g. 2^10 - F1 for help"));
    QVERIFY(H.Console().ExecuteLines({"input q"}, "ask"));
    H.Run();
    QCOMPARE(H.Box()->placeholderText(), QStringLiteral("answer for q"));
  }

  // ---- colours
  void DarkPaletteDrawsReadableShades() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    QWidget* Log = H.Form->LogView()->Box();
    // Large letters have stems whose inner pixels take the pen's colour exactly.
    H.Form->SetConsoleFontSize(TMainForm::ConsoleFontMax);
    H.Console().AddLogLine(clMaroon, "HHHH");
    // Light: the exact maroon.
    QVERIFY(PixelsOf(Log->grab().toImage(), QColor(0x80, 0, 0)) > 0);
    // A theme change while it runs: the dark palette reaches the log.
    QApplication::setPalette(DarkPalette());
    QTRY_COMPARE(Log->palette().color(QPalette::Base), QColor(0x2b, 0x2b, 0x2b));
    const QImage Dark = Log->grab().toImage();
    const uint32_t Back = ToLogColor(QColor(0x2b, 0x2b, 0x2b));
    const uint32_t Shade = ReadableLogColor(clMaroon, Back);
    QVERIFY(ContrastRatio(Shade, Back) >= 4.5);  // WCAG AA, as a figure
    QCOMPARE(PixelsOf(Dark, QColor(0x80, 0, 0)), 0);
    QVERIFY(PixelsOf(Dark, LogColor(Shade)) > 0);
  }
};

NOMIRA_WINDOW_TEST(TKeysTest);
#include "KeysTest.moc"

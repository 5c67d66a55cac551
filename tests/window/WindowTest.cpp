// The window's make-up, start state, clipboard, help pages and closing.
#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>

#include "WindowTest.h"
#include "console/Format.h"
#include "window/LogAccessible.h"

namespace {

// Exercises the main window from the outside: each test slot builds a fresh window, mostly through
// TFormHarness, sends it real key events or menu commands, and then reads back the log, the
// clipboard, the opened addresses or the widgets. A typed line or started program only advances on
// stepper ticks, so H.Run() comes before a look at the log. The two set helpers let the help pages
// be compared with the engine's function tables. The clipboard, the current directory and the
// accessibility handler belong to the whole process, so tests set them to a known state first or
// put them back afterwards.
QString Clipboard() {
  return QGuiApplication::clipboard()->text();
}

// Names of the <dt> entries of the function list of a help page.
QSet<QString> DocumentedFunctions(const QByteArray& Page) {
  // Latin-1 turns each byte into one character, so a windows-1252 page decodes without errors; the
  // names sought are plain ASCII anyway.
  const QString Text = QString::fromLatin1(Page);
  const qsizetype Start = Text.indexOf(QStringLiteral("<dl class=\"functions\">"));
  const qsizetype End = Text.indexOf(QStringLiteral("</dl>"), Start);
  QSet<QString> Names;
  // A page without the list, or with an unclosed one, gives an empty set, so the comparison names
  // every table function as lacking.
  if (Start < 0 || End < 0) return Names;
  // The bracket must follow the closing tag directly: <dt><code>sin</code>(x) yields sin, while an
  // entry without a bracket or with other characters in its name is passed over.
  static const QRegularExpression Entry(QStringLiteral("<dt><code>([a-z0-9]+)</code>\\("));
  for (const QRegularExpressionMatch& M : Entry.globalMatch(Text.mid(Start, End - Start)))
    Names.insert(M.captured(1));
  return Names;
}

// Collects the callable names of both engine tables, leaving out rows named "NULL". Being a set,
// it counts a name that occurs in both tables once.
QSet<QString> TableFunctions() {
  QSet<QString> Names;
  // Row 0 is the unary minus, which is also callable as neg(x).
  for (const TFunc1Entry& Row : Func1Table)
    if (Row.Name != "NULL") Names.insert(QString::fromLatin1(Row.Name.data(), Row.Name.size()));
  for (const TFunc2Entry& Row : Func2Table)
    if (Row.Name != "NULL") Names.insert(QString::fromLatin1(Row.Name.data(), Row.Name.size()));
  return Names;
}

}  // namespace

// Qt Test runs each private slot by itself; a slot whose name ends in _data supplies the rows for
// its namesake, which then runs once per row. A failed QVERIFY or QCOMPARE returns from the slot,
// and the harness on the stack still deletes its window.
class TWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ComponentsAreNamedAndSetUp() {
    TFormHarness H;
    TMainForm* F = H.Form;
    QCOMPARE(F->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(F->windowTitle(), QStringLiteral("Wexo's Calculator"));
    QVERIFY(!F->findChild<TScriptList*>());  // made when the list first shows
    // Asking for the list creates it, still hidden, so this has to come after the check that it is
    // absent and before the lookup of the names.
    F->ScriptList();
    for (const char* Name :
         {"Stepper", "Scripts", "Splitter", "PConsole", "PLog", "Log", "Scroller", "PInput",
          "EInput", "MainMenu", "MShowScripts", "MTerminate", "MNewScript", "ScriptContext",
          "MExecute", "MEditScript", "MCopyResult", "MHelp"})
      QVERIFY2(F->findChild<QObject*>(QString::fromLatin1(Name)), Name);
    QCOMPARE(F->Stepper->interval(), 1);
    QCOMPARE(F->Stepper->timerType(), Qt::PreciseTimer);
    // An idle window has no ticks to run and nothing to abort, so the timer and the abort command
    // both start switched off.
    QVERIFY(!F->Stepper->isActive());
    QVERIFY(F->ScriptList()->isHidden());
    QVERIFY(F->ScriptList()->isSortingEnabled());
    QVERIFY(!F->MTerminate->isEnabled());
    QCOMPARE(F->CommandBox()->Edit()->height(), 23);
    QCOMPARE(F->CommandBox()->InputPane()->height(), 25);
    // The console font is the system's fixed-width font at 8 points; the rest is not.
    const QFont Console = F->LogView()->Box()->font();
    QCOMPARE(Console.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    QCOMPARE(Console.pointSizeF(), 8.0);
    QCOMPARE(F->CommandBox()->Edit()->font(), Console);
    // Guards against the console font spreading to the whole form, which keeps the application's
    // default.
    QCOMPARE(F->font(), QApplication::font(F));
  }

  // Compares the captions as an ordered list, ampersands included, so moving a command or changing
  // its Alt letter fails here. No action may carry a submenu: a click on the bar acts at once.
  void MenuBarHoldsSixDirectCommands() {
    TFormHarness H;
    const QList<QAction*> Actions = H.Form->MainMenu->actions();
    QStringList Captions;
    for (QAction* A : Actions) {
      QVERIFY(!A->menu());
      Captions << A->text();
    }
    QCOMPARE(Captions,
             (QStringList{"Show &Scripts", "Show &Variables", "&Abort Script",
                          QString::fromUtf8("&New Script \u2026"), "&Copy Last Result", "&Help"}));
  }

  void StartsWithTheWelcomeLineAndTheFocusInTheBox() {
    TFormHarness H;
    H.Form->show();
    // Being exposed is not enough here: Qt reports a focus widget only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    QCOMPARE(QApplication::focusWidget(), H.Form->CommandBox()->Edit());
    // Tail skips slots that hold no line yet, so asking for 256 and getting one shows that nothing
    // else was logged at start.
    QCOMPARE(H.Tail(256), QStringList{"maroon Welcome to Wexo's Calculator!"});
    // The client area is 314 device-independent pixels high and at least 480 wide (wider
    // when the menu bar needs it to show every command), the script list 121 wide.
    QCOMPARE(H.Form->centralWidget()->height(), 314);
    QVERIFY(H.Form->centralWidget()->width() >= 480);
    QVERIFY(H.Form->MainMenu->width() >= H.Form->MainMenu->sizeHint().width());
    H.Form->MShowScripts->trigger();
    QCOMPARE(H.Form->ScriptList()->width(), 121);
    // Only the console grows with the window.
    H.Form->resize(H.Form->width() + 100, H.Form->height());
    // Lets the posted layout events run before the widths are read again.
    QTest::qWait(0);
    QCOMPARE(H.Form->ScriptList()->width(), 121);
  }

  void SmallestWindowKeepsTheCommandBoxUsable() {
    TFormHarness H;
    TMainForm* F = H.Form;
    F->show();
    QVERIFY(QTest::qWaitForWindowExposed(F));
    const QFontMetrics Metrics(F->CommandBox()->Edit()->font());
    // The least useful width of the command box is taken as thirty digits in its own font, so the
    // limit follows the system's font instead of a fixed pixel count.
    const int ThirtyChars = Metrics.horizontalAdvance(QString(30, QLatin1Char('0')));
    // Runs once for each state of the script list, and When tells them apart in the message. A
    // failed check leaves only the lambda, but Qt Test still records the failure.
    auto CheckUsable = [&](const char* When) {
      // Asks for far less than the window allows, so that Qt holds it at its minimum size.
      F->resize(1, 1);
      QTest::qWait(0);
      QVERIFY2(F->size() == F->minimumSize(), When);
      QVERIFY2(F->CommandBox()->Edit()->width() >= ThirtyChars, When);
      QVERIFY2(F->CommandBox()->Edit()->height() == 23, When);
      QVERIFY2(F->LogView()->Box()->height() >= 4 * F->LogView()->LogLineHeight(), When);
      QVERIFY2(F->CommandBox()->Edit()->isVisible(), When);
      // Still a working calculator.
      H.TypeLine(QStringLiteral("6*7"));
      H.Run();
      QVERIFY2(H.Tail(1) == QStringList{"green 42"}, When);
    };
    CheckUsable("list hidden");
    // The minimum must lie below the starting 480 by 314, otherwise the window could not really be
    // made smaller.
    QVERIFY(F->minimumSize().width() < 480 && F->minimumSize().height() < 314);
    // The visible list takes width from the console, so the same limits are checked again with
    // both side by side.
    F->MShowScripts->trigger();
    CheckUsable("list shown");
    QVERIFY(F->ScriptList()->width() > 0);
  }

  void CopyLastResult() {
    TFormHarness H;
    // Foreign text goes in first, so the "0" below can only have come from the command.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    H.Form->MCopyResult->trigger();
    QCOMPARE(Clipboard(), QStringLiteral("0"));  // before any calculation
    H.TypeLine(QStringLiteral("2/3"));
    H.Run();
    H.Form->MCopyResult->trigger();
    // The copied text must equal the logged result digit for digit, so both have to use the same
    // number format.
    QCOMPARE(H.Tail(1), QStringList{"green " + Clipboard()});
    QCOMPARE(Clipboard(), QStringLiteral("0.666666666666667"));
    // A failed calculation still copies what LastResult holds (the failing node's 0).
    H.TypeLine(QStringLiteral("5+1/0"));
    H.Run();
    H.Form->MCopyResult->trigger();
    // The division fails with 0 and the addition still takes place, 5+0, so LastResult is 5
    // although the calculation as a whole failed.
    QCOMPARE(Clipboard(), QString::fromStdString(FormatNumber(H.Console().LastResult)));
    QCOMPARE(Clipboard(), QStringLiteral("5"));
    QVERIFY(H.Errors.isEmpty());
  }

  void AltCCopiesFromTheKeyboard() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(H.Form));
    H.TypeLine(QStringLiteral("2^10"));
    H.Run();
    // Emptied so that 1024 cannot be left over from an earlier copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(H.Form->CommandBox()->Edit(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(Clipboard(), QStringLiteral("1024"));
    // Enter has cleared the line, and the C pressed with Alt must not have been typed into the
    // box.
    QCOMPARE(H.Box()->text(), QString());
  }

  // Only the language decides, not the country: Austria gets the German page too. Every language
  // other than German in these rows, and the C locale, falls back to English.
  void HelpOpensThePageOfTheUsersLanguage_data() {
    QTest::addColumn<QLocale>("Locale");
    QTest::addColumn<QString>("Language");
    QTest::newRow("German, Germany") << QLocale(QLocale::German, QLocale::Germany) << "de";
    QTest::newRow("German, Austria") << QLocale(QLocale::German, QLocale::Austria) << "de";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "en";
    QTest::newRow("undetermined") << QLocale::c() << "en";
  }
  void HelpOpensThePageOfTheUsersLanguage() {
    QFETCH(QLocale, Locale);
    QFETCH(QString, Language);
    TFormHarness H;
    // The form asks for its locale through a callback that reads this field, so setting it after
    // the form was made still takes effect.
    H.Locale = Locale;
    H.Form->MHelp->trigger();
    QCOMPARE(H.Opened.size(), 1);
    const QUrl Url = H.Opened.first();
    QVERIFY(Url.isLocalFile());
    QVERIFY(QFileInfo(Url.toLocalFile()).fileName().startsWith("Nomira.help." + Language + "."));
    QFile Page(Url.toLocalFile());
    QVERIFY(Page.open(QIODevice::ReadOnly));
    const QByteArray Content = Page.readAll();
    QVERIFY(!Content.isEmpty());
    // The file handed to the browser must hold exactly the bytes of the built-in page, which also
    // catches a stale or half-written copy.
    QCOMPARE(Content, TMainForm::HelpPage(Language));
  }

  // Compares the sets in both directions, so a function missing from a page and an entry for a
  // function the engine lacks both fail, with the names in the message.
  void HelpPagesDocumentEveryFunction() {
    const QSet<QString> Table = TableFunctions();
    // A fixed count guards the comparison itself: a table read wrongly could otherwise agree with
    // an equally short page. It changes whenever a function is added or removed.
    QCOMPARE(Table.size(), 52);
    for (const char* Language : {"en", "de"}) {
      const QSet<QString> Documented = DocumentedFunctions(TMainForm::HelpPage(Language));
      QVERIFY2(Table - Documented == QSet<QString>(),
               qPrintable(QStringList((Table - Documented).values())
                              .join(' ')
                              .prepend(QString(Language) + " lacks ")));
      QVERIFY2(Documented - Table == QSet<QString>(),
               qPrintable(QStringList((Documented - Table).values())
                              .join(' ')
                              .prepend(QString(Language) + " documents unknown ")));
    }
  }

  void HelpPagesHaveTheirSectionsAndCharset() {
    const QByteArray En = TMainForm::HelpPage("en");
    const QByteArray De = TMainForm::HelpPage("de");
    QVERIFY(De.contains("charset=windows-1252"));
    // German text in the page's declared character set, not UTF-8.
    QVERIFY(De.contains("\xFC"));  // u umlaut
    // These two bytes are the UTF-8 form of the same umlaut; finding them would mean the page's
    // text contradicts its declared character set.
    QVERIFY(!De.contains("\xC3\xBC"));
    for (const QByteArray& Page : {En, De}) {
      for (const char* Id :
           {"id=\"introduction\"", "id=\"simple-use\"", "id=\"syntax\"", "id=\"operators\"",
            "id=\"functions\"", "id=\"scripting\"", "id=\"statements\""})
        QVERIFY2(Page.contains(Id), Id);
      QVERIFY(Page.contains("code { font-weight: bold;"));
    }
  }

  // The real dialogs, answered from a zero timer once they run modally.
  void NewScriptDialogAsksForTheName() {
    // New scripts are created in the current directory, so the test moves into a temporary one. It
    // uses a bare TMainForm because the harness would replace the very dialog under test.
    QTemporaryDir Dir;
    const QString Previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Dir.path()));
    TMainForm Form;
    QList<QUrl> Opened;
    Form.UrlOpener = [&](const QUrl& Url) {
      Opened << Url;
      return true;
    };
    QString Title, Prompt;
    bool NamesFolder = false;  // the folder the scripts live in
    int MaxLength = 0;
    // Must be called before the command is triggered: the modal dialog blocks the caller, and the
    // zero timer fires inside the dialog's own event loop. Text and Accept are captured by value
    // because Answer has returned by then.
    auto Answer = [&](const QString& Text, bool Accept) {
      QTimer::singleShot(0, [&, Text, Accept] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Without a dialog the captured title stays empty, and the comparison after the trigger
        // reports it.
        if (!Dialog) return;
        Title = Dialog->windowTitle();
        Prompt = Dialog->findChild<QLabel*>()->text();
        for (const QLabel* Label : Dialog->findChildren<QLabel*>())
          NamesFolder = NamesFolder || Label->text().contains(QDir::toNativeSeparators(Dir.path()));
        auto* Edit = Dialog->findChild<QLineEdit*>();
        MaxLength = Edit->maxLength();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Accept ? Qt::Key_Return : Qt::Key_Escape);
      });
    };
    Answer("typed", false);  // Escape cancels
    Form.MNewScript->trigger();
    QCOMPARE(Title, QStringLiteral("New Script"));
    QCOMPARE(Prompt, QStringLiteral("Input script name:"));
    QCOMPARE(MaxLength, 255);
    QVERIFY(NamesFolder);
    // Text was typed before Escape, so this shows that cancelling drops the name and opens
    // nothing.
    QVERIFY(Opened.isEmpty());
    Answer("typed", true);  // Enter is OK
    Form.MNewScript->trigger();
    QVERIFY(QFile::exists("typed.nomira.txt"));
    QCOMPARE(Opened.size(), 1);
    // The directory is left before Dir is destroyed at the end of the slot, since some systems
    // refuse to remove a current directory.
    QDir::setCurrent(Previous);
  }

  void ErrorBoxCarriesTheApplicationsTitle() {
    TMainForm Form;
    QString Title, Text;
    // Queued before Return is pressed, because the key press does not come back until the box has
    // been closed.
    QTimer::singleShot(0, [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box) return;
      Title = Box->windowTitle();
      Text = Box->text();
      Box->accept();
    });
    // 1e999 is too large for the engine's numbers, so evaluating it raises the overflow error that
    // opens the box.
    QTest::keyClicks(Form.CommandBox()->Edit(), "1e999");
    QTest::keyClick(Form.CommandBox()->Edit(), Qt::Key_Return);
    QCOMPARE(Title, QGuiApplication::applicationDisplayName());
    QCOMPARE(Text, QStringLiteral("Floating point overflow"));
    // The rejected line stays in the box, so the user can correct it instead of typing it again.
    QCOMPARE(Form.CommandBox()->Edit()->text(), QStringLiteral("1e999"));
  }

  void ClosingEndsEvenWhileAScriptWaits() {
    TFormHarness H;
    H.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(H.Form));
    // The program stops at its first line for a value that never comes, so closing meets a program
    // that is neither finished nor ticking.
    QVERIFY(H.Console().ExecuteLines({"input x", "print x"}, "wait"));
    H.Run();
    QVERIFY(H.Console().Waiting());
    QVERIFY(H.Form->close());  // no question, no refusal
    QVERIFY(!H.Form->isVisible());
  }

  // The window goes while a program prints, the candidates show and a screen reader
  // reads every event it gets (the window's own and Qt's as the widgets go).
  void DestroyedMidRunWithEverythingOpen_data() {
    QTest::addColumn<bool>("CloseFirst");
    QTest::newRow("closed, then destroyed") << true;
    QTest::newRow("destroyed while shown") << false;
  }

  void DestroyedMidRunWithEverythingOpen() {
    QFETCH(bool, CloseFirst);
    // A screen reader: asks each event's object for its name, rows and text.
    static int Read = 0;
    // The counter is static so that the lambda needs no capture and can convert to the plain
    // function pointer Qt expects. It therefore outlives a row and is reset for each.
    Read = 0;
    const auto Reader = [](QAccessibleEvent* Event) {
      QAccessibleInterface* Source = Event->accessibleInterface();
      // While widgets are being destroyed, an event may come from an object that no longer has a
      // valid interface; there is nothing to read from it.
      if (!Source || !Source->isValid()) return;
      Read += static_cast<int>(Source->text(QAccessible::Name).size());
      for (int I = 0; I < Source->childCount(); ++I)
        if (QAccessibleInterface* Row = Source->child(I)) Read += static_cast<int>(Row->text(QAccessible::Name).size());
      if (QAccessibleTextInterface* Text = Source->textInterface())
        Read += static_cast<int>(Text->text(0, Text->characterCount()).size());
    };
    // It hears what Qt tells too, as the widgets go.
    const QAccessible::UpdateHandler Before = QAccessible::installUpdateHandler(Reader);
    {
      // The inner block ends the harness while the reader is still installed, so events sent
      // during destruction reach it.
      TFormHarness H;
      H.Form->Accessible.Update = [Reader](QAccessibleEvent& Event) { Reader(&Event); };
      H.Form->show();
      QVERIFY(QTest::qWaitForWindowExposed(H.Form));
      H.TypeLine(QStringLiteral("1+1"));  // the speech starts with the first line told
      H.Run();
      QVERIFY(H.Form->LogView()->Parts().Speech);
      // An endless program: n starts at 1 and only grows, so n>0 holds each time and the jump is
      // taken.
      QVERIFY(H.Console().ExecuteLines({"n:=0", "label 1", "n:=n+1", "print n", "if n>0 then 1"}, "loop"));
      // The cap of 200 ticks leaves the program in the middle of its run; it would not stop by
      // itself.
      H.Run(200);
      QVERIFY(H.Console().Running());
      QVERIFY(H.Form->LogView()->Parts().Speech->Pacing());
      H.Type(QStringLiteral("s"));
      QTest::keyClick(H.Box(), Qt::Key_Tab);
      QVERIFY(H.Form->CommandBox()->PopupShown());
      H.Form->MShowVariables->trigger();
      // Makes sure the reader was really called, otherwise the destruction below would prove
      // nothing about it.
      QVERIFY(Read > 0);
      if (CloseFirst) QVERIFY(H.Form->close());
      delete H.Form;
      // The harness deletes Form in its destructor too; null makes that second delete do nothing.
      H.Form = nullptr;
    }
    // Timers and posted events of the parts that went must not fire.
    QTest::qWait(20);
    QAccessible::installUpdateHandler(Before);
  }

  void DecodesUtf8ElseWindows1252_data() {
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Text");
    QTest::newRow("ascii") << QByteArray("x:=5") << "x:=5";
    // The literal is split because a following e would be read as another hex digit of \x9F. The
    // same is done in the next row.
    QTest::newRow("utf-8") << QByteArray(
                                  "Gr\xC3\xB6\xC3\x9F"
                                  "e")
                           << QString::fromUtf8("Größe");
    QTest::newRow("windows-1252") << QByteArray(
                                         "Gr\xF6\xDF"
                                         "e \x80")
                                  << QString::fromUtf8("Größe €");
    // Read loosely, C0 AF would be an overlong slash. Strict UTF-8 forbids that, so the whole text
    // falls back to windows-1252, one character per byte.
    QTest::newRow("overlong is not utf-8") << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯");
    QTest::newRow("surrogate is not utf-8")
        << QByteArray("\xED\xA0\x80") << QString(QChar(0xED)) + QChar(0xA0) + QChar(0x20AC);
    // An unfinished sequence in a short text counts as windows-1252, so C3 becomes a letter. The
    // next row has 249+2 = 251 bytes, and there the unfinished tail is dropped instead.
    QTest::newRow("short cut sequence") << QByteArray("ab\xC3") << QString::fromUtf8("abÃ");
    QByteArray Cut = QByteArray(249, 'a') + "\xE2\x82";  // a log line cut inside the euro sign
    QTest::newRow("cut at the log's limit") << Cut << QString(249, QLatin1Char('a'));
  }
  void DecodesUtf8ElseWindows1252() {
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Text);
    QCOMPARE(DecodeConsoleText(std::string_view(Bytes.constData(), Bytes.size())), Text);
  }
};

// Adds the class to the registry during static initialisation, before main walks through it.
NOMIRA_WINDOW_TEST(TWindowTest);
#include "WindowTest.moc"

#include "window/Main.h"

#include <algorithm>
#include <clocale>
#include <limits>

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "console/Diagnosis.h"
#include "console/Format.h"
#include "window/CommandBox.h"
#include "window/GraphView.h"
#include "window/HelpWindow.h"
#include "window/LogAccessible.h"
#include "window/LogView.h"
#include "window/ScriptList.h"
#include "window/Variables.h"

namespace {

// Asks the desktop which program opens HTML pages and whether it is a web browser. None
// named is no browser: xdg-open then falls back to the handler of plain text, an editor.
// When it cannot be told (no xdg-mime, the handler's entry not found) the answer is yes:
// the opener is tried, and the program's own window shows the page when it fails.
bool DesktopOpensHtmlInBrowser() {
  QProcess Query;
  Query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
  if (!Query.waitForFinished(3000) || Query.exitStatus() != QProcess::NormalExit ||
      Query.exitCode() != 0)
    return true;
  const QString Handler = QString::fromLocal8Bit(Query.readAllStandardOutput()).trimmed();
  if (Handler.isEmpty()) return false;
  const QString Entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, Handler);
  QFile File(Entry);
  if (Entry.isEmpty() || !File.open(QIODevice::ReadOnly)) return true;
  return TMainForm::DesktopEntryIsBrowser(File.readAll());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(QWidget* Parent) : TMainFormBase(Parent) {
  UrlOpener = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
  ErrorShower = [this](const QString& Message) {
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), Message);
  };
  PathErrorShower = [this](const QString& Message) {
    QMessageBox Box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), Message,
                    QMessageBox::Close, this);
    QPushButton* Copy = Box.addButton(QStringLiteral("&Copy Path"), QMessageBox::ActionRole);
    Box.setDefaultButton(Copy);
    Box.exec();
    return Box.clickedButton() == Copy;
  };
  SystemLocale = [] { return QLocale::system(); };
  HtmlOpensInBrowser = DesktopOpensHtmlInBrowser;

  BuildComponents();
  FormCreate();
}

TVariablesPanel* TMainForm::VariablesPanel() {
  if (FVariables) return FVariables;
  FVariables = new TVariablesPanel(Console, Accessible, Splitter, PConsole);
  FVariables->installEventFilter(this);
  connect(FVariables, &TVariablesPanel::NameChosen, this, [this](const QString& Name) {
    FCommandBox->Insert(Name);
    FCommandBox->Edit()->setFocus();
  });
  connect(FVariables, &TVariablesPanel::TypedAhead, FCommandBox, &TCommandBox::TypeAhead);
  return FVariables;
}

TScriptList* TMainForm::ScriptList() {
  if (FScripts) return FScripts;
  FScripts = new TScriptList(Console, Accessible, Splitter, PConsole);
  FScripts->OpenUrl = [this](const QUrl& Url) { return UrlOpener && UrlOpener(Url); };
  // The list's own dialog unless the window's is replaced.
  FScripts->AskName = [this, Own = FScripts->AskName](const QString& Text, const QString& Refusal) {
    return ScriptNameAsker ? ScriptNameAsker(Text, Refusal) : Own(Text, Refusal);
  };
  FScripts->installEventFilter(this);
  FScripts->setEnabled(ScriptsEnabled);
  connect(FScripts, &TScriptList::ErrorRaised, this, &TMainForm::ShowTopLevelError);
  connect(FScripts, &TScriptList::ScriptStarted, this, [this] { FCommandBox->Edit()->setFocus(); });
  connect(FScripts, &TScriptList::EditorFailed, this, &TMainForm::ShowEditorFailure);
  connect(FScripts, &TScriptList::TypedAhead, FCommandBox, &TCommandBox::TypeAhead);
  setTabOrder(FLogView->Box(), FScripts);
  return FScripts;
}

void TMainForm::BuildComponents() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8(Caption));

  Stepper = new QTimer(this);
  Stepper->setObjectName(QStringLiteral("Stepper"));
  Stepper->setInterval(1);
  Stepper->setTimerType(Qt::PreciseTimer);
  connect(Stepper, &QTimer::timeout, this, &TMainForm::StepperTimer);

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setHandleWidth(2);
  Splitter->setOpaqueResize(true);
  Splitter->setChildrenCollapsible(false);
  setCentralWidget(Splitter);

  PConsole = new QWidget(Splitter);
  PConsole->setObjectName(QStringLiteral("PConsole"));
  QFont ConsoleFont = FixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ConsoleFont.setPointSizeF(ConsoleFontDefault);
  PConsole->setFont(ConsoleFont);
  Splitter->setStretchFactor(Splitter->indexOf(PConsole), 1);

  auto* ConsoleLayout = new QVBoxLayout(PConsole);
  ConsoleLayout->setContentsMargins(0, 0, 0, 0);
  ConsoleLayout->setSpacing(0);

  // The log view and the command box (with the strip of completion, hint and preview
  // above its edit line, which the log makes room for).
  FLogView = new TLogView(Console, Accessible, PConsole);
  ConsoleLayout->addWidget(FLogView, 1);
  FCommandBox = new TCommandBox(Console, Accessible, PConsole);
  ConsoleLayout->addWidget(FCommandBox);
  // After the parts' own filters, so that the window's keys are taken first.
  FLogView->Box()->installEventFilter(this);
  FCommandBox->Edit()->installEventFilter(this);
  const auto ErrorBox = [this](const QString& Message) { ShowTopLevelError(Message); };
  connect(FLogView, &TLogView::ErrorRaised, this, ErrorBox);
  connect(FLogView, &TLogView::DialogClosed, FCommandBox->Edit(),
          qOverload<>(&QWidget::setFocus));
  connect(FCommandBox, &TCommandBox::ErrorRaised, this, ErrorBox);
  connect(FLogView, &TLogView::ZoomInRequested, this, &TMainForm::ZoomIn);
  connect(FLogView, &TLogView::ZoomOutRequested, this, &TMainForm::ZoomOut);
  connect(FLogView, &TLogView::TypedAhead, FCommandBox, &TCommandBox::TypeAhead);
  // The graph of the line: offered first in the box's menu, kept off the menu bar.
  MShowGraph =
      AddCommand(this, "MShowGraph", QStringLiteral("Show &Graph"), &TMainForm::MShowGraphClick);
  connect(FCommandBox, &TCommandBox::ContextMenuMade, this, [this](QMenu* Menu) {
    Menu->addSeparator();
    Menu->addAction(MShowGraph);
  });
  connect(FCommandBox, &TCommandBox::ContextMenuMade, this, &TMainForm::AddWindowCommands);
  // The strip above the command box leaves the log its newest line, at any size.
  // (The log's scroll bar may ask for more than the line.)
  FCommandBox->StripRoom = [this] {
    const int Log = std::max(FLogView->LogLineHeight() + 2 * FLogView->frameWidth(),
                             FLogView->minimumSizeHint().height());
    return PConsole->height() - FCommandBox->InputPane()->height() - Log;
  };
  PConsole->installEventFilter(this);

  MainMenu = menuBar();
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  // Five direct commands on the bar: a global (native) menu bar would hide them.
  MainMenu->setNativeMenuBar(false);
  WatchMenuBarFocus(Accessible, MainMenu);
  MShowScripts = AddCommand(MainMenu, "MShowScripts", QStringLiteral("Show &Scripts"),
                            &TMainForm::MShowScriptsClick);
  // "Show &Variables" stands next to "Show &Scripts".
  MShowVariables = AddCommand(MainMenu, "MShowVariables", QStringLiteral("Show &Variables"),
                              &TMainForm::MShowVariablesClick);
  MTerminate = AddCommand(MainMenu, "MTerminate", QStringLiteral("&Abort Script"),
                          &TMainForm::MTerminateClick);
  MTerminate->setEnabled(false);
  MNewScript = AddCommand(MainMenu, "MNewScript", QString::fromUtf8("&New Script \u2026"),
                          &TMainForm::MNewScriptClick);
  MCopyResult = AddCommand(MainMenu, "MCopyResult", QStringLiteral("&Copy Last Result"),
                           &TMainForm::MCopyResultClick);
  MHelp = AddCommand(MainMenu, "MHelp", QStringLiteral("&Help"), &TMainForm::MHelpClick);
  MZoomIn = AddCommand(this, "MZoomIn", QStringLiteral("Zoom &In"), &TMainForm::ZoomIn);
  MZoomOut = AddCommand(this, "MZoomOut", QStringLiteral("Zoom &Out"), &TMainForm::ZoomOut);
  MZoomNormal = AddCommand(this, "MZoomNormal", QStringLiteral("&Normal Size"), [this] {
    SetConsoleFontSize(ConsoleFontDefault);
  });
  MQuit = AddCommand(this, "MQuit", QStringLiteral("&Quit"), [this] { close(); });
  // The keys are WindowKey's; the actions only show them in the context menus (where a
  // shortcut of the menu's own widget is one the open menu alone takes).
  const struct {
    QAction* Action;
    QKeySequence Key;
  } Keys[] = {
      {MCopyResult, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {MTerminate, QKeySequence(Qt::Key_Escape)},
      {MHelp, QKeySequence(Qt::Key_F1)},
      {MShowGraph, QKeySequence(Qt::CTRL | Qt::Key_G)},
      {MZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
      {MZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
      {MZoomNormal, QKeySequence(Qt::CTRL | Qt::Key_0)},
      {MQuit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const auto& K : Keys) {
    K.Action->setShortcut(K.Key);
    K.Action->setShortcutContext(Qt::WidgetShortcut);
    K.Action->setShortcutVisibleInContextMenu(true);
    K.Action->setToolTip(
        QStringLiteral("%1 (%2)")
            .arg(QString(K.Action->text()).remove(QLatin1Char('&')).remove(QChar(0x2026)).trimmed(),
                 K.Key.toString(QKeySequence::NativeText)));
  }

  AddWindowCommands(FLogView->ContextMenu());

  FGraph = new TGraphPanel(Splitter, PConsole, this);
  connect(FCommandBox->Edit(), &QLineEdit::textChanged, FGraph, [this] {
    // A line longer than the graph reads is not encoded on every key.
    const QString Line = FCommandBox->Text();
    FGraph->SetLine(Line.size() > static_cast<qsizetype>(MaxPreviewLength)
                        ? std::string(MaxPreviewLength + 1, '0')
                        : EncodeConsoleText(Line));
  });

  // Tab goes from the command box to the log, then to the script list when it shows.
  setTabOrder(FCommandBox->Edit(), FLogView->Box());

  // The window's layout makes the console's minimum the window's minimum (with the
  // script list's when it shows).
  PConsole->setMinimumSize(MinimumClientSize());
  resize(StartClientWidth(), ClientHeight + MainMenu->sizeHint().height());
  FCommandBox->Edit()->setFocus();
}

QAction* TMainForm::AddCommand(QWidget* Menu, const char* Name, const QString& Text,
                               void (TMainForm::*Handler)()) {
  return AddCommand(Menu, Name, Text, [this, Handler] { (this->*Handler)(); });
}

QAction* TMainForm::AddCommand(QWidget* Menu, const char* Name, const QString& Text,
                               std::function<void()> Handler) {
  auto* Action = new QAction(Text, Menu);
  // Commands of the window itself belong to no menu until one shows them.
  if (Menu != this) Menu->addAction(Action);
  Action->setObjectName(QString::fromLatin1(Name));
  connect(Action, &QAction::triggered, this,
          [this, Handler = std::move(Handler)] { Guarded(Handler); });
  return Action;
}

void TMainForm::AddWindowCommands(QMenu* Menu) {
  // Each command comes as an item of this menu: its access key must not be one the menu
  // uses already (the bar keeps its own captions), and the item follows the command's
  // state.
  QString Taken;
  for (const QAction* Item : Menu->actions()) Taken += AccessKey(Item->text());
  const auto Add = [&](QAction* Command) {
    auto* Item = new QAction(FreeAccessKey(Command->text(), Taken), Menu);
    Taken += AccessKey(Item->text());
    Item->setShortcut(Command->shortcut());
    Item->setShortcutContext(Qt::WidgetShortcut);
    Item->setShortcutVisibleInContextMenu(true);
    Item->setEnabled(Command->isEnabled());
    connect(Command, &QAction::enabledChanged, Item, &QAction::setEnabled);
    connect(Item, &QAction::triggered, Command, &QAction::trigger);
    Menu->addAction(Item);
  };
  Menu->addSeparator();
  for (QAction* Command : {MCopyResult, MTerminate}) Add(Command);
  Menu->addSeparator();
  for (QAction* Command : {MZoomIn, MZoomOut, MZoomNormal}) Add(Command);
  Menu->addSeparator();
  for (QAction* Command : {MHelp, MQuit}) Add(Command);
}

int TMainForm::StartClientWidth() const {
  // Every command of the bar in view, none behind an overflow button: the bar's own size
  // hint lays all of them out in one row.
  return std::max(int{ClientWidth}, MainMenu->sizeHint().width());
}

QSize TMainForm::MinimumClientSize() const {
  // Thirty characters in the command box; above it the strip at its least (one row of
  // candidates, the hint and the preview, each a line with its margins and frame) and
  // still two lines of log.
  const QFontMetrics Metrics(PConsole->font());
  const int Line = std::max(1, Metrics.height());
  const int Width = Metrics.horizontalAdvance(QString(30, QLatin1Char('0'))) + 12;
  const int StripLeast = 3 * (Line + 6) + 4;
  const int Log =
      std::max(2 * Line + 2 * FLogView->frameWidth(), FLogView->minimumSizeHint().height());
  const int Height = FCommandBox->sizeHint().height() + StripLeast + Log;
  return {Width, Height};
}

void TMainForm::FormCreate() {
  // Number text is the core's and locale-free; this keeps the C library's conversions
  // (which QApplication switched to the user's locale) and Qt's own default on ".".
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
  Console.FormCreate();
  FLogView->SyncScroller();
}

// ---------------------------------------------------------------------------------------
// Console host

void TMainForm::SetStepperEnabled(bool On) {
  if (On)
    Stepper->start();
  else
    Stepper->stop();
  FLogView->StepperChanged(On);
  FCommandBox->StepperChanged(On);
  if (FVariables) FVariables->StepperChanged(On);
  if (!On) FGraph->Refresh();
}

void TMainForm::SetScriptsEnabled(bool On) {
  ScriptsEnabled = On;
  if (FScripts) FScripts->setEnabled(On);
}

void TMainForm::SetTerminateEnabled(bool On) {
  if (MTerminate->isEnabled() == On) return;
  MTerminate->setEnabled(On);
  NotifyActionEnabled(Accessible, MainMenu, MTerminate);
  FCommandBox->UpdateInputHint();
}

void TMainForm::LineAdded(uint32_t Color, std::string_view FullText) {
  FLogView->LineAdded(Color, FullText);
  if (FVariables) FVariables->LineAdded();
}

void TMainForm::ScrollChanged() {
  FLogView->ScrollChanged();
}

void TMainForm::LineKept(std::string_view Line) {
  FCommandBox->LineKept(Line);
}

void TMainForm::ShowError(std::string_view Message) {
  ShowTopLevelError(QString::fromUtf8(Message.data(), static_cast<qsizetype>(Message.size())));
}

void TMainForm::ShowTopLevelError(const QString& Message) {
  if (ErrorShower) ErrorShower(Message);
  // Typing goes on where it goes, whichever control had the focus before the box.
  FCommandBox->Edit()->setFocus();
}

void TMainForm::ShowEditorFailure(const QString& Path) {
  const QString Message = QStringLiteral(
                              "No editor could be started for the script file\n%1\n\n"
                              "Open it in an editor of your choice; Copy Path puts its path on the "
                              "clipboard.")
                              .arg(Path);
  const bool Copy = PathErrorShower && PathErrorShower(Message);
  FCommandBox->Edit()->setFocus();
  if (Copy) CopyToClipboard(Path);
}

void TMainForm::CopyToClipboard(const QString& Text) {
  if (!PutOnClipboard(Text)) ShowTopLevelError(QStringLiteral("Cannot open clipboard"));
}

void TMainForm::Guarded(const std::function<void()>& Handler) {
  ::Guarded(Handler, [this](const QString& Message) { ShowTopLevelError(Message); });
}

// ---------------------------------------------------------------------------------------
// Executor

void TMainForm::StepperTimer() {
  Guarded([this] { Console.StepperTimer(); });
}

void TMainForm::MTerminateClick() {
  Console.MTerminateClick();
}

// ---------------------------------------------------------------------------------------
// Script list

void TMainForm::MShowScriptsClick() {
  const bool Shown = ScriptList()->Toggle();
  MShowScripts->setText(Shown ? QStringLiteral("Hide &Scripts") : QStringLiteral("Show &Scripts"));
}

void TMainForm::MNewScriptClick() {
  ScriptList()->NewScript();
  // After the dialog typing goes on in the command box, wherever the focus was before.
  FCommandBox->Edit()->setFocus();
}

// ---------------------------------------------------------------------------------------
// Clipboard and help

void TMainForm::MShowVariablesClick() {
  // The focus goes back to the command box rather than to whatever comes next.
  TVariablesPanel* Panel = VariablesPanel();
  if (Panel->Shown() && Panel->hasFocus()) FCommandBox->Edit()->setFocus();
  const bool Shown = Panel->Toggle();
  MShowVariables->setText(Shown ? QStringLiteral("Hide &Variables") : QStringLiteral("Show &Variables"));
}

void TMainForm::MShowGraphClick() {
  if (FGraph->Shown() && FGraph->isAncestorOf(QApplication::focusWidget())) FCommandBox->Edit()->setFocus();
  const bool Shown = FGraph->Toggle();
  MShowGraph->setText(Shown ? QStringLiteral("Hide &Graph") : QStringLiteral("Show &Graph"));
}

void TMainForm::MCopyResultClick() {
  CopyToClipboard(QString::fromStdString(FormatNumber(Console.LastResult)));
}

QString TMainForm::HelpLanguage(const QLocale& Locale) {
  return Locale.language() == QLocale::German ? QStringLiteral("de") : QStringLiteral("en");
}

QByteArray TMainForm::HelpPage(const QString& Language) {
  QFile Page(QStringLiteral(":/help/Nomira.help.%1.htm").arg(Language));
  return Page.open(QIODevice::ReadOnly) ? Page.readAll() : QByteArray();
}

QString TMainForm::HelpCopy(const QString& Language) {
  const QByteArray Page = HelpPage(Language);
  const QString Dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (Page.isEmpty() || Dir.isEmpty() || !QDir().mkpath(Dir)) return {};
  // Another version of the program has another name for its page: no copy ever changes
  // under a program that shows it (an editor would find it "modified").
  const QString Tag =
      QString::fromLatin1(QCryptographicHash::hash(Page, QCryptographicHash::Sha256).toHex().left(12));
  const QString Path = Dir + QStringLiteral("/Nomira.help.%1.%2.htm").arg(Language, Tag);
  QFile Existing(Path);
  if (Existing.exists())
    return Existing.open(QIODevice::ReadOnly) && Existing.readAll() == Page ? Path : QString();
  QSaveFile File(Path);
  if (File.open(QIODevice::WriteOnly) && File.write(Page) == Page.size() && File.commit())
    return Path;
  return {};
}

void TMainForm::MHelpClick() {
  const QString Language = HelpLanguage(SystemLocale ? SystemLocale() : QLocale::c());
  // The pages live inside the program; a browser gets a copy in the user's cache. When
  // HTML pages open in something else (an editor would show the page's source), when the
  // copy cannot be made or when no program opens it, the program shows the page itself.
  if (!HtmlOpensInBrowser || HtmlOpensInBrowser()) {
    const QString Path = HelpCopy(Language);
    if (!Path.isEmpty() && UrlOpener && UrlOpener(QUrl::fromLocalFile(Path))) return;
  }
  ShowOwnHelp(Language);
}

bool TMainForm::DesktopEntryIsBrowser(const QByteArray& Entry) {
  // Keys of the [Desktop Entry] group: a browser says so in its categories, or handles
  // web addresses.
  bool InEntry = false;
  for (QByteArray Line : Entry.split('\n')) {
    Line = Line.trimmed();
    if (Line.startsWith('[')) {
      InEntry = Line == "[Desktop Entry]";
      continue;
    }
    if (!InEntry) continue;
    const qsizetype Eq = Line.indexOf('=');
    if (Eq < 0) continue;
    const QByteArray Key = Line.left(Eq).trimmed();
    const QList<QByteArray> Values = Line.mid(Eq + 1).trimmed().split(';');
    if (Key == "Categories" && Values.contains("WebBrowser")) return true;
    if (Key == "MimeType" &&
        (Values.contains("x-scheme-handler/http") || Values.contains("x-scheme-handler/https")))
      return true;
  }
  return false;
}

QFont TMainForm::FixedPitchFont(const QFont& Theme) {
  if (QFontInfo(Theme).fixedPitch()) return Theme;
  // The theme named a proportional font as its fixed one: the log's columns need one
  // whose characters are all as wide.
  QFont Font(Theme);
  Font.setFamilies({QStringLiteral("monospace")});
  Font.setStyleHint(QFont::Monospace);
  Font.setFixedPitch(true);
  if (QFontInfo(Font).fixedPitch()) return Font;
  for (const QString& Family : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(Family)) continue;
    Font.setFamilies({Family});
    if (QFontInfo(Font).fixedPitch()) return Font;
  }
  return Font;
}

void TMainForm::ShowOwnHelp(const QString& Language) {
  if (!HelpWindow) {
    HelpWindow = new THelpWindow(this);
    connect(HelpWindow, &THelpWindow::QuitRequested, this, &TMainForm::close);
  }
  // The German page is Windows-1252, the English one ASCII: read as the console reads
  // its text. Links inside the page go to its anchors.
  HelpWindow->ShowPage(DecodeConsoleText(HelpPage(Language).toStdString()));
}

// ---------------------------------------------------------------------------------------
// Event routing

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The form watches the log's paint box, the command box and the script list for the
  // keys of the whole window (it filters them after their own filters were installed, so
  // it sees them first).
  if (Event->type() == QEvent::KeyPress && WindowKey(static_cast<QKeyEvent*>(Event))) return true;
  if (Watched == PConsole && Event->type() == QEvent::Resize) FCommandBox->FitStrip();
  return QMainWindow::eventFilter(Watched, Event);
}

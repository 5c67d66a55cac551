#include "window/Main.h"

#include <algorithm>
#include <clocale>
#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "console/Assist.h"
#include "console/Format.h"
#include "window/CommandBox.h"
#include "window/GraphView.h"
#include "window/LogAccessible.h"
#include "window/LogView.h"
#include "window/Variables.h"

namespace {

// Longest script name the dialog takes, in characters: a file name's limit is 255 bytes.
constexpr int ScriptNameMax = 255;

// The folder the script files live in (the working directory), as the user reads it.
QString ScriptFolder() {
  return QDir::toNativeSeparators(QDir::currentPath());
}

// The small modal dialog that asks for a new script's name, centred on the screen.
QString AskScriptName(QWidget* Parent) {
  QDialog Dialog(Parent);
  Dialog.setWindowTitle(QStringLiteral("New Script"));
  auto* Layout = new QVBoxLayout(&Dialog);
  Layout->addWidget(new QLabel(QStringLiteral("Input script name:"), &Dialog));
  auto* Edit = new QLineEdit(&Dialog);
  Edit->setMaxLength(ScriptNameMax);
  Layout->addWidget(Edit);
  auto* Folder = new QLabel(QStringLiteral("Saved in %1").arg(ScriptFolder()), &Dialog);
  Folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Layout->addWidget(Folder);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  Layout->addWidget(Buttons);
  Dialog.adjustSize();
  if (const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen()) {
    QRect Frame = Dialog.frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    Dialog.move(Frame.topLeft());
  }
  return Dialog.exec() == QDialog::Accepted ? Edit->text() : QString();
}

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

// What the error box says about a name that names no script file, by its fault.
QString ScriptNameMessage(TScriptNameFault Fault) {
  switch (Fault) {
    case TScriptNameFault::Empty:
      return QStringLiteral("The script needs a name before \".nomira.txt\".");
    case TScriptNameFault::Separator:
      return QStringLiteral("A script name cannot hold \"/\": scripts are kept in %1.")
          .arg(ScriptFolder());
    case TScriptNameFault::DotName:
      return QStringLiteral("\".\" and \"..\" name folders, not scripts.");
    case TScriptNameFault::None:
      break;
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent), Console(*this) {
  UrlOpener = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
  ScriptNameAsker = [this] { return AskScriptName(this); };
  ErrorShower = [this](const QString& Message) {
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), Message);
  };
  SystemLocale = [] { return QLocale::system(); };
  HtmlOpensInBrowser = DesktopOpensHtmlInBrowser;

  BuildComponents();
  FormCreate();
}

TMainForm::~TMainForm() = default;

QListWidget* TMainForm::ScriptList() {
  if (Scripts) return Scripts;
  Scripts = new QListWidget;
  Scripts->setObjectName(QStringLiteral("Scripts"));
  Scripts->setSortingEnabled(true);
  Scripts->setSelectionMode(QAbstractItemView::SingleSelection);
  Scripts->setUniformItemSizes(true);
  Scripts->setAccessibleName(QStringLiteral("Scripts"));
  Scripts->setAccessibleDescription(QStringLiteral("Script files of the working directory"));
  Scripts->setToolTip(QStringLiteral("Scripts in %1").arg(ScriptFolder()));
  Scripts->installEventFilter(this);
  Scripts->viewport()->installEventFilter(this);
  Scripts->setEnabled(ScriptsEnabled);
  Scripts->hide();
  Splitter->insertWidget(0, Scripts);
  Splitter->setStretchFactor(0, 0);
  setTabOrder(FLogView->Box(), Scripts);
  return Scripts;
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
  FLogView = std::make_unique<TLogView>(Console, Accessible, PConsole);
  ConsoleLayout->addWidget(FLogView.get(), 1);
  FCommandBox = std::make_unique<TCommandBox>(Console, Accessible, PConsole);
  ConsoleLayout->addWidget(FCommandBox.get());
  // After the parts' own filters, so that the window's keys are taken first.
  FLogView->Box()->installEventFilter(this);
  FCommandBox->Edit()->installEventFilter(this);
  const auto ErrorBox = [this](const QString& Message) { ShowTopLevelError(Message); };
  connect(FLogView.get(), &TLogView::ErrorRaised, this, ErrorBox);
  connect(FCommandBox.get(), &TCommandBox::ErrorRaised, this, ErrorBox);
  connect(FLogView.get(), &TLogView::ZoomInRequested, this, &TMainForm::ZoomIn);
  connect(FLogView.get(), &TLogView::ZoomOutRequested, this, &TMainForm::ZoomOut);
  connect(FLogView.get(), &TLogView::TypedAhead, FCommandBox.get(), &TCommandBox::TypeAhead);
  // The graph of the line: offered first in the box's menu, kept off the menu bar.
  MShowGraph = AddCommand(this, "MShowGraph", QStringLiteral("Show &Graph"), &TMainForm::MShowGraphClick);
  connect(FCommandBox.get(), &TCommandBox::ContextMenuMade, this, [this](QMenu* Menu) {
    Menu->addSeparator();
    Menu->addAction(MShowGraph);
  });
  connect(FCommandBox.get(), &TCommandBox::ContextMenuMade, this, &TMainForm::AddWindowCommands);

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

  ScriptContext = new QMenu(this);
  ScriptContext->setObjectName(QStringLiteral("ScriptContext"));
  MExecute = ScriptContext->addAction(QStringLiteral("E&xecute"));
  MExecute->setObjectName(QStringLiteral("MExecute"));
  QFont Bold = MExecute->font();
  Bold.setBold(true);
  MExecute->setFont(Bold);
  ScriptContext->setDefaultAction(MExecute);
  connect(MExecute, &QAction::triggered, this, &TMainForm::ScriptsDblClick);
  MEditScript = ScriptContext->addAction(QStringLiteral("&Edit"));
  MEditScript->setObjectName(QStringLiteral("MEditScript"));
  connect(MEditScript, &QAction::triggered, this, &TMainForm::MEditScriptClick);

  AddWindowCommands(FLogView->ContextMenu());

  FGraph = new TGraphPanel(Splitter, PConsole, this);
  connect(FCommandBox->Edit(), &QLineEdit::textChanged, FGraph, [this] {
    // A line longer than the graph reads is not encoded on every key.
    const QString Line = FCommandBox->Text();
    FGraph->SetLine(Line.size() > static_cast<qsizetype>(MaxPreviewLength) ? std::string(MaxPreviewLength + 1, '0')
                                                                            : EncodeConsoleText(Line));
  });

  FVariables = new TVariablesPanel(Console, Accessible, Splitter, PConsole, this);
  connect(FVariables, &TVariablesPanel::NameChosen, this, [this](const QString& Name) {
    FCommandBox->Insert(Name);
    FCommandBox->Edit()->setFocus();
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
  Menu->addSeparator();
  Menu->addActions({MCopyResult, MTerminate});
  Menu->addSeparator();
  Menu->addActions({MZoomIn, MZoomOut, MZoomNormal});
  Menu->addSeparator();
  Menu->addActions({MHelp, MQuit});
}

int TMainForm::StartClientWidth() const {
  // Every command of the bar in view, none behind an overflow button: the bar's own size
  // hint lays all of them out in one row.
  return std::max(int{ClientWidth}, MainMenu->sizeHint().width());
}

QSize TMainForm::MinimumClientSize() const {
  // Thirty characters in the command box and four lines of log above it.
  const QFontMetrics Metrics(PConsole->font());
  const int Width = Metrics.horizontalAdvance(QString(30, QLatin1Char('0'))) + 12;
  const int Height = FCommandBox->sizeHint().height() + 4 * std::max(1, Metrics.height()) +
                     2 * FLogView->frameWidth();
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
  FVariables->StepperChanged(On);
  if (!On) FGraph->Refresh();
}

void TMainForm::SetScriptsEnabled(bool On) {
  ScriptsEnabled = On;
  if (Scripts) Scripts->setEnabled(On);
}

void TMainForm::SetTerminateEnabled(bool On) {
  if (MTerminate->isEnabled() == On) return;
  MTerminate->setEnabled(On);
  NotifyActionEnabled(Accessible, MainMenu, MTerminate);
  FCommandBox->UpdateInputHint();
}

void TMainForm::LineAdded(uint32_t Color, std::string_view FullText) {
  FLogView->LineAdded(Color, FullText);
  FVariables->LineAdded();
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
}

void TMainForm::PutOnClipboard(const QString& Text) {
  QClipboard* Clipboard = QGuiApplication::clipboard();
  Clipboard->setText(Text, QClipboard::Clipboard);
  // The clipboard reports no failure; reading back tells whether we own it now.
  if (Clipboard->text(QClipboard::Clipboard) != Text)
    ShowTopLevelError(QStringLiteral("Cannot open clipboard"));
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

QUrl TMainForm::ScriptUrl(const std::string& Name) {
  const std::string File = Name + TConsole::ScriptSuffix;
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(
      QFile::decodeName(QByteArray(File.data(), static_cast<qsizetype>(File.size())))));
}

namespace {

QListWidgetItem* NewScriptItem(const std::string& Name) {
  auto* Item = new QListWidgetItem(DecodeConsoleText(Name));
  // The name's bytes, which name the file whatever the display made of them.
  Item->setData(Qt::UserRole, QByteArray(Name.data(), static_cast<qsizetype>(Name.size())));
  return Item;
}

std::string ItemScriptName(const QListWidgetItem* Item) {
  return Item->data(Qt::UserRole).toByteArray().toStdString();
}

}  // namespace

void TMainForm::MShowScriptsClick() {
  if (Scripts && !Scripts->isHidden()) {
    Scripts->hide();
    delete ScriptWatcher;
    ScriptWatcher = nullptr;
    MShowScripts->setText(QStringLiteral("Show &Scripts"));
    return;
  }
  ScriptList()->clear();
  for (const std::string& Name : TConsole::ListScripts()) Scripts->addItem(NewScriptItem(Name));
  ShowSidePanel(Splitter, PConsole, Scripts, ScriptsWidth);
  MShowScripts->setText(QStringLiteral("Hide &Scripts"));
  ScriptWatcher = new QFileSystemWatcher(this);
  ScriptWatcher->setObjectName(QStringLiteral("ScriptWatcher"));
  ScriptWatcher->addPath(QDir::currentPath());
  connect(ScriptWatcher, &QFileSystemWatcher::directoryChanged, this, &TMainForm::ReloadScripts);
}

void TMainForm::ReloadScripts() {
  if (!Scripts || Scripts->isHidden()) return;
  const QListWidgetItem* Current = Scripts->currentItem();
  const std::string Kept = Current ? ItemScriptName(Current) : std::string();
  const bool WasSelected = Current && Current->isSelected();
  Scripts->clear();
  for (const std::string& Name : TConsole::ListScripts()) {
    QListWidgetItem* Item = NewScriptItem(Name);
    Scripts->addItem(Item);
    if (Current && Name == Kept) {
      Scripts->setCurrentItem(Item);
      Item->setSelected(WasSelected);
    }
  }
}

void TMainForm::ScriptsDblClick() {
  // A running program must not be replaced under the executor; the list is disabled then,
  // and this keeps a stray trigger from doing it anyway.
  if (Console.Running() || !Scripts) return;
  const QList<QListWidgetItem*> Selected = Scripts->selectedItems();
  if (Selected.isEmpty()) return;
  const std::string Name = ItemScriptName(Selected.first());
  bool Read = false;
  Guarded([&] { Read = Console.ExecuteScript(Name + TConsole::ScriptSuffix, Name); });
  if (Read) FCommandBox->Edit()->setFocus();
}

bool TMainForm::ScriptsContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard) {
  if (!Scripts || !Scripts->isEnabled()) return false;
  // From the keyboard the menu is the current item's, opened below it.
  QListWidgetItem* Item = FromKeyboard ? Scripts->currentItem() : Scripts->itemAt(Pos);
  if (!Item) {
    Scripts->clearSelection();
    Scripts->setCurrentItem(nullptr);
    return false;
  }
  Scripts->setCurrentItem(Item);
  Item->setSelected(true);
  ScriptContext->popup(FromKeyboard ? Scripts->viewport()->mapToGlobal(
                                          Scripts->visualItemRect(Item).bottomLeft())
                                    : GlobalPos);
  return true;
}

void TMainForm::MEditScriptClick() {
  if (!Scripts) return;
  const QList<QListWidgetItem*> Selected = Scripts->selectedItems();
  if (Selected.isEmpty()) return;
  OpenScriptFile(ItemScriptName(Selected.first()));
}

void TMainForm::OpenScriptFile(const std::string& Name) {
  const QUrl Url = ScriptUrl(Name);
  if (!UrlOpener || UrlOpener(Url)) return;
  ShowTopLevelError(QStringLiteral("No editor could be started for the script file\n%1")
                        .arg(QDir::toNativeSeparators(Url.toLocalFile())));
}

void TMainForm::MNewScriptClick() {
  const QString Answer = ScriptNameAsker ? ScriptNameAsker() : QString();
  if (Answer.isEmpty()) return;
  std::string Name = EncodeConsoleText(Answer);
  const TScriptNameFault Fault = TConsole::TrimScriptName(Name);
  if (Fault != TScriptNameFault::None) {
    ShowTopLevelError(ScriptNameMessage(Fault));
    return;
  }
  // Throws when the file cannot be created: Guarded shows it, nothing is added or opened.
  if (TConsole::CreateScriptFile(Name) && Scripts && !Scripts->isHidden()) {
    // The folder's watcher may have listed it already.
    bool Listed = false;
    for (int I = 0; I < Scripts->count() && !Listed; ++I)
      Listed = ItemScriptName(Scripts->item(I)) == Name;
    if (!Listed) Scripts->addItem(NewScriptItem(Name));
  }
  OpenScriptFile(Name);
}

// ---------------------------------------------------------------------------------------
// Clipboard and help

void TMainForm::MShowVariablesClick() {
  // The focus goes back to the command box rather than to whatever comes next.
  if (FVariables->Shown() && FVariables->Variables->hasFocus()) FCommandBox->Edit()->setFocus();
  const bool Shown = FVariables->Toggle();
  MShowVariables->setText(Shown ? QStringLiteral("Hide &Variables") : QStringLiteral("Show &Variables"));
}

void TMainForm::MShowGraphClick() {
  if (FGraph->Shown() && FGraph->isAncestorOf(QApplication::focusWidget())) FCommandBox->Edit()->setFocus();
  const bool Shown = FGraph->Toggle();
  MShowGraph->setText(Shown ? QStringLiteral("Hide &Graph") : QStringLiteral("Show &Graph"));
}

void TMainForm::MCopyResultClick() {
  PutOnClipboard(QString::fromStdString(FormatNumber(Console.LastResult)));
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
  if (!HelpBrowser) {
    HelpBrowser = new QTextBrowser(this);
    HelpBrowser->setWindowFlag(Qt::Window);
    HelpBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    HelpBrowser->setOpenExternalLinks(true);
    HelpBrowser->resize(640, 560);
  }
  // The German page is Windows-1252, the English one ASCII: read as the console reads
  // its text. Links inside the page go to its anchors.
  HelpBrowser->setHtml(DecodeConsoleText(HelpPage(Language).toStdString()));
  HelpBrowser->setWindowTitle(HelpBrowser->documentTitle().isEmpty()
                                  ? QString::fromUtf8(Caption)
                                  : HelpBrowser->documentTitle());
  HelpBrowser->show();
  HelpBrowser->raise();
  HelpBrowser->activateWindow();
}

// ---------------------------------------------------------------------------------------
// Event routing

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The form watches the log's paint box and the command box for the keys of the whole
  // window (it filters them after their own filters were installed, so it sees them
  // first), and the script list, which is its own.
  switch (Event->type()) {
    case QEvent::KeyPress: {
      auto* Key = static_cast<QKeyEvent*>(Event);
      if (WindowKey(Key)) return true;
      if (Scripts && Watched == Scripts && ScriptsKey(Key)) return true;
      break;
    }
    case QEvent::FocusIn:
      // The list shows the focus on its current item: there is one as soon as it has it.
      if (Scripts && Watched == Scripts) {
        if (!Scripts->currentItem() && Scripts->count() > 0) Scripts->setCurrentRow(0);
        NotifyCurrentItem(Accessible, Scripts);
      }
      break;
    case QEvent::ContextMenu:
      if (Scripts && (Watched == Scripts || Watched == Scripts->viewport())) {
        auto* Menu = static_cast<QContextMenuEvent*>(Event);
        const QPoint Pos =
            Watched == Scripts ? Scripts->viewport()->mapFrom(Scripts, Menu->pos()) : Menu->pos();
        ScriptsContextPopup(Pos, Menu->globalPos(), Menu->reason() != QContextMenuEvent::Mouse);
        return true;  // the list has no menu of its own to fall back on
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (Scripts && Watched == Scripts->viewport() && Scripts->isEnabled()) ScriptsDblClick();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

#include "window/Main.h"

#include <algorithm>
#include <clocale>
#include <exception>
#include <limits>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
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
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "console/ConsoleText.h"
#include "console/Format.h"
#include "window/Aid.h"
#include "window/LogAccessible.h"
#include "window/LogView.h"
#include "window/LongLine.h"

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

QString DecodeConsoleText(std::string_view Bytes) {
  const size_t Utf8 = ConsoleUtf8Length(Bytes);
  if (Utf8 != NotUtf8) return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Utf8));
  QString Text(static_cast<qsizetype>(Bytes.size()), Qt::Uninitialized);
  for (size_t I = 0; I < Bytes.size(); ++I)
    Text[static_cast<qsizetype>(I)] = QChar(Cp1252Char(static_cast<unsigned char>(Bytes[I])));
  return Text;
}

std::string EncodeConsoleText(const QString& Text) {
  return Text.toUtf8().toStdString();
}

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
  LogFileAsker = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save Log As"),
                                        QDir::current().filePath(QStringLiteral("nomira-log.txt")),
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
  };
  static const bool FactoryInstalled = [] {
    QAccessible::installFactory(LogAccessibleFactory);
    return true;
  }();
  (void)FactoryInstalled;

  BuildComponents();
  FormCreate();
  InstallWheelFilter();
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(WheelFilter);
  // The aids filter the command box's events and read the form: once this destructor
  // has run, the box is deleted with the children of a plain widget.
  if (Aid != nullptr) EInput->removeEventFilter(Aid);
  // The paint box and its accessibility interface read the console, which goes before
  // the child widgets would.
  delete Log;
  Log = nullptr;
}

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
  setTabOrder(Log, Scripts);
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

  PLog = new QFrame(PConsole);
  PLog->setObjectName(QStringLiteral("PLog"));
  PLog->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PLog->setLineWidth(1);
  PLog->setBackgroundRole(QPalette::Base);
  PLog->setAutoFillBackground(true);
  ConsoleLayout->addWidget(PLog, 1);

  auto* LogLayout = new QHBoxLayout(PLog);
  LogLayout->setContentsMargins(0, 0, 0, 0);
  LogLayout->setSpacing(0);
  Log = new TLogBox(this, PLog);
  Log->setObjectName(QStringLiteral("Log"));
  // The paint handler fills its own background, which lets an added line move the lines
  // already drawn instead of drawing them all again (LineAdded).
  Log->setAttribute(Qt::WA_OpaquePaintEvent);
  Log->setAccessibleName(QStringLiteral("Console log"));
  Log->setAccessibleDescription(QStringLiteral("Newest line at the bottom"));
  // Reached with Tab, so that its menu and its lines can be read from the keyboard; a
  // click leaves the focus in the command box, where typing goes.
  Log->setFocusPolicy(Qt::TabFocus);
  Log->installEventFilter(this);
  LogLayout->addWidget(Log, 1);
  Scroller = new QScrollBar(Qt::Vertical, PLog);
  Scroller->setObjectName(QStringLiteral("Scroller"));
  Scroller->setFixedWidth(16);
  Scroller->setFocusPolicy(Qt::NoFocus);
  Scroller->setSingleStep(1);
  Scroller->setPageStep(1);
  Scroller->setAccessibleName(QStringLiteral("Log position"));
  LogLayout->addWidget(Scroller);
  connect(Scroller, &QScrollBar::valueChanged, this, &TMainForm::ScrollerChange);

  PInput = new QWidget(PConsole);
  PInput->setObjectName(QStringLiteral("PInput"));
  PInput->setFixedHeight(25);
  ConsoleLayout->addWidget(PInput);
  auto* InputLayout = new QVBoxLayout(PInput);
  InputLayout->setContentsMargins(0, 2, 0, 0);
  InputLayout->setSpacing(0);
  EInput = new QLineEdit(PInput);
  EInput->setObjectName(QStringLiteral("EInput"));
  EInput->setFixedHeight(23);
  EInput->setAccessibleName(QStringLiteral("Command line"));
  EInput->setAccessibleDescription(QString::fromUtf8(CommandLineDescription));
  EInput->installEventFilter(this);
  // Made before anything else watches the box (its filter then comes before the form's).
  InputLine = new TLongLineBox(EInput);
  // Pasted lines are taken whole, as typed ones are compiled whole.
  EInput->setMaxLength(std::numeric_limits<int>::max());
  EInput->setPlaceholderText(QString::fromUtf8(IdleHint));
  InputLayout->addWidget(EInput);

  MainMenu = menuBar();
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  // Five direct commands on the bar: a global (native) menu bar would hide them.
  MainMenu->setNativeMenuBar(false);
  MShowScripts = AddCommand(MainMenu, "MShowScripts", QStringLiteral("Show &Scripts"),
                            &TMainForm::MShowScriptsClick);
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

  LogContext = new QMenu(this);
  LogContext->setObjectName(QStringLiteral("LogContext"));
  MCopyLine =
      AddCommand(LogContext, "MCopyLine", QStringLiteral("Copy &Line"), &TMainForm::MCopyLineClick);
  MCopyAll =
      AddCommand(LogContext, "MCopyAll", QStringLiteral("Copy &All"), &TMainForm::MCopyAllClick);
  LogContext->addSeparator();
  MSaveLog = AddCommand(LogContext, "MSaveLog", QString::fromUtf8("&Save Log As \u2026"),
                        &TMainForm::MSaveLogClick);
  AddWindowCommands(LogContext);

  // Tab goes from the command box to the log, then to the script list when it shows.
  setTabOrder(EInput, Log);
  Aid = new TConsoleAid(this);

  // The window's layout makes the console's minimum the window's minimum (with the
  // script list's when it shows).
  PConsole->setMinimumSize(MinimumClientSize());
  resize(StartClientWidth(), ClientHeight + MainMenu->sizeHint().height());
  EInput->setFocus();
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
  const int Height = PInput->height() + 4 * std::max(1, Metrics.height()) + 2 * PLog->frameWidth();
  return {Width, Height};
}

void TMainForm::FormCreate() {
  // Number text is the core's and locale-free; this keeps the C library's conversions
  // (which QApplication switched to the user's locale) and Qt's own default on ".".
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
  Console.FormCreate();
  SyncScroller();
}

// ---------------------------------------------------------------------------------------
// Console host

void TMainForm::SetStepperEnabled(bool On) {
  if (On)
    Stepper->start();
  else
    Stepper->stop();
  if (Speech) Speech->StepperChanged(On);
  if (Aid) {
    if (On)
      Aid->RunStarted();
    else
      Aid->RunPaused();
  }
  UpdateInputHint();
}

void TMainForm::SetScriptsEnabled(bool On) {
  ScriptsEnabled = On;
  if (Scripts) Scripts->setEnabled(On);
}

void TMainForm::SetTerminateEnabled(bool On) {
  if (MTerminate->isEnabled() == On) return;
  MTerminate->setEnabled(On);
  NotifyActionEnabled(*this, MainMenu, MTerminate);
  UpdateInputHint();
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
  try {
    Handler();
  } catch (const std::exception& E) {
    ShowTopLevelError(QString::fromUtf8(E.what()));
  }
}

// ---------------------------------------------------------------------------------------
// Command line

bool TMainForm::EInputKeyPress(char Key) {
  // The shortcut acts on an empty box only: a long line is not encoded for every key.
  std::string NewText;
  if (InputLine->Length() == 0 && TConsole::OperatorShortcut(Key, {}, NewText)) {
    InputLine->SetText(DecodeConsoleText(NewText));
    return true;
  }
  if (Key == '\r') {
    const std::string Box = EncodeConsoleText(InputLine->Text());
    bool Clear = false;
    Guarded([&] { Clear = Console.Enter(Box); });
    if (Clear) InputLine->Clear();
  }
  return false;  // Enter, too, goes on to the edit box
}

bool TMainForm::EInputKeyDown(int Key) {
  if (Key != Qt::Key_Up && Key != Qt::Key_Down) return false;
  std::string Box = EncodeConsoleText(InputLine->Text());
  bool Consumed = false;
  if (Key == Qt::Key_Up)
    Consumed = Console.HistoryUp(Box);
  else if (Key == Qt::Key_Down)
    Consumed = Console.HistoryDown(Box);
  if (Consumed) InputLine->SetText(DecodeConsoleText(Box));
  return Consumed;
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
  ShowSidePanel(Scripts, ScriptsWidth);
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

void TMainForm::ShowSidePanel(QWidget* Panel, int Width) {
  QList<int> Before = Splitter->sizes();
  Panel->show();
  QList<int> Sizes = Splitter->sizes();
  int Total = 0;
  for (const int Size : Sizes) Total += Size;
  const int Console = Splitter->indexOf(PConsole);
  int Rest = Total;
  for (int I = 0; I < Sizes.size(); ++I) {
    if (I == Console) continue;
    if (Splitter->widget(I) == Panel)
      Sizes[I] = Width;
    else if (Splitter->widget(I)->isHidden())
      Sizes[I] = 0;
    else
      Sizes[I] = Before.value(I);
    Rest -= Sizes[I];
  }
  // Not laid out yet, or too narrow to give the panel its width: the splitter decides.
  if (Total <= 0 || Rest < PConsole->minimumWidth()) return;
  Sizes[Console] = Rest;
  Splitter->setSizes(Sizes);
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
  if (Read) EInput->setFocus();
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
// Log menu

void TMainForm::LogContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard) {
  const int Index = FromKeyboard ? Console.ScrollPos() : LogLineAt(Pos.y());
  LogMenuLine = Index >= 0 ? LogLineText(Index) : QString();
  MCopyLine->setEnabled(Index >= 0);
  LogContext->popup(GlobalPos);
}

QPoint TMainForm::LogMenuAnchor() const {
  const int Top = std::clamp(LogLineTop(Console.ScrollPos()), 0, std::max(0, Log->height() - 1));
  return Log->mapToGlobal(QPoint(1, Top));
}

void TMainForm::MCopyLineClick() {
  PutOnClipboard(LogMenuLine);
}

void TMainForm::MCopyAllClick() {
  PutOnClipboard(LogText());
}

void TMainForm::MSaveLogClick() {
  const QString Path = LogFileAsker ? LogFileAsker() : QString();
  if (Path.isEmpty()) return;
  const QByteArray Bytes = LogText().toUtf8();
  QSaveFile File(Path);
  if (File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit()) return;
  ShowTopLevelError(QStringLiteral("Cannot save the log to %1: %2")
                        .arg(QDir::toNativeSeparators(Path), File.errorString()));
}

// ---------------------------------------------------------------------------------------
// Clipboard and help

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
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (Watched == EInput) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (WindowKey(Key) || InputPasteEvent(Event)) return true;
        if (EInputKeyDown(Key->key())) return true;
        // Alt with a letter that is no command's access key types nothing.
        if ((Key->modifiers() & Qt::AltModifier) && !(Key->modifiers() & Qt::ControlModifier) &&
            !Key->text().isEmpty() && Key->text().at(0).isPrint())
          return true;
        // Shortcuts such as Ctrl+- or Ctrl+Enter type no character.
        const bool Command =
            Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        char Ch = 0;
        if (Command)
          Ch = 0;
        else if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
          Ch = '\r';
        else if (Key->text().size() == 1 && Key->text().at(0).unicode() < 0x80)
          Ch = static_cast<char>(Key->text().at(0).unicode());
        if (Ch && EInputKeyPress(Ch)) return true;
      } else if (Watched == Log) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (WindowKey(Key) || LogKey(Key)) return true;
        if (Key->key() == Qt::Key_Menu ||
            (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
          LogContextPopup(QPoint(), LogMenuAnchor(), true);
          return true;
        }
        // Typing and Enter go on in the command box, as if it had kept the focus.
        const bool Command =
            Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
        if (!Command && (Enter || (!Key->text().isEmpty() && Key->text().at(0).isPrint()))) {
          EInput->setFocus(Qt::OtherFocusReason);
          QCoreApplication::sendEvent(EInput, Key);
          return true;
        }
      } else if (Scripts && Watched == Scripts) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (WindowKey(Key) || ScriptsKey(Key)) return true;
      }
      break;
    case QEvent::FocusIn:
      // The list shows the focus on its current item: there is one as soon as it has it.
      if (Scripts && Watched == Scripts && !Scripts->currentItem() && Scripts->count() > 0)
        Scripts->setCurrentRow(0);
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
      if (Watched == EInput && InputPasteEvent(Event)) return true;
      break;
    case QEvent::ContextMenu:
      if (Watched == EInput) return InputPasteEvent(Event);
      if (Scripts && (Watched == Scripts || Watched == Scripts->viewport())) {
        auto* Menu = static_cast<QContextMenuEvent*>(Event);
        const QPoint Pos =
            Watched == Scripts ? Scripts->viewport()->mapFrom(Scripts, Menu->pos()) : Menu->pos();
        ScriptsContextPopup(Pos, Menu->globalPos(), Menu->reason() != QContextMenuEvent::Mouse);
        return true;  // the list has no menu of its own to fall back on
      }
      if (Watched == Log) {
        auto* Menu = static_cast<QContextMenuEvent*>(Event);
        if (Menu->reason() == QContextMenuEvent::Mouse)
          LogContextPopup(Menu->pos(), Menu->globalPos(), false);
        else
          LogContextPopup(QPoint(), LogMenuAnchor(), true);
        return true;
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

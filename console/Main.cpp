#include "console/Main.h"

#include <clocale>
#include <exception>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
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
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/Format.h"

TMainForm* MainForm = nullptr;

// ---------------------------------------------------------------------------------------
// Text of the console's byte strings

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes it leaves undefined
// keep their C1 control value, as browsers do.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 prefix of Bytes. Tail is set to the length of an incomplete
// but so far well-formed sequence that ends the text (0 when there is none).
size_t Utf8ValidPrefix(std::string_view Bytes, size_t& Tail) {
  Tail = 0;
  size_t I = 0;
  const size_t N = Bytes.size();
  while (I < N) {
    const auto B = static_cast<unsigned char>(Bytes[I]);
    if (B < 0x80) {
      ++I;
      continue;
    }
    size_t Need;
    unsigned char Lo = 0x80, Hi = 0xBF;  // allowed range of the second byte
    if (B >= 0xC2 && B <= 0xDF) {
      Need = 1;
    } else if (B >= 0xE0 && B <= 0xEF) {
      Need = 2;
      if (B == 0xE0) Lo = 0xA0;  // overlong
      if (B == 0xED) Hi = 0x9F;  // surrogates
    } else if (B >= 0xF0 && B <= 0xF4) {
      Need = 3;
      if (B == 0xF0) Lo = 0x90;  // overlong
      if (B == 0xF4) Hi = 0x8F;  // beyond U+10FFFF
    } else {
      return I;
    }
    size_t K = 1;
    for (; K <= Need && I + K < N; ++K) {
      const auto C = static_cast<unsigned char>(Bytes[I + K]);
      const unsigned char L = K == 1 ? Lo : 0x80, H = K == 1 ? Hi : 0xBF;
      if (C < L || C > H) return I;
    }
    if (K <= Need) {  // ran out of text inside the sequence
      Tail = N - I;
      return I;
    }
    I += Need + 1;
  }
  return I;
}

QString DecodeCp1252(std::string_view Bytes) {
  QString Out(static_cast<qsizetype>(Bytes.size()), Qt::Uninitialized);
  for (size_t I = 0; I < Bytes.size(); ++I) {
    const auto B = static_cast<unsigned char>(Bytes[I]);
    Out[static_cast<qsizetype>(I)] = QChar(B >= 0x80 && B < 0xA0 ? Cp1252High[B - 0x80] : B);
  }
  return Out;
}

QColor LogColor(uint32_t Color) {
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// Sees the wheel before any control of the application does, so that the log scrolls
// whichever control is under the pointer or has the focus.
class TWheelFilter : public QObject {
 public:
  TWheelFilter(QObject* Parent, std::function<bool(QObject*, QWheelEvent*)> Handle)
      : QObject(Parent), FHandle(std::move(Handle)) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    return Event->type() == QEvent::Wheel && FHandle(Watched, static_cast<QWheelEvent*>(Event));
  }

 private:
  std::function<bool(QObject*, QWheelEvent*)> FHandle;
};

// The paint box of the log: all it does is hand its paint event to the form.
class TLogBox : public QWidget {
 public:
  TLogBox(TMainForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    FForm->LogPaint(Painter);
  }

 private:
  TMainForm* FForm;
};

// The small modal dialog that asks for a new script's name, centred on the screen.
QString AskScriptName(QWidget* Parent) {
  QDialog Dialog(Parent);
  Dialog.setWindowTitle(QStringLiteral("New Script"));
  auto* Layout = new QVBoxLayout(&Dialog);
  Layout->addWidget(new QLabel(QStringLiteral("Input script name:"), &Dialog));
  auto* Edit = new QLineEdit(&Dialog);
  Edit->setMaxLength(255);
  Layout->addWidget(Edit);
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

}  // namespace

QString DecodeConsoleText(std::string_view Bytes) {
  size_t Tail = 0;
  const size_t Valid = Utf8ValidPrefix(Bytes, Tail);
  if (Valid == Bytes.size())
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  // Only a text as long as the log's or the history's cut can end in a cut sequence.
  if (Valid + Tail == Bytes.size() && Bytes.size() >= TConsole::LogTextMax)
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Valid));
  return DecodeCp1252(Bytes);
}

std::string EncodeConsoleText(const QString& Text) {
  return Text.toUtf8().toStdString();
}

// ---------------------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent), Console(*this) {
  UrlOpener = [](const QUrl& Url) { QDesktopServices::openUrl(Url); };
  ScriptNameAsker = [this] { return AskScriptName(this); };
  ErrorShower = [this](const QString& Message) {
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), Message);
  };
  SystemLocale = [] { return QLocale::system(); };

  BuildComponents();
  FormCreate();
  if (!MainForm) MainForm = this;
  WheelFilter = new TWheelFilter(this, [this](QObject* Watched, QWheelEvent* Event) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    return Widget && Widget->window() == this && HandleWheel(Event);
  });
  qApp->installEventFilter(WheelFilter);
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(WheelFilter);
  if (MainForm == this) MainForm = nullptr;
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

  Scripts = new QListWidget(Splitter);
  Scripts->setObjectName(QStringLiteral("Scripts"));
  Scripts->setSortingEnabled(true);
  Scripts->setSelectionMode(QAbstractItemView::SingleSelection);
  Scripts->setUniformItemSizes(true);
  Scripts->installEventFilter(this);
  Scripts->viewport()->installEventFilter(this);
  Scripts->hide();

  PConsole = new QWidget(Splitter);
  PConsole->setObjectName(QStringLiteral("PConsole"));
  QFont ConsoleFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  ConsoleFont.setPointSizeF(8);
  PConsole->setFont(ConsoleFont);
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);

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
  LogLayout->addWidget(Log, 1);
  Scroller = new QScrollBar(Qt::Vertical, PLog);
  Scroller->setObjectName(QStringLiteral("Scroller"));
  Scroller->setFixedWidth(16);
  Scroller->setFocusPolicy(Qt::NoFocus);
  Scroller->setSingleStep(1);
  Scroller->setPageStep(1);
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
  EInput->installEventFilter(this);
  InputLayout->addWidget(EInput);

  MainMenu = menuBar();
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  // Five direct commands on the bar: a global (native) menu bar would hide them.
  MainMenu->setNativeMenuBar(false);
  auto AddCommand = [this](const char* Name, const QString& Text, void (TMainForm::*Handler)()) {
    QAction* Action = MainMenu->addAction(Text);
    Action->setObjectName(QString::fromLatin1(Name));
    connect(Action, &QAction::triggered, this,
            [this, Handler] { Guarded([&] { (this->*Handler)(); }); });
    return Action;
  };
  MShowScripts =
      AddCommand("MShowScripts", QStringLiteral("Show &Scripts"), &TMainForm::MShowScriptsClick);
  MTerminate =
      AddCommand("MTerminate", QStringLiteral("&Abort Script"), &TMainForm::MTerminateClick);
  MTerminate->setEnabled(false);
  MNewScript = AddCommand("MNewScript", QString::fromUtf8("&New Script \u2026"),
                          &TMainForm::MNewScriptClick);
  MCopyResult =
      AddCommand("MCopyResult", QStringLiteral("&Copy Last Result"), &TMainForm::MCopyResultClick);
  MHelp = AddCommand("MHelp", QStringLiteral("&Help"), &TMainForm::MHelpClick);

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

  resize(ClientWidth, ClientHeight + MainMenu->sizeHint().height());
  EInput->setFocus();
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
}

void TMainForm::SetScriptsEnabled(bool On) {
  Scripts->setEnabled(On);
}

void TMainForm::SetTerminateEnabled(bool On) {
  MTerminate->setEnabled(On);
}

void TMainForm::LineAdded(uint32_t, std::string_view) {
  SyncScroller();
  Log->repaint();  // now, not later: a running script shows each line as it comes
}

void TMainForm::ScrollChanged() {
  SyncScroller();
  Log->repaint();
}

void TMainForm::ShowError(std::string_view Message) {
  ShowTopLevelError(QString::fromUtf8(Message.data(), static_cast<qsizetype>(Message.size())));
}

void TMainForm::ShowTopLevelError(const QString& Message) {
  if (ErrorShower) ErrorShower(Message);
}

void TMainForm::Guarded(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& E) {
    ShowTopLevelError(QString::fromUtf8(E.what()));
  }
}

void TMainForm::SyncScroller() {
  const QSignalBlocker Block(Scroller);
  Scroller->setRange(Console.ScrollMin(), TConsole::LogSize - 1);
  Scroller->setValue(Console.ScrollPos());
}

// ---------------------------------------------------------------------------------------
// Console log

void TMainForm::LogPaint(QPainter& Painter) {
  const QFontMetrics Metrics(Log->font());
  if (LineHeight == 0) LineHeight = std::max(1, Metrics.height());
  Painter.setFont(Log->font());
  int Y = Log->height() - LineHeight;
  for (int I = Console.ScrollPos(); Y > -LineHeight && I >= Console.LogFirst; --I) {
    const TLogLine& Line = Console.LogLines[I];
    Painter.setPen(LogColor(Line.Color));
    Painter.drawText(1, Y + Metrics.ascent(), DecodeConsoleText(Line.Text()));
    Y -= LineHeight;
  }
}

void TMainForm::ScrollerChange(int Position) {
  Console.SetScrollPos(Position);  // the repaint comes back through ScrollChanged
}

void TMainForm::FormMouseWheelUp() {
  Console.WheelNotch(false);
}

void TMainForm::FormMouseWheelDown() {
  Console.WheelNotch(true);
}

bool TMainForm::HandleWheel(QWheelEvent* Event) {
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) return false;  // a sideways wheel has nothing to scroll here
  // Smooth-scrolling devices send fractions of a notch; only whole notches move the log.
  WheelRest += Delta;
  while (WheelRest >= 120) {
    WheelRest -= 120;
    FormMouseWheelUp();
  }
  while (WheelRest <= -120) {
    WheelRest += 120;
    FormMouseWheelDown();
  }
  Event->accept();
  return true;
}

// ---------------------------------------------------------------------------------------
// Command line

bool TMainForm::EInputKeyPress(char Key) {
  const std::string Box = EncodeConsoleText(EInput->text());
  std::string NewText;
  if (TConsole::OperatorShortcut(Key, Box, NewText)) {
    EInput->setText(DecodeConsoleText(NewText));
    EInput->end(false);
    return true;
  }
  if (Key == '\r') {
    bool Clear = false;
    Guarded([&] { Clear = Console.Enter(Box); });
    if (Clear) EInput->clear();
  }
  return false;  // Enter, too, goes on to the edit box
}

bool TMainForm::EInputKeyDown(int Key) {
  std::string Box = EncodeConsoleText(EInput->text());
  bool Consumed = false;
  if (Key == Qt::Key_Up)
    Consumed = Console.HistoryUp(Box);
  else if (Key == Qt::Key_Down)
    Consumed = Console.HistoryDown(Box);
  if (Consumed) {
    EInput->setText(DecodeConsoleText(Box));
    EInput->end(false);
  }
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
  if (!Scripts->isHidden()) {
    Scripts->hide();
    MShowScripts->setText(QStringLiteral("Show &Scripts"));
    return;
  }
  Scripts->clear();
  for (const std::string& Name : TConsole::ListScripts()) Scripts->addItem(NewScriptItem(Name));
  Scripts->show();
  QList<int> Sizes = Splitter->sizes();
  const int Total = Sizes.value(0) + Sizes.value(1);
  if (Total > ScriptsWidth) Splitter->setSizes({ScriptsWidth, Total - ScriptsWidth});
  MShowScripts->setText(QStringLiteral("Hide &Scripts"));
}

void TMainForm::ScriptsDblClick() {
  // A running program must not be replaced under the executor; the list is disabled then,
  // and this keeps a stray trigger from doing it anyway.
  if (Console.Running()) return;
  const QList<QListWidgetItem*> Selected = Scripts->selectedItems();
  if (Selected.isEmpty()) return;
  const std::string Name = ItemScriptName(Selected.first());
  bool Read = false;
  Guarded([&] { Read = Console.ExecuteScript(Name + TConsole::ScriptSuffix, Name); });
  if (Read) EInput->setFocus();
}

bool TMainForm::ScriptsContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard) {
  if (!Scripts->isEnabled()) return false;
  QListWidgetItem* Item = FromKeyboard ? nullptr : Scripts->itemAt(Pos);
  if (!Item) {
    Scripts->clearSelection();
    Scripts->setCurrentItem(nullptr);
    return false;
  }
  Scripts->setCurrentItem(Item);
  Item->setSelected(true);
  ScriptContext->popup(GlobalPos);
  return true;
}

void TMainForm::MEditScriptClick() {
  const QList<QListWidgetItem*> Selected = Scripts->selectedItems();
  if (Selected.isEmpty()) return;
  if (UrlOpener) UrlOpener(ScriptUrl(ItemScriptName(Selected.first())));
}

void TMainForm::MNewScriptClick() {
  const QString Answer = ScriptNameAsker ? ScriptNameAsker() : QString();
  if (Answer.isEmpty()) return;
  const std::string Name = EncodeConsoleText(Answer);
  // Throws when the file cannot be created: Guarded shows it, nothing is added or opened.
  if (TConsole::CreateScriptFile(Name) && !Scripts->isHidden())
    Scripts->addItem(NewScriptItem(Name));
  if (UrlOpener) UrlOpener(ScriptUrl(Name));
}

// ---------------------------------------------------------------------------------------
// Clipboard and help

void TMainForm::MCopyResultClick() {
  const QString Text = QString::fromStdString(FormatNumber(Console.LastResult));
  QClipboard* Clipboard = QGuiApplication::clipboard();
  Clipboard->setText(Text, QClipboard::Clipboard);
  // The clipboard reports no failure; reading back tells whether we own it now.
  if (Clipboard->text(QClipboard::Clipboard) != Text)
    ShowTopLevelError(QStringLiteral("Cannot open clipboard"));
}

QString TMainForm::HelpLanguage(const QLocale& Locale) {
  return Locale.language() == QLocale::German ? QStringLiteral("de") : QStringLiteral("en");
}

QByteArray TMainForm::HelpPage(const QString& Language) {
  QFile Page(QStringLiteral(":/help/Nomira.help.%1.htm").arg(Language));
  return Page.open(QIODevice::ReadOnly) ? Page.readAll() : QByteArray();
}

void TMainForm::MHelpClick() {
  const QString Language = HelpLanguage(SystemLocale ? SystemLocale() : QLocale::c());
  // The pages live inside the program; the browser gets a copy in the user's cache.
  // Any failure on the way leaves the help unopened, without a message.
  const QString Dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (Dir.isEmpty() || !QDir().mkpath(Dir)) return;
  const QString Path = Dir + QStringLiteral("/Nomira.help.%1.htm").arg(Language);
  QSaveFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) return;
  File.write(HelpPage(Language));
  if (!File.commit()) return;
  if (UrlOpener) UrlOpener(QUrl::fromLocalFile(Path));
}

// ---------------------------------------------------------------------------------------
// Event routing

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (Watched == EInput) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (EInputKeyDown(Key->key())) return true;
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
      }
      break;
    case QEvent::ContextMenu:
      if (Watched == Scripts || Watched == Scripts->viewport()) {
        auto* Menu = static_cast<QContextMenuEvent*>(Event);
        const QPoint Pos =
            Watched == Scripts ? Scripts->viewport()->mapFrom(Scripts, Menu->pos()) : Menu->pos();
        ScriptsContextPopup(Pos, Menu->globalPos(), Menu->reason() != QContextMenuEvent::Mouse);
        return true;  // the list has no menu of its own to fall back on
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (Watched == Scripts->viewport() && Scripts->isEnabled()) ScriptsDblClick();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

#include "console/Main.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <exception>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
#include <QPointer>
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

// The paint box of the log: hands its paint event to the form and tells it about new
// sizes. Its own class lets the accessibility factory recognise it.
class TLogBox : public QWidget {
  Q_OBJECT

 public:
  TLogBox(TMainForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {}
  TMainForm* Form() const { return FForm; }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    QPainter Painter(this);
    FForm->LogPaint(Painter, Event->rect());
  }
  void resizeEvent(QResizeEvent*) override { FForm->LogResized(); }

 private:
  TMainForm* FForm;
};

// ---- The log for assistive technology: a list whose items are the lines shown, and the
// whole log as one read-only text (which is what a screen reader follows as it grows).

// One row of the log: the list item showing store slot Index. Every added line moves the
// lines up one slot, so a row's text changes with each line; the form says so.
class TLogRowAccessible : public QAccessibleInterface {
 public:
  TLogRowAccessible(TLogBox* Box, int Index) : FBox(Box), FIndex(Index) {}

  const TLogBox* Box() const { return FBox; }
  int Index() const { return FIndex; }

  bool isValid() const override { return !FBox.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FBox ? FBox->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return FBox ? QAccessible::queryAccessibleInterface(FBox.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text Kind) const override {
    if (!FBox) return {};
    const TMainForm* Form = FBox->Form();
    if (Kind == QAccessible::Name) return Form->LogLineText(FIndex);
    if (Kind == QAccessible::Description)
      return TMainForm::LogLineMeaning(Form->Console.LogLines[FIndex].Color);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!FBox) return {};
    const TMainForm* Form = FBox->Form();
    return QRect(FBox->mapToGlobal(QPoint(0, Form->LogLineTop(FIndex))),
                 QSize(FBox->width(), Form->LogLineHeight()));
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State State;
    State.readOnly = true;
    if (!FBox) {
      State.invalid = true;
      return State;
    }
    int First, Last;
    FBox->Form()->LogShown(First, Last);
    State.offscreen = FIndex < First || FIndex > Last;
    return State;
  }
  QColor foregroundColor() const override {
    return FBox ? LogColor(FBox->Form()->Console.LogLines[FIndex].Color) : QColor();
  }

 private:
  QPointer<TLogBox> FBox;
  int FIndex;
};

class TLogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLogAccessible(TLogBox* Box) : QAccessibleWidget(Box, QAccessible::List) {}
  ~TLogAccessible() override {
    // The rows live in Qt's accessibility cache; this list made them, this list ends them.
    for (const QAccessible::Id Id : FRows)
      if (Id) QAccessible::deleteAccessibleInterface(Id);
  }

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }

  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    State.readOnly = true;
    State.multiLine = true;
    return State;
  }

  // ---- the rows shown, top to bottom
  int childCount() const override {
    int First, Last;
    Form()->LogShown(First, Last);
    return std::max(0, Last - First + 1);
  }
  QAccessibleInterface* child(int Row) const override {
    int First, Last;
    Form()->LogShown(First, Last);
    if (Row < 0 || Row > Last - First) return nullptr;
    return RowInterface(First + Row);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    const auto* Row = dynamic_cast<const TLogRowAccessible*>(Child);
    if (!Row || Row->Box() != Box()) return -1;
    int First, Last;
    Form()->LogShown(First, Last);
    return Row->Index() >= First && Row->Index() <= Last ? Row->Index() - First : -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    const QPoint At = Box()->mapFromGlobal(QPoint(X, Y));
    if (!Box()->rect().contains(At)) return nullptr;
    const int Index = Form()->LogLineAt(At.y());
    return Index >= 0 ? RowInterface(Index) : nullptr;
  }

  // ---- the whole log as text: each stored line ended by "\n", oldest first
  QString text(int StartOffset, int EndOffset) const override {
    const QString All = Form()->LogText();
    StartOffset = std::clamp<int>(StartOffset, 0, All.size());
    EndOffset = std::clamp<int>(EndOffset, StartOffset, All.size());
    return All.mid(StartOffset, EndOffset - StartOffset);
  }
  QString text(QAccessible::Text Kind) const override { return QAccessibleWidget::text(Kind); }
  int characterCount() const override { return Form()->LogText().size(); }
  // No caret of its own: reading starts at the newest line.
  int cursorPosition() const override {
    const TMainForm* F = Form();
    return F->LogText().size() - F->LogLineText(TConsole::LogSize - 1).size() - 1;
  }
  void setCursorPosition(int) override {}
  void selection(int, int* StartOffset, int* EndOffset) const override {
    *StartOffset = *EndOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QString attributes(int Offset, int* StartOffset, int* EndOffset) const override {
    // One run of plain text per line.
    int Line, Column, LineStart;
    if (!Locate(Offset, Line, Column, LineStart)) {
      *StartOffset = *EndOffset = Offset;
      return {};
    }
    *StartOffset = LineStart;
    *EndOffset = LineStart + Form()->LogLineText(Line).size() + 1;
    return {};
  }
  QRect characterRect(int Offset) const override {
    int Line, Column, LineStart;
    if (!Locate(Offset, Line, Column, LineStart)) return {};
    int First, Last;
    Form()->LogShown(First, Last);
    if (Line < First || Line > Last) return {};
    const QString Text = Form()->LogLineText(Line);
    const QFontMetrics Metrics(Box()->font());
    const int X = 1 + Metrics.horizontalAdvance(Text.left(Column));
    const int Width = Column < Text.size() ? Metrics.horizontalAdvance(Text.at(Column)) : 1;
    return QRect(Box()->mapToGlobal(QPoint(X, Form()->LogLineTop(Line))),
                 QSize(Width, Form()->LogLineHeight()));
  }
  int offsetAtPoint(const QPoint& Point) const override {
    const QPoint At = Box()->mapFromGlobal(Point);
    const int Line = Form()->LogLineAt(At.y());
    if (Line < 0 || At.x() < 0 || At.x() >= Box()->width()) return -1;
    int Offset = 0;
    for (int I = Form()->Console.LogFirst; I < Line; ++I)
      Offset += Form()->LogLineText(I).size() + 1;
    const QString Text = Form()->LogLineText(Line);
    const QFontMetrics Metrics(Box()->font());
    int X = 1;
    for (int Column = 0; Column < Text.size(); ++Column) {
      X += Metrics.horizontalAdvance(Text.at(Column));
      if (At.x() < X) return Offset + Column;
    }
    return Offset + Text.size();
  }
  void scrollToSubstring(int StartIndex, int) override {
    int Line, Column, LineStart;
    if (!Locate(StartIndex, Line, Column, LineStart)) return;
    int First, Last;
    Form()->LogShown(First, Last);
    if (Line < First || Line > Last) Form()->Scroller->setValue(Line);
  }

 private:
  TLogBox* Box() const { return static_cast<TLogBox*>(widget()); }
  TMainForm* Form() const { return Box()->Form(); }

  QAccessibleInterface* RowInterface(int Index) const {
    QAccessible::Id& Id = FRows[Index];
    if (!Id || !QAccessible::accessibleInterface(Id))
      Id = QAccessible::registerAccessibleInterface(new TLogRowAccessible(Box(), Index));
    return QAccessible::accessibleInterface(Id);
  }

  // Line (store index), column and start offset of a character offset of the text; the
  // "\n" that ends a line belongs to it.
  bool Locate(int Offset, int& Line, int& Column, int& LineStart) const {
    if (Offset < 0) return false;
    LineStart = 0;
    for (Line = Form()->Console.LogFirst; Line < TConsole::LogSize; ++Line) {
      const int Length = Form()->LogLineText(Line).size();
      if (Offset <= LineStart + Length) {
        Column = Offset - LineStart;
        return true;
      }
      LineStart += Length + 1;
    }
    return false;
  }

  mutable QAccessible::Id FRows[TConsole::LogSize] = {};
};

QAccessibleInterface* LogAccessibleFactory(const QString&, QObject* Object) {
  if (auto* Box = qobject_cast<TLogBox*>(Object)) return new TLogAccessible(Box);
  return nullptr;
}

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
  QFont ConsoleFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  ConsoleFont.setPointSizeF(8);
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
  // Focusable so that its menu and its lines can be reached from the keyboard; EInput
  // still takes the focus at start.
  Log->setFocusPolicy(Qt::StrongFocus);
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
  EInput->setAccessibleDescription(
      QStringLiteral("Type an expression or a statement and press Enter"));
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

  LogContext = new QMenu(this);
  LogContext->setObjectName(QStringLiteral("LogContext"));
  auto AddLogCommand = [this](const char* Name, const QString& Text, void (TMainForm::*Handler)()) {
    QAction* Action = LogContext->addAction(Text);
    Action->setObjectName(QString::fromLatin1(Name));
    connect(Action, &QAction::triggered, this,
            [this, Handler] { Guarded([&] { (this->*Handler)(); }); });
    return Action;
  };
  MCopyLine = AddLogCommand("MCopyLine", QStringLiteral("Copy &Line"), &TMainForm::MCopyLineClick);
  MCopyAll = AddLogCommand("MCopyAll", QStringLiteral("Copy &All"), &TMainForm::MCopyAllClick);
  LogContext->addSeparator();
  MSaveLog = AddLogCommand("MSaveLog", QString::fromUtf8("&Save Log As \u2026"),
                           &TMainForm::MSaveLogClick);

  // Tab goes from the command box to the log, then to the script list when it shows.
  setTabOrder(EInput, Log);

  // The window's layout makes the console's minimum the window's minimum (with the
  // script list's when it shows).
  PConsole->setMinimumSize(MinimumClientSize());
  resize(ClientWidth, ClientHeight + MainMenu->sizeHint().height());
  EInput->setFocus();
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
  if (!On && LogRowsStale) RenameLogRows(false);
}

void TMainForm::SetScriptsEnabled(bool On) {
  ScriptsEnabled = On;
  if (Scripts) Scripts->setEnabled(On);
}

void TMainForm::SetTerminateEnabled(bool On) {
  MTerminate->setEnabled(On);
}

void TMainForm::LineAdded(uint32_t, std::string_view) {
  SyncScroller();
  // Now, not later: a running script shows each line as it comes. When the log showed
  // the newest line and still does, the lines drawn move up one line and only the new
  // one is drawn; a scale that makes a line a fraction of a device pixel, or anything
  // else, repaints the whole box.
  const qreal Scale = Log->devicePixelRatioF();
  const bool Follow = LogShownPos == TConsole::LogSize - 1 &&
                      Console.ScrollPos() == TConsole::LogSize - 1 && LineHeight > 0 &&
                      Log->isVisible() && Scale == std::floor(Scale);
  if (Follow) {
    Log->scroll(0, -LineHeight);
    Log->repaint(0, Log->height() - LineHeight, Log->width(), LineHeight);
  } else {
    Log->repaint();
  }
  LogShownPos = Console.ScrollPos();
  AnnounceLine(LogFull ? &LogOldest : nullptr);
  LogFull = Console.LogFirst == 0;
  if (LogFull) LogOldest = Console.LogLines[0];
}

void TMainForm::ScrollChanged() {
  SyncScroller();
  Log->repaint();
  LogShownPos = Console.ScrollPos();
  NotifyLogRows();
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

void TMainForm::SyncScroller() {
  const QSignalBlocker Block(Scroller);
  Scroller->setRange(Console.ScrollMin(), TConsole::LogSize - 1);
  Scroller->setValue(Console.ScrollPos());
}

// ---------------------------------------------------------------------------------------
// Console log

void TMainForm::LogPaint(QPainter& Painter) {
  LogPaint(Painter, Log->rect());
}

void TMainForm::LogPaint(QPainter& Painter, const QRect& Area) {
  const QFontMetrics Metrics(Log->font());
  if (LineHeight == 0) LineHeight = std::max(1, Metrics.height());
  Painter.fillRect(Area, Log->palette().color(QPalette::Base));
  Painter.setFont(Log->font());
  int Y = Log->height() - LineHeight;
  // Only the lines that reach into Area: after a scroll that is the newest alone.
  for (int I = Console.ScrollPos(); Y > Area.top() - LineHeight && I >= Console.LogFirst;
       --I, Y -= LineHeight) {
    if (Y > Area.bottom()) continue;
    const TLogLine& Line = Console.LogLines[I];
    Painter.setPen(LogColor(Line.Color));
    Painter.drawText(1, Y + Metrics.ascent(), DecodeConsoleText(Line.Text()));
  }
}

int32_t TMainForm::LogLineHeight() const {
  return LineHeight > 0 ? LineHeight : std::max(1, QFontMetrics(Log->font()).height());
}

void TMainForm::LogShown(int& First, int& Last) const {
  // The painter draws from the scroll position upwards while any part of a line is inside.
  const int Height = Log->height();
  const int Rows = Height > 0 ? (Height + LogLineHeight() - 1) / LogLineHeight() : 0;
  Last = Console.ScrollPos();
  First = std::max<int>(Console.LogFirst, Last - Rows + 1);
}

int TMainForm::LogLineAt(int Y) const {
  if (Y < 0 || Y >= Log->height()) return -1;
  const int Index = Console.ScrollPos() - (Log->height() - 1 - Y) / LogLineHeight();
  return Index >= Console.LogFirst ? Index : -1;
}

int TMainForm::LogLineTop(int Index) const {
  return Log->height() - (Console.ScrollPos() - Index + 1) * LogLineHeight();
}

QString TMainForm::LogLineText(int Index) const {
  return DecodeConsoleText(Console.LogLines[Index].Text());
}

QString TMainForm::LogLineMeaning(uint32_t Color) {
  switch (Color) {
    case clNavy:
      return QStringLiteral("input");
    case clGreen:
      return QStringLiteral("result");
    case clMaroon:
      return QStringLiteral("message");
    default:
      return {};
  }
}

QString TMainForm::LogText() const {
  QString Text;
  for (int I = Console.LogFirst; I < TConsole::LogSize; ++I) {
    Text += LogLineText(I);
    Text += QLatin1Char('\n');
  }
  return Text;
}

void TMainForm::LogResized() {
  LogShownPos = -1;  // the next line repaints the whole box
  NotifyLogRows();
}

bool TMainForm::LogListened() const {
  return AccessibleUpdate || QAccessible::isActive();
}

void TMainForm::NotifyAccessible(QAccessibleEvent& Event) {
  if (AccessibleUpdate)
    AccessibleUpdate(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

void TMainForm::NotifyLogRows() {
  int First, Last;
  LogShown(First, Last);
  if (First == LogRowsFirst && Last == LogRowsLast) return;
  LogRowsFirst = First;
  LogRowsLast = Last;
  if (!LogListened()) return;
  QAccessibleEvent Reorder(Log, QAccessible::ObjectReorder);
  NotifyAccessible(Reorder);
}

void TMainForm::RenameLogRows(bool BottomOnly) {
  LogRowsStale = LogRowsStale && BottomOnly;
  if (!LogListened()) return;
  QAccessibleInterface* Box = QAccessible::queryAccessibleInterface(Log);
  const int Rows = Box ? Box->childCount() : 0;
  for (int Row = BottomOnly ? Rows - 1 : 0; Row >= 0 && Row < Rows; ++Row) {
    if (QAccessibleInterface* Item = Box->child(Row)) {
      QAccessibleEvent Renamed(Item, QAccessible::NameChanged);
      NotifyAccessible(Renamed);
    }
  }
}

void TMainForm::AnnounceLine(const TLogLine* Dropped) {
  NotifyLogRows();
  if (!LogListened()) return;
  // The text: the oldest line of a full store went, the new line came at the end.
  if (Dropped) {
    QAccessibleTextRemoveEvent Removed(Log, 0,
                                       DecodeConsoleText(Dropped->Text()) + QLatin1Char('\n'));
    NotifyAccessible(Removed);
  }
  const TLogLine& Newest = Console.LogLines[TConsole::LogSize - 1];
  const QString Added = LogLineText(TConsole::LogSize - 1) + QLatin1Char('\n');
  QAccessibleTextInsertEvent Inserted(Log, LogText().size() - Added.size(), Added);
  NotifyAccessible(Inserted);
  // The rows: each shows the line below its old one now, the bottom row the new line.
  // While a program runs, lines may come every millisecond: then only the bottom row is
  // renamed at once, the rows above it when the run stops or waits.
  if (Console.StepperOn) {
    LogRowsStale = true;
    RenameLogRows(true);
  } else {
    RenameLogRows(false);
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Read results and messages out wherever the focus is; the echo of typed input is what
  // the user just heard while typing, and the output of a running script could come too
  // fast to be spoken (its result is read out when it ends).
  if (Newest.Color != clNavy && !Console.StepperOn) {
    QAccessibleAnnouncementEvent Announcement(Log, LogLineText(TConsole::LogSize - 1));
    NotifyAccessible(Announcement);
  }
#else
  (void)Newest;
#endif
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
  if (Scripts && !Scripts->isHidden()) {
    Scripts->hide();
    MShowScripts->setText(QStringLiteral("Show &Scripts"));
    return;
  }
  ScriptList()->clear();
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
  if (!Scripts) return;
  const QList<QListWidgetItem*> Selected = Scripts->selectedItems();
  if (Selected.isEmpty()) return;
  if (UrlOpener) UrlOpener(ScriptUrl(ItemScriptName(Selected.first())));
}

void TMainForm::MNewScriptClick() {
  const QString Answer = ScriptNameAsker ? ScriptNameAsker() : QString();
  if (Answer.isEmpty()) return;
  const std::string Name = EncodeConsoleText(Answer);
  // Throws when the file cannot be created: Guarded shows it, nothing is added or opened.
  if (TConsole::CreateScriptFile(Name) && Scripts && !Scripts->isHidden())
    Scripts->addItem(NewScriptItem(Name));
  if (UrlOpener) UrlOpener(ScriptUrl(Name));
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
      } else if (Watched == Log) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Menu ||
            (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
          LogContextPopup(QPoint(), LogMenuAnchor(), true);
          return true;
        }
        // Typing goes on in the command box, as if it had kept the focus.
        const bool Command =
            Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!Command && !Key->text().isEmpty() && Key->text().at(0).isPrint()) {
          EInput->setFocus(Qt::OtherFocusReason);
          QCoreApplication::sendEvent(EInput, Key);
          return true;
        }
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

#include "Main.moc"

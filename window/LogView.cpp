#include "window/LogView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

#include "console/Contrast.h"
#include "window/LogAccessible.h"

void TLogBox::paintEvent(QPaintEvent* Event) {
  QPainter Painter(this);
  FView->Paint(Painter, Event->rect());
}

void TLogBox::resizeEvent(QResizeEvent*) {
  FView->Resized();
}

// The focus frame comes and goes with the focus (the whole box: moving drawn lines
// would move the frame too).
void TLogBox::focusInEvent(QFocusEvent* Event) {
  QWidget::focusInEvent(Event);
  update();
}

void TLogBox::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  update();
}

namespace {

// Hands every wheel event of the application to Handle first.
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

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

TLogView::TLogView(TConsole& Console, const TAccessibleEvents& Accessible, QWidget* Parent)
    : QFrame(Parent), FConsole(Console), FAccessible(Accessible) {
  static const bool FactoryInstalled = [] {
    QAccessible::installFactory(LogAccessibleFactory);
    return true;
  }();
  (void)FactoryInstalled;
  LogFileAsker = [this] {
    return QFileDialog::getSaveFileName(window(), QStringLiteral("Save Log As"),
                                        QDir::current().filePath(QStringLiteral("nomira-log.txt")),
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
  };

  setObjectName(QStringLiteral("PLog"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);

  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FBox = new TLogBox(this, this);
  FBox->setObjectName(QStringLiteral("Log"));
  // The paint handler fills its own background, which lets an added line move the lines
  // already drawn instead of drawing them all again (LineAdded).
  FBox->setAttribute(Qt::WA_OpaquePaintEvent);
  FBox->setAccessibleName(QStringLiteral("Console log"));
  FBox->setAccessibleDescription(QStringLiteral("Newest line at the bottom"));
  // Reached with Tab, so that its menu and its lines can be read from the keyboard; a
  // click leaves the focus in the command box, where typing goes.
  FBox->setFocusPolicy(Qt::TabFocus);
  FBox->installEventFilter(this);
  Layout->addWidget(FBox, 1);
  FScroller = new QScrollBar(Qt::Vertical, this);
  FScroller->setObjectName(QStringLiteral("Scroller"));
  FScroller->setFixedWidth(16);
  FScroller->setFocusPolicy(Qt::NoFocus);
  FScroller->setSingleStep(1);
  FScroller->setPageStep(1);
  FScroller->setAccessibleName(QStringLiteral("Log position"));
  Layout->addWidget(FScroller);
  // The repaint comes back through ScrollChanged.
  connect(FScroller, &QScrollBar::valueChanged, this,
          [this](int Position) { FConsole.SetScrollPos(Position); });

  FContext = new QMenu(this);
  FContext->setObjectName(QStringLiteral("LogContext"));
  const auto Command = [this](const char* Name, const QString& Text, void (TLogView::*Handler)()) {
    QAction* Action = FContext->addAction(Text);
    Action->setObjectName(QString::fromLatin1(Name));
    connect(Action, &QAction::triggered, this, [this, Handler] {
      Guarded([this, Handler] { (this->*Handler)(); },
              [this](const QString& Message) { emit ErrorRaised(Message); });
    });
    return Action;
  };
  MCopyLine = Command("MCopyLine", QStringLiteral("Copy &Line"), &TLogView::MCopyLineClick);
  // The key is LogKey's (the line at the scroll position); the menu shows it, and takes
  // it while open.
  MCopyLine->setShortcut(QKeySequence::Copy);
  MCopyLine->setShortcutContext(Qt::WidgetShortcut);
  MCopyLine->setShortcutVisibleInContextMenu(true);
  MCopyAll = Command("MCopyAll", QStringLiteral("Copy &All"), &TLogView::MCopyAllClick);
  FContext->addSeparator();
  MSaveLog =
      Command("MSaveLog", QString::fromUtf8("&Save Log As \u2026"), &TLogView::MSaveLogClick);

  // The wheel scrolls the log whichever control of this window is under the pointer or
  // has the focus: the filter sees it before any control of the application does.
  FWheelFilter = new TWheelFilter(this, [this](QObject* Watched, QWheelEvent* Event) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    return Widget && Widget->window() == window() && HandleWheel(Event);
  });
  qApp->installEventFilter(FWheelFilter);
  SyncScroller();
}

QWidget* TLogView::Box() const {
  return FBox;
}

TLogView::~TLogView() {
  qApp->removeEventFilter(FWheelFilter);
}

// ---------------------------------------------------------------------------------------
// Painting and the lines shown

void TLogView::Paint(QPainter& Painter, const QRect& Area) {
  const QFontMetrics Metrics(FBox->font());
  if (FLineHeight == 0) FLineHeight = std::max(1, Metrics.height());
  Painter.fillRect(Area, FBox->palette().color(QPalette::Base));
  Painter.setFont(FBox->font());
  SyncLogPens();
  int Y = FBox->height() - FLineHeight;
  // Only the lines that reach into Area: after a scroll that is the newest alone.
  for (int I = FConsole.ScrollPos(); Y > Area.top() - FLineHeight && I >= FConsole.LogFirst;
       --I, Y -= FLineHeight) {
    if (Y > Area.bottom()) continue;
    const TLogLine& Line = FConsole.LogLines[I];
    if (PaintMarkedLine(Painter, I, 1, Y + Metrics.ascent(), Metrics)) continue;
    Painter.setPen(LogPen(Line.Color));
    Painter.drawText(1, Y + Metrics.ascent(), DecodeConsoleText(Line.Text()));
  }
  if (FBox->hasFocus()) {
    // A thin frame in the highlight colour along the edges; the lines keep the window's
    // background (a style's focus primitive may tint the whole box).
    Painter.setPen(QPen(FBox->palette().color(QPalette::Highlight), FocusFrameWidth));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(QRectF(FBox->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

int32_t TLogView::LogLineHeight() const {
  return FLineHeight > 0 ? FLineHeight : std::max(1, QFontMetrics(FBox->font()).height());
}

void TLogView::LogShown(int& First, int& Last) const {
  // The painter draws from the scroll position upwards while any part of a line is inside.
  const int Height = FBox->height();
  const int Rows = Height > 0 ? (Height + LogLineHeight() - 1) / LogLineHeight() : 0;
  Last = FConsole.ScrollPos();
  First = std::max<int>(FConsole.LogFirst, Last - Rows + 1);
}

int TLogView::LogLineAt(int Y) const {
  if (Y < 0 || Y >= FBox->height()) return -1;
  const int Index = FConsole.ScrollPos() - (FBox->height() - 1 - Y) / LogLineHeight();
  return Index >= FConsole.LogFirst ? Index : -1;
}

int TLogView::LogLineTop(int Index) const {
  return FBox->height() - (FConsole.ScrollPos() - Index + 1) * LogLineHeight();
}

QString TLogView::LogLineText(int Index) const {
  return DecodeConsoleText(FConsole.LogLines[Index].Text());
}

QString TLogView::LogText() const {
  QString Text;
  for (int I = FConsole.LogFirst; I < TConsole::LogSize; ++I) {
    Text += LogLineText(I);
    Text += QLatin1Char('\n');
  }
  return Text;
}

void TLogView::Resized() {
  LogShownPos = -1;  // the next line repaints the whole box
  NotifyLogRows();
}

void TLogView::StepperChanged(bool On) {
  if (Speech) Speech->StepperChanged(On);
}

void TLogView::FontChanged() {
  FLineHeight = 0;  // measured again by the next paint
  LogShownPos = -1;
  FBox->update();
  NotifyLogRows();
}

// ---------------------------------------------------------------------------------------
// Scroll position and wheel

void TLogView::LineAdded(uint32_t Color, std::string_view FullText) {
  // The console counted the line already: its number is LinesAdded. A navy line while no
  // program runs is the echo of a typed line; the answer to an "input" is an expression,
  // not a statement, and gets no marks.
  const size_t Number = static_cast<uint64_t>(FConsole.LinesAdded) % FMarks.size();
  FMarks[Number] = Color == clNavy && !FConsole.Running() ? MarkLine(FullText) : TLineMarks{};
  FLineTips[Number].clear();
  // A maroon line while lines are compiled is a compile error, the latest one placed.
  const std::vector<std::string>* Compiling = FConsole.CompilingLines();
  if (Color == clMaroon && Compiling && !CompileErrors.empty() &&
      CompileErrors.back().Line < Compiling->size()) {
    const TCompileErrorPlace& Error = CompileErrors.back();
    const std::string& Line = (*Compiling)[Error.Line];
    const TLineMarks Marks = MarkCompileError(Line, Error);
    std::string& Tip = FLineTips[Number];
    if (Compiling->size() > 1) {
      const size_t First = std::min(Line.find_first_not_of(" \t"), Line.size());
      Tip = "line " + std::to_string(Error.Line + 1) + ": " + Line.substr(First) + "\n";
    }
    Tip += Marks.Reason;
  }
  SyncScroller();
  // Now, not later: a running script shows each line as it comes. When the log showed
  // the newest line and still does, the lines drawn move up one line and only the new
  // one is drawn; a scale that makes a line a fraction of a device pixel, or anything
  // else, repaints the whole box.
  const qreal Scale = FBox->devicePixelRatioF();
  const bool Follow = LogShownPos == TConsole::LogNewest &&
                      FConsole.ScrollPos() == TConsole::LogNewest && FLineHeight > 0 &&
                      FBox->isVisible() && !FBox->hasFocus() && Scale == std::floor(Scale);
  if (Follow) {
    FBox->scroll(0, -FLineHeight);
    FBox->repaint(0, FBox->height() - FLineHeight, FBox->width(), FLineHeight);
  } else {
    FBox->repaint();
  }
  LogShownPos = FConsole.ScrollPos();
  AnnounceLine(LogFull ? &LogOldest : nullptr);
  LogFull = FConsole.LogFirst == 0;
  if (LogFull) LogOldest = FConsole.LogLines[0];
}

void TLogView::ScrollChanged() {
  SyncScroller();
  FBox->repaint();
  LogShownPos = FConsole.ScrollPos();
  NotifyLogRows();
}

void TLogView::SyncScroller() {
  const QSignalBlocker Block(FScroller);
  FScroller->setRange(FConsole.ScrollMin(), TConsole::LogNewest);
  FScroller->setValue(FConsole.ScrollPos());
}

void TLogView::WheelUp() {
  FConsole.WheelNotch(false);
}

void TLogView::WheelDown() {
  FConsole.WheelNotch(true);
}

bool TLogView::HandleWheel(QWheelEvent* Event) {
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) return false;  // a sideways wheel has nothing to scroll here
  // Smooth-scrolling devices send fractions of a notch; only whole notches move the log.
  // With Ctrl held a notch zooms the console font instead (away from the user: larger).
  const bool Zoom = Event->modifiers() & Qt::ControlModifier;
  if (Zoom != WheelZooms) WheelRest = 0;
  WheelZooms = Zoom;
  WheelRest += Delta;
  while (WheelRest >= 120) {
    WheelRest -= 120;
    if (Zoom)
      emit ZoomInRequested();
    else
      WheelUp();
  }
  while (WheelRest <= -120) {
    WheelRest += 120;
    if (Zoom)
      emit ZoomOutRequested();
    else
      WheelDown();
  }
  Event->accept();
  return true;
}

// ---------------------------------------------------------------------------------------
// Keys, menu and tooltips of the paint box

bool TLogView::LogKey(QKeyEvent* Key) {
  if (Key->key() == Qt::Key_Menu ||
      (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
    ContextPopup(QPoint(), MenuAnchor(), true);
    return true;
  }
  const bool Command =
      Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!Command) {
    TLogMove Move;
    bool Moves = true;
    switch (Key->key()) {
      case Qt::Key_Up:
        Move = TLogMove::LineOlder;
        break;
      case Qt::Key_Down:
        Move = TLogMove::LineNewer;
        break;
      case Qt::Key_PageUp:
        Move = TLogMove::PageOlder;
        break;
      case Qt::Key_PageDown:
        Move = TLogMove::PageNewer;
        break;
      case Qt::Key_Home:
        Move = TLogMove::Oldest;
        break;
      case Qt::Key_End:
        Move = TLogMove::Newest;
        break;
      default:
        Moves = false;
        break;
    }
    if (Moves) {
      // A page is the lines that fit whole into the box.
      FConsole.MoveLog(Move, FBox->height() / LogLineHeight());
      return true;
    }
  }
  // Ctrl+C copies the line the keyboard stands on: the newest line shown, where the
  // Menu key's Copy Line acts too.
  if (Key->matches(QKeySequence::Copy)) {
    CopyToClipboard(LogLineText(FConsole.ScrollPos()));
    return true;
  }
  // Typing, Enter and paste go on in the command box, as if it had kept the focus.
  if (IsTypingKey(Key)) {
    emit TypedAhead(Key);
    return true;
  }
  return false;
}

bool TLogView::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FBox) return QFrame::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::KeyPress:
      return LogKey(static_cast<QKeyEvent*>(Event));
    case QEvent::ContextMenu: {
      auto* Menu = static_cast<QContextMenuEvent*>(Event);
      if (Menu->reason() == QContextMenuEvent::Mouse)
        ContextPopup(Menu->pos(), Menu->globalPos(), false);
      else
        ContextPopup(QPoint(), MenuAnchor(), true);
      return true;
    }
    case QEvent::ToolTip: {
      auto* Help = static_cast<QHelpEvent*>(Event);
      const QString Tip = ToolTipAt(Help->pos());
      if (Tip.isEmpty())
        QToolTip::hideText();
      else  // as plain text: a line may hold "<b>"
        QToolTip::showText(
            Help->globalPos(),
            QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(Tip.toHtmlEscaped()),
            FBox);
      return true;
    }
    default:
      return false;
  }
}

void TLogView::ContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard) {
  const int Index = FromKeyboard ? FConsole.ScrollPos() : LogLineAt(Pos.y());
  LogMenuLine = Index >= 0 ? LogLineText(Index) : QString();
  MCopyLine->setEnabled(Index >= 0);
  FContext->popup(GlobalPos);
}

QPoint TLogView::MenuAnchor() const {
  const int Top = std::clamp(LogLineTop(FConsole.ScrollPos()), 0, std::max(0, FBox->height() - 1));
  return FBox->mapToGlobal(QPoint(1, Top));
}

void TLogView::CopyToClipboard(const QString& Text) {
  if (!PutOnClipboard(Text)) emit ErrorRaised(QStringLiteral("Cannot open clipboard"));
}

void TLogView::MCopyLineClick() {
  CopyToClipboard(LogMenuLine);
}

void TLogView::MCopyAllClick() {
  CopyToClipboard(LogText());
}

void TLogView::MSaveLogClick() {
  const QString Path = LogFileAsker ? LogFileAsker() : QString();
  // Typing goes on in the command box after the dialog, whatever it ended with.
  emit DialogClosed();
  if (Path.isEmpty()) return;
  const QByteArray Bytes = LogText().toUtf8();
  QSaveFile File(Path);
  if (File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit()) return;
  emit ErrorRaised(QStringLiteral("Cannot save the log to %1: %2")
                       .arg(QDir::toNativeSeparators(Path), File.errorString()));
}

// ---------------------------------------------------------------------------------------
// The view's accessibility events

int64_t TLogView::LogLineSerial(int Index) const {
  return LogLinesAdded() - (TConsole::LogNewest - Index);
}

int TLogView::LogLineIndex(int64_t Serial) const {
  const int64_t Index = TConsole::LogNewest - (LogLinesAdded() - Serial);
  return Index >= FConsole.LogFirst && Index <= TConsole::LogNewest ? static_cast<int>(Index) : -1;
}

void TLogView::NotifyLogRows() {
  int First, Last;
  LogShown(First, Last);
  const int64_t NewFirst = LogLineSerial(First), NewLast = LogLineSerial(Last);
  if (NewFirst == LogRowsFirst && NewLast == LogRowsLast) return;
  const int64_t OldFirst = LogRowsFirst, OldLast = LogRowsLast;
  LogRowsFirst = NewFirst;
  LogRowsLast = NewLast;
  // Rows are made when a client asks for them; without a listener there are none to end.
  if (!LogListened()) return;
  LogRowsShownChanged(FBox, OldFirst, OldLast, NewFirst, NewLast);
}

void TLogView::AnnounceLine(const TLogLine* Dropped) {
  if (!LogListened()) {
    NotifyLogRows();  // only notes the lines shown
    return;
  }
  if (!Speech) Speech = new TLogSpeech(*this, this);
  const QString Text = LogLineText(TConsole::LogNewest);
  if (Speech->Pacing()) {
    Speech->LineAdded(FConsole.LogLines[TConsole::LogNewest].Color, Text);
    return;
  }
  NotifyLogRows();
  // The text: the oldest line of a full store went, the new line came at the end.
  if (Dropped) {
    QAccessibleTextRemoveEvent Removed(FBox, 0,
                                       DecodeConsoleText(Dropped->Text()) + QLatin1Char('\n'));
    NotifyAccessible(Removed);
  }
  QAccessibleTextInsertEvent Inserted(FBox, LogText().size() - Text.size() - 1,
                                      Text + QLatin1Char('\n'));
  NotifyAccessible(Inserted);
  Speech->LineAdded(FConsole.LogLines[TConsole::LogNewest].Color, Text);
}

// ---------------------------------------------------------------------------------------
// Marks of the typed lines

const TLineMarks& TLogView::MarksOf(int Index) const {
  static const TLineMarks None;
  const int64_t Number = FConsole.LinesAdded - (TConsole::LogNewest - Index);
  if (Index < FConsole.LogFirst || Index > TConsole::LogNewest || Number <= 0) return None;
  return FMarks[static_cast<size_t>(Number) % FMarks.size()];
}

const std::string& TLogView::LineTipOf(int Index) const {
  static const std::string None;
  const int64_t Number = FConsole.LinesAdded - (TConsole::LogNewest - Index);
  if (Index < FConsole.LogFirst || Index > TConsole::LogNewest || Number <= 0) return None;
  return FLineTips[static_cast<size_t>(Number) % FLineTips.size()];
}

bool TLogView::SpanEdges(int Index, TTextSpan Span, int& Left, int& Right) const {
  const std::string_view Bytes = FConsole.LogLines[Index].Text();
  if (Span.Start > Bytes.size()) return false;  // cut off with the stored text
  const QString Text = DecodeConsoleText(Bytes);
  const QFontMetrics Metrics(FBox->font());
  const int A = TextOffset(Bytes, Span.Start);
  const int B = TextOffset(Bytes, Span.Start + Span.Length);
  Left = 1 + Metrics.horizontalAdvance(Text.left(A));
  // An empty piece (a missing expression) is marked as one blank's width.
  Right = B > A ? 1 + Metrics.horizontalAdvance(Text.left(B))
                : Left + Metrics.horizontalAdvance(QLatin1Char(' '));
  return true;
}

bool TLogView::PaintMarkedLine(QPainter& Painter, int Index, int X, int Baseline,
                               const QFontMetrics& Metrics) {
  const TLineMarks& Marks = MarksOf(Index);
  if (!Marks.Stop && !Marks.Ignored) return false;
  const TLogLine& Line = FConsole.LogLines[Index];
  const std::string_view Bytes = Line.Text();
  const QString Text = DecodeConsoleText(Bytes);
  const QColor Ink = LogPen(Line.Color);
  if (Marks.Ignored && Marks.Ignored->Start <= Bytes.size()) {
    // The tail is drawn in the log's colour faded halfway into the background.
    const int Cut = TextOffset(Bytes, Marks.Ignored->Start);
    Painter.setPen(Ink);
    Painter.drawText(X, Baseline, Text.left(Cut));
    QColor Faded = Ink;
    const QColor Base = FBox->palette().color(QPalette::Base);
    Faded.setRgb((Ink.red() + Base.red()) / 2, (Ink.green() + Base.green()) / 2,
                 (Ink.blue() + Base.blue()) / 2);
    Painter.setPen(Faded);
    Painter.drawText(X + Metrics.horizontalAdvance(Text.left(Cut)), Baseline, Text.mid(Cut));
  } else {
    Painter.setPen(Ink);
    Painter.drawText(X, Baseline, Text);
  }
  int Left = 0, Right = 0;
  if (Marks.Stop && SpanEdges(Index, *Marks.Stop, Left, Right)) {
    // A wavy line under the piece, as spelling checkers draw it, inside the line's own
    // height (an added line repaints only its own strip).
    const int Y = Baseline + std::max(1, Metrics.descent() - 1);
    QPainterPath Wave;
    Wave.moveTo(Left, Y);
    for (int At = Left, Up = 1; At < Right; At += 2, Up = 1 - Up)
      Wave.lineTo(std::min(At + 2, Right), Y - Up);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(QColor(220, 0, 0), 1));
    Painter.drawPath(Wave);
    Painter.restore();
  }
  return true;
}

QString TLogView::ToolTipAt(const QPoint& Pos) const {
  const int Index = LogLineAt(Pos.y());
  if (Index < 0) return {};
  const TLineMarks& Marks = MarksOf(Index);
  const std::string_view Bytes = FConsole.LogLines[Index].Text();
  int Left = 0, Right = 0;
  if (Marks.Stop && SpanEdges(Index, *Marks.Stop, Left, Right) && Pos.x() >= Left &&
      Pos.x() < Right) {
    if (!Marks.Reason.empty()) return DecodeConsoleText(Marks.Reason);
    const TTextSpan Piece{Marks.Stop->Start,
                          std::min(Marks.Stop->Length, Bytes.size() - Marks.Stop->Start)};
    return DecodeConsoleText(UnreadText(Bytes, Piece));
  }
  if (Marks.Ignored && SpanEdges(Index, *Marks.Ignored, Left, Right) && Pos.x() >= Left)
    return QString::fromUtf8(IgnoredTip.data(), static_cast<qsizetype>(IgnoredTip.size()));
  if (const std::string& Tip = LineTipOf(Index); !Tip.empty()) return DecodeConsoleText(Tip);
  // A line cut at the right edge is read whole here.
  const QString Text = LogLineText(Index);
  if (1 + QFontMetrics(FBox->font()).horizontalAdvance(Text) > FBox->width()) return Text;
  return {};
}

// ---------------------------------------------------------------------------------------
// Log colours

void TLogView::SyncLogPens() {
  const QColor Back = FBox->palette().color(QPalette::Base);
  const auto Background = static_cast<uint32_t>(Back.red() | Back.green() << 8 | Back.blue() << 16);
  if (Background == PenBackground) return;
  PenBackground = Background;
  Pens[0] = LogColor(ReadableLogColor(clNavy, Background));
  Pens[1] = LogColor(ReadableLogColor(clGreen, Background));
  Pens[2] = LogColor(ReadableLogColor(clMaroon, Background));
}

QColor TLogView::LogPen(uint32_t Color) const {
  switch (Color) {
    case clNavy:
      return Pens[0];
    case clGreen:
      return Pens[1];
    case clMaroon:
      return Pens[2];
    default:
      return LogColor(Color);
  }
}

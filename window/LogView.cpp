#include "window/LogView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "window/Aid.h"
#include "window/Main.h"

void TLogBox::paintEvent(QPaintEvent* Event) {
  QPainter Painter(this);
  FForm->LogPaint(Painter, Event->rect());
}

void TLogBox::resizeEvent(QResizeEvent*) {
  FForm->LogResized();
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
// Painting and the lines shown

void TMainForm::LogPaint(QPainter& Painter, const QRect& Area) {
  const QFontMetrics Metrics(Log->font());
  if (LineHeight == 0) LineHeight = std::max(1, Metrics.height());
  Painter.fillRect(Area, Log->palette().color(QPalette::Base));
  Painter.setFont(Log->font());
  SyncLogPens();
  int Y = Log->height() - LineHeight;
  // Only the lines that reach into Area: after a scroll that is the newest alone.
  for (int I = Console.ScrollPos(); Y > Area.top() - LineHeight && I >= Console.LogFirst;
       --I, Y -= LineHeight) {
    if (Y > Area.bottom()) continue;
    const TLogLine& Line = Console.LogLines[I];
    if (Aid && Aid->PaintLine(Painter, I, 1, Y + Metrics.ascent(), Metrics)) continue;
    Painter.setPen(LogPen(Line.Color));
    Painter.drawText(1, Y + Metrics.ascent(), DecodeConsoleText(Line.Text()));
  }
  if (Log->hasFocus()) {
    // A thin frame in the highlight colour along the edges; the lines keep the window's
    // background (a style's focus primitive may tint the whole box).
    Painter.setPen(QPen(Log->palette().color(QPalette::Highlight), FocusFrameWidth));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(QRectF(Log->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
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

// ---------------------------------------------------------------------------------------
// Scroll position and wheel

void TMainForm::LineAdded(uint32_t Color, std::string_view FullText) {
  if (Aid) Aid->LineAdded(Color, FullText);
  SyncScroller();
  // Now, not later: a running script shows each line as it comes. When the log showed
  // the newest line and still does, the lines drawn move up one line and only the new
  // one is drawn; a scale that makes a line a fraction of a device pixel, or anything
  // else, repaints the whole box.
  const qreal Scale = Log->devicePixelRatioF();
  const bool Follow = LogShownPos == TConsole::LogNewest &&
                      Console.ScrollPos() == TConsole::LogNewest && LineHeight > 0 &&
                      Log->isVisible() && !Log->hasFocus() && Scale == std::floor(Scale);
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

void TMainForm::SyncScroller() {
  const QSignalBlocker Block(Scroller);
  Scroller->setRange(Console.ScrollMin(), TConsole::LogNewest);
  Scroller->setValue(Console.ScrollPos());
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

void TMainForm::InstallWheelFilter() {
  WheelFilter = new TWheelFilter(this, [this](QObject* Watched, QWheelEvent* Event) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    return Widget && Widget->window() == this && HandleWheel(Event);
  });
  qApp->installEventFilter(WheelFilter);
}

bool TMainForm::HandleWheel(QWheelEvent* Event) {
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
      ZoomIn();
    else
      FormMouseWheelUp();
  }
  while (WheelRest <= -120) {
    WheelRest += 120;
    if (Zoom)
      ZoomOut();
    else
      FormMouseWheelDown();
  }
  Event->accept();
  return true;
}

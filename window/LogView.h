// The console log as the window shows it: a framed paint box and its scroll bar over the
// console's log store. The view owns the painting and the log colours, the scroll bar's
// mirror of the core's scroll numbers, the wheel over the window, the numbers of the
// lines, the marks of typed lines (console/Diagnosis.h), the log's own menu and what
// assistive technology learns of the log (LogAccessible.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include <QColor>
#include <QFrame>
#include <QString>

#include "console/Diagnosis.h"
#include "console/Console.h"
#include "window/LogAccessible.h"
#include "window/Shared.h"

class QAccessibleEvent;
class QAction;
class QFontMetrics;
class QKeyEvent;
class QMenu;
class QPainter;
class QScrollBar;
class QWheelEvent;
class TLogBox;

// Width in pixels of the frame that shows the log has the keyboard focus.
inline constexpr int FocusFrameWidth = 1;

class TLogView : public QFrame, public ILogLines {
  Q_OBJECT

 public:
  // Console must outlive the view; Accessible is where the log's events go.
  TLogView(TConsole& Console, const TAccessibleEvents& Accessible, QWidget* Parent = nullptr);
  ~TLogView() override;

  // The paint box (the control that takes the focus and has the accessible interface)
  // and the scroll bar.
  QWidget* Box() const override;
  QScrollBar* Scroller() const override { return FScroller; }
  const TConsole& Console() const override { return FConsole; }

  // ---- what the console host hears, passed on by the window
  // A line was added to the store (its number is the console's LinesAdded).
  void LineAdded(uint32_t Color, std::string_view FullText);
  // The scroll position or range changed.
  void ScrollChanged();
  // The stepper went on or off (a screen reader is told a run's output at its pace).
  void StepperChanged(bool On);
  // The console font changed: lines are measured again.
  void FontChanged();
  // The scroll bar takes the core's scroll range and position.
  void SyncScroller();

  // ---- the lines shown
  // Paints the part Area of the paint box (its paint event's rectangle).
  void Paint(QPainter& Painter, const QRect& Area);
  // Height of one line in pixels; 0 until the first paint measures it.
  int32_t LineHeight() const { return FLineHeight; }
  // Height of one line: LineHeight once the first paint measured it, else the font's.
  int32_t LogLineHeight() const override;
  // Store indices of the lines the paint box shows now, First (top) to Last (the scroll
  // position); First > Last when the box shows none.
  void LogShown(int& First, int& Last) const override;
  // Store index of the line shown at Y (paint box coordinates), -1 over empty space.
  int LogLineAt(int Y) const override;
  // Top edge of a stored line in paint box coordinates (may lie outside the box).
  int LogLineTop(int Index) const override;
  // A stored line's text as shown.
  QString LogLineText(int Index) const override;
  // The whole log, oldest line first, each line ended by "\n".
  QString LogText() const override;
  // The paint box changed its size: the lines it shows may have changed.
  void Resized();
  // Keys on the focused log: Up/Down/PageUp/PageDown/Home/End scroll, the Menu key opens
  // the log's menu, Ctrl+C copies the newest line shown, typing, Enter and paste go on in
  // the command box (TypedAhead). True when handled.
  bool LogKey(QKeyEvent* Key);
  // One notch of the wheel: away from the user one line older, toward one line newer.
  void WheelUp();
  void WheelDown();

  // ---- line numbers
  // Lines added to the log since start: the number of the newest line, which names each
  // line for as long as it is stored. The console core keeps the count.
  int64_t LogLinesAdded() const override { return FConsole.LinesAdded; }
  // The number of the line in store slot Index, and back: the slot of a line number, -1
  // once the line left the store.
  int64_t LogLineSerial(int Index) const override;
  int LogLineIndex(int64_t Serial) const override;

  // ---- marks of typed lines (a wavy underline where a failed line stops, the ignored
  // tail faded, each with a tooltip)
  // The marks of stored line Index (none for lines other than typed ones).
  const TLineMarks& MarksOf(int Index) const override;
  // The tooltip over all of stored line Index: for a compile error, where and why it
  // stopped; empty for other lines.
  const std::string& LineTipOf(int Index) const;
  // The tooltip over Pos (paint box coordinates): what a mark there means, else the
  // tooltip of the whole line, else the whole text of a line cut at the right edge, or
  // empty.
  QString ToolTipAt(const QPoint& Pos) const;

  // ---- colours
  // The pens of the log colours for the log's background now (see console/Contrast.h),
  // and the pen of a colour as the last SyncLogPens left them.
  void SyncLogPens();
  QColor LogPen(uint32_t Color) const;

  // ---- the log's menu: Copy Line, Copy All, Save Log As (the window adds its commands)
  QMenu* ContextMenu() const { return FContext; }
  // Shows the menu at GlobalPos. "Copy Line" takes the line under Pos (paint box
  // coordinates), or for a keyboard request the line at the scroll position.
  void ContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard);
  // Where a keyboard request opens the menu: at the line at the scroll position.
  QPoint MenuAnchor() const;
  void MCopyLineClick();
  void MCopyAllClick();
  void MSaveLogClick();
  // The "Save Log As" dialog: the file chosen, empty when cancelled. Replaceable, so that
  // tests answer it.
  std::function<QString()> LogFileAsker;

  // ---- assistive technology
  // Whether accessibility events are wanted, and sending one.
  bool LogListened() const override { return FAccessible.Listened(); }
  void NotifyAccessible(QAccessibleEvent& Event) const override { FAccessible.Send(Event); }
  // Rows of the lines no longer shown go, rows of the lines now shown come (their
  // events, when the lines shown changed since the last call).
  void NotifyLogRows() override;
  // The menu's own commands, and what a screen reader is told while the focus stays in
  // the command box (made with the first line told): for the window's tests.
  struct TParts {
    QAction* MCopyLine;
    QAction* MCopyAll;
    QAction* MSaveLog;
    TLogSpeech* Speech;
  };
  TParts Parts() const { return {MCopyLine, MCopyAll, MSaveLog, Speech}; }

 signals:
  // Ctrl with a wheel notch: the console font one step larger or smaller.
  void ZoomInRequested();
  void ZoomOutRequested();
  // A key typed on the focused log that belongs to the command box (text, Enter).
  void TypedAhead(QKeyEvent* Key);
  // Something failed that the window's error box is to say.
  void ErrorRaised(const QString& Message);
  // The Save Log As dialog closed (saved or cancelled).
  void DialogClosed();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Accessibility events of the log: a line added.
  void AnnounceLine(const TLogLine* Dropped);
  bool HandleWheel(QWheelEvent* Event);
  // Puts Text on the clipboard; the error box says so when it did not get there.
  void CopyToClipboard(const QString& Text);
  // Paints stored line Index at (X, Baseline) when it carries marks; false when it has
  // none and the plain drawing is to be used.
  bool PaintMarkedLine(QPainter& Painter, int Index, int X, int Baseline,
                       const QFontMetrics& Metrics);
  // Left and right edge (paint box coordinates) of a run of stored line Index.
  bool SpanEdges(int Index, TTextSpan Span, int& Left, int& Right) const;

  TConsole& FConsole;
  const TAccessibleEvents& FAccessible;
  QAction* MCopyLine = nullptr;
  QAction* MCopyAll = nullptr;
  QAction* MSaveLog = nullptr;
  TLogSpeech* Speech = nullptr;
  TLogBox* FBox = nullptr;
  QScrollBar* FScroller = nullptr;
  QMenu* FContext = nullptr;
  QObject* FWheelFilter = nullptr;
  int32_t FLineHeight = 0;
  // Wheel deltas from smooth-scrolling devices add up to whole notches.
  int WheelRest = 0;
  // The notches WheelRest adds up zoom (Ctrl held) rather than scroll.
  bool WheelZooms = false;
  // The line "Copy Line" copies, taken when the menu opened.
  QString LogMenuLine;
  // The oldest line of a full store, which the next added line pushes out; kept so that
  // its removal can be told to assistive technology.
  bool LogFull = false;
  TLogLine LogOldest{};
  // Lines last reported as shown (their numbers, oldest and newest), see NotifyLogRows.
  int64_t LogRowsFirst = 0;
  int64_t LogRowsLast = -1;
  // The scroll position the paint box last showed; -1 when its drawing is not to be
  // moved (not painted yet, resized).
  int32_t LogShownPos = -1;
  // The log colours for the background they were last worked out for.
  uint32_t PenBackground = 0xFFFFFFFFu;
  QColor Pens[3];
  // Marks of the last LogSize lines added, by their number (the console's count).
  std::array<TLineMarks, TConsole::LogSize> FMarks{};
  // The tooltip over the whole of each of those lines, empty for most: a compile error's
  // line and reason.
  std::array<std::string, TConsole::LogSize> FLineTips{};
};

// The paint box of the log: hands its paint event to the view and tells it about new
// sizes.
class TLogBox : public TLogLinesBox {
  Q_OBJECT

 public:
  TLogBox(TLogView* View, QWidget* Parent) : TLogLinesBox(*View, Parent), FView(View) {}
  TLogView* View() const { return FView; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  TLogView* FView;
};

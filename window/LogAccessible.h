// The log's accessibility interface: the paint box as a list of the lines shown and as the
// whole log's text. The log view installs the factory once (QAccessible::installFactory).
//
// And what a screen reader is told while the focus stays in the command box: the lines a
// typed line added, a running program's output no faster than speech can follow, the
// end-of-run report and that a program waits for input. Screen readers present events of
// the focused control and announcements; the log never has the focus while the user
// types, so each of these goes out as an announcement (Qt 6.8 and later) or as a
// notification object that shows (older Qt; Orca speaks it wherever the focus is).
#pragma once

#include <cstdint>

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QAccessibleEvent;
class QAction;
class QMenuBar;
class QScrollBar;
class QTimer;
class TConsole;
struct TAccessibleEvents;
struct TLineMarks;

// What the accessibility code reads of the log and sends for it. The log view provides
// it; this code sees no more of the view, so the view can own it without a circle.
class ILogLines {
 public:
  virtual ~ILogLines() = default;

  // The paint box (the control with the accessible interface) and the scroll bar.
  virtual QWidget* Box() const = 0;
  virtual QScrollBar* Scroller() const = 0;
  virtual const TConsole& Console() const = 0;
  // The meanings are TLogView's (LogView.h).
  virtual void LogShown(int& First, int& Last) const = 0;
  virtual int LogLineAt(int Y) const = 0;
  virtual int LogLineTop(int Index) const = 0;
  virtual int32_t LogLineHeight() const = 0;
  virtual QString LogLineText(int Index) const = 0;
  virtual QString LogText() const = 0;
  virtual int64_t LogLinesAdded() const = 0;
  virtual int64_t LogLineSerial(int Index) const = 0;
  virtual int LogLineIndex(int64_t Serial) const = 0;
  virtual const TLineMarks& MarksOf(int Index) const = 0;
  virtual bool LogListened() const = 0;
  virtual void NotifyAccessible(QAccessibleEvent& Event) const = 0;
  virtual void NotifyLogRows() = 0;
};

// The control that carries the log's accessible interface: the factory recognises it by
// this class and reaches the lines through it.
class TLogLinesBox : public QWidget {
 public:
  TLogLinesBox(ILogLines& Lines, QWidget* Parent) : QWidget(Parent), FLines(Lines) {}
  ILogLines& Lines() const { return FLines; }

 private:
  ILogLines& FLines;
};

QAccessibleInterface* LogAccessibleFactory(const QString& ClassName, QObject* Object);

// The log's lines shown changed from the numbers OldFirst..OldLast to NewFirst..NewLast:
// the rows of the paint box's interface (when a client made one) follow, and say so.
void LogRowsShownChanged(QWidget* Box, int64_t OldFirst, int64_t OldLast, int64_t NewFirst,
                         int64_t NewLast);

// Also paces the log's own events: a screen reader works through the events in order, so
// the text and row events of the lines so far go out after each announcement, as one
// change. After a typed line that puts the answer before the line's own events (under
// load each costs a screen reader a tenth of a second or more); while a program runs,
// whose lines may come every millisecond, it keeps a screen reader from being busy for
// seconds after the run (and dropping events, announcements among them, to catch up).
class TLogSpeech : public QObject {
 public:
  // A running program's output is told at most once per RunInterval milliseconds; more
  // than MostLines lines at once are told as their number and the newest line.
  static constexpr int RunInterval = 3000;
  static constexpr int MostLines = 4;
  // A run's start is told once the run has gone on this many milliseconds, or with its
  // end-of-run report if it ended by then.
  static constexpr int StartGrace = 1000;
  // Notifications kept for a screen reader that is behind with its events.
  static constexpr int KeptNotices = 32;

  // Parent is the log view, whose lines Log are.
  TLogSpeech(ILogLines& Log, QObject* Parent);
  ~TLogSpeech() override;

  // A line was added to the log. The echo of typed input (navy) is not told again.
  void LineAdded(uint32_t Color, const QString& Text);
  // The stepper went off (a run ended, or waits for input) or on.
  void StepperChanged(bool On);
  // Whether the log's events wait for the next announcement (a typed line or a program
  // runs).
  bool Pacing() const { return FToldValid; }
  // Tells what is pending now. Timer calls it; tests call it instead of waiting.
  void Speak();
  // Paces Speak: at once after a typed line or a run's end, RunInterval while one runs.
  QTimer* Timer = nullptr;

 private:
  // Tells what is due in one announcement.
  void Announce();
  void Say(const QString& Text);
  // From here the log's changes wait for the next announcement (unless they already do).
  void Pace();
  // Tells the log's changes since the text FTold (the lines up to number FToldAdded): the
  // oldest lines that went and the new ones, then the rows.
  void TellLog();

  // What the next announcement tells, oldest first: a line added while no program step
  // ran (a result, a message, the end-of-run report) is a part of its own; a run of
  // output lines of the program is one part that counts them and keeps the newest.
  struct TPart {
    bool Output;
    int Lines;
    QString Newest;
  };

  ILogLines* FView;
  QList<TPart> FParts;
  // Something to tell: lines, or the stepper went off (a run ended or waits for input).
  bool FDue = false;
  // The log as last told while a typed line or a program runs; valid from the typed
  // line's echo or the stepper's start.
  bool FToldValid = false;
  QString FTold;
  int64_t FToldAdded = 0;
  // The number of the echo of the line typed last while no program ran, until its answer
  // is told (0: none): a line that failed on an expression is told with the reason.
  int64_t FEcho = 0;
  // The notifications shown last, oldest first (Qt before 6.8).
  QList<QAccessible::Id> FNotices;
};

// An action's enabled state changed: tells assistive technology, which Qt does not for
// actions on a menu bar. Bar is the widget that shows Action.
void NotifyActionEnabled(const TAccessibleEvents& Events, QWidget* Bar, QAction* Action);

// A list took the keyboard focus: tells its current item as the focus, after the list's
// own focus event. Qt tells the item first (while the list makes it current) and the list
// after it, so a screen reader that follows the last one names the list alone, never the
// item that Enter or the arrows act on.
void NotifyCurrentItem(const TAccessibleEvents& Events, QAbstractItemView* List);

// Widget's accessible description changed to Text: tells it in the form the AT-SPI
// clients read. Qt 6.4 sends the object itself as the event's data where the text
// belongs, and Orca 43's handler fails on that (IndexError), so a description that
// appears while the widget has the focus (the call hint) was never heard. Sent before Qt
// 6.8 only; later Qt sends the text.
void NotifyDescription(const TAccessibleEvents& Events, QWidget* Widget, const QString& Text);

// A command of the menu bar ran by its access key (Alt+S): Qt tells the bar's item as the
// focus as it highlights it, and nothing when the highlight goes, so a screen reader
// stays on the item while the keys go on to the command box, and ignores the box's events
// (its description among them). Unless the command moved the focus itself, the widget
// that has it is told as the focus again once the command ran.
void WatchMenuBarFocus(const TAccessibleEvents& Events, QMenuBar* Bar);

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

class QAction;
class QTimer;
class QWidget;
class TLogView;
struct TAccessibleEvents;

QAccessibleInterface* LogAccessibleFactory(const QString& ClassName, QObject* Object);

// Also paces the log's own events while a program runs: its lines may come every
// millisecond, and a screen reader that gets an event per line is busy for seconds after
// the run (and drops events, announcements among them, to catch up). While the stepper
// runs, the text and row events of the lines so far go out with each announcement and
// when the stepper stops, as one change.
class TLogSpeech : public QObject {
 public:
  // A running program's output is told at most once per RunInterval milliseconds; more
  // than MostLines lines at once are told as their number and the newest line.
  static constexpr int RunInterval = 3000;
  static constexpr int MostLines = 4;
  // Notifications kept for a screen reader that is behind with its events.
  static constexpr int KeptNotices = 32;

  explicit TLogSpeech(TLogView* View);
  ~TLogSpeech() override;

  // A line was added to the log. The echo of typed input (navy) is not told again.
  void LineAdded(uint32_t Color, const QString& Text);
  // The stepper went off (a run ended, or waits for input) or on.
  void StepperChanged(bool On);
  // Whether the log's events wait for the next announcement (a program runs).
  bool Pacing() const { return FToldValid; }
  // Tells what is pending now. Timer calls it; tests call it instead of waiting.
  void Speak();
  // Paces Speak: at once after a typed line or a run's end, RunInterval while one runs.
  QTimer* Timer = nullptr;

 private:
  void Say(const QString& Text);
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

  TLogView* FView;
  QList<TPart> FParts;
  // Something to tell: lines, or the stepper went off (a run ended or waits for input).
  bool FDue = false;
  // The log as last told while a program runs; valid from the stepper's start.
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

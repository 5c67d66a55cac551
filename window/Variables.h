// The variables panel: a list of every variable and its value (console/VariablesPanel.h),
// made when it first shows. It follows a running program at most 20 times a second and
// shows the values when the stepper stops; each row's tooltip holds the whole value.
// Typing on it goes on in the command box; Enter or a double-click on a row types its
// name there.
#pragma once

#include <array>

#include <QListWidget>
#include <QString>

#include "console/VariablesPanel.h"

class QKeyEvent;
class QSplitter;
class QTimer;
class QWidget;
class TConsole;
struct TAccessibleEvents;

class TVariablesPanel : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int PanelWidth = 150;

  // The panel becomes the last side panel of Splitter (hidden), taking its width from
  // ConsolePane (the splitter's stretching pane) when it shows. Console and Accessible
  // outlive the panel.
  TVariablesPanel(const TConsole& Console, const TAccessibleEvents& Accessible, QSplitter* Splitter,
                  QWidget* ConsolePane);

  bool Shown() const { return !isHidden(); }
  // Shows the panel, or hides it; returns whether it shows now.
  bool Toggle();

  // A line was added to the log: a shown panel follows a run at the gate's pace, and shows
  // the values at once when the stepper is off (the end-of-run report).
  void LineAdded();
  // The stepper went on (a shown panel follows the run) or off (the values as they are).
  void StepperChanged(bool On);
  // Shows the current values in the panel (only the rows that changed are touched).
  void RefreshVariables();
  // How often the values were read into the panel.
  int Refreshes() const { return FRefreshes; }

 signals:
  // Enter or a double-click on a row: its name is to be typed into the command box.
  void NameChosen(const QString& Name);
  // A key typed on the panel that belongs to the command box.
  void TypedAhead(QKeyEvent* Key);

 private:
  const TConsole& FConsole;
  const TAccessibleEvents& FAccessible;
  QSplitter* FSplitter;
  QWidget* FConsolePane;
  // While a program runs, the panel is read at most 20 times a second.
  TRefreshGate FGate;
  QTimer* FRunTimer = nullptr;
  std::array<double, 28> FShown{};
  bool FShownValid = false;
  int FRefreshes = 0;
};

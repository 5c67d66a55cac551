// The variables panel: a list of every variable and its value (console/VariablesPanel.h),
// made when it first shows. It follows a running program at most 20 times a second and
// shows the values when the stepper stops; each row's tooltip holds the whole value.
#pragma once

#include <array>

#include <QObject>
#include <QString>

#include "console/VariablesPanel.h"

class QListWidget;
class QListWidgetItem;
class QSplitter;
class QTimer;
class QWidget;
class TConsole;
struct TAccessibleEvents;

class TVariablesPanel : public QObject {
  Q_OBJECT

 public:
  static constexpr int PanelWidth = 150;

  // The panel becomes a side panel of Splitter, taking its width from Console (the
  // splitter's stretching pane). Console and Accessible outlive the panel.
  TVariablesPanel(const TConsole& Console, const TAccessibleEvents& Accessible,
                  QSplitter* Splitter, QWidget* ConsolePane, QObject* Parent);

  // The list; null until it first shows.
  QListWidget* Variables = nullptr;
  bool Shown() const;
  // Shows the panel, or hides it; returns whether it shows now.
  bool Toggle();

  // A line was added to the log: a shown panel follows a run at the gate's pace, and shows
  // the values at once when the stepper is off (the end-of-run report).
  void LineAdded();
  // The stepper went on (a shown panel follows the run) or off (the values as they are).
  void StepperChanged(bool On);
  // Shows the current values in the panel (only the rows that changed are touched).
  void RefreshVariables();
  int VariablesRefreshes = 0;  // how often the values were read into the panel

 signals:
  // Enter or a double-click on a row: its name is to be typed into the command box.
  void NameChosen(const QString& Name);

 private:
  void ShowVariablesRows();

  const TConsole& FConsole;
  const TAccessibleEvents& FAccessible;
  QSplitter* FSplitter;
  QWidget* FConsolePane;
  // While a program runs, the panel is read at most 20 times a second.
  TRefreshGate FGate;
  QTimer* FRunTimer = nullptr;
  std::array<double, 28> FShown{};
  bool FShownValid = false;
};

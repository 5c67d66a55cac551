/*
 * Mirrors the engine's variable cells in a list whose rows are made once, without text, and filled
 * in by RefreshVariables. Log lines, stepper changes and a 50 ms timer all lead to that method,
 * which compares the cells with the copy in FShown and rewrites the rows that differ. A hidden
 * panel ignores these triggers, so Toggle drops the copy's validity before it reads the values
 * again.
 */
#include "window/Variables.h"

#include <chrono>
#include <cstring>

#include <QApplication>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>

#include "console/Console.h"
#include "engine/fparse.h"
#include "window/LogAccessible.h"
#include "window/Shared.h"

namespace {

// Steady rather than wall-clock time, so setting the system clock cannot disturb the gate's
// pacing.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QString FromBytes(std::string_view Bytes) {
  return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

}  // namespace

TVariablesPanel::TVariablesPanel(const TConsole& Console, const TAccessibleEvents& Accessible,
                                 QSplitter* Splitter, QWidget* ConsolePane)
    : QListWidget(nullptr),
      FConsole(Console),
      FAccessible(Accessible),
      FSplitter(Splitter),
      FConsolePane(ConsolePane) {
  setObjectName(QStringLiteral("Variables"));
  setAccessibleName(QStringLiteral("Variables"));
  setAccessibleDescription(
      QStringLiteral("Every variable and its value; Enter or a double-click types its name"));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // The name comes from the row's user data, since its text also holds " = " and the value.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
    if (Item) emit NameChosen(Item->data(Qt::UserRole).toString());
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
    if (Now == this) NotifyCurrentItem(FAccessible, this);
  });
  new TListKeys(this, [this](QKeyEvent* Key) { emit TypedAhead(Key); });
  // Row order matters: RefreshVariables matches rows, cells and items by index alone.
  for (const TVariableRow& Row : VariableRows()) {
    auto* Item = new QListWidgetItem(this);
    Item->setData(Qt::UserRole, FromBytes(Row.Insert));
  }
  hide();
  Splitter->addWidget(this);
  Splitter->setStretchFactor(Splitter->indexOf(this), 0);

  FRunTimer = new QTimer(this);
  FRunTimer->setObjectName(QStringLiteral("RunTimer"));
  FRunTimer->setInterval(50);
  connect(FRunTimer, &QTimer::timeout, this, [this] {
    if (!Shown()) {
      FRunTimer->stop();
      return;
    }
    // The stopped timer still does this tick's refresh, so the last values of a run get shown.
    if (!FConsole.StepperOn) FRunTimer->stop();
    RefreshVariables();
  });
}

bool TVariablesPanel::Toggle() {
  if (Shown()) {
    hide();
    FRunTimer->stop();
    return false;
  }
  // FShown starts as zeros and the rows without text: if it counted as valid, a variable holding
  // 0.0 would compare equal and its row would stay blank.
  FShownValid = false;
  RefreshVariables();
  // The panel takes its width from the console's side.
  ShowSidePanel(FSplitter, FConsolePane, this, PanelWidth);
  if (FConsole.Running()) FRunTimer->start();
  return true;
}

void TVariablesPanel::LineAdded() {
  if (!Shown()) return;
  // The end-of-run report comes after the stepper stopped: no more following then.
  if (!FConsole.StepperOn) {
    FGate.Reset();
    RefreshVariables();
  } else {
    if (!FRunTimer->isActive()) FRunTimer->start();
    // When the gate refuses, the running timer picks up the values on a later tick.
    if (FGate.Ask(NowMs())) RefreshVariables();
  }
}

void TVariablesPanel::StepperChanged(bool On) {
  if (!Shown()) return;
  FGate.Reset();
  if (On) {
    FRunTimer->start();
    return;
  }
  FRunTimer->stop();
  RefreshVariables();
}

void TVariablesPanel::RefreshVariables() {
  static_assert(sizeof(Vars.Cells) == sizeof(double) * 28);
  // Comparing bytes, not numbers, lets an unchanged NaN count as equal, while 0.0 turning into
  // -0.0 counts as a change.
  if (FShownValid && std::memcmp(FShown.data(), Vars.Cells, sizeof Vars.Cells) == 0) return;
  ++FRefreshes;
  const std::vector<TVariableRow> Rows = VariableRows();
  for (int I = 0; I < static_cast<int>(Rows.size()) && I < count(); ++I) {
    if (FShownValid && std::memcmp(&FShown[static_cast<size_t>(I)], &Vars.Cells[I], sizeof(double)) == 0)
      continue;
    const QString Text =
        FromBytes(Rows[static_cast<size_t>(I)].Name) + QStringLiteral(" = ") + FromBytes(Rows[static_cast<size_t>(I)].Value);
    // The row may be narrower than a long value: the tooltip shows it whole.
    item(I)->setText(Text);
    item(I)->setToolTip(Text);
  }
  // Copied only after the loop, which still needs the old values to find the changed rows.
  std::memcpy(FShown.data(), Vars.Cells, sizeof Vars.Cells);
  FShownValid = true;
}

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
                                 QSplitter* Splitter, QWidget* ConsolePane, QObject* Parent)
    : QObject(Parent),
      FConsole(Console),
      FAccessible(Accessible),
      FSplitter(Splitter),
      FConsolePane(ConsolePane) {
  setObjectName(QStringLiteral("VariablesPanel"));
  FRunTimer = new QTimer(this);
  FRunTimer->setInterval(50);
  connect(FRunTimer, &QTimer::timeout, this, [this] {
    if (!Shown()) {
      FRunTimer->stop();
      return;
    }
    if (!FConsole.StepperOn) FRunTimer->stop();
    RefreshVariables();
  });
}

bool TVariablesPanel::Shown() const {
  return Variables && !Variables->isHidden();
}

bool TVariablesPanel::Toggle() {
  if (Shown()) {
    Variables->hide();
    FRunTimer->stop();
    return false;
  }
  if (!Variables) {
    Variables = new QListWidget;
    Variables->setObjectName(QStringLiteral("Variables"));
    Variables->setAccessibleName(QStringLiteral("Variables"));
    Variables->setAccessibleDescription(
        QStringLiteral("Every variable and its value; Enter or a double-click types its name"));
    Variables->setSelectionMode(QAbstractItemView::SingleSelection);
    Variables->setUniformItemSizes(true);
    connect(Variables, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
      if (Item) emit NameChosen(Item->data(Qt::UserRole).toString());
    });
    connect(qApp, &QApplication::focusChanged, Variables, [this](QWidget*, QWidget* Now) {
      if (Now == Variables) NotifyCurrentItem(FAccessible, Variables);
    });
    FSplitter->addWidget(Variables);
    FSplitter->setStretchFactor(FSplitter->indexOf(Variables), 0);
    ShowVariablesRows();
  }
  FShownValid = false;
  RefreshVariables();
  // The panel takes its width from the console's side.
  ShowSidePanel(FSplitter, FConsolePane, Variables, PanelWidth);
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

void TVariablesPanel::ShowVariablesRows() {
  for (const TVariableRow& Row : VariableRows()) {
    auto* Item = new QListWidgetItem(Variables);
    Item->setData(Qt::UserRole, FromBytes(Row.Insert));
  }
}

void TVariablesPanel::RefreshVariables() {
  if (!Variables) return;
  static_assert(sizeof(Vars.Cells) == sizeof(double) * 28);
  if (FShownValid && std::memcmp(FShown.data(), Vars.Cells, sizeof Vars.Cells) == 0) return;
  ++VariablesRefreshes;
  const std::vector<TVariableRow> Rows = VariableRows();
  for (int I = 0; I < static_cast<int>(Rows.size()) && I < Variables->count(); ++I) {
    if (FShownValid && std::memcmp(&FShown[static_cast<size_t>(I)], &Vars.Cells[I], sizeof(double)) == 0)
      continue;
    const QString Text =
        FromBytes(Rows[static_cast<size_t>(I)].Name) + QStringLiteral(" = ") + FromBytes(Rows[static_cast<size_t>(I)].Value);
    // The row may be narrower than a long value: the tooltip shows it whole.
    Variables->item(I)->setText(Text);
    Variables->item(I)->setToolTip(Text);
  }
  std::memcpy(FShown.data(), Vars.Cells, sizeof Vars.Cells);
  FShownValid = true;
}

// The window's keys beyond typing (Esc, F1, zoom, quit, Copy Last Result) and the zoom
// of the console font.
#include <algorithm>
#include <iterator>

#include <QKeyEvent>

#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/Main.h"

namespace {

// The sizes zooming steps through, in points.
constexpr int ZoomSteps[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48};
// Ties both ends of the table to the limits SetConsoleFontSize clamps to, so each step zooming can
// pick is applied as it stands. The table has to stay in ascending order for the searches in
// ZoomIn and ZoomOut.
static_assert(ZoomSteps[0] == TMainForm::ConsoleFontMin);
static_assert(std::size(ZoomSteps) > 0 &&
              ZoomSteps[std::size(ZoomSteps) - 1] == TMainForm::ConsoleFontMax);

bool IsZoomIn(const QKeyEvent* Key) {
  // Ctrl with "+" on the main keys or the keypad, or with "=" (the "+" key unshifted).
  return (Key->modifiers() & Qt::ControlModifier) &&
         (Key->key() == Qt::Key_Plus || Key->key() == Qt::Key_Equal);
}

}  // namespace

// Returns true when the key was used. Zoom keys only ask for Ctrl, whatever else is held, since
// "+" may need Shift; the other keys want exactly their modifiers.
bool TMainForm::WindowKey(QKeyEvent* Key) {
  const Qt::KeyboardModifiers Mods =
      Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                          Qt::MetaModifier);
  if (Key->key() == Qt::Key_Escape && Mods == Qt::NoModifier) {
    EscapePressed();
    return true;
  }
  if (Key->key() == Qt::Key_F1 && Mods == Qt::NoModifier) {
    Guarded([this] { MHelpClick(); });
    return true;
  }
  if (IsZoomIn(Key)) {
    ZoomIn();
    return true;
  }
  if ((Mods & Qt::ControlModifier) && Key->key() == Qt::Key_Minus) {
    ZoomOut();
    return true;
  }
  if ((Mods & Qt::ControlModifier) && Key->key() == Qt::Key_0) {
    SetConsoleFontSize(ConsoleFontDefault);
    return true;
  }
  if (Mods == (Qt::ControlModifier | Qt::ShiftModifier) && Key->key() == Qt::Key_C) {
    Guarded([this] { MCopyResultClick(); });
    return true;
  }
  if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_G) {
    Guarded([this] { MShowGraphClick(); });
    return true;
  }
  if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_Q) {
    close();
    return true;
  }
  return false;
}

void TMainForm::keyPressEvent(QKeyEvent* Event) {
  // Keys that a control of the window left alone come here.
  if (WindowKey(Event)) return;
  QMainWindow::keyPressEvent(Event);
}

// Each press does just one thing: close the popup, else end the run, else clear the box.
void TMainForm::EscapePressed() {
  if (FCommandBox->ClosePopupByKey()) return;
  if (Console.Running()) {
    // Dropped before the run is ended, so that no waiting line is left to follow it.
    Console.DropPendingLines();
    MTerminateClick();
  } else {
    FCommandBox->Clear();
  }
}

// ---------------------------------------------------------------------------------------
// Zoom

void TMainForm::SetConsoleFontSize(int Points) {
  Points = std::clamp(Points, int{ConsoleFontMin}, int{ConsoleFontMax});
  if (Points == FConsoleFontSize) return;
  // Stored before the two views are told; the early return above spares them the work when the
  // size stays the same.
  FConsoleFontSize = Points;
  QFont Font = PConsole->font();
  Font.setPointSizeF(Points);
  PConsole->setFont(Font);
  FCommandBox->FontChanged();
  FLogView->FontChanged();
}

void TMainForm::ZoomIn() {
  // The first step above the current size: 12 gives 14, and so does 13, which is not in the table.
  // At 48 there is none and nothing happens.
  const int* Next = std::upper_bound(std::begin(ZoomSteps), std::end(ZoomSteps), FConsoleFontSize);
  if (Next != std::end(ZoomSteps)) SetConsoleFontSize(*Next);
}

void TMainForm::ZoomOut() {
  // Finds the first step not below the size, then takes the one before it: 14 gives 12, and 13
  // does too. At 6 there is none before, so the size stays.
  const int* Next = std::lower_bound(std::begin(ZoomSteps), std::end(ZoomSteps), FConsoleFontSize);
  if (Next != std::begin(ZoomSteps)) SetConsoleFontSize(*(Next - 1));
}

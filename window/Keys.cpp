// The window's keys beyond typing (Esc, F1, the focused log and script list, zoom), the
// paste into the command box and the command box's hint.
#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "console/Contrast.h"
#include "console/TypedLines.h"
#include "window/LogView.h"
#include "window/LongLine.h"
#include "window/Main.h"

namespace {

// The sizes zooming steps through, in points.
constexpr int ZoomSteps[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48};
static_assert(ZoomSteps[0] == TMainForm::ConsoleFontMin);
static_assert(std::size(ZoomSteps) > 0 &&
              ZoomSteps[std::size(ZoomSteps) - 1] == TMainForm::ConsoleFontMax);

bool IsZoomIn(const QKeyEvent* Key) {
  // Ctrl with "+" on the main keys or the keypad, or with "=" (the "+" key unshifted).
  return (Key->modifiers() & Qt::ControlModifier) &&
         (Key->key() == Qt::Key_Plus || Key->key() == Qt::Key_Equal);
}

}  // namespace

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

void TMainForm::EscapePressed() {
  if (Console.Running()) {
    Console.DropPendingLines();
    MTerminateClick();
  } else {
    InputLine->Clear();
  }
}

bool TMainForm::LogKey(QKeyEvent* Key) {
  if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  TLogMove Move;
  switch (Key->key()) {
    case Qt::Key_Up: Move = TLogMove::LineOlder; break;
    case Qt::Key_Down: Move = TLogMove::LineNewer; break;
    case Qt::Key_PageUp: Move = TLogMove::PageOlder; break;
    case Qt::Key_PageDown: Move = TLogMove::PageNewer; break;
    case Qt::Key_Home: Move = TLogMove::Oldest; break;
    case Qt::Key_End: Move = TLogMove::Newest; break;
    default: return false;
  }
  // A page is the lines that fit whole into the box.
  Console.MoveLog(Move, Log->height() / LogLineHeight());
  return true;
}

bool TMainForm::ScriptsKey(QKeyEvent* Key) {
  if (Key->key() == Qt::Key_Menu ||
      (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
    ScriptsContextPopup(QPoint(), QPoint(), true);
    return true;
  }
  if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter) return false;
  if (Scripts->isEnabled()) ScriptsDblClick();
  return true;
}

// ---------------------------------------------------------------------------------------
// Paste

void TMainForm::PasteText(const QString& Text) {
  TSplitText Split = SplitTypedText(EncodeConsoleText(Text));
  const QString Rest = DecodeConsoleText(Split.Rest);
  if (Split.Lines.empty()) {
    // No complete line: the text goes into the box whole, at the caret.
    InputLine->Insert(Rest);
    return;
  }
  // The first line goes on from the text before the caret; the rest of the box follows
  // the last, unfinished, line.
  const QString Box = InputLine->Text();
  const int Start = InputLine->SelectionStart();
  const int End = InputLine->SelectionEnd();
  Split.Lines.front().insert(0, EncodeConsoleText(Box.left(Start)));
  InputLine->SetText(Rest + Box.mid(End), static_cast<int>(Rest.size()));
  Guarded([&] { Console.QueueLines(std::move(Split.Lines)); });
}

void TMainForm::LineKept(std::string_view Line) {
  InputLine->SetText(DecodeConsoleText(Line));
}

bool TMainForm::InputPasteEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Paste) && !EInput->isReadOnly()) {
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        return true;
      }
      return false;
    case QEvent::MouseButtonRelease: {
      // X11's middle-button paste of the selection.
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      QClipboard* Clipboard = QGuiApplication::clipboard();
      if (Mouse->button() != Qt::MiddleButton || !Clipboard->supportsSelection()) return false;
      EInput->setCursorPosition(EInput->cursorPositionAt(Mouse->position().toPoint()));
      PasteText(Clipboard->text(QClipboard::Selection));
      return true;
    }
    case QEvent::Drop: {
      auto* Drop = static_cast<QDropEvent*>(Event);
      if (!Drop->mimeData()->hasText() || Drop->source() == EInput) return false;
      EInput->setCursorPosition(EInput->cursorPositionAt(Drop->position().toPoint()));
      PasteText(Drop->mimeData()->text());
      Drop->acceptProposedAction();
      return true;
    }
    case QEvent::ContextMenu: {
      // The box's own menu, with its Paste going through PasteText.
      auto* Request = static_cast<QContextMenuEvent*>(Event);
      QMenu* Menu = EInput->createStandardContextMenu();
      Menu->setAttribute(Qt::WA_DeleteOnClose);
      for (QAction* Action : Menu->actions()) {
        if (Action->objectName() != QLatin1String("edit-paste")) continue;
        Action->disconnect();
        connect(Action, &QAction::triggered, this, [this] {
          PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        });
      }
      InputLine->AdaptMenu(Menu);
      AddWindowCommands(Menu);
      Menu->popup(Request->globalPos());
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Zoom

void TMainForm::SetConsoleFontSize(int Points) {
  Points = std::clamp(Points, int{ConsoleFontMin}, int{ConsoleFontMax});
  if (Points == FConsoleFontSize) return;
  FConsoleFontSize = Points;
  QFont Font = PConsole->font();
  Font.setPointSizeF(Points);
  PConsole->setFont(Font);
  // The command box grows with a font that no longer fits its 23 pixels.
  const int Text = QFontMetrics(Font).height();
  EInput->setFixedHeight(std::max(23, Text + 6));
  PInput->setFixedHeight(EInput->height() + 2);
  LineHeight = 0;  // measured again by the next paint
  LogShownPos = -1;
  Log->update();
  NotifyLogRows();
}

void TMainForm::ZoomIn() {
  const int* Next = std::upper_bound(std::begin(ZoomSteps), std::end(ZoomSteps), FConsoleFontSize);
  if (Next != std::end(ZoomSteps)) SetConsoleFontSize(*Next);
}

void TMainForm::ZoomOut() {
  const int* Next = std::lower_bound(std::begin(ZoomSteps), std::end(ZoomSteps), FConsoleFontSize);
  if (Next != std::begin(ZoomSteps)) SetConsoleFontSize(*(Next - 1));
}

// ---------------------------------------------------------------------------------------
// The command box's hint

QString TMainForm::InputHint() const {
  if (Console.Waiting())
    return QStringLiteral("answer for ") + DecodeConsoleText(std::string_view(&Console.InputVar, 1));
  return QString::fromUtf8(Console.Running() ? RunningHint : IdleHint);
}

void TMainForm::UpdateInputHint() {
  const QString Hint = InputHint();
  if (EInput->placeholderText() != Hint) EInput->setPlaceholderText(Hint);
}

// ---------------------------------------------------------------------------------------
// Log colours

void TMainForm::SyncLogPens() {
  const QColor Back = Log->palette().color(QPalette::Base);
  const auto Background = static_cast<uint32_t>(Back.red() | Back.green() << 8 | Back.blue() << 16);
  if (Background == PenBackground) return;
  PenBackground = Background;
  Pens[0] = LogColor(ReadableLogColor(clNavy, Background));
  Pens[1] = LogColor(ReadableLogColor(clGreen, Background));
  Pens[2] = LogColor(ReadableLogColor(clMaroon, Background));
}

QColor TMainForm::LogPen(uint32_t Color) const {
  switch (Color) {
    case clNavy: return Pens[0];
    case clGreen: return Pens[1];
    case clMaroon: return Pens[2];
    default: return LogColor(Color);
  }
}

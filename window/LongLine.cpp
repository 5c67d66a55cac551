/*
 * Lets an edit box work on a line too long for it by keeping the text in the model FLine and
 * giving the box a window of it. In Plain mode the box owns the text, in Long mode it shows a part
 * of the model's line, and in Tracked mode it shows the whole line while the model still follows
 * the edits and answers undo and redo. Edits made in the box reach the model through
 * BoxTextChanged and BoxCaretMoved. Commands that edit the whole line change the model first and
 * then call Sync, which settles the mode and refreshes the box through Show.
 */
#include "window/LongLine.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include "window/Shared.h"

namespace {

std::u16string ToUtf16(const QString& Text) {
  return std::u16string(reinterpret_cast<const char16_t*>(Text.utf16()),
                        static_cast<size_t>(Text.size()));
}

// The QString takes its own copy of the characters, so the result stays valid when the model's
// text changes afterwards.
QString FromUtf16(std::u16string_view Text) {
  return QString(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
}

// The box's anchor: the end of its selection the caret is not at.
int BoxAnchor(const QLineEdit* Box) {
  if (!Box->hasSelectedText()) return Box->cursorPosition();
  // With 3 to 8 selected, a caret at 3 gives the anchor 8 and a caret at 8 gives the anchor 3.
  return Box->cursorPosition() == Box->selectionStart() ? Box->selectionEnd()
                                                        : Box->selectionStart();
}

bool IsAny(const QKeyEvent* Key, std::initializer_list<QKeySequence::StandardKey> Keys) {
  for (QKeySequence::StandardKey K : Keys)
    if (Key->matches(K)) return true;
  return false;
}

}  // namespace

// The box is also the QObject parent, so this object is destroyed together with the box it
// filters.
TLongLineBox::TLongLineBox(QLineEdit* Box) : QObject(Box), FBox(Box) {
  setObjectName(QStringLiteral("LongLine"));
  Box->installEventFilter(this);
  // Qt emits textEdited before textChanged, and does not emit it for setText, so the flag tells
  // BoxTextChanged whether the user or code changed the text.
  connect(Box, &QLineEdit::textEdited, this, [this] { FEdited = true; });
  connect(Box, &QLineEdit::textChanged, this, &TLongLineBox::BoxTextChanged);
  connect(Box, &QLineEdit::cursorPositionChanged, this, &TLongLineBox::BoxCaretMoved);
  connect(Box, &QLineEdit::selectionChanged, this, &TLongLineBox::BoxCaretMoved);
}

// ---------------------------------------------------------------------------------------
// The whole line

QString TLongLineBox::Text() const {
  if (!IsLong()) return FBox->text();
  // Converting a long line is costly, so the result is kept until a change of the model clears
  // FWholeValid.
  if (!FWholeValid) {
    FWhole = FromUtf16(FLine.Text());
    FWholeValid = true;
  }
  return FWhole;
}

int TLongLineBox::Length() const {
  return IsLong() ? static_cast<int>(FLine.Text().size()) : static_cast<int>(FBox->text().size());
}

QString TLongLineBox::Mid(int Start, int Count) const {
  if (!IsLong()) return FBox->text().mid(Start, Count);
  // substr throws when its start lies past the end, hence the clamping: -5 becomes 0, and a start
  // beyond the line becomes its length, which yields an empty string.
  const auto From = std::min(static_cast<size_t>(std::max(0, Start)), FLine.Text().size());
  return FromUtf16(
      std::u16string_view(FLine.Text()).substr(From, static_cast<size_t>(std::max(0, Count))));
}

// A negative Caret means the end of the text. A short text goes back to Plain mode and leaves the
// model unused; a long one is loaded into the model, and the box receives just the window.
void TLongLineBox::SetText(const QString& Text, int Caret) {
  const size_t At = Caret < 0 ? static_cast<size_t>(Text.size()) : static_cast<size_t>(Caret);
  if (!TLongLine::IsLong(static_cast<size_t>(Text.size()))) {
    FMode = TMode::Plain;
    FWholeValid = false;
    FBox->setText(Text);
    FBox->setCursorPosition(static_cast<int>(std::min(At, static_cast<size_t>(Text.size()))));
    return;
  }
  FLine.Reset(ToUtf16(Text), At);
  FMode = TMode::Long;
  FWhole = Text;
  FWholeValid = true;
  Show();
}

void TLongLineBox::Clear() {
  if (FMode == TMode::Plain) {
    FBox->clear();
    return;
  }
  // As the box's clear(): one step that undo takes back.
  FLine.Select(0, FLine.Text().size());
  FLine.ReplaceSelection(std::u16string_view());
  // The line is now empty, so Sync ends in Leave: the mode becomes Tracked rather than Plain,
  // which keeps undo with the model.
  Sync();
}

void TLongLineBox::Insert(const QString& Text) {
  if (!IsLong()) {
    // The insertion replaces the selection, so the length tested is the one afterwards: 100
    // characters with 20 selected plus 50 inserted make 130.
    const qsizetype Selected = FBox->hasSelectedText() ? FBox->selectedText().size() : 0;
    if (!TLongLine::IsLong(static_cast<size_t>(FBox->text().size() - Selected + Text.size()))) {
      FBox->insert(Text);
      return;
    }
    // The line becomes long: the box gets only the window, never the whole text.
    if (FMode == TMode::Plain) {
      // Needed from Plain mode alone, since in Tracked mode the model already holds the line, its
      // caret and its selection.
      FLine.Reset(ToUtf16(FBox->text()), static_cast<size_t>(FBox->cursorPosition()));
      FLine.Select(static_cast<size_t>(BoxAnchor(FBox)),
                   static_cast<size_t>(FBox->cursorPosition()));
    }
    // With the mode set beforehand, Sync goes straight to Show instead of through BecomeLong.
    FMode = TMode::Long;
  }
  FLine.ReplaceSelection(ToUtf16(Text));
  Sync();
}

int TLongLineBox::Caret() const {
  return IsLong() ? static_cast<int>(FLine.Caret()) : FBox->cursorPosition();
}

bool TLongLineBox::HasSelection() const {
  return IsLong() ? FLine.HasSelection() : FBox->hasSelectedText();
}

// Without a selection, start and end both give the caret, where the edit line's own functions
// would give -1.
int TLongLineBox::SelectionStart() const {
  if (!IsLong()) return FBox->hasSelectedText() ? FBox->selectionStart() : FBox->cursorPosition();
  return static_cast<int>(FLine.SelectionStart());
}

int TLongLineBox::SelectionEnd() const {
  if (!IsLong()) return FBox->hasSelectedText() ? FBox->selectionEnd() : FBox->cursorPosition();
  return static_cast<int>(FLine.SelectionEnd());
}

// ---------------------------------------------------------------------------------------
// Box and model in step

void TLongLineBox::Show() {
  // Writing to the box fires its change signals; the flag keeps BoxTextChanged and BoxCaretMoved
  // from feeding the window back into the model as if it were an edit.
  FShowing = true;
  const QString Window = FromUtf16(FLine.Window());
  if (FBox->text() != Window) FBox->setText(Window);
  const int Caret = static_cast<int>(FLine.BoxCaret());
  const int Anchor = static_cast<int>(FLine.BoxAnchor());
  if (Anchor == Caret)
    FBox->setCursorPosition(Caret);
  else
    FBox->setSelection(Anchor, Caret - Anchor);
  FShowing = false;
}

// The line has become short again. The box gets all of it, but setText has emptied the box's own
// undo history, so the mode is Tracked and LongKey hands undo and redo to the model.
void TLongLineBox::Leave() {
  FMode = TMode::Tracked;
  FWholeValid = false;
  FLine.WindowAll();
  Show();
}

void TLongLineBox::BecomeLong() {
  FMode = TMode::Long;
  FWholeValid = false;
  FLine.CentreOnCaret();
  Show();
}

// To be called after a change to the model's text. An undo or redo can carry the line across the
// length limit in either direction, so the mode is decided anew from the model's length.
void TLongLineBox::Sync() {
  FWholeValid = false;
  if (!TLongLine::IsLong(FLine.Text().size()))
    Leave();
  else if (IsLong())
    Show();
  else
    BecomeLong();
}

void TLongLineBox::BoxTextChanged() {
  const bool Edited = FEdited;
  // Cleared even when Show caused the signal, so a leftover flag cannot make a later setText pass
  // for a user's edit.
  FEdited = false;
  if (FShowing) return;
  const QString Box = FBox->text();
  const auto Caret = static_cast<size_t>(FBox->cursorPosition());
  const auto Anchor = static_cast<size_t>(BoxAnchor(FBox));
  // The box's text set by code that went past SetText (its setText, clear): that is the
  // whole line now.
  if (!Edited && FMode != TMode::Plain) FMode = TMode::Plain;
  switch (FMode) {
    case TMode::Plain:
      // The box's own edit made a short line long: from now on it shows a window.
      if (!TLongLine::IsLong(static_cast<size_t>(Box.size()))) return;
      FLine.Reset(ToUtf16(Box), Caret);
      FLine.Select(Anchor, Caret);
      BecomeLong();
      return;
    case TMode::Tracked:
      FLine.BoxEdited(ToUtf16(Box), Caret, Anchor);
      if (TLongLine::IsLong(FLine.Text().size())) BecomeLong();
      return;
    case TMode::Long:
      // Box holds the window's new text here, not the whole line; the model works the edit into
      // the rest. The box already shows the result, so no Show is needed while the line stays
      // long.
      FLine.BoxEdited(ToUtf16(Box), Caret, Anchor);
      FWholeValid = false;
      if (!TLongLine::IsLong(FLine.Text().size())) Leave();
      return;
  }
}

void TLongLineBox::BoxCaretMoved() {
  // In Plain mode the model is not kept up to date; it is loaded when the line becomes long.
  if (FShowing || FMode == TMode::Plain) return;
  FLine.BoxSelection(static_cast<size_t>(FBox->cursorPosition()),
                     static_cast<size_t>(BoxAnchor(FBox)), FBox->hasSelectedText());
}

// ---------------------------------------------------------------------------------------
// Commands on the whole line

void TLongLineBox::Undo() {
  if (FLine.Undo()) Sync();
}

void TLongLineBox::Redo() {
  if (FLine.Redo()) Sync();
}

void TLongLineBox::Copy() const {
  if (!FLine.HasSelection()) return;
  // As the edit line's own copy, which has no failure to report.
  PutOnClipboard(FromUtf16(FLine.SelectedText()));
}

void TLongLineBox::DeleteSelection() {
  if (!FLine.HasSelection()) return;
  FLine.ReplaceSelection(std::u16string_view());
  Sync();
}

void TLongLineBox::Cut() {
  // The copy has to come first, because DeleteSelection removes the text it reads.
  Copy();
  DeleteSelection();
}

void TLongLineBox::SelectAll() {
  FLine.Select(0, FLine.Text().size());
  FLine.CentreOnCaret();
  Show();
}

// Returns true when the key was dealt with here, which makes eventFilter withhold it from the box.
bool TLongLineBox::LongKey(QEvent* Event) {
  auto* Key = static_cast<QKeyEvent*>(Event);
  if (FMode == TMode::Tracked) {
    // The box holds the whole line; only undo and redo are the model's.
    if (FBox->isReadOnly()) return false;
    if (Key->matches(QKeySequence::Undo)) {
      Undo();
      return true;
    }
    if (Key->matches(QKeySequence::Redo)) {
      Redo();
      return true;
    }
    return false;
  }
  // Before the box sees the key, the window leaves the caret room to move in.
  if (FLine.Recentre()) {
    // Moving the window leaves the line as it was, so listeners to the box's signals are not told
    // of a change.
    const QSignalBlocker Quiet(FBox);
    Show();
  }
  if (FBox->isReadOnly()) return false;
  const size_t End = FLine.Text().size();
  if (IsAny(Key, {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock,
                  QKeySequence::MoveToStartOfDocument})) {
    // The box's own Home would stop at the start of the window; the model moves to the start of
    // the line.
    FLine.Select(0, 0);
  } else if (IsAny(Key, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock,
                         QKeySequence::MoveToEndOfDocument})) {
    FLine.Select(End, End);
  } else if (IsAny(Key, {QKeySequence::SelectStartOfLine, QKeySequence::SelectStartOfBlock,
                         QKeySequence::SelectStartOfDocument})) {
    // Select takes the anchor first and the caret second, so extending keeps the anchor: with the
    // anchor at 900 in a line of 5000, select-to-end gives Select(900, 5000).
    FLine.Select(FLine.Anchor(), 0);
  } else if (IsAny(Key, {QKeySequence::SelectEndOfLine, QKeySequence::SelectEndOfBlock,
                         QKeySequence::SelectEndOfDocument})) {
    FLine.Select(FLine.Anchor(), End);
  } else if (Key->matches(QKeySequence::SelectAll)) {
    FLine.Select(0, End);
  } else if (Key->matches(QKeySequence::Undo)) {
    // Undo refreshes the box itself through Sync, so this branch skips the centring below, which
    // serves the moves and selections.
    Undo();
    return true;
  } else if (Key->matches(QKeySequence::Redo)) {
    Redo();
    return true;
  } else if (Key->matches(QKeySequence::Copy)) {
    Copy();
    return true;
  } else if (Key->matches(QKeySequence::Cut)) {
    Cut();
    return true;
  } else if (FLine.SelectionBeyondWindow() &&
             (Key->key() == Qt::Key_Backspace || Key->key() == Qt::Key_Delete ||
              IsAny(Key, {QKeySequence::Delete, QKeySequence::Backspace,
                          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord}))) {
    // Left to the box, the key would delete just the part of the selection inside the window.
    DeleteSelection();
    return true;
  } else if (FLine.SelectionBeyondWindow() && !Key->text().isEmpty() &&
             Key->text().at(0).isPrint() &&
             !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    // Typing over a selection the box shows only part of replaces all of it.
    FLine.ReplaceSelection(ToUtf16(Key->text()));
    Sync();
    return true;
  } else {
    return false;  // the box does it in the window
  }
  // A move or a selection: the window goes where the caret went.
  FLine.CentreOnCaret();
  Show();
  return true;
}

bool TLongLineBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FBox && FMode != TMode::Plain) {
    if (Event->type() == QEvent::KeyPress && LongKey(Event)) return true;
    // Text from an input method does not come as a key press, so the window is given room here as
    // well; the event then goes on to the box.
    if (Event->type() == QEvent::InputMethod && IsLong() && FLine.Recentre()) {
      const QSignalBlocker Quiet(FBox);
      Show();
    }
  }
  return QObject::eventFilter(Watched, Event);
}

// Expects the edit line's standard context menu, whose actions are recognised by object name.
// Outside Plain mode the box's own undo, selection and copy do not cover the whole line, so these
// actions are pointed at the model.
void TLongLineBox::AdaptMenu(QMenu* Menu) {
  if (FMode == TMode::Plain) return;
  for (QAction* Action : Menu->actions()) {
    const QString Name = Action->objectName();
    void (TLongLineBox::*Command)() = nullptr;
    bool Enabled = true;
    if (Name == QLatin1String("edit-undo")) {
      Command = &TLongLineBox::Undo;
      Enabled = FLine.CanUndo();
    } else if (Name == QLatin1String("edit-redo")) {
      Command = &TLongLineBox::Redo;
      Enabled = FLine.CanRedo();
    } else if (Name == QLatin1String("edit-cut")) {
      Command = &TLongLineBox::Cut;
      Enabled = FLine.HasSelection() && !FBox->isReadOnly();
    } else if (Name == QLatin1String("edit-copy")) {
      Enabled = FLine.HasSelection();
      Action->disconnect();
      Action->setEnabled(Enabled);
      // Copy is const and does not fit the type of Command, so it is connected on its own.
      connect(Action, &QAction::triggered, this, [this] { Copy(); });
      continue;
    } else if (Name == QLatin1String("edit-delete")) {
      Command = &TLongLineBox::DeleteSelection;
      Enabled = FLine.HasSelection() && !FBox->isReadOnly();
    } else if (Name == QLatin1String("select-all")) {
      Command = &TLongLineBox::SelectAll;
    } else {
      // Other actions, such as paste, stay connected to the box, and their edits come back through
      // BoxTextChanged.
      continue;
    }
    // Without dropping the old connections a click would run the box's own command as well as this
    // one.
    Action->disconnect();
    Action->setEnabled(Enabled);
    connect(Action, &QAction::triggered, this, Command);
  }
}

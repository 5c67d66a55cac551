// The command box for a line of any length. A QLineEdit lays out its whole text on every
// change, which for a pasted megabyte takes most of a second per key; so while the line
// is longer than TLongLine::Threshold the box holds only a window of it around the caret
// (console/LongLine.h keeps the whole line, the window, the caret, the selection and the
// undo steps), and this adapter keeps the two in step. A shorter line the box holds whole
// and handles as it always does; once it was long, the model goes on following it (the
// box holding all of it) until the text is set anew, so that undo reaches back over the
// edits made while it was long.
//
// Whoever reads or writes the command box's text goes through Text() and SetText() (and
// the caret and selection below), never through the QLineEdit's own text(): for a long
// line that is only the window.
//
// For a long line the adapter takes over, on the whole line, what the box would do on the
// window alone: Home/End and Ctrl+Home/Ctrl+End (with Shift, selecting), select-all, copy,
// cut, Delete and Backspace of a selection that reaches beyond the window, typing over
// such a selection, undo and redo (its own steps: typing in a row and deleting in a row
// are one step each, as in the box). Word moves stop at the window's edge for one key.
#pragma once

#include <QObject>
#include <QString>

#include "console/LongLine.h"

class QEvent;
class QLineEdit;
class QMenu;

class TLongLineBox : public QObject {
  Q_OBJECT

 public:
  // Attach before anything else connects to the box's signals: the whole line is up to
  // date when the others hear of a change.
  explicit TLongLineBox(QLineEdit* Box);

  // Whether the box shows a window of a long line now.
  bool IsLong() const { return FMode == TMode::Long; }
  // The whole line, its length and a part of it.
  QString Text() const;
  int Length() const;
  QString Mid(int Start, int Count) const;
  // Puts Text into the box whole, the caret at Caret (its end when negative).
  void SetText(const QString& Text, int Caret = -1);
  // Empties the box as its own clear() does (a short line's clearing can be undone).
  void Clear();
  // Replaces the selection, or inserts at the caret, as the box's insert() does.
  void Insert(const QString& Text);
  // Caret and selection in positions of the whole line.
  int Caret() const;
  bool HasSelection() const;
  int SelectionStart() const;
  int SelectionEnd() const;

  // The box's standard context menu with its Undo, Redo, Cut, Copy, Delete and Select All
  // working on the whole line (for a long line; a short one keeps the box's own).
  void AdaptMenu(QMenu* Menu);

  // The model behind a long line (tests read its window).
  const TLongLine& Model() const { return FLine; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool LongKey(QEvent* Event);
  void BoxTextChanged();
  void BoxCaretMoved();
  // The model changed: the box shows its window (or the whole line once it is short).
  void Sync();
  // Puts the model's window, caret and selection into the box.
  void Show();
  // The line became short: the box holds it whole again, the model still follows it.
  void Leave();
  // The box's text (Plain) or the model's (Tracked) became long: the box shows a window.
  void BecomeLong();
  void Undo();
  void Redo();
  void Copy() const;
  void Cut();
  void SelectAll();
  void DeleteSelection();

  enum class TMode {
    Plain,    // a short line, the box's own
    Tracked,  // a short line that was long: the box holds it whole, the model follows
    Long,     // the box holds the model's window
  };
  QLineEdit* FBox;
  TLongLine FLine;
  TMode FMode = TMode::Plain;
  // Set while the adapter itself changes the box, whose signals it then ignores.
  bool FShowing = false;
  // The box said its text changes by an edit of the user's (typing, its undo, insert()),
  // not by its setText() or clear().
  bool FEdited = false;
  // The whole line as a QString, made when first asked for after a change.
  mutable QString FWhole;
  mutable bool FWholeValid = false;
};

// A command line too long for the edit box to lay out on every key. A text box shapes
// its whole text on each change (a megabyte takes most of a second), so for a long line
// the box holds only a window of it, a few thousand characters around the caret, and
// this model holds the whole line: the window's place, the caret and selection in
// positions of the whole line, and the undo steps of its edits.
//
// Positions count UTF-16 code units, as the box's do; a window never splits a pair of
// surrogates. The model knows nothing of the box: the front end tells it what the box
// did (BoxSelection, BoxEdited), asks it where the window goes (Recentre) and shows
// Window() with the caret and anchor at BoxCaret() and BoxAnchor().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TLongLine {
 public:
  // Lines longer than this go through a window; shorter ones the box holds whole.
  static constexpr size_t Threshold = 4096;
  // The window a recentre chooses: this long, the caret in its middle (or the line's
  // end inside it).
  static constexpr size_t WindowSize = 1024;
  // A caret this near a window edge with more of the line beyond it moves the window,
  // so that any key moves the caret at most this far before the next recentre.
  static constexpr size_t Margin = 256;
  // A window grown beyond this by typing is cut back to WindowSize.
  static constexpr size_t WindowMax = 2 * WindowSize;
  // How far before the caret the aids that follow each key (the call hint, the filter of
  // offered names) read a long line, so that a key costs the same anywhere in it.
  static constexpr size_t LookBack = 8192;

  static bool IsLong(size_t Length) { return Length > Threshold; }

  // A new whole line with the caret at Caret (clamped), nothing selected, no undo steps.
  void Reset(std::u16string Text, size_t Caret);

  const std::u16string& Text() const { return FText; }
  size_t Caret() const { return FCaret; }
  size_t Anchor() const { return FAnchor; }
  bool HasSelection() const { return FCaret != FAnchor; }
  size_t SelectionStart() const { return FCaret < FAnchor ? FCaret : FAnchor; }
  size_t SelectionEnd() const { return FCaret < FAnchor ? FAnchor : FCaret; }
  std::u16string_view SelectedText() const;
  // Whether the selection reaches beyond the window, so that the box shows only part.
  bool SelectionBeyondWindow() const;

  // ---- the window
  size_t WindowStart() const { return FStart; }
  size_t WindowLength() const { return FLength; }
  std::u16string_view Window() const { return std::u16string_view(FText).substr(FStart, FLength); }
  // The caret and the anchor as the box shows them (the anchor clamped into the window).
  size_t BoxCaret() const { return FCaret - FStart; }
  size_t BoxAnchor() const;
  // Moves the window when the caret came within Margin of an edge with more of the line
  // beyond it, or the window outgrew WindowMax. True when it moved: the box is to show
  // the new window.
  bool Recentre();
  // Puts the window around the caret whether or not it needs to move.
  void CentreOnCaret();
  // Makes the window the whole line (the box holds all of a line that became short).
  void WindowAll() { SetWindow(0, FText.size()); }

  // ---- what the box did
  // The user moved the caret or changed the selection in the box (box positions). When
  // the box still selects and its anchor stayed where the model's was shown, the anchor
  // stays where it is in the whole line (it may lie beyond the window).
  void BoxSelection(size_t Caret, size_t Anchor, bool Selected);
  // The box's own edit (typing, deleting, its drop) turned the window into NewWindow;
  // Caret and Anchor are the box's after the edit. The change is spliced into the line
  // as an undo step.
  void BoxEdited(std::u16string_view NewWindow, size_t Caret, size_t Anchor);

  // ---- edits and moves on the whole line
  // Selects from Anchor to Caret (whole positions, clamped).
  void Select(size_t Anchor, size_t Caret);
  // Replaces the selection (or inserts at the caret) with Text, the caret after it.
  void ReplaceSelection(std::u16string_view Text);
  // Undo and redo of the edits since Reset; false when there is none.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !FDone.empty(); }
  bool CanRedo() const { return !FUndone.empty(); }

 private:
  // One edit: at At, Removed was replaced by Inserted.
  struct TStep {
    size_t At;
    std::u16string Removed;
    std::u16string Inserted;
  };
  // Replaces [At, At + Length) with Text as an undo step (merged with the step before
  // when both are typing or both deleting at the same place, as the box does).
  void Splice(size_t At, size_t Length, std::u16string_view Text);
  void Apply(size_t At, size_t Length, std::u16string_view Text);
  // The window [Start, End) widened so that neither edge splits a surrogate pair.
  void SetWindow(size_t Start, size_t End);

  std::u16string FText;
  size_t FStart = 0;
  size_t FLength = 0;
  size_t FCaret = 0;
  size_t FAnchor = 0;
  std::vector<TStep> FDone;
  std::vector<TStep> FUndone;
  // Whether the next edit may join the last step (no caret move, undo or redo since).
  bool FMergeable = false;
};

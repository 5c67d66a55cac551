/*
 * Keeps a whole line of UTF-16 text and a movable window onto it, with caret and anchor as
 * positions in the whole line. Reports from the edit box arrive in window positions and are
 * shifted by FStart; a changed window is compared with the old one to find the single stretch that
 * differs. Edits go through Splice, which records a step and then changes the text, while Undo and
 * Redo move steps between two stacks and apply them directly. After BoxSelection, BoxEdited or
 * Select the window stays where it was until Recentre or CentreOnCaret is called.
 */
#include "console/LongLine.h"

#include <algorithm>
#include <utility>

namespace {

bool IsHighSurrogate(char16_t C) {
  return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLowSurrogate(char16_t C) {
  return C >= 0xDC00 && C <= 0xDFFF;
}

}  // namespace

void TLongLine::Reset(std::u16string Text, size_t Caret) {
  FText = std::move(Text);
  FCaret = FAnchor = std::min(Caret, FText.size());
  FDone.clear();
  FUndone.clear();
  FMergeable = false;
  CentreOnCaret();
}

// The view points into FText, so the next edit or Reset invalidates it.
std::u16string_view TLongLine::SelectedText() const {
  return std::u16string_view(FText).substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

bool TLongLine::SelectionBeyondWindow() const {
  return HasSelection() && (SelectionStart() < FStart || SelectionEnd() > FStart + FLength);
}

size_t TLongLine::BoxAnchor() const {
  return std::clamp(FAnchor, FStart, FStart + FLength) - FStart;
}

void TLongLine::SetWindow(size_t Start, size_t End) {
  const size_t Size = FText.size();
  End = std::min(End, Size);
  Start = std::min(Start, End);
  // A low surrogate at Start means its high half lies just before, so the window grows by one
  // unit. With the same step at End, a window can be two units longer than asked.
  if (Start > 0 && Start < Size && IsLowSurrogate(FText[Start])) --Start;
  if (End > 0 && End < Size && IsHighSurrogate(FText[End - 1])) ++End;
  FStart = Start;
  FLength = End - Start;
}

void TLongLine::CentreOnCaret() {
  const size_t Size = FText.size();
  // With 10000 units and the caret at 3000 the window is 2488 to 3512. At caret 9900 the end is
  // cut to 10000, so the start moves back from 9388 to 8976.
  size_t Start = FCaret > WindowSize / 2 ? FCaret - WindowSize / 2 : 0;
  const size_t End = std::min(Size, Start + WindowSize);
  // Near the line's end the window still holds WindowSize units.
  if (End - Start < WindowSize) Start = End > WindowSize ? End - WindowSize : 0;
  SetWindow(Start, End);
}

bool TLongLine::Recentre() {
  const size_t End = FStart + FLength;
  const bool Outside = FCaret < FStart || FCaret > End;
  // For a caret before FStart this unsigned difference wraps to a huge value; Outside covers that
  // case.
  const bool NearStart = FStart > 0 && FCaret - FStart < Margin;
  const bool NearEnd = End < FText.size() && End - FCaret < Margin;
  if (!Outside && !NearStart && !NearEnd && FLength <= WindowMax) return false;
  const size_t OldStart = FStart, OldLength = FLength;
  CentreOnCaret();
  return FStart != OldStart || FLength != OldLength;
}

void TLongLine::BoxSelection(size_t Caret, size_t Anchor, bool Selected) {
  const size_t NewCaret = FStart + std::min(Caret, FLength);
  // With the window at 2000 and the anchor at 500, the box shows anchor 0. If it reports 0 while
  // still selecting, 500 is kept; otherwise extending a selection would cut it at the window edge.
  const size_t NewAnchor =
      Selected && Anchor == BoxAnchor() ? FAnchor : FStart + std::min(Anchor, FLength);
  if (NewCaret != FCaret || NewAnchor != FAnchor) FMergeable = false;
  FCaret = NewCaret;
  FAnchor = NewAnchor;
}

void TLongLine::BoxEdited(std::u16string_view NewWindow, size_t Caret, size_t Anchor) {
  const std::u16string_view Old = Window();
  const size_t Shorter = std::min(Old.size(), NewWindow.size());
  size_t Prefix = 0;
  while (Prefix < Shorter && Old[Prefix] == NewWindow[Prefix]) ++Prefix;
  // Typing a character equal to its neighbour reads as an insertion after the run; the
  // box's caret says where it went, which keeps the undo step where the user typed.
  const size_t Grown = NewWindow.size() > Old.size() ? NewWindow.size() - Old.size() : 0;
  const size_t Edge = std::min(Caret, Anchor);
  // Typing "a" at the front of "aa" gives a common prefix of 2, but the caret at 1 less the growth
  // of 1 lowers it to 0, so the insertion is recorded at 0.
  if (Edge >= Grown) Prefix = std::min(Prefix, Edge - Grown);
  size_t Suffix = 0;
  // The limit keeps the suffix from overlapping the prefix, which would make Removed wrap below
  // zero.
  while (Suffix < Shorter - Prefix &&
         Old[Old.size() - 1 - Suffix] == NewWindow[NewWindow.size() - 1 - Suffix])
    ++Suffix;
  const size_t Removed = Old.size() - Prefix - Suffix;
  const std::u16string_view Inserted = NewWindow.substr(Prefix, NewWindow.size() - Prefix - Suffix);
  if (Removed > 0 || !Inserted.empty()) Splice(FStart + Prefix, Removed, Inserted);
  // Splice changes only the text, so the window length is set here, before the caret and anchor
  // are clamped to it.
  FLength = NewWindow.size();
  const size_t NewCaret = FStart + std::min(Caret, FLength);
  const size_t NewAnchor = FStart + std::min(Anchor, FLength);
  // The caret that follows its own typing keeps the step open for the next key.
  FMergeable = (Removed > 0 || !Inserted.empty()) && NewCaret == NewAnchor;
  FCaret = NewCaret;
  FAnchor = NewAnchor;
}

void TLongLine::Select(size_t Anchor, size_t Caret) {
  FAnchor = std::min(Anchor, FText.size());
  FCaret = std::min(Caret, FText.size());
  FMergeable = false;
}

void TLongLine::ReplaceSelection(std::u16string_view Text) {
  const size_t At = SelectionStart();
  Splice(At, SelectionEnd() - At, Text);
  FCaret = FAnchor = At + Text.size();
  FMergeable = false;
  CentreOnCaret();
}

void TLongLine::Apply(size_t At, size_t Length, std::u16string_view Text) {
  FText.replace(At, Length, Text.data(), Text.size());
}

void TLongLine::Splice(size_t At, size_t Length, std::u16string_view Text) {
  // A new edit drops the redo steps, since their positions fit only the text as it was when they
  // were undone.
  FUndone.clear();
  if (FMergeable && !FDone.empty()) {
    TStep& Last = FDone.back();
    if (Length == 0 && !Text.empty() && Last.Removed.empty() &&
        At == Last.At + Last.Inserted.size()) {
      Last.Inserted.append(Text);  // typing on
      Apply(At, Length, Text);
      return;
    }
    if (Length > 0 && Text.empty() && Last.Inserted.empty()) {
      if (At + Length == Last.At) {  // deleting backwards
        // The removed text is copied before Apply erases it. Backspacing at 4 after a deletion at
        // 5 puts the character in front and moves the step to 4, so one undo restores both.
        Last.Removed.insert(0, FText, At, Length);
        Last.At = At;
        Apply(At, Length, Text);
        return;
      }
      if (At == Last.At) {  // deleting forwards
        Last.Removed.append(FText, At, Length);
        Apply(At, Length, Text);
        return;
      }
    }
  }
  FDone.push_back({At, FText.substr(At, Length), std::u16string(Text)});
  Apply(At, Length, Text);
}

bool TLongLine::Undo() {
  if (FDone.empty()) return false;
  TStep Step = std::move(FDone.back());
  FDone.pop_back();
  // Swaps the inserted text back for the removed one. Positions hold only for the text right after
  // the step, so steps must be undone strictly last first.
  Apply(Step.At, Step.Inserted.size(), Step.Removed);
  FCaret = FAnchor = Step.At + Step.Removed.size();
  FUndone.push_back(std::move(Step));
  FMergeable = false;
  CentreOnCaret();
  return true;
}

bool TLongLine::Redo() {
  if (FUndone.empty()) return false;
  TStep Step = std::move(FUndone.back());
  FUndone.pop_back();
  Apply(Step.At, Step.Removed.size(), Step.Inserted);
  FCaret = FAnchor = Step.At + Step.Inserted.size();
  FDone.push_back(std::move(Step));
  FMergeable = false;
  CentreOnCaret();
  return true;
}

// The long line behind the command box: its window, the caret and selection mapped
// between window and line, edits spliced back, and undo.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/LongLine.h"

namespace {

constexpr size_t W = TLongLine::WindowSize;
constexpr size_t M = TLongLine::Margin;

// A line of Length units "0123456789012…", so that every place reads differently from
// its neighbours.
std::u16string Digits(size_t Length) {
  std::u16string Text(Length, u'0');
  for (size_t I = 0; I < Length; ++I) Text[I] = static_cast<char16_t>(u'0' + I % 10);
  return Text;
}

// What a text box does to the text it shows: the window with Text put in place of
// [From, To), the caret after it.
struct TBoxEdit {
  size_t From, To;
  std::u16string Text;
};
void EditInBox(TLongLine& Line, const TBoxEdit& Edit) {
  std::u16string Box(Line.Window());
  Box.replace(Edit.From, Edit.To - Edit.From, Edit.Text);
  const size_t Caret = Edit.From + Edit.Text.size();
  Line.BoxEdited(Box, Caret, Caret);
}

TEST(LongLineWindow, LiesAroundTheCaretAndHoldsTheLinesEnds) {
  const size_t N = 1000000;
  struct TCase {
    size_t Length, Caret, Start, WindowLength;
  } Cases[] = {
      {N, 0, 0, W},                  // the start: the window begins there
      {N, 10, 0, W},                 //
      {N, N / 2, N / 2 - W / 2, W},  // the middle: the caret in the window's middle
      {N, N - 10, N - W, W},         // near the end: the window still full
      {N, N, N - W, W},              // the end
      {W + 100, W / 2 + 50, 50, W},  // a line a little longer than the window
      {100, 50, 0, 100},             // a line shorter than the window: all of it
  };
  for (const TCase& C : Cases) {
    TLongLine Line;
    Line.Reset(Digits(C.Length), C.Caret);
    EXPECT_EQ(Line.WindowStart(), C.Start) << C.Length << " " << C.Caret;
    EXPECT_EQ(Line.WindowLength(), C.WindowLength) << C.Length << " " << C.Caret;
    EXPECT_EQ(Line.BoxCaret(), C.Caret - C.Start);
    EXPECT_EQ(Line.Window(), std::u16string_view(Line.Text()).substr(C.Start, C.WindowLength));
  }
}

TEST(LongLineWindow, MovesOnlyWhenTheCaretNearsAnEdgeWithTextBeyond) {
  const size_t N = 100000;
  struct TCase {
    const char* What;
    size_t Caret;  // in the line, the window at [N/2 - W/2, N/2 + W/2)
    bool Moves;
  } Cases[] = {
      {"middle", N / 2, false},
      {"just outside the start margin", N / 2 - W / 2 + M, false},
      {"inside the start margin", N / 2 - W / 2 + M - 1, true},
      {"at the window's start", N / 2 - W / 2, true},
      {"just outside the end margin", N / 2 + W / 2 - M, false},
      {"inside the end margin", N / 2 + W / 2 - M + 1, true},
      {"at the window's end", N / 2 + W / 2, true},
  };
  for (const TCase& C : Cases) {
    TLongLine Line;
    Line.Reset(Digits(N), N / 2);
    Line.BoxSelection(C.Caret - Line.WindowStart(), C.Caret - Line.WindowStart(), false);
    EXPECT_EQ(Line.Caret(), C.Caret) << C.What;
    EXPECT_EQ(Line.Recentre(), C.Moves) << C.What;
    // Wherever the window went, the caret is in it with the margin on both sides.
    EXPECT_EQ(Line.WindowStart() + Line.BoxCaret(), C.Caret) << C.What;
    EXPECT_GE(Line.BoxCaret(), M) << C.What;
    EXPECT_GE(Line.WindowLength() - Line.BoxCaret(), M) << C.What;
  }
  // At the line's own ends there is nothing beyond: the caret may reach the edge.
  TLongLine Line;
  Line.Reset(Digits(N), 0);
  EXPECT_FALSE(Line.Recentre());
  Line.Reset(Digits(N), N);
  EXPECT_FALSE(Line.Recentre());
}

TEST(LongLineWindow, NeverSplitsASurrogatePair) {
  // U+1F600 is two units; a leading "x" makes every other boundary split a pair.
  std::u16string Text = u"x";
  for (int I = 0; I < 5000; ++I) Text += u"\U0001F600";
  for (size_t Caret : {size_t{0}, size_t{1}, size_t{2}, size_t{1025}, size_t{1026}, size_t{5000},
                       size_t{5001}, Text.size() - 1, Text.size()}) {
    TLongLine Line;
    Line.Reset(Text, Caret);
    const size_t Start = Line.WindowStart(), End = Start + Line.WindowLength();
    EXPECT_TRUE(Start == 0 || Start % 2 == 1) << Caret;  // a pair begins at an odd place
    EXPECT_TRUE(End == Text.size() || End % 2 == 1) << Caret;
  }
}

TEST(LongLineEdit, AnEditInTheWindowChangesTheLineThere) {
  const std::u16string Text = Digits(50000);
  struct TCase {
    const char* What;
    TBoxEdit Edit;
  } Cases[] = {
      {"a character typed", {700, 700, u"x"}},
      {"a character typed at the window's start", {0, 0, u"x"}},
      {"a character typed at the window's end", {W, W, u"x"}},
      {"one deleted", {700, 701, u""}},
      {"a run replaced", {100, W - 100, u"abc"}},
      {"the same digit typed beside itself", {701, 701, u"1"}},
  };
  for (const TCase& C : Cases) {
    TLongLine Line;
    Line.Reset(Text, 20000);
    const size_t Start = Line.WindowStart();
    EditInBox(Line, C.Edit);
    std::u16string Expected = Text;
    Expected.replace(Start + C.Edit.From, C.Edit.To - C.Edit.From, C.Edit.Text);
    EXPECT_EQ(Line.Text(), Expected) << C.What;
    EXPECT_EQ(Line.Caret(), Start + C.Edit.From + C.Edit.Text.size()) << C.What;
    EXPECT_EQ(Line.WindowStart(), Start) << C.What;
    EXPECT_EQ(Line.Window(), std::u16string_view(Expected).substr(Start, Line.WindowLength()))
        << C.What;
  }
}

TEST(LongLineEdit, RandomEditsThroughTheBoxKeepTheLine) {
  // A box that types, deletes, moves the caret and lets the window follow, against a
  // plain string edited at the same places.
  std::mt19937 Random(7);
  std::u16string Expected = Digits(30000);
  TLongLine Line;
  Line.Reset(Expected, 15000);
  for (int Step = 0; Step < 4000; ++Step) {
    Line.Recentre();
    const size_t Length = Line.WindowLength();
    const size_t Caret = Line.BoxCaret();
    const size_t Start = Line.WindowStart();
    switch (Random() % 4) {
      case 0: {  // a key
        const char16_t Key = static_cast<char16_t>(u'a' + Random() % 3);
        EditInBox(Line, {Caret, Caret, std::u16string(1, Key)});
        Expected.insert(Start + Caret, 1, Key);
        break;
      }
      case 1:  // Backspace
        if (Caret == 0) break;
        EditInBox(Line, {Caret - 1, Caret, u""});
        Expected.erase(Start + Caret - 1, 1);
        break;
      case 2: {  // a run deleted
        const size_t To = std::min(Length, Caret + Random() % 40);
        EditInBox(Line, {Caret, To, u""});
        Expected.erase(Start + Caret, To - Caret);
        break;
      }
      default: {  // a caret move of up to the margin
        const size_t Move = Random() % M;
        const size_t To =
            Random() % 2 ? std::min(Length, Caret + Move) : Caret - std::min(Caret, Move);
        Line.BoxSelection(To, To, false);
        break;
      }
    }
    ASSERT_EQ(Line.Text(), Expected) << "step " << Step;
  }
  // The undo steps take the line back to where it began.
  while (Line.Undo()) {
  }
  EXPECT_EQ(Line.Text(), Digits(30000));
}

TEST(LongLineSelection, ReachesBeyondTheWindowAndKeepsItsAnchor) {
  const size_t N = 100000;
  TLongLine Line;
  Line.Reset(Digits(N), N / 2);
  Line.Select(10, N);  // as select-all from near the start to the end would
  Line.CentreOnCaret();
  EXPECT_TRUE(Line.SelectionBeyondWindow());
  EXPECT_EQ(Line.BoxAnchor(), 0u);  // the box shows the selection up to its start
  EXPECT_EQ(Line.BoxCaret(), Line.WindowLength());
  // Shift+Left in the box: the anchor stays at 10, the caret moves.
  Line.BoxSelection(Line.BoxCaret() - 1, 0, true);
  EXPECT_EQ(Line.Anchor(), 10u);
  EXPECT_EQ(Line.Caret(), N - 1);
  EXPECT_EQ(Line.SelectedText().size(), N - 11);
  // A new anchor chosen in the box (a click and drag) replaces it.
  Line.BoxSelection(20, 5, true);
  EXPECT_EQ(Line.Anchor(), Line.WindowStart() + 5);
  // A caret move without a selection collapses it.
  Line.Select(10, N);
  Line.CentreOnCaret();
  Line.BoxSelection(0, 0, false);
  EXPECT_FALSE(Line.HasSelection());
  EXPECT_EQ(Line.Caret(), Line.WindowStart());
}

TEST(LongLineSelection, ReplacingASelectionAcrossTheWindowIsOneStep) {
  const size_t N = 100000;
  const std::u16string Text = Digits(N);
  TLongLine Line;
  Line.Reset(Text, 0);
  Line.Select(5, N - 5);
  Line.ReplaceSelection(u"+");
  EXPECT_EQ(Line.Text(), Text.substr(0, 5) + u"+" + Text.substr(N - 5));
  EXPECT_EQ(Line.Caret(), 6u);
  EXPECT_FALSE(Line.HasSelection());
  ASSERT_TRUE(Line.Undo());
  EXPECT_EQ(Line.Text(), Text);
  ASSERT_TRUE(Line.Redo());
  EXPECT_EQ(Line.Text().size(), 11u);
}

TEST(LongLineUndo, GroupsTypingAndDeletingAsTheBoxDoes) {
  const std::u16string Text = Digits(20000);
  struct TCase {
    const char* What;
    std::vector<TBoxEdit> Edits;  // box positions
    int Steps;                    // undo steps they make
  } Cases[] = {
      {"a word typed", {{900, 900, u"a"}, {901, 901, u"b"}, {902, 902, u"c"}}, 1},
      {"Backspace held", {{900, 901, u""}, {899, 900, u""}, {898, 899, u""}}, 1},
      {"Delete held", {{900, 901, u""}, {900, 901, u""}}, 1},
      {"typing, then deleting", {{900, 900, u"a"}, {900, 901, u""}}, 2},
      {"typing in two places", {{900, 900, u"a"}, {500, 500, u"b"}}, 2},
  };
  for (const TCase& C : Cases) {
    TLongLine Line;
    Line.Reset(Text, 10000);
    for (const TBoxEdit& E : C.Edits) {
      // The box's caret goes where the edit is (a click puts it there) unless it is there.
      if (Line.BoxCaret() != E.From && Line.BoxCaret() != E.To)
        Line.BoxSelection(E.To, E.To, false);
      EditInBox(Line, E);
    }
    int Steps = 0;
    while (Line.Undo()) ++Steps;
    EXPECT_EQ(Steps, C.Steps) << C.What;
    EXPECT_EQ(Line.Text(), Text) << C.What;
  }
  // A new edit after an undo drops what could be redone.
  TLongLine Line;
  Line.Reset(Text, 10000);
  EditInBox(Line, {900, 900, u"a"});
  Line.Undo();
  EXPECT_TRUE(Line.CanRedo());
  EditInBox(Line, {900, 900, u"b"});
  EXPECT_FALSE(Line.CanRedo());
}

}  // namespace

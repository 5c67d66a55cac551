// The command box: the edit line the user types into, and the strip above it that shows
// what the console core's aids (console/Hints.h, console/Diagnosis.h) say while the user types: the
// candidates of a function name (Tab), the hint of the call around the caret and the
// preview of what Enter will give. The box sends typed lines, history keys and pasted
// lines to the console; its text is read and written only through Text() and SetText().
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QWidget>

#include "window/Shared.h"

class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;
class TConsole;
class TLongLineBox;

class TCommandBox : public QWidget {
  Q_OBJECT

 public:
  // The box's accessible description while no call hint shows.
  static constexpr const char* CommandLineDescription =
      "Type an expression or a statement and press Enter";
  // The key that puts the offered rewrite into the box, as the preview names it.
  static constexpr std::string_view RewriteKeyName = "Ctrl+Enter";

  // Console must outlive the box; Accessible is where its events go.
  TCommandBox(TConsole& Console, const TAccessibleEvents& Accessible, QWidget* Parent = nullptr);

  // The edit line (the control that takes the focus and the keys) and the pane that
  // holds it below the strip.
  QLineEdit* Edit() const { return FEdit; }
  QWidget* InputPane() const { return FInputPane; }

  // ---- the text: every read and write of the box's text goes through these two (and
  // Line() for the caret and selection); the edit line itself holds only a window of a
  // long line
  QString Text() const;
  // Replaces the whole text; the caret goes to Caret (a position in Text), or to the end.
  void SetText(const QString& Text, int Caret = -1);
  // The whole line, its caret and selection, however long it is.
  TLongLineBox* Line() const { return FLine; }

  // ---- what the console and the window tell the box
  // The console kept a line that is to be typed again (the box shows it, caret at end).
  void LineKept(std::string_view Line);
  // The stepper went on or off: the preview and the hint follow.
  void StepperChanged(bool On);
  // The hint for what the console does now, when it changed.
  void UpdateInputHint();
  // Esc: the candidates go when they show (true), else nothing happens (false).
  bool ClosePopupByKey();
  // The text typed elsewhere (the focused log) goes on here, with the focus.
  void TypeAhead(QKeyEvent* Key);
  // Puts Text at the caret (replacing the selection), and empties the box; both as the
  // edit line's own insert() and clear(), which can be undone.
  void Insert(const QString& Text);
  void Clear();
  // The console font changed: the box grows with a font that no longer fits.
  void FontChanged();

  // ---- paste: text put into the box at the caret (replacing the selection), as a paste
  // does: each line ended by a break is entered, the rest stays in the box.
  void PasteText(const QString& Text);

  // ---- completion, hint and preview
  // Tab in the box: true when it completed (or offered) a name, false when Tab is to move
  // the focus as usual.
  bool CompleteAtCaret();
  // Whether the candidates show.
  bool PopupShown() const;
  // Sets the preview's text. It joins the box's accessible description once typing has
  // paused for PreviewPause milliseconds, not with every key.
  void SetPreview(const QString& Text);
  static constexpr int PreviewPause = 700;
  // Previews the line in the box (PreviewLine), with the rewrite it offers and its key.
  void UpdatePreview();
  // Ctrl+Enter: the offered rewrite replaces the box's text; false when none is offered.
  bool TakeRewrite();
  // The parts of the strip above the edit line, as they are now (each null until first
  // needed), for the window's tests.
  struct TParts {
    // Holds the candidates, the hint and the preview: shown while any of them is, and the
    // log gives up its height then, so nothing covers the newest line.
    QWidget* Strip;
    // The candidates, shown while several are offered.
    QListWidget* Popup;
    // Form and meaning of the call around the caret.
    QLabel* Hint;
    // What the line in the box would give, shown below the hint; hidden while empty.
    QLabel* Preview;
    // Runs out when typing paused for PreviewPause milliseconds.
    QTimer* PreviewPaused;
  };
  TParts Parts() const { return {Strip, Popup, Hint, Preview, PreviewPaused}; }
  // The most pixels the strip may take (the window answers: what leaves the log its
  // newest line); null for no limit. The candidates show fewer rows to stay within it.
  std::function<int()> StripRoom;
  // The room changed (the window's size): the candidates shown fit into it again.
  void FitStrip();

 signals:
  // Something failed that the window's error box is to say.
  void ErrorRaised(const QString& Message);
  // The box's own menu is about to show: the window adds its commands.
  void ContextMenuMade(QMenu* Menu);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The keys of the edit line; true when taken.
  bool KeyPress(QKeyEvent* Key);
  // A character typed (Enter as '\r'): the operator shortcut, or the line entered; true
  // when the key was consumed.
  bool TypedChar(char Key);
  // Up and Down: the history; true when consumed.
  bool HistoryKey(int Key);
  // The paste paths that would bypass PasteText; true when handled.
  bool PasteEvent(QEvent* Event);
  void UpdateHint();
  // The edit line's accessible description: the call hint while it shows, and the
  // preview once typing paused (Paused: the preview joins now). Told to a screen reader
  // when a new hint shows or the preview joins.
  void UpdateDescription(bool Paused = false);
  void OfferCandidates(const std::vector<std::string_view>& Names);
  // The candidates' height: up to PopupRows rows, as many as StripRoom leaves.
  void SizePopup();
  void FilterCandidates();
  void PickCandidate(const QString& Name);
  void ClosePopup();
  // The box's text as bytes and the caret as a byte offset, and back.
  std::string BoxBytes(size_t& Caret) const;
  // What the aids that follow each key read: the box's text up to the caret (of a long
  // line only its last TLongLine::LookBack units), Caret its end.
  std::string BytesBeforeCaret(size_t& Caret) const;
  void SetBox(const std::string& Text, size_t Caret);
  // Shows the strip while something in it shows.
  void UpdateStrip();
  // A new label of the strip, not shown yet; the caller puts it into the strip's layout.
  QLabel* StripLabel(const QString& Name, const QString& AccessibleName);
  void Guard(const std::function<void()>& Handler);

  TConsole& FConsole;
  const TAccessibleEvents& FAccessible;
  QWidget* Strip = nullptr;
  QListWidget* Popup = nullptr;
  QLabel* Hint = nullptr;
  QLabel* Preview = nullptr;
  QTimer* PreviewPaused = nullptr;
  QWidget* FInputPane = nullptr;
  QLineEdit* FEdit = nullptr;
  TLongLineBox* FLine = nullptr;
  // The rewrite the preview offers for the box's text, empty when none.
  std::string FRewrite;
  // The hint and the preview as the description holds them.
  QString FDescribedHint;
  QString FDescribedPreview;
};

// What the window shows beside the log while the user types and after a line ran, from
// the console core's aids (console/Assist.h): completion of function names with Tab and
// a popup of candidates, the hint of the call around the caret, the marks of an echoed
// line (a wavy underline under the piece where a failed line stops, the ignored tail
// dimmed, each with a tooltip) and the variables panel. None of it writes to the log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include "console/Assist.h"

class QAction;
class QFontMetrics;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QPoint;
class QTimer;
class QWidget;
class TMainForm;

class TConsoleAid : public QObject {
  Q_OBJECT

 public:
  // Puts "Show &Variables" into the menu bar after "Show &Scripts" and watches the
  // command box and the log. Made after the form's own components.
  explicit TConsoleAid(TMainForm* Form);

  // ---- completion and hint
  // Tab in the command box: true when it completed (or offered) a name, false when Tab
  // is to move the focus as usual.
  bool CompleteAtCaret();
  // The candidates, shown while several are offered; made when first needed.
  QListWidget* Popup = nullptr;
  bool PopupShown() const;
  // Form and meaning of the call around the caret; made when first needed.
  QLabel* Hint = nullptr;
  // What the line in the box would give, shown below the hint; hidden while empty.
  QLabel* Preview = nullptr;
  // Sets the preview's text (a label a screen reader reaches by flat review).
  void SetPreview(const QString& Text);
  // Previews the line in the box (PreviewLine), with the rewrite it offers and its key.
  void UpdatePreview();
  // The command box's accessible description: the call hint while it shows.
  void UpdateDescription();
  // The key that puts the offered rewrite into the box, as the preview names it.
  static constexpr std::string_view RewriteKeyName = "Ctrl+Enter";
  // Ctrl+Enter: the offered rewrite replaces the box's text; false when none is offered.
  bool TakeRewrite();
  // The strip between the log and the command box that holds the candidates, the hint
  // and the preview: shown while any of them is, and the log gives up its height then,
  // so nothing covers the newest line.
  QWidget* Strip = nullptr;

  // ---- marks of the echoed lines
  // A line was added to the log (called before it is painted).
  void LineAdded(uint32_t Color, std::string_view FullText);
  // Paints stored line Index at (X, Baseline) when it carries marks; false when it has
  // none and the plain drawing is to be used.
  bool PaintLine(QPainter& Painter, int Index, int X, int Baseline, const QFontMetrics& Metrics);
  // The tooltip over Pos (paint box coordinates): what a mark there means, or empty.
  QString ToolTipAt(const QPoint& Pos) const;
  // The marks of stored line Index (none for lines other than typed ones).
  const TLineMarks& MarksOf(int Index) const;

  // ---- the variables panel
  QAction* MShowVariables = nullptr;
  QListWidget* Variables = nullptr;  // made when it first shows
  void MShowVariablesClick();
  // The stepper stopped (the run ended or waits for an answer): the panel shows the
  // values as they are now.
  void RunPaused();
  // The stepper started: a shown panel follows the run.
  void RunStarted();
  // Shows the current values in the panel (only the rows that changed are touched).
  void RefreshVariables();
  int VariablesRefreshes = 0;  // how often the values were read into the panel

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void UpdateHint();
  void OfferCandidates(const std::vector<std::string_view>& Names);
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
  void ShowVariablesRows();
  void VariableActivated(QListWidgetItem* Item);
  // Left and right edge (paint box coordinates) of a run of stored line Index.
  bool SpanEdges(int Index, TTextSpan Span, int& Left, int& Right) const;

  TMainForm* FForm;
  // Marks of the last LogSize lines added, by their number (the console's count).
  std::array<TLineMarks, 256> FMarks{};
  // While a program runs, the panel is read at most 20 times a second.
  TRefreshGate FGate;
  QTimer* FRunTimer = nullptr;
  std::array<double, 28> FShown{};
  bool FShownValid = false;
  // The rewrite the preview offers for the box's text, empty when none.
  std::string FRewrite;
};

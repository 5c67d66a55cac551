#include "window/Aid.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "console/ConsoleText.h"
#include "engine/fparse.h"
#include "window/LogView.h"
#include "window/LongLine.h"
#include "window/Main.h"

namespace {

constexpr int PanelWidth = 150;
constexpr int PopupRows = 6;

// Position in the decoded text of a byte offset of console text (UTF-8 when the whole
// text is, else one character per byte).
int TextOffset(std::string_view Bytes, size_t Offset) {
  Offset = std::min(Offset, Bytes.size());
  if (ConsoleUtf8Length(Bytes) == NotUtf8) return static_cast<int>(Offset);
  return static_cast<int>(QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Offset)).size());
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QString FromBytes(std::string_view Bytes) {
  return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

}  // namespace

TConsoleAid::TConsoleAid(TMainForm* Form) : QObject(Form), FForm(Form) {
  setObjectName(QStringLiteral("Aid"));

  // The popup and the hint are made when first needed: the window starts without them.
  QLineEdit* Box = Form->EInput;
  Box->installEventFilter(this);  // after the form's filter, so it sees the keys first
  connect(Box, &QLineEdit::cursorPositionChanged, this, &TConsoleAid::UpdateHint);
  connect(Box, &QLineEdit::textChanged, this, &TConsoleAid::UpdateHint);
  connect(Box, &QLineEdit::textChanged, this, &TConsoleAid::UpdatePreview);
  connect(Box, &QLineEdit::textEdited, this, &TConsoleAid::FilterCandidates);
  Form->Log->installEventFilter(this);

  Strip = new QWidget(Form->PConsole);
  Strip->setObjectName(QStringLiteral("Strip"));
  auto* StripLayout = new QVBoxLayout(Strip);
  StripLayout->setContentsMargins(0, 1, 0, 0);
  StripLayout->setSpacing(1);
  auto* ConsoleLayout = static_cast<QBoxLayout*>(Form->PConsole->layout());
  ConsoleLayout->insertWidget(ConsoleLayout->indexOf(Form->PInput), Strip);
  Strip->hide();

  // "Show &Variables" stands next to "Show &Scripts".
  MShowVariables = new QAction(QStringLiteral("Show &Variables"), Form);
  MShowVariables->setObjectName(QStringLiteral("MShowVariables"));
  Form->MainMenu->insertAction(Form->MTerminate, MShowVariables);
  connect(MShowVariables, &QAction::triggered, this, &TConsoleAid::MShowVariablesClick);

  FRunTimer = new QTimer(this);
  FRunTimer->setInterval(50);
  connect(FRunTimer, &QTimer::timeout, this, [this] {
    if (!Variables || Variables->isHidden()) {
      FRunTimer->stop();
      return;
    }
    if (!FForm->Console.StepperOn) FRunTimer->stop();
    RefreshVariables();
  });
}

// ---------------------------------------------------------------------------------------
// Completion and hint

std::string TConsoleAid::BoxBytes(size_t& Caret) const {
  const QString Text = FForm->InputLine->Text();
  Caret = EncodeConsoleText(Text.left(FForm->InputLine->Caret())).size();
  return EncodeConsoleText(Text);
}

std::string TConsoleAid::BytesBeforeCaret(size_t& Caret) const {
  const TLongLineBox* Line = FForm->InputLine;
  if (!Line->IsLong()) return BoxBytes(Caret);
  // A long line is read only so far back, so that each key costs the same anywhere in it.
  const int End = Line->Caret();
  const int Start = std::max(0, End - static_cast<int>(TLongLine::LookBack));
  const std::string Text = EncodeConsoleText(Line->Mid(Start, End - Start));
  Caret = Text.size();
  return Text;
}

void TConsoleAid::SetBox(const std::string& Text, size_t Caret) {
  FForm->InputLine->SetText(DecodeConsoleText(Text), TextOffset(Text, Caret));
}

bool TConsoleAid::CompleteAtCaret() {
  size_t Caret = 0;
  const std::string Text = BoxBytes(Caret);
  const std::optional<TCompletion> C = Complete(Text, Caret);
  if (!C) {
    ClosePopup();
    return false;
  }
  SetBox(C->Text, C->Caret);
  if (C->Candidates.empty())
    ClosePopup();
  else
    OfferCandidates(C->Candidates);
  return true;
}

bool TConsoleAid::PopupShown() const {
  return Popup && !Popup->isHidden();
}

void TConsoleAid::OfferCandidates(const std::vector<std::string_view>& Names) {
  if (!Popup) {
    Popup = new QListWidget(Strip);
    Popup->setObjectName(QStringLiteral("Completions"));
    Popup->setAccessibleName(QStringLiteral("Function names"));
    Popup->setFocusPolicy(Qt::NoFocus);  // the command box keeps the focus and the keys
    Popup->setUniformItemSizes(true);
    connect(Popup, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { PickCandidate(Item->text()); });
    static_cast<QBoxLayout*>(Strip->layout())->insertWidget(0, Popup, 0, Qt::AlignLeft);
  }
  Popup->clear();
  for (std::string_view Name : Names) Popup->addItem(FromBytes(Name));
  Popup->setCurrentRow(0);
  const int Rows = std::min<int>(PopupRows, static_cast<int>(Names.size()));
  const int Height = Rows * std::max(1, Popup->sizeHintForRow(0)) + 2 * Popup->frameWidth();
  Popup->setFixedSize(std::max(Popup->sizeHintForColumn(0) + 24, 80), Height);
  Popup->show();
  UpdateStrip();
}

void TConsoleAid::FilterCandidates() {
  if (!PopupShown()) return;
  size_t Caret = 0;
  const std::string Text = BytesBeforeCaret(Caret);
  size_t Start = Caret;
  while (Start > 0 && std::isalnum(static_cast<unsigned char>(Text[Start - 1]))) --Start;
  const std::vector<std::string_view> Names =
      CompletionCandidates(std::string_view(Text).substr(Start, Caret - Start));
  if (Names.empty())
    ClosePopup();
  else
    OfferCandidates(Names);
}

void TConsoleAid::PickCandidate(const QString& Name) {
  size_t Caret = 0;
  const std::string Text = BoxBytes(Caret);
  const TCompletion C = CompleteWith(Text, Caret, EncodeConsoleText(Name));
  // The candidates go first: a screen reader then follows the box again when its new
  // text and the call hint come.
  ClosePopup();
  SetBox(C.Text, C.Caret);
  FForm->EInput->setFocus();
}

void TConsoleAid::ClosePopup() {
  if (!Popup) return;
  const bool Shown = !Popup->isHidden();
  Popup->hide();
  Popup->clear();
  UpdateStrip();
  // Qt tells assistive technology of the current candidate as the focus (though the box
  // keeps it), so a screen reader reads each name as it is selected and then follows
  // the candidates; once they are gone it must hear that the focus is in the box again,
  // or it goes on following an item that no longer exists and presents nothing of the
  // box (neither the text typed nor the call hint).
  if (Shown && FForm->EInput->hasFocus() && FForm->LogListened()) {
    QAccessibleEvent Back(FForm->EInput, QAccessible::Focus);
    FForm->NotifyAccessible(Back);
  }
}

void TConsoleAid::UpdateStrip() {
  const bool Shows = (Popup && !Popup->isHidden()) || (Hint && !Hint->isHidden()) ||
                     (Preview && !Preview->isHidden());
  if (Strip->isHidden() == !Shows) return;
  Strip->setVisible(Shows);
}

void TConsoleAid::UpdateDescription() {
  // The call hint is what a screen reader hears of the box while it shows. The preview
  // is not: it changes with every key, and Orca 43 fails on each description change that
  // Qt 6.4 sends (its handler raises), falling behind the user. With no hint the
  // description is empty rather than the box's own again, which would be read out as news
  // after each line; the box gets its own back with the focus.
  const QString Description = Hint && !Hint->isHidden() ? Hint->text() : QString();
  if (FForm->EInput->accessibleDescription() != Description)
    FForm->EInput->setAccessibleDescription(Description);
}

QLabel* TConsoleAid::StripLabel(const QString& Name, const QString& AccessibleName) {
  auto* Label = new QLabel(Strip);
  Label->setObjectName(Name);
  Label->setAccessibleName(AccessibleName);
  Label->setMargin(2);
  // A long text is cut at the strip's edge rather than widening the window.
  Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return Label;
}

void TConsoleAid::SetPreview(const QString& Text) {
  if (Text.isEmpty()) {
    if (!Preview || Preview->isHidden()) return;
    Preview->hide();
    Preview->clear();
    UpdateStrip();
    UpdateDescription();
    return;
  }
  if (!Preview) {
    Preview = StripLabel(QStringLiteral("Preview"), QStringLiteral("Preview"));
    Preview->setTextFormat(Qt::PlainText);
    Strip->layout()->addWidget(Preview);
  }
  Preview->setText(Text);
  Preview->show();
  UpdateStrip();
  UpdateDescription();
}

void TConsoleAid::UpdatePreview() {
  // A typed line is previewed while nothing runs: an answer to "input" or a line queued
  // behind a run would not give what the preview says.
  if (FForm->Console.Running()) {
    FRewrite.clear();
    SetPreview({});
    return;
  }
  // A line of more units than MaxPreviewLength has more bytes too, and PreviewLine shows
  // nothing for it: a long line is not encoded on every key to learn that.
  size_t Caret = 0;
  const bool Long = FForm->InputLine->Length() > static_cast<int>(MaxPreviewLength);
  const TPreview Shown = Long ? TPreview{} : PreviewLine(BoxBytes(Caret));
  FRewrite = Shown.Rewrite;
  QString Text = FromBytes(Shown.Text);
  if (!FRewrite.empty())
    Text += QStringLiteral(" \u00b7 ") + FromBytes(RewriteKeyName) + QStringLiteral(": ") +
            FromBytes(FRewrite);
  SetPreview(Text);
}

bool TConsoleAid::TakeRewrite() {
  if (FRewrite.empty()) return false;
  const std::string Line = FRewrite;
  SetBox(Line, Line.size());
  return true;
}

void TConsoleAid::UpdateHint() {
  size_t Caret = 0;
  const std::string Text = BytesBeforeCaret(Caret);
  const TFunctionHint* H = CallAtCaret(Text, Caret);
  if (!H) {
    if (Hint && !Hint->isHidden()) {
      Hint->hide();
      UpdateStrip();
      UpdateDescription();
    }
    return;
  }
  if (!Hint) {
    Hint = StripLabel(QStringLiteral("Hint"), QStringLiteral("Function hint"));
    Hint->setForegroundRole(QPalette::ToolTipText);
    Hint->setBackgroundRole(QPalette::ToolTipBase);
    Hint->setAutoFillBackground(true);
    Hint->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Below the candidates, above the preview.
    auto* Layout = static_cast<QBoxLayout*>(Strip->layout());
    Layout->insertWidget(Popup && Layout->indexOf(Popup) >= 0 ? 1 : 0, Hint);
  }
  Hint->setText(FromBytes(H->Form) + QStringLiteral("  \u2014  ") + FromBytes(H->Meaning));
  Hint->show();
  UpdateStrip();
  UpdateDescription();  // after show(): a hidden hint is no description
}

// ---------------------------------------------------------------------------------------
// Marks of the echoed lines

void TConsoleAid::LineAdded(uint32_t Color, std::string_view FullText) {
  // The console counted the line already: its number is LinesAdded.
  TLineMarks& Slot = FMarks[static_cast<uint64_t>(FForm->Console.LinesAdded) % FMarks.size()];
  // A navy line while no program runs is the echo of a typed line; the answer to an
  // "input" is an expression, not a statement, and gets no marks.
  Slot = Color == clNavy && !FForm->Console.Running() ? MarkLine(FullText) : TLineMarks{};
  if (Variables && !Variables->isHidden()) {
    // The end-of-run report comes after the stepper stopped: no more following then.
    if (!FForm->Console.StepperOn) {
      FGate.Reset();
      RefreshVariables();
    } else {
      if (!FRunTimer->isActive()) FRunTimer->start();
      if (FGate.Ask(NowMs())) RefreshVariables();
    }
  }
}

const TLineMarks& TConsoleAid::MarksOf(int Index) const {
  static const TLineMarks None;
  const int64_t Number = FForm->Console.LinesAdded - (TConsole::LogNewest - Index);
  if (Index < FForm->Console.LogFirst || Index > TConsole::LogNewest || Number <= 0) return None;
  return FMarks[static_cast<size_t>(Number) % FMarks.size()];
}

bool TConsoleAid::SpanEdges(int Index, TTextSpan Span, int& Left, int& Right) const {
  const std::string_view Bytes = FForm->Console.LogLines[Index].Text();
  if (Span.Start > Bytes.size()) return false;  // cut off with the stored text
  const QString Text = DecodeConsoleText(Bytes);
  const QFontMetrics Metrics(FForm->Log->font());
  const int A = TextOffset(Bytes, Span.Start);
  const int B = TextOffset(Bytes, Span.Start + Span.Length);
  Left = 1 + Metrics.horizontalAdvance(Text.left(A));
  // An empty piece (a missing expression) is marked as one blank's width.
  Right = B > A ? 1 + Metrics.horizontalAdvance(Text.left(B))
                : Left + Metrics.horizontalAdvance(QLatin1Char(' '));
  return true;
}

bool TConsoleAid::PaintLine(QPainter& Painter, int Index, int X, int Baseline,
                            const QFontMetrics& Metrics) {
  const TLineMarks& Marks = MarksOf(Index);
  if (!Marks.Unread && !Marks.Ignored) return false;
  const TLogLine& Line = FForm->Console.LogLines[Index];
  const std::string_view Bytes = Line.Text();
  const QString Text = DecodeConsoleText(Bytes);
  const QColor Ink = FForm->LogPen(Line.Color);
  if (Marks.Ignored && Marks.Ignored->Start <= Bytes.size()) {
    // The tail is drawn in the log's colour faded halfway into the background.
    const int Cut = TextOffset(Bytes, Marks.Ignored->Start);
    Painter.setPen(Ink);
    Painter.drawText(X, Baseline, Text.left(Cut));
    QColor Faded = Ink;
    const QColor Base = FForm->Log->palette().color(QPalette::Base);
    Faded.setRgb((Ink.red() + Base.red()) / 2, (Ink.green() + Base.green()) / 2,
                 (Ink.blue() + Base.blue()) / 2);
    Painter.setPen(Faded);
    Painter.drawText(X + Metrics.horizontalAdvance(Text.left(Cut)), Baseline, Text.mid(Cut));
  } else {
    Painter.setPen(Ink);
    Painter.drawText(X, Baseline, Text);
  }
  int Left = 0, Right = 0;
  if (Marks.Unread && SpanEdges(Index, *Marks.Unread, Left, Right)) {
    // A wavy line under the piece, as spelling checkers draw it, inside the line's own
    // height (an added line repaints only its own strip).
    const int Y = Baseline + std::max(1, Metrics.descent() - 1);
    QPainterPath Wave;
    Wave.moveTo(Left, Y);
    for (int At = Left, Up = 1; At < Right; At += 2, Up = 1 - Up)
      Wave.lineTo(std::min(At + 2, Right), Y - Up);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(QColor(220, 0, 0), 1));
    Painter.drawPath(Wave);
    Painter.restore();
  }
  return true;
}

QString TConsoleAid::ToolTipAt(const QPoint& Pos) const {
  const int Index = FForm->LogLineAt(Pos.y());
  if (Index < 0) return {};
  const TLineMarks& Marks = MarksOf(Index);
  const std::string_view Bytes = FForm->Console.LogLines[Index].Text();
  int Left = 0, Right = 0;
  if (Marks.Unread && SpanEdges(Index, *Marks.Unread, Left, Right) && Pos.x() >= Left &&
      Pos.x() < Right) {
    if (!Marks.Reason.empty()) return DecodeConsoleText(Marks.Reason);
    const TTextSpan Piece{Marks.Unread->Start,
                          std::min(Marks.Unread->Length, Bytes.size() - Marks.Unread->Start)};
    return DecodeConsoleText(UnreadText(Bytes, Piece));
  }
  if (Marks.Ignored && SpanEdges(Index, *Marks.Ignored, Left, Right) && Pos.x() >= Left)
    return FromBytes(IgnoredTip);
  return {};
}

// ---------------------------------------------------------------------------------------
// The variables panel

void TConsoleAid::MShowVariablesClick() {
  if (Variables && !Variables->isHidden()) {
    // The focus goes back to the command box rather than to whatever comes next.
    if (Variables->hasFocus()) FForm->EInput->setFocus();
    Variables->hide();
    FRunTimer->stop();
    MShowVariables->setText(QStringLiteral("Show &Variables"));
    return;
  }
  if (!Variables) {
    Variables = new QListWidget;
    Variables->setObjectName(QStringLiteral("Variables"));
    Variables->setAccessibleName(QStringLiteral("Variables"));
    Variables->setAccessibleDescription(
        QStringLiteral("Every variable and its value; Enter or a double-click types its name"));
    Variables->setSelectionMode(QAbstractItemView::SingleSelection);
    Variables->setUniformItemSizes(true);
    connect(Variables, &QListWidget::itemActivated, this, &TConsoleAid::VariableActivated);
    FForm->Splitter->addWidget(Variables);
    FForm->Splitter->setStretchFactor(FForm->Splitter->indexOf(Variables), 0);
    ShowVariablesRows();
  }
  FShownValid = false;
  RefreshVariables();
  // The panel takes its width from the console's side.
  FForm->ShowSidePanel(Variables, PanelWidth);
  MShowVariables->setText(QStringLiteral("Hide &Variables"));
  if (FForm->Console.Running()) FRunTimer->start();
}

void TConsoleAid::RunStarted() {
  UpdatePreview();
  if (!Variables || Variables->isHidden()) return;
  FGate.Reset();
  FRunTimer->start();
}

void TConsoleAid::RunPaused() {
  UpdatePreview();
  if (!Variables || Variables->isHidden()) return;
  FRunTimer->stop();
  FGate.Reset();
  RefreshVariables();
}

void TConsoleAid::ShowVariablesRows() {
  for (const TVariableRow& Row : VariableRows()) {
    auto* Item = new QListWidgetItem(Variables);
    Item->setData(Qt::UserRole, FromBytes(Row.Insert));
  }
}

void TConsoleAid::RefreshVariables() {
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

void TConsoleAid::VariableActivated(QListWidgetItem* Item) {
  if (!Item) return;
  FForm->InputLine->Insert(Item->data(Qt::UserRole).toString());
  FForm->EInput->setFocus();
}

// ---------------------------------------------------------------------------------------
// Keys of the command box, tooltips of the log

bool TConsoleAid::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FForm->EInput && Event->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    const bool Plain = (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (PopupShown() && Plain) {
      const int Row = Popup->currentRow();
      switch (Key->key()) {
        case Qt::Key_Up:
          Popup->setCurrentRow(std::max(0, Row - 1));
          return true;
        case Qt::Key_Down:
          Popup->setCurrentRow(std::min(Popup->count() - 1, Row + 1));
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (Popup->currentItem()) PickCandidate(Popup->currentItem()->text());
          return true;
        case Qt::Key_Escape:
          ClosePopup();
          return true;
        default:
          break;
      }
    }
    if (Key->key() == Qt::Key_Tab && Plain) return CompleteAtCaret();
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) &&
        (Key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
      return TakeRewrite();
  } else if (Watched == FForm->EInput && Event->type() == QEvent::FocusIn) {
    if (FForm->EInput->accessibleDescription().isEmpty())
      FForm->EInput->setAccessibleDescription(
          QString::fromUtf8(TMainForm::CommandLineDescription));
  } else if (Watched == FForm->EInput && Event->type() == QEvent::FocusOut) {
    // A click elsewhere leaves the candidates behind; a click on one picks it first.
    if (Popup && !Popup->underMouse()) ClosePopup();
  } else if (Watched == FForm->Log && Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    const QString Tip = ToolTipAt(Help->pos());
    if (Tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(Help->globalPos(), Tip, FForm->Log);
    return true;
  }
  return QObject::eventFilter(Watched, Event);
}

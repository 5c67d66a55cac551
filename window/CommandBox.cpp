#include "window/CommandBox.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "console/Diagnosis.h"
#include "console/Hints.h"
#include "console/Console.h"
#include "console/TypedLines.h"
#include "console/LongLine.h"
#include "window/LogAccessible.h"
#include "window/LongLine.h"

namespace {

constexpr int PopupRows = 6;
// Height of the edit line, and of its pane with the gap above it, at the start font.
constexpr int EditHeight = 23;
constexpr int EditGap = 2;

QString FromBytes(std::string_view Bytes) {
  return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

}  // namespace

TCommandBox::TCommandBox(TConsole& Console, const TAccessibleEvents& Accessible, QWidget* Parent)
    : QWidget(Parent), FConsole(Console), FAccessible(Accessible) {
  setObjectName(QStringLiteral("CommandBox"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  // The candidates, the hint and the preview are made when first needed: the window
  // starts without them.
  Strip = new QWidget(this);
  Strip->setObjectName(QStringLiteral("Strip"));
  auto* StripLayout = new QVBoxLayout(Strip);
  StripLayout->setContentsMargins(0, 1, 0, 0);
  StripLayout->setSpacing(1);
  Layout->addWidget(Strip);
  Strip->hide();

  FInputPane = new QWidget(this);
  FInputPane->setObjectName(QStringLiteral("PInput"));
  FInputPane->setFixedHeight(EditHeight + EditGap);
  Layout->addWidget(FInputPane);
  auto* InputLayout = new QVBoxLayout(FInputPane);
  InputLayout->setContentsMargins(0, EditGap, 0, 0);
  InputLayout->setSpacing(0);
  FEdit = new QLineEdit(FInputPane);
  FEdit->setObjectName(QStringLiteral("EInput"));
  FEdit->setFixedHeight(EditHeight);
  FEdit->setAccessibleName(QStringLiteral("Command line"));
  FEdit->setAccessibleDescription(QString::fromUtf8(CommandLineDescription));
  // Pasted lines are taken whole, as typed ones are compiled whole.
  FEdit->setMaxLength(std::numeric_limits<int>::max());
  FEdit->setPlaceholderText(DecodeConsoleText(FConsole.InputHint()));
  InputLayout->addWidget(FEdit);

  // Made before anything else connects to the edit line's signals: the whole line is up
  // to date when they hear of a change. Its key filter comes after this box's own.
  FLine = new TLongLineBox(FEdit);
  // The window filters the edit line too, for the keys that act anywhere in it; its
  // filter is installed after this one, so those keys are taken before the box sees them.
  FEdit->installEventFilter(this);
  connect(FEdit, &QLineEdit::cursorPositionChanged, this, &TCommandBox::UpdateHint);
  connect(FEdit, &QLineEdit::textChanged, this, &TCommandBox::UpdateHint);
  connect(FEdit, &QLineEdit::textChanged, this, &TCommandBox::UpdatePreview);
  connect(FEdit, &QLineEdit::textEdited, this, &TCommandBox::FilterCandidates);
}

// ---------------------------------------------------------------------------------------
// The text

QString TCommandBox::Text() const {
  return FLine->Text();
}

void TCommandBox::SetText(const QString& Text, int Caret) {
  FLine->SetText(Text, Caret);
}

void TCommandBox::Clear() {
  FLine->Clear();
}

void TCommandBox::Insert(const QString& Text) {
  // As the box's own insert(): it can be undone.
  FLine->Insert(Text);
  // As if typed: shown candidates follow the word before the caret.
  FilterCandidates();
}

void TCommandBox::LineKept(std::string_view Line) {
  SetText(DecodeConsoleText(Line));
}

void TCommandBox::Guard(const std::function<void()>& Handler) {
  Guarded(Handler, [this](const QString& Message) { emit ErrorRaised(Message); });
}

// ---------------------------------------------------------------------------------------
// Keys

bool TCommandBox::TypedChar(char Key) {
  // The shortcut acts on an empty box only: a long line is not encoded for every key.
  std::string NewText;
  if (FLine->Length() == 0 && TConsole::OperatorShortcut(Key, {}, NewText)) {
    SetText(DecodeConsoleText(NewText));
    return true;
  }
  if (Key == '\r') {
    const std::string Box = EncodeConsoleText(Text());
    bool Clear = false;
    Guard([&] { Clear = FConsole.Enter(Box); });
    if (Clear) FLine->Clear();
  }
  return false;  // Enter, too, goes on to the edit line
}

bool TCommandBox::HistoryKey(int Key) {
  if (Key != Qt::Key_Up && Key != Qt::Key_Down) return false;
  std::string Box = EncodeConsoleText(Text());
  bool Consumed = false;
  if (Key == Qt::Key_Up)
    Consumed = FConsole.HistoryUp(Box);
  else if (Key == Qt::Key_Down)
    Consumed = FConsole.HistoryDown(Box);
  if (Consumed) SetText(DecodeConsoleText(Box));
  return Consumed;
}

bool TCommandBox::KeyPress(QKeyEvent* Key) {
  const bool Plain = (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
  // While the candidates show, the keys choose among them.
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
  if (Enter && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
    return TakeRewrite();
  if (PasteEvent(Key)) return true;
  if (HistoryKey(Key->key())) return true;
  // Alt with a letter that is no command's access key types nothing.
  if ((Key->modifiers() & Qt::AltModifier) && !(Key->modifiers() & Qt::ControlModifier) &&
      !Key->text().isEmpty() && Key->text().at(0).isPrint())
    return true;
  // Shortcuts such as Ctrl+- or Ctrl+Enter type no character.
  const bool Command =
      Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  char Ch = 0;
  if (Command)
    Ch = 0;
  else if (Enter)
    Ch = '\r';
  else if (Key->text().size() == 1 && Key->text().at(0).unicode() < 0x80)
    Ch = static_cast<char>(Key->text().at(0).unicode());
  return Ch && TypedChar(Ch);
}

void TCommandBox::TypeAhead(QKeyEvent* Key) {
  FEdit->setFocus(Qt::OtherFocusReason);
  QCoreApplication::sendEvent(FEdit, Key);
}

bool TCommandBox::ClosePopupByKey() {
  if (!PopupShown()) return false;
  ClosePopup();
  return true;
}

bool TCommandBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FEdit) return QWidget::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::KeyPress:
      return KeyPress(static_cast<QKeyEvent*>(Event));
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::ContextMenu:
      return PasteEvent(Event);
    case QEvent::FocusIn:
      if (FEdit->accessibleDescription().isEmpty())
        FEdit->setAccessibleDescription(QString::fromUtf8(CommandLineDescription));
      return false;
    case QEvent::FocusOut:
      // A click elsewhere leaves the candidates behind; a click on one picks it first.
      if (Popup && !Popup->underMouse()) ClosePopup();
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Paste

void TCommandBox::PasteText(const QString& Text) {
  TSplitText Split = SplitTypedText(EncodeConsoleText(Text));
  const QString Rest = DecodeConsoleText(Split.Rest);
  if (Split.Lines.empty()) {
    // No complete line: the text goes into the box whole, at the caret.
    Insert(Rest);
    return;
  }
  // The first line goes on from the text before the caret; the rest of the box follows
  // the last, unfinished, line.
  const QString Box = this->Text();
  const int Start = FLine->SelectionStart();
  const int End = FLine->SelectionEnd();
  Split.Lines.front().insert(0, EncodeConsoleText(Box.left(Start)));
  SetText(Rest + Box.mid(End), static_cast<int>(Rest.size()));
  Guard([&] { FConsole.QueueLines(std::move(Split.Lines)); });
}

bool TCommandBox::PasteEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Paste) && !FEdit->isReadOnly()) {
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        return true;
      }
      return false;
    case QEvent::MouseButtonRelease: {
      // X11's middle-button paste of the selection.
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      QClipboard* Clipboard = QGuiApplication::clipboard();
      if (Mouse->button() != Qt::MiddleButton || !Clipboard->supportsSelection()) return false;
      FEdit->setCursorPosition(FEdit->cursorPositionAt(Mouse->position().toPoint()));
      PasteText(Clipboard->text(QClipboard::Selection));
      return true;
    }
    case QEvent::Drop: {
      auto* Drop = static_cast<QDropEvent*>(Event);
      if (!Drop->mimeData()->hasText() || Drop->source() == FEdit) return false;
      FEdit->setCursorPosition(FEdit->cursorPositionAt(Drop->position().toPoint()));
      PasteText(Drop->mimeData()->text());
      Drop->acceptProposedAction();
      return true;
    }
    case QEvent::ContextMenu: {
      // The box's own menu, with its Paste going through PasteText.
      auto* Request = static_cast<QContextMenuEvent*>(Event);
      QMenu* Menu = FEdit->createStandardContextMenu();
      Menu->setAttribute(Qt::WA_DeleteOnClose);
      for (QAction* Action : Menu->actions()) {
        if (Action->objectName() != QLatin1String("edit-paste")) continue;
        Action->disconnect();
        connect(Action, &QAction::triggered, this,
                [this] { PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
      }
      FLine->AdaptMenu(Menu);
      emit ContextMenuMade(Menu);
      Menu->popup(Request->globalPos());
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// What the console does now

void TCommandBox::StepperChanged(bool) {
  UpdatePreview();
  UpdateInputHint();
}

void TCommandBox::UpdateInputHint() {
  const QString Hint = DecodeConsoleText(FConsole.InputHint());
  if (FEdit->placeholderText() != Hint) FEdit->setPlaceholderText(Hint);
}

void TCommandBox::FontChanged() {
  // The edit line grows with a font that no longer fits its 23 pixels.
  const int Text = QFontMetrics(font()).height();
  FEdit->setFixedHeight(std::max(EditHeight, Text + 6));
  FInputPane->setFixedHeight(FEdit->height() + EditGap);
}

// ---------------------------------------------------------------------------------------
// Completion and hint

std::string TCommandBox::BoxBytes(size_t& Caret) const {
  const QString Box = Text();
  Caret = EncodeConsoleText(Box.left(FLine->Caret())).size();
  return EncodeConsoleText(Box);
}

std::string TCommandBox::BytesBeforeCaret(size_t& Caret) const {
  if (!FLine->IsLong()) return BoxBytes(Caret);
  // A long line is read only so far back, so that each key costs the same anywhere in it.
  const int End = FLine->Caret();
  const int Start = std::max(0, End - static_cast<int>(TLongLine::LookBack));
  const std::string Text = EncodeConsoleText(FLine->Mid(Start, End - Start));
  Caret = Text.size();
  return Text;
}

void TCommandBox::SetBox(const std::string& Text, size_t Caret) {
  SetText(DecodeConsoleText(Text), TextOffset(Text, Caret));
}

bool TCommandBox::CompleteAtCaret() {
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

bool TCommandBox::PopupShown() const {
  return Popup && !Popup->isHidden();
}

void TCommandBox::OfferCandidates(const std::vector<std::string_view>& Names) {
  if (!Popup) {
    Popup = new QListWidget(Strip);
    Popup->setObjectName(QStringLiteral("Completions"));
    Popup->setAccessibleName(QStringLiteral("Function names"));
    Popup->setFocusPolicy(Qt::NoFocus);  // the edit line keeps the focus and the keys
    Popup->setUniformItemSizes(true);
    connect(Popup, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { PickCandidate(Item->text()); });
    static_cast<QBoxLayout*>(Strip->layout())->insertWidget(0, Popup, 0, Qt::AlignLeft);
  }
  Popup->clear();
  for (std::string_view Name : Names) Popup->addItem(FromBytes(Name));
  Popup->setCurrentRow(0);
  Popup->show();
  SizePopup();
  UpdateStrip();
}

void TCommandBox::SizePopup() {
  int Rows = std::min(PopupRows, Popup->count());
  const int RowHeight = std::max(1, Popup->sizeHintForRow(0));
  if (StripRoom) {
    // The candidates give up rows before they would push the hint, the preview or the
    // newest log line out of view; one row always shows.
    const auto* Layout = static_cast<QBoxLayout*>(Strip->layout());
    int Others = Layout->contentsMargins().top() + Layout->contentsMargins().bottom();
    for (const QLabel* Label : {Hint, Preview})
      if (Label && !Label->isHidden()) Others += Label->sizeHint().height() + Layout->spacing();
    const int Fit = (StripRoom() - Others - 2 * Popup->frameWidth()) / RowHeight;
    Rows = std::clamp(Fit, 1, std::max(1, Rows));
  }
  Popup->setFixedSize(std::max(Popup->sizeHintForColumn(0) + 24, 80),
                      Rows * RowHeight + 2 * Popup->frameWidth());
}

void TCommandBox::FitStrip() {
  if (!PopupShown()) return;
  SizePopup();
  updateGeometry();
}

void TCommandBox::FilterCandidates() {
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

void TCommandBox::PickCandidate(const QString& Name) {
  size_t Caret = 0;
  const std::string Text = BoxBytes(Caret);
  const TCompletion C = CompleteWith(Text, Caret, EncodeConsoleText(Name));
  // The candidates go first: a screen reader then follows the box again when its new
  // text and the call hint come.
  ClosePopup();
  SetBox(C.Text, C.Caret);
  FEdit->setFocus();
}

void TCommandBox::ClosePopup() {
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
  if (Shown && FEdit->hasFocus() && FAccessible.Listened()) {
    QAccessibleEvent Back(FEdit, QAccessible::Focus);
    FAccessible.Send(Back);
  }
}

void TCommandBox::UpdateStrip() {
  const bool Shows = (Popup && !Popup->isHidden()) || (Hint && !Hint->isHidden()) ||
                     (Preview && !Preview->isHidden());
  if (Strip->isHidden() == !Shows) return;
  Strip->setVisible(Shows);
  // The console's layout hears of the box's new height now, not after the box's own
  // layout request: the log gives up or takes back the strip's height at once.
  updateGeometry();
}

void TCommandBox::UpdateDescription(bool Paused) {
  // The call hint is what a screen reader hears of the box while it shows, as it appears
  // (NotifyDescription: Qt 6.4's own event does not carry the text). The preview changes
  // with every key, and a screen reader speaks a new description at once, cutting off
  // the echo of the key: it joins once typing paused, and leaves silently when the line
  // changes. With neither the description is empty rather than the box's own again,
  // which would be read out as news after each line; the box gets its own back with the
  // focus.
  const QString HintText = Hint && !Hint->isHidden() ? Hint->text() : QString();
  const QString PreviewText = Preview && !Preview->isHidden() ? Preview->text() : QString();
  if (Paused) FDescribedPreview = PreviewText;
  if (HintText != FDescribedHint || FDescribedPreview != PreviewText) FDescribedPreview.clear();
  const bool Tell = Paused || (HintText != FDescribedHint && !HintText.isEmpty());
  FDescribedHint = HintText;
  QString Description = HintText;
  if (!FDescribedPreview.isEmpty())
    Description += (Description.isEmpty() ? QString() : QStringLiteral(". ")) + FDescribedPreview;
  if (FEdit->accessibleDescription() == Description) return;
  FEdit->setAccessibleDescription(Description);
  if (Tell && !Description.isEmpty()) NotifyDescription(FAccessible, FEdit, Description);
}

QLabel* TCommandBox::StripLabel(const QString& Name, const QString& AccessibleName) {
  auto* Label = new QLabel(Strip);
  Label->setObjectName(Name);
  Label->setAccessibleName(AccessibleName);
  Label->setMargin(2);
  // A long text is cut at the strip's edge rather than widening the window.
  Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return Label;
}

void TCommandBox::SetPreview(const QString& Text) {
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
    // Never cut: a long reason and its offer wrap to further rows, the strip grows.
    Preview->setWordWrap(true);
    Strip->layout()->addWidget(Preview);
  }
  if (!PreviewPaused) {
    PreviewPaused = new QTimer(this);
    PreviewPaused->setSingleShot(true);
    PreviewPaused->setInterval(PreviewPause);
    connect(PreviewPaused, &QTimer::timeout, this, [this] { UpdateDescription(true); });
  }
  PreviewPaused->start();  // again with every change of the line
  Preview->setText(Text);
  Preview->show();
  UpdateStrip();
  updateGeometry();  // a text of another number of rows changes the strip's height
  UpdateDescription();
}

void TCommandBox::UpdatePreview() {
  // A typed line is previewed while nothing runs, an answer while "input" waits; a line
  // queued behind a run would not give what the preview says.
  if (FConsole.Running() && !FConsole.Waiting()) {
    FRewrite.clear();
    SetPreview({});
    return;
  }
  // A line of more units than MaxPreviewLength has more bytes too: a long line is not
  // encoded on every key to learn that it is too long.
  size_t Caret = 0;
  const bool Long = FLine->Length() > static_cast<int>(MaxPreviewLength);
  const TPreview Shown = Long                 ? TooLongToPreview()
                         : FConsole.Waiting() ? PreviewAnswer(BoxBytes(Caret))
                                              : PreviewLine(BoxBytes(Caret));
  FRewrite = Shown.Rewrite;
  QString Text = FromBytes(Shown.Text);
  if (!FRewrite.empty()) {
    Text += QStringLiteral(" \u00b7 ") + FromBytes(RewriteKeyName) + QStringLiteral(": ") +
            FromBytes(FRewrite);
    if (!Shown.RewriteGives.empty()) Text += QLatin1Char(' ') + FromBytes(Shown.RewriteGives);
  }
  SetPreview(Text);
}

bool TCommandBox::TakeRewrite() {
  if (FRewrite.empty()) return false;
  const std::string Line = FRewrite;
  SetBox(Line, Line.size());
  return true;
}

void TCommandBox::UpdateHint() {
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

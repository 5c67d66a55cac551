// The log for assistive technology: a list whose items are the lines shown, and the whole
// log as one read-only text (which is what a screen reader follows as it grows).
#include "window/LogAccessible.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPointer>
#include <QScrollBar>

#include "window/LogView.h"
#include "window/Main.h"

namespace {

// One row of the log: the list item showing store slot Index. Every added line moves the
// lines up one slot, so a row's text changes with each line; the form says so.
class TLogRowAccessible : public QAccessibleInterface {
 public:
  TLogRowAccessible(TLogBox* Box, int Index) : FBox(Box), FIndex(Index) {}

  const TLogBox* Box() const { return FBox; }
  int Index() const { return FIndex; }

  bool isValid() const override { return !FBox.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FBox ? FBox->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return FBox ? QAccessible::queryAccessibleInterface(FBox.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text Kind) const override {
    if (!FBox) return {};
    const TMainForm* Form = FBox->Form();
    if (Kind == QAccessible::Name) return Form->LogLineText(FIndex);
    if (Kind == QAccessible::Description)
      return QString::fromLatin1(LogColorMeaning(Form->Console.LogLines[FIndex].Color));
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!FBox) return {};
    const TMainForm* Form = FBox->Form();
    return QRect(FBox->mapToGlobal(QPoint(0, Form->LogLineTop(FIndex))),
                 QSize(FBox->width(), Form->LogLineHeight()));
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State State;
    State.readOnly = true;
    if (!FBox) {
      State.invalid = true;
      return State;
    }
    int First, Last;
    FBox->Form()->LogShown(First, Last);
    State.offscreen = FIndex < First || FIndex > Last;
    return State;
  }
  QColor foregroundColor() const override {
    return FBox ? LogColor(FBox->Form()->Console.LogLines[FIndex].Color) : QColor();
  }

 private:
  QPointer<TLogBox> FBox;
  int FIndex;
};

class TLogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLogAccessible(TLogBox* Box) : QAccessibleWidget(Box, QAccessible::List) {}
  ~TLogAccessible() override {
    // The rows live in Qt's accessibility cache; this list made them, this list ends them.
    for (const QAccessible::Id Id : FRows)
      if (Id) QAccessible::deleteAccessibleInterface(Id);
  }

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }

  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    State.readOnly = true;
    State.multiLine = true;
    return State;
  }

  // ---- the rows shown, top to bottom
  int childCount() const override {
    int First, Last;
    Form()->LogShown(First, Last);
    return std::max(0, Last - First + 1);
  }
  QAccessibleInterface* child(int Row) const override {
    int First, Last;
    Form()->LogShown(First, Last);
    if (Row < 0 || Row > Last - First) return nullptr;
    return RowInterface(First + Row);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    const auto* Row = dynamic_cast<const TLogRowAccessible*>(Child);
    if (!Row || Row->Box() != Box()) return -1;
    int First, Last;
    Form()->LogShown(First, Last);
    return Row->Index() >= First && Row->Index() <= Last ? Row->Index() - First : -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    const QPoint At = Box()->mapFromGlobal(QPoint(X, Y));
    if (!Box()->rect().contains(At)) return nullptr;
    const int Index = Form()->LogLineAt(At.y());
    return Index >= 0 ? RowInterface(Index) : nullptr;
  }

  // ---- the whole log as text: each stored line ended by "\n", oldest first
  QString text(int StartOffset, int EndOffset) const override {
    const QString All = Form()->LogText();
    StartOffset = std::clamp<int>(StartOffset, 0, All.size());
    EndOffset = std::clamp<int>(EndOffset, StartOffset, All.size());
    return All.mid(StartOffset, EndOffset - StartOffset);
  }
  QString text(QAccessible::Text Kind) const override { return QAccessibleWidget::text(Kind); }
  int characterCount() const override { return Form()->LogText().size(); }
  // No caret of its own: reading starts at the newest line.
  int cursorPosition() const override {
    const TMainForm* F = Form();
    return F->LogText().size() - F->LogLineText(TConsole::LogNewest).size() - 1;
  }
  void setCursorPosition(int) override {}
  void selection(int, int* StartOffset, int* EndOffset) const override {
    *StartOffset = *EndOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QString attributes(int Offset, int* StartOffset, int* EndOffset) const override {
    // One run of plain text per line.
    int Line, Column, LineStart;
    if (!Locate(Offset, Line, Column, LineStart)) {
      *StartOffset = *EndOffset = Offset;
      return {};
    }
    *StartOffset = LineStart;
    *EndOffset = LineStart + Form()->LogLineText(Line).size() + 1;
    return {};
  }
  QRect characterRect(int Offset) const override {
    int Line, Column, LineStart;
    if (!Locate(Offset, Line, Column, LineStart)) return {};
    int First, Last;
    Form()->LogShown(First, Last);
    if (Line < First || Line > Last) return {};
    const QString Text = Form()->LogLineText(Line);
    const QFontMetrics Metrics(Box()->font());
    const int X = 1 + Metrics.horizontalAdvance(Text.left(Column));
    const int Width = Column < Text.size() ? Metrics.horizontalAdvance(Text.at(Column)) : 1;
    return QRect(Box()->mapToGlobal(QPoint(X, Form()->LogLineTop(Line))),
                 QSize(Width, Form()->LogLineHeight()));
  }
  int offsetAtPoint(const QPoint& Point) const override {
    const QPoint At = Box()->mapFromGlobal(Point);
    const int Line = Form()->LogLineAt(At.y());
    if (Line < 0 || At.x() < 0 || At.x() >= Box()->width()) return -1;
    int Offset = 0;
    for (int I = Form()->Console.LogFirst; I < Line; ++I)
      Offset += Form()->LogLineText(I).size() + 1;
    const QString Text = Form()->LogLineText(Line);
    const QFontMetrics Metrics(Box()->font());
    int X = 1;
    for (int Column = 0; Column < Text.size(); ++Column) {
      X += Metrics.horizontalAdvance(Text.at(Column));
      if (At.x() < X) return Offset + Column;
    }
    return Offset + Text.size();
  }
  void scrollToSubstring(int StartIndex, int) override {
    int Line, Column, LineStart;
    if (!Locate(StartIndex, Line, Column, LineStart)) return;
    int First, Last;
    Form()->LogShown(First, Last);
    if (Line < First || Line > Last) Form()->Scroller->setValue(Line);
  }

 private:
  TLogBox* Box() const { return static_cast<TLogBox*>(widget()); }
  TMainForm* Form() const { return Box()->Form(); }

  QAccessibleInterface* RowInterface(int Index) const {
    QAccessible::Id& Id = FRows[Index];
    if (!Id || !QAccessible::accessibleInterface(Id))
      Id = QAccessible::registerAccessibleInterface(new TLogRowAccessible(Box(), Index));
    return QAccessible::accessibleInterface(Id);
  }

  // Line (store index), column and start offset of a character offset of the text; the
  // "\n" that ends a line belongs to it.
  bool Locate(int Offset, int& Line, int& Column, int& LineStart) const {
    if (Offset < 0) return false;
    LineStart = 0;
    for (Line = Form()->Console.LogFirst; Line < TConsole::LogSize; ++Line) {
      const int Length = Form()->LogLineText(Line).size();
      if (Offset <= LineStart + Length) {
        Column = Offset - LineStart;
        return true;
      }
      LineStart += Length + 1;
    }
    return false;
  }

  mutable QAccessible::Id FRows[TConsole::LogSize] = {};
};

}  // namespace

QAccessibleInterface* LogAccessibleFactory(const QString&, QObject* Object) {
  if (auto* Box = qobject_cast<TLogBox*>(Object)) return new TLogAccessible(Box);
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// The form's accessibility events

bool TMainForm::LogListened() const {
  return AccessibleUpdate || QAccessible::isActive();
}

void TMainForm::NotifyAccessible(QAccessibleEvent& Event) {
  if (AccessibleUpdate)
    AccessibleUpdate(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

void TMainForm::NotifyLogRows() {
  int First, Last;
  LogShown(First, Last);
  if (First == LogRowsFirst && Last == LogRowsLast) return;
  LogRowsFirst = First;
  LogRowsLast = Last;
  if (!LogListened()) return;
  QAccessibleEvent Reorder(Log, QAccessible::ObjectReorder);
  NotifyAccessible(Reorder);
}

void TMainForm::RenameLogRows(bool BottomOnly) {
  LogRowsStale = LogRowsStale && BottomOnly;
  if (!LogListened()) return;
  QAccessibleInterface* Box = QAccessible::queryAccessibleInterface(Log);
  const int Rows = Box ? Box->childCount() : 0;
  for (int Row = BottomOnly ? Rows - 1 : 0; Row >= 0 && Row < Rows; ++Row) {
    if (QAccessibleInterface* Item = Box->child(Row)) {
      QAccessibleEvent Renamed(Item, QAccessible::NameChanged);
      NotifyAccessible(Renamed);
    }
  }
}

void TMainForm::AnnounceLine(const TLogLine* Dropped) {
  NotifyLogRows();
  if (!LogListened()) return;
  // The text: the oldest line of a full store went, the new line came at the end.
  if (Dropped) {
    QAccessibleTextRemoveEvent Removed(Log, 0,
                                       DecodeConsoleText(Dropped->Text()) + QLatin1Char('\n'));
    NotifyAccessible(Removed);
  }
  const TLogLine& Newest = Console.LogLines[TConsole::LogNewest];
  const QString Added = LogLineText(TConsole::LogNewest) + QLatin1Char('\n');
  QAccessibleTextInsertEvent Inserted(Log, LogText().size() - Added.size(), Added);
  NotifyAccessible(Inserted);
  // The rows: each shows the line below its old one now, the bottom row the new line.
  // While a program runs, lines may come every millisecond: then only the bottom row is
  // renamed at once, the rows above it when the run stops or waits.
  if (Console.StepperOn) {
    LogRowsStale = true;
    RenameLogRows(true);
  } else {
    RenameLogRows(false);
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Read results and messages out wherever the focus is; the echo of typed input is what
  // the user just heard while typing, and the output of a running script could come too
  // fast to be spoken (its result is read out when it ends).
  if (Newest.Color != clNavy && !Console.StepperOn) {
    QAccessibleAnnouncementEvent Announcement(Log, LogLineText(TConsole::LogNewest));
    NotifyAccessible(Announcement);
  }
#else
  (void)Newest;
#endif
}

// The log for assistive technology: a list whose items are the lines shown, and the whole
// log as one read-only text (which is what a screen reader follows as it grows).
#include "window/LogAccessible.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#endif

#include "console/Console.h"
#include "console/ConsoleText.h"
#include "console/Diagnosis.h"
#include "window/Shared.h"

namespace {

// One row of the log: the list item of one line, named by the line's number (see
// ILogLines::LogLinesAdded). A row's text never changes: when the lines shown change,
// rows go and others come, and the view says so with ObjectDestroyed and ObjectCreated.
class TLogRowAccessible : public QAccessibleInterface {
 public:
  TLogRowAccessible(TLogLinesBox* Box, int64_t Serial) : FBox(Box), FSerial(Serial) {}

  const TLogLinesBox* Box() const { return FBox; }
  // The line's store slot; -1 once it left the store.
  int Index() const { return FBox ? FBox->Lines().LogLineIndex(FSerial) : -1; }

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
    const int At = Index();
    if (At < 0) return {};
    const ILogLines* View = &FBox->Lines();
    if (Kind == QAccessible::Name) return View->LogLineText(At);
    if (Kind == QAccessible::Description)
      return QString::fromLatin1(LogColorMeaning(View->Console().LogLines[At].Color));
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const int At = Index();
    if (At < 0) return {};
    const ILogLines* View = &FBox->Lines();
    return QRect(FBox->mapToGlobal(QPoint(0, View->LogLineTop(At))),
                 QSize(FBox->width(), View->LogLineHeight()));
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State State;
    State.readOnly = true;
    const int At = Index();
    if (At < 0) {
      State.invalid = true;
      return State;
    }
    int First, Last;
    FBox->Lines().LogShown(First, Last);
    State.offscreen = At < First || At > Last;
    return State;
  }
  QColor foregroundColor() const override {
    const int At = Index();
    return At >= 0 ? LogColor(FBox->Lines().Console().LogLines[At].Color) : QColor();
  }

 private:
  QPointer<TLogLinesBox> FBox;
  int64_t FSerial;
};

class TLogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLogAccessible(TLogLinesBox* Box) : QAccessibleWidget(Box, QAccessible::List) {}
  ~TLogAccessible() override {
    // The rows live in Qt's accessibility cache; this list made them, this list ends them.
    for (const QAccessible::Id Id : std::as_const(FRows))
      if (QAccessible::accessibleInterface(Id)) QAccessible::deleteAccessibleInterface(Id);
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
    View()->LogShown(First, Last);
    return std::max(0, Last - First + 1);
  }
  QAccessibleInterface* child(int Row) const override {
    int First, Last;
    View()->LogShown(First, Last);
    if (Row < 0 || Row > Last - First) return nullptr;
    return RowInterface(First + Row);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    const auto* Row = dynamic_cast<const TLogRowAccessible*>(Child);
    if (!Row || Row->Box() != Box()) return -1;
    int First, Last;
    View()->LogShown(First, Last);
    const int At = Row->Index();
    return At >= First && At <= Last ? At - First : -1;
  }

  // The lines shown changed from the numbers OldFirst..OldLast to NewFirst..NewLast: the
  // rows of lines no longer shown go (ObjectDestroyed while they still answer), the rows
  // of lines now shown come (ObjectCreated, in the order of their places).
  void RowsShownChanged(int64_t OldFirst, int64_t OldLast, int64_t NewFirst, int64_t NewLast) {
    for (auto It = FRows.begin(); It != FRows.end();) {
      if (It.key() >= NewFirst && It.key() <= NewLast) {
        ++It;
        continue;
      }
      if (QAccessibleInterface* Row = QAccessible::accessibleInterface(It.value())) {
        if (It.key() >= OldFirst && It.key() <= OldLast) {
          QAccessibleEvent Gone(Row, QAccessible::ObjectDestroyed);
          View()->NotifyAccessible(Gone);
        }
        QAccessible::deleteAccessibleInterface(It.value());
      }
      It = FRows.erase(It);
    }
    for (int64_t Serial = NewFirst; Serial <= std::min(NewLast, OldFirst - 1); ++Serial)
      Created(Serial);
    for (int64_t Serial = std::max(NewFirst, OldLast + 1); Serial <= NewLast; ++Serial)
      Created(Serial);
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    const QPoint At = Box()->mapFromGlobal(QPoint(X, Y));
    if (!Box()->rect().contains(At)) return nullptr;
    const int Index = View()->LogLineAt(At.y());
    return Index >= 0 ? RowInterface(Index) : nullptr;
  }

  // ---- the whole log as text: each stored line ended by "\n", oldest first
  QString text(int StartOffset, int EndOffset) const override {
    const QString All = View()->LogText();
    StartOffset = std::clamp<int>(StartOffset, 0, All.size());
    EndOffset = std::clamp<int>(EndOffset, StartOffset, All.size());
    return All.mid(StartOffset, EndOffset - StartOffset);
  }
  QString text(QAccessible::Text Kind) const override { return QAccessibleWidget::text(Kind); }
  int characterCount() const override { return View()->LogText().size(); }
  // No caret of its own: reading starts at the newest line.
  int cursorPosition() const override {
    const ILogLines* F = View();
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
    *EndOffset = LineStart + View()->LogLineText(Line).size() + 1;
    return {};
  }
  // No place on the screen for the text: each line shown is a row with its own, and a
  // review of the screen (Orca's flat review) should meet that line once, as its row.
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint& Point) const override {
    const QPoint At = Box()->mapFromGlobal(Point);
    const int Line = View()->LogLineAt(At.y());
    if (Line < 0 || At.x() < 0 || At.x() >= Box()->width()) return -1;
    int Offset = 0;
    for (int I = View()->Console().LogFirst; I < Line; ++I)
      Offset += View()->LogLineText(I).size() + 1;
    const QString Text = View()->LogLineText(Line);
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
    View()->LogShown(First, Last);
    if (Line < First || Line > Last) View()->Scroller()->setValue(Line);
  }

 private:
  TLogLinesBox* Box() const { return static_cast<TLogLinesBox*>(widget()); }
  ILogLines* View() const { return &Box()->Lines(); }

  QAccessibleInterface* RowInterface(int Index) const {
    const int64_t Serial = View()->LogLineSerial(Index);
    QAccessible::Id& Id = FRows[Serial];
    if (!Id || !QAccessible::accessibleInterface(Id))
      Id = QAccessible::registerAccessibleInterface(new TLogRowAccessible(Box(), Serial));
    return QAccessible::accessibleInterface(Id);
  }

  void Created(int64_t Serial) {
    const int Index = View()->LogLineIndex(Serial);
    if (Index < 0) return;
    QAccessibleEvent Came(RowInterface(Index), QAccessible::ObjectCreated);
    View()->NotifyAccessible(Came);
  }

  // Line (store index), column and start offset of a character offset of the text; the
  // "\n" that ends a line belongs to it.
  bool Locate(int Offset, int& Line, int& Column, int& LineStart) const {
    if (Offset < 0) return false;
    LineStart = 0;
    for (Line = View()->Console().LogFirst; Line < TConsole::LogSize; ++Line) {
      const int Length = View()->LogLineText(Line).size();
      if (Offset <= LineStart + Length) {
        Column = Offset - LineStart;
        return true;
      }
      LineStart += Length + 1;
    }
    return false;
  }

  // The rows made so far, by line number.
  mutable QHash<int64_t, QAccessible::Id> FRows;
};

}  // namespace

QAccessibleInterface* LogAccessibleFactory(const QString&, QObject* Object) {
  if (auto* Box = dynamic_cast<TLogLinesBox*>(Object)) return new TLogAccessible(Box);
  return nullptr;
}

void LogRowsShownChanged(QWidget* Box, int64_t OldFirst, int64_t OldLast, int64_t NewFirst,
                         int64_t NewLast) {
  if (auto* Log = dynamic_cast<TLogAccessible*>(QAccessible::queryAccessibleInterface(Box)))
    Log->RowsShownChanged(OldFirst, OldLast, NewFirst, NewLast);
}

// ---------------------------------------------------------------------------------------
// What a screen reader is told while the focus stays in the command box

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The notification that carries one announcement: not a child of anything (so a review
// of the screen does not meet it), named by the text to be spoken, shown once. Each text
// gets a notification of its own: a screen reader that is behind takes a second event of
// the same object for a duplicate and reads the name when it gets to the event.
class TNoticeAccessible : public QAccessibleInterface {
 public:
  TNoticeAccessible(QWidget* Owner, const QString& Text) : FOwner(Owner), FText(Text) {}

  bool isValid() const override { return !FOwner.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FOwner ? FOwner->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return FOwner ? QAccessible::queryAccessibleInterface(FOwner.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text Kind) const override {
    return Kind == QAccessible::Name ? FText : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State State;
    State.readOnly = true;
    return State;
  }

 private:
  QPointer<QWidget> FOwner;
  QString FText;
};
#endif

}  // namespace

TLogSpeech::TLogSpeech(ILogLines& Log, QObject* Parent) : QObject(Parent), FView(&Log) {
  Timer = new QTimer(this);
  Timer->setSingleShot(true);
  connect(Timer, &QTimer::timeout, this, &TLogSpeech::Speak);
}

TLogSpeech::~TLogSpeech() {
  for (const QAccessible::Id Id : std::as_const(FNotices))
    if (QAccessible::accessibleInterface(Id)) QAccessible::deleteAccessibleInterface(Id);
}

void TLogSpeech::LineAdded(uint32_t Color, const QString& Text) {
  if (Color == clNavy) {
    if (FView->Console().Running()) return;
    FEcho = FView->LogLinesAdded();
    // A typed line: what it adds to the log is told after its answer. A screen reader
    // works through its events in order, and under load each takes it a tenth of a second
    // or more; the answer is what the user waits for.
    Pace();
    Timer->start(0);
    return;
  }
  FDue = true;
  if (FView->Console().StepperOn) {
    // A program's output: told with the next announcement, which comes within RunInterval.
    if (FParts.isEmpty() || !FParts.last().Output) FParts.append({true, 0, {}});
    ++FParts.last().Lines;
    FParts.last().Newest = Text;
    if (!Timer->isActive()) Timer->start(RunInterval);
  } else {
    FParts.append({false, 1, Text});
    Timer->start(0);
  }
}

void TLogSpeech::StepperChanged(bool On) {
  if (On) {
    // From here the log is told at the pace of the announcements.
    Pace();
    // The line that says a run starts waits for the run: a quick run is told in one
    // announcement with its report. Told as two, a screen reader that is behind with its
    // events may take the report first, or drop the start.
    if (FDue && Timer->isActive() && Timer->remainingTime() < StartGrace) Timer->start(StartGrace);
    return;
  }
  // Off: the run ended (its report follows in the same call) or waits for input. Told
  // at once, the log's changes after the announcement.
  FDue = true;
  Timer->start(0);
}

void TLogSpeech::Pace() {
  // Already paced (a typed line that started a program): its changes are still untold.
  if (FToldValid || !FView->LogListened()) return;
  FTold = FView->LogText();
  FToldAdded = FView->LogLinesAdded();
  FToldValid = true;
}

void TLogSpeech::TellLog() {
  if (!FToldValid || !FView->LogListened()) return;
  const ILogLines& View = *FView;
  const QString Now = View.LogText();
  // Line numbers: the told text held FirstTold..FToldAdded, the store holds First..Added.
  const int64_t Added = View.LogLinesAdded();
  const int64_t Stored = TConsole::LogSize - View.Console().LogFirst;
  const int64_t Told = FTold.count(QLatin1Char('\n'));
  const int64_t Gone = std::clamp<int64_t>((Added - Stored + 1) - (FToldAdded - Told + 1), 0, Told);
  const int64_t New = std::min(Added - FToldAdded, Stored);
  if (Gone > 0) {
    qsizetype End = 0;
    for (int64_t Line = 0; Line < Gone; ++Line) End = FTold.indexOf(QLatin1Char('\n'), End) + 1;
    QAccessibleTextRemoveEvent Removed(View.Box(), 0, FTold.left(End));
    FView->NotifyAccessible(Removed);
  }
  if (New > 0) {
    qsizetype Start = Now.size();
    for (int64_t Line = 0; Line < New; ++Line)
      Start = Start >= 2 ? Now.lastIndexOf(QLatin1Char('\n'), Start - 2) + 1 : 0;
    QAccessibleTextInsertEvent Inserted(View.Box(), Start, Now.mid(Start));
    FView->NotifyAccessible(Inserted);
  }
  FView->NotifyLogRows();
  FTold = Now;
  FToldAdded = Added;
}

void TLogSpeech::Speak() {
  Timer->stop();
  Announce();
  // The log's changes after the announcement; a typed line's pacing ends with its answer.
  TellLog();
  if (!FView->Console().StepperOn) FToldValid = false;
}

void TLogSpeech::Announce() {
  if (!FDue) return;
  FDue = false;
  const auto Summary = [](int Lines, const QString& Newest) {
    return QStringLiteral("%1 lines, the last: %2").arg(Lines).arg(Newest);
  };
  QStringList Said;
  if (FParts.size() > MostLines) {
    int Lines = 0;
    for (const TPart& Part : std::as_const(FParts)) Lines += Part.Lines;
    Said << Summary(Lines, FParts.last().Newest);
  } else {
    for (const TPart& Part : std::as_const(FParts))
      Said << (Part.Lines == 1 ? Part.Newest : Summary(Part.Lines, Part.Newest));
  }
  FParts.clear();
  // Why the typed line failed, after the message that it did.
  if (FEcho && !Said.isEmpty()) {
    const int Echo = FView->LogLineIndex(FEcho);
    if (Echo >= 0) {
      const std::string& Reason = FView->MarksOf(Echo).Reason;
      if (!Reason.empty()) Said << DecodeConsoleText(Reason);
    }
    FEcho = 0;
  }
  const TConsole& Console = FView->Console();
  // The command box's placeholder says the same while the input waits.
  if (Console.Waiting() && !Console.StepperOn) Said << DecodeConsoleText(Console.InputHint());
  if (!Said.isEmpty()) Say(Said.join(QStringLiteral(". ")));
}

void TLogSpeech::Say(const QString& Text) {
  if (!FView->LogListened()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent Announcement(FView->Box(), Text);
  FView->NotifyAccessible(Announcement);
#else
  auto* Notice = new TNoticeAccessible(FView->Box(), Text);
  FNotices.append(QAccessible::registerAccessibleInterface(Notice));
  QAccessibleEvent Shown(Notice, QAccessible::ObjectShow);
  FView->NotifyAccessible(Shown);
  // The screen reader asks about a notification after the event; the last few stay.
  while (FNotices.size() > KeptNotices) {
    const QAccessible::Id Oldest = FNotices.takeFirst();
    if (QAccessible::accessibleInterface(Oldest)) QAccessible::deleteAccessibleInterface(Oldest);
  }
#endif
}

void NotifyActionEnabled(const TAccessibleEvents& Events, QWidget* Bar, QAction* Action) {
  if (!Events.Listened()) return;
  QAccessibleInterface* Owner = QAccessible::queryAccessibleInterface(Bar);
  for (int I = 0, N = Owner ? Owner->childCount() : 0; I < N; ++I) {
    QAccessibleInterface* Item = Owner->child(I);
    if (!Item || Item->object() != Action) continue;
    QAccessible::State Changed;
    Changed.disabled = true;
    QAccessibleStateChangeEvent Event(Item, Changed);
    Events.Send(Event);
    return;
  }
}

void NotifyCurrentItem(const TAccessibleEvents& Events, QAbstractItemView* List) {
  if (!Events.Listened()) return;
  // After the list's own focus event, which Qt sends once the focus change is through.
  QTimer::singleShot(0, List, [&Events, List] {
    const QModelIndex Current = List->currentIndex();
    if (!List->hasFocus() || !Current.isValid()) return;
    QAccessibleEvent Focus(List, QAccessible::Focus);
    Focus.setChild(Current.row());
    Events.Send(Focus);
  });
}

void NotifyDescription([[maybe_unused]] const TAccessibleEvents& Events, [[maybe_unused]] QWidget* Widget,
                       [[maybe_unused]] const QString& Text) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  // Qt's own event went out with setAccessibleDescription; this one carries the text. It
  // goes on the connection Qt's bridge opened to the accessibility bus (so it comes from
  // the application's own bus name) and names the object as the bridge does.
  if (Events.Update || !QAccessible::isActive()) return;
  QDBusConnection Bus(QStringLiteral("a11y"));
  QAccessibleInterface* Object = QAccessible::queryAccessibleInterface(Widget);
  if (!Bus.isConnected() || !Object) return;
  QDBusMessage Signal = QDBusMessage::createSignal(
      QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(Object)),
      QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  Signal << QStringLiteral("accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(Text)) << QVariantMap();
  Bus.send(Signal);
#endif
}

void WatchMenuBarFocus(const TAccessibleEvents& Events, QMenuBar* Bar) {
  // Whether the focus moved since the bar told an item as the focus.
  auto Moved = std::make_shared<bool>(false);
  QObject::connect(qApp, &QApplication::focusChanged, Bar, [Moved] { *Moved = true; });
  QObject::connect(Bar, &QMenuBar::hovered, Bar, [&Events, Bar, Moved] {
    // A pointer over the bar highlights items too; only access keys (with Alt) count.
    if (!Events.Listened() || !(QGuiApplication::keyboardModifiers() & Qt::AltModifier)) return;
    *Moved = false;
    QTimer::singleShot(0, Bar, [&Events, Bar, Moved] {
      QWidget* Focus = QApplication::focusWidget();
      if (*Moved || !Focus || Focus == Bar || Focus->window() != Bar->window()) return;
      QAccessibleEvent Back(Focus, QAccessible::Focus);
      Events.Send(Back);
    });
  });
}

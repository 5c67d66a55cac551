/*
 * Converts between the console's bytes and Qt strings, and holds the error, layout, clipboard and
 * key helpers that the window's parts share. DecodeConsoleText and TextOffset choose between UTF-8
 * and one character per byte by the same test, so byte offsets match the decoded text. TListKeys
 * keeps state between events: it passes typing on a list to a callback, and Enter too until the
 * user has picked an item.
 */
#include "window/Shared.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QSplitter>
#include <QWidget>

#include "console/ConsoleText.h"

QString DecodeConsoleText(std::string_view Bytes) {
  const size_t Utf8 = ConsoleUtf8Length(Bytes);
  if (Utf8 != NotUtf8) return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Utf8));
  // One character per byte, which is why TextOffset can return the byte offset unchanged for such
  // text.
  QString Text(static_cast<qsizetype>(Bytes.size()), Qt::Uninitialized);
  for (size_t I = 0; I < Bytes.size(); ++I)
    Text[static_cast<qsizetype>(I)] = QChar(Cp1252Char(static_cast<unsigned char>(Bytes[I])));
  return Text;
}

std::string EncodeConsoleText(const QString& Text) {
  return Text.toUtf8().toStdString();
}

// Counts UTF-16 units, as QString does: after a two-byte "é" offset 2 gives 1, after a four-byte
// emoji offset 4 gives 2. An Offset past the end counts as the end.
int TextOffset(std::string_view Bytes, size_t Offset) {
  Offset = std::min(Offset, Bytes.size());
  if (ConsoleUtf8Length(Bytes) == NotUtf8) return static_cast<int>(Offset);
  return static_cast<int>(QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Offset)).size());
}

bool TAccessibleEvents::Listened() const {
  return Update || QAccessible::isActive();
}

void TAccessibleEvents::Send(QAccessibleEvent& Event) const {
  if (Update)
    Update(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

// Catches std::exception and what derives from it; anything else thrown passes through to the
// caller.
void Guarded(const std::function<void()>& Handler, const std::function<void(const QString&)>& Show) {
  try {
    Handler();
  } catch (const std::exception& E) {
    if (Show) Show(QString::fromUtf8(E.what()));
  }
}

void ShowSidePanel(QSplitter* Splitter, QWidget* Console, QWidget* Panel, int Width) {
  // Read before the panel shows, because showing it makes the splitter share out the room anew;
  // the other open panels get these widths back.
  QList<int> Before = Splitter->sizes();
  Panel->show();
  QList<int> Sizes = Splitter->sizes();
  int Total = 0;
  for (const int Size : Sizes) Total += Size;
  const int ConsoleAt = Splitter->indexOf(Console);
  int Rest = Total;
  for (int I = 0; I < Sizes.size(); ++I) {
    // The console takes what the panels leave: of a Total of 475, a panel of 121 and another of
    // 100 leave it 254.
    if (I == ConsoleAt) continue;
    if (Splitter->widget(I) == Panel)
      Sizes[I] = Width;
    else if (Splitter->widget(I)->isHidden())
      Sizes[I] = 0;
    else
      Sizes[I] = Before.value(I);
    Rest -= Sizes[I];
  }
  // Not laid out yet, or too narrow to give the panel its width: the splitter decides.
  if (Total <= 0 || Rest < Console->minimumWidth()) return;
  Sizes[ConsoleAt] = Rest;
  Splitter->setSizes(Sizes);
}

bool PutOnClipboard(const QString& Text) {
  QClipboard* Clipboard = QGuiApplication::clipboard();
  Clipboard->setText(Text, QClipboard::Clipboard);
  // setText reports no failure, so reading the text back is the test.
  return Clipboard->text(QClipboard::Clipboard) == Text;
}

bool IsTypingKey(const QKeyEvent* Key) {
  // Comes before the modifier test, which would turn Ctrl+V away.
  if (Key->matches(QKeySequence::Paste)) return true;
  if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Enter's text is a control character, which the isPrint test below would refuse.
  if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) return true;
  return !Key->text().isEmpty() && Key->text().at(0).isPrint();
}

TListKeys::TListKeys(QAbstractItemView* List, std::function<void(QKeyEvent*)> Forward)
    : QObject(List), FList(List), FForward(std::move(Forward)) {
  // Keys and focus reach the list itself, mouse presses its viewport, so both are watched.
  List->installEventFilter(this);
  List->viewport()->installEventFilter(this);
}

bool TListKeys::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::FocusIn:
      // Back from the list's own menu the choice stands; any other arrival is a new one.
      if (Watched == FList && static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason)
        FMoved = false;
      return false;
    case QEvent::MouseButtonPress:
      if (Watched == FList->viewport()) FMoved = true;
      return false;
    case QEvent::KeyPress: {
      if (Watched != FList) return false;
      auto* Key = static_cast<QKeyEvent*>(Event);
      switch (Key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
          FMoved = true;
          return false;
        default:
          break;
      }
      const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
      // Enter right after the focus arrives goes to FForward; after Down or a click it stays with
      // the list, where TScriptList runs the script.
      if (!IsTypingKey(Key) || (Enter && FMoved)) return false;
      FForward(Key);
      return true;
    }
    default:
      return false;
  }
}

// "E&xecute" gives "x"; a caption without a mark, or with "&" only at its end, gives an empty
// string.
QString AccessKey(const QString& Caption) {
  for (qsizetype I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != QLatin1Char('&')) continue;
    if (Caption[I + 1] != QLatin1Char('&')) return Caption.mid(I + 1, 1).toLower();
    ++I;  // "&&" is an ampersand
  }
  return {};
}

// Taken holds lower-case characters. With "e" taken, "&Edit" becomes "E&dit"; when no letter or
// digit is free, the caption comes back without a mark.
QString FreeAccessKey(const QString& Caption, const QString& Taken) {
  const QString Own = AccessKey(Caption);
  if (!Own.isEmpty() && !Taken.contains(Own)) return Caption;
  QString Plain = Caption;
  Plain.replace(QLatin1String("&&"), QString(QChar(0xE000)));  // kept aside
  Plain.remove(QLatin1Char('&'));
  QString Result = Plain;
  for (qsizetype I = 0; I < Plain.size(); ++I) {
    if (!Plain[I].isLetterOrNumber() || Taken.contains(Plain[I].toLower())) continue;
    Result = Plain.left(I) + QLatin1Char('&') + Plain.mid(I);
    break;
  }
  return Result.replace(QChar(0xE000), QLatin1String("&&"));
}

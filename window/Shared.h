// What the window's parts share: the console text as Qt strings, the one way the window's
// accessibility events travel, errors of a handler shown as the top-level handler would,
// the side panels' widths, the clipboard, and the keys that belong to the command box
// wherever they are typed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QColor>
#include <QObject>
#include <QString>

class QAbstractItemView;
class QAccessibleEvent;
class QKeyEvent;
class QSplitter;
class QWidget;

// A log colour (0x00BBGGRR) as a QColor.
inline QColor LogColor(uint32_t Color) {
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// Console text is 8-bit, read as ConsoleText.h says (UTF-8, else Windows-1252).
QString DecodeConsoleText(std::string_view Bytes);
// What the user types goes to the console as UTF-8.
std::string EncodeConsoleText(const QString& Text);
// Position in the decoded text of a byte offset of console text (UTF-8 when the whole
// text is, else one character per byte).
int TextOffset(std::string_view Bytes, size_t Offset);

// Where the window's accessibility events go: to Update when set (tests capture them),
// else to QAccessible, and only while an assistive technology listens.
struct TAccessibleEvents {
  std::function<void(QAccessibleEvent& Event)> Update;
  // Whether events are wanted (an assistive technology or Update listens).
  bool Listened() const;
  void Send(QAccessibleEvent& Event) const;
};

// Runs Handler as the toolkit's top-level error handler would: the text of an exception
// that escapes it goes to Show, and the calculator keeps running.
void Guarded(const std::function<void()>& Handler, const std::function<void(const QString&)>& Show);

// Shows Panel, a side panel of Splitter, Width wide; the other side panels keep their
// widths and Console (the splitter's stretching pane) gives up the room.
void ShowSidePanel(QSplitter* Splitter, QWidget* Console, QWidget* Panel, int Width);

// Puts Text on the clipboard; false when it did not get there (the clipboard reports no
// failure: reading it back tells whether we own it now).
bool PutOnClipboard(const QString& Text);

// Whether a key belongs to the command box wherever it is typed: printable text, Enter,
// and the paste keys (Ctrl+V, Shift+Insert).
bool IsTypingKey(const QKeyEvent* Key);

// The keys of a list beside the console (the scripts, the variables). Typing goes on in
// the command box through Forward, as if typed there. Enter acts on the list only once
// the user moved in it (arrows, Home, End, pages, a click) since it took the focus: a
// list reached with Tab or given the focus back by a dialog must not run a script on the
// Enter of a line typed there. No type-ahead of item names: letters are typing.
class TListKeys : public QObject {
 public:
  TListKeys(QAbstractItemView* List, std::function<void(QKeyEvent*)> Forward);
  // Whether the user moved in the list since it took the focus.
  bool Moved() const { return FMoved; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QAbstractItemView* FList;
  std::function<void(QKeyEvent*)> FForward;
  bool FMoved = false;
};

// The access key of a caption (the letter after its "&", lower case), or empty.
QString AccessKey(const QString& Caption);
// Caption with an access key that Taken (lower-case letters) does not hold: its own, or
// else the first free letter or digit of the caption; none when every one is taken.
QString FreeAccessKey(const QString& Caption, const QString& Taken);

// What the window's parts share: the console text as Qt strings, the one way the window's
// accessibility events travel, errors of a handler shown as the top-level handler would,
// and the side panels' widths.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>

class QAccessibleEvent;
class QSplitter;
class QWidget;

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

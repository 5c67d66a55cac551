// The console log as the window shows it: the paint box and its colours. The form's log
// methods (painting, scroll position, wheel) are in LogView.cpp.
#pragma once

#include <cstdint>

#include <QColor>
#include <QWidget>

class TMainForm;

// Width in pixels of the frame that shows the log has the keyboard focus.
inline constexpr int FocusFrameWidth = 1;

// A log colour (0x00BBGGRR) as a QColor.
inline QColor LogColor(uint32_t Color) {
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// The paint box of the log: hands its paint event to the form and tells it about new
// sizes. Its own class lets the accessibility factory recognise it.
class TLogBox : public QWidget {
  Q_OBJECT

 public:
  TLogBox(TMainForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {}
  TMainForm* Form() const { return FForm; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  TMainForm* FForm;
};

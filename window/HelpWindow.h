// The program's own help window, for a desktop that cannot show the help page: the page
// in its colours made readable on the window's background (as the log's are), a find bar
// (Ctrl+F; Enter and F3 find the next match, Shift with them the previous one), Esc and
// Ctrl+W close it, and the window's Ctrl+Q quits from it too.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit THelpWindow(QWidget* Parent);

  // Shows the page Html (its links to its own anchors work) and raises the window.
  void ShowPage(const QString& Html);
  // Colours of a help page readable on Background: each of the log's colours that the
  // page uses is replaced by the colour the log draws it in there.
  static QString ReadablePage(QString Html, const QColor& Background);

  QTextBrowser* Browser() const { return FBrowser; }
  QLineEdit* FindBox() const { return FFind; }
  // Finds Text from the caret on (backwards: towards the top), round the page's end;
  // false when the page does not hold it.
  bool Find(const QString& Text, bool Backwards = false);

 signals:
  // Ctrl+Q: the program is to end.
  void QuitRequested();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  // Keys of the whole help window (InFindBox: typed in the find box); true when taken.
  bool WindowKey(QKeyEvent* Key, bool InFindBox);
  // Shows FPage in the colours of the browser's background now.
  void Render();

  QTextBrowser* FBrowser = nullptr;
  QWidget* FFindBar = nullptr;
  QLineEdit* FFind = nullptr;
  // The page as the program carries it.
  QString FPage;
};

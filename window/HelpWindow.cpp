/*
 * Shows a help page in its own window, with a find bar that stays hidden until asked for. ShowPage
 * stores the page untouched in FPage, and Render derives the coloured version from it, again
 * whenever the browser's palette changes. Keys pressed in the browser or the find box pass through
 * eventFilter first, those reaching the window itself through keyPressEvent, and both leave the
 * decision to WindowKey. Typing in the find box and the keys for the next match share Find, which
 * works from the browser's caret, so the caret is the only memory of where the search stands.
 */
#include "window/HelpWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "console/Console.h"
#include "console/Contrast.h"
#include "window/Shared.h"

THelpWindow::THelpWindow(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  resize(640, 560);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  FBrowser->setOpenExternalLinks(true);
  // The browser and the find box get their keys before the window does and would use some of them
  // up, so the window watches both.
  FBrowser->installEventFilter(this);
  Layout->addWidget(FBrowser, 1);

  auto* Bar = FFindBar = new QWidget(this);
  Bar->setObjectName(QStringLiteral("FindBar"));
  auto* BarLayout = new QHBoxLayout(Bar);
  BarLayout->setContentsMargins(4, 2, 4, 2);
  auto* Label = new QLabel(QStringLiteral("&Find:"), Bar);
  FFind = new QLineEdit(Bar);
  FFind->setObjectName(QStringLiteral("FindBox"));
  FFind->setAccessibleName(QStringLiteral("Find in the help"));
  FFind->setClearButtonEnabled(true);
  FFind->installEventFilter(this);
  Label->setBuddy(FFind);
  BarLayout->addWidget(Label);
  BarLayout->addWidget(FFind, 1);
  Layout->addWidget(Bar);
  Bar->hide();
  // Each key finds the text typed so far from where the match stands.
  connect(FFind, &QLineEdit::textEdited, this, [this](const QString& Text) {
    QTextCursor Cursor = FBrowser->textCursor();
    // Moves the caret to the start of the match, which also drops the selection. With "he" found
    // at 10 to 12, typing "l" looks for "hel" from 10 on; from 12 the word already found would be
    // passed over.
    Cursor.setPosition(Cursor.selectionStart());
    FBrowser->setTextCursor(Cursor);
    Find(Text);
  });
}

// Works on the text of the page: each colour is looked for in the "#rrggbb" form that name()
// gives, in either letter case. Html is a copy, so the caller's page keeps its colours.
QString THelpWindow::ReadablePage(QString Html, const QColor& Background) {
  const auto Back =
      static_cast<uint32_t>(Background.red() | Background.green() << 8 | Background.blue() << 16);
  for (const uint32_t Color : {clNavy, clGreen, clMaroon})
    Html.replace(LogColor(Color).name(), LogColor(ReadableLogColor(Color, Back)).name(),
                 Qt::CaseInsensitive);
  return Html;
}

void THelpWindow::Render() {
  // The background as the style (a style sheet among them) will paint it.
  FBrowser->ensurePolished();
  // setHtml goes back to the top, so the place is noted before and restored after; a mere change
  // of colours does not lose the reader's position.
  const int Position = FBrowser->verticalScrollBar()->value();
  // Starts from FPage each time. In a page already recoloured, the original colours would no
  // longer be there to replace.
  FBrowser->setHtml(ReadablePage(FPage, FBrowser->palette().color(QPalette::Base)));
  FBrowser->verticalScrollBar()->setValue(Position);
}

void THelpWindow::ShowPage(const QString& Html) {
  FPage = Html;
  Render();
  // The desktop adds the program's name to a window's title: the page's title without it.
  QString Title = FBrowser->documentTitle();
  // The title can be read only after Render has loaded the page. For a program "Calc", "Calc -
  // Functions" loses the name, then the blanks and dash, leaving "Functions"; a title of just
  // "Calc" becomes empty and the program's name is used.
  const QString Program = QGuiApplication::applicationDisplayName();
  if (!Program.isEmpty() && Title.startsWith(Program)) {
    Title.remove(0, Program.size());
    while (!Title.isEmpty() && QStringLiteral(" -:\u2013\u2014").contains(Title.front()))
      Title.remove(0, 1);
  }
  setWindowTitle(Title.isEmpty() ? Program : Title);
  show();
  raise();
  activateWindow();
}

bool THelpWindow::Find(const QString& Text, bool Backwards) {
  if (Text.isEmpty()) return false;
  const QTextDocument::FindFlags Flags =
      Backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (FBrowser->find(Text, Flags)) return true;
  // Round the end of the page: from the other end once more.
  QTextCursor Cursor = FBrowser->textCursor();
  Cursor.movePosition(Backwards ? QTextCursor::End : QTextCursor::Start);
  FBrowser->setTextCursor(Cursor);
  return FBrowser->find(Text, Flags);
}

bool THelpWindow::WindowKey(QKeyEvent* Key, bool InFindBox) {
  // Masks out the keypad flag, among others, so that Enter on the keypad passes the comparisons
  // below like the main key.
  const Qt::KeyboardModifiers Mods = Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);
  if (Key->key() == Qt::Key_Escape && Mods == Qt::NoModifier) {
    // Esc closes the find bar first, then the window.
    if (!FFindBar->isHidden()) {
      FFindBar->hide();
      FBrowser->setFocus();
    } else {
      close();
    }
    return true;
  }
  if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_W) {
    close();
    return true;
  }
  if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_Q) {
    emit QuitRequested();
    return true;
  }
  if (Key->matches(QKeySequence::Find)) {
    FFindBar->show();
    FFind->setFocus();
    FFind->selectAll();
    return true;
  }
  // F3 counts throughout the window, Return and Enter only in the find box; elsewhere they stay
  // with the widget that has the focus.
  const bool Next = Key->key() == Qt::Key_F3 ||
                    (InFindBox && (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter));
  // Shift is the one modifier allowed and turns the search backwards. With no text to look for,
  // the key is not taken and goes its usual way.
  if (Next && (Mods & ~Qt::ShiftModifier) == Qt::NoModifier && !FFind->text().isEmpty()) {
    Find(FFind->text(), Mods & Qt::ShiftModifier);
    return true;
  }
  return false;
}

bool THelpWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // A new palette (the desktop's scheme changed): the page's colours follow.
  if (Watched == FBrowser && Event->type() == QEvent::PaletteChange && !FPage.isEmpty()) Render();
  if (Event->type() == QEvent::KeyPress &&
      WindowKey(static_cast<QKeyEvent*>(Event), Watched == FFind))
    return true;
  return QWidget::eventFilter(Watched, Event);
}

void THelpWindow::keyPressEvent(QKeyEvent* Event) {
  if (!WindowKey(Event, false)) QWidget::keyPressEvent(Event);
}

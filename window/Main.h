// The calculator's window: paints the console log, forwards keys, wheel, timer and menu
// commands to the console core (Console.h) and does what only a window can do (clipboard,
// file opener, dialogs, help pages, the log's copy menu and its accessibility interface).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QColor>
#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include "console/Console.h"

class QAccessibleEvent;
class QAction;
class QContextMenuEvent;
class QFileSystemWatcher;
class QFont;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPainter;
class QScrollBar;
class QSplitter;
class QTextBrowser;
class QTimer;
class QWheelEvent;
class QWidget;
class TConsoleAid;
class TLogSpeech;
class TLongLineBox;

// Console text is 8-bit, read as ConsoleText.h says (UTF-8, else Windows-1252).
QString DecodeConsoleText(std::string_view Bytes);
// What the user types goes to the console as UTF-8.
std::string EncodeConsoleText(const QString& Text);

class TMainForm : public QMainWindow, private IConsoleHost {
  Q_OBJECT

 public:
  static constexpr const char* Caption = "Wexo's Calculator";
  // Client area at 96 dpi; Qt scales device-independent pixels with the screen.
  static constexpr int ClientWidth = 480;
  static constexpr int ClientHeight = 314;
  static constexpr int ScriptsWidth = 121;
  // The console font (log and command box) in points: its size at start and the range
  // that zooming keeps to.
  static constexpr int ConsoleFontDefault = 8;
  static constexpr int ConsoleFontMin = 6;
  static constexpr int ConsoleFontMax = 48;
  // The command box's hint while it is empty, by what the console does.
  static constexpr const char* IdleHint = "Type an expression, e.g. 2^10 - F1 for help";
  // The command box's accessible description while no call hint shows.
  static constexpr const char* CommandLineDescription =
      "Type an expression or a statement and press Enter";
  static constexpr const char* RunningHint = "running - Esc stops";

  explicit TMainForm(QWidget* Parent = nullptr);
  ~TMainForm() override;

  // The script list, created (hidden) by the first call.
  QListWidget* ScriptList();
  // Shows a side panel of the splitter Width wide; the other side panels keep their
  // widths and the console gives up the room.
  void ShowSidePanel(QWidget* Panel, int Width);

  // The console core: executor, log, history, script files.
  TConsole Console;

  // Components, named as in the window's design.
  QTimer* Stepper = nullptr;
  // Null until the list first shows: most sessions never open it, and an item view is
  // the costliest control to create. ScriptList() makes it on demand.
  QListWidget* Scripts = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* PConsole = nullptr;
  QFrame* PLog = nullptr;
  QWidget* Log = nullptr;
  QScrollBar* Scroller = nullptr;
  QWidget* PInput = nullptr;
  QLineEdit* EInput = nullptr;
  // The command box's whole line, its caret and selection: read and written through
  // this, never through EInput's own text(), which holds only a window of a long line.
  TLongLineBox* InputLine = nullptr;
  QMenuBar* MainMenu = nullptr;
  QAction* MShowScripts = nullptr;
  QAction* MTerminate = nullptr;
  QAction* MNewScript = nullptr;
  QMenu* ScriptContext = nullptr;
  QAction* MExecute = nullptr;
  QAction* MEditScript = nullptr;
  QAction* MCopyResult = nullptr;
  QAction* MHelp = nullptr;
  // The log's own context menu.
  QMenu* LogContext = nullptr;
  QAction* MCopyLine = nullptr;
  QAction* MCopyAll = nullptr;
  QAction* MSaveLog = nullptr;
  // Commands of the whole window that the context menus offer with their keys (the keys
  // themselves are WindowKey's): zoom and quit; the bar's Copy Last Result, Abort Script
  // and Help join them there.
  QAction* MZoomIn = nullptr;
  QAction* MZoomOut = nullptr;
  QAction* MZoomNormal = nullptr;
  QAction* MQuit = nullptr;
  // Adds the window's commands with their keys to Menu.
  void AddWindowCommands(QMenu* Menu);

  // Completion, hints, the marks of echoed lines and the variables panel (window/Aid.h).
  TConsoleAid* Aid = nullptr;

  // Height of one log line in pixels; 0 until the first paint measures it.
  int32_t LineHeight = 0;

  // The outside world, replaceable so that tests capture instead of acting.
  // Opens a file or address in the user's associated program (default: QDesktopServices);
  // false when no program could be started for it.
  std::function<bool(const QUrl&)> UrlOpener;
  // The "New Script" dialog; an empty answer means cancelled.
  std::function<QString()> ScriptNameAsker;
  // The standard error message box of the top-level error handler.
  std::function<void(const QString& Message)> ErrorShower;
  // The user's locale, which picks the help language.
  std::function<QLocale()> SystemLocale;
  // Whether the desktop opens HTML pages in a web browser (default: its handler for
  // text/html is asked); when not, the help shows in the program's own window.
  std::function<bool()> HtmlOpensInBrowser;
  // The "Save Log As" dialog: the file chosen, empty when cancelled.
  std::function<QString()> LogFileAsker;
  // Receives the log's accessibility events instead of QAccessible when set. Unset, the
  // events go to the assistive technology, and are only built while one listens.
  std::function<void(QAccessibleEvent& Event)> AccessibleUpdate;

  // ---- the log as shown and as text (painter, context menu, accessibility interface)
  // Height of one line: LineHeight once the first paint measured it, else the font's.
  int32_t LogLineHeight() const;
  // Store indices of the lines the paint box shows now, First (top) to Last (the scroll
  // position); First > Last when the box shows none.
  void LogShown(int& First, int& Last) const;
  // Store index of the line shown at Y (paint box coordinates), -1 over empty space.
  int LogLineAt(int Y) const;
  // Top edge of a stored line in paint box coordinates (may lie outside the box).
  int LogLineTop(int Index) const;
  // A stored line's text as shown.
  QString LogLineText(int Index) const;
  // The whole log, oldest line first, each line ended by "\n".
  QString LogText() const;
  // The paint box changed its size: the lines it shows may have changed.
  void LogResized();
  // Lines added to the log since start: the number of the newest line, which names each
  // line for as long as it is stored. The console core keeps the count.
  const int64_t& LogLinesAdded = Console.LinesAdded;
  // The number of the line in store slot Index, and back: the slot of a line number, -1
  // once the line left the store.
  int64_t LogLineSerial(int Index) const;
  int LogLineIndex(int64_t Serial) const;
  // Whether accessibility events are wanted (an assistive technology or AccessibleUpdate
  // listens), and sending one to AccessibleUpdate when set, else to QAccessible.
  bool LogListened() const;
  void NotifyAccessible(QAccessibleEvent& Event);
  // Rows of the lines no longer shown go, rows of the lines now shown come (their
  // events, when the lines shown changed since the last call).
  void NotifyLogRows();
  // What a screen reader is told while the focus stays in the command box; made with the
  // first line told.
  TLogSpeech* Speech = nullptr;
  // Smallest client area in which the command box stays usable.
  QSize MinimumClientSize() const;
  // Width of the client area at start: the design's, or wider when the menu bar needs
  // more to show every command.
  int StartClientWidth() const;

  // Help page of a language ("en" or "de") as embedded in the program.
  static QByteArray HelpPage(const QString& Language);
  // The copy of a help page that a browser is given, in the user's cache: named after its
  // content, written only when missing, so that a program showing it never sees it change.
  // Empty when there is no such copy and none can be made.
  static QString HelpCopy(const QString& Language);
  // Whether a desktop entry (the text of a .desktop file) is a web browser's.
  static bool DesktopEntryIsBrowser(const QByteArray& Entry);
  // Theme's font when it is fixed-pitch, else a fixed-pitch font of the same size.
  static QFont FixedPitchFont(const QFont& Theme);
  // The program's own help window; null until the system could not open a page.
  QTextBrowser* HelpBrowser = nullptr;
  // Shows the help page of Language in HelpBrowser.
  void ShowOwnHelp(const QString& Language);

  // ---- keys, paste, zoom (Keys.cpp)
  // Keys that act wherever the focus is in the window (Esc, F1, zoom, Copy Last Result,
  // quit); true when handled.
  bool WindowKey(QKeyEvent* Key);
  // Esc: stops a running or waiting program (and drops the pasted lines still waiting),
  // else clears the command box.
  void EscapePressed();
  // Text put into the command box at the caret (replacing the selection), as a paste
  // does: each line ended by a break is entered, the rest stays in the box.
  void PasteText(const QString& Text);
  int ConsoleFontSize() const { return FConsoleFontSize; }
  // Clamped to ConsoleFontMin..ConsoleFontMax.
  void SetConsoleFontSize(int Points);
  void ZoomIn();
  void ZoomOut();
  // The command box's hint for what the console does now.
  QString InputHint() const;
  // "de" for a German locale, "en" for every other one.
  static QString HelpLanguage(const QLocale& Locale);

 public slots:
  // ---- console log
  // Paints the part Area of the paint box (its paint event's rectangle).
  void LogPaint(QPainter& Painter, const QRect& Area);
  void ScrollerChange(int Position);
  void FormMouseWheelUp();    // one notch away from the user: one line older
  void FormMouseWheelDown();  // one notch toward the user: one line newer
  // ---- command line; both return true when the key was consumed
  bool EInputKeyPress(char Key);
  bool EInputKeyDown(int Key);
  // ---- executor
  void StepperTimer();
  void MTerminateClick();
  // ---- script list
  void MShowScriptsClick();
  void ScriptsDblClick();
  // Selects the item at Pos (viewport coordinates; none for a keyboard request) and shows
  // ScriptContext at GlobalPos when there is one. Returns whether the menu was shown.
  bool ScriptsContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard);
  void MEditScriptClick();
  void MNewScriptClick();
  // Fills the shown list from the folder again, keeping the current item where it stays.
  void ReloadScripts();
  // ---- log menu
  // Shows LogContext at GlobalPos. "Copy Line" takes the line under Pos (paint box
  // coordinates), or for a keyboard request the line at the scroll position.
  void LogContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard);
  void MCopyLineClick();
  void MCopyAllClick();
  void MSaveLogClick();
  // ---- the rest
  void MCopyResultClick();
  void MHelpClick();
  // The pens of the log colours for the log's background now (see console/Contrast.h),
  // and the pen of a colour as the last SyncLogPens left them.
  void SyncLogPens();
  QColor LogPen(uint32_t Color) const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void FormCreate();
  void BuildComponents();
  void SyncScroller();
  void ShowTopLevelError(const QString& Message);
  // Puts Text on the clipboard; the error box says so when it did not get there.
  void PutOnClipboard(const QString& Text);
  // Accessibility events of the log: a line added.
  void AnnounceLine(const TLogLine* Dropped);
  // Where a keyboard request opens LogContext: at the line at the scroll position.
  QPoint LogMenuAnchor() const;
  // Runs Handler as the toolkit's top-level error handler would: an exception that
  // escapes it is shown in the error box and the calculator keeps running.
  void Guarded(const std::function<void()>& Handler);
  // Path of a script file in the working directory, for opening it.
  static QUrl ScriptUrl(const std::string& Name);
  // Sees the wheel before any control of the application does, so that the log scrolls
  // whichever control of this window is under the pointer or has the focus.
  void InstallWheelFilter();
  bool HandleWheel(QWheelEvent* Event);
  // Adds a command to Menu (the menu bar or a menu); its handler runs Guarded.
  QAction* AddCommand(QWidget* Menu, const char* Name, const QString& Text,
                      void (TMainForm::*Handler)());
  QAction* AddCommand(QWidget* Menu, const char* Name, const QString& Text,
                      std::function<void()> Handler);

  // IConsoleHost
  void SetStepperEnabled(bool On) override;
  void SetScriptsEnabled(bool On) override;
  void SetTerminateEnabled(bool On) override;
  void LineAdded(uint32_t Color, std::string_view FullText) override;
  void ScrollChanged() override;
  void ShowError(std::string_view Message) override;
  void LineKept(std::string_view Line) override;

  // Keys on the focused log and the script list; true when handled.
  bool LogKey(QKeyEvent* Key);
  bool ScriptsKey(QKeyEvent* Key);
  // The command box's paste paths that would bypass PasteText; true when handled.
  bool InputPasteEvent(QEvent* Event);
  void UpdateInputHint();
  // Opens a script file in the editor, or says why it cannot.
  void OpenScriptFile(const std::string& Name);

  // The script folder while the list shows: files created, removed or renamed there
  // reach the list.
  QFileSystemWatcher* ScriptWatcher = nullptr;
  // What SetScriptsEnabled last asked for, for a list created later.
  bool ScriptsEnabled = true;
  // Wheel deltas from smooth-scrolling devices add up to whole notches.
  int WheelRest = 0;
  // The notches WheelRest adds up zoom (Ctrl held) rather than scroll.
  bool WheelZooms = false;
  QObject* WheelFilter = nullptr;
  // The line "Copy Line" copies, taken when LogContext opened.
  QString LogMenuLine;
  // The oldest line of a full store, which the next added line pushes out; kept so that
  // its removal can be told to assistive technology.
  bool LogFull = false;
  TLogLine LogOldest{};
  // Lines last reported as shown (their numbers, oldest and newest), see NotifyLogRows.
  int64_t LogRowsFirst = 0;
  int64_t LogRowsLast = -1;
  // The scroll position the paint box last showed; -1 when its drawing is not to be
  // moved (not painted yet, resized).
  int32_t LogShownPos = -1;
  int FConsoleFontSize = ConsoleFontDefault;
  // The log colours for the background they were last worked out for.
  uint32_t PenBackground = 0xFFFFFFFFu;
  QColor Pens[3];
};

// The calculator's window: puts the log view, the command box and the side panels
// together, drives the console core (Console.h) with its stepper timer and menu commands,
// passes what the core tells its host on to the parts, and does what only the window does
// (keys of the whole window, clipboard, file opener, dialogs, help pages, the script list).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include "console/Console.h"
#include "window/Shared.h"

class QAction;
class QFont;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QWidget;
class TCommandBox;
class TGraphPanel;
class THelpWindow;
class TLogView;
class TScriptList;
class TVariablesPanel;

// What every part of the window reads or sends through: the console core (executor, log,
// history, script files) and the sink of the window's accessibility events.
struct TMainFormCore {
  explicit TMainFormCore(IConsoleHost& Host) : Console(Host) {}

  TConsole Console;
  // Tests set Accessible.Update to catch the events.
  TAccessibleEvents Accessible;
};

// The form's bases, in the order that lets the core outlive the parts: QWidget's
// destructor deletes the child widgets, and a base made before QMainWindow is destroyed
// after it, whatever the order of the form's members. The host comes first, so that the
// console is handed a host whose construction has begun.
class TMainFormBase : protected IConsoleHost, public TMainFormCore, public QMainWindow {
 protected:
  explicit TMainFormBase(QWidget* Parent)
      : TMainFormCore(static_cast<IConsoleHost&>(*this)), QMainWindow(Parent) {}
};

class TMainForm : public TMainFormBase {
  Q_OBJECT

 public:
  static constexpr const char* Caption = "Wexo's Calculator";
  // Client area at 96 dpi; Qt scales device-independent pixels with the screen.
  static constexpr int ClientWidth = 480;
  static constexpr int ClientHeight = 314;
  // The console font (log and command box) in points: its size at start and the range
  // that zooming keeps to.
  static constexpr int ConsoleFontDefault = 8;
  static constexpr int ConsoleFontMin = 6;
  static constexpr int ConsoleFontMax = 48;

  // The parts are owned by their Qt parents and go with the window, before the core
  // (TMainFormBase): nothing is deleted by hand.
  explicit TMainForm(QWidget* Parent = nullptr);

  // The script list, created (hidden) by the first call: most sessions never open it,
  // and an item view is the costliest control to create.
  TScriptList* ScriptList();

  // Console and Accessible are the core's (TMainFormCore).

  // The parts: the log as shown, the command box with its strip, and the variables
  // panel, made (hidden) by its first call.
  TLogView* LogView() const { return FLogView; }
  TCommandBox* CommandBox() const { return FCommandBox; }
  TVariablesPanel* VariablesPanel();
  // The graph of the command box's line, a side panel (Ctrl+G, the box's menu).
  TGraphPanel* GraphPanel() const { return FGraph; }

  // Components, named as in the window's design.
  QTimer* Stepper = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* PConsole = nullptr;
  QMenuBar* MainMenu = nullptr;
  QAction* MShowScripts = nullptr;
  QAction* MShowVariables = nullptr;
  QAction* MShowGraph = nullptr;
  QAction* MTerminate = nullptr;
  QAction* MNewScript = nullptr;
  QAction* MCopyResult = nullptr;
  QAction* MHelp = nullptr;
  // Commands of the whole window that the context menus offer with their keys (the keys
  // themselves are WindowKey's): zoom and quit; the bar's Copy Last Result, Abort Script
  // and Help join them there.
  QAction* MZoomIn = nullptr;
  QAction* MZoomOut = nullptr;
  QAction* MZoomNormal = nullptr;
  QAction* MQuit = nullptr;
  // Adds the window's commands with their keys to Menu.
  void AddWindowCommands(QMenu* Menu);

  // The outside world, replaceable so that tests capture instead of acting.
  // Opens a file or address in the user's associated program (default: QDesktopServices);
  // false when no program could be started for it.
  std::function<bool(const QUrl&)> UrlOpener;
  // The "New Script" dialog (null: the script list's own), showing Text and why the name
  // it held was refused; an empty answer means cancelled.
  std::function<QString(const QString& Text, const QString& Refusal)> ScriptNameAsker;
  // The standard error message box of the top-level error handler.
  std::function<void(const QString& Message)> ErrorShower;
  // The error box about a file that no program could be started for, which offers to
  // copy the file's path; true when the user asked for the copy.
  std::function<bool(const QString& Message)> PathErrorShower;
  // The user's locale, which picks the help language.
  std::function<QLocale()> SystemLocale;
  // Whether the desktop opens HTML pages in a web browser (default: its handler for
  // text/html is asked); when not, the help shows in the program's own window.
  std::function<bool()> HtmlOpensInBrowser;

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
  THelpWindow* HelpWindow = nullptr;
  // Shows the help page of Language in HelpBrowser.
  void ShowOwnHelp(const QString& Language);

  // ---- keys and zoom (Keys.cpp)
  // Keys that act wherever the focus is in the window (Esc, F1, zoom, Copy Last Result,
  // the graph, quit); true when handled.
  bool WindowKey(QKeyEvent* Key);
  // Esc: the completion candidates go when they show; else stops a running or waiting
  // program (and drops the pasted lines still waiting), else clears the command box.
  void EscapePressed();
  int ConsoleFontSize() const { return FConsoleFontSize; }
  // Clamped to ConsoleFontMin..ConsoleFontMax.
  void SetConsoleFontSize(int Points);
  void ZoomIn();
  void ZoomOut();
  // "de" for a German locale, "en" for every other one.
  static QString HelpLanguage(const QLocale& Locale);

 public slots:
  // ---- executor
  void StepperTimer();
  void MTerminateClick();
  // ---- script list
  void MShowScriptsClick();
  void MNewScriptClick();
  // ---- the rest
  void MShowVariablesClick();
  void MShowGraphClick();
  void MCopyResultClick();
  void MHelpClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void FormCreate();
  void BuildComponents();
  void ShowTopLevelError(const QString& Message);
  // Puts Text on the clipboard; the error box says so when it did not get there.
  void CopyToClipboard(const QString& Text);
  // No program could be started for the file at Path: the error box says so and offers
  // to copy the path.
  void ShowEditorFailure(const QString& Path);
  // Runs Handler; an exception that escapes it is shown in the error box.
  void Guarded(const std::function<void()>& Handler);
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

  // The parts, owned by the splitter (the central widget) and its panes.
  TLogView* FLogView = nullptr;
  TCommandBox* FCommandBox = nullptr;
  TVariablesPanel* FVariables = nullptr;
  TScriptList* FScripts = nullptr;
  TGraphPanel* FGraph = nullptr;
  // What SetScriptsEnabled last asked for, for a list created later.
  bool ScriptsEnabled = true;
  int FConsoleFontSize = ConsoleFontDefault;
};

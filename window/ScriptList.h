// The script list: the script files of the working directory beside the console, the
// folder's watcher that keeps the list current while it shows, its menu (Execute, Edit)
// and keys, and the New Script dialog. The window makes it when it first shows or a
// script is first created, and shows or hides it with its menu-bar command.
#pragma once

#include <functional>
#include <string>

#include <QListWidget>
#include <QString>
#include <QUrl>

class QAction;
class QFileSystemWatcher;
class QMenu;
class QSplitter;
class TConsole;
class TListKeys;
struct TAccessibleEvents;

class TScriptList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int ListWidth = 121;

  // The list becomes the first side panel of Splitter, taking its width from ConsolePane
  // (the splitter's stretching pane). Console and Accessible outlive the list.
  TScriptList(TConsole& Console, const TAccessibleEvents& Accessible, QSplitter* Splitter,
              QWidget* ConsolePane);

  // Shows the list filled from the folder (and follows the folder while it shows), or
  // hides it; returns whether it shows now.
  bool Toggle();
  bool Shown() const { return !isHidden(); }
  // Fills the shown list from the folder again, keeping the current item where it stays.
  void Reload();

  // Runs the selected script (double-click, Execute, Enter).
  void ExecuteSelected();
  // Selects the item at Pos (viewport coordinates; the current item for a keyboard
  // request) and shows the menu at GlobalPos when there is one. Returns whether the menu
  // was shown.
  bool ContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard);
  // Opens the selected script's file in the user's editor.
  void EditSelected();
  // New Script: asks for a name (again, with the text kept, while the name is refused),
  // creates the file when missing (and lists it), opens it.
  void NewScript();

  QMenu* ContextMenu() const { return FContext; }
  QAction* ExecuteAction() const { return FExecute; }
  QAction* EditAction() const { return FEdit; }

  // The outside world, as the window answers it: opens a file in the user's program
  // (false when none could be started); asks for a new script's name, the dialog
  // showing Text and, when a name was refused, why (empty answer: cancelled).
  std::function<bool(const QUrl&)> OpenUrl;
  std::function<QString(const QString& Text, const QString& Refusal)> AskName;

  // The file of a script in the working directory.
  static QUrl ScriptUrl(const std::string& Name);

 signals:
  // Something failed that the window's error box is to say.
  void ErrorRaised(const QString& Message);
  // A script was read and started: the keys go back to the command box.
  void ScriptStarted();
  // No program could be started for the script file at Path.
  void EditorFailed(const QString& Path);
  // A key typed on the list that belongs to the command box.
  void TypedAhead(QKeyEvent* Key);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Keys on the list; true when handled.
  bool ListKey(QKeyEvent* Key);
  void OpenScriptFile(const std::string& Name);

  TConsole& FConsole;
  const TAccessibleEvents& FAccessible;
  QSplitter* FSplitter;
  QWidget* FConsolePane;
  QMenu* FContext = nullptr;
  QAction* FExecute = nullptr;
  QAction* FEdit = nullptr;
  TListKeys* FKeys = nullptr;
  // The script folder while the list shows: files created, removed or renamed there
  // reach the list.
  QFileSystemWatcher* FWatcher = nullptr;
};

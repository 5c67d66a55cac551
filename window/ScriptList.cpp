#include "window/ScriptList.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "console/Console.h"
#include "console/ScriptFiles.h"
#include "window/LogAccessible.h"
#include "window/Shared.h"

namespace {

// Longest script name the dialog takes, in characters: a file name's limit is 255 bytes.
constexpr int ScriptNameMax = 255;

// The folder the script files live in (the working directory), as the user reads it.
QString ScriptFolder() {
  return QDir::toNativeSeparators(QDir::currentPath());
}

// The small modal dialog that asks for a new script's name, centred on the screen; it
// starts with Text, and says why the name it held before was refused.
QString AskScriptName(QWidget* Parent, const QString& Text, const QString& Refusal) {
  QDialog Dialog(Parent);
  Dialog.setWindowTitle(QStringLiteral("New Script"));
  auto* Layout = new QVBoxLayout(&Dialog);
  auto* Prompt = new QLabel(QStringLiteral("Input script name:"), &Dialog);
  Layout->addWidget(Prompt);
  auto* Edit = new QLineEdit(&Dialog);
  Edit->setMaxLength(ScriptNameMax);
  Edit->setText(Text);
  Prompt->setBuddy(Edit);
  Layout->addWidget(Edit);
  if (!Refusal.isEmpty()) {
    auto* Why = new QLabel(Refusal, &Dialog);
    Why->setObjectName(QStringLiteral("Refusal"));
    Why->setWordWrap(true);
    Layout->addWidget(Why);
    // A screen reader reads the reason with the edit line it is about.
    Edit->setAccessibleDescription(Refusal);
  }
  auto* Folder = new QLabel(QStringLiteral("Saved in %1").arg(ScriptFolder()), &Dialog);
  Folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Layout->addWidget(Folder);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  Layout->addWidget(Buttons);
  Dialog.adjustSize();
  if (const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen()) {
    QRect Frame = Dialog.frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    Dialog.move(Frame.topLeft());
  }
  return Dialog.exec() == QDialog::Accepted ? Edit->text() : QString();
}

// What the error box says about a name that names no script file, by its fault.
QString ScriptNameMessage(TScriptNameFault Fault) {
  switch (Fault) {
    case TScriptNameFault::Empty:
      return QStringLiteral("The script needs a name of more than blanks before \".nomira.txt\".");
    case TScriptNameFault::Separator:
      return QStringLiteral("A script name cannot hold \"/\": scripts are kept in %1.")
          .arg(ScriptFolder());
    case TScriptNameFault::DotName:
      return QStringLiteral("\".\" and \"..\" name folders, not scripts.");
    case TScriptNameFault::None:
      break;
  }
  return {};
}

// An item of the list, sorted as a sorted list box of the desktop sorts: without regard to
// case ("bases" before "Upper Case"), and names that differ in case alone in a fixed order.
class TScriptItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& Other) const override {
    const int Order = text().compare(Other.text(), Qt::CaseInsensitive);
    return Order != 0 ? Order < 0 : text() < Other.text();
  }
};

QListWidgetItem* NewScriptItem(const std::string& Name) {
  auto* Item = new TScriptItem(DecodeConsoleText(Name));
  // The name's bytes, which name the file whatever the display made of them.
  Item->setData(Qt::UserRole, QByteArray(Name.data(), static_cast<qsizetype>(Name.size())));
  return Item;
}

std::string ItemScriptName(const QListWidgetItem* Item) {
  return Item->data(Qt::UserRole).toByteArray().toStdString();
}

}  // namespace

TScriptList::TScriptList(TConsole& Console, const TAccessibleEvents& Accessible,
                         QSplitter* Splitter, QWidget* ConsolePane)
    : QListWidget(nullptr),
      FConsole(Console),
      FAccessible(Accessible),
      FSplitter(Splitter),
      FConsolePane(ConsolePane) {
  OpenUrl = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
  AskName = [this](const QString& Text, const QString& Refusal) {
    return AskScriptName(window(), Text, Refusal);
  };

  setObjectName(QStringLiteral("Scripts"));
  setSortingEnabled(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setAccessibleName(QStringLiteral("Scripts"));
  setAccessibleDescription(QStringLiteral("Script files of the working directory"));
  setToolTip(QStringLiteral("Scripts in %1").arg(ScriptFolder()));
  installEventFilter(this);
  viewport()->installEventFilter(this);
  hide();
  Splitter->insertWidget(0, this);
  Splitter->setStretchFactor(0, 0);

  FContext = new QMenu(this);
  FContext->setObjectName(QStringLiteral("ScriptContext"));
  FExecute = FContext->addAction(QStringLiteral("E&xecute"));
  FExecute->setObjectName(QStringLiteral("MExecute"));
  QFont Bold = FExecute->font();
  Bold.setBold(true);
  FExecute->setFont(Bold);
  FContext->setDefaultAction(FExecute);
  connect(FExecute, &QAction::triggered, this, &TScriptList::ExecuteSelected);
  FEdit = FContext->addAction(QStringLiteral("&Edit"));
  FEdit->setObjectName(QStringLiteral("MEditScript"));
  connect(FEdit, &QAction::triggered, this, &TScriptList::EditSelected);

  FKeys = new TListKeys(this, [this](QKeyEvent* Key) { emit TypedAhead(Key); });
}

QUrl TScriptList::ScriptUrl(const std::string& Name) {
  const std::string File = Name + std::string(ScriptSuffix);
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(
      QFile::decodeName(QByteArray(File.data(), static_cast<qsizetype>(File.size())))));
}

bool TScriptList::Toggle() {
  if (Shown()) {
    hide();
    delete FWatcher;
    FWatcher = nullptr;
    return false;
  }
  clear();
  for (const std::string& Name : ListScripts()) addItem(NewScriptItem(Name));
  ShowSidePanel(FSplitter, FConsolePane, this, ListWidth);
  FWatcher = new QFileSystemWatcher(this);
  FWatcher->setObjectName(QStringLiteral("ScriptWatcher"));
  FWatcher->addPath(QDir::currentPath());
  connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TScriptList::Reload);
  return true;
}

void TScriptList::Reload() {
  if (!Shown()) return;
  const QListWidgetItem* Current = currentItem();
  const std::string Kept = Current ? ItemScriptName(Current) : std::string();
  const bool WasSelected = Current && Current->isSelected();
  clear();
  for (const std::string& Name : ListScripts()) {
    QListWidgetItem* Item = NewScriptItem(Name);
    addItem(Item);
    if (Current && Name == Kept) {
      setCurrentItem(Item);
      Item->setSelected(WasSelected);
    }
  }
}

void TScriptList::ExecuteSelected() {
  // A running program must not be replaced under the executor; the list is disabled then,
  // and this keeps a stray trigger from doing it anyway.
  if (FConsole.Running()) return;
  const QList<QListWidgetItem*> Selected = selectedItems();
  if (Selected.isEmpty()) return;
  const std::string Name = ItemScriptName(Selected.first());
  bool Read = false;
  Guarded([&] { Read = FConsole.ExecuteScript(Name + std::string(ScriptSuffix), Name); },
          [this](const QString& Message) { emit ErrorRaised(Message); });
  if (Read) emit ScriptStarted();
}

bool TScriptList::ContextPopup(const QPoint& Pos, const QPoint& GlobalPos, bool FromKeyboard) {
  if (!isEnabled()) return false;
  // From the keyboard the menu is the current item's, opened below it.
  QListWidgetItem* Item = FromKeyboard ? currentItem() : itemAt(Pos);
  if (!Item) {
    clearSelection();
    setCurrentItem(nullptr);
    return false;
  }
  setCurrentItem(Item);
  Item->setSelected(true);
  // The Menu key's Enter runs a script only where the user chose one, as Enter does.
  FExecute->setEnabled(!FromKeyboard || FKeys->Moved());
  FContext->popup(FromKeyboard ? viewport()->mapToGlobal(visualItemRect(Item).bottomLeft())
                               : GlobalPos);
  return true;
}

void TScriptList::EditSelected() {
  const QList<QListWidgetItem*> Selected = selectedItems();
  if (Selected.isEmpty()) return;
  OpenScriptFile(ItemScriptName(Selected.first()));
}

void TScriptList::OpenScriptFile(const std::string& Name) {
  const QUrl Url = ScriptUrl(Name);
  if (!OpenUrl || OpenUrl(Url)) return;
  emit EditorFailed(QDir::toNativeSeparators(Url.toLocalFile()));
}

void TScriptList::NewScript() {
  if (!AskName) return;
  std::string Name;
  QString Text, Refusal;
  for (;;) {
    Text = AskName(Text, Refusal);
    if (Text.isEmpty()) return;
    Name = EncodeConsoleText(Text);
    const TScriptNameFault Fault = TrimScriptName(Name);
    if (Fault == TScriptNameFault::None) break;
    // The dialog again, with the name as typed, so that it can be mended.
    Refusal = ScriptNameMessage(Fault);
  }
  bool Created = false;
  // When the file cannot be created the error box says why; nothing is added or opened.
  try {
    Created = CreateScriptFile(Name);
  } catch (const std::exception& E) {
    emit ErrorRaised(QString::fromUtf8(E.what()));
    return;
  }
  if (Created && Shown()) {
    // The folder's watcher may have listed it already.
    bool Listed = false;
    for (int I = 0; I < count() && !Listed; ++I) Listed = ItemScriptName(item(I)) == Name;
    if (!Listed) addItem(NewScriptItem(Name));
  }
  OpenScriptFile(Name);
}

bool TScriptList::ListKey(QKeyEvent* Key) {
  if (Key->key() == Qt::Key_Menu ||
      (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
    ContextPopup(QPoint(), QPoint(), true);
    return true;
  }
  if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter) return false;
  if (isEnabled()) ExecuteSelected();
  return true;
}

bool TScriptList::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (Watched == this && ListKey(static_cast<QKeyEvent*>(Event))) return true;
      break;
    case QEvent::FocusIn:
      // The list shows the focus on its current item: there is one as soon as it has it.
      if (Watched == this) {
        if (!currentItem() && count() > 0) setCurrentRow(0);
        NotifyCurrentItem(FAccessible, this);
      }
      break;
    case QEvent::ContextMenu: {
      auto* Menu = static_cast<QContextMenuEvent*>(Event);
      const QPoint Pos = Watched == this ? viewport()->mapFrom(this, Menu->pos()) : Menu->pos();
      ContextPopup(Pos, Menu->globalPos(), Menu->reason() != QContextMenuEvent::Mouse);
      return true;  // the list has no menu of its own to fall back on
    }
    case QEvent::MouseButtonDblClick:
      if (Watched == viewport() && isEnabled()) ExecuteSelected();
      break;
    default:
      break;
  }
  return QListWidget::eventFilter(Watched, Event);
}

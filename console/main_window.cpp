// Program entry of the window: the application object, its names, the one main window.
#include <dlfcn.h>

#include <future>
#include <thread>

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>

#include "console/Main.h"

namespace {

// The font system is the largest piece of the window's start-up: fontconfig reads its
// configuration (some sixty XML files) and caches, then Qt lists every installed font.
// Neither needs the GUI thread, so a helper does both while the GUI thread connects to the
// display and loads the icon; the form then finds them done. Fontconfig comes with Qt's
// GUI library; where Qt was built without it there is only Qt's own list to make.
class TFontWarmer {
 public:
  // Starts fontconfig at once; Qt's list waits for the application object (AppCreated).
  TFontWarmer() {
    using TFcInit = int (*)();
    const auto FcInit = reinterpret_cast<TFcInit>(dlsym(RTLD_DEFAULT, "FcInit"));
    FThread = std::thread([FcInit, Created = FAppCreated.get_future()]() mutable {
      if (FcInit) FcInit();
      // Thread-safe, and it fills the one database of all threads.
      if (Created.get()) QFontDatabase::families();
    });
  }
  void AppCreated() { Tell(true); }
  // Before the form measures its first text: a second thread arriving while the helper
  // still works would make fontconfig's configuration and Qt's list a second time.
  void Join() {
    Tell(false);  // no application object by now: there is no list to make
    if (FThread.joinable()) FThread.join();
  }
  ~TFontWarmer() { Join(); }

 private:
  void Tell(bool Created) {
    if (FTold) return;
    FTold = true;
    FAppCreated.set_value(Created);
  }

  std::promise<bool> FAppCreated;
  bool FTold = false;
  std::thread FThread;
};

// The icon read as the PNG it is. Left to guess the format, Qt's image reader loads and
// asks every image format plugin first (a few milliseconds of the start-up).
QIcon LoadIcon() {
  QImageReader Reader(QStringLiteral(":/nomira.png"), "png");
  Reader.setAutoDetectImageFormat(false);
  return QIcon(QPixmap::fromImage(Reader.read()));
}

}  // namespace

int main(int argc, char* argv[]) {
  TFontWarmer FontWarmer;
  // The form keeps its five direct commands on its own bar (a global menu bar would hide
  // them); saying so before the bar exists also spares the session-bus query for one.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication App(argc, argv);
  FontWarmer.AppCreated();
  QApplication::setApplicationName(QStringLiteral("nomira"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(TMainForm::Caption));
  QGuiApplication::setDesktopFileName(QStringLiteral("nomira"));
  QApplication::setWindowIcon(LoadIcon());
  // While the helper finishes: the menu bar's extension button asks the style for an icon,
  // whose reading loads the image format plugins; that needs no fonts.
  QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  FontWarmer.Join();

  TMainForm Form;
  Form.show();
  return App.exec();
}

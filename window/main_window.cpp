// Program entry of the window: the application object, its names, the one main window.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string_view>
#include <thread>

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>

#include "window/Main.h"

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

// A PNG from the resources, read as PNG. Left to guess the format, Qt's image reader
// first loads every image format plugin and asks each whether it can read the file: a
// few milliseconds of the start-up and half a megabyte that the window never uses.
QImage ReadPng(const QString& Path) {
  QImageReader Reader(Path, "png");
  Reader.setAutoDetectImageFormat(false);
  return Reader.read();
}

// The application's style (the one the user chose, if any) with the one standard icon the
// window asks for at start (the menu bar's extension button) read that way; every other
// answer is the style's own.
class TStartStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option,
                     const QWidget* Widget) const override {
    QString Stem;
    std::array<int, 3> Sizes = {8, 16, 32};
    if (Which == SP_ToolBarHorizontalExtensionButton) {
      const bool Rtl = (Widget ? Widget->layoutDirection() : QGuiApplication::layoutDirection()) ==
                       Qt::RightToLeft;
      Stem = Rtl ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-");
    } else if (Which == SP_ToolBarVerticalExtensionButton) {
      Stem = QStringLiteral("toolbar-ext-v-");
      Sizes = {5, 10, 20};
    } else {
      return QProxyStyle::standardIcon(Which, Option, Widget);
    }
    QIcon Icon;
    for (int Size : Sizes) {
      const QImage Image = ReadPng(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                   Stem + QString::number(Size) + QStringLiteral(".png"));
      if (Image.isNull()) return QProxyStyle::standardIcon(Which, Option, Widget);
      Icon.addPixmap(QPixmap::fromImage(Image));
    }
    return Icon;
  }
};

// Whether the window can find a display. Without one, constructing QApplication aborts
// the program; this looks only at the environment, so the normal start costs nothing.
// A platform named explicitly (offscreen, vnc, ...) is left to Qt.
bool DisplayNamed(int argc, char* argv[]) {
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    if (Arg == "-platform" || Arg == "--platform" || Arg.starts_with("-platform=") ||
        Arg == "-display" || Arg == "--display")
      return true;
  }
  for (const char* Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* Value = std::getenv(Name);
    if (Value && *Value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!DisplayNamed(argc, argv)) {
    std::fputs("nomira: no display to open the window on; to calculate in a terminal, use "
               "nomira-cli\n",
               stderr);
    return 1;
  }
  TFontWarmer FontWarmer;
  // The form keeps its five direct commands on its own bar (a global menu bar would hide
  // them); saying so before the bar exists also spares the session-bus query for one.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication App(argc, argv);
  FontWarmer.AppCreated();
  QApplication::setApplicationName(QStringLiteral("nomira"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(TMainForm::Caption));
  QGuiApplication::setDesktopFileName(QStringLiteral("nomira"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/nomira.png")))));
  QApplication::setStyle(new TStartStyle(QApplication::style()));
  FontWarmer.Join();

  TMainForm Form;
  Form.show();
  return App.exec();
}

// Program entry of the window: the application object, its names, the one main window.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string_view>
#include <vector>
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

// Where the window is to appear, seen from the environment before QApplication is made:
// constructing it without a display aborts the program.
enum TDisplay {
  dsNone,     // no display named at all
  dsX11,      // an X display alone: it may not answer
  dsOther,    // a platform or a Wayland display named: left to Qt
};

TDisplay FindDisplay(int argc, char* argv[]) {
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    if (Arg == "-platform" || Arg == "--platform" || Arg.starts_with("-platform=")) return dsOther;
  }
  const auto Set = [](const char* Name) {
    const char* Value = std::getenv(Name);
    return Value && *Value;
  };
  if (Set("QT_QPA_PLATFORM") || Set("WAYLAND_DISPLAY")) return dsOther;
  return Set("DISPLAY") ? dsX11 : dsNone;
}

void SayNoDisplay() {
  std::fputs("nomira: no display to open the window on; to calculate in a terminal, use "
             "nomira-cli\n",
             stderr);
}

// Qt's messages while the application object is made with a fallback platform: kept back
// until it is known whether the display answered (then they are passed on) or not (then
// the one line of SayNoDisplay says it all).
struct THeldMessage {
  QtMsgType Type;
  QByteArray File, Function, Category;
  int Line;
  QString Text;
};
QtMessageHandler QtHandler = nullptr;
std::vector<THeldMessage>* HeldMessages = nullptr;

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  HeldMessages->push_back({Type, Context.file, Context.function, Context.category, Context.line,
                           Text});
}

void PassOn(const THeldMessage& M) {
  const QMessageLogContext Context(M.File.isNull() ? nullptr : M.File.constData(), M.Line,
                                   M.Function.isNull() ? nullptr : M.Function.constData(),
                                   M.Category.isNull() ? nullptr : M.Category.constData());
  qt_message_output(M.Type, Context, M.Text);
}

}  // namespace

int main(int argc, char* argv[]) {
  const TDisplay Display = FindDisplay(argc, argv);
  if (Display == dsNone) {
    SayNoDisplay();
    return 1;
  }
  // An X display that does not answer (a stale DISPLAY over ssh, say) would make Qt
  // abort: the "minimal" platform behind xcb catches that case, at no cost when xcb works.
  std::vector<THeldMessage> Held;
  if (Display == dsX11) {
    qputenv("QT_QPA_PLATFORM", "xcb;minimal");
    HeldMessages = &Held;
    QtHandler = qInstallMessageHandler(HoldMessage);
  }
  TFontWarmer FontWarmer;
  // The form keeps its five direct commands on its own bar (a global menu bar would hide
  // them); saying so before the bar exists also spares the session-bus query for one.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication App(argc, argv);
  if (Display == dsX11) {
    qInstallMessageHandler(QtHandler);
    HeldMessages = nullptr;
    // Programs started from the window (browser, editor) choose their own platform.
    qunsetenv("QT_QPA_PLATFORM");
    if (QGuiApplication::platformName() == QLatin1String("minimal")) {
      SayNoDisplay();
      return 1;
    }
    for (const THeldMessage& Message : Held) PassOn(Message);
  }
  FontWarmer.AppCreated();
  QApplication::setApplicationName(QStringLiteral("nomira"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(TMainForm::Caption));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.nomira.Nomira"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/nomira.png")))));
  QApplication::setStyle(new TStartStyle(QApplication::style()));
  FontWarmer.Join();

  TMainForm Form;
  Form.show();
  return App.exec();
}

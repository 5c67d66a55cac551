// Program entry of the window: the application object, its names, the one main window.
#include <dlfcn.h>

#include <thread>

#include <QApplication>
#include <QIcon>

#include "console/Main.h"

namespace {

// Fontconfig reads its configuration (some sixty XML files) and font caches the first time
// any text is measured: the largest single piece of the window's start-up. It does not
// need the toolkit, so a helper thread does it while the toolkit connects to the display,
// and the form then finds it done. Fontconfig comes with Qt's GUI library; where Qt was
// built without it there is nothing to warm.
std::thread WarmFontConfiguration() {
  using TFcInit = int (*)();
  const auto FcInit = reinterpret_cast<TFcInit>(dlsym(RTLD_DEFAULT, "FcInit"));
  if (!FcInit) return {};
  return std::thread(FcInit);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::thread FontWarmer = WarmFontConfiguration();
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("nomira"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(TMainForm::Caption));
  QGuiApplication::setDesktopFileName(QStringLiteral("nomira"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/nomira.png")));
  // Joined before the form measures its first text: fontconfig makes its configuration
  // once, and a second thread arriving while the first still works would make it twice.
  if (FontWarmer.joinable()) FontWarmer.join();

  TMainForm Form;
  Form.show();
  return App.exec();
}

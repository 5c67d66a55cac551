// Program entry of the window: the application object, its names, the one main window.
#include <QApplication>
#include <QIcon>

#include "console/Main.h"

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("nomira"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(TMainForm::Caption));
  QGuiApplication::setDesktopFileName(QStringLiteral("nomira"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/nomira.png")));

  TMainForm Form;
  Form.show();
  return App.exec();
}

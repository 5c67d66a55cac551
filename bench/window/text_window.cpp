// A second reference for the window's start-up figures: the bare main window with one
// line of text in it. Showing any text costs a Qt program its font system (fontconfig's
// configuration and caches, Qt's list of every installed font, a font engine), which the
// bare window never starts.
//   nomira_text_window [WIDTH HEIGHT]    (default 480 × 336)
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  const int Width = argc > 2 ? std::atoi(argv[1]) : 480;
  const int Height = argc > 2 ? std::atoi(argv[2]) : 336;
  QMainWindow Window;
  Window.setWindowTitle(QStringLiteral("Text Qt Window"));
  Window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
  Window.resize(Width, Height);
  Window.show();
  return App.exec();
}

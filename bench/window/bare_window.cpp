// The peer of the window's start-up figures: a bare Qt 6 main window of a given size with a
// title and nothing else.
//   nomira_bare_window [WIDTH HEIGHT]    (default 480 × 336)
#include <cstdlib>

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  const int Width = argc > 2 ? std::atoi(argv[1]) : 480;
  const int Height = argc > 2 ? std::atoi(argv[2]) : 336;
  QMainWindow Window;
  Window.setWindowTitle(QStringLiteral("Bare Qt Window"));
  Window.resize(Width, Height);
  Window.show();
  return App.exec();
}

// The peer of the window's command rate: how many timeouts a bare 1 ms precise QTimer
// delivers per second, in a shown bare window, with the event loop driven as
// nomira_window_rate drives it.
//   nomira_bare_timer [TICKS] [RUNS]    (defaults 3000, 1; run under Xvfb)
// Prints one line per run: "ticks=… seconds=… rate=…".
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  const long long Target = argc > 1 ? std::atoll(argv[1]) : 3000;
  const int Runs = argc > 2 ? std::atoi(argv[2]) : 1;
  QMainWindow Window;
  Window.setWindowTitle(QStringLiteral("Bare Qt Window"));
  Window.resize(480, 336);
  Window.show();
  QApplication::processEvents();

  QTimer Timer;
  Timer.setInterval(1);
  Timer.setTimerType(Qt::PreciseTimer);
  long long Ticks = 0;
  QObject::connect(&Timer, &QTimer::timeout, [&] {
    if (++Ticks >= Target) Timer.stop();
  });
  for (int Run = 0; Run < Runs; ++Run) {
    Ticks = 0;
    QElapsedTimer Clock;
    Clock.start();
    Timer.start();
    while (Timer.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double Seconds = static_cast<double>(Clock.nsecsElapsed()) / 1e9;
    std::printf("ticks=%lld seconds=%.4f rate=%.1f\n", Ticks, Seconds,
                static_cast<double>(Ticks) / Seconds);
    std::fflush(stdout);
  }
  return 0;
}

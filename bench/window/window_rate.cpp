// Commands per second that a long-running script reaches in the real window: the
// Stepper timer's own pace (one command per tick), with and without a log line per pass.
//   nomira_window_rate [PASSES]    (run under Xvfb or with QT_QPA_PLATFORM=offscreen)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "console/Main.h"

namespace {

struct TRate {
  long long Ticks;
  double Seconds;
};

// Runs Lines as a script in Form under the event loop and counts the Stepper's ticks.
TRate Measure(TMainForm& Form, const std::vector<std::string>& Lines) {
  long long Ticks = 0;
  const QMetaObject::Connection Counter =
      QObject::connect(Form.Stepper, &QTimer::timeout, [&Ticks] { ++Ticks; });
  QElapsedTimer Clock;
  Clock.start();
  Form.Console.ExecuteLines(Lines, "rate");
  while (Form.Console.Running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double Seconds = static_cast<double>(Clock.nsecsElapsed()) / 1e9;
  QObject::disconnect(Counter);
  return {Ticks, Seconds};
}

std::vector<std::string> Loop(int Passes, bool Print) {
  std::vector<std::string> Lines = {"n:=0", "label 1", "n:=n+1"};
  if (Print) Lines.push_back("print n");
  Lines.push_back("if n<" + std::to_string(Passes) + " then 1");
  return Lines;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  const int Passes = argc > 1 ? std::atoi(argv[1]) : 1000;
  TMainForm Form;
  Form.show();
  QApplication::processEvents();

  std::printf("platform %s, %d passes per run\n", qPrintable(QGuiApplication::platformName()),
              Passes);
  for (const bool Print : {false, true}) {
    const TRate Rate = Measure(Form, Loop(Passes, Print));
    std::printf("%-28s %8lld ticks %7.3f s %8.0f commands/s\n",
                Print ? "loop with a log line a pass:" : "loop without output:", Rate.Ticks,
                Rate.Seconds, static_cast<double>(Rate.Ticks) / Rate.Seconds);
  }
  return 0;
}

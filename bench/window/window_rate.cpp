// Commands per second that a long-running script reaches in the real window (the Stepper
// timer's own pace, one command per tick), with and without a log line per command and
// with the variables panel open, and what one added log line costs (the store's block
// move plus the synchronous repaint).
//   nomira_window_rate [COMMANDS] [PAINT_LINES]   (defaults 3000, 2000; run under Xvfb or
//                                                   with QT_QPA_PLATFORM=offscreen)
// Also the time from a key typed into the command box to the painted preview above it, on a
// short line, the longest line that is previewed, a pasted megabyte and a million nested
// parentheses (the 99th percentile of each), and from a key to the graph of the line painted
// with the graph panel 1000 pixels wide, on a short line and on the longest line the graph
// reads.
// Prints readable lines and, for bench/window-bench.sh, lines "key=value".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>

#include "window/CommandBox.h"
#include "window/GraphView.h"
#include "window/LogView.h"
#include "window/Variables.h"
#include "window/LongLine.h"
#include "window/Main.h"

namespace {

struct TRate {
  long long Ticks;
  double Seconds;
  double PerSecond() const { return static_cast<double>(Ticks) / Seconds; }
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

// A loop of about Commands commands (three a pass) that writes nothing.
std::vector<std::string> SilentLoop(int Commands) {
  return {"n:=0", "label 1", "n:=n+1",
          "if n<" + std::to_string(std::max(1, Commands / 3)) + " then 1"};
}

// Commands lines that each print a line: every command adds a log line and a repaint.
std::vector<std::string> PrintingScript(int Commands) {
  std::vector<std::string> Lines;
  Lines.reserve(static_cast<size_t>(Commands));
  for (int I = 0; I < Commands; ++I) Lines.push_back("print " + std::to_string(100000 + I));
  return Lines;
}

// Microseconds per AddLogLine (block move and synchronous repaint), median of batches.
double PaintCostMicros(TMainForm& Form, int Lines) {
  constexpr int Batch = 100;
  const std::string Text = "3.14159265358979 (a line as long as a typical result)";
  std::vector<double> PerLine;
  for (int Done = 0; Done < Lines; Done += Batch) {
    QApplication::processEvents();  // whatever queued up runs outside the timed batch
    QElapsedTimer Clock;
    Clock.start();
    for (int I = 0; I < Batch; ++I) Form.Console.AddLogLine(0x008000, Text);
    PerLine.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e3 / Batch);
  }
  std::sort(PerLine.begin(), PerLine.end());
  return PerLine[PerLine.size() / 2];
}

// Milliseconds from a key typed at the end of a box holding Line to its preview painted
// (the key handled, the preview computed, the strip laid out and painted): the 99th
// percentile of Keys keystrokes, a digit and a Backspace in turn.
// The line comes into the empty box as a paste does; PasteMillis receives how long that
// took, until painted, and MedianMillis the median key (which a loaded machine disturbs
// less than the 99th percentile).
double ThreadCpuMillis() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) * 1e3 + static_cast<double>(T.tv_nsec) / 1e6;
}

// CpuMedianMillis: the median key in the GUI thread's own CPU time, which a shared
// machine's load does not stretch.
double PreviewKeyMillis(TMainForm& Form, const std::string& Line, int Keys, double& PasteMillis,
                        double& MedianMillis, double* CpuMedianMillis = nullptr) {
  QLineEdit* Box = Form.CommandBox()->Edit();
  Box->setFocus();
  QElapsedTimer Paste;
  Paste.start();
  Form.CommandBox()->PasteText(QString::fromStdString(Line));
  QApplication::processEvents();
  PasteMillis = static_cast<double>(Paste.nsecsElapsed()) / 1e6;
  std::vector<double> Times, Cpu;
  Times.reserve(static_cast<size_t>(Keys));
  for (int I = 0; I < Keys; ++I) {
    const bool Digit = I % 2 == 0;
    const int Key = Digit ? Qt::Key_1 : Qt::Key_Backspace;
    const QString Text = Digit ? QStringLiteral("1") : QString();
    QElapsedTimer Clock;
    Clock.start();
    const double CpuStart = ThreadCpuMillis();
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Box, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Box, &Release);
    QApplication::processEvents();  // layout and paint of the strip
    Times.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e6);
    Cpu.push_back(ThreadCpuMillis() - CpuStart);
  }
  Form.CommandBox()->SetText(QString());
  QApplication::processEvents();
  std::sort(Times.begin(), Times.end());
  MedianMillis = Times[Times.size() / 2];
  std::sort(Cpu.begin(), Cpu.end());
  if (CpuMedianMillis) *CpuMedianMillis = Cpu[Cpu.size() / 2];
  return Times[std::min(Times.size() - 1, Times.size() * 99 / 100)];
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  const int Commands = argc > 1 ? std::max(3, std::atoi(argv[1])) : 3000;
  const int PaintLines = argc > 2 ? std::max(100, std::atoi(argv[2])) : 2000;
  TMainForm Form;
  Form.show();
  QApplication::processEvents();

  std::printf("platform %s, about %d commands per run\n",
              qPrintable(QGuiApplication::platformName()), Commands);
  const TRate Silent = Measure(Form, SilentLoop(Commands));
  std::printf("%-30s %8lld ticks %7.3f s %8.0f commands/s\n", "loop without output:", Silent.Ticks,
              Silent.Seconds, Silent.PerSecond());
  const TRate Printing = Measure(Form, PrintingScript(Commands));
  std::printf("%-30s %8lld ticks %7.3f s %8.0f commands/s\n",
              "a log line every command:", Printing.Ticks, Printing.Seconds, Printing.PerSecond());
  const double Paint = PaintCostMicros(Form, PaintLines);
  std::printf("%-30s %8.1f µs (log %d px high, line %d px)\n", "an added log line:", Paint,
              Form.LogView()->Box()->height(), Form.LogView()->LineHeight());
  // The silent loop again with the variables panel open: it follows the run 20 times a
  // second.
  Form.MShowVariablesClick();
  QApplication::processEvents();
  const TRate Panel = Measure(Form, SilentLoop(Commands));
  std::printf("%-30s %8lld ticks %7.3f s %8.0f commands/s (%d panel refreshes)\n",
              "loop, variables panel open:", Panel.Ticks, Panel.Seconds, Panel.PerSecond(),
              Form.VariablesPanel()->Refreshes());
  Form.MShowVariablesClick();
  QApplication::processEvents();

  // Keystroke to painted preview.
  std::string Sum = "1";
  while (Sum.size() + 2 <= MaxPreviewLength) Sum += "+1";
  std::string Megabyte = "1";
  while (Megabyte.size() < 1000000) Megabyte += "+1";
  const std::string Nested = std::string(1000000, '(') + "1" + std::string(1000000, ')');
  struct TPreviewLine {
    const char* Name;
    const char* Key;  // of its figure for bench/window-bench.sh
    const std::string* Line;
    int Keys;
  };
  const std::string Short = "2^10";
  const TPreviewLine Lines[] = {{"a short line", "short", &Short, 400},
                                {"the longest previewed sum", "sum", &Sum, 400},
                                {"a pasted megabyte", "megabyte", &Megabyte, 400},
                                {"a million nested parentheses", "nested", &Nested, 400}};
  double Worst = 0;
  std::string Figures;
  for (const TPreviewLine& L : Lines) {
    double Paste = 0, Median = 0;
    const double Ms = PreviewKeyMillis(Form, *L.Line, L.Keys, Paste, Median);
    std::printf(
        "key to painted preview, %-30s p99 %7.2f ms, median %5.2f ms (%zu bytes, "
        "pasted in %.1f ms)\n",
        L.Name, Ms, Median, L.Line->size(), Paste);
    Worst = std::max(Worst, Ms);
    char Figure[64];
    std::snprintf(Figure, sizeof Figure, "preview_%s_ms=%.2f\n", L.Key, Ms);
    Figures += Figure;
  }

  // Keystroke to painted graph: the panel open beside the log, its plot 1000 pixels wide
  // (the preview is computed and painted on each key too). Each line ends in "+1", so
  // that a digit typed and taken back leaves it drawable.
  Form.resize(1500, 700);
  Form.MShowGraphClick();
  QApplication::processEvents();
  TGraphPanel* Graph = Form.GraphPanel();
  QList<int> Sizes = Form.Splitter->sizes();
  const int GraphAt = Form.Splitter->indexOf(Graph),
            ConsoleAt = Form.Splitter->indexOf(Form.PConsole);
  const int Extra = Graph->width() - Graph->Plot->width();
  Sizes[ConsoleAt] += Sizes[GraphAt] - (1000 + Extra);
  Sizes[GraphAt] = 1000 + Extra;
  Form.Splitter->setSizes(Sizes);
  QApplication::processEvents();
  // Every call with an argument of its own: the same sin(x) again would be answered from
  // the last one.
  std::string LongGraph = "sin(x)/x";
  for (int K = 2;; ++K) {
    const std::string Term = "+sin(x*" + std::to_string(K) + ")/x";
    if (LongGraph.size() + Term.size() + 2 > MaxPreviewLength) break;
    LongGraph += Term;
  }
  LongGraph += "+1";
  const std::string ShortGraph = "sin(x)/x+1";
  const TPreviewLine GraphLines[] = {{"a short line", "short", &ShortGraph, 400},
                                     {"the longest line drawn", "long", &LongGraph, 200}};
  double WorstGraph = 0;
  for (const TPreviewLine& L : GraphLines) {
    double Paste = 0, Median = 0, Cpu = 0;
    const double Ms = PreviewKeyMillis(Form, *L.Line, L.Keys, Paste, Median, &Cpu);
    std::printf(
        "key to painted graph,   %-30s p99 %7.2f ms, median %5.2f ms, median CPU %5.2f ms "
        "(%zu bytes, %d px, %zu samples)\n",
        L.Name, Ms, Median, Cpu, L.Line->size(), Graph->Plot->width(),
        Graph->Plot->Graph().Points.size());
    WorstGraph = std::max(WorstGraph, Ms);
    char Figure[64];
    std::snprintf(Figure, sizeof Figure, "graph_%s_ms=%.2f\n", L.Key, Ms);
    Figures += Figure;
  }
  Form.MShowGraphClick();

  std::printf(
      "rate_silent=%.1f\nrate_print=%.1f\npaint_us=%.2f\nrate_panel=%.1f\n"
      "preview_p99_ms=%.2f\ngraph_p99_ms=%.2f\n%s",
      Silent.PerSecond(), Printing.PerSecond(), Paint, Panel.PerSecond(), Worst, WorstGraph,
      Figures.c_str());
  return 0;
}

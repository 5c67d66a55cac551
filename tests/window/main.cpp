// Runs every registered test class in one QApplication.
#include <QApplication>
#include <QStandardPaths>

#include "WindowTest.h"

// Runs the test classes that registered themselves before main began, and returns 1 if any test
// failed. The registry is a local static, so it exists at the first registration, whatever order
// the source files are initialised in. Tail and ColorName turn log lines into comparable text.
std::vector<TTestFactory>& WindowTestRegistry() {
  static std::vector<TTestFactory> Registry;
  return Registry;
}

QString ColorName(uint32_t Color) {
  const std::string_view Name = LogColorName(Color);
  // A colour without a name becomes six hex digits: 0xFF gives #0000ff.
  if (Name.empty()) return QStringLiteral("#%1").arg(Color, 6, 16, QLatin1Char('0'));
  return QString::fromLatin1(Name.data(), static_cast<qsizetype>(Name.size()));
}

QStringList TFormHarness::Tail(int Count) const {
  QStringList Lines;
  const TConsole& C = Form->Console;
  for (int I = TConsole::LogSize - Count; I < TConsole::LogSize; ++I) {
    // The log fills from its end; slots before LogFirst hold no line.
    if (I < C.LogFirst) continue;
    Lines << ColorName(C.LogLines[I].Color) + QLatin1Char(' ') +
                 DecodeConsoleText(C.LogLines[I].Text());
  }
  return Lines;
}

int main(int argc, char* argv[]) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("nomira-window-tests"));
  QStandardPaths::setTestModeEnabled(true);  // the help copy goes to a test cache
  int Failed = 0;
  for (const TTestFactory& Make : WindowTestRegistry()) {
    QObject* Test = Make();
    Failed += QTest::qExec(Test, argc, argv);
    delete Test;
  }
  return Failed == 0 ? 0 : 1;
}

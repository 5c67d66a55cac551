// A console driven by a recording host, as the window or nomira-cli would drive it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/Console.h"

struct TLogged {
  uint32_t Color;
  std::string Text;
  bool operator==(const TLogged&) const = default;
};

inline void PrintTo(const TLogged& L, std::ostream* Os) {
  const std::string_view Name = LogColorName(L.Color);
  *Os << (Name.empty() ? "?" : Name) << " \"" << L.Text << "\"";
}

class TFakeHost : public IConsoleHost {
 public:
  void SetStepperEnabled(bool On) override { Stepper = On; }
  void SetScriptsEnabled(bool On) override { Scripts = On; }
  void SetTerminateEnabled(bool On) override { Terminate = On; }
  void LineAdded(uint32_t Color, std::string_view FullText) override {
    Lines.push_back({Color, std::string(FullText)});
  }
  void LineAddedAs(uint32_t Color, std::string_view FullText, TLineRole Role) override {
    Roles.push_back(Role);
    LineAdded(Color, FullText);
  }
  void CommandFailed(const TCommandFailure& Failure) override {
    Failures.push_back(Failure);
    LinesBeforeFailure.push_back(Lines.size());
  }
  void ScrollChanged() override { ++ScrollChanges; }
  void ShowError(std::string_view Message) override { Errors.emplace_back(Message); }

  // The window's initial state: timer off, abort disabled, list enabled.
  bool Stepper = false;
  bool Scripts = true;
  bool Terminate = false;
  std::vector<TLogged> Lines;
  std::vector<TLineRole> Roles;  // of each line in Lines
  std::vector<TCommandFailure> Failures;
  std::vector<size_t> LinesBeforeFailure;  // how many lines were logged when each came
  std::vector<std::string> Errors;
  int ScrollChanges = 0;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineStartup();
    MathFailed = false;
    ParseFailed = false;
    CompileFailed = false;
    Console.FormCreate(12345);
  }

  // Enters a line and drives the run to its end or to an "input" that waits.
  void Type(std::string_view Line) {
    Console.Enter(Line);
    ASSERT_TRUE(Console.RunToIdleOrInput(1000000));
  }

  // Log lines added since the last call.
  std::vector<TLogged> Take() {
    std::vector<TLogged> New(Host.Lines.begin() + static_cast<std::ptrdiff_t>(Taken),
                             Host.Lines.end());
    Taken = Host.Lines.size();
    return New;
  }

  TFakeHost Host;
  TConsole Console{Host};
  size_t Taken = 0;
};

inline TLogged Maroon(std::string T) {
  return {clMaroon, std::move(T)};
}
inline TLogged Green(std::string T) {
  return {clGreen, std::move(T)};
}
inline TLogged Navy(std::string T) {
  return {clNavy, std::move(T)};
}

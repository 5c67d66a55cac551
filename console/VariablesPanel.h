// The rows of the variables panel and the gate that paces its refresh while a program
// runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TVariableRow {
  std::string_view Name;    // as listed: "Ans", "`", "a" … "z"
  std::string_view Insert;  // as typed into an expression: "ans", "`", "a" … "z"
  std::string Value;        // in the general number format
};

// Every variable of the language with its current value: Ans, the backtick variable,
// then a to z.
std::vector<TVariableRow> VariableRows();

// Lets a refresh through at most once per interval (50 ms: 20 a second), for a panel
// that follows a running program. Times are milliseconds of any steady clock.
class TRefreshGate {
 public:
  explicit TRefreshGate(int64_t IntervalMs = 50) : FInterval(IntervalMs) {}
  // True when a refresh may happen at Now; it then counts as done.
  bool Ask(int64_t Now) {
    if (FDone && Now - FLast < FInterval) return false;
    FDone = true;
    FLast = Now;
    return true;
  }
  // The next Ask passes whatever the time (after a typed line, at the end of a run).
  void Reset() { FDone = false; }

 private:
  int64_t FInterval;
  int64_t FLast = 0;
  bool FDone = false;
};

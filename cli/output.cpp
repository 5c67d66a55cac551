/*
 * Results collect in stdio's buffer for standard output, while messages go to standard error as
 * whole lines. Write starts a timer for the first byte that waits, and Flush empties the buffer
 * and lets the next write start a new timer. The methods for standard error flush first, which
 * keeps the order of the two streams. After the first failure on standard output, Write does
 * nothing and Flush returns false.
 */
#include "cli/output.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr std::string_view Green = "\033[32m";
constexpr std::string_view Red = "\033[31m";
constexpr std::string_view Reset = "\033[0m";

// Standard error is unbuffered: one write per line keeps each line whole beside other
// writers to the same terminal or file.
void WriteError(std::string_view A, std::string_view B, std::string_view C) {
  std::string Line;
  Line.reserve(A.size() + B.size() + C.size());
  Line.append(A).append(B).append(C);
  std::fwrite(Line.data(), 1, Line.size(), stderr);
}

}  // namespace

void TOutput::Fail() {
  if (!FFailed) {
    FFailed = true;
    FErrno = errno;
  }
}

void TOutput::Write(std::string_view Text) {
  if (FFailed) return;
  if (!FWaiting) {
    // One timer for every byte written until the next flush: SIGALRM sets FlushDue.
    FWaiting = true;
    // The zero interval makes the timer fire once. setitimer also replaces a timer still running
    // from before an earlier flush.
    const itimerval Once{{0, 0}, {0, MaxWait}};
    setitimer(ITIMER_REAL, &Once, nullptr);
  }
  if (std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size()) Fail();
}

void TOutput::EndLine() {
  Write("\n");
  if (FUnbuffered) Flush();
}

void TOutput::Result(std::string_view Text) {
  if (FColorResults) Write(Green);
  Write(Text);
  if (FColorResults) Write(Reset);
  EndLine();
}

void TOutput::TranscriptLine(std::string_view ColorName, std::string_view Text) {
  Write(ColorName);
  Write("\t");
  Write(Text);
  EndLine();
}

void TOutput::Message(std::string_view Text) {
  Flush();
  if (FColorMessages) {
    WriteError(Red, Text, "\033[0m\n");
  } else {
    WriteError({}, Text, "\n");
  }
}

void TOutput::Note(std::string_view Text) {
  Flush();
  WriteError({}, Text, "\n");
}

void TOutput::Error(std::string_view Text) {
  Flush();
  WriteError("nomira-cli: ", Text, "\n");
}

void TOutput::Prompt(std::string_view Text) {
  Write(Text);
  Flush();
}

bool TOutput::Flush() {
  // Cleared even after a failure; FFailed then keeps Write from starting timers.
  FWaiting = false;
  if (FFailed) return false;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail();
  return !FFailed;
}

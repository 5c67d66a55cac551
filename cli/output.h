// Where nomira-cli writes: results to standard output, what the calculator says to
// standard error. Every write to either stream goes through here, so that a write error
// on standard output is noticed and the two streams keep their order in a shared file.
#pragma once

#include <string_view>

class TOutput {
 public:
  // Colour: ANSI colours around results (standard output) and messages (standard error).
  TOutput(bool ColorResults, bool ColorMessages)
      : FColorResults(ColorResults), FColorMessages(ColorMessages) {}

  // What a calculation or a program produced: one line on standard output.
  void Result(std::string_view Text);
  // What the calculator says: one line on standard error.
  void Message(std::string_view Text);
  // One log line of --transcript: colour name, tab, text, on standard output.
  void TranscriptLine(std::string_view ColorName, std::string_view Text);
  // A diagnostic of nomira-cli itself: "nomira-cli: " and Text on standard error.
  void Error(std::string_view Text);
  // Text without a line break on standard output (a prompt), flushed.
  void Prompt(std::string_view Text);

  // Flushes standard output; false (and Failed() from then on) when that failed.
  bool Flush();
  // A write to standard output failed (full disk, closed descriptor, broken pipe).
  bool Failed() const { return FFailed; }
  // The reason of the first failed write.
  int FailedErrno() const { return FErrno; }

 private:
  void Write(std::string_view Text);
  void Fail();

  bool FColorResults;
  bool FColorMessages;
  bool FFailed = false;
  int FErrno = 0;
};

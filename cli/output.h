// Where nomira-cli writes: results to standard output, what the calculator says to
// standard error. Every write to either stream goes through here, so that a write error
// on standard output is noticed and the two streams keep their order in a shared file.
//
// Standard output into a pipe or a file is buffered (a batch of a million lines makes a
// few hundred writes, not a million), yet reaches its reader while the program runs: a
// line waits at most MaxWait before it goes out (a timer started by the first byte that
// waits; the session flushes when FlushDue is set), and everything goes out before a wait
// for input, before each message and at the end.
#pragma once

#include <string_view>

class TOutput {
 public:
  // Colour: ANSI colours around results (standard output) and messages (standard error).
  TOutput(bool ColorResults, bool ColorMessages, bool Unbuffered = false)
      : FColorResults(ColorResults), FColorMessages(ColorMessages), FUnbuffered(Unbuffered) {}

  // The longest a written line waits in the buffer, in microseconds.
  static constexpr long MaxWait = 100000;

  // What a calculation or a program produced: one line on standard output.
  void Result(std::string_view Text);
  // What the calculator says: one line on standard error.
  void Message(std::string_view Text);
  // One log line of --transcript: colour name, tab, text, on standard output.
  void TranscriptLine(std::string_view ColorName, std::string_view Text);
  // Text of nomira-cli's own to read at a terminal (a hint, a help page): standard error,
  // uncoloured, a line break added.
  void Note(std::string_view Text);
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
  // The end of a line: written at once when unbuffered.
  void EndLine();
  void Fail();

  bool FColorResults;
  bool FColorMessages;
  bool FUnbuffered;
  bool FWaiting = false;  // bytes wait in the buffer and the timer runs for them
  bool FFailed = false;
  int FErrno = 0;
};

// Reading typed lines from standard input.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "console/TypedLines.h"

class TOutput;

// Set by the SIGINT handler; read and cleared between steps and around reads.
extern volatile sig_atomic_t Interrupted;
// Set by the SIGALRM handler when output has waited its longest (see TOutput); the
// session flushes between steps.
extern volatile sig_atomic_t FlushDue;
// The signal that ends the process (SIGTERM or SIGHUP), 0 before one came: the session
// stops at once, its output goes out, and the process ends by that signal.
extern volatile sig_atomic_t Terminated;

enum TReadResult { rdLine, rdEnd, rdInterrupt };

class ILineSource {
 public:
  virtual ~ILineSource() = default;
  // The next line without its line break. Prompt (or null for none) is shown when the
  // source has to wait for the user.
  virtual TReadResult ReadLine(std::string& Line, const char* Prompt) = 0;
};

// Waits until Fd is readable. False when SIGINT, SIGTERM or SIGHUP arrived while waiting
// (or before); the signals are blocked from the flag tests until ppoll atomically
// unblocks them, so none is missed. Clears Interrupted.
bool WaitReadable(int Fd);

// Lines of standard input, cut as pasted text is cut in the window (TLineSplitter): CR LF,
// CR and LF end a line, a null character ends the input, and a last line without a break
// counts. Pipes and files are read in large chunks and never echoed.
class TLineReader : public ILineSource {
 public:
  explicit TLineReader(TOutput& Output) : FOutput(Output) {}
  TReadResult ReadLine(std::string& Line, const char* Prompt) override;
  // The rest of standard input as it is, for a script given as "-": rdEnd when all was
  // read. A script is cut into lines by the script reader, so nothing is split here.
  TReadResult ReadAll(std::string& Text);
  // Reading failed (told as "cannot read standard input: REASON"); the input ended there.
  bool ReadFailed() const { return FReadFailed; }
  // The 1-based line a null character ended the lines in, once they were all taken; 0
  // when none did.
  size_t NullLine() const { return FEnd && FSplitter.Ended() ? FLinesFed + 1 : 0; }

 private:
  // Reads one chunk and hands it to Take; false on an interrupt (FEnd set at the end).
  template <typename TTake>
  bool Fill(TTake&& Take);

  TOutput& FOutput;
  TLineSplitter FSplitter;
  std::vector<std::string> FLines;  // complete lines not taken yet, from FNext on
  size_t FNext = 0;
  size_t FLinesFed = 0;  // complete lines the splitter gave
  bool FEnd = false;
  bool FReadFailed = false;
};

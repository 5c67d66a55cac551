// Reading typed lines from standard input.
#pragma once

#include <csignal>
#include <string>

class TOutput;

// Set by the SIGINT handler; read and cleared between steps and around reads.
extern volatile sig_atomic_t Interrupted;

enum TReadResult { rdLine, rdEnd, rdInterrupt };

class ILineSource {
 public:
  virtual ~ILineSource() = default;
  // The next line without its line break. Prompt (or null for none) is shown when the
  // source has to wait for the user.
  virtual TReadResult ReadLine(std::string& Line, const char* Prompt) = 0;
};

// Waits until Fd is readable. False when SIGINT arrived while waiting (or before); the
// signal is blocked from the flag test until ppoll atomically unblocks it, so none is
// missed. Clears Interrupted.
bool WaitReadable(int Fd);

// Lines of standard input as they are, ended by LF or CR LF; a last line without a break
// counts. Pipes and files are read in large chunks and never echoed.
class TLineReader : public ILineSource {
 public:
  explicit TLineReader(TOutput& Output) : FOutput(Output) {}
  TReadResult ReadLine(std::string& Line, const char* Prompt) override;
  // The rest of standard input, for a script given as "-": rdEnd when all was read.
  TReadResult ReadAll(std::string& Text);

 private:
  // Reads one chunk into the buffer; false on an interrupt (FEnd set at the end).
  bool Fill();
  void Take(std::string& Line, size_t End, size_t Next);

  TOutput& FOutput;
  std::string FBuffer;
  size_t FPos = 0;
  bool FEnd = false;
};

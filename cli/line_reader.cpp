#include "cli/line_reader.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "cli/output.h"

volatile sig_atomic_t Interrupted = 0;

bool WaitReadable(int Fd) {
  sigset_t Block, Old;
  sigemptyset(&Block);
  sigaddset(&Block, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Block, &Old);
  if (Interrupted) {
    Interrupted = 0;
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
    return false;
  }
  pollfd Poll{Fd, POLLIN, 0};
  int Ready;
  do {
    Ready = ::ppoll(&Poll, 1, nullptr, &Old);
  } while (Ready < 0 && errno == EINTR && !Interrupted);
  const bool Stop = Interrupted != 0;
  Interrupted = 0;
  pthread_sigmask(SIG_SETMASK, &Old, nullptr);
  return !Stop;
}

bool TLineReader::Fill() {
  if (!WaitReadable(STDIN_FILENO)) return false;
  char Chunk[65536];
  for (;;) {
    const ssize_t Got = ::read(STDIN_FILENO, Chunk, sizeof Chunk);
    if (Got < 0) {
      if (errno == EINTR) {
        if (Interrupted) {
          Interrupted = 0;
          return false;
        }
        continue;
      }
      FEnd = true;  // a read error ends the input like its end
    } else if (Got == 0) {
      FEnd = true;
    } else {
      if (FPos > 0) {
        FBuffer.erase(0, FPos);
        FPos = 0;
      }
      FBuffer.append(Chunk, static_cast<size_t>(Got));
    }
    return true;
  }
}

TReadResult TLineReader::ReadLine(std::string& Line, const char* Prompt) {
  // A Ctrl-C that came while no run was going counts even when lines are buffered.
  if (Interrupted) {
    Interrupted = 0;
    return rdInterrupt;
  }
  bool Prompted = false;
  for (;;) {
    const size_t Break = FBuffer.find('\n', FPos);
    if (Break != std::string::npos) {
      Take(Line, Break, Break + 1);
      return rdLine;
    }
    if (FEnd) {
      if (FPos < FBuffer.size()) {
        Take(Line, FBuffer.size(), FBuffer.size());
        return rdLine;
      }
      if (Prompted) FOutput.Prompt("\n");  // leave the terminal on a fresh line
      return rdEnd;
    }
    if (Prompt != nullptr && !Prompted) {
      FOutput.Prompt(Prompt);
      Prompted = true;
    } else {
      FOutput.Flush();  // what is shown before the wait is complete
    }
    if (!Fill()) {
      if (Prompted) FOutput.Prompt("\n");
      return rdInterrupt;
    }
  }
}

TReadResult TLineReader::ReadAll(std::string& Text) {
  while (!FEnd)
    if (!Fill()) return rdInterrupt;
  Text.assign(FBuffer, FPos);
  FPos = FBuffer.size();
  return rdEnd;
}

void TLineReader::Take(std::string& Line, size_t End, size_t Next) {
  size_t Stop = End;
  if (Next != End && Stop > FPos && FBuffer[Stop - 1] == '\r') --Stop;  // CR LF
  Line.assign(FBuffer, FPos, Stop - FPos);
  FPos = Next;
}

/*
 * Waits for standard input, reads it in chunks and hands it out as lines or as one text. ReadLine
 * serves buffered lines first and calls Fill only when none is left; Fill waits in WaitReadable,
 * then passes one chunk to its caller's Take. An interrupt travels up as false and leaves the
 * readers as rdInterrupt, while the end and a failed read both set FEnd.
 */
#include "cli/line_reader.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/output.h"

volatile sig_atomic_t Interrupted = 0;
volatile sig_atomic_t FlushDue = 0;
volatile sig_atomic_t Terminated = 0;

bool WaitReadable(int Fd) {
  sigset_t Block, Old;
  sigemptyset(&Block);
  sigaddset(&Block, SIGINT);
  sigaddset(&Block, SIGTERM);
  sigaddset(&Block, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &Block, &Old);
  // Terminated stays set, unlike Interrupted, so each later wait fails at once too.
  if (Interrupted || Terminated) {
    Interrupted = 0;
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
    return false;
  }
  pollfd Poll{Fd, POLLIN, 0};
  int Ready;
  do {
    // A signal that sets neither flag, such as SIGALRM, also ends ppoll with EINTR; the wait then
    // starts again.
    Ready = ::ppoll(&Poll, 1, nullptr, &Old);
  } while (Ready < 0 && errno == EINTR && !Interrupted && !Terminated);
  const bool Stop = Interrupted != 0 || Terminated != 0;
  Interrupted = 0;
  pthread_sigmask(SIG_SETMASK, &Old, nullptr);
  return !Stop;
}

template <typename TTake>
bool TLineReader::Fill(TTake&& Take) {
  if (!WaitReadable(STDIN_FILENO)) return false;
  char Chunk[65536];
  for (;;) {
    const ssize_t Got = ::read(STDIN_FILENO, Chunk, sizeof Chunk);
    if (Got < 0) {
      if (errno == EINTR) {
        if (Interrupted || Terminated) {
          Interrupted = 0;
          return false;
        }
        continue;
      }
      // Told at once; the input ends there and the run fails.
      FOutput.Error(std::string("cannot read standard input: ") + std::strerror(errno));
      FReadFailed = true;
      FEnd = true;
    } else if (Got == 0) {
      FEnd = true;
    } else {
      Take(std::string_view(Chunk, static_cast<size_t>(Got)));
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
    if (FNext < FLines.size()) {
      Line = std::move(FLines[FNext++]);
      return rdLine;
    }
    // A null character can end the lines before read reports the end, so FEnd is set here too;
    // NullLine answers only then.
    if (FEnd || FSplitter.Ended()) {
      FEnd = true;
      if (!FSplitter.Rest().empty()) {
        Line = FSplitter.TakeRest();
        return rdLine;
      }
      if (Prompted) FOutput.Prompt("\n");  // leave the terminal on a fresh line
      return rdEnd;
    }
    // A chunk may complete no line and bring the loop back here; Prompted keeps the prompt from
    // showing twice in one call.
    if (Prompt != nullptr && !Prompted) {
      FOutput.Prompt(Prompt);
      Prompted = true;
    } else {
      FOutput.Flush();  // what is shown before the wait is complete
    }
    FLines.clear();
    FNext = 0;
    if (!Fill([this](std::string_view Chunk) {
          const size_t Before = FLines.size();
          FSplitter.Feed(Chunk, FLines);
          FLinesFed += FLines.size() - Before;
        })) {
      if (Prompted) FOutput.Prompt("\n");
      return rdInterrupt;
    }
  }
}

TReadResult TLineReader::ReadAll(std::string& Text) {
  Text.clear();
  // A failed read also ends in rdEnd, with the text read before it kept; ReadFailed tells the two
  // apart.
  while (!FEnd)
    if (!Fill([&Text](std::string_view Chunk) { Text.append(Chunk); })) return rdInterrupt;
  return rdEnd;
}

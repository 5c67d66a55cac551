// Text that arrives as typed lines: pasted into the command box, or piped into
// nomira-cli. Both cut it into lines the same way and enter each line as if it had been
// typed: CR LF, CR and LF end a line, a null character ends the text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TLineSplitter {
 public:
  // Appends the lines that Chunk completes to Lines. A text may come in any number of
  // chunks: a CR at the end of one and an LF at the start of the next are one break.
  // After a null character every further chunk is ignored.
  void Feed(std::string_view Chunk, std::vector<std::string>& Lines);
  // The started line that no break has ended yet (the box keeps it; at the end of a
  // stream it is the last line).
  const std::string& Rest() const { return FRest; }
  std::string TakeRest() { return std::exchange(FRest, std::string()); }
  // A null character was seen: the text has ended.
  bool Ended() const { return FEnded; }

 private:
  std::string FRest;
  bool FAfterCr = false;
  bool FEnded = false;
};

// Text split at once: its complete lines and the rest after the last break.
struct TSplitText {
  std::vector<std::string> Lines;
  std::string Rest;
};
TSplitText SplitTypedText(std::string_view Text);

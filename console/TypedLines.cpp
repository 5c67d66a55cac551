/*
 * Cuts chunked text into lines, carrying the unfinished line and a pending CR from call to call;
 * SplitTypedText runs the same splitter once over a whole text.
 */
#include "console/TypedLines.h"

#include <utility>

void TLineSplitter::Feed(std::string_view Chunk, std::vector<std::string>& Lines) {
  if (FEnded) return;
  const size_t Nul = Chunk.find('\0');
  if (Nul != std::string_view::npos) {
    Chunk = Chunk.substr(0, Nul);
    FEnded = true;
  }
  size_t Start = 0;
  // The LF of a CR LF whose CR ended the previous chunk.
  if (FAfterCr && !Chunk.empty() && Chunk.front() == '\n') Start = 1;
  // An empty chunk leaves the flag set, so CR, nothing, LF is still one break.
  if (!Chunk.empty()) FAfterCr = false;
  for (;;) {
    const size_t Break = Chunk.find_first_of("\r\n", Start);
    if (Break == std::string_view::npos) break;
    FRest.append(Chunk, Start, Break - Start);
    Lines.push_back(std::exchange(FRest, std::string()));
    Start = Break + 1;
    if (Chunk[Break] == '\r') {
      if (Start == Chunk.size())
        FAfterCr = true;
      else if (Chunk[Start] == '\n')
        ++Start;
    }
  }
  // After a final break Start equals the size, which append accepts, adding nothing.
  FRest.append(Chunk, Start, std::string_view::npos);
}

TSplitText SplitTypedText(std::string_view Text) {
  TSplitText Split;
  TLineSplitter Splitter;
  Splitter.Feed(Text, Split.Lines);
  Split.Rest = Splitter.TakeRest();
  return Split;
}

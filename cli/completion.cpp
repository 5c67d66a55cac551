/*
 * Turns the console completer's whole-line result into the text to insert at the cursor and the
 * matching names, looking a single completed name up in a sorted list built once.
 */
#include "cli/completion.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "console/Hints.h"

const std::vector<std::string_view>& FunctionNames() {
  static const std::vector<std::string_view> Names = [] {
    std::vector<std::string_view> All;
    for (const TFunctionHint& H : FunctionHints()) All.push_back(H.Name);
    // Sorted first, since std::unique drops only adjacent duplicates.
    std::sort(All.begin(), All.end());
    All.erase(std::unique(All.begin(), All.end()), All.end());
    return All;
  }();
  return Names;
}

bool CompleteName(std::string_view Text, std::string& Insert,
                  std::vector<std::string_view>& Matches) {
  Insert.clear();
  Matches.clear();
  const std::optional<TCompletion> Done = Complete(Text, Text.size());
  // Both outputs are already empty here.
  if (!Done) return false;
  // The cursor ends the line: what the completer added stands after Text.
  Insert = Done->Text.substr(Text.size());
  if (!Done->Candidates.empty()) {
    Matches = Done->Candidates;
  } else {
    // One name: it stands right before the "(" the completer put at the cursor.
    const std::string_view Line = Done->Text;
    // For "2+Sin(" with Caret 6, Start goes from 5 back to 2, stopped by the "+", which leaves
    // "Sin".
    size_t Start = Done->Caret - 1;
    while (Start > 0 && std::isalnum(static_cast<unsigned char>(Line[Start - 1]))) --Start;
    std::string Name(Line.substr(Start, Done->Caret - 1 - Start));
    for (char& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    // The comparison is exact, hence the lowering; without an equal name Matches stays empty, yet
    // the result is true.
    for (std::string_view N : FunctionNames())
      if (N == Name) Matches.push_back(N);
  }
  return true;
}

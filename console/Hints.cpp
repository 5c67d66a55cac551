// Function hints, completion and the call around the caret.
#include "console/Hints.h"

#include <algorithm>

#include "engine/fparse.h"

namespace {

bool IsLetter(char C) {
  C = LowerCaseChar(C);
  return C >= 'a' && C <= 'z';
}

bool IsNameChar(char C) {
  return IsLetter(C) || (C >= '0' && C <= '9');
}

// Start of the run of letters and digits that ends at End.
size_t NameStart(std::string_view Text, size_t End) {
  size_t Start = End;
  while (Start > 0 && IsNameChar(Text[Start - 1])) --Start;
  return Start;
}

template <typename TTable>
void AddHints(const TTable& Table, std::vector<TFunctionHint>& Hints) {
  for (const auto& Row : Table)
    if (!Row.Form.empty()) Hints.push_back({Row.Name, Row.Form, Row.Meaning});
}

}  // namespace

const std::vector<TFunctionHint>& FunctionHints() {
  static const std::vector<TFunctionHint> Hints = [] {
    std::vector<TFunctionHint> H;
    AddHints(Func1Table, H);
    AddHints(Func2Table, H);
    return H;
  }();
  return Hints;
}

const TFunctionHint* FindFunctionHint(std::string_view Name) {
  const std::string L = LowerCased(Name);
  for (const TFunctionHint& H : FunctionHints())
    if (H.Name == L) return &H;
  return nullptr;
}

std::vector<std::string_view> CompletionCandidates(std::string_view Prefix) {
  std::vector<std::string_view> Names;
  if (Prefix.empty()) return Names;
  const std::string L = LowerCased(Prefix);
  for (const TFunctionHint& H : FunctionHints())
    if (H.Name.substr(0, L.size()) == L) Names.push_back(H.Name);
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::string_view CommonPrefix(const std::vector<std::string_view>& Names) {
  if (Names.empty()) return {};
  std::string_view Common = Names.front();
  for (std::string_view N : Names) {
    size_t K = 0;
    while (K < Common.size() && K < N.size() && Common[K] == N[K]) ++K;
    Common = Common.substr(0, K);
  }
  return Common;
}

TCompletion CompleteWith(std::string_view Text, size_t Caret, std::string_view Name) {
  Caret = std::min(Caret, Text.size());
  const size_t Start = NameStart(Text, Caret);
  const size_t Typed = Caret - Start;
  // Keep what was typed, add the rest of the name.
  std::string Out(Text.substr(0, Caret));
  if (Typed < Name.size()) Out += Name.substr(Typed);
  if (Caret < Text.size() && Text[Caret] == '(') {
    Out += Text.substr(Caret);
    return {Out, Start + Name.size() + 1, {}};
  }
  Out += '(';
  const size_t NewCaret = Out.size();
  Out += Text.substr(Caret);
  return {Out, NewCaret, {}};
}

std::optional<TCompletion> Complete(std::string_view Text, size_t Caret) {
  if (Caret > Text.size()) return std::nullopt;
  const size_t Start = NameStart(Text, Caret);
  if (Start == Caret || !IsLetter(Text[Start])) return std::nullopt;
  // Right after a number no name can stand («2e» is the start of «2e5», «2exp(» fails),
  // nor inside a hexadecimal literal («$ab» is no call of abs).
  if (Start > 0 && (Text[Start - 1] == '$' || Text[Start - 1] == '.')) return std::nullopt;
  const std::vector<std::string_view> Names =
      CompletionCandidates(Text.substr(Start, Caret - Start));
  if (Names.empty()) return std::nullopt;
  if (Names.size() == 1) return CompleteWith(Text, Caret, Names.front());
  const std::string_view Common = CommonPrefix(Names);
  std::string Out(Text.substr(0, Caret));
  Out += Common.substr(Caret - Start);
  const size_t NewCaret = Out.size();
  Out += Text.substr(Caret);
  return TCompletion{Out, NewCaret, Names};
}

const TFunctionHint* CallAtCaret(std::string_view Text, size_t Caret) {
  Caret = std::min(Caret, Text.size());
  int64_t Depth = 0;
  for (size_t I = Caret; I-- > 0;) {
    if (Text[I] == ')') {
      ++Depth;
    } else if (Text[I] == '(') {
      if (Depth > 0) {
        --Depth;
        continue;
      }
      // An open parenthesis around the caret: a call when a name stands before it,
      // else a group inside which the search goes on outwards.
      const size_t Start = NameStart(Text, I);
      if (Start < I && IsLetter(Text[Start]))
        if (const TFunctionHint* H = FindFunctionHint(Text.substr(Start, I - Start))) return H;
    }
  }
  return nullptr;
}

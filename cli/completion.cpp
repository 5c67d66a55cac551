#include "cli/completion.h"

#include <algorithm>

#include "engine/fparse.h"

namespace {

bool IsLetter(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsNameChar(char C) {
  return IsLetter(C) || (C >= '0' && C <= '9');
}

char Lower(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// The table rows are lower case; the closing rows ("NULL") never match a typed name.
bool Callable(std::string_view Name) {
  return !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char C) {
    return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
  });
}

}  // namespace

const std::vector<std::string_view>& FunctionNames() {
  static const std::vector<std::string_view> Names = [] {
    std::vector<std::string_view> All;
    for (const TFunc1Entry& E : Func1Table)
      if (Callable(E.Name)) All.push_back(E.Name);
    for (const TFunc2Entry& E : Func2Table)
      if (Callable(E.Name)) All.push_back(E.Name);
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
  // The name ends the text and starts with a letter ("2si" completes "si").
  size_t Start = Text.size();
  while (Start > 0 && IsNameChar(Text[Start - 1])) --Start;
  while (Start < Text.size() && !IsLetter(Text[Start])) ++Start;
  std::string Word(Text.substr(Start));
  for (char& C : Word) C = Lower(C);

  for (std::string_view Name : FunctionNames())
    if (Name.starts_with(Word)) Matches.push_back(Name);
  if (Matches.empty()) return false;

  std::string_view Common = Matches.front();
  for (std::string_view Name : Matches) {
    size_t N = 0;
    while (N < Common.size() && N < Name.size() && Common[N] == Name[N]) ++N;
    Common = Common.substr(0, N);
  }
  Insert.assign(Common.substr(Word.size()));
  if (Matches.size() == 1) Insert += '(';
  return true;
}

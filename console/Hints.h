// What the console offers while a name is typed: a hint for every function (its form and
// one line of meaning), completion of function names, and the call the caret stands in.
// The window shows them in the strip above the command box; nomira-cli completes with Tab.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TFunctionHint {
  std::string_view Name;     // as in the function table, lower case
  std::string_view Form;     // «log(base,x)»: as it can be typed
  std::string_view Meaning;  // one line, no full stop, English
};

// One hint per callable row of Func1Table and Func2Table, in the tables' order, read
// from the rows themselves (the unreachable "NULL" rows have no form and no hint).
const std::vector<TFunctionHint>& FunctionHints();
// The hint of the function called Name (any case), or null.
const TFunctionHint* FindFunctionHint(std::string_view Name);

// The function names that begin with Prefix (any case), in alphabetical order; none for
// an empty prefix.
std::vector<std::string_view> CompletionCandidates(std::string_view Prefix);
// The longest text that every name begins with.
std::string_view CommonPrefix(const std::vector<std::string_view>& Names);

struct TCompletion {
  std::string Text;  // the line after completing
  size_t Caret;      // where the caret goes
  // More than one name: the ones to offer (the line then holds their common prefix).
  std::vector<std::string_view> Candidates;
};

// The one completer of function names, for the window and the terminal alike.
// Completes the name before the caret: letters and digits, starting with a letter, right
// before Caret, that begin at least one function name. Nothing right after a number
// («2e», «2rou»: a name cannot follow a number) or inside a "$" literal. One name completes to the
// name and its "(" (the caret after it; an existing "(" is reused); several complete to their
// common prefix and are listed. Nothing when the caret stands elsewhere, so that Tab can
// keep its usual meaning there. What the user typed keeps its case.
std::optional<TCompletion> Complete(std::string_view Text, size_t Caret);

// The line after picking Name from the offered candidates for the completion at Caret:
// the name before the caret is replaced by Name and its "(".
TCompletion CompleteWith(std::string_view Text, size_t Caret, std::string_view Name);

// The function whose call the caret stands in, the innermost named one («log(2, (x|»
// is in log), or null.
const TFunctionHint* CallAtCaret(std::string_view Text, size_t Caret);

// What the console offers while a line is typed and after it ran: a hint for every
// function (its form and one line of meaning), completion of function names, the call
// the caret stands in, and the marks of an echoed line (the piece where a failed line
// stops, the text a statement ignores). The window draws these beside the log;
// nomira-cli writes them to standard error. None of it changes what a line does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/explain.h"

// ---------------------------------------------------------------------------------------
// Function hints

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

// The help pages' table of functions, from the rows: one <dt> with the form and one <dd>
// with the meaning (English, or German when German is set) per callable row, in the
// tables' order, inside <dl class="functions">…</dl>; what the rows enclose in «…» is
// code. The English page's table is plain ASCII (entities for the rest); the German one
// is Windows-1252, as its page is.
std::string FunctionTableHtml(bool German);

// ---------------------------------------------------------------------------------------
// Completion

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
// («2e», «2rou»: a name cannot follow a number) or inside a "$" literal. One name completes to the name and
// its "(" (the caret after it; an existing "(" is reused); several complete to their
// common prefix and are listed. Nothing when the caret stands elsewhere, so that Tab can
// keep its usual meaning there. What the user typed keeps its case.
std::optional<TCompletion> Complete(std::string_view Text, size_t Caret);

// The line after picking Name from the offered candidates for the completion at Caret:
// the name before the caret is replaced by Name and its "(".
TCompletion CompleteWith(std::string_view Text, size_t Caret, std::string_view Name);

// The function whose call the caret stands in, the innermost named one («log(2, (x|»
// is in log), or null.
const TFunctionHint* CallAtCaret(std::string_view Text, size_t Caret);

// ---------------------------------------------------------------------------------------
// Marks of an echoed line

struct TLineMarks {
  // The first piece that the parser could not read, when the line failed on an
  // expression.
  std::optional<TTextSpan> Unread;
  // Why the line stopped there, in one line for a tooltip, a preview or standard error;
  // empty when the line did not fail on an expression.
  std::string Reason;
  // The text the statement ignores (after the first blank of an expression line), and
  // whether it reads as a comment ("#", "/" or ";"), which is no mistake.
  std::optional<TTextSpan> Ignored;
  bool IgnoredIsComment = false;
  // The line as it was surely meant («2*(-3)» for «2*-3», «sin(1)» for «sinn(1)», «2+3»
  // for «2 + 3»), offered to the user and never applied by itself; empty when there is
  // no certain one.
  std::string Rewrite;
};

// The marks of a typed line, by the compiler's and the parser's own rules. Logs nothing.
TLineMarks MarkLine(std::string_view Line);
// Whether an ignored tail of Line reads as a comment ("#", "/" or ";").
bool IsCommentTail(std::string_view Line, TTextSpan Tail);

// The tooltip of the unread piece: cannot read "*3".
std::string UnreadText(std::string_view Line, TTextSpan Piece);
// Why an expression stopped, in one line: «mod needs two: mod(a,b)». Expr is the text
// that was explained.
std::string ExplanationText(const TParseExplanation& Why, std::string_view Expr);
// The tooltip of an ignored tail.
constexpr std::string_view IgnoredTip = "ignored after the blank";
// The warning that nomira-cli writes for an ignored tail:
//   warning: ignored after the blank: "+ 3"
std::string IgnoredWarning(std::string_view Line, TTextSpan Tail);
// A line of "^" under the piece, to print below the line itself: blanks up to the
// piece (tabs stay tabs, so the marks line up on a terminal), then one "^" per
// character, at least one. A character of several UTF-8 bytes takes one column.
std::string CaretLine(std::string_view Line, TTextSpan Piece);

// ---------------------------------------------------------------------------------------
// The preview of a typed line

// Whether a tree calls a function whose value is not a function of its arguments (the
// random generator's rows): such a line has no value to show before it runs.
bool CallsRandom(PExprNode Root);

// Everything a preview (or a graph) may touch, put back as it was when the guard ends:
// the variables, MathFailed, ParseFailed, ParseStop, CompileFailed and RandomSeed.
class TEngineStateGuard {
 public:
  TEngineStateGuard();
  ~TEngineStateGuard();
  TEngineStateGuard(const TEngineStateGuard&) = delete;
  TEngineStateGuard& operator=(const TEngineStateGuard&) = delete;

 private:
  TVarStore FVars;
  bool FMath, FParse;
  TParseStop FStop;
  bool FCompile;
  uint32_t FSeed;
};

// What Enter will give, shown while the line is typed:
//   «2^10»   "= 1024"
//   «2 + 3»  "= 2 · ignored after the blank: + 3"     (rewrite «2+3»)
//   «x=5»    "= 0 · = compares, x:=5 assigns"         (rewrite «x:=5», offered only)
//   «2*-3»   the reason it fails                      (rewrite «2*(-3)»)
// A line that compiles to a statement other than an expression or an assignment shows
// nothing, and so does a line that calls a random function (its value would not be the
// one Enter gives). Nothing changes: the variables, Ans, the backtick variable,
// MathFailed, ParseFailed, CompileFailed and the random generator are as before.
struct TPreview {
  std::string Text;     // UTF-8; empty when there is nothing to show
  std::string Rewrite;  // the line as surely meant, to put into the box on request
};
// Lines longer than this get no preview: the work per call stays bounded whatever is
// pasted (a megabyte line, a million nested parentheses).
constexpr size_t MaxPreviewLength = 1000;
TPreview PreviewLine(std::string_view Line);

// ---------------------------------------------------------------------------------------
// The variables panel

struct TVariableRow {
  std::string_view Name;    // as listed: "Ans", "`", "a" … "z"
  std::string_view Insert;  // as typed into an expression: "ans", "`", "a" … "z"
  std::string Value;        // in the general number format
};

// Every variable of the language with its current value: Ans, the backtick variable,
// then a to z.
std::vector<TVariableRow> VariableRows();

// Lets a refresh through at most once per interval (50 ms: 20 a second), for a panel
// that follows a running program. Times are milliseconds of any steady clock.
class TRefreshGate {
 public:
  explicit TRefreshGate(int64_t IntervalMs = 50) : FInterval(IntervalMs) {}
  // True when a refresh may happen at Now; it then counts as done.
  bool Ask(int64_t Now) {
    if (FDone && Now - FLast < FInterval) return false;
    FDone = true;
    FLast = Now;
    return true;
  }
  // The next Ask passes whatever the time (after a typed line, at the end of a run).
  void Reset() { FDone = false; }

 private:
  int64_t FInterval;
  int64_t FLast = 0;
  bool FDone = false;
};

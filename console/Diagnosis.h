// What the console says beside a line: the marks of an echoed line (the piece where a
// failed line stops and why, the text a statement ignores), the certain rewrite of a
// slip, and the preview of what Enter will give. The window draws these beside the log
// and above the command box; nomira-cli writes them to standard error. None of it
// changes what a line does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Core.h"
#include "engine/explain.h"

struct TLineMarks {
  // Where the line stops: the first piece that the parser could not read, the word or
  // sign a statement refused, or the literal beyond the double range.
  std::optional<TTextSpan> Stop;
  // Why the line stopped there, in one line for a tooltip, a preview or standard error;
  // empty when the line does not stop.
  std::string Reason;
  // The text the statement ignores (after the first blank of an expression line), and
  // whether it reads as a comment ("#", "/" or ";"), which is no mistake.
  std::optional<TTextSpan> Ignored;
  bool IgnoredIsComment = false;
  // A line that runs, but surely not as meant: «x=5» compares (see SlipWarning).
  std::string Warning;
  // The line as it was surely meant («2*(-3)» for «2*-3», «sin(1)» for «sinn(1)», «2+3»
  // for «2 + 3»), offered to the user and never applied by itself; empty when there is
  // no certain one. It compiles as the same statement.
  std::string Rewrite;
};

// The marks of a typed line, by the compiler's and the parser's own rules. Logs nothing.
TLineMarks MarkLine(std::string_view Line);
// The marks of the line of a script that Error (one of CompileErrors) is placed in; Line
// is that line's text. No rewrite: the rest of the script decides what compiles.
TLineMarks MarkCompileError(std::string_view Line, const TCompileErrorPlace& Error);
// The marks of a script line whose expression at Expression holds a decimal literal
// beyond the double range (CompileOverflow).
TLineMarks MarkOverflow(std::string_view Line, TTextSpan Expression);
// The marks of an answer typed for "input", which is one expression: nothing marked when
// it reads.
TLineMarks MarkAnswer(std::string_view Answer);
// The warning of a line that compiles to a comparison «x=5» of a variable and a value,
// where x:=5 would assign: "= compares, x:=5 assigns"; empty for any other line.
std::string SlipWarning(std::string_view Line);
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
//   «2^10»     "= 1024"
//   «2 + 3»    "= 2 · ignored after the blank: + 3"     (rewrite «2+3», giving "= 5")
//   «x=5»      "= 0 · = compares, x:=5 assigns"         (rewrite «x:=5», giving "= 5")
//   «2*-3»     the reason it fails                      (rewrite «2*(-3)», giving "= -6")
//   «print 5»  "writes \"5\""
//   «goto 5»   the statement's form and meaning, then why it fails
//   «pr»       the forms of the statements it begins
// A line that calls a random function shows no value (it would not be the one Enter
// gives). Nothing changes: the variables, Ans, the backtick variable, MathFailed,
// ParseFailed, CompileFailed and the random generator are as before.
struct TPreview {
  std::string Text;     // UTF-8; empty when there is nothing to show
  std::string Rewrite;  // the line as surely meant, to put into the box on request
  // What the rewrite gives, as its own preview says it ("= 5"); empty when it shows none.
  std::string RewriteGives;
};
// Lines longer than this are not previewed (the work per key stays bounded whatever is
// pasted: a megabyte line, a million nested parentheses); the preview says so instead.
constexpr size_t MaxPreviewLength = 1000;
TPreview PreviewLine(std::string_view Line);
// The preview of a line longer than MaxPreviewLength.
TPreview TooLongToPreview();
// The preview of an answer typed while "input" waits for Variable: its value, or why it
// does not read.
TPreview PreviewAnswer(std::string_view Answer);

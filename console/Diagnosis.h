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

#include "engine/explain.h"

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

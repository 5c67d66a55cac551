// Why an expression failed to parse, in terms a user can act on: the parser's own stop
// (ParseStop: why and where it stopped) read together with the characters around it.
// Nothing here parses a second time to find the place; the text around the stop only
// says which of the usual slips it was, and what to write instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fparse.h"

// A run of characters inside a text: [Start, Start + Length).
struct TTextSpan {
  size_t Start = 0;
  size_t Length = 0;
  bool operator==(const TTextSpan&) const = default;
};

enum TStopReason : int32_t {
  srEmptyText,          // nothing to read
  srMissingOperand,     // «2*», «-», «2+*3»: an operator or a sign with nothing after it
  srNothingBefore,      // «*3»: an operator with nothing before it
  srEmptyGroup,         // «()», «sin()», «log(,8)»: nothing inside parentheses or an argument
  srSignAfterOperator,  // «2*-3»: a sign right after an operator
  srExponentSign,       // «2*1e-5», «1e-5*2»: an exponent sign read as an operator
  srLetterAfterNumber,  // «2pi», «2sin(1)»: no implicit multiplication
  srUnknownName,        // «sinn(1)», «xy», «pi2»
  srFunctionWithoutCall,   // «sin» alone, «sin x»
  srArgumentCount,         // «mod(7)», «sin(1,2)», «log(8,2,3)»
  srCommaInFirstArgument,  // «log(root(8,3),2)»: the arguments split at the first comma
  srMissingClose,          // «sqrt(2»: a "(" never closed
  srExtraClose,            // «1)»: a ")" that closes nothing
  srLackingOperator,  // «<=», «>=», «<>», «!=», «==», «**», «&&», «||», «!», «%»
  srBlank,            // «log(2, x)», «2 +3»: a blank where no number follows it
  srBadLiteral,       // «$g», «$100000000», «%2»
  srPrefixTakesPiece,    // «$ff+1»: a prefixed literal reads to the end of its piece
  srOctalAfterOperator,  // «1+&17»: "&" after an operator is the logical and
  srHexWithZeroX,        // «0x1F»: hexadecimal numbers are written $1F
  srImpliedProduct,      // «2(3+4)»: no implicit multiplication before a group
  srDecimalComma,        // «3,5»: the decimal point is "."
  srForeignSign,         // «2×3», «6÷2»: a sign from print, not from the keyboard's row
  srDigitSeparator,      // «1_000»: no separators between digits
  srText,                // «"abc"»: a quoted text inside an expression
  srUnreadable,          // anything else
};

struct TParseExplanation {
  TStopReason Reason = srUnreadable;
  // The characters to mark, inside the text (empty where something is missing).
  TTextSpan Where;
  // What the reason is about: the name, the operator, the function called, the prefix.
  std::string Subject;
  // An unknown name: the function names nearest to it, nearest first (at most three).
  std::vector<std::string_view> Nearest;
  // The text as it was surely meant, when every stop on the way has one certain fix and
  // the result parses; empty otherwise.
  std::string Rewrite;
};

// Texts longer than this are explained without a rewrite (each try parses the text again).
constexpr size_t MaxRewrittenLength = 4096;

// The explanation of Stop, the stop of a parse of Text that failed. Leaves ParseFailed
// and ParseStop as it found them.
TParseExplanation ExplainStop(std::string_view Text, const TParseStop& Stop);

// Parses Text and explains its stop; nothing when it parses or ends in an overflow (no
// syntax error). Leaves ParseFailed and ParseStop as it found them.
std::optional<TParseExplanation> ExplainExpression(std::string_view Text);

// The callable function names nearest to Name by typing distance (a letter left out,
// added, changed or two swapped), nearest first; none when nothing is close. Certain is
// set when the first is the one likely meant: nearer than all others, or Name with one
// doubled letter typed once («sinn» is «sin», not «sinh»).
std::vector<std::string_view> NearestFunctionNames(std::string_view Name, bool* Certain = nullptr);

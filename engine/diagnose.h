// Where an expression stops: the first piece of its text that the parser could not read.
//
// The diagnosis walks the text the way the parser splits it (a piece is tried as a
// number as a whole, else split at the loosest operator outside parentheses searching
// from the right, else read as a group, a call, a sign, a constant or a variable), in the
// parser's order: a piece, then its left part, then its right part. The first piece that
// none of these readings accepts is the one reported.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A run of characters inside a text: [Start, Start + Length).
struct TTextSpan {
  size_t Start = 0;
  size_t Length = 0;
  bool operator==(const TTextSpan&) const = default;
};

// Longest text that is walked piece by piece; the walk rescans pieces, so a longer text
// that fails is reported whole.
constexpr size_t MaxDiagnosedLength = 4096;

// Nothing when Text parses, or when it stops on a decimal literal beyond the double range
// (an overflow, not a syntax error). Otherwise the piece that could not be read, always
// inside Text. A missing operand is reported as the text after its operator up to the
// end of the enclosing piece, which could not serve as one («2**3» gives «*3», «2*-3»
// gives «-3»), or as the operator when nothing follows («2*»); the inside of «()» or an
// empty argument as its delimiters. An empty text gives an empty span at 0.
std::optional<TTextSpan> DiagnoseExpression(std::string_view Text);

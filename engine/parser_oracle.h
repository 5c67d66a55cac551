// Engine-private: the parser that answers every scan by reading the piece again. It is
// quadratic on long chains and kept as the oracle that the indexed parser must match
// (tests and the fuzz target compare the two).
#pragma once

#include <string_view>

#include "engine/fparse.h"

PExprNode ParseExpressionPlain(std::string_view Text);
// The indexed parser whatever the length of the text (ParseExpression uses the plain
// scans for short texts).
PExprNode ParseExpressionIndexed(std::string_view Text);

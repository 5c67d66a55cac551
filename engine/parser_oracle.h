// Engine-private: the plain forms that the fast ones must match (tests and the fuzz
// targets compare them).
//
// The parser that answers every scan by reading the piece again is quadratic on long
// chains (ParseExpression indexes the text once); the evaluator that tests the exception flags at
// every node is slower than the fast path, which tests them once.
#pragma once

#include <string_view>

#include "engine/fparse.h"

PExprNode ParseExpressionPlain(std::string_view Text);

// Evaluation with a flag test at every node, never the fast path; otherwise exactly
// EvaluateExpression (clears MathFailed, stores the result in Ans).
double EvaluateExpressionChecked(PExprNode Tree);

// Number and write-command output text. The decimal separator is always ".", whatever
// the process locale.
#pragma once

#include <string>

#include "compiler/Core.h"

// General number format: at most 15 significant digits, positional from 0.0001 to below
// 1E15, exponent notation outside; "INF"/"-INF" for infinities.
std::string FormatNumber(double X);

// Text of one write command: its literal text, or its expression evaluated once (which
// stores the value in Ans and may set MathFailed) in base, general or fixed form.
// A base form of a value outside the signed 64-bit range sets MathFailed.
std::string FormatValue(const TCommand& Cmd);

// Fixed form of X with width W and D decimals (W capped at 255, D at 216).
std::string FormatFixed(double X, int32_t W, int32_t D);

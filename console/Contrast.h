// Log colours that stay readable on the window's background. Colours are 0x00BBGGRR, as
// the log stores them. On a light background (HSL lightness of one half or more) the log
// colours are drawn as they are; on a dark one each keeps its hue and saturation and is
// made lighter until it stands out from the background by MinContrast.
#pragma once

#include <cstdint>

// WCAG 2 level AA for normal text.
inline constexpr double MinContrast = 4.5;

// WCAG 2 relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(uint32_t Color);
// WCAG 2 contrast ratio of two colours, 1 to 21, whichever is lighter.
double ContrastRatio(uint32_t A, uint32_t B);
// HSL lightness, 0 to 1.
double HslLightness(uint32_t Color);
bool IsDarkBackground(uint32_t Background);

// The colour in which a log line of Color is drawn on Background.
uint32_t ReadableLogColor(uint32_t Color, uint32_t Background);

// Log colours on light and dark backgrounds.
#include <gtest/gtest.h>

#include <cmath>

#include "compiler/Core.h"
#include "console/Contrast.h"

namespace {

constexpr uint32_t LogColors[] = {clNavy, clGreen, clMaroon};
// The floor a readable text colour keeps on a dark background (WCAG AA for body text),
// written as the figure itself: a test that read the library's constant would pass
// whatever it was lowered to.
constexpr double ReadableFloor = 4.5;

uint32_t Rgb(int R, int G, int B) {
  return static_cast<uint32_t>(R | G << 8 | B << 16);
}

double Hue(uint32_t C) {
  const double R = (C & 0xFF) / 255.0, G = (C >> 8 & 0xFF) / 255.0, B = (C >> 16 & 0xFF) / 255.0;
  return std::atan2(std::sqrt(3.0) * (G - B), 2 * R - G - B);
}

TEST(Contrast, KnownRatios) {
  EXPECT_NEAR(ContrastRatio(Rgb(0, 0, 0), Rgb(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Rgb(255, 255, 255), Rgb(0, 0, 0)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(clNavy, Rgb(255, 255, 255)), 16.01, 0.01);
  EXPECT_NEAR(ContrastRatio(clGreen, Rgb(255, 255, 255)), 5.13, 0.01);
  EXPECT_NEAR(ContrastRatio(clMaroon, Rgb(255, 255, 255)), 10.95, 0.01);
  EXPECT_FALSE(IsDarkBackground(Rgb(128, 128, 128)));
  EXPECT_TRUE(IsDarkBackground(Rgb(127, 127, 127)));
}

// Light palettes: the colours as they are, even where a light grey lowers the contrast.
TEST(Contrast, LightBackgroundsKeepTheExactColours) {
  for (const uint32_t Back : {Rgb(255, 255, 255), Rgb(240, 240, 240), Rgb(255, 255, 200),
                              Rgb(128, 128, 128)})
    for (const uint32_t Color : LogColors) EXPECT_EQ(ReadableLogColor(Color, Back), Color);
}

// Dark palettes: each colour reaches 4.5:1 and keeps its hue.
TEST(Contrast, DarkBackgroundsGetReadableShadesOfTheSameHue) {
  for (const uint32_t Back : {Rgb(0, 0, 0), Rgb(0x2b, 0x2b, 0x2b), Rgb(0x35, 0x35, 0x35),
                              Rgb(0x1e, 0x1e, 0x3c), Rgb(0x00, 0x40, 0x00),
                              Rgb(127, 127, 127), Rgb(200, 200, 0)}) {
    for (const uint32_t Color : LogColors) {
      const uint32_t Shade = ReadableLogColor(Color, Back);
      SCOPED_TRACE(testing::Message() << std::hex << "colour " << Color << " on " << Back
                                      << " drawn as " << Shade);
      EXPECT_GE(ContrastRatio(Shade, Back), ReadableFloor);
      EXPECT_NEAR(Hue(Shade), Hue(Color), 0.05);
    }
  }
}

// The shade is the darkest readable one, not simply white.
TEST(Contrast, ShadeIsNoLighterThanNeeded) {
  const uint32_t Back = Rgb(0x2b, 0x2b, 0x2b);
  for (const uint32_t Color : LogColors) {
    const uint32_t Shade = ReadableLogColor(Color, Back);
    EXPECT_NE(Shade, Rgb(255, 255, 255));
    EXPECT_LT(ContrastRatio(Shade, Back), ReadableFloor + 0.5);
  }
}

}  // namespace

#include "console/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Channel(uint32_t Color, int Shift) {
  return static_cast<double>((Color >> Shift) & 0xFF) / 255.0;
}

double Linear(double C) {
  return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
}

struct THsl {
  double H, S, L;  // hue in sixths of the circle (0..6), saturation and lightness 0..1
};

THsl ToHsl(uint32_t Color) {
  const double R = Channel(Color, 0), G = Channel(Color, 8), B = Channel(Color, 16);
  const double Max = std::max({R, G, B}), Min = std::min({R, G, B});
  THsl Hsl{0, 0, (Max + Min) / 2};
  const double Chroma = Max - Min;
  if (Chroma == 0) return Hsl;
  Hsl.S = Chroma / (1 - std::fabs(2 * Hsl.L - 1));
  if (Max == R)
    Hsl.H = std::fmod((G - B) / Chroma + 6, 6);
  else if (Max == G)
    Hsl.H = (B - R) / Chroma + 2;
  else
    Hsl.H = (R - G) / Chroma + 4;
  return Hsl;
}

uint32_t FromHsl(const THsl& Hsl) {
  const double Chroma = (1 - std::fabs(2 * Hsl.L - 1)) * Hsl.S;
  const double X = Chroma * (1 - std::fabs(std::fmod(Hsl.H, 2) - 1));
  double R = 0, G = 0, B = 0;
  switch (static_cast<int>(Hsl.H) % 6) {
    case 0: R = Chroma, G = X; break;
    case 1: R = X, G = Chroma; break;
    case 2: G = Chroma, B = X; break;
    case 3: G = X, B = Chroma; break;
    case 4: R = X, B = Chroma; break;
    default: R = Chroma, B = X; break;
  }
  const double M = Hsl.L - Chroma / 2;
  const auto Byte = [M](double C) {
    return static_cast<uint32_t>(std::clamp(std::lround((C + M) * 255), 0L, 255L));
  };
  return Byte(R) | Byte(G) << 8 | Byte(B) << 16;
}

}  // namespace

double RelativeLuminance(uint32_t Color) {
  return 0.2126 * Linear(Channel(Color, 0)) + 0.7152 * Linear(Channel(Color, 8)) +
         0.0722 * Linear(Channel(Color, 16));
}

double ContrastRatio(uint32_t A, uint32_t B) {
  const double La = RelativeLuminance(A), Lb = RelativeLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

double HslLightness(uint32_t Color) {
  return ToHsl(Color).L;
}

bool IsDarkBackground(uint32_t Background) {
  return HslLightness(Background) < 0.5;
}

uint32_t ReadableLogColor(uint32_t Color, uint32_t Background) {
  if (!IsDarkBackground(Background) || ContrastRatio(Color, Background) >= MinContrast)
    return Color;
  // Lightness in steps of one 8-bit level: the first that is readable. Lighter never
  // lowers the luminance, so the first found is the darkest readable shade.
  THsl Hsl = ToHsl(Color);
  const int From = static_cast<int>(std::lround(Hsl.L * 255));
  for (int Level = From; Level <= 255; ++Level) {
    Hsl.L = Level / 255.0;
    const uint32_t Shade = FromHsl(Hsl);
    if (ContrastRatio(Shade, Background) >= MinContrast) return Shade;
  }
  // A dark background bright enough in luminance (a deep yellow, say) that even white
  // does not stand out by MinContrast: a darker shade of the hue does.
  for (int Level = From; Level >= 0; --Level) {
    Hsl.L = Level / 255.0;
    const uint32_t Shade = FromHsl(Hsl);
    if (ContrastRatio(Shade, Background) >= MinContrast) return Shade;
  }
  return 0;  // black stands out from any background that white does not
}

#include "console/ConsoleText.h"

#include <algorithm>

#include "console/Console.h"

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 prefix of Bytes. Tail is set to the length of an incomplete
// but so far well-formed sequence that ends the text (0 when there is none).
size_t Utf8ValidPrefix(std::string_view Bytes, size_t& Tail) {
  Tail = 0;
  size_t I = 0;
  const size_t N = Bytes.size();
  while (I < N) {
    const auto B = static_cast<unsigned char>(Bytes[I]);
    if (B < 0x80) {
      ++I;
      continue;
    }
    size_t Need;
    unsigned char Lo = 0x80, Hi = 0xBF;  // allowed range of the second byte
    if (B >= 0xC2 && B <= 0xDF) {
      Need = 1;
    } else if (B >= 0xE0 && B <= 0xEF) {
      Need = 2;
      if (B == 0xE0) Lo = 0xA0;  // overlong
      if (B == 0xED) Hi = 0x9F;  // surrogates
    } else if (B >= 0xF0 && B <= 0xF4) {
      Need = 3;
      if (B == 0xF0) Lo = 0x90;  // overlong
      if (B == 0xF4) Hi = 0x8F;  // beyond U+10FFFF
    } else {
      return I;
    }
    size_t K = 1;
    for (; K <= Need && I + K < N; ++K) {
      const auto C = static_cast<unsigned char>(Bytes[I + K]);
      const unsigned char L = K == 1 ? Lo : 0x80, H = K == 1 ? Hi : 0xBF;
      if (C < L || C > H) return I;
    }
    if (K <= Need) {  // ran out of text inside the sequence
      Tail = N - I;
      return I;
    }
    I += Need + 1;
  }
  return I;
}

}  // namespace

size_t ConsoleUtf8Length(std::string_view Bytes) {
  size_t Tail = 0;
  const size_t Valid = Utf8ValidPrefix(Bytes, Tail);
  if (Valid == Bytes.size()) return Valid;
  // Only a text as long as the log's or the history's cut can end in a cut sequence.
  constexpr size_t ShortestCut = std::min(TConsole::LogTextMax, TConsole::HistoryTextMax);
  if (Valid + Tail == Bytes.size() && Bytes.size() >= ShortestCut) return Valid;
  return NotUtf8;
}

char16_t Cp1252Char(unsigned char Byte) {
  return Byte >= 0x80 && Byte < 0xA0 ? Cp1252High[Byte - 0x80] : Byte;
}

// How front ends read the console's 8-bit text, and the names of the log colours.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/ConsoleText.h"

namespace {

struct TUtf8Case {
  const char* Name;
  std::string Bytes;
  size_t Utf8;  // bytes read as UTF-8, or NotUtf8
};

std::string Cut(size_t Ascii, std::string_view Partial) {
  return std::string(Ascii, 'a') + std::string(Partial);
}

TEST(ConsoleText, Utf8ElseWindows1252) {
  const TUtf8Case Cases[] = {
      {"Empty", "", 0},
      {"Ascii", "x:=5", 4},
      {"TwoAndThreeByteSequences",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC",
       11},
      {"FourByteSequence", "\xF0\x9F\x98\x80", 4},
      {"LoneHighByteIsWindows1252",
       "Gr\xF6\xDF"
       "e \x80",
       NotUtf8},
      {"OverlongIsNotUtf8", "\xC0\xAF", NotUtf8},
      {"OverlongThreeByteIsNotUtf8", "\xE0\x80\xAF", NotUtf8},
      {"SurrogateIsNotUtf8", "\xED\xA0\x80", NotUtf8},
      {"BeyondU10FFFFIsNotUtf8", "\xF4\x90\x80\x80", NotUtf8},
      {"StrayContinuationIsNotUtf8", "ab\x80", NotUtf8},
      // A short text was not cut by the log or the history: its broken end is Windows-1252.
      {"ShortTextEndingInsideASequence", "ab\xC3", NotUtf8},
      {"CutInsideASequenceAtTheLogLimit", Cut(TConsole::LogTextMax - 2, "\xE2\x82"),
       size_t{TConsole::LogTextMax - 2}},
      {"CutAtTheHistoryLimit", Cut(TConsole::HistoryTextMax - 1, "\xF0"),
       size_t{TConsole::HistoryTextMax - 1}},
      // Only a well-formed beginning counts as cut; a broken one is Windows-1252.
      {"BrokenEndAtTheLogLimit", Cut(TConsole::LogTextMax - 2, "\xE2\x41"), NotUtf8},
      {"CutOneByteBelowTheLogLimit", Cut(TConsole::LogTextMax - 3, "\xE2\x82"), NotUtf8},
  };
  for (const TUtf8Case& C : Cases) EXPECT_EQ(ConsoleUtf8Length(C.Bytes), C.Utf8) << C.Name;
}

TEST(ConsoleText, Windows1252Characters) {
  const struct {
    unsigned char Byte;
    char16_t Char;
  } Cases[] = {
      {0x41, u'A'},   {0x7F, 0x7F}, {0x80, 0x20AC},  // euro sign
      {0x81, 0x81},   {0x8D, 0x8D}, {0x8F, 0x8F},    // undefined: the C1 control
      {0x90, 0x90},   {0x9D, 0x9D}, {0x92, 0x2019},  // right single quote
      {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9},    // Latin-1 above 0x9F
      {0xFF, 0xFF},
  };
  for (const auto& C : Cases) EXPECT_EQ(Cp1252Char(C.Byte), C.Char) << std::hex << int{C.Byte};
}

TEST(LogColors, NamesAndMeanings) {
  const struct {
    uint32_t Color;
    std::string_view Name, Meaning;
  } Cases[] = {
      {clNavy, "navy", "input"}, {clGreen, "green", "result"}, {clMaroon, "maroon", "message"},
      {0x000000, "", ""},        {0x808080, "", ""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(LogColorName(C.Color), C.Name) << std::hex << C.Color;
    EXPECT_EQ(LogColorMeaning(C.Color), C.Meaning) << std::hex << C.Color;
  }
}

}  // namespace

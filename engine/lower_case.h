// Engine-private: the lower-cased copy that the parser reads (names and the exponent
// letter are case-blind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Eight bytes at a time: "A".."Z" become "a".."z", every other byte (those above 127
// included) stays as it is.
inline uint64_t LowerCaseWord(uint64_t W) {
  constexpr uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
  const uint64_t Low7 = W & ~Highs;
  // Per byte, with no carry into the next: the high bit says Low7 >= 'A', then Low7 > 'Z'.
  const uint64_t FromA = Low7 + Ones * (0x80 - 'A');
  const uint64_t PastZ = Low7 + Ones * (0x80 - 'Z' - 1);
  const uint64_t Upper = FromA & ~PastZ & ~W & Highs;
  return W | (Upper >> 2);  // 0x80 >> 2 is the case bit, 0x20
}

// Writes Text lower-cased to Out, which holds Text.size() bytes.
inline void LowerCaseInto(char* Out, std::string_view Text) {
  const char* In = Text.data();
  const size_t N = Text.size();
  if (N < 8) {
    for (size_t I = 0; I < N; ++I) {
      const char C = In[I];
      Out[I] = C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
    }
    return;
  }
  auto Word = [&](size_t I) {
    uint64_t W;
    std::memcpy(&W, In + I, 8);
    W = LowerCaseWord(W);
    std::memcpy(Out + I, &W, 8);
  };
  for (size_t I = 0; I + 8 <= N; I += 8) Word(I);
  Word(N - 8);  // the last bytes again, read from the text: the same answer
}

// Text lower-cased, as a string of its own.
inline std::string LowerCased(std::string_view Text) {
  std::string Lower(Text.size(), '\0');
  LowerCaseInto(Lower.data(), Text);
  return Lower;
}

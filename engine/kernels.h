// Engine-private: polynomial kernels at extended precision for the function library,
// where libm's long double functions go through the slow x87 transcendental instructions
// (f2xm1, fyl2x, fpatan: 100 cycles and more each). Each kernel states its range and its error bound in
// units of the extended format (an "ulp80", 2^-63 relative at worst); a result rounded to
// double from within about half an ulp80 differs from the correctly rounded double only
// when the exact value lies within that distance of a midpoint between two doubles, one
// case in a few thousand.
//
// The kernels are inline: a long double argument passed to a function of its own goes
// through memory (an 80-bit store and load), which costs as much as a third of a kernel.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Up to this magnitude ExpKernel is used; beyond it (results near or past the ends of the
// double range, where the extended range matters) libm's expl.
constexpr long double ExpKernelLimit = 708.0L;

namespace kernels {

// 2^(j/64), j = 0..63, as the nearest extended value and the rest (below 2^-64 of it) as
// a double.
struct TTwoPower {
  long double Hi;
  double Lo;
};
inline constexpr TTwoPower TwoToJOver64[64] = {
    {0x8000000000000000p-63L, 0x0.0p+0},
    {0x8164d1f3bc030773p-63L, 0x1.ef95949ef4538p-65},
    {0x82cd8698ac2ba1d7p-63L, 0x1.f1523ada32906p-66},
    {0x843a28c3acde4046p-63L, 0x1.af92eca13fd16p-67},
    {0x85aac367cc487b15p-63L, -0x1.d1b5239ef559fp-66},
    {0x871f61969e8d1010p-63L, 0x1.d0b93e2bda955p-66},
    {0x88980e8092da8527p-63L, 0x1.77e35db26319dp-65},
    {0x8a14d575496efd9ap-63L, 0x1.01943b2586d02p-68},
    {0x8b95c1e3ea8bd6e7p-63L, -0x1.06e75e29d6b0ep-69},
    {0x8d1adf5b7e5ba9e6p-63L, -0x1.2ce12da5c6f95p-65},
    {0x8ea4398b45cd53c0p-63L, 0x1.6e00a2643c1eap-66},
    {0x9031dc431466b1dcp-63L, 0x1.dd6052a1253a2p-65},
    {0x91c3d373ab11c336p-63L, 0x1.fadb1c15cb594p-68},
    {0x935a2b2f13e6e92cp-63L, -0x1.66335f8b136d9p-66},
    {0x94f4efa8fef70961p-63L, 0x1.7457d6892a8efp-66},
    {0x96942d3720185a00p-63L, 0x1.23aa6da0ea709p-65},
    {0x9837f0518db8a96fp-63L, 0x1.1ab48c60b90bep-65},
    {0x99e0459320b7fa65p-63L, -0x1.bcf7934cb4a03p-67},
    {0x9b8d39b9d54e5539p-63L, -0x1.755fa17570cf0p-65},
    {0x9d3ed9a72cffb751p-63L, -0x1.0db5987d78b32p-66},
    {0x9ef5326091a111aep-63L, -0x1.7dbb83d851181p-65},
    {0xa0b0510fb9714fc2p-63L, 0x1.92dc79edb0fdap-67},
    {0xa27043030c496819p-63L, -0x1.9217ec41fcc08p-65},
    {0xa43515ae09e6809ep-63L, 0x1.a3b69062f03c4p-68},
    {0xa5fed6a9b15138eap-63L, 0x1.cbd7f62171070p-67},
    {0xa7cd93b4e965356ap-63L, -0x1.84e92cabf1823p-65},
    {0xa9a15ab4ea7c0ef8p-63L, 0x1.507893b0d4c7fp-65},
    {0xab7a39b5a93ed337p-63L, 0x1.96008ec9d6780p-65},
    {0xad583eea42a14ac6p-63L, 0x1.2602a323d668cp-65},
    {0xaf3b78ad690a4375p-63L, -0x1.06cf7f19a2658p-66},
    {0xb123f581d2ac2590p-63L, -0x1.e0bf205a4b7a9p-65},
    {0xb311c412a9112489p-63L, 0x1.f678a6e3cc529p-66},
    {0xb504f333f9de6484p-63L, 0x1.65f626cdd52b0p-65},
    {0xb6fd91e328d17791p-63L, 0x1.c597c37755069p-69},
    {0xb8fbaf4762fb9ee9p-63L, 0x1.b879778566b66p-67},
    {0xbaff5ab2133e45fbp-63L, 0x1.d3546749164e1p-65},
    {0xbd08a39f580c36bfp-63L, -0x1.5dfb81264bc14p-65},
    {0xbf1799b67a731083p-63L, -0x1.7ea2f54340f48p-67},
    {0xc12c4cca66709456p-63L, 0x1.f115f56694022p-65},
    {0xc346ccda24976407p-63L, 0x1.07642b0945c1dp-66},
    {0xc5672a115506daddp-63L, 0x1.f156864b26ed0p-66},
    {0xc78d74c8abb9b15dp-63L, -0x1.f62e8e3449fecp-66},
    {0xc9b9bd866e2f27a3p-63L, -0x1.fc781b57ebba6p-65},
    {0xcbec14fef2727c5dp-63L, -0x1.6df06e1742812p-68},
    {0xce248c151f8480e4p-63L, -0x1.dca7c706a0d39p-67},
    {0xd06333daef2b2595p-63L, -0x1.495d1cd532d95p-66},
    {0xd2a81d91f12ae45ap-63L, 0x1.2248e57c3de40p-67},
    {0xd4f35aabcfedfa1fp-63L, 0x1.64877bfe9898bp-65},
    {0xd744fccad69d6af4p-63L, 0x1.cd345dcc816a0p-66},
    {0xd99d15c278afd7b6p-63L, -0x1.78c2135c1ed45p-71},
    {0xdbfbb797daf23755p-63L, 0x1.ec206ad4f14d5p-66},
    {0xde60f4825e0e9124p-63L, -0x1.17c2e930bdcccp-66},
    {0xe0ccdeec2a94e111p-63L, 0x1.9625412374ccfp-69},
    {0xe33f8972be8a5a51p-63L, 0x1.37fd20f2b301ep-68},
    {0xe5b906e77c8348a8p-63L, 0x1.e5e8f4a4edbb1p-67},
    {0xe8396a503c4bdc68p-63L, 0x1.e45e4342b1c32p-65},
    {0xeac0c6e7dd24392fp-63L, -0x1.7e9452647c8d6p-66},
    {0xed4f301ed9942b84p-63L, 0x1.8034b6da992ffp-65},
    {0xefe4b99bdcdaf5cbp-63L, 0x1.195873da5236ep-65},
    {0xf281773c59ffb13ap-63L, -0x1.767f563370b86p-67},
    {0xf5257d152486cc2cp-63L, 0x1.ee7431ebb6604p-65},
    {0xf7d0df730ad13bb9p-63L, -0x1.6f2b6929f0491p-71},
    {0xfa83b2db722a033ap-63L, 0x1.f096ec50c5760p-65},
    {0xfd3e0c0cf486c175p-63L, -0x1.eb03169b387c4p-65},
};

// ln 2 / 64 in two parts: the first has 44 significant bits, so k times it is exact for
// |k| < 2^20; the second carries the next 64 bits.
constexpr long double Ln2Over64Hi = 0xb17217f7d1cp-50L;
constexpr long double Ln2Over64Lo = 0xf79abc9e3b39803fp-114L;
constexpr long double SixtyFourOverLn2 = 0xb8aa3b295c17f0bcp-57L;
// Added to a value below 2^62 in magnitude, it leaves that value rounded to an integer
// (ties to even) in the low bits of the significand.
constexpr long double RoundingShift = 0x1.8p63L;
// 1/3! .. 1/7!, rounded to double: written as literals, since -frounding-math keeps a
// quotient such as 1.0 / 6 for run time.
constexpr double C3 = 0x1.5555555555555p-3, C4 = 0x1.5555555555555p-5, C5 = 0x1.1111111111111p-7,
                 C6 = 0x1.6c16c16c16c17p-10, C7 = 0x1.a01a01a01a01ap-13;

}  // namespace kernels

// e^x = 2^m * 2^(j/64) * e^r, with k = 64m + j the integer nearest x * 64/ln 2 (that
// product rounded to 64 bits first: k may be one off, which widens r's range by 2^-50),
// and r = x - k ln2/64, |r| <= ln2/128 * (1 + 2^-50) < 0.00542.
//   Reduction: k * Ln2Over64Hi is exact, and so is x minus it (Sterbenz: both are within
//   a factor 2 of each other when k != 0); the second part leaves r within 2^-70 of
//   x - k ln2/64.
//   e^r - 1 = r + r^2/2 + ... + r^7/7!: the first term left out, r^8/8!, is below 2^-75.
//   Estrin's scheme (r + r^2 ((1/2 + r/6) + r^2 (1/24 + r/120) + r^4 (1/720 + r/5040)))
//   keeps the chain after r to three products and three sums; the coefficients from 1/6
//   on are doubles (their rounding weighs below 2^-78 of the result).
//   e^x = 2^m Hi + (2^m Lo + 2^m Hi (e^r - 1)), the scaled table parts formed beside the
//   polynomial: the one final addition rounds half an ulp80, everything before it stays
//   below 2^-69 relative. Bound: 0.52 ulp80.
// |x| <= 708 keeps 2^m inside the double exponent range, so it is built as a double.
inline long double ExpKernel(long double X) {
  const long double Shifted = X * kernels::SixtyFourOverLn2 + kernels::RoundingShift;
  const long double K = Shifted - kernels::RoundingShift;
  uint64_t Significand;
  std::memcpy(&Significand, &Shifted, sizeof Significand);
  const int64_t Ki = static_cast<int64_t>(Significand - 0xC000000000000000ull);
  const long double R = (X - K * kernels::Ln2Over64Hi) - K * kernels::Ln2Over64Lo;
  const long double R2 = R * R;
  const long double R4 = R2 * R2;
  using namespace kernels;
  const long double P = R + R2 * ((0.5L + R * C3) + R2 * (C4 + R * C5) + R4 * (C6 + R * C7));
  const kernels::TTwoPower& T = kernels::TwoToJOver64[Ki & 63];
  const double Scale = std::bit_cast<double>(static_cast<uint64_t>((Ki >> 6) + 1023) << 52);
  const long double Hi = T.Hi * Scale;
  return Hi + (T.Lo * Scale + Hi * P);
}

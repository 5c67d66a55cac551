// FROZEN. These kernels are finished work: each holds the error bound stated at it, in
// ulp80 over the range stated there (ExpKernel 0.52, LogKernel 1.05, AtanKernel2 3,
// Log1pKernel 1.6, Expm1Kernel 3.5 at worst), so that every function built on them rounds
// to a double within one unit in the last place of the exact value, and to the correctly
// rounded double but for about one case in a few thousand. A change to any of them must
// first show the accuracy run at 10^6 arguments a function against mpmath at 100 digits
// (tests/accuracy/accuracy.py --count 1000000, with --before the func_values of the tree
// before the change): every value within its unit, no failure where the reference path
// had none, no function worse. If a kernel is ever in doubt, its function goes back to the
// reference path (libm's long double functions, tests/engine/reference_functions.cpp),
// which the tests keep.
//
// Engine-private: polynomial kernels at extended precision for the function library,
// where libm's long double functions go through the slow x87 transcendental instructions
// (f2xm1, fyl2x, fpatan: 100 cycles and more each). Each kernel states its range and its error
// bound in units of the extended format (an "ulp80", 2^-63 relative at worst); a result rounded to
// double from within about half an ulp80 differs from the correctly rounded double only
// when the exact value lies within that distance of a midpoint between two doubles, one
// case in a few thousand.
//
// The kernels are inline: a long double argument passed to a function of its own goes
// through memory (an 80-bit store and load), which costs as much as a third of a kernel.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/functions.h"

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
// clang-format off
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
// clang-format on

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
// The parts are e^x = Hi + Tail, Hi = 2^m Hi(j) and Tail the rest (ExpKernel adds them;
// Expm1Kernel takes 1 from Hi first).
struct TExpParts {
  long double Hi, Tail;
};
// With a low part (WithLo), e^(x + lo) for |lo| < 2^-30 |x|: lo joins r after the
// reduction, one more addition, and widens r's range by less than 708 * 2^-30 < 2^-20:
// |r| < 0.00542 still.
template <bool WithLo = false>
inline TExpParts ExpParts(long double X, long double Lo = 0) {
  const long double Shifted = X * kernels::SixtyFourOverLn2 + kernels::RoundingShift;
  const long double K = Shifted - kernels::RoundingShift;
  uint64_t Significand;
  std::memcpy(&Significand, &Shifted, sizeof Significand);
  const int64_t Ki = static_cast<int64_t>(Significand - 0xC000000000000000ull);
  long double R = (X - K * kernels::Ln2Over64Hi) - K * kernels::Ln2Over64Lo;
  if constexpr (WithLo) R += Lo;
  const long double R2 = R * R;
  const long double R4 = R2 * R2;
  using namespace kernels;
  const long double P = R + R2 * ((0.5L + R * C3) + R2 * (C4 + R * C5) + R4 * (C6 + R * C7));
  const kernels::TTwoPower& T = kernels::TwoToJOver64[Ki & 63];
  const double Scale = std::bit_cast<double>(static_cast<uint64_t>((Ki >> 6) + 1023) << 52);
  const long double Hi = T.Hi * Scale;
  return {Hi, T.Lo * Scale + Hi * P};
}

inline long double ExpKernel(long double X) {
  const TExpParts P = ExpParts(X);
  return P.Hi + P.Tail;
}

// Logarithms.
namespace kernels {

// For J = 0..256: InvF, 1/(1 + J/256) rounded to 11 significant bits, and -log(InvF) to
// the bases e, 2 and 10, each as the nearest extended value and the rest as a double.
struct TLogRow {
  double InvF;
  long double Hi[3];
  double Lo[3];
};
// clang-format off
inline constexpr TLogRow LogRows[257] = {
    {0x1.0000000000000p+0, {0.0L, 0.0L, 0.0L}, {0.0, 0.0, 0.0}},
    {0x1.fe00000000000p-1, {0x80402acac459abf3p-71L, 0xb906ce03541af537p-71L, 0xdecb50ebece5e147p-73L}, {-0x1.9c7309c989321p-74, 0x1.e31f2efcbb147p-73, -0x1.c24ee28cf1f70p-75}},
    {0x1.fc00000000000p-1, {0x8080abac46f38946p-70L, 0xb963dd107b993adbp-70L, 0xdf3b5ebbda7e186bp-72L}, {0x1.98b505f3b401fp-72, -0x1.73dae9cf5247bp-74, 0x1.96bce53f817acp-74}},
    {0x1.fa00000000000p-1, {0xc122451c45155105p-70L, 0x8b510f105052285ep-69L, 0xa7c10291a88164aep-71L}, {-0x1.3a7b203d97ff5p-72, 0x1.268271cbde0f5p-71, 0x1.b8c871a9f37b3p-77}},
    {0x1.f800000000000p-1, {0x8102b2c49ac23a50p-69L, 0xba1f7430f9aab1b3p-69L, 0xe01d40572f029c17p-71L}, {-0x1.b8bdf48c7088dp-71, -0x1.6f93dc107e81fp-71, -0x1.5c11c9e133fa7p-73}},
    {0x1.f640000000000p-1, {0x9d8125bc62b34bc4p-69L, 0xe33b1e91582a076fp-69L, 0x88ce80eedb970f40p-70L}, {0x1.d017c150ea39cp-71, -0x1.6d1a2e01ed30dp-71, -0x1.6f7a2a706da71p-74}},
    {0x1.f440000000000p-1, {0xbe30d8e7aef70370p-69L, 0x8931944a8bd7341fp-68L, 0xa532986cf2529dfbp-70L}, {0x1.ed96ee4008c9dp-71, 0x1.b03f69204de06p-72, -0x1.db74d2946b6adp-73}},
    {0x1.f240000000000p-1, {0xdf02117e6b47b10ap-69L, 0xa0ddc77bfca54e02p-68L, 0xc1b3cda500253203p-70L}, {0x1.fcb272875fe01p-73, 0x1.3510a118b9de4p-73, -0x1.875570cef661bp-73}},
    {0x1.f080000000000p-1, {0xfbd4d8b3c142ad92p-69L, 0xb5a8714bd7e6702dp-68L, 0xdabcedb6f61ac280p-70L}, {0x1.c6f9f5c454f82p-71, 0x1.1acf1f63ee93fp-71, -0x1.04cffb268164dp-72}},
    {0x1.ee80000000000p-1, {0x8e72d315e1a9cc79p-68L, 0xcd8281c6c204aabap-68L, 0xf7755cda1a22e608p-70L}, {-0x1.390333b61bf14p-71, -0x1.1d9e344ee3515p-70, 0x1.d3dfab1318330p-73}},
    {0x1.ecc0000000000p-1, {0x9cf83dd075eb129dp-68L, 0xe2759b1ae7503258p-68L, 0x885796b1f5369887p-69L}, {0x1.90b95ddfabcfcp-70, -0x1.1a94fb36bd6dep-70, -0x1.9724bb7eecf23p-72}},
    {0x1.eb00000000000p-1, {0xab8ae2601e777722p-68L, 0xf77bc92845b4eb0ap-68L, 0x94fffbdc653ce962p-69L}, {0x1.dc4ebf92a7c6ap-75, -0x1.19b48c9c42d2bp-70, 0x1.0c78e102c59d9p-73}},
    {0x1.e900000000000p-1, {0xbc42cad1abbdd3ccp-68L, 0x87cd31a331d6e65fp-67L, 0xa38576f4b73f8f02p-69L}, {-0x1.07674986dcdcap-71, -0x1.3dd925901db96p-69, -0x1.b70f7178c99dbp-71}},
    {0x1.e740000000000p-1, {0xcaf2187c6722ee98p-68L, 0x9264f544422a2bc6p-67L, 0xb046c10cffde289ap-69L}, {0x1.12f16468a0306p-70, 0x1.4981351a5f4cdp-70, 0x1.eb853d39663dcp-73}},
    {0x1.e580000000000p-1, {0xd9aeecdac5d5674dp-68L, 0x9d067ab503625522p-67L, 0xbd13cacf648d4e97p-69L}, {0x1.b3d56390c4172p-70, -0x1.62c3758ceb968p-69, -0x1.821e8c69b4e53p-71}},
    {0x1.e3c0000000000p-1, {0xe87960eed338df8ep-68L, 0xa7b1d3ff8ed211bap-67L, 0xc9eca9f4a411b4e6p-69L}, {0x1.0e1777cae9528p-73, 0x1.2fc37f12715f9p-69, -0x1.a1c18b73f3165p-71}},
    {0x1.e200000000000p-1, {0xf7518e0035c3dd83p-68L, 0xb2671360338ab5a2p-67L, 0xd6d17471f2a37a34p-69L}, {0x1.81b62424c9e2ap-70, -0x1.bd6da56c7255dp-72, -0x1.918fe66a0364cp-72}},
    {0x1.e000000000000p-1, {0x842cc5acf1d03445p-67L, 0xbeb024b67dda633ap-67L, 0xe59c7e66c5fedb4bp-69L}, {0x1.fecdfa819b961p-71, -0x1.2ebb81cf52c6cp-70, 0x1.6528c6cb17322p-71}},
    {0x1.de40000000000p-1, {0x8ba7bb55848b8819p-67L, 0xc97ad89c2caab6e2p-67L, 0xf29b1e8b2c7214a8p-69L}, {-0x1.023a36f9004afp-69, -0x1.bec8ae477b15bp-69, 0x1.302ae0f48e367p-71}},
    {0x1.dcc0000000000p-1, {0x9216b60d2c52e0e3p-67L, 0xd2c2ef62658209aep-67L, 0xfdc8372bba63c41ap-69L}, {-0x1.39b7b7f117ce1p-69, -0x1.a044e042cb9d8p-74, 0x1.4d185580d3e11p-71}},
    {0x1.db00000000000p-1, {0x999ebfc0c1fa5b52p-67L, 0xdda0817c929c9e33p-67L, 0x856ec7bace6ca944p-68L}, {0x1.57e477b8589efp-69, 0x1.3b45ada228ae7p-70, 0x1.20001412a3159p-71}},
    {0x1.d940000000000p-1, {0xa12de7423a4d96b1p-67L, 0xe88857e59508b55bp-67L, 0x8bffa245e841e18bp-68L}, {0x1.219daef1453d1p-69, 0x1.c7cf28717a707p-72, -0x1.647d79f41ea29p-71}},
    {0x1.d780000000000p-1, {0xa8c43a11309850edp-67L, 0xf37a8616cfba9eeep-67L, 0x9296b6f0ab2604afp-68L}, {-0x1.3b4e984eae106p-69, -0x1.00583ddddfc37p-69, 0x1.770551b67f970p-70}},
    {0x1.d5c0000000000p-1, {0xb061c5d3cca2e588p-67L, 0xfe771fc142de33f3p-67L, 0x9934119613362d79p-68L}, {0x1.d76094af1c33dp-69, 0x1.d048a72e869abp-69, -0x1.485805e29e75ap-71}},
    {0x1.d400000000000p-1, {0xb8069857560707a3p-67L, 0x84bf1c673032495dp-66L, 0x9fd7be3318306cc6p-68L}, {0x1.a99ded322fb09p-69, 0x1.21f7ec992caa6p-69, -0x1.cfc1581dc3629p-72}},
    {0x1.d280000000000p-1, {0xbe99b43e149e4462p-67L, 0x897d37aa87c4aec3p-66L, 0xa58dac409490143fp-68L}, {-0x1.8f98f9c1d5ff9p-72, -0x1.ae61e93dd7ee3p-72, -0x1.4fa20676e7ba7p-71}},
    {0x1.d0c0000000000p-1, {0xc64c2f4dcf641e44p-67L, 0x8f0a9e6aef2c1cd0p-66L, 0xac3d35eda5701e3cp-68L}, {0x1.bcffca2e6a232p-72, 0x1.75360b057a487p-68, 0x1.e49862ef38c2ep-70}},
    {0x1.cf40000000000p-1, {0xcceb1532f5cb745fp-67L, 0x93d13ab3fdc23dffp-66L, 0xb1fd6160877ead79p-68L}, {0x1.83445098b2718p-69, -0x1.69c12a19b99dcp-72, 0x1.e01c13e7ccc43p-70}},
    {0x1.cd80000000000p-1, {0xd4ab69f656f31bcap-67L, 0x99689f234975b560p-66L, 0xb8b8f2cf7e5af469p-68L}, {0x1.805895eaaeda4p-69, -0x1.abf9d72781a9ep-68, -0x1.855926026fe1ap-77}},
    {0x1.cc00000000000p-1, {0xdb56446d6ad8df00p-67L, 0x9e37db2866f2850bp-66L, 0xbe8380a2fa7eba5bp-68L}, {-0x1.5fbb472967c67p-69, 0x1.12b1e4f6ca310p-69, -0x1.8f7a7e188c3c5p-70}},
    {0x1.ca40000000000p-1, {0xe324a51720c52f45p-67L, 0xa3d9617c658aab65p-66L, 0xc54b456dcd10e6fap-68L}, {0x1.64189cb44e0adp-69, 0x1.f60a218ee800bp-74, 0x1.1c6d9a643813fp-70}},
    {0x1.c8c0000000000p-1, {0xe9db9f9bf0fcd405p-67L, 0xa8b15c9b78da0ccdp-66L, 0xcb205b66da74fc61p-68L}, {-0x1.84b5ff12ef024p-70, -0x1.9a505a79cd1acp-70, -0x1.71dc4251a64a2p-70}},
    {0x1.c700000000000p-1, {0xf1b83f718243da14p-67L, 0xae5d29d03b1769a9p-66L, 0xd1f48016388e92bep-68L}, {-0x1.989954313354ep-69, -0x1.94bf0a1d0a19ap-70, 0x1.1a1a70bea2f8ep-70}},
    {0x1.c580000000000p-1, {0xf87b866ecc9718fbp-67L, 0xb33e041385c82844p-66L, 0xd7d444c95750c893p-68L}, {0x1.84e583b94e22dp-69, -0x1.ac6e982f066a7p-69, -0x1.a8d7d58145e17p-70}},
    {0x1.c400000000000p-1, {0xff4489cedeab2ca7p-67L, 0xb823018e3cfc25f1p-66L, 0xddb904e8f1272a96p-68L}, {-0x1.f4215f93936b7p-70, -0x1.8d1aa21694561p-69, -0x1.52bfaa2321385p-72}},
    {0x1.c280000000000p-1, {0x8309a9aa6a58c119p-66L, 0xbd0c294b1ac92d30p-66L, 0xe3a2c8efb922aeaap-68L}, {-0x1.7cbf116b1a4b6p-68, 0x1.fa9fc50d57eedp-70, -0x1.2fc3673186e50p-70}},
    {0x1.c100000000000p-1, {0x8673f66e6614652ep-66L, 0xc1f98266e2d535c6p-66L, 0xe991996e1a6deb70p-68L}, {-0x1.5002aee4acb49p-68, 0x1.978fbbfee7326p-68, -0x1.c9aef83bf6edcp-72}},
    {0x1.bf40000000000p-1, {0x8a73ada44fff7e12p-66L, 0xc7be6b3cdfedea09p-66L, 0xf083f9c0aaf9fbd9p-68L}, {-0x1.9201e6e3e4b5cp-68, 0x1.a233ae9916f2ap-68, 0x1.3eab9f77b97e7p-70}},
    {0x1.bdc0000000000p-1, {0x8de45790a1b59acap-66L, 0xccb4f2b94e233365p-66L, 0xf67dd86201ae904fp-68L}, {-0x1.1aaae9fba457bp-71, 0x1.710aa5bbf37a8p-68, -0x1.ae8619532d8b2p-71}},
    {0x1.bc40000000000p-1, {0x9157f96edecb87abp-66L, 0xd1afc2942b3de3fcp-66L, 0xfc7cdf2c38ef89fep-68L}, {0x1.4f969e007af8ap-69, 0x1.bf17e78203ceap-71, -0x1.9144f032ad6d2p-70}},
    {0x1.bac0000000000p-1, {0x94ce986303753402p-66L, 0xd6aee23807f3d83fp-66L, 0x81408b86b537e716p-67L}, {-0x1.88fdc9d5f6beep-70, 0x1.e1004fe0f59d9p-70, 0x1.457a83b3119a6p-69}},
    {0x1.b940000000000p-1, {0x9848399e71cfcc8ep-66L, 0xdbb25922c94bc009p-66L, 0x844544857b1ff51cp-67L}, {-0x1.d93d611e506cap-71, -0x1.d93852bb2d270p-72, -0x1.a5a58b8889c33p-72}},
    {0x1.b7c0000000000p-1, {0x9bc4e2602099b4f4p-66L, 0xe0ba2ee5ec03b720p-66L, 0x874c9f20e9fb5709p-67L}, {0x1.134c797eed384p-68, 0x1.4543e847e08c9p-69, 0x1.4abf2a7f6f8f6p-71}},
    {0x1.b640000000000p-1, {0x9f4497f4cab6d55bp-66L, 0xe5c66b26c91ea675p-66L, 0x8a569ff3729e5daep-67L}, {0x1.14d5248e020f9p-69, 0x1.728ebf4a53909p-71, 0x1.9c7751c17520ap-69}},
    {0x1.b500000000000p-1, {0xa2315cee4d9ede9dp-66L, 0xe9feaa1d256ae3d2p-66L, 0x8ce0ff678bf701f9p-67L}, {0x1.8ee4f9e71ed9bp-68, 0x1.b9239d5e33289p-68, -0x1.acaa2c76599d9p-72}},
    {0x1.b380000000000p-1, {0xa5b6b7f7f11522edp-66L, 0xef130bb884681b8bp-66L, 0x8fefe7bc1cc01c7ep-67L}, {-0x1.5230d5ca883e4p-71, -0x1.93b5d030a9306p-70, 0x1.20ef705fd7bb3p-70}},
    {0x1.b200000000000p-1, {0xa93f2f250dac67d2p-66L, 0xf42be9e9b09b3defp-66L, 0x9301839512fc1168p-67L}, {-0x1.a9682395bfd5bp-69, 0x1.03179b5e0a687p-69, 0x1.83b21d6dddef1p-70}},
    {0x1.b080000000000p-1, {0xaccac7f8ea978beap-66L, 0xf9494ca4b5444567p-66L, 0x9615d7bc40bdb5c6p-67L}, {-0x1.769ca052bc42bp-68, 0x1.5392f05071fe0p-69, 0x1.2224f952d88e4p-73}},
    {0x1.af40000000000p-1, {0xafc1850d2e5489a2p-66L, 0xfd8fed83a5dfb6a8p-66L, 0x98a8dfeb2ebf1400p-67L}, {0x1.8ffc1bbb7f8f9p-68, 0x1.ed50903c83369p-71, 0x1.2319e54cff5ccp-70}},
    {0x1.adc0000000000p-1, {0xb352ea151d69a24dp-66L, 0x815ad6bfb3e6612ap-65L, 0x9bc23d3c02e48cdcp-67L}, {-0x1.57ff5a01c6befp-70, -0x1.469598c108998p-71, 0x1.579d52581a4acp-70}},
    {0x1.ac40000000000p-1, {0xb6e780b2fc1b9567p-66L, 0x83f0048103986784p-65L, 0x9ede60b231132636p-67L}, {-0x1.97306ce78953dp-68, -0x1.02717cdda35f4p-67, 0x1.221d53707711ap-70}},
    {0x1.ab00000000000p-1, {0xb9e5c83a7e8a655cp-66L, 0x8618c576ff9e03b3p-65L, 0xa177f5a5a83744e1p-67L}, {-0x1.a000b4cf00c6ep-69, 0x1.b6125b9d35424p-68, -0x1.b588c61887914p-69}},
    {0x1.a980000000000p-1, {0xbd8048b28a946281p-66L, 0x88b2373bc8a34ab8p-65L, 0xa4993c062b7f12b3p-67L}, {-0x1.60cfcae737f80p-69, 0x1.583e9d25e5246p-67, 0x1.ac54be5837966p-70}},
    {0x1.a840000000000p-1, {0xc08385ebdc803fd0p-66L, 0x8ade8c15df4bae9ap-65L, 0xa7371fd15d5baf6bp-67L}, {0x1.4cd05cc8bf513p-70, 0x1.6b714462a17a1p-69, -0x1.e3c71fdaa2705p-70}},
    {0x1.a6c0000000000p-1, {0xc42403e72b1c77cfp-66L, 0x8d7c500cbbb9470fp-65L, 0xaa5d9a2fe3e35c7dp-67L}, {-0x1.6af1da750d518p-71, -0x1.82b7d20ce2b39p-68, 0x1.e3e68e3af1355p-73}},
    {0x1.a580000000000p-1, {0xc72c475d616df573p-66L, 0x8fac44b9e43a38c4p-65L, 0xacffdb315c0ade69p-67L}, {-0x1.4d2eebff89330p-68, -0x1.6a6645259e2bbp-69, -0x1.75e59c50f756dp-69}},
    {0x1.a400000000000p-1, {0xcad2d6e7b80bf914p-66L, 0x924e69589e6b6268p-65L, 0xb02b9af74c2f879ep-67L}, {0x1.6283fdbd1e860p-69, 0x1.07c0e54aecf3dp-68, 0x1.1d0becf42d737p-69}},
    {0x1.a2c0000000000p-1, {0xcde0317937e1d360p-66L, 0x94820a03e9081ab4p-65L, 0xb2d247d5f3a753c1p-67L}, {0x1.809e6d4dfe057p-68, -0x1.8d472b406a04bp-68, -0x1.05f772cda03a1p-70}},
    {0x1.a180000000000p-1, {0xd0efe2078dbf87c4p-66L, 0x96b75a0a91927ae8p-65L, 0xb57afc1c67b29d26p-67L}, {-0x1.3cde031fd0bcdp-74, 0x1.bd90df5ed1e69p-72, 0x1.14b84e9383df2p-74}},
    {0x1.a000000000000p-1, {0xd49f69e456cf1b79p-66L, 0x995ff71b8773432dp-65L, 0xb8ae8671b3d7dd6dp-67L}, {0x1.7d4ef4b901b9ap-68, 0x1.24bc6f1acf95ep-69, -0x1.03aa9921ec2e0p-72}},
    {0x1.9ec0000000000p-1, {0xd7b44ab086dd6fafp-66L, 0x9b990541e0d8538ep-65L, 0xbb5bbc6a553807d0p-67L}, {-0x1.7ef526ec6108cp-70, -0x1.f43900c7454ddp-69, 0x1.2a06e7a029282p-70}},
    {0x1.9d80000000000p-1, {0xdacb8d109d66d43ap-66L, 0x9dd3cb1fe0fc777ep-65L, 0xbe0b03dbebf1908ep-67L}, {0x1.d548ef41c4641p-71, -0x1.fec1ef6066d7bp-67, 0x1.c43e4ddc91d91p-69}},
    {0x1.9c40000000000p-1, {0xdde534b583f40118p-66L, 0xa0104b5f240f6680p-65L, 0xc0bc5ffb358bc070p-67L}, {-0x1.5c0d9dc06b3fep-68, -0x1.471d919aaac32p-67, -0x1.79a5cc7af9dcap-69}},
    {0x1.9b00000000000p-1, {0xe1014558bfcda3e2p-66L, 0xa24e88af7bec3b64p-65L, 0xc36fd40469b4fd91p-67L}, {0x1.aa3853a5f0918p-69, -0x1.23d5b57ba2f51p-68, 0x1.3fb8e8bfa230dp-70}},
    {0x1.9980000000000p-1, {0xe4bfc03cea2762c3p-66L, 0xa501ee5e970dee48p-65L, 0xc6b05a7726c8072ep-67L}, {0x1.4637362773a88p-68, 0x1.e46bbc0b57fabp-68, 0x1.89c9903daf3aap-69}},
    {0x1.9840000000000p-1, {0xe7e12b8a5ee7ef4dp-66L, 0xa7440868b99d31fbp-65L, 0xc968750bbad55ecep-67L}, {-0x1.63f8ddf0cdf6dp-69, -0x1.b500ae330c32cp-67, 0x1.b5c7aabf3671bp-71}},
    {0x1.9700000000000p-1, {0xeb050bfc81a8a47ep-66L, 0xa987e84794fd384fp-65L, 0xcc22b217d6478353p-67L}, {0x1.03df2c7243115p-68, -0x1.e9afee0c2e0a0p-67, 0x1.66e9c1f6b0f55p-70}},
    {0x1.95c0000000000p-1, {0xee2b6572297acdebp-66L, 0xabcd90c5e6a23cb8p-65L, 0xcedf14f81b1c7bd5p-67L}, {-0x1.db1e7e919ae78p-68, -0x1.fa2cd47e7f856p-68, -0x1.164f0614b2afbp-71}},
    {0x1.9480000000000p-1, {0xf1543bd359608e06p-66L, 0xae1504b509aee1a6p-65L, 0xd19da11122b78b82p-67L}, {-0x1.0f1efcca182e0p-69, 0x1.844864122ae70p-67, -0x1.731519517bcfbp-69}},
    {0x1.9340000000000p-1, {0xf47f93115d5e384fp-66L, 0xb05e46ed0bebfd92p-65L, 0xd45e59cf9720ab93p-67L}, {0x1.33981e519817dp-68, 0x1.b098e158bd069p-67, 0x1.c9f3ce1d83817p-69}},
    {0x1.9200000000000p-1, {0xf7ad6f26e7ff2ef7p-66L, 0xb2a95a4cc313bb59p-65L, 0xd72142a84ca85abdp-67L}, {0x1.53488e3dd7e5ap-68, 0x1.080333c6052e2p-68, 0x1.20766cc4c7d4ap-69}},
    {0x1.90c0000000000p-1, {0xfaddd41830506c95p-66L, 0xb4f641b9e2719c84p-65L, 0xd9e65f185bf1a204p-67L}, {0x1.487b4c503a93bp-69, 0x1.1e5f770262d57p-67, 0x1.5c219b868a8cep-70}},
    {0x1.8f80000000000p-1, {0xfe10c5f31052ee92p-66L, 0xb745002110d8f4cbp-65L, 0xdcadb2a53c643979p-67L}, {-0x1.0e3096061fc36p-68, 0x1.61e5d709ee349p-69, -0x1.b89b139686acdp-69}},
    {0x1.8e80000000000p-1, {0x8050e356ed239b1bp-65L, 0xb91eed89a35b28aap-65L, 0xdee85cfe84d07e17p-67L}, {-0x1.77461e8576443p-68, 0x1.e94dc103a5868p-69, 0x1.5f74a0d305eefp-69}},
    {0x1.8d40000000000p-1, {0x81ecad0eb3b42f10p-65L, 0xbb7103280ce84dc4p-65L, 0xe1b3b653aea25000p-67L}, {0x1.e46c211967de4p-69, 0x1.2727e75d3b9e7p-67, -0x1.e1d57519f0937p-69}},
    {0x1.8c00000000000p-1, {0x8389c3026ac3139bp-65L, 0xbdc4f81679556990p-65L, 0xe48150cf32888b9dp-67L}, {0x1.8b76a7489c3e8p-67, -0x1.d87452ab13619p-67, -0x1.edb6655eabb09p-69}},
    {0x1.8ac0000000000p-1, {0x8528274bdda0612ap-65L, 0xc01acf5cc8203706p-65L, 0xe75130174f06f44ap-67L}, {-0x1.996f3bc40d8c0p-68, 0x1.dca21722b734ep-68, 0x1.822ecbcaeabfcp-69}},
    {0x1.8980000000000p-1, {0x86c7dc09f58f7464p-65L, 0xc2728c0a3aa247c5p-65L, 0xea2357db263f2bfep-67L}, {0x1.0ea7f46a1566fp-67, -0x1.8a042bd859a0ep-67, -0x1.df5675dbc62ebp-69}},
    {0x1.8880000000000p-1, {0x88156051ae60e042p-65L, 0xc453b5bf2a4e2c95p-65L, 0xec66b8981de92ec1p-67L}, {0x1.01014bcd16762p-68, 0x1.ace5ba2189a42p-69, -0x1.df542de997b03p-69}},
    {0x1.8740000000000p-1, {0x89b7781741485f50p-65L, 0xc6aee3f3fdef8cf6p-65L, 0xef3d05d35ffe14c4p-67L}, {-0x1.872c127f5f0bbp-67, -0x1.99ac282fa8bd6p-67, 0x1.8d97ce8abe5adp-70}},
    {0x1.8600000000000p-1, {0x8b5ae65d67db9acep-65L, 0xc90c004926e9dbfcp-65L, 0xf215a60b65579440p-67L}, {-0x1.0b5d2fdb2b4e9p-70, -0x1.dca8547336736p-67, -0x1.8e5642e2ef727p-70}},
    {0x1.8500000000000p-1, {0x8cab69dcde17d2f7p-65L, 0xcaf17cda8f827179p-65L, 0xf45e3b938dcbcd1bp-67L}, {0x1.d68d50a15ca79p-68, 0x1.9b3611ce567bbp-68, 0x1.fd4b110a1a32dp-69}},
    {0x1.83c0000000000p-1, {0x8e5146325d729d84p-65L, 0xcd521aa114019a93p-65L, 0xf73b146c8cf8c8b7p-67L}, {-0x1.0bd559adb855dp-68, 0x1.e2f9c671bf43dp-67, -0x1.25876d28d73a4p-69}},
    {0x1.82c0000000000p-1, {0x8fa3be3ab996d6d4p-65L, 0xcf3a6950f441dfcdp-65L, 0xf9870f794cbb8eebp-67L}, {0x1.0d751a007e49dp-73, 0x1.2095d737e3facp-68, -0x1.4d07051fcf734p-69}},
    {0x1.8180000000000p-1, {0x914c0fdf7bcbd7bdp-65L, 0xd19e92fe58fd61d7p-65L, 0xfc682d8b536a3a97p-67L}, {0x1.f6a7f26284015p-68, 0x1.92c8dd664f80cp-67, -0x1.d4888595a8500p-69}},
    {0x1.8080000000000p-1, {0x92a0824a72b63af6p-65L, 0xd389bc3d6cbd25c1p-65L, 0xfeb7984672da8ff0p-67L}, {-0x1.f884406d6b2e3p-67, -0x1.8d36d02dc0cd0p-69, 0x1.b610d47d228d7p-74}},
    {0x1.7f40000000000p-1, {0x944b509f04351da0p-65L, 0xd5f17c764b38ee63p-65L, 0x80ce84311fde8efcp-66L}, {0x1.3f0b4a931852cp-67, 0x1.0e2cc831e3bfcp-68, -0x1.aad002277d886p-68}},
    {0x1.7e40000000000p-1, {0x95a1c360b478609dp-65L, 0xd7df88db696423d5p-65L, 0x81f7f691b4c18253p-66L}, {-0x1.72f273e3ad6e4p-69, -0x1.c57200ebfa36ep-67, 0x1.43d24eb1a5114p-71}},
    {0x1.7d00000000000p-1, {0x974f15e70914300cp-65L, 0xda4aea748c2fba98p-65L, 0x836cde29e14a0638p-66L}, {0x1.28d1dc1ecbce5p-69, -0x1.a3404623d3020p-67, -0x1.11e05bb2b2c17p-68}},
    {0x1.7c00000000000p-1, {0x98a78f0e9ae71d85p-65L, 0xdc3be2bd8d837f7fp-65L, 0x849812d0ccbb5cbep-66L}, {0x1.66f61a3c2383cp-68, 0x1.339e5677ec44ep-69, -0x1.50e0659ebf4afp-68}},
    {0x1.7ac0000000000p-1, {0x9a576d6ad8b4555ap-65L, 0xdeaaf0bd14e70af0p-65L, 0x860f30965631f725p-66L}, {-0x1.a83c045388b5ep-69, -0x1.e0954c0a12819p-69, 0x1.ca1556652d515p-70}},
    {0x1.79c0000000000p-1, {0x9bb1f32322a3163ep-65L, 0xe09eddcfc18b8958p-65L, 0x873c2cdef4b1b8cdp-66L}, {0x1.48ee5ab1f2eecp-67, 0x1.712b46d10cacbp-67, 0x1.04b0f315b8ca8p-68}},
    {0x1.78c0000000000p-1, {0x9d0d640179b31d9ep-65L, 0xe2941e21dc48d2b1p-65L, 0x8869f566f01e8a46p-66L}, {0x1.ccd5ec69f8001p-67, 0x1.2d55070f70786p-68, -0x1.a3e07a8ffe22ep-69}},
    {0x1.7780000000000p-1, {0x9ec0fdaca36dd384p-65L, 0xe5088e59552e2a20p-65L, 0x89e450f1a7bd016bp-66L}, {-0x1.54e9bd1c93134p-68, -0x1.c8e2ad538c564p-68, -0x1.f6975779b0633p-68}},
    {0x1.7680000000000p-1, {0xa01e8436753cddebp-65L, 0xe700d097aec688fbp-65L, 0x8b13e903cf398a2ap-66L}, {-0x1.76f19ef9b4b71p-69, -0x1.09f961efb8534p-73, 0x1.ff3043b9ca692p-68}},
    {0x1.7580000000000p-1, {0xa17cf9ffb1320c88p-65L, 0xe8fa6bff5fc33fecp-65L, 0x8c4450e4cac987dap-66L}, {0x1.efa66a88a47fep-69, 0x1.446d061d3f609p-70, -0x1.ae9ac84ab11b0p-73}},
    {0x1.7440000000000p-1, {0xa3345fa0f7cca1d1p-65L, 0xeb74567546464342p-65L, 0x8dc1f8aba688858dp-66L}, {0x1.d3a570933a2a1p-68, -0x1.5160bf29d83e7p-68, -0x1.cd80058f7e786p-72}},
    {0x1.7340000000000p-1, {0xa494f46da73720adp-65L, 0xed71014418cc025ep-65L, 0x8ef4383472042138p-66L}, {-0x1.549c790f4a081p-67, 0x1.b43d1b024594dp-75, -0x1.4a3619d5f2f20p-68}},
    {0x1.7240000000000p-1, {0xa5f67caecbc8998ap-65L, 0xef6f0b4e1aebb917p-65L, 0x90274b3393885db9p-66L}, {-0x1.0011d3828b70dp-67, 0x1.330097e82c196p-67, 0x1.8a705859ce409p-68}},
    {0x1.7140000000000p-1, {0xa758f9b5838c2024p-65L, 0xf16e7679a82d0b48p-65L, 0x915b32cddc15d44dp-66L}, {-0x1.72350d098a126p-67, 0x1.09c870da8437dp-67, 0x1.d45aca7cc821fp-69}},
    {0x1.7040000000000p-1, {0xa8bc6cd5aaab82a6p-65L, 0xf36f44b111098e22p-65L, 0x928ff02a7e87ab02p-66L}, {0x1.fd2c765e9fed3p-69, -0x1.1c790f1de5be2p-70, 0x1.402877c065659p-68}},
    {0x1.6f40000000000p-1, {0xaa20d765e31258e6p-65L, 0xf57177e2a5f15625p-65L, 0x93c584731635b95cp-66L}, {0x1.80234e6a0e6f6p-67, 0x1.e5e873410ecffp-67, -0x1.2b3521a286b32p-71}},
    {0x1.6e00000000000p-1, {0xabdfba9e468fd6f7p-65L, 0xf7f630d808fc2adap-65L, 0x9549add2f8a3c7e1p-66L}, {-0x1.1a2bf116c6328p-70, 0x1.30f8ba9f0570fp-67, -0x1.84e08ff4a8637p-68}},
    {0x1.6d00000000000p-1, {0xad4656ddf6fd070dp-65L, 0xf9fb8e60db14dc16p-65L, 0x968129fb3f265584p-66L}, {-0x1.857bf67c06eb5p-67, 0x1.b83831a00f6f2p-67, 0x1.2cb5a500eefdbp-68}},
    {0x1.6c00000000000p-1, {0xaeadeefacaf97d35p-65L, 0xfc02574686680cc7p-65L, 0x97b980e7a743d71cp-66L}, {0x1.f75b9a23aec4fp-67, -0x1.0d190159eb47dp-67, 0x1.a34c681d2a213p-69}},
    {0x1.6b00000000000p-1, {0xb0168457848f5f49p-65L, 0xfe0a8d88d9b200ddp-65L, 0x98f2b3cc5488514bp-66L}, {-0x1.12418136e7e5dp-67, -0x1.5fbde8cb1355bp-68, 0x1.e74655d8c28a2p-68}},
    {0x1.6a00000000000p-1, {0xb1801859d56249dcp-65L, 0x800a1995f0019519p-64L, 0x9a2cc3dff7548556p-66L}, {0x1.8ce51fff9947ap-69, -0x1.8fe685f170c46p-67, 0x1.48a4134791fcfp-72}},
    {0x1.6900000000000p-1, {0xb2eaac6a67005514p-65L, 0x810fa51bf65fd771p-64L, 0x9b67b25bd4172f23p-66L}, {-0x1.691d212026fd5p-70, 0x1.72667587b10cap-66, 0x1.f833971ffe2a5p-68}},
    {0x1.6800000000000p-1, {0xb45641f4e350a0d3p-65L, 0x8215ea5cd3e4c4c8p-64L, 0x9ca3807bca9fe93fp-66L}, {0x1.3ab75d005e19dp-68, -0x1.931800450f5b2p-66, 0x1.e469c991b21eep-68}},
    {0x1.6700000000000p-1, {0xb5c2da67fd1fe675p-65L, 0x831cea610ceafcbcp-64L, 0x9de02f7e5d8c246dp-66L}, {0x1.a6e4a069ef4e1p-70, 0x1.c82d2f412a41fp-70, -0x1.20bddba6ea218p-69}},
    {0x1.6600000000000p-1, {0xb730773578cb90b3p-65L, 0x8424a6335c777e0cp-64L, 0x9f1dc0a4b9cea286p-66L}, {-0x1.07bba4f2e6505p-67, -0x1.e01a839041242p-66, 0x1.c1378c86b2aecp-69}},
    {0x1.6540000000000p-1, {0xb843588b15a1f62dp-65L, 0x84eaeef20e6371e6p-64L, 0xa00c82abb511866cp-66L}, {-0x1.0aa3af8c81aabp-69, -0x1.cecc6449c0e2ap-67, 0x1.00dfa31936c73p-68}},
    {0x1.6440000000000p-1, {0xb9b2c079d75b2a96p-65L, 0x85f3f5f5967d0c27p-64L, 0xa14ba29da57b3827p-66L}, {0x1.d367ecc62b7b4p-67, -0x1.d8efda9bef47ap-67, 0x1.6f12ccea8e6d5p-70}},
    {0x1.6340000000000p-1, {0xbb2330cbf1b6f04ep-65L, 0x86fdbbb0555df73fp-64L, 0xa28ba83497d4fb03p-66L}, {-0x1.47454216760f0p-68, 0x1.3b8f7c1847f52p-66, -0x1.b7531c0fe12f2p-70}},
    {0x1.6240000000000p-1, {0xbc94aafefa3d1136p-65L, 0x880841358c3d4793p-64L, 0xa3cc94bbfcb1a9bcp-66L}, {0x1.29e543e5a44f1p-71, 0x1.40fa4b0011a6cp-68, -0x1.2009edf9aec7ap-68}},
    {0x1.6140000000000p-1, {0xbe073093c2e39b1fp-65L, 0x8913879ad1e83304p-64L, 0xa50e69821434f648p-66L}, {-0x1.d8f5a7e5b86ddp-69, 0x1.c80396e8d7d4dp-66, -0x1.c52fac1673e42p-70}},
    {0x1.6040000000000p-1, {0xbf7ac30e6373bd09p-65L, 0x8a1f8ff81988cf24p-64L, 0xa65127d7f63c4087p-66L}, {-0x1.58443c2125b0cp-68, -0x1.3b8441912962ap-66, -0x1.e8ccbd7ae88e6p-68}},
    {0x1.5f80000000000p-1, {0xc092224c857b1706p-65L, 0x8ae916329156c3d9p-64L, 0xa743d0ab23db3781p-66L}, {-0x1.4cca13d1624a8p-67, -0x1.3f0c8cf3a4ad5p-68, -0x1.81ec96828e564p-68}},
    {0x1.5e80000000000p-1, {0xc2078f09333f8078p-65L, 0x8bf674aaafeb9055p-64L, 0xa8882af07431c04bp-66L}, {-0x1.11c064fb5b4d2p-67, -0x1.fd0d0a23c26cfp-67, -0x1.5c2ecd1a9fd30p-68}},
    {0x1.5d80000000000p-1, {0xc37e0ce828a473f9p-65L, 0x8d04982911de57e9p-64L, 0xa9cd72737cfe6dc9p-66L}, {0x1.db7b333dfda01p-69, -0x1.90080abdebc2dp-66, 0x1.46398aeaccc62p-68}},
    {0x1.5c80000000000p-1, {0xc4f59d7a1943a2c1p-65L, 0x8e1381cec2b97025p-64L, 0xab13a89049c37fb3p-66L}, {-0x1.f0ddd8e9b4c16p-68, -0x1.9baf7520666bdp-72, -0x1.8abd1a5294866p-69}},
    {0x1.5bc0000000000p-1, {0xc60fff2001127c2fp-65L, 0x8edf33c41ba28147p-64L, 0xac08ee8ddbcd907bp-66L}, {-0x1.af921a5234722p-68, 0x1.9b4f535f94317p-67, 0x1.0d14bc86f7d2dp-68}},
    {0x1.5ac0000000000p-1, {0xc7897439c3163e9bp-65L, 0x8fef7aed9d2885bdp-64L, 0xad50c986468227eap-66L}, {0x1.99e55841e2732p-67, 0x1.40761c45d9dccp-69, 0x1.d72686feb1cbcp-70}},
    {0x1.59c0000000000p-1, {0xc90400665cb1ac5ep-65L, 0x91008b663ca5262ap-64L, 0xae9996e5280f4651p-66L}, {-0x1.a153f2963f361p-68, -0x1.567313c50a333p-66, -0x1.376e57b657924p-68}},
    {0x1.5900000000000p-1, {0xca20a1a50192cb82p-65L, 0x91cddc901de619a3p-64L, 0xaf90d0d7b07fbc6dp-66L}, {-0x1.b50005e4893c3p-68, 0x1.4453e8ed7e2edp-67, -0x1.2c19eecdd3d67p-68}},
    {0x1.5800000000000p-1, {0xcb9d1a189ab56e76p-65L, 0x92e050231df57d70p-64L, 0xb0db49ccc1823c8ep-66L}, {0x1.6bf4983e38603p-68, -0x1.46ef8fd8a278fp-66, 0x1.63a8d2602b62ep-68}},
    {0x1.5700000000000p-1, {0xcd1aae19deb5ce6ap-65L, 0x93f390407e6f2e66p-64L, 0xb226b90c6807b931p-66L}, {0x1.aa1c5f5589b86p-67, 0x1.fe93d44f113c2p-66, 0x1.4b4531c436f4cp-69}},
    {0x1.5640000000000p-1, {0xce39982ea3f5d8f7p-65L, 0x94c287492c4db040p-64L, 0xb31feefa739f3fdep-66L}, {0x1.938f7c81404aap-67, 0x1.ee1343fe7c9cbp-66, -0x1.f819884a35adap-69}},
    {0x1.5540000000000p-1, {0xcfb92066076d8a47p-65L, 0x95d7303a12ef52cbp-64L, 0xb46d10b48003b286p-66L}, {-0x1.d16f0c686f036p-68, -0x1.997838c9ead05p-66, -0x1.81b4b31808092p-68}},
    {0x1.5480000000000p-1, {0xd0d9838fbafed359p-65L, 0x96a737448b233a76p-64L, 0xb5678e29fbd94d70p-66L}, {0x1.7bab6eae82c5fp-68, -0x1.417445e92cc8ep-66, 0x1.93e4622a8c6ddp-70}},
    {0x1.5380000000000p-1, {0xd25b052372ee9666p-65L, 0x97bd4cbfda952e89p-64L, 0xb6b666d76903d844p-66L}, {0x1.f74c5a8a944fdp-69, 0x1.e29b32276c654p-66, 0x1.9d37ae01b3af5p-68}},
    {0x1.52c0000000000p-1, {0xd37ce5465e2b1a95p-65L, 0x988e669ac8561d32p-64L, 0xb7b22f35b224d3e4p-66L}, {0x1.8a1b90c0bb847p-69, -0x1.7835766d993b0p-68, -0x1.8a3657f79c16ep-68}},
    {0x1.51c0000000000p-1, {0xd500657115589170p-65L, 0x99a5ec662581342cp-64L, 0xb902c361407482a2p-66L}, {0x1.f2fadab0b05a4p-67, -0x1.9cbe3bc2b1c81p-66, -0x1.dbfab330b8316p-68}},
    {0x1.5100000000000p-1, {0xd623c6810283781dp-65L, 0x9a781beb62fd91ccp-64L, 0xb9ffda172b48506ep-66L}, {0x1.9914a95df1263p-69, 0x1.4c50a47364d58p-67, -0x1.2c96ee0c7a909p-69}},
    {0x1.5000000000000p-1, {0xd7a94a92466e833bp-65L, 0x9b9115db83a3dd2dp-64L, 0xbb522e5dbf37f63cp-66L}, {-0x1.49dd1160bcc46p-67, 0x1.a95f528f2c755p-67, -0x1.ccb4e34df9e7dp-69}},
    {0x1.4f40000000000p-1, {0xd8ce3092d37b5695p-65L, 0x9c645df055b7143fp-64L, 0xbc5096e7df66a223p-66L}, {-0x1.de8eb832e9527p-67, -0x1.3c5551eb3d789p-70, -0x1.d3b05b653d23cp-69}},
    {0x1.4e40000000000p-1, {0xda55bdef842c8c73p-65L, 0x9d7ecfe9511aa4a1p-64L, 0xbda4aff8e2aa0259p-66L}, {0x1.87d0ce5ba803bp-69, 0x1.2bff53e772080p-68, -0x1.76ecc3b3104d2p-69}},
    {0x1.4d80000000000p-1, {0xdb7c2cf477b1cfcdp-65L, 0x9e53337ea493fae2p-64L, 0xbea46de1d4e50b3bp-66L}, {-0x1.0f77c333f52f3p-67, -0x1.b912ba336499cp-66, -0x1.0a5589ec96af7p-68}},
    {0x1.4cc0000000000p-1, {0xdca345ac9e5baaf6p-65L, 0x9f28117d9d074c15p-64L, 0xbfa4bf310fcc5cc9p-66L}, {0x1.401959264fd79p-69, 0x1.e2d9a780002f8p-69, -0x1.3a98219f25138p-68}},
    {0x1.4bc0000000000p-1, {0xde2dc544dadfc03dp-65L, 0xa044a386eec2db2ap-64L, 0xc0fb67604fd0187cp-66L}, {0x1.4c754b38a8b4fp-67, -0x1.4b4856a188363p-66, 0x1.c98230a7001bap-70}},
    {0x1.4b00000000000p-1, {0xdf566cf138d68a6fp-65L, 0xa11aa14eb954eea2p-64L, 0xc1fd133675218d83p-66L}, {-0x1.23c3257760d8ap-68, 0x1.c902c12339a35p-66, 0x1.a1c8e7ad24acfp-71}},
    {0x1.4a40000000000p-1, {0xe07fc0e382aee6b5p-65L, 0xa1f11b5b53afb96ep-64L, 0xc2ff54af0ba856b4p-66L}, {-0x1.0e888c32f90cbp-67, -0x1.361fd97b6f9abp-67, -0x1.42f2960a0c65bp-69}},
    {0x1.4940000000000p-1, {0xe20d3e2706a737f0p-65L, 0xa30fd5b4e5767421p-64L, 0xc45895eb8787e40bp-66L}, {-0x1.72a38feb74dc0p-71, 0x1.3e6daabecc383p-69, 0x1.553dfa24755b5p-69}},
    {0x1.4880000000000p-1, {0xe33827200b7fc1e9p-65L, 0xa3e773ebaa4b8ac5p-64L, 0xc55c37314466b46cp-66L}, {0x1.83c5f9a3ffbe3p-67, 0x1.ba0be1d2b95f6p-68, -0x1.53b0bc3f888cep-70}},
    {0x1.47c0000000000p-1, {0xe463bf00cdac0311p-65L, 0xa4bf904d4d843155p-64L, 0xc6607062b7db8ed3p-66L}, {-0x1.bb1eb4345b3fap-67, -0x1.1e360d08d6491p-70, -0x1.e305f20f16613p-68}},
    {0x1.46c0000000000p-1, {0xe5f445a26e01542dp-65L, 0xa5e07b676fd2e1f6p-64L, 0xc7bc54d5b6b115abp-66L}, {0x1.2f5bd2a5591bfp-75, 0x1.c6ca12b134bdbp-66, 0x1.4408191e5e603p-68}},
    {0x1.4600000000000p-1, {0xe72178c0323a1a0fp-65L, 0xa6b9c06e6211646bp-64L, 0xc8c1f3399ca7d33bp-66L}, {0x1.8270b29f38ecdp-68, 0x1.d871237616779p-66, 0x1.0da42e78f3783p-68}},
    {0x1.4540000000000p-1, {0xe84f5d7714eebc31p-65L, 0xa79385917af226dfp-64L, 0xc9c82be002ca65e3p-66L}, {-0x1.480c8e5d439acp-71, -0x1.ef54daaef2d28p-66, 0x1.f29fadfa1951cp-69}},
    {0x1.4480000000000p-1, {0xe97df49901a6382bp-65L, 0xa86dcb6827551a6cp-64L, 0xcaceff7f3ea84005p-66L}, {-0x1.e1c3ca9f15559p-67, -0x1.1d4b623c4b596p-66, -0x1.4007c6ba10cadp-71}},
    {0x1.43c0000000000p-1, {0xeaad3ef958f3cef0p-65L, 0xa948928ae13310f4p-64L, 0xcbd66ecee9d74d81p-66L}, {-0x1.337742c81dc0ep-67, -0x1.1b677217b117fp-68, -0x1.e91fb5a097f81p-68}},
    {0x1.42c0000000000p-1, {0xec42ba67700af1c3p-65L, 0xaa6d10e3addc0994p-64L, 0xcd36a1526e2a4faap-66L}, {-0x1.6d2b05df6943ep-68, -0x1.b88b1c023b484p-67, -0x1.a218f1b4ed4e8p-68}},
    {0x1.4200000000000p-1, {0xed73aa4264b0ade9p-65L, 0xab49080ecda53209p-64L, 0xce3f7eb9a517c969p-66L}, {0x1.3e473d2ccf90ap-67, -0x1.ec1cc3f936a59p-67, 0x1.243abf2fa2d7ap-73}},
    {0x1.4140000000000p-1, {0xeea550270e25b0a2p-65L, 0xac258289f3e70c92p-64L, 0xcf48fa3e9654cc3ap-66L}, {0x1.6f80d7e950aabp-67, 0x1.6da28dcccde2cp-67, -0x1.30ddbe01b3ce7p-68}},
    {0x1.4080000000000p-1, {0xefd7acef460aea54p-65L, 0xad0280f245ea2333p-64L, 0xd053149e7ac3a469p-66L}, {-0x1.a77418e81a7cap-71, 0x1.426d9b34f21d9p-66, -0x1.d6c8abf779347p-73}},
    {0x1.3fc0000000000p-1, {0xf10ac1766dfb9c81p-65L, 0xade003e603b7910cp-64L, 0xd15dce97dfbe5254p-66L}, {0x1.34c442bc477b4p-68, 0x1.454e34228118bp-67, 0x1.c63fc122b17cfp-68}},
    {0x1.3f00000000000p-1, {0xf23e8e99733bf0cbp-65L, 0xaebe0c048ac0f1adp-64L, 0xd26928eaaa49438bp-66L}, {0x1.caabc5befa577p-67, -0x1.5a09ffcc6e30fp-66, -0x1.1bb04904f857bp-68}},
    {0x1.3e40000000000p-1, {0xf3731536d272a7f0p-65L, 0xaf9c99ee58905105p-64L, 0xd37524581a4faeb3p-66L}, {-0x1.c2cd8b6b1c04bp-67, -0x1.093f604517feep-67, -0x1.b5292056f91bap-70}},
    {0x1.3d40000000000p-1, {0xf50f9566ea82e598p-65L, 0xb0c6285d5dfbfa03p-64L, 0xd4db6f807d1866b4p-66L}, {0x1.953c4a80bd4cfp-67, 0x1.dd05ebee0097dp-66, 0x1.8dbee33796724p-69}},
    {0x1.3c80000000000p-1, {0xf645d0368ad6c46dp-65L, 0xb1a5f0ed58c59938p-64L, 0xd5e8e5ce009df9bep-66L}, {-0x1.2d7a5df8a2a70p-67, -0x1.5024012a887c3p-66, -0x1.bfeec7aa0089ep-68}},
    {0x1.3bc0000000000p-1, {0xf77cc77199cff8c7p-65L, 0xb2864167d5f8bb2cp-64L, 0xd6f6ffc447be7297p-66L}, {0x1.1e7a3e86f74bcp-68, 0x1.036aa6cabc3a4p-67, 0x1.22a4280902047p-71}},
    {0x1.3b00000000000p-1, {0xf8b47bfd82e2904cp-65L, 0xb3671a72535f2994p-64L, 0xd805be2a97f7d1a5p-66L}, {-0x1.4f818dc51857ep-70, 0x1.c1c3f12aa10e4p-66, 0x1.8c954e64cbe4bp-69}},
    {0x1.3a40000000000p-1, {0xf9eceec1558575b6p-65L, 0xb4487cb37dbc0804p-64L, 0xd91521c9a3994383p-66L}, {0x1.7564eb5634f7ep-67, 0x1.56fd7bd70cc27p-69, 0x1.29502cc82150ep-69}},
    {0x1.3980000000000p-1, {0xfb2620a5c936240fp-65L, 0xb52a68d333b12820p-64L, 0xda252b6b8d3fc723p-66L}, {0x1.1f04d4be94471p-67, 0x1.34956659a4110p-68, -0x1.f460b12778098p-68}},
    {0x1.38c0000000000p-1, {0xfc6012954188a8b1p-65L, 0xb60cdf7a88ad3ea4p-64L, 0xdb35dbdbeb5d84acp-66L}, {0x1.be6a5a5eae1c5p-67, 0x1.1a0107e47b4fcp-71, -0x1.f78a37e6521e6p-70}},
    {0x1.3800000000000p-1, {0xfd9ac57bd244217fp-65L, 0xb6efe153c7e319f7p-64L, 0xdc4733e7cbcbfc8dp-66L}, {-0x1.c3e9b6cb69cfbp-67, -0x1.6e52e91300effp-68, -0x1.d875f8d9cf8a4p-68}},
    {0x1.3740000000000p-1, {0xfed63a47438be56dp-65L, 0xb7d36f0a7749fb9dp-64L, 0xdd59345db76936c8p-66L}, {0x1.e02cf2b46f940p-68, -0x1.fe4c576aecd8fp-66, 0x1.abf1ae86cad0bp-68}},
    {0x1.3680000000000p-1, {0x800938f38b0ac32fp-64L, 0xb8b7894b5aa7365dp-64L, 0xde6bde0db5c01b54p-66L}, {0x1.1760f696e105bp-66, 0x1.a486a0db2dbd8p-69, 0x1.52443d215b08ap-68}},
    {0x1.35c0000000000p-1, {0x80a7b6a643b5edfbp-64L, 0xb99c30c476a13392p-64L, 0xdf7f31c950bc1cedp-66L}, {-0x1.6af04b0c69244p-72, -0x1.72e87fbd7f2d7p-68, 0x1.dbbe5c415957cp-68}},
    {0x1.3540000000000p-1, {0x811196659a311e3ap-64L, 0xba34ef359c692e4ep-64L, 0xe0371dd1724b2c57p-66L}, {0x1.7ea232f50dcf3p-71, -0x1.8191083fb6786p-68, 0x1.aab7af8b80bafp-69}},
    {0x1.3480000000000p-1, {0x81b0b84b704a920dp-64L, 0xbb1a83929279690ap-64L, 0xe14b8ecb8698b4e9p-66L}, {-0x1.ec0083a7720f3p-67, -0x1.bcda22fcc794fp-66, 0x1.067b5d7b48524p-68}},
    {0x1.33c0000000000p-1, {0x82503d5a0d0912bcp-64L, 0xbc00a6fe06138f6fp-64L, 0xe260ac077a419ee9p-66L}, {0x1.d917876a8a2ecp-66, 0x1.f6953a4c0504ep-66, 0x1.415df500c1ff9p-68}},
    {0x1.3300000000000p-1, {0x82f0260d51603018p-64L, 0xbce75a2aaf55c56cp-64L, 0xe376765c804ff44ap-66L}, {0x1.8b94f8e4dd801p-66, 0x1.3816f9f47fc2cp-68, 0x1.ff7a4c8d10922p-68}},
    {0x1.3240000000000p-1, {0x839072e206f8e274p-64L, 0xbdce9dcc961871a7p-64L, 0xe48ceea3600f5b23p-66L}, {0x1.607f7ba10cea2p-73, 0x1.843902f5aad75p-66, 0x1.29cd58e3eae6cp-68}},
    {0x1.3180000000000p-1, {0x84312455e279d5b4p-64L, 0xbeb6729915393279p-64L, 0xe5a415b679041b1ap-66L}, {-0x1.eaa58575711c9p-66, -0x1.f776b6d95ba52p-68, -0x1.745e7cbee54f1p-68}},
    {0x1.30c0000000000p-1, {0x84d23ae785d6e2afp-64L, 0xbf9ed946ddf02f05p-64L, 0xe6bbec71c6ee9c55p-66L}, {0x1.3a595a6bc14eap-67, -0x1.f3e49b2cc9bfap-67, -0x1.ac862ad51babcp-68}},
    {0x1.3000000000000p-1, {0x8573b71682a7d21bp-64L, 0xc087d28dfb2febb9p-64L, 0xe7d473b2e5db8f2ap-66L}, {-0x1.de060763e547fp-68, -0x1.46ccc53c2779bp-66, 0x1.3a3f32402d077p-68}},
    {0x1.2f80000000000p-1, {0x85df97e91eea0740p-64L, 0xc12375353003554ep-64L, 0xe88fdb089c9a34dcp-66L}, {0x1.5ad79ae6437a9p-66, 0x1.5d1635d0f4bb8p-66, -0x1.b945a7d3d7e7fp-68}},
    {0x1.2ec0000000000p-1, {0x8681be91bfa31e0fp-64L, 0xc20d646de139a220p-64L, 0xe9a98a6f06d6f5b5p-66L}, {0x1.b5cf7d9b96c1ep-68, -0x1.dbe48122ccb25p-67, 0x1.76119d4a36ea4p-68}},
    {0x1.2e00000000000p-1, {0x87244c308e670a66p-64L, 0xc2f7e831632b6670p-64L, 0xeac3ecb24a3ac7b4p-66L}, {0x1.e005d06dbfa8fp-72, 0x1.b061571081e3ep-66, 0x1.d64f86a7a45cdp-68}},
    {0x1.2d40000000000p-1, {0x87c741489ff7742cp-64L, 0xc3e3013cd2032abbp-64L, 0xebdf02b61cd42c0bp-66L}, {-0x1.2f16c6f5a1631p-66, 0x1.992b65d5cce3dp-68, -0x1.3f6e47298520ep-71}},
    {0x1.2c80000000000p-1, {0x886a9e5e0407bf17p-64L, 0xc4ceb04eb3f4b280p-64L, 0xecfacd5fe8a0f647p-66L}, {0x1.6a9ed5ed57092p-67, 0x1.b89bc0486d236p-77, 0x1.e6bb63957abb1p-68}},
    {0x1.2c00000000000p-1, {0x88d7c11e3ad53cdcp-64L, 0xc56c23679b4d206ep-64L, 0xedb863f4b73f982ep-66L}, {0x1.11888d383db6fp-67, 0x1.69535fb8bf578p-68, -0x1.88bec694b61e3p-70}},
    {0x1.2b40000000000p-1, {0x897bccaca77de3edp-64L, 0xc658ce2f82fd4146p-64L, 0xeed55db59f53a40bp-66L}, {0x1.7ab88e82a329cp-66, 0x1.0db69be354924p-66, 0x1.ebd47e246cf30p-73}},
    {0x1.2a80000000000p-1, {0x8a20419d6e888dbep-64L, 0xc7461100f3efb33ap-64L, 0xeff30e88ba773824p-66L}, {-0x1.573a0776318a4p-68, -0x1.80284cf67783cp-66, 0x1.585585f63ee9dp-69}},
    {0x1.2a00000000000p-1, {0x8a8e1fb794b09134p-64L, 0xc7e492644d64237ep-64L, 0xf0b1ea93f34675a8p-66L}, {0x1.75b146dd0b9e4p-67, 0x1.d9267663010bdp-67, -0x1.ba2d8385c23d3p-69}},
    {0x1.2940000000000p-1, {0x8b33457a6e9cad3fp-64L, 0xc8d2d44ee235b447p-64L, 0xf1d0ce9247ceb991p-66L}, {0x1.e5abf8ad3b936p-67, 0x1.bcb6e4e976e62p-66, 0x1.02694e5fa528ap-69}},
    {0x1.2880000000000p-1, {0x8bd8d60be5ead89dp-64L, 0xc9c1b050850b00e6p-64L, 0xf2f06c1b98fad02dp-66L}, {0x1.6e4e92de128f5p-66, 0x1.f5856aae72fddp-66, 0x1.d3e89c05f15cdp-69}},
    {0x1.27c0000000000p-1, {0x8c7ed1f67b308579p-64L, 0xcab1273106eda7fap-64L, 0xf410c420812fc5d3p-66L}, {0x1.6c0629005f437p-68, -0x1.87d3cb266ec4bp-68, -0x1.3e94758389b25p-68}},
    {0x1.2740000000000p-1, {0x8cedb5d05d2db3acp-64L, 0xcb5122341a04f11cp-64L, 0xf4d166e01521d7ebp-66L}, {0x1.0b4944cfd9730p-66, 0x1.5540d282baafdp-71, 0x1.081f18750971fp-69}},
    {0x1.2680000000000p-1, {0x8d9465db7649f453p-64L, 0xcc419cf2e7dc5668p-64L, 0xf5f2f7cea201af79p-66L}, {-0x1.242258bd21030p-68, -0x1.7b45c34016960p-66, -0x1.46b524050f504p-68}},
    {0x1.2600000000000p-1, {0x8e03c24d7300395ap-64L, 0xcce245f1031e41fap-64L, 0xf6b46c0c8c8fdea1p-66L}, {-0x1.089478ccc76e2p-66, 0x1.4c5cd5ba35203p-69, 0x1.fb866bf9b6df9p-68}},
    {0x1.2540000000000p-1, {0x8eab2801ad4c55e8p-64L, 0xcdd3c6c489412f20p-64L, 0xf7d7388ec8b9df32p-66L}, {0x1.c7ee134105182p-66, -0x1.fc64a51977485p-66, 0x1.e6dbf2729bb1bp-68}},
    {0x1.2480000000000p-1, {0x8f52fb73875c1748p-64L, 0xcec5e5ea979e665ep-64L, 0xf8fac3b4a48bd7f6p-66L}, {-0x1.47f9ae46a02cap-68, 0x1.22ff1b3c952f3p-67, -0x1.5e870003651fdp-71}},
    {0x1.2400000000000p-1, {0x8fc31afe30b2c6dfp-64L, 0xcf67a85fa1f89a04p-64L, 0xf9bd8add584687f1p-66L}, {-0x1.93fd03a605a89p-66, 0x1.6edb88c4e2b54p-66, -0x1.20ab0c8092bfcp-70}},
    {0x1.2340000000000p-1, {0x906ba697dd7f266fp-64L, 0xd05ad133d946b38fp-64L, 0xfae255ec699e1cb8p-66L}, {0x1.d617570f1c242p-68, 0x1.759335d54db8cp-68, -0x1.005ff04c12e05p-68}},
    {0x1.22c0000000000p-1, {0x90dc416e9301fc64p-64L, 0xd0fd458a2f1d6dadp-64L, 0xfba5f3457b395ab5p-66L}, {-0x1.a40ad858e6122p-66, 0x1.bd1fdc9aa3561p-69, -0x1.044468483e072p-69}},
    {0x1.2200000000000p-1, {0x918586c5f5e4bf02p-64L, 0xd1f17a5621fb01acp-64L, 0xfccc00fedba4e6fcp-66L}, {-0x1.91b79984b96d1p-66, 0x1.ff1829440c24bp-66, -0x1.01ad330fc1821p-70}},
    {0x1.2140000000000p-1, {0x922f3c542fa28c63p-64L, 0xd2e6510626665965p-64L, 0xfdf2d1a7dda1fcfcp-66L}, {-0x1.9e702d8bdbc9ap-71, 0x1.0ab65e9c48bf8p-66, -0x1.7e1fb40030b83p-69}},
    {0x1.20c0000000000p-1, {0x92a09ea94e576dfdp-64L, 0xd389e52b838d753bp-64L, 0xfeb7c98f533bdd22p-66L}, {-0x1.63d42d1c1397ap-66, 0x1.583a813597a66p-68, 0x1.a46c2fba7e54cp-68}},
    {0x1.2000000000000p-1, {0x934b1089a6dc93c2p-64L, 0xd47fcb8c0852f0c1p-64L, 0xffdfe15de3c01bacp-66L}, {-0x1.0522624fd558fp-67, -0x1.00589050345d7p-66, 0x1.be2585c279c51p-70}},
    {0x1.1f80000000000p-1, {0x93bcf0f649f65233p-64L, 0xd524159ae54e754ap-64L, 0x8052da284e8fb5aep-65L}, {0x1.ccd66de2e5060p-66, -0x1.7069335601b79p-66, -0x1.b959b50259be7p-67}},
    {0x1.1ec0000000000p-1, {0x946820cc8587554cp-64L, 0xd61b0e0982d342cfp-64L, 0x80e78b0ef8e2dbebp-65L}, {-0x1.b1b79c0bedec6p-67, 0x1.852147f69e641p-67, -0x1.81aaa34f37a1bp-69}},
    {0x1.1e40000000000p-1, {0x94da806a58e659bcp-64L, 0xd6c00f983d503d7cp-64L, 0x814ae3029f9052b0p-65L}, {0x1.8583306e825d3p-66, 0x1.4f28b4394c075p-67, 0x1.b3295f612f310p-67}},
    {0x1.1d80000000000p-1, {0x95866fdfbd681525p-64L, 0xd7b81c7a7da2bb61p-64L, 0x81e03a5a0f24ba3bp-65L}, {-0x1.fcf4b445dd32ep-66, 0x1.fef389b9487f1p-66, 0x1.1a1ae30854e0bp-69}},
    {0x1.1d00000000000p-1, {0x95f94fcc20e1d8a4p-64L, 0xd85dd724caeb3820p-64L, 0x824401bfdf4db54ap-65L}, {-0x1.e78b1204ec755p-66, -0x1.66e1f56472987p-68, -0x1.191bb4e670125p-68}},
    {0x1.1c40000000000p-1, {0x96a6008f8e9ccd6ep-64L, 0xd956fae84d7ca6d6p-64L, 0x82da00fe5538a1e2p-65L}, {-0x1.97013d08615c9p-66, -0x1.3d63d2f8b3465p-67, -0x1.e4637b8617941p-67}},
    {0x1.1bc0000000000p-1, {0x971961eba6ac561fp-64L, 0xd9fd704f528b961cp-64L, 0x833e38d1743c7e2fp-65L}, {0x1.3202960f500d0p-67, 0x1.57f1249424d04p-67, 0x1.0f2fcea9e1ba8p-67}},
    {0x1.1b00000000000p-1, {0x97c6d5b1b19bccd0p-64L, 0xdaf7ad69f0b380e5p-64L, 0x83d4e1722573f07ap-65L}, {-0x1.1700a1baf7869p-67, 0x1.2eaa6b7bba79ap-68, -0x1.c0524c6a2de6dp-67}},
    {0x1.1a80000000000p-1, {0x983ab9a278709be8p-64L, 0xdb9edf345ad0dd83p-64L, 0x84398ab10d64c3b5p-65L}, {0x1.598bc0ced8c81p-66, 0x1.dce9de4293bc4p-69, -0x1.20062906140abp-71}},
    {0x1.1a00000000000p-1, {0x98aed221a03458b6p-64L, 0xdc465cd155a90943p-64L, 0x849e6196487c1d1dp-65L}, {0x1.d2f89321647b3p-68, -0x1.22a183c1cb0acp-66, -0x1.962f913a3ba9dp-67}},
    {0x1.1940000000000p-1, {0x995d59d3d90f4365p-64L, 0xdd4227fe6b086cd5p-64L, 0x8535f9e0c7ffb9ccp-65L}, {-0x1.ce8a931fa88fbp-67, 0x1.47691fd13aa97p-66, -0x1.5ac54c65e550ap-67}},
    {0x1.18c0000000000p-1, {0x99d1f6886d31675fp-64L, 0xddea645805b79275p-64L, 0x859b439bc5f2ed6bp-65L}, {0x1.42fcd4c434bb0p-67, 0x1.eb60dc814af33p-66, 0x1.9445c592e6a0cp-68}},
    {0x1.1800000000000p-1, {0x9a81456cec642e10p-64L, 0xdee74ee64b0c38d4p-64L, 0x863388eb55ebd295p-65L}, {-0x1.ab6065515c34ap-68, -0x1.3de37e852a945p-66, 0x1.a618264446cb5p-69}},
    {0x1.1780000000000p-1, {0x9af66785630e7e19p-64L, 0xdf904bb0e1af1f06p-64L, 0x86994682cdb715a2p-65L}, {0x1.ba50e33dce867p-66, 0x1.bb4ffc156ef3ap-67, 0x1.a9b7146706500p-67}},
    {0x1.1700000000000p-1, {0x9b6bbf4e9a7eb5fap-64L, 0xe03995f0f4ff5b70p-64L, 0x86ff32bccff31dfdp-65L}, {-0x1.506115f8e66d0p-68, -0x1.34d18e542379cp-66, 0x1.ee950b2b62199p-68}},
    {0x1.1640000000000p-1, {0x9c1c2813c67ec514p-64L, 0xe138172913693ef6p-64L, 0x87986ce2573358c7p-65L}, {0x1.eae92ba562e1bp-67, 0x1.2d3d78ebe8b80p-69, -0x1.dd10ca6a70f18p-67}},
    {0x1.15c0000000000p-1, {0x9c9206ef2e7493dcp-64L, 0xe1e22446ef0ffd18p-64L, 0x87fece6e954b1a87p-65L}, {-0x1.548a74c8d56f5p-68, -0x1.15088a69a2772p-66, 0x1.ede33b0028049p-67}},
    {0x1.1500000000000p-1, {0x9d433b392b888970p-64L, 0xe2e1cb1ca47d25b3p-64L, 0x8898b95a4e4f8032p-65L}, {0x1.e8919c9acc133p-69, -0x1.671e64797cb16p-69, -0x1.3bee31cf8d5f0p-68}},
    {0x1.1480000000000p-1, {0x9db9a25f20188bb7p-64L, 0xe38c9cdaec42b167p-64L, 0x88ff9148182df2a2p-65L}, {-0x1.af17eb7ac0ee7p-66, -0x1.be5ad7f0ce7b0p-66, -0x1.b87c14b7f4850p-67}},
    {0x1.1400000000000p-1, {0x9e304061b5fda919p-64L, 0xe437bdbf5254459cp-64L, 0x896698dce4cff76dp-65L}, {0x1.8301ec3db6fc1p-67, 0x1.34e9646b9a152p-66, -0x1.507d2b7773c21p-67}},
    {0x1.1340000000000p-1, {0x9ee294b2c2f4ec36p-64L, 0xe539041e3d199a60p-64L, 0x8a017df613e27841p-65L}, {0x1.fd21c2f7165d9p-68, -0x1.8ecefe2dd6a27p-69, -0x1.eeea2ba448a65p-67}},
    {0x1.12c0000000000p-1, {0x9f59bcbc5c2dab36p-64L, 0xe5e4ec24490fa711p-64L, 0x8a68fd6e7ab65919p-65L}, {-0x1.e9494b224b42bp-67, -0x1.e2c7e75743647p-66, 0x1.3eab2f456a26ep-67}},
    {0x1.1240000000000p-1, {0x9fd11c56124527adp-64L, 0xe6912453639a9d63p-64L, 0x8ad0ad29c9d3f7e5p-65L}, {0x1.a15b20a7d83e3p-66, 0x1.2ecf72b4320d3p-67, 0x1.0c9e44bebc147p-67}},
    {0x1.11c0000000000p-1, {0xa048b3b3ceeccd67p-64L, 0xe73dacf671b3e66cp-64L, 0x8b388d55188331adp-65L}, {0x1.f7f2d85c0e683p-67, -0x1.a4102f5812772p-66, 0x1.647a55b93e365p-68}},
    {0x1.1100000000000p-1, {0xa0fc7fc238eb087cp-64L, 0xe8411169475d7ec4p-64L, 0x8bd4b8cb4c91f279p-65L}, {-0x1.459acb821df3cp-66, -0x1.06b8c8d50fd2ap-66, 0x1.096ae4c6e4493p-68}},
    {0x1.1080000000000p-1, {0xa174a36f0405f810p-64L, 0xe8ee647894157a03p-64L, 0x8c3d12d580a2bbe5p-65L}, {0x1.45928771fd65bp-67, 0x1.98e794e7cf794p-66, -0x1.1ea40ee620729p-68}},
    {0x1.1000000000000p-1, {0xa1ecff97c91e267bp-64L, 0xe99c090536ece983p-64L, 0x8ca59def7b5cefc5p-65L}, {0x1.6fdf5c11cb2fcp-69, 0x1.9d63ecf5dd453p-67, 0x1.042116c1df1a6p-68}},
    {0x1.0f40000000000p-1, {0xa2a1f431e0065048p-64L, 0xeaa1194b37b8a383p-64L, 0x8d42caf933fee2bcp-65L}, {-0x1.e2f96d552fdf6p-69, -0x1.725c7c8919b0ap-66, 0x1.290bde6e73870p-67}},
    {0x1.0ec0000000000p-1, {0xa31ade7a06ee746bp-64L, 0xeb4f8ae1fa894fd2p-64L, 0x8dabd18562fb9e7dp-65L}, {-0x1.5f69aa97df185p-68, -0x1.0dc5d2a069221p-66, -0x1.d007b827b29d1p-68}},
    {0x1.0e40000000000p-1, {0xa39401f9af556e0dp-64L, 0xebfe4f049faa5e1ep-64L, 0x8e1509c43b6c06b3p-65L}, {0x1.b8d04c0f1f495p-66, 0x1.12a070fa0367dp-66, 0x1.c31d252c02b71p-68}},
    {0x1.0dc0000000000p-1, {0xa40d5ee7193fb30cp-64L, 0xecad66016b4850ccp-64L, 0x8e7e73e4dc4aa50bp-65L}, {0x1.47688a074f76bp-66, -0x1.8d9222d53b73ap-67, -0x1.087709f25b6c3p-67}},
    {0x1.0d40000000000p-1, {0xa486f578d1fe3d1bp-64L, 0xed5cd0271114751cp-64L, 0x8ee81016a7b61921p-65L}, {0x1.d925b172a99eap-66, 0x1.9c568acbf8757p-66, 0x1.d3b2e1726d13fp-67}},
    {0x1.0c80000000000p-1, {0xa53dc3df8fd4123ap-64L, 0xee648bf960a0f66cp-64L, 0x8f86d8a9d5d7582ep-65L}, {0x1.3ad994f29781ap-66, -0x1.811b2ee16d4b6p-68, 0x1.186076fba8900p-68}},
    {0x1.0c00000000000p-1, {0xa5b7eb7cb860fb89p-64L, 0xef14c7605d60654cp-64L, 0x8ff0f2d7960a075dp-65L}, {-0x1.4256757c84e48p-66, 0x1.845a2a3336f48p-67, -0x1.2b3eacf58f69dp-68}},
    {0x1.0b80000000000p-1, {0xa6324d7f8770ad8dp-64L, 0xefc55707237ab3b8p-64L, 0x905b3fbe7030af45p-65L}, {-0x1.d26a6cfabb8c2p-66, -0x1.e9af54286ad7cp-66, -0x1.78c2b232bcec1p-67}},
    {0x1.0b00000000000p-1, {0xa6acea1fed5d0f66p-64L, 0xf0763b3e66d6302fp-64L, 0x90c5bf8efacb0e0ep-65L}, {-0x1.ad8fd72e94a2fp-66, 0x1.97ca224352785p-68, -0x1.3b883fdad5305p-67}},
    {0x1.0a80000000000p-1, {0xa727c1962b06eb6fp-64L, 0xf12774574f862838p-64L, 0x9130727a124abf08p-65L}, {0x1.dcaf29d1a9a3fp-66, 0x1.4f76d993e9b67p-66, 0x1.4520ffc627885p-69}},
    {0x1.09c0000000000p-1, {0xa7e0739451c42e3ep-64L, 0xf231e9d66a7ab75cp-64L, 0x91d0df180d7e6121p-65L}, {0x1.8ac1486f3475ap-72, -0x1.8563a94f045eep-66, -0x1.c2d424b670684p-67}},
    {0x1.0940000000000p-1, {0xa85bdf195c8da72ap-64L, 0xf2e3f889821f38b7p-64L, 0x923c129d1970c123p-65L}, {0x1.d2ddd8789ced9p-67, 0x1.64ec747d510fep-67, -0x1.67bde9334b563p-67}},
    {0x1.08c0000000000p-1, {0xa8d7863ba516805dp-64L, 0xf3965d3deaea945cp-64L, 0x92a779e9e4481d68p-65L}, {-0x1.21518c04ea0c9p-66, -0x1.e9a372fc57cb4p-67, 0x1.5444f7ef59776p-67}},
    {0x1.0840000000000p-1, {0xa9536934de300222p-64L, 0xf4491846e2a5cb3dp-64L, 0x931315308bc9580dp-65L}, {0x1.a3da27254df2bp-66, 0x1.053d4880324d4p-66, 0x1.7060c890b060ap-69}},
    {0x1.07c0000000000p-1, {0xa9cf883f0e984ea9p-64L, 0xf4fc29f8202df4dep-64L, 0x937ee4a3769ed456p-65L}, {-0x1.729afe8127f9ep-68, 0x1.3a91ae116d69ap-67, -0x1.a210b8380c13ap-74}},
    {0x1.0740000000000p-1, {0xaa4be394919d74b6p-64L, 0xf5af92a5d45f8318p-64L, 0x93eae87554e61b6fp-65L}, {0x1.32a28c7e5b499p-66, 0x1.1f336a1789befp-69, -0x1.ad72b4113dc4ep-68}},
    {0x1.06c0000000000p-1, {0xaac87b7017c20f36p-64L, 0xf66352a4ab03c266p-64L, 0x945720d920bed9d6p-65L}, {0x1.bb6394e2f0387p-68, 0x1.851eea2052b92p-67, 0x1.3cc7a4a0f4e27p-68}},
    {0x1.0640000000000p-1, {0xab45500ca7637624p-64L, 0xf7176a49cbc09d3dp-64L, 0x94c38e021edb396ap-65L}, {0x1.cd47f3f0a85a1p-66, 0x1.ad83059529edfp-66, -0x1.4d87221b58d20p-67}},
    {0x1.0580000000000p-1, {0xac010163639a9787p-64L, 0xf82632d4c1e5a98ep-64L, 0x956695223999a1c7p-65L}, {-0x1.2b2c43ded2c9bp-67, 0x1.e42b5187dd39ep-68, 0x1.0d8ee77d6d158p-67}},
    {0x1.0500000000000p-1, {0xac7e6ee700261c70p-64L, 0xf8db27115ebc1e66p-64L, 0x95d3871a7072a2f2p-65L}, {-0x1.a2d42e96c30b1p-71, 0x1.917f08e8b2c4fp-66, -0x1.c20d20d4c1817p-68}},
    {0x1.0480000000000p-1, {0xacfc19fcea147ffap-64L, 0xf99074222d94cf6bp-64L, 0x9640ae8d9d850776p-65L}, {0x1.ab8b9605c7bdbp-66, 0x1.f00c2d0edb29bp-67, -0x1.6da5d0d68f860p-71}},
    {0x1.0400000000000p-1, {0xad7a02e1b24efd32p-64L, 0xfa461a5e8f4b759dp-64L, 0x96ae0bb05c35d5bdp-65L}, {-0x1.4fbcd8135b25ap-67, 0x1.91d81dee7ef50p-66, 0x1.f07845f7a867ap-67}},
    {0x1.0380000000000p-1, {0xadf829d243487034p-64L, 0xfafc1a1e65e8b5b3p-64L, 0x971b9eb795af8d93p-65L}, {-0x1.702ec910a699dp-66, 0x1.3d0585d6cf0ecp-66, -0x1.340a8f9e2db09p-68}},
    {0x1.0300000000000p-1, {0xae768f0be1ae2ad0p-64L, 0xfbb273ba15a13cedp-64L, 0x978967d8817bbff7p-65L}, {0x1.2a0aac67ddd95p-67, 0x1.2f964dbbbadeep-68, -0x1.af000ee0d5d2dp-67}},
    {0x1.0280000000000p-1, {0xaef532cc2d1a7e8dp-64L, 0xfc69278a85d754e9p-64L, 0x97f76748a61e22dbp-65L}, {-0x1.b43bdeeed1e6bp-67, 0x1.71a92b60f9d0ap-66, 0x1.b1c26613a10edp-68}},
    {0x1.0200000000000p-1, {0xaf74155120c9011cp-64L, 0xfd2035e9221ef5d0p-64L, 0x98659d3dd9b12532p-65L}, {0x1.9b48d7b98c1cfp-70, 0x1.c7213ffa1ac2fp-69, 0x1.9b6d83187a9b8p-68}},
    {0x1.0180000000000p-1, {0xaff336d9144c9071p-64L, 0xfdd79f2fdb445e41p-64L, 0x98d409ee428407c3p-65L}, {0x1.4625b15c6d5bdp-66, -0x1.f6177b8e87110p-66, -0x1.137ca0abd23b2p-67}},
    {0x1.0100000000000p-1, {0xb07297a2bc471ba9p-64L, 0xfe8f63b92855388bp-64L, 0x9942ad9057ba7f53p-65L}, {0x1.e681638ca6227p-66, 0x1.4990b6db41ef1p-66, 0x1.5a41d9dd3883fp-68}},
    {0x1.0080000000000p-1, {0xb0f237ed2b233612p-64L, 0xff4783e007ac54dap-64L, 0x99b1885ae1ede4bep-65L}, {-0x1.8ba867d3a4824p-68, -0x1.8ea33b68ec0bbp-67, -0x1.4d5ec47ba099ap-67}},
    {0x1.0000000000000p-1, {0xb17217f7d1cf79acp-64L, 0x8000000000000000p-63L, 0x9a209a84fbcff799p-65L}, {-0x1.b0e2633fe0685p-67, 0x0.0p+0, -0x1.c1da994fd20dcp-67}},
};
// clang-format on

// ln 2 with 53 significant bits (E times it is exact for |E| < 2^11) and the rest; log10(2)
// the same way; log2(e) and log10(e) as extended values and the rest.
constexpr double Ln2Hi = 0x1.62e42fefa39efp-1;
constexpr long double Ln2Lo = 0xd5e4f1d9cc01f97bp-119L;
constexpr double Log10Of2Hi = 0x1.34413509f79ffp-2;
constexpr long double Log10Of2Lo = -0xcee0ed4ca7e906ddp-122L;
constexpr long double Log2OfEHi = 0xb8aa3b295c17f0bcp-63L;
constexpr double Log2OfELo = -0x1.05e004be5b8b0p-65;
constexpr long double Log10OfEHi = 0xde5bd8a937287195p-65L;
constexpr double Log10OfELo = 0x1.aadd557d699eep-68;
// 1/3 .. 1/7 rounded to double (1/2, 1/4 and 1/8 are exact).
constexpr double D3 = 0x1.5555555555555p-2, D5 = 0x1.999999999999ap-3, D6 = 0x1.5555555555555p-3,
                 D7 = 0x1.2492492492492p-3;

}  // namespace kernels

enum class TLogBase { E = 0, Two = 1, Ten = 2 };

// log(x) for a positive finite double x, to base e, 2 or 10.
// x = 2^E m, m in [1, 2); J is the nearest multiple of 1/256 to m - 1 and InvF the table's
// 1/(1 + J/256) to 11 bits, so r = m InvF - 1 is exact (a 64-bit product near 1) and
// |r| <= 2^-9 + 2^-11 < 0.00245.
//   log1p(r) = r + r^2 (-1/2 + r/3 + r^2 (-1/4 + r/5) + r^4 (-1/6 + r/7 - r^2/8)) by
//   Estrin's scheme: the first term left out, r^9/9, is below 2^-69 of r; the double
//   coefficients weigh below 2^-73 of the result.
//   log x = E log 2 - log(InvF) + log1p(r): the large parts (E log 2 and the table's Hi)
//   are added first (exactly when E = 0, and by Sterbenz when they cancel near x = 1),
//   the small ones (the rests, r's series) apart, and the two sums at the end: two
//   roundings of half an ulp80, everything else below 2^-66 relative. Bound: 1.05 ulp80.
// Subnormal x are scaled by 2^64 first.
namespace kernels {
// log1p(r) - r for |r| < 0.00245, the series above.
inline long double LogSeries(long double R) {
  const long double R2 = R * R, R4 = R2 * R2;
  return R2 * ((-0.5L + R * D3) + R2 * (-0.25L + R * D5) + R4 * ((R * D7 - D6) - R2 * 0.125L));
}
// x = 2^E (1 + J/256) (1 + r) / (1 + J/256) InvF, the reduction of a positive finite x.
struct TLogReduced {
  long double Ed;  // E
  const TLogRow* T;
  long double R;
};
inline TLogReduced ReduceLog(double X) {
  int E = 0;
  if (X < 0x1p-1022) {
    X *= 0x1p64;
    E = -64;
  }
  const uint64_t Bits = std::bit_cast<uint64_t>(X);
  E += static_cast<int>(Bits >> 52) - 1023;
  const uint64_t Fraction = Bits & 0x000FFFFFFFFFFFFFull;
  const TLogRow& T = LogRows[(Fraction + (uint64_t{1} << 43)) >> 44];
  const double M = std::bit_cast<double>(Fraction | 0x3FF0000000000000ull);
  return {static_cast<long double>(E), &T, static_cast<long double>(M) * T.InvF - 1};
}
}  // namespace kernels

inline long double LogKernel(double X, TLogBase Base) {
  using namespace kernels;
  const TLogReduced L = ReduceLog(X);
  const long double Ed = L.Ed, R = L.R;
  const TLogRow& T = *L.T;
  const long double Series = LogSeries(R);
  const int B = static_cast<int>(Base);
  switch (Base) {
    case TLogBase::E:
      return (Ed * Ln2Hi + T.Hi[B]) + (R + (Series + (Ed * Ln2Lo + T.Lo[B])));
    case TLogBase::Two: {
      const long double L = R + Series;
      return (Ed + T.Hi[B]) + (T.Lo[B] + (L * Log2OfEHi + L * Log2OfELo));
    }
    default: {
      const long double L = R + Series;
      return (Ed * Log10Of2Hi + T.Hi[B]) +
             ((T.Lo[B] + Ed * Log10Of2Lo) + (L * Log10OfEHi + L * Log10OfELo));
    }
  }
}

// log x for a positive finite double x as an unevaluated sum Hi + Lo (the power's first
// step, whose error the exponent multiplies), Hi with at most 32 significant bits, so that
// a double times Hi splits into two exact products. LogKernel's terms, each sum keeping its
// rounding error: E log2_hi + Hi(J) by Fast2Sum (exact: E log2_hi is exact and at least
// as large as Hi(J) unless E = 0), r (exact) joined to it by 2Sum (Head), and the small
// terms (the series, the rests, the two errors; below 2^-9 of the sum) added last. What is
// left is the small terms' own roundings and the series' truncation:
// |Hi + Lo - log x| < 2^-75, and within 2^-74 |log x| where x is near 1 (E = 0, J = 0,
// where Head = r). The split: Hi is the sum Head + Small cut to its first 32 bits
// (Veltkamp's split, exact), Head - Hi is exact (Sterbenz: they are within 2^-8 of each
// other), and adding Small to it rounds by 2^-64 of a value below 2^-31 |Hi|.
struct TLogParts {
  long double Hi, Lo;
};
inline TLogParts LogParts(double X) {
  using namespace kernels;
  const TLogReduced L = ReduceLog(X);
  const long double Ed = L.Ed, R = L.R;
  const TLogRow& T = *L.T;
  const long double Big = Ed * Ln2Hi;
  const long double S = Big + T.Hi[0];
  const long double SErr = (Big - S) + T.Hi[0];
  const long double Head = S + R;
  const long double Rs = Head - S;
  const long double HeadErr = (S - (Head - Rs)) + (R - Rs);
  const long double Small = HeadErr + (LogSeries(R) + ((Ed * Ln2Lo + T.Lo[0]) + SErr));
  const long double Sum = Head + Small;
  constexpr long double Split = 0x1p32L + 1;
  const long double Scaled = Sum * Split;
  const long double Hi = Scaled - (Scaled - Sum);
  return {Hi, (Head - Hi) + Small};
}

// Inverse tangent.
namespace kernels {

// atan(j/64), j = 0..64, as the nearest extended value and the rest as a double.
struct TAtanRow {
  long double Hi;
  double Lo;
};
// clang-format off
inline constexpr TAtanRow AtanRows[65] = {
    {0.0L, 0.0},
    {0xfffaaadddb94d5bcp-70L, -0x1.873a9bfea08a0p-74},
    {0xffeaaddd4bb12542p-69L, 0x1.de75ddb76a319p-71},
    {0xbfdc0c2186d14fcfp-68L, 0x1.107086b0efab7p-71},
    {0xffaaddb967ef4e37p-68L, -0x1.a6c3691f8e8f9p-71},
    {0x9facf873e2aceb59p-67L, -0x1.98ebd103dc64dp-69},
    {0xbf70c13017887461p-67L, -0x1.b2a6061ecc1f2p-69},
    {0xdf1cf5f3783e1befp-67L, 0x1.c794d02cc3976p-69},
    {0xfeadd4d5617b6e33p-67L, -0x1.bb433b060bbb9p-70},
    {0x8f0fd7d821b93726p-66L, -0x1.0b229b59f17d4p-68},
    {0x9eb77746331362c3p-66L, 0x1.1d8674940d840p-68},
    {0xae4c08f1f6134efbp-66L, -0x1.2acb0043cf486p-68},
    {0xbdcbda5e72d81134p-66L, 0x1.ec2d3e207271dp-68},
    {0xcd35474b643130e8p-66L, -0x1.3fc309796e445p-68},
    {0xdc86ba9493051023p-66L, -0x1.3bcb47c6955a2p-71},
    {0xebbeaef902b9b38dp-66L, -0x1.b97565d3410a2p-68},
    {0xfadbafc96406eb15p-66L, 0x1.b71e7bd7de886p-68},
    {0x84ee2cbec31b12c6p-65L, -0x1.b8c6f3479aa16p-68},
    {0x8c5fad185f8bc131p-65L, -0x1.adc5ba7203bebp-68},
    {0x93c1b902bf7a2df1p-65L, 0x1.9164901bf8512p-71},
    {0x9b13b9b83f5e5e6ap-65L, -0x1.d2a25b396c286p-68},
    {0xa25521b615784d45p-65L, 0x1.0de1d52622e36p-67},
    {0xa9856cca8e6a4edbp-65L, -0x1.9920221020986p-67},
    {0xb0a420184e7f0cb2p-65L, -0x1.2b8ab88f7fd7cp-67},
    {0xb7b0ca0f26f78474p-65L, -0x1.d5737b748c06fp-67},
    {0xbeab025b1d9fbad4p-65L, -0x1.bbd1ea6db2fbcp-67},
    {0xc59269ca50d92b6ep-65L, -0x1.7a2e45b82bd76p-67},
    {0xcc66aa2a6b58c33dp-65L, -0x1.367702f589324p-68},
    {0xd327761e611fe5b6p-65L, 0x1.09f257a40079cp-67},
    {0xd9d488ed32e3635cp-65L, 0x1.87b1ca504031ap-68},
    {0xe06da64a764f7c68p-65L, -0x1.ce70934c339a4p-68},
    {0xe6f29a19609a84bap-65L, 0x1.82ddf38729b71p-67},
    {0xed63382b0dda7b45p-65L, 0x1.bf9117b2f0ea3p-67},
    {0xf3bf5bf8bad1a21dp-65L, -0x1.611f2065e5483p-67},
    {0xfa06e85aa0a0be5cp-65L, 0x1.9b48f1f57723bp-67},
    {0x801ce39e0d205c9ap-64L, -0x1.64a4e4eac9b1fp-66},
    {0x832bf4a6d9867e2ap-64L, 0x1.2da8272d86945p-66},
    {0x8630a2dada1ed066p-64L, -0x1.60bd8957f61aep-67},
    {0x892aecdfde9547b5p-64L, 0x1.288f1f88e5696p-69},
    {0x8c1ad445f3e09b8cp-64L, 0x1.0e76006180816p-66},
    {0x8f005d5ef7f59f9bp-64L, 0x1.720d78599710ep-66},
    {0x91db8f1664f350e2p-64L, 0x1.0e4f9c1126e02p-68},
    {0x94ac72c9847186f6p-64L, 0x1.8c4f393f78a33p-68},
    {0x97731420365e538cp-64L, -0x1.50b0079839452p-66},
    {0x9a2f80e671bdda20p-64L, 0x1.089be388813fdp-66},
    {0x9ce1c8e6a0b8cdbap-64L, -0x1.0cc762fd1661ep-69},
    {0x9f89fdc4f4b7a1edp-64L, -0x1.d2db66ec3e3f9p-70},
    {0xa22832dbcadaae09p-64L, -0x1.b4058fde72144p-66},
    {0xa4bc7d1934f70924p-64L, 0x1.9a87f2a457dadp-68},
    {0xa746f2ddb7602294p-64L, 0x1.9edf59bcb5d38p-66},
    {0xa9c7abdc4830f5c9p-64L, -0x1.ba55ed29061b3p-66},
    {0xac3ec0fb997dd6a2p-64L, -0x1.7276316a5415cp-66},
    {0xaeac4c38b4d8c080p-64L, 0x1.4725e2f3e5207p-68},
    {0xb110688aebdc6f6ap-64L, 0x1.0f595e22e7daap-66},
    {0xb36b31c91f043691p-64L, 0x1.640505d1118bep-66},
    {0xb5bcc49059ecc4b0p-64L, -0x1.c30c462871be1p-70},
    {0xb8053e2bc2319e74p-64L, -0x1.a692d56f7addep-67},
    {0xba44bc7dd470782fp-64L, 0x1.9530b2c4250b9p-66},
    {0xbc7b5deae98af281p-64L, -0x1.5f767fc8bf827p-67},
    {0xbea94144fd049aacp-64L, 0x1.043c5e755282ep-68},
    {0xc0ce85b8ac526641p-64L, -0x1.d88a74ee45b41p-66},
    {0xc2eb4abb661628b6p-64L, -0x1.323006e8e7912p-66},
    {0xc4ffaffabf8fbd55p-64L, -0x1.cd2f0bbd0d87fp-66},
    {0xc70bd54ce602ee14p-64L, -0x1.82ab042f60d42p-68},
    {0xc90fdaa22168c235p-64L, -0x1.d9cceba3f91f2p-67},
};
// clang-format on
constexpr long double HalfPiHi = 0xc90fdaa22168c235p-63L;
constexpr double HalfPiLo = -0x1.d9cceba3f91f2p-66;
constexpr long double PiHi = 0xc90fdaa22168c235p-62L;
constexpr double PiLo = -0x1.d9cceba3f91f2p-65;
// 1/3 .. 1/9 rounded to double.
constexpr double E3 = 0x1.5555555555555p-2, E5 = 0x1.999999999999ap-3, E7 = 0x1.2492492492492p-3,
                 E9 = 0x1.c71c71c71c71cp-4;

// atan(a) for 0 <= a <= 1, as Hi + Lo: c = j/64 is the nearest multiple of 1/64 to a and
// u = (a - c)/(1 + a c), so |u| <= 1/128 and atan(a) = atan(c) + atan(u).
//   a - c is exact (Sterbenz, c >= 1/64 when j > 0; u = a when j = 0); 1 + a c and the
//   quotient round twice, so u is within 1.5 ulp80 of its value.
//   atan(u) = u + u^3 (-1/3 + u^2/5 + u^4 (-1/7 + u^2/9)) (Estrin's scheme): the first
//   term left out, u^11/11, is below 2^-73 of u; the double coefficients weigh below
//   2^-70 of it.
//   atan(c) + atan(u) may cancel to half of atan(c) (a at the low end of j = 1), so
//   the table's rounding and u's weigh up to twice their size there. Bound: 3 ulp80,
//   1.2 ulp80 where a >= 1/32.
// Returned as the pair (Hi, Low part) so that the callers add pi/2 or pi before rounding.
struct TAtanParts {
  long double Hi, Lo;
};
inline TAtanParts AtanParts(long double A) {
  const long double Shifted = A * 64 + 0x1.8p63L;
  uint64_t Significand;
  std::memcpy(&Significand, &Shifted, sizeof Significand);
  const uint64_t J = Significand - 0xC000000000000000ull;
  const long double C = static_cast<long double>(static_cast<double>(J)) * 0.015625L;
  const long double U = J == 0 ? A : (A - C) / (1 + A * C);
  const long double U2 = U * U, U4 = U2 * U2;
  const long double Series = U * U2 * ((U2 * E5 - E3) + U4 * (U2 * E9 - E7));
  return {AtanRows[J].Hi, AtanRows[J].Lo + (U + Series)};
}

}  // namespace kernels

// atan2(Y, X) for Y and X not both zero, of any signs: the ratio of the
// smaller magnitude to the larger one goes to the kernel (no division by zero, ratio in
// [0, 1], rounded once: its error weighs at most 2^-64 of the result), and the octant
// adds pi/2 or pi. Bound: 3 ulp80 as AtanParts, less than 1.5 ulp80 where the result
// is pi/2 and more in magnitude.
inline long double AtanKernel2(long double Y, long double X) {
  using namespace kernels;
  if (Y != Y || X != X) return Y + X;  // a failed root before: the NaN goes on
  const long double Ay = Y < 0 ? -Y : Y, Ax = X < 0 ? -X : X;
  long double R;
  if (Ay <= Ax) {
    const TAtanParts P = AtanParts(Ay / Ax);
    // atan(|y|/|x|), or pi minus it for x < 0.
    R = X < 0 ? (PiHi - P.Hi) + (PiLo - P.Lo) : P.Hi + P.Lo;
  } else {
    const TAtanParts P = AtanParts(Ax / Ay);
    // pi/2 minus atan(|x|/|y|), or plus it for x < 0.
    R = X < 0 ? (HalfPiHi + P.Hi) + (HalfPiLo + P.Lo) : (HalfPiHi - P.Hi) + (HalfPiLo - P.Lo);
  }
  return Y < 0 || (Y == 0 && std::signbit(Y)) ? -R : R;
}

// log(1 + y) for a finite y >= 0 (the inverse hyperbolic functions' last step), to base e.
// u = 1 + y rounded to 64 bits, and its rounding error d = y - (u - 1) exactly (the larger
// operand taken first): log1p(y) = log(u) + log(1 + d/u), and d/u (below 2^-64) stands for
// the second term within 2^-128. log(u) as LogKernel, with u's 64-bit significand m split
// into its first 53 bits Mh (a double, so that Mh InvF is exact in 64 bits) and the last 11,
// Ml: r = (Mh InvF - 1) + Ml InvF rounds once, within 2^-64 of |r| < 0.00245.
//   Near y = 0 (E = 0, J = 0) r is u - 1 exactly and the series carries the result: its
//   relative error is the series' (below 2^-66) and the final sums', so small y keep
//   their digits. Elsewhere as LogKernel plus r's rounding, weighing at most 2^-64 |r|
//   against a result of at least |r|/2. Bound: 1.6 ulp80.
inline long double Log1pKernel(long double Y) {
  using namespace kernels;
  const long double U = 1 + Y;
  const long double D = Y <= 1 ? Y - (U - 1) : 1 - (U - Y);
  uint64_t Significand;
  uint16_t SignExponent;
  std::memcpy(&Significand, &U, sizeof Significand);
  std::memcpy(&SignExponent, reinterpret_cast<const unsigned char*>(&U) + 8, sizeof SignExponent);
  const int E = static_cast<int>(SignExponent & 0x7FFF) - 16383;
  const uint64_t Fraction = Significand & 0x7FFFFFFFFFFFFFFFull;  // m - 1, 63 bits
  const TLogRow& T = LogRows[(Fraction + (uint64_t{1} << 54)) >> 55];
  const double Mh = 1 + static_cast<double>(static_cast<int64_t>(Fraction & ~uint64_t{0x7FF})) * 0x1p-63;
  const long double Ml = static_cast<long double>(static_cast<int32_t>(Fraction & 0x7FF)) * 0x1p-63L;
  const long double R = (static_cast<long double>(Mh) * T.InvF - 1) + Ml * T.InvF;
  const long double Ed = E;
  return (Ed * Ln2Hi + T.Hi[0]) + (R + (LogSeries(R) + ((Ed * Ln2Lo + T.Lo[0]) + D / U)));
}

// e^x - 1 for 0 <= x <= 1 (sinh and tanh of small arguments), from ExpKernel's reduction:
// e^x - 1 = (2^m Hi - 1) + (2^m Lo + 2^m Hi (e^r - 1)). 2^m Hi lies in [1, 4), so its
// difference from 1 is exact, and for k = 0 (x <= ln2/128) it is 0 and the result is the
// polynomial itself, r = x exactly: small x keep every digit. Above, the result is at least
// 0.0054 while the tail's error (below 2^-69 of 2^m Hi, as in ExpKernel) weighs at most
// 2^-61.5 of it. Bound: 3.5 ulp80 near x = ln2/128, 1 ulp80 below it, 1.5 ulp80 above 0.1.
inline long double Expm1Kernel(long double X) {
  const TExpParts P = ExpParts(X);
  return (P.Hi - 1) + P.Tail;
}

// The rounding error of a product of two finite long doubles, P = a b rounded: a b - P
// exactly (Dekker's product, each factor split into halves of 32 bits whose products are
// exact), for products away from the ends of the extended range.
inline long double ProductError(long double A, long double B, long double P) {
  constexpr long double Split = 0x1p32L + 1;
  const long double As = A * Split, Bs = B * Split;
  const long double Ah = As - (As - A), Al = A - Ah;
  const long double Bh = Bs - (Bs - B), Bl = B - Bh;
  return (((Ah * Bh - P) + Ah * Bl) + Al * Bh) + Al * Bl;
}

// A root's exponent 1/n as a double and the rest: X is 1/n rounded to extended
// precision, and 1/n - X = (1 - n X)/n, from Dekker's product (multiplied by X for the
// division: a relative 2^-64 of a term below 2^-63 |X|). The rest, (X - Hi) + that, is
// below 2^-53 |Hi| and needs no more than a double's digits.
struct TRootExponent {
  double Hi, Lo;
};
inline TRootExponent RootExponent(long double X, long double N) {
  const long double One = N * X;
  const double Hi = static_cast<double>(X);
  return {Hi, static_cast<double>((X - Hi) + ((1 - One) - ProductError(N, X, One)) * X)};
}

// b^(x + lo) for a positive finite double b and a double x (WithLo: and its rest lo, below
// 2^-53 |x|, a root's 1/n): e^(x log b) with log b as LogParts' pair Hi + Lo and the
// product x Hi formed exactly, so that the exponent's error is what the logarithm left,
// below |x| 2^-75 (2^-74 |x log b| near b = 1), not the 2^-64 |x log b| of a rounded
// product: a result near the end of the double range (x log b near 700) keeps its last
// digits. x splits (by its bits, in SSE registers) into a first 26 bits and the other 27,
// whose products with Hi's 32 bits are exact, and which give x Hi's rounding error exactly;
// x Lo and lo Hi, below 2^-31 and 2^-53 of the exponent, round far below what is kept.
// The exponential is ExpParts with that low part: bound 0.52 ulp80 plus the exponent's
// error, relative. Where x log b passes ExpKernelLimit, ExpL of the exponent rounded once,
// with the overflows and underflows of the extended range. An infinite x fails there with
// invalid (x - its first bits is inf - inf), as ExpL of an infinity does.
// The x87 stack has eight registers, and every value more spills through memory: the
// split of x and the root's rest are doubles, which stay in SSE registers or are read by
// the x87 multiplications from memory.
template <bool WithLo = false>
inline long double PowerKernel(double B, double X, double XLo = 0) {
  const TLogParts L = LogParts(B);
  const long double P = X * L.Hi;
  const double Xh = std::bit_cast<double>(std::bit_cast<uint64_t>(X) & ~((uint64_t{1} << 27) - 1));
  const double Xl = X - Xh;
  long double Lo = ((Xh * L.Hi - P) + Xl * L.Hi) + X * L.Lo;
  if constexpr (WithLo) Lo += XLo * L.Hi;
  if (!(std::fabs(P) <= ExpKernelLimit)) return ExpL(P + Lo);
  const TExpParts E = ExpParts<true>(P, Lo);
  return E.Hi + E.Tail;
}

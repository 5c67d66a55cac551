// Engine-private: the function library's Ids, start-up and shutdown.
#pragma once

#include <cstdint>

// What a row's Handler computes: the high digits name a family, the low digit the
// member. Declared here once; the handlers switch on these, and so does the tests'
// reference library.
enum TFunctionId : int32_t {
  idNeg = 0x8001,
  idAbs = 0x8002,
  idSgn = 0x8003,
  idNot = 0x800F,
  idRound = 0x8011,
  idTrunc = 0x8012,
  idInt = 0x8013,
  idFrac = 0x8014,
  idSqr = 0x8021,
  idSqrt = 0x8022,
  idExp = 0x8031,
  idLn = 0x8032,
  idLg = 0x8033,
  idLd = 0x8034,
  idDeg2Rad = 0x8041,
  idRad2Deg = 0x8042,
  idRnd = 0x8051,
  idSin = 0x8801,
  idCos = 0x8802,
  idTan = 0x8803,
  idSec = 0x8804,
  idCsc = 0x8805,
  idCot = 0x8806,
  idArcSin = 0x8811,
  idArcCos = 0x8812,
  idArcTan = 0x8813,
  idArcSec = 0x8814,
  idArcCsc = 0x8815,
  idArcCot = 0x8816,
  idSinh = 0x8821,
  idCosh = 0x8822,
  idTanh = 0x8823,
  idSech = 0x8824,
  idCsch = 0x8825,
  idCoth = 0x8826,
  idArcSinh = 0x8831,
  idArcCosh = 0x8832,
  idArcTanh = 0x8833,
  idArcSech = 0x8834,
  idArcCsch = 0x8835,
  idArcCoth = 0x8836,
  idLog = 0x9001,
  idRoot = 0x9002,
  idMod = 0x9003,
  idFMod = 0x9004,
  idAnd = 0x9F01,
  idOr = 0x9F02,
};

// Fills Func1Table and Func2Table from their constant rows, in order.
void FillFunctionTables();
// Releases both tables.
void ReleaseFunctionTables();

// e^A at extended precision; an infinite A is an invalid operation (the exponential
// splits its argument into integer and fractional parts, and inf - inf is invalid).
long double ExpL(long double A);

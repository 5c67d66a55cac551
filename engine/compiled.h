// Engine-private: a flat form of parsed trees for repeated evaluation.
//
// A tree that the parser returned is registered under its root. When it is evaluated a
// second time it is translated into postfix code (with jumps for the short-circuit
// operators), which runs without recursion or per-node calls. Entries live in a small
// direct-mapped cache keyed by the root; freeing a root drops its entry, so a stale
// program can never run for a tree that reuses the address. (Only parsed roots are
// keys, and a parsed tree is never linked into another one.)
#pragma once

#include "engine/fparse.h"

#include <cstddef>
#include <cstdint>

// The cache's slot of a root.
constexpr size_t CompiledSlotBits = 10;
inline size_t CompiledSlotOf(PExprNode P) {
  const uint64_t H = (reinterpret_cast<uintptr_t>(P) >> 4) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(H >> (64 - CompiledSlotBits));
}

struct TCompiled;

// Beside each slot of the cache: the root registered in it (null when the slot is
// empty) and, once its program is made, what the evaluator needs to answer it inline: the
// constant it folded into, the one call on a variable it consists of, or else the
// program, run with one call. A tree that is not registered goes straight to the tree
// walk. An empty slot is never folded and has no program.
enum class THeadForm : uint8_t {
  Program,  // Program, or null while there is none (yet)
  Folded,   // Value is the result
  Call,     // the result is Call1(the variable in cell Cell), judged by its finiteness
};
// The evaluator tells the forms apart by one comparison with Folded.
static_assert(THeadForm::Program < THeadForm::Folded && THeadForm::Folded < THeadForm::Call);
struct TCompiledHead {
  PExprNode Root;
  THeadForm Form;
  uint8_t Cell;
  union {
    double Value;
    double (*Call1)(double X);  // a row's entry whose failures all show in the value
  };
  const TCompiled* Program;
};
extern TCompiledHead CompiledHeads[size_t{1} << CompiledSlotBits];

// Called by the parser for every tree it returns.
void RegisterParsedTree(PExprNode Root);
// Called by FreeExpression for the root it releases.
void ForgetTreeNode(PExprNode Node);

enum class TCompiledRun {
  None,     // Root has no compiled form (yet): evaluate the tree
  Clean,    // Value is the result, unless a handler set MathFailed
  Suspect,  // a basic operation gave a non-finite result or a flag is raised: judge again
};

// What a run of a compiled form gave; returned in registers.
struct TCompiledResult {
  double Value;
  TCompiledRun Run;
};

// Runs a program that its head holds.
TCompiledResult RunProgram(const TCompiled& P);
// The first evaluations of the root registered in Slot, which has no program yet: runs
// its compiled form when it is worth making now.
TCompiledResult RunCompiled(size_t Slot);

// Script compiler: bytes -> lines -> program -> freed.
//
// The input is split at line feeds only, so carriage returns, null bytes and any other
// byte reach the compiler inside a line. A program that compiled must satisfy the
// invariants the executor relies on; a failed one must have said why. The reading of each
// of the first lines marks only runs inside the line, the unread piece inside the refused
// expression.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Core.h"

namespace {

// Turns arbitrary bytes into script lines, compiles them, and aborts with a diagnostic on any
// broken rule, so that the fuzzer records the input. The log sink, installed once at start-up,
// gathers compiler messages here; the list is shared by all runs and so is cleared before each
// compilation. Afterwards an overflow exception, CompileFailed and this list together decide which
// of three outcomes is checked: overflow, failure or success. Only a successful program has its
// commands examined one by one.
std::vector<std::string> Messages;

[[noreturn]] void Broken(const TProgram& P, size_t Index, const char* What) {
  std::fprintf(stderr, "command %zu: %s\n%s", Index, What, DumpProgram(P).c_str());
  std::abort();
}

// An absent span counts as inside. Comparing by subtraction avoids overflow in Start + Length, and
// the two earlier tests keep both differences from wrapping below zero. With Outer {2, 5}, the
// span {4, 3} passes as 2 <= 2, while {5, 3} fails as 3 > 2.
bool Inside(std::optional<TTextSpan> S, TTextSpan Outer) {
  return !S || (S->Start >= Outer.Start && S->Length <= Outer.Length &&
                S->Start - Outer.Start <= Outer.Length - S->Length);
}

void CheckReading(const std::string& Line) {
  const TLineReading R = ReadLine(Line);
  const TTextSpan All{0, Line.size()};
  // Without a refused expression the unread piece is held against an empty span; the last test
  // demands that both are present or both absent.
  if (!Inside(R.RefusedExpression, All) || !Inside(R.IgnoredTail, All) ||
      !Inside(R.UnreadPiece, R.RefusedExpression.value_or(TTextSpan{})) ||
      R.UnreadPiece.has_value() != R.RefusedExpression.has_value()) {
    std::fprintf(stderr, "a mark outside its line: \"%s\"\n", Line.c_str());
    std::abort();
  }
}

bool IsVariable(char C) {
  return C == '_' || (C >= 'a' && C <= 'z');
}

void CheckProgram(const TProgram& P, size_t LineCount) {
  const int64_t Size = static_cast<int64_t>(P.Commands.size());
  if (P.Commands.size() > LineCount) Broken(P, 0, "more commands than lines");
  for (size_t I = 0; I < P.Commands.size(); ++I) {
    const TCommand& C = P.Commands[I];
    if (C.Param < -1 || C.Decimals < -1) Broken(P, I, "negative field other than -1");
    switch (C.Op) {
      case opLabel:
        if (!((C.Ch >= '0' && C.Ch <= '9') || (C.Ch >= 'a' && C.Ch <= 'z')))
          Broken(P, I, "label character");
        if (C.Expr != nullptr) Broken(P, I, "label with a tree");
        break;
      case opAssign:
        if (!IsVariable(C.Ch) || C.Ch == '`') Broken(P, I, "assignment target");
        if (C.Expr == nullptr) Broken(P, I, "assignment without a tree");
        break;
      case opWrite:
      case opWriteLn:
        if (C.Expr != nullptr && !C.Text.empty()) Broken(P, I, "write with both a tree and a text");
        if (C.Ch != '\0') {
          if (C.Ch != 1 && C.Ch != 3 && C.Ch != 4) Broken(P, I, "base bits");
          if (C.Decimals != -1) Broken(P, I, "decimals with a base");
          // Ch is the number of bits per digit, so 32 / Ch caps the width at 32, 10 or 8 digits
          // for 1, 3 or 4 bits. The enclosing test for a null Ch also keeps this division from
          // dividing by zero.
          if (C.Param != -1 && (C.Param < 1 || C.Param > 32 / C.Ch)) Broken(P, I, "base width");
          if (C.Expr == nullptr) Broken(P, I, "base write without a tree");
        }
        break;
      case opInput:
        if (!IsVariable(C.Ch)) Broken(P, I, "input variable");
        break;
      case opGoto:
      case opIf:
      case opIfGoto:
        // A target equal to Size is allowed: it points just past the last command. With three
        // commands, 0 to 3 pass.
        if (C.Param < 0 || C.Param > Size) Broken(P, I, "jump target out of range");
        if (C.Op != opGoto && C.Expr == nullptr) Broken(P, I, "condition missing");
        break;
      case opSkip:
        if (C.Expr == nullptr) Broken(P, I, "condition missing");
        break;
      case opExit:
        break;
      default:
        Broken(P, I, "unknown opcode");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCompileLogSink([](TLogColor, std::string_view Text) { Messages.emplace_back(Text); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::string> Lines;
  size_t Start = 0;
  // The bound is inclusive so that empty input still gives one empty line, and "a\n" gives "a" and
  // then an empty line.
  while (Start <= Input.size()) {
    const size_t End = Input.find('\n', Start);
    if (End == std::string_view::npos) {
      Lines.emplace_back(Input.substr(Start));
      break;
    }
    Lines.emplace_back(Input.substr(Start, End - Start));
    Start = End + 1;
  }

  Messages.clear();
  TProgram Program;
  bool Overflow = false;
  try {
    CompileScript(Lines, Program);
  } catch (const EOverflow&) {
    Overflow = true;
  }

  if (Overflow) {
    if (!Program.Commands.empty() || !Messages.empty() || CompileFailed) {
      std::fprintf(stderr, "an overflow left a program, a message or CompileFailed\n");
      std::abort();
    }
    return 0;
  }
  if (CompileFailed) {
    if (Messages.empty()) {
      std::fprintf(stderr, "compilation failed without a message\n");
      std::abort();
    }
    for (const std::string& M : Messages)
      if (M.rfind("compile error in line ", 0) != 0) {
        std::fprintf(stderr, "unexpected message: %s\n", M.c_str());
        std::abort();
      }
  } else {
    if (!Messages.empty()) {
      std::fprintf(stderr, "a message without a failure: %s\n", Messages[0].c_str());
      std::abort();
    }
    CheckProgram(Program, Lines.size());
  }
  (void)DumpProgram(Program);
  FreeProgram(Program);
  for (size_t I = 0; I < Lines.size() && I < 4; ++I) CheckReading(Lines[I]);
  // Freeing must also leave the command list empty.
  if (!Program.Commands.empty()) std::abort();
  return 0;
}

// Compile time of long scripts; it must grow linearly with the number of lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compiler/Core.h"

namespace {

// Blocks of the statements a real script holds: comments, labels with backward and
// forward jumps, assignments with calls, formatted writes, an IF block with else, a skip.
std::vector<std::string> MakeScript(size_t LineCount) {
  static const char LabelChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> Lines;
  Lines.reserve(LineCount + 16);
  for (size_t Block = 0; Lines.size() + 16 <= LineCount; ++Block) {
    const std::string L(1, LabelChars[Block % 36]);
    const std::string Next(1, LabelChars[(Block + 1) % 36]);
    Lines.insert(Lines.end(), {
                                  "# step " + std::to_string(Block),
                                  "label " + L,
                                  "x:=x+1",
                                  "y:=sin(x)*2+cos(y)/3",
                                  "print x:8:2",
                                  "write hex x:8",
                                  "if x>100",
                                  "  print \"big\"",
                                  "else",
                                  "  z:=z+x*(y-1)",
                                  "endif",
                                  "skip x<0",
                                  "if x>1000 then " + L,
                                  "goto " + Next,
                                  "echo y",
                                  "",
                              });
  }
  // Every block's forward jump needs the next block's label.
  while (Lines.size() < LineCount) Lines.push_back("label " + std::string(1, LabelChars[0]));
  for (size_t I = 0; I < 36; ++I) Lines.push_back("label " + std::string(1, LabelChars[I]));
  return Lines;
}

void BM_CompileScript(benchmark::State& State) {
  const std::vector<std::string> Lines = MakeScript(static_cast<size_t>(State.range(0)));
  SetCompileLogSink(nullptr);
  for (auto _ : State) {
    TProgram Program;
    CompileScript(Lines, Program);
    if (CompileFailed) {
      State.SkipWithError("the benchmark script failed to compile");
      break;
    }
    benchmark::DoNotOptimize(Program.Commands.data());
    State.PauseTiming();
    FreeProgram(Program);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lines.size()));
  State.SetComplexityN(State.range(0));
}

BENCHMARK(BM_CompileScript)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

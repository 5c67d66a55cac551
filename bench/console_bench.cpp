// Reading a script file as lines, and compiling those same lines: together they are
// what `nomira-cli --check` does with a script.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/Core.h"
#include "console/Console.h"
#include "console/ScriptFiles.h"

namespace {

// The lines of bench/run-bench's --check script: "x:=x+K*2" with K = 0..96 in turn.
std::string CheckScriptLine(int64_t K) { return "x:=x+" + std::to_string(K % 97) + "*2"; }

// A scratch file holding Count such lines, removed when the benchmark ends.
class TScratchScript {
 public:
  explicit TScratchScript(int64_t Count) {
    char Template[] = "/tmp/nomira-bench-XXXXXX";
    const int Fd = ::mkstemp(Template);
    if (Fd < 0) return;
    Path = Template;
    std::string Text;
    for (int64_t K = 0; K < Count; ++K) Text += CheckScriptLine(K) + "\n";
    Ok = ::write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    ::close(Fd);
  }
  ~TScratchScript() {
    if (!Path.empty()) std::remove(Path.c_str());
  }
  std::string Path;
  bool Ok = false;
};

void BM_ReadScriptLines(benchmark::State& State) {
  TScratchScript Script(State.range(0));
  if (!Script.Ok) {
    State.SkipWithError("cannot write the scratch script");
    return;
  }
  for (auto _ : State) {
    std::vector<std::string> Lines;
    if (!ReadScriptLines(Script.Path, Lines)) {
      State.SkipWithError("cannot read the scratch script");
      break;
    }
    benchmark::DoNotOptimize(Lines.data());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// CompileScript of the --check script's lines, already in memory; releasing the program
// is not timed.
void BM_CompileCheckLines(benchmark::State& State) {
  std::vector<std::string> Lines;
  for (int64_t K = 0; K < State.range(0); ++K) Lines.push_back(CheckScriptLine(K));
  SetCompileLogSink(nullptr);
  for (auto _ : State) {
    TProgram Program;
    CompileScript(Lines, Program);
    if (CompileFailed) {
      State.SkipWithError("the --check script failed to compile");
      break;
    }
    benchmark::DoNotOptimize(Program.Commands.data());
    State.PauseTiming();
    FreeProgram(Program);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_ReadScriptLines)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileCheckLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

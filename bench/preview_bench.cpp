// The preview of the typed line, computed on every key: its cost must stay bounded
// whatever is pasted into the box. Rows: a megabyte sum and a million nested parentheses
// (beyond the preview's length cap), and the longest lines it still previews, one that
// reads and one that fails with a rewrite to find.
#include <benchmark/benchmark.h>

#include <string>

#include "console/Diagnosis.h"
#include "engine/fparse.h"

namespace {

std::string Sum(size_t Length) {
  std::string S = "1";
  while (S.size() + 2 <= Length) S += "+1";
  return S;
}

void Preview(benchmark::State& State, const std::string& Line) {
  EngineStartup();
  for (auto _ : State) {
    TPreview P = PreviewLine(Line);
    benchmark::DoNotOptimize(P);
  }
  State.SetLabel(std::to_string(Line.size()) + " bytes");
}

void BM_PreviewLine_MegabyteSum(benchmark::State& State) { Preview(State, Sum(1 << 20)); }
void BM_PreviewLine_MillionNested(benchmark::State& State) {
  Preview(State, std::string(1000000, '(') + "1" + std::string(1000000, ')'));
}
void BM_PreviewLine_LongestSum(benchmark::State& State) { Preview(State, Sum(MaxPreviewLength)); }
void BM_PreviewLine_LongestFailing(benchmark::State& State) {
  Preview(State, Sum(MaxPreviewLength - 8) + "*-sinn(1)");
}

BENCHMARK(BM_PreviewLine_MegabyteSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewLine_MillionNested)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewLine_LongestSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewLine_LongestFailing)->Unit(benchmark::kMicrosecond);

}  // namespace

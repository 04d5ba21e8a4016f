// Headless turns on the world map: a long random walk with the monsters
// moving and the view drawn every turn. The mark is 100,000 turns a second,
// so that a whole quest played by a program takes seconds.
//
// Before and after drawing glyph and text rows eight pixels at a time,
// scrolling the message window in one move and building sound-log words
// only for a log (RelWithDebInfo, g++ 12, the shared 2-core machine at a
// load average of 10 to 11, the two builds run one after the other five
// times, each time the median of 3):
//   before  BM_WorldMapTurns/20000  CPU 663-874 ms  23-30 k turns/s
//   after   BM_WorldMapTurns/20000  CPU 158-196 ms  102-127 k turns/s
// and 10.5 against 3.9 thousand million instructions under callgrind (of
// which 2.0 are the scroll's one memmove, which callgrind counts byte by
// byte). Measured with (one line):
//   ./build-rel/bench/vemar_bench --benchmark_filter=WorldMapTurns
//       --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench/ScratchFolder.h"
#include "core/Game.h"
#include "core/Persona.h"
#include "game/Startup.h"

namespace vemar {
namespace {

void BM_WorldMapTurns(benchmark::State& state) {
  const int turns = static_cast<int>(state.range(0));
  // A hardy adventurer who will not die on the way, with 5000 turns behind
  // him so that more than thieves come out.
  Persona p;
  p.adventurerName = "Walker";
  p.stats[posY] = 2;
  p.stats[hitPoints] = 30000;
  p.stats[hitMaximum] = 30000;
  p.stats[food] = 30000;
  p.stats[agility] = 200;
  p.stats[hitMaxRaises] = 1;
  p.turnCount = 20000;
  bench::ScratchFolder folder("vemar-bench-turns", p);

  Random dice(7);
  const char* steps[4] = {"<Up>", "<Down>", "<Left>", "<Right>"};
  std::string script;
  for (int i = 0; i < turns; ++i) script += steps[dice.below(4)];

  for (auto _ : state) {
    std::ofstream("link.dat") << " 1 \r\n";
    auto con = Console::headless(script, 1);
    benchmark::DoNotOptimize(runMainGame(*con));
  }
  state.SetItemsProcessed(state.iterations() * turns);
  state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations() * turns),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldMapTurns)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemar

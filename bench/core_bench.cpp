// The cost of drawing the view and of starting the main game headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>

#include "bench/ScratchFolder.h"
#include "combat/Combat.h"
#include "core/Persona.h"
#include "core/Tiles.h"
#include "core/View.h"
#include "game/Startup.h"

namespace vemar {
namespace {

void BM_DrawFullView(benchmark::State& state) {
  auto con = Console::headless("", 1);
  Game g(*con);
  con->setGraphicsMode();
  fillTileColours(g);
  for (int i = 0; i < kMapBytes; ++i)
    g.map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 4);
  g.stat(posX) = 50;
  g.stat(posY) = 50;
  g.standingTile = kGrass;
  g.priorTile = kGrass;
  for (auto _ : state) {
    drawView(g);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFullView);

// From the program's start to its first command prompt: the key script is
// empty, so the first key read ends the run.
void BM_StartUpToFirstPrompt(benchmark::State& state) {
  Persona p;
  p.adventurerName = "Bob";
  p.stats[hitPoints] = 100;
  p.stats[posY] = 2;
  bench::ScratchFolder folder("vemar-bench-start", p);
  for (auto _ : state) {
    std::ofstream("link.dat") << " 1 \r\n";
    auto con = Console::headless("", 1);
    benchmark::DoNotOptimize(runMainGame(*con));
  }
}
BENCHMARK(BM_StartUpToFirstPrompt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemar

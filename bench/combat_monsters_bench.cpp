// The cost of the monsters' turn: sixteen roaming monsters chasing a
// wandering adventurer on the world map, new ones appearing every 20th
// turn, their attacks resolved (all missed, so the adventurer never dies).
#include <benchmark/benchmark.h>

#include "combat/Combat.h"
#include "core/Tiles.h"

namespace vemar {
namespace {

void BM_MonsterTurns(benchmark::State& state) {
  // The monsters' blows sound on the virtual clock too: see BM_PlayerBlow.
  auto con = Console::headless("<Wait 999999999999>x", 1);
  Game g(*con);
  con->setGraphicsMode();
  con->setTextWindow(17, 25);
  fillTileColours(g);
  fillArmsNames(g);
  for (int i = 0; i < kMapBytes; ++i)
    g.map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 4);
  g.stat(posX) = 50;
  g.stat(posY) = 50;
  g.stat(agility) = 200;
  g.stat(hitPoints) = 100;
  g.standingTile = kGrass;
  g.priorTile = kGrass;
  g.persona.turnCount = 50000;  // every kind may appear
  for (int s = 0; s < kRoamingSlots; ++s) spawnMonster(g);
  for (auto _ : state) {
    ++g.persona.turnCount;
    g.stat(posX) = static_cast<std::int16_t>((g.stat(posX) + g.random(3) + 99) % 100);
    g.stat(posY) = static_cast<std::int16_t>((g.stat(posY) + g.random(3) + 99) % 100);
    monsterPhase(g);
    if (g.persona.turnCount % 20 == 0) spawnMonster(g);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MonsterTurns);

// One blow of the Attack command's routine at a monster that never dies.
// Every blow sounds its tones on the virtual clock, and a headless console
// whose keys have run out ends the run after a day of mere waiting: a key
// due only in some thousands of years keeps it going for any number of blows.
void BM_PlayerBlow(benchmark::State& state) {
  auto con = Console::headless("<Wait 999999999999>x", 1);
  Game g(*con);
  con->setGraphicsMode();
  con->setTextWindow(17, 25);
  fillArmsNames(g);
  g.stat(readiedWeapon) = 0;
  g.stat(strength) = 20;
  g.monsters[0] = MonsterSlot{51, 50, kOrc, 30000, kGrass, 0, 0};
  for (auto _ : state) {
    int x = 51;
    int y = 50;
    Direction direction = Direction::East;
    playerAttack(g, x, y, -2, direction);
    g.monsters[0].hits = 30000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerBlow);

}  // namespace
}  // namespace vemar

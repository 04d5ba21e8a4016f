// The game core, checked rule by rule where the other tests leave a gap.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/Persona.h"
#include "game/TurnLoop.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::TestGame;

// A save may carry a turn count past the cap (an old or edited file): the
// first turn brings it back to the cap instead of counting on from there.
TEST(ReviewStartTurn, ACountPastTheCapFallsBackToIt) {
  const std::int32_t counts[] = {2000000001, 2100000000, 2147483647};
  for (const std::int32_t count : counts) {
    TestGame t;
    Game& g = t.g();
    g.persona.turnCount = count;
    startTurn(g);
    EXPECT_EQ(g.persona.turnCount, 2000000000) << count;
  }
}

}  // namespace
}  // namespace vemar

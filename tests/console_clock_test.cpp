/*
 * Exercises the console's clock, pauses, speaker and key handling on a headless backend whose time
 * is virtual, and on a FakeWindow standing for a real window. Time advances only through sleeps,
 * waits and tones, so a test reads elapsed() before and after a call to see exactly how long it
 * paused. The clock reads in whole ticks at 18.2 per second and wraps at 86400 seconds; tones
 * queue behind each other and are recorded both as asked and as sounded. Esc with NumLock on
 * becomes a quit key once armed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/HeadlessBackend.h"

namespace vemar {
namespace {

// Reaches the HeadlessBackend under a headless console so a test can set its clock and read its
// virtual time; the dynamic_cast throws std::bad_cast on any other backend.
HeadlessBackend& rig(Console& con) { return dynamic_cast<HeadlessBackend&>(con.backend()); }

// 1000.03 s is 18200.546 ticks; the clock floors this to 18200 and reports 18200 / 18.2 = 1000 s,
// less than one tick below the time set.
TEST(ConsoleClock, ReadsInWholeTicks) {
  auto con = Console::headless();
  rig(*con).setClock(1000.03);
  const double seconds = con->secondsSinceMidnight();
  EXPECT_NEAR(seconds * 18.2, std::round(seconds * 18.2), 1e-6);
  EXPECT_LE(seconds, 1000.03);
  EXPECT_GT(seconds, 1000.03 - 1 / 18.2);
  EXPECT_EQ(con->ticks(), static_cast<long>(std::floor(1000.03 * 18.2)));
}

// Negative and NaN pauses return without advancing virtual time.
TEST(ConsoleClock, PausesCostOnlyVirtualTime) {
  auto con = Console::headless();
  const double before = rig(*con).elapsed();
  con->sleepSeconds(10);
  EXPECT_NEAR(rig(*con).elapsed() - before, 10, 1e-6);
  con->sleepSeconds(-3);  // nothing to wait for
  con->sleepSeconds(std::nan(""));
  EXPECT_NEAR(rig(*con).elapsed() - before, 10, 1e-6);
}

// Once the scripted keys are used up, a program that only sleeps is ended with KeysRanOut after
// about a virtual day, so a headless run cannot hang.
TEST(ConsoleClock, AProgramThatOnlyPausesAfterItsKeysEndsAfterAVirtualDay) {
  auto con = Console::headless("a");
  EXPECT_EQ(con->waitKey(), "a");
  int hours = 0;
  try {
    for (; hours < 100; ++hours) con->sleepSeconds(3600);
    FAIL() << "the pauses went on for ever";
  } catch (const QuitRequested& q) {
    EXPECT_EQ(q.why, QuitRequested::Why::KeysRanOut);
  }
  EXPECT_GE(hours, 24);
  EXPECT_LE(hours, 26);
}

// waitClock waits until the clock reads past start + wait, counting a pass through midnight by
// adding 86400; from 86399.99 a 2 s wait ends near 1.99 s into the next day.
TEST(ConsoleClock, WaitClockEndsAcrossMidnight) {
  const struct {
    double clockAt;
    double wait;
  } cases[] = {{43200, 0.5}, {86399.9, 0.5}, {86399.99, 2}, {86390, 20}, {0, 1 / 36.0}};
  for (const auto& c : cases) {
    auto con = Console::headless();
    rig(*con).setClock(c.clockAt);
    const double start = con->secondsSinceMidnight();
    const double before = rig(*con).elapsed();
    con->waitClock(c.wait);
    const double waited = rig(*con).elapsed() - before;
    // The clock must read more than start + wait: at most one tick later.
    EXPECT_GE(waited, c.wait - 1 / 18.2) << c.clockAt << " + " << c.wait;
    EXPECT_LE(waited, c.wait + 1 / 18.2 + 1e-3) << c.clockAt << " + " << c.wait;
    double now = con->secondsSinceMidnight();
    if (now < start) now += 86400;
    EXPECT_GT(now, start + c.wait - 1e-9) << c.clockAt << " + " << c.wait;
  }
}

TEST(ConsoleSpeaker, ASecondToneWaitsForTheFirst) {
  auto con = Console::headless();
  const double t0 = rig(*con).elapsed();
  con->speakerTone(400, 18.2);  // one second
  EXPECT_NEAR(rig(*con).elapsed(), t0, 1e-9) << "the call returns at once";
  con->speakerTone(100, 1);
  EXPECT_NEAR(rig(*con).elapsed() - t0, 1.0, 1e-6) << "it waited for the first to end";
  con->sleepSeconds(5);
  con->speakerTone(200, 2);  // long after: starts at once
  EXPECT_NEAR(rig(*con).elapsed() - t0, 6.0, 1e-6);

  const auto& tones = con->tonesPlayed();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].frequency, 400);
  EXPECT_DOUBLE_EQ(tones[0].ticks, 18.2);
  EXPECT_NEAR(tones[1].startedAt - tones[0].startedAt, 1.0, 1e-6);
  EXPECT_NEAR(tones[2].startedAt - tones[0].startedAt, 6.0, 1e-6);
}

// The timer divides 1193182 Hz by a whole count: 440 gives 2711.8, rounded to 2712, and 30000
// gives 39.8, rounded to 40; 1 would need more than 65535, so the count stops there, and 0 is
// silence. A length of 3 ticks lasts 3 / 18.2 s.
TEST(ConsoleSpeaker, FrequencyIsWhatTheTimerChipCanMake) {
  const struct {
    int asked;
    double made;
  } cases[] = {
      {30000, 1193182.0 / 40},
      {440, 1193182.0 / 2712},
      {100, 1193182.0 / 11932},
      {1, 1193182.0 / 65535},  // the slowest the chip can count
      {0, 0},                  // no frequency: silence of the same length
  };
  for (const auto& c : cases) {
    auto con = Console::headless();
    con->speakerTone(c.asked, 3);
    const auto& sounded = rig(*con).sounded();
    ASSERT_EQ(sounded.size(), 1u);
    EXPECT_NEAR(sounded[0].hertz, c.made, 1e-6) << c.asked;
    EXPECT_NEAR(sounded[0].seconds, 3 / 18.2, 1e-9);
  }
  auto con = Console::headless();
  // Zero and negative lengths play nothing, while bell() adds one tone.
  con->speakerTone(440, 0);
  con->speakerTone(440, -2);
  EXPECT_TRUE(con->tonesPlayed().empty());
  con->bell();
  EXPECT_EQ(con->tonesPlayed().size(), 1u);
}

// A keyboard and window that the test controls, to try the console's part
// of the real backends: keys with their NumLock state, and the close.
class FakeWindow : public Backend {
 public:
  bool isHeadless() const override { return false; }
  void present(const ScreenView&) override { ++presents; }
  void takeKeys(std::deque<KeyPress>& keys) override {
    for (auto& k : typed) keys.push_back(k);
    typed.clear();
  }
  bool closed() const override { return isClosed; }
  bool numLock() const override { return true; }
  // The wall clock starts at noon, 43200 s, and moves with the same time as monotonic().
  double clockNow() override { return 43200 + time; }
  double monotonic() override { return time; }
  // Sleeping advances time and, when closeAt is set, closes the window once time reaches it.
  void sleep(double seconds, bool) override {
    time += seconds;
    if (closeAt >= 0 && time >= closeAt) isClosed = true;
  }
  void idlePoll() override { time += 0.001; }
  void startTone(double, double) override {}

  std::deque<KeyPress> typed;
  bool isClosed = false;
  double closeAt = -1;
  double time = 0;
  int presents = 0;
};

// Before armQuitKey Esc arrives as an ordinary key; once armed, Esc with NumLock on throws
// QuitRequested at the next wait and takes the keys typed before it from the queue, leaving the
// later b.
TEST(ConsoleWindow, KeysOfTheKeyboardAndTheQuitKey) {
  auto window = std::make_unique<FakeWindow>();
  FakeWindow& w = *window;
  Console con(std::move(window), 1);
  w.typed = {{"\x1b", true}, {"a", true}};
  EXPECT_EQ(con.pollKey(), "\x1b") << "not armed yet";
  EXPECT_EQ(con.pollKey(), "a");
  con.armQuitKey(true);
  w.typed = {{"\x1b", false}};
  EXPECT_EQ(con.waitKey(), "\x1b") << "Esc with NumLock off is an ordinary key";
  // The quit key acts at once, even behind keys typed ahead of it.
  w.typed = {{"c", true}, {"\x1b", true}, {"b", true}};
  EXPECT_THROW(con.sleepSeconds(1), QuitRequested);
  EXPECT_EQ(con.waitKey(), "b");
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_FALSE(con.waitKeyFor(2).has_value());
  EXPECT_GE(w.presents, 0);

  w.typed = {{"x", true}, {"y", true}};
  // flushKeys discards the keys typed ahead, so the next wait finds none.
  con.flushKeys();
  EXPECT_FALSE(con.waitKeyFor(0.5).has_value()) << "typed-ahead keys are thrown away";
}

// Closing during a 60 s sleep ends it within a second of closeAt; after the close a sleep still
// runs, but a key wait throws again.
TEST(ConsoleWindow, ClosingTheWindowEndsAnyWait) {
  auto window = std::make_unique<FakeWindow>();
  FakeWindow& w = *window;
  Console con(std::move(window), 1);
  w.closeAt = 3;
  try {
    con.sleepSeconds(60);
    FAIL() << "the pause went on after the close";
  } catch (const QuitRequested& q) {
    EXPECT_EQ(q.why, QuitRequested::Why::WindowClosed);
  }
  EXPECT_LT(w.time, 4);
  // The closing screens may still pause; a key read ends again.
  con.sleepSeconds(1);
  EXPECT_THROW(con.waitKey(), QuitRequested);
}

// Printing only draws into the console's screen; present runs once when the program next waits for
// a key, even with the key already queued, and not again for a wait with nothing new to show.
TEST(ConsoleWindow, DrawingIsShownBeforeAKeyIsAwaited) {
  auto window = std::make_unique<FakeWindow>();
  FakeWindow& w = *window;
  Console con(std::move(window), 1);
  con.setGraphicsMode();
  const int before = w.presents;
  for (int i = 0; i < 1000; ++i) con.print("many lines between two waits");
  EXPECT_EQ(w.presents, before) << "printing alone shows nothing yet";
  w.typed = {{"k", true}};
  // The key is already there: the picture is shown when the program next waits.
  EXPECT_EQ(con.waitKey(), "k");
  EXPECT_FALSE(con.waitKeyFor(0.1).has_value());
  EXPECT_EQ(w.presents, before + 1);
}

}  // namespace
}  // namespace vemar

// Damaged or hostile song files: the music service reads them, so a file that
// is no song must be answered with a message, never a crash or a service that
// hangs for ever.

#include <gtest/gtest.h>

#include <string>

#include "sound/Song.h"

namespace vemar {
namespace {

constexpr const char* kHeader =
    "song t\ntempo 120\nonce\n"
    "instrument sine 21 3f f0 0f 00 21 00 f0 0f 00 00\n"
    "effect 5 sine\neffect 8 sine\nvoice 0 sine\n";

// A line holding only blanks of another kind (a form feed, a vertical tab, a
// carriage return left by a doubled line end) is an empty line.
TEST(ReviewSongFile, LinesOfOtherBlanksAreEmptyLines) {
  for (const std::string blank : {"\f", "\v", "\r", " \t\v ", "\r\r"}) {
    SCOPED_TRACE(testing::PrintToString(blank));
    std::string why;
    const auto song =
        parseSong(std::string(kHeader) + blank + "\n0: c4 d4\n" + blank + "\n", "t.song", why);
    ASSERT_TRUE(song) << why;
    ASSERT_EQ(song->voices[0].notes.size(), 2u);
    EXPECT_EQ(song->lengthTicks, 96);
  }
}

// Repeats of nothing that takes time cost no length, so the ten-minute bound
// never stops them; they are refused by the work they make instead.
TEST(ReviewSongFile, RepeatsThatNeverEndAreRefused) {
  const struct {
    const char* music;
  } cases[] = {
      {"0: c4 [[[[[[[[ ]99]99]99]99]99]99]99]99"},
      {"0: c4 [[[[[[[[v9]99]99]99]99]99]99]99]99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    std::string why;
    const auto song = parseSong(std::string(kHeader) + c.music + "\n", "t.song", why);
    EXPECT_FALSE(song);
    EXPECT_NE(why.find("t.song:8:"), std::string::npos) << why;
  }
}

// The bound leaves room for every song a composer writes: deep repeats of
// real music are read in full.
TEST(ReviewSongFile, DeepRepeatsOfMusicAreStillRead) {
  std::string why;
  const auto song =
      parseSong(std::string(kHeader) + "0: [[[[ c64 d64 ]4]4]4]4 | [ r1 ]20\n", "t.song", why);
  ASSERT_TRUE(song) << why;
  EXPECT_EQ(song->voices[0].notes.size(), 512u);
  EXPECT_EQ(song->lengthTicks, 512 * 3 + 20 * 192);
}

}  // namespace
}  // namespace vemar

// The sound effects, the Music command and the song of every place, heard
// through the VEMAR_SOUNDS log of a headless console.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Opl2Driver.h"
#include "core/SongRequests.h"
#include "core/Tones.h"
#include "core/console/Console.h"
#include "core/console/HeadlessBackend.h"
#include "sound/Song.h"
#include "sound/Sound.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

// A headless console whose sound events land in a log file, and a game on it.
class SoundRig {
 public:
  // The log file is made with mkstemp only to reserve a unique name; its descriptor is closed at
  // once and the console opens the path itself. The two environment variables are set just around
  // Console::fromEnvironment so that it builds a headless console logging sound events to that
  // file, and are unset afterwards because the environment is shared by every later test in the
  // process. The console must exist before the Game, which is built on it.
  SoundRig() {
    char name[] = "/tmp/vemar-sounds-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    log_ = name;
    setenv("VEMAR_DISPLAY", "headless", 1);
    setenv("VEMAR_SOUNDS", log_.c_str(), 1);
    con = Console::fromEnvironment("sound-test", 0, nullptr);
    unsetenv("VEMAR_SOUNDS");
    unsetenv("VEMAR_DISPLAY");
    game = std::make_unique<Game>(*con);
    con->setGraphicsMode();
    con->setTextWindow(17, 25);
  }
  // Each rig deletes its own log, so every test and every loop case starts from an empty file.
  ~SoundRig() { std::remove(log_.c_str()); }

  // Every line logged so far.
  std::vector<std::string> sounds() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  // The lines logged after the first `skip`.
  std::vector<std::string> soundsAfter(std::size_t skip) const {
    auto all = sounds();
    // The skip is clamped to the number of lines, so skipping more lines than were logged gives an
    // empty list rather than an out-of-range iterator.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end()};
  }
  // The static_cast assumes a HeadlessBackend, which holds because the constructor forced
  // VEMAR_DISPLAY to headless.
  double elapsed() { return static_cast<HeadlessBackend&>(con->backend()).elapsed(); }
  Game& g() { return *game; }

  std::unique_ptr<Console> con;
  std::unique_ptr<Game> game;

 private:
  std::string log_;
};

using test::Lines;
using test::messageLines;

// ---- The FM voice driver --------------------------------------------------

TEST(SoundDriver, WritesFrequencyAndKeyRegistersOfTheVoice) {
  struct Case {
    const char* what;
    int voice, note;
    bool off;  // noteOff after the note
    Lines writes;
  };
  // Register numbers are 0xA0 or 0xB0 plus the voice: for voice 8 they are 168 and 184, for voice
  // 5 they are 165 and 181. Releasing note 35 rewrites 38 (0x26) as 6 (0x06), keeping everything
  // but the 0x20 bit.
  const Case cases[] = {
      {"note 35 on voice 8, released at its pitch",
       8,
       35,
       true,
       {"fm 168 135", "fm 184 38", "fm 184 6"}},
      {"middle C on voice 5", 5, 60, false, {"fm 165 87", "fm 181 49"}},
      {"the lowest note the game uses", 8, 25, false, {"fm 168 107", "fm 184 37"}},
      {"a high fanfare note, block 7", 0, 104, false, {"fm 160 32", "fm 176 62"}},
      {"note 0 only releases the key", 5, 0, false, {"fm 181 0"}},
      {"a note below 0 only releases the key", 8, -3, false, {"fm 184 0"}},
      {"voice 9 is no voice", 9, 40, true, {}},
      {"voice -1 is no voice", -1, 40, true, {}},
  };
  for (const Case& c : cases) {
    // A fresh rig per case keeps one case's writes out of the next case's log.
    SoundRig rig;
    rig.g().fm.loadTables();
    rig.g().fm.noteOn(c.voice, c.note);
    if (c.off) rig.g().fm.noteOff(c.voice);
    EXPECT_EQ(rig.sounds(), c.writes) << c.what;
  }
}

TEST(SoundDriver, KeyStateRemembersTheLastKeyByteOfEachVoice) {
  SoundRig rig;
  Opl2Driver& fm = rig.g().fm;
  fm.loadTables();
  fm.noteOn(8, 35);
  EXPECT_EQ(fm.voiceKeyState()[8], 0x26);
  fm.noteOff(8);
  EXPECT_EQ(fm.voiceKeyState()[8], 0x06);
  fm.noteOn(9, 35);  // ignored, and no other voice touched
  // Only voices 0 to 7 are checked here, because voice 8 legitimately holds 0x06 from the earlier
  // release.
  for (int v = 0; v < 8; ++v) EXPECT_EQ(fm.voiceKeyState()[static_cast<std::size_t>(v)], 0);
}

TEST(SoundDriver, TablesAreEmptyUntilLoaded) {
  SoundRig rig;
  Opl2Driver& fm = rig.g().fm;
  for (auto f : fm.fNumberTable()) EXPECT_EQ(f, 0);
  // Even with an empty table the key register is still written; only the frequency byte comes out
  // as 0.
  fm.noteOn(8, 60);  // sounds nothing: F-number 0
  EXPECT_EQ(rig.sounds(), (Lines{"fm 168 0", "fm 184 48"}));
  fm.loadTables();
  EXPECT_EQ(fm.fNumberTable()[0], 343);
  EXPECT_EQ(fm.fNumberTable()[11], 647);
}

// ---- playTone ----------------------------------------------------------------

TEST(SoundTone, SpeakerToneWhileMusicIsOffAndItsHalfLengthWait) {
  SoundRig rig;
  const double before = rig.elapsed();
  // The wait is the second argument over 36 seconds: 18 / 36 = 0.5 s. The upper bound allows one
  // more clock step of 1/18.2 s (about 0.055 s) plus 0.001 s of slack.
  playTone(rig.g(), 400, 18, 50);
  const double waited = rig.elapsed() - before;
  // duration / 36 s, ended by the first clock step past it.
  EXPECT_GE(waited, 0.5);
  EXPECT_LE(waited, 0.5 + 1 / 18.2 + 0.001);
  EXPECT_EQ(rig.sounds(), (Lines{"tone 400 18 50 speaker"}));
  ASSERT_EQ(rig.con->tonesPlayed().size(), 1u);
  EXPECT_EQ(rig.con->tonesPlayed()[0].frequency, 400);
  EXPECT_EQ(rig.con->tonesPlayed()[0].ticks, 18);
}

TEST(SoundTone, ASecondSpeakerToneWaitsForTheFirstToEnd) {
  SoundRig rig;
  playTone(rig.g(), 400, 18, 50);
  playTone(rig.g(), 300, 18, 30);
  const auto& tones = rig.con->tonesPlayed();
  ASSERT_EQ(tones.size(), 2u);
  // The first tone lasts 18 ticks of 1/18.2 s, about a second.
  EXPECT_NEAR(tones[1].startedAt - tones[0].startedAt, 18 / 18.2, 0.01);
  EXPECT_EQ(tones[1].frequency, 300);
}

TEST(SoundTone, FmNoteOnTheEffectVoiceOfThePlace) {
  struct Case {
    int place;
    int voice;
  };
  // Voice 8 is the effect voice on the world map, in a town, in a dungeon and in the spirit world.
  // Only the siege castle uses voice 5.
  const Case cases[] = {{kWorldMap, 8}, {3, 8}, {12, 8}, {kSpiritWorld, 8}, {kSiegeCastle, 5}};
  for (const Case& c : cases) {
    SoundRig rig;
    Game& g = rig.g();
    g.fm.loadTables();
    g.stat(musicOption) = 1;
    g.stat(musicOn) = 1;
    g.currentPlace = static_cast<std::int16_t>(c.place);
    const double before = rig.elapsed();
    // The last argument is the FM note. Note 25 gives the same 107 and 37 writes as the driver
    // test's lowest note, and its release byte is 5 (37 without the 0x20 bit).
    playTone(g, 97, 3, 25);
    const double waited = rig.elapsed() - before;
    const std::string a = std::to_string(0xA0 + c.voice), b = std::to_string(0xB0 + c.voice);
    EXPECT_EQ(rig.sounds(), (Lines{"tone 97 3 25 fm " + std::to_string(c.voice), "fm " + a + " 107",
                                   "fm " + b + " 37", "fm " + b + " 5"}))
        << "place " << c.place;
    // The key is held for 3/36 s, to the next clock step past it.
    EXPECT_GE(waited, 3 / 36.0);
    EXPECT_LE(waited, 3 / 36.0 + 1 / 18.2 + 0.001);
    EXPECT_TRUE(rig.con->tonesPlayed().empty()) << "no speaker while music is on";
  }
}

TEST(SoundTone, FmNoteZeroKeepsTheVoiceSilentForTheWait) {
  SoundRig rig;
  Game& g = rig.g();
  g.fm.loadTables();
  g.stat(musicOption) = 1;
  g.stat(musicOn) = 1;
  const double before = rig.elapsed();
  // Note 0 writes a bare 0 to the key register on both the note and the release, yet the full
  // 18/36 s wait still passes.
  playTone(g, 100, 18, 0);
  EXPECT_GE(rig.elapsed() - before, 0.5);
  EXPECT_EQ(rig.sounds(), (Lines{"tone 100 18 0 fm 8", "fm 184 0", "fm 184 0"}));
}

TEST(SoundTone, ErrorToneIsOneTickOfOneHundredHertz) {
  SoundRig rig;
  errorTone(rig.g());
  EXPECT_EQ(rig.sounds(), (Lines{"tone 100 1 35 speaker"}));
  rig.g().fm.loadTables();
  rig.g().stat(musicOption) = 1;
  rig.g().stat(musicOn) = 1;
  errorTone(rig.g());
  // The first logged line, the speaker beep from before music was switched on, is skipped. With
  // music on, the same call becomes note 35 on voice 8, with exactly the driver test's writes.
  EXPECT_EQ(rig.soundsAfter(1),
            (Lines{"tone 100 1 35 fm 8", "fm 168 135", "fm 184 38", "fm 184 6"}));
}

// ---- Songs of places --------------------------------------------------------

TEST(SoundSongs, EveryPlaceHasItsSong) {
  struct Case {
    int place;
    const char* song;
  };
  // Where several places share a song, the cases probe the first and last place numbers given for
  // it. Every number outside the listed ones, large or negative, must yield null rather than a
  // song name.
  const Case cases[] = {{0, "landmus"},   {1, "casmus"},  {2, "cas2mus"}, {3, "towmus"},
                        {7, "towmus"},    {8, "vilmus"},  {10, "vilmus"}, {11, "dunmus"},
                        {15, "dunmus"},   {16, "haumus"}, {-1, "wiz"},    {17, nullptr},
                        {255, nullptr},   {254, nullptr}, {-10, nullptr}, {-100, nullptr},
                        {-1000, nullptr}, {-2, nullptr}};
  for (const Case& c : cases) {
    const char* song = songOfPlace(c.place);
    if (c.song == nullptr) {
      EXPECT_EQ(song, nullptr) << "place " << c.place;
    } else {
      ASSERT_NE(song, nullptr) << "place " << c.place;
      EXPECT_STREQ(song, c.song) << "place " << c.place;
    }
  }
}

TEST(SoundSongs, PlacePlaysItsSongAndAPlaceWithoutOnePlaysNothing) {
  SoundRig rig;
  rig.g().currentPlace = kSiegeCastle;
  playPlaceMusic(rig.g());
  rig.g().currentPlace = kToSiegeCastle;
  // The second call logs nothing, so the log holds only the siege castle's song.
  playPlaceMusic(rig.g());
  EXPECT_EQ(rig.sounds(), (Lines{"song wiz"}));
}

TEST(SoundSongs, StopAndCloseAreRequestsFiveAndZero) {
  SoundRig rig;
  stopSong(*rig.con);
  closeMusic(*rig.con);
  startSong(*rig.con, "king");
  EXPECT_EQ(rig.sounds(), (Lines{"request 5", "request 0", "song king"}));
}

// ---- The Music command ---------------------------------------------------------

bool hasRow(const Console& con, const std::string& text) {
  // A row must equal the text exactly. A message that wrapped or carries extra words does not
  // match.
  const Lines rows = messageLines(con);
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

TEST(SoundMusicCommand, WithoutTheOptionItRefusesAndBeeps) {
  SoundRig rig;
  Game& g = rig.g();
  g.stat(musicOption) = 0;
  g.stat(musicOn) = 0;
  // The second argument 0 is the ordinary, spoken form of the command, as against the quiet form
  // with 1 used further down.
  musicCommand(g, 0);
  const Lines rows = messageLines(*rig.con);
  // "Music", then the 50-character refusal, wrapped so that "OPTION -"
  // begins the next line after two blanks.
  bool found = false;
  for (std::size_t i = 0; i + 2 < rows.size(); ++i)
    if (rows[i] == "Music" && rows[i + 1] == "- THOU HAST NOT CHOSEN THE MUSIC" &&
        rows[i + 2] == "  OPTION -")
      found = true;
  EXPECT_TRUE(found) << rig.con->transcript();
  EXPECT_EQ(g.stat(musicOn), 0);
  // This refusal beep logs 0 as its last argument, whereas errorTone logs 35.
  EXPECT_EQ(rig.sounds(), (Lines{"tone 100 1 0 speaker"}));
  ASSERT_EQ(rig.con->tonesPlayed().size(), 1u);
  EXPECT_EQ(rig.con->tonesPlayed()[0].frequency, 100);
}

TEST(SoundMusicCommand, SwitchesOffAndOnAgain) {
  SoundRig rig;
  Game& g = rig.g();
  g.fm.loadTables();
  g.stat(musicOption) = 1;
  g.stat(musicOn) = 1;
  // Place 12 is one of the dungeon numbers, so switching music back on must start "dunmus".
  g.currentPlace = 12;
  musicCommand(g, 0);
  EXPECT_TRUE(hasRow(*rig.con, "Music off")) << rig.con->transcript();
  EXPECT_EQ(g.stat(musicOn), 0);
  EXPECT_EQ(rig.sounds(), (Lines{"request 5"}));
  // Effects go to the speaker now.
  playTone(g, 97, 3, 25);
  EXPECT_EQ(rig.soundsAfter(1), (Lines{"tone 97 3 25 speaker"}));

  musicCommand(g, 0);
  EXPECT_TRUE(hasRow(*rig.con, "Music on")) << rig.con->transcript();
  EXPECT_EQ(g.stat(musicOn), 1);
  // The two skipped lines are the stop request and the speaker tone played while music was off.
  EXPECT_EQ(rig.soundsAfter(2), (Lines{"song dunmus"}));
}

TEST(SoundMusicCommand, QuietStopsTheSongSilentlyAndLeavesMusicOn) {
  SoundRig rig;
  Game& g = rig.g();
  g.stat(musicOption) = 1;
  g.stat(musicOn) = 1;
  const std::string before = rig.con->transcript();
  musicCommand(g, 1);
  // The quiet form must print nothing at all, so the whole transcript is compared, not a single
  // row.
  EXPECT_EQ(rig.con->transcript(), before);
  EXPECT_EQ(g.stat(musicOn), 1);
  EXPECT_EQ(rig.sounds(), (Lines{"request 5"}));
}

// ---- The songs the game names are all there --------------------------------

TEST(SoundSongs, EverySongTheGameNamesIsInTheGameFolder) {
  const char* places[] = {"landmus", "casmus", "cas2mus", "towmus",
                          "vilmus",  "dunmus", "haumus",  "wiz"};
  const char* moments[] = {"death", "king", "redbarc2", "send"};
  for (const char* name : kSongNames) {
    std::string why;
    // The songs are read from VEMAR_GAME_DIR, which the build defines, so this test depends on the
    // real game folder rather than a scratch copy.
    auto song = loadSongFile(std::string(VEMAR_GAME_DIR) + "/" + name + ".song", why);
    ASSERT_TRUE(song) << why;
    bool isMoment = false;
    for (const char* m : moments) isMoment |= std::string(m) == name;
    // Songs of moments play once; place songs and the title loop.
    EXPECT_EQ(song->loops, !isMoment) << name;
  }
  for (const char* p : places) EXPECT_TRUE(isSongName(p)) << p;
  for (const char* m : moments) EXPECT_TRUE(isSongName(m)) << m;
  EXPECT_TRUE(isSongName("darkmoon"));
  EXPECT_FALSE(isSongName("../landmus"));
  // A relative path prefix and a trailing space are both rejected, so only a bare, exact song name
  // counts.
  EXPECT_FALSE(isSongName("landmus "));
}

}  // namespace
}  // namespace vemar

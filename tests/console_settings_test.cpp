// The player's side of the platform layer: the settings file, the user's
// folders, where the data is found, and the window's sums.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/console/Files.h"
#include "core/console/Settings.h"
#include "core/console/UserFolders.h"
#include "core/console/WindowLayout.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

// Tests the console layer: reading and writing the settings file, choosing which file is read, the
// desktop's user folders, finding the data folder, and the window's picture sums. Scratch gives a
// test a fresh folder under the system's temporary folder and removes it, with all it holds, when
// the test ends. EnvVar changes one environment variable for its own scope. Its destructor puts
// the old value back, so the variables made later are undone first and nested scopes restore in
// turn. Settings, folders and layout are called directly with text or numbers, so most cases touch
// no files at all.
struct Scratch {
  Scratch() {
    // mkdtemp writes a unique name over the XXXXXX in place, through data(); if it fails, dir
    // stays empty.
    std::string templ = (fs::temp_directory_path() / "vemar-settings-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) dir = templ;
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the folder is gone or was
    // never made.
    fs::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    // Makes any folders named in the path first, so a nested name such as .config/vemar/vemar.conf
    // is written in one call.
    fs::create_directories(fs::path(dir + "/" + name).parent_path());
    // Binary mode writes the text byte for byte, so a test's \r\n endings reach the file as given.
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  std::string dir;
};

// Sets an environment variable for one test and puts it back afterwards.
struct EnvVar {
  EnvVar(const char* n, const char* value) : name(n) {
    // The old value is copied at once, because the string getenv returns may be changed by the
    // setenv or unsetenv just below. The comma joins both assignments under the one if.
    if (const char* old = std::getenv(n)) saved = old, had = true;
    // A null value means the test wants the variable unset, not set to an empty string.
    if (value)
      ::setenv(n, value, 1);
    else
      ::unsetenv(n);
  }
  ~EnvVar() {
    // Puts back the exact earlier state: a variable that did not exist before is removed, not left
    // empty.
    if (had)
      ::setenv(name, saved.c_str(), 1);
    else
      ::unsetenv(name);
  }
  const char* name;
  std::string saved;
  // Tells an unset variable apart from one that was set to an empty string.
  bool had = false;
};

// ---- The settings file ------------------------------------------------------------

TEST(Settings, AFileSetsEveryOption) {
  std::vector<std::string> faults;
  // The text mixes a comment, a blank line, spaces around and inside a pair, a capitalised NO and
  // a \r\n ending, and every one of them must be accepted.
  const Settings s = parseSettings(
      "# a comment\n"
      "\n"
      "fullscreen = yes\n"
      "  scale=3  \n"
      "aspect = NO\r\n"
      "music = off\n"
      "music_volume = 40\n"
      "effects_volume = 0\n"
      "intro = skip\n",
      "vemar.conf", faults);
  // gtest builds the message only when the check fails, so front() is read only when faults has an
  // entry.
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.scale, 3);
  EXPECT_FALSE(s.aspect);
  EXPECT_FALSE(s.music);
  EXPECT_EQ(s.musicVolume, 40);
  EXPECT_EQ(s.effectsVolume, 0);
  EXPECT_EQ(s.intro, Intro::Skip);
}

TEST(Settings, ABadLineIsNamedAndItsSettingKeepsTheDefault) {
  const struct {
    const char* line;
    const char* named;  // what the message must say
  } cases[] = {
      {"scale = 17", "scale must be 0 or a whole factor up to 16"},
      {"scale = -1", "scale must be"},
      {"music_volume = 101", "music_volume must be a whole number from 0 to 100"},
      {"effects_volume = loud", "effects_volume must be"},
      {"fullscreen = maybe", "fullscreen must be yes or no"},
      {"intro = never", "intro must be first, always or skip"},
      {"speed = 2", "there is no setting \"speed\""},
      {"fullscreen", "is no setting"},
      {"aspect = \x1b[31m", "\\x1b"},
  };
  // A default-made Settings gives the values that a rejected line must leave in place.
  const Settings defaults;
  for (const auto& c : cases) {
    std::vector<std::string> faults;
    // A good line before the bad one: a bad line sets its own key back.
    const std::string text = std::string("music = no\nscale = 2\n") + c.line + "\n";
    const Settings s = parseSettings(text, "my.conf", faults);
    ASSERT_EQ(faults.size(), 1u) << c.line;
    // rfind from position 0 is a starts-with test: the bad line is the third line of the text, so
    // every message begins with the file name and 3.
    EXPECT_EQ(faults[0].rfind("my.conf:3: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(c.named), std::string::npos) << faults[0];
    // The escape byte of the last case must appear in the message spelled out as \x1b, never as
    // the raw byte.
    EXPECT_EQ(faults[0].find('\x1b'), std::string::npos) << "quoted as it is";
    EXPECT_FALSE(s.music) << c.line << ": the good lines still count";
    EXPECT_EQ(s.fullscreen, defaults.fullscreen) << c.line;
    EXPECT_EQ(s.aspect, defaults.aspect) << c.line;
    EXPECT_EQ(s.intro, defaults.intro) << c.line;
    EXPECT_EQ(s.musicVolume, defaults.musicVolume) << c.line;
    // Only a bad scale line must reset scale; in every other case the good line leaves it at 2.
    if (std::string(c.line).rfind("scale", 0) == 0) {
      EXPECT_EQ(s.scale, defaults.scale) << c.line;
    }
  }
}

TEST(Settings, TheWrittenFileReadsBackAndCommentsEverySetting) {
  Settings changed;
  changed.fullscreen = true;
  changed.scale = 4;
  changed.aspect = false;
  changed.music = false;
  changed.musicVolume = 25;
  changed.effectsVolume = 75;
  changed.intro = Intro::Always;
  // Both the defaults and a Settings with every field changed must survive settingsText and then
  // parseSettings with no fault.
  for (const Settings& s : {Settings{}, changed}) {
    const std::string text = settingsText(s);
    std::vector<std::string> faults;
    const Settings back = parseSettings(text, "vemar.conf", faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(back.fullscreen, s.fullscreen);
    EXPECT_EQ(back.scale, s.scale);
    EXPECT_EQ(back.aspect, s.aspect);
    EXPECT_EQ(back.music, s.music);
    EXPECT_EQ(back.musicVolume, s.musicVolume);
    EXPECT_EQ(back.effectsVolume, s.effectsVolume);
    EXPECT_EQ(back.intro, s.intro);
  }
  const std::string text = settingsText(Settings{});
  // Each default line must stand whole in the written text, with a line starting with # directly
  // above it.
  for (const char* line : {"fullscreen = no", "scale = 0", "aspect = yes", "music = yes",
                           "music_volume = 100", "effects_volume = 100", "intro = first"}) {
    // Wrapping the line in newlines matches a whole line only, and means it is never the very
    // first line; at is the newline before it.
    const std::size_t at = text.find(std::string("\n") + line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    // rfind('\n', at - 1) finds where the line above starts; the last "\n# " at or before at must
    // be that same newline, so the line above begins with #. A comment two lines up gives two
    // different positions and fails.
    EXPECT_EQ(text.rfind("\n# ", at), text.rfind('\n', at - 1)) << line << " has no comment above";
  }
}

TEST(Settings, HeadlessRunsReadNoneUnlessVemarConfigNamesAFile) {
  Scratch home;
  home.write(".config/vemar/vemar.conf", "music_volume = 10\n");
  home.write("other.conf", "music_volume = 20\n");
  // HOME points to the scratch folder and XDG_CONFIG_HOME is unset, so the usual file is
  // HOME/.config/vemar/vemar.conf.
  EnvVar h("HOME", home.dir.c_str());
  EnvVar x("XDG_CONFIG_HOME", nullptr);
  {
    // With VEMAR_CONFIG unset, a headless run reads no file and keeps the default volume of 100,
    // while a normal run reads 10 from the usual file.
    EnvVar c("VEMAR_CONFIG", nullptr);
    EXPECT_FALSE(settingsInUse(true));
    EXPECT_EQ(loadSettings(true, false).musicVolume, 100);
    EXPECT_TRUE(settingsInUse(false));
    EXPECT_EQ(loadSettings(false, false).musicVolume, 10);
    EXPECT_EQ(settingsPath(), home.dir + "/.config/vemar/vemar.conf");
  }
  // Set after the block has restored it, VEMAR_CONFIG names a file, and even a headless run reads
  // it and gets 20.
  EnvVar c("VEMAR_CONFIG", (home.dir + "/other.conf").c_str());
  EXPECT_TRUE(settingsInUse(true));
  EXPECT_EQ(loadSettings(true, false).musicVolume, 20);
}

TEST(Settings, TheDefaultsAreWrittenOnceAndNeverOverAChangedFile) {
  Scratch home;
  EnvVar c("VEMAR_CONFIG", nullptr);
  EnvVar h("HOME", home.dir.c_str());
  // With XDG_CONFIG_HOME set, the file goes under that folder rather than under HOME/.config.
  EnvVar x("XDG_CONFIG_HOME", (home.dir + "/config").c_str());
  std::string error;
  ASSERT_TRUE(writeDefaultSettings(error)) << error;
  const std::string path = home.dir + "/config/vemar/vemar.conf";
  // The first write puts exactly the default text into the file.
  EXPECT_EQ(readWholeFile(path), settingsText(Settings{}));
  std::ofstream(path) << "scale = 2\n";
  // The second call still succeeds, but it must leave the user's changed file as it is.
  ASSERT_TRUE(writeDefaultSettings(error)) << error;
  EXPECT_EQ(readWholeFile(path), "scale = 2\n");
}

// ---- The player's folders ----------------------------------------------------------

TEST(UserFolders, TheConventionsOfTheDesktop) {
  // The first case falls back to paths under home, the second uses the variables as given, the
  // third treats relative values as unset, and the last, with no home, gives empty paths.
  const struct {
    UserPlaces places;
    const char* data;
    const char* config;
    const char* state;
  } cases[] = {
      {{"/home/bob", "", "", ""},
       "/home/bob/.local/share/vemar",
       "/home/bob/.config/vemar",
       "/home/bob/.local/state/vemar"},
      {{"/home/bob", "/d", "/c", "/s"}, "/d/vemar", "/c/vemar", "/s/vemar"},
      // A relative path in a variable counts as unset.
      {{"/home/bob", "d", "c", "s"},
       "/home/bob/.local/share/vemar",
       "/home/bob/.config/vemar",
       "/home/bob/.local/state/vemar"},
      {{"", "", "", ""}, "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(userDataFolder(c.places), c.data);
    EXPECT_EQ(userConfigFolder(c.places), c.config);
    EXPECT_EQ(userStateFolder(c.places), c.state);
  }
}

TEST(UserFolders, PicturesFolderAsXdgUserDirNamesIt) {
  // An empty file falls back to Pictures under home. $HOME in a quoted value becomes the home
  // folder, a commented line is skipped and another folder's line is ignored. A relative or
  // unquoted value counts as unset.
  const struct {
    const char* userDirs;
    const char* expected;
  } cases[] = {
      {"", "/home/bob/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/bob/Bilder"},
      {"# XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/bob/Pictures"},
      {"XDG_PICTURES_DIR=\"relative\"\n", "/home/bob/Pictures"},
      {"XDG_PICTURES_DIR=$HOME/unquoted\n", "/home/bob/Pictures"},
  };
  for (const auto& c : cases) EXPECT_EQ(picturesFolder("/home/bob", c.userDirs), c.expected);
}

TEST(UserFolders, MakeFoldersMakesTheWholePathOrSaysWhy) {
  Scratch s;
  std::string error;
  // makeFolders makes every missing level in one call, and calling it again on a path that already
  // exists still succeeds.
  EXPECT_TRUE(makeFolders(s.dir + "/a/b/c", error)) << error;
  EXPECT_TRUE(fs::is_directory(s.dir + "/a/b/c"));
  EXPECT_TRUE(makeFolders(s.dir + "/a/b/c", error)) << "already there";
  s.write("file", "x");
  // A file standing where a folder is needed makes it fail, and the error must name that file.
  EXPECT_FALSE(makeFolders(s.dir + "/file/d", error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
}

// ---- Where the data lies -------------------------------------------------------------

TEST(DataFolder, BesideTheProgramsElseInShareElseTheCurrentFolder) {
  Scratch s;
  // The tree holds a game folder with the data beside the program, an installed tree with the data
  // under share/vemar and the program under libexec/vemar, and a libexec folder with no data
  // anywhere.
  s.write("game/vemar.FNT", "x");             // a game folder
  s.write("usr/share/vemar/vemar.FNT", "x");  // an installed tree
  s.write("usr/libexec/vemar/launcher", "x");
  fs::create_directories(s.dir + "/empty/libexec/vemar");
  EXPECT_EQ(dataFolderFor(s.dir + "/game"), s.dir + "/game");
  // From libexec/vemar the data is looked for two levels up, in share/vemar, and the path comes
  // back unresolved, with its .. parts.
  EXPECT_EQ(dataFolderFor(s.dir + "/usr/libexec/vemar"),
            s.dir + "/usr/libexec/vemar/../../share/vemar");
  // With no data beside the program and none in share, the answer is empty.
  EXPECT_EQ(dataFolderFor(s.dir + "/empty/libexec/vemar"), "");
  // The data in the current folder is named as before: by its name alone.
  const fs::path home = fs::current_path();
  // When the data folder is the current folder the answer is empty, so the files are opened by
  // bare name.
  fs::current_path(s.dir + "/game");
  EXPECT_EQ(dataFolderFor(s.dir + "/game"), "");
  // Puts the working folder back, so later tests that use relative paths start from the same
  // place.
  fs::current_path(home);
}

// ---- The window's sums -----------------------------------------------------------------

TEST(WindowLayout, ThePictureIsAWholeFactorOfItsShapeCentred) {
  // The picture is 320 by 240 with aspect and 320 by 200 without. For 1920 by 1080 with aspect the
  // factor is min(1920/320, 1080/240) = 4, which gives 1280 by 960 at ((1920-1280)/2,
  // (1080-960)/2) = (320, 60). Without aspect it is min(6, 1080/200) = 5, which gives 1600 by 1000
  // at (160, 40).
  const struct {
    int scale;
    bool aspect;
    int outW, outH;
    Rect expected;
  } cases[] = {
      {0, true, 960, 720, {0, 0, 960, 720}},         {0, true, 1920, 1080, {320, 60, 1280, 960}},
      {0, false, 1920, 1080, {160, 40, 1600, 1000}}, {2, true, 1920, 1080, {640, 300, 640, 480}},
      {9, true, 960, 720, {0, 0, 960, 720}},       // a factor too large gives way
      {0, true, 100, 100, {-110, -70, 320, 240}},  // never below one
  };
  // On 100 by 100 the factor stays 1, so the picture is larger than the window and its centred
  // corner falls at (100-320)/2 = -110 and (100-240)/2 = -70.
  for (const auto& c : cases) {
    const Rect r = pictureRect(c.scale, c.aspect, c.outW, c.outH);
    EXPECT_EQ(r.x, c.expected.x) << c.scale << " " << c.outW;
    EXPECT_EQ(r.y, c.expected.y) << c.scale << " " << c.outW;
    EXPECT_EQ(r.w, c.expected.w) << c.scale << " " << c.outW;
    EXPECT_EQ(r.h, c.expected.h) << c.scale << " " << c.outW;
  }
  EXPECT_EQ(startFactor(0, true, 1920, 1050), 4);  // 960 of height leaves room for a frame
  // Factor 3 would need 720 of the 740 and is refused, so the start factor keeps more room than
  // the picture's bare height.
  EXPECT_EQ(startFactor(0, true, 1280, 740), 2);
  // A chosen factor that fits is kept.
  EXPECT_EQ(startFactor(3, true, 1920, 1050), 3);
  // A chosen factor larger than the screen allows gives way to the largest that fits, as in
  // pictureRect.
  EXPECT_EQ(startFactor(8, true, 1920, 1050), 4);
  // Without aspect the picture is 200 high per factor, yet 1050 still gives 4, not 5.
  EXPECT_EQ(startFactor(0, false, 1920, 1050), 4);
  // A screen too small even for factor 1 still gets 1.
  EXPECT_EQ(startFactor(0, true, 300, 200), 1);
}

TEST(WindowLayout, TheHandOffTextCarriesModeSizeAndPlace) {
  for (const WindowPlace& p :
       {WindowPlace{{10, 20, 960, 720}, false}, WindowPlace{{-1920, 0, 640, 480}, true}}) {
    const auto back = parseWindowPlace(windowPlaceText(p));
    ASSERT_TRUE(back.has_value()) << windowPlaceText(p);
    EXPECT_EQ(back->rect.x, p.rect.x);
    EXPECT_EQ(back->rect.y, p.rect.y);
    EXPECT_EQ(back->rect.w, p.rect.w);
    EXPECT_EQ(back->rect.h, p.rect.h);
    EXPECT_EQ(back->fullscreen, p.fullscreen);
  }
  // The text is x,y,w,h, with fullscreen as a fifth field when that mode is set.
  EXPECT_EQ(windowPlaceText({{10, 20, 960, 720}, true}), "10,20,960,720,fullscreen");
  // Rejected: empty text, three or five numbers, a zero width, a word for a number, a fifth field
  // other than fullscreen, a number too large, an empty field and a negative height. A negative x
  // is allowed, as the round trip above shows.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "a,2,3,4", "1,2,3,4,full",
                          "1,2,99999999,4", "1,,3,4", "1,2,3,-4"})
    EXPECT_FALSE(parseWindowPlace(bad).has_value()) << bad;
}

TEST(WindowLayout, ScreenshotsAreNamedByTheirTime) {
  // tm_year counts from 1900 and tm_mon from 0, and the name pads month, day, hour, minute and
  // second to two digits.
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(screenshotName(t), "vemar-2026-12-03-090507.png");
}

}  // namespace
}  // namespace vemar

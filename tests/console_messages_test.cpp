// Messages that quote a damaged file, a script or a request show its bytes,
// never send them raw: a crafted town file or key script must not be able
// to drive the player's terminal with escape sequences.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Places.h"
#include "core/console/KeyScript.h"
#include "core/console/Printable.h"
#include "sound/Song.h"
#include "tools/GlyphSource.h"
#include "tools/MapSource.h"
#include "tools/SourceText.h"
#include "tools/TitleSource.h"
#include "tools/TownSource.h"

namespace vemar {
namespace {

// Clears the screen, rings the bell, and a DEL and a high byte besides.
const std::string kCrafted = "\x1b[2J\x07\x7f\xe9";
// Each byte outside printable ASCII becomes "\x" and two lowercase hex digits, while "[2J" stays
// as typed because those bytes are printable.
const std::string kShown = "\\x1b[2J\\x07\\x7f\\xe9";

// True for any byte below space, for DEL, and for every byte from 0x80 up: exactly the bytes that
// printable must spell out.
bool hasRawBytes(const std::string& s) {
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return true;
  }
  return false;
}

TEST(Printable, ShowsEveryByteATerminalWouldActOn) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Bramoch's 12 men, ~ and \\ too", "Bramoch's 12 men, ~ and \\ too"},
      {"\x1b", "\\x1b"},
      {"\x07", "\\x07"},
      {"\x7f", "\\x7f"},
      {"\xe9", "\\xe9"},
      {"\x9b", "\\x9b"},  // the one-byte escape of some terminals
      {std::string("a\0b", 3), "a\\x00b"},
      {"line\r\n\ttab", "line\\x0d\\x0a\\x09tab"},
      {kCrafted, kShown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.text), c.shown);
    EXPECT_EQ(printable(printable(c.text)), c.shown) << "a shown text stays as it is";
  }
}

// Each kind of message that quotes what it was given, with that given the
// crafted bytes.
TEST(Printable, EveryMessageThatQuotesContentShowsItsBytes) {
  // message is a function, so each parser runs inside the checking loop. shown only has to appear
  // somewhere inside it.
  struct Case {
    const char* kind;
    std::function<std::string()> message;
    std::string shown;  // what the message must hold
  };
  // A parser that accepted the crafted script returns "no fault", so the search for the shown
  // bytes fails and names the case.
  auto keyScript = [](const std::string& script) {
    return [script] {
      try {
        parseKeyScript(script, "keys.txt");
      } catch (const KeyScriptError& e) {
        return std::string(e.what());
      }
      return std::string("no fault");
    };
  };
  // parseTownFile reports through its error string, which starts as "no fault" so that an accepted
  // file is caught.
  auto townFile = [](const std::string& text) {
    return [text] {
      TownFile town;
      std::string error = "no fault";
      parseTownFile(text, town, error);
      return error;
    };
  };
  // Works with any parser taking (text, SourceFault&). faultMessage then adds the file name and
  // the fault's line, in the "source.txt:2:" form.
  auto compiled = [](auto parse, const std::string& text) {
    return [parse, text] {
      SourceFault fault;
      fault.what = "no fault";
      parse(text, fault);
      return faultMessage("source.txt", fault);
    };
  };
  auto town = [](const std::string& text, SourceFault& fault) {
    TownSource source;
    return parseTownSource(text, source, fault);
  };
  auto glyphs = [](const std::string& text, SourceFault& fault) {
    GlyphTable table;
    return parseGlyphSource(text, table, fault);
  };
  auto map = [](const std::string& text, SourceFault& fault) {
    PlaceMap m;
    return parseMapSource(text, m, fault);
  };
  auto title = [](const std::string& text, SourceFault& fault) {
    std::vector<TitlePoint> points;
    return parseTitleSource(text, points, fault);
  };
  auto song = [](const std::string& text) {
    return [text] {
      std::string error = "no fault";
      parseSong(text, "crafted.song", error);
      return error;
    };
  };
  // "town file range" starts a number with a vertical tab, which must be shown as \x0b. "title
  // source" feeds a row of 160 bytes whose first byte is Esc.
  const Case cases[] = {
      {"key name", keyScript("ab<" + kCrafted + ">"), "keys.txt:1:3: unknown key name <" + kShown},
      {"key pause", keyScript("<Wait " + kCrafted + ">"), "<Wait " + kShown + "> needs a number"},
      {"town file number", townFile(kCrafted + ",1\r\n"), "line 1: \"" + kShown + "\" is not"},
      {"town file range",
       townFile("\x0b"
                "99999,1\r\n"),
       "line 1: \\x0b99999 is out of range"},
      {"town source entry", compiled(town, "place 3\n" + kCrafted + " 1 2\n"),
       "source.txt:2: unknown entry '" + kShown + "'"},
      {"glyph source", compiled(glyphs, "glyph " + kCrafted + " name\n"),
       "source.txt:1: '" + kShown + "' is not a glyph number"},
      {"map source", compiled(map, "place " + kCrafted + "\n"),
       "source.txt:1: '" + kShown + "' is not a place with a map"},
      {"title source", compiled(title, "title\n\x1b" + std::string(159, '.') + "\n"),
       "source.txt:2: column 1 holds '\\x1b'"},
      {"compiler fault line",
       [] {
         // The fault is built by hand with its raw bytes, so the spelling-out has to happen in
         // faultMessage itself and not only in the parsers.
         return faultMessage("a.txt", {3, "'" + kCrafted + "'"});
       },
       "a.txt:3: '" + kShown + "'"},
      {"song file", song("song " + kCrafted + "\n"),
       "crafted.song:1: \"" + kShown + "\" is no song name"},
  };
  for (const Case& c : cases) {
    const std::string message = c.message();
    // The failure output itself goes through printable, so a failing case cannot send raw bytes to
    // the test log either.
    EXPECT_NE(message.find(c.shown), std::string::npos) << c.kind << ": " << printable(message);
    EXPECT_FALSE(hasRawBytes(message)) << c.kind << ": " << printable(message);
  }
}

}  // namespace
}  // namespace vemar

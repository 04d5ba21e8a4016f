/*
 * Reads a town source of named entries, one per line, into a TownFile, then writes that file as
 * the text the game reads. TownReader goes through the lines in order and hands each one to entry,
 * which separates '...' continuations, "name: text" entries and number entries. Every PlaceData
 * and PlaceTexts slot records the line and entry that set it, so a second setting is refused with
 * a pointer to the first. After the last line, finish checks the required entries and the walker
 * references. citText writes the items in the game's read order, compileTownSource limits the size
 * and scrambles the result, and compileTownFile also matches the place number in the file name.
 */
#include "tools/TownSource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "core/console/Printable.h"

namespace vemar {

namespace {

// This is the largest value a signed 16-bit PlaceData holds; it caps every price, fee, count and
// hit value.
constexpr long kMostAmount = 32767;

// The texts that have names of their own, by PlaceTexts number.
struct NamedText {
  const char* name;
  int index;
};
// Names are matched exactly; this table both routes "name: text" entries and explains the mistake
// when such a name is written without a colon.
constexpr NamedText kNamedTexts[] = {
    {"chatter.1", kChatter1},
    {"chatter.2", kChatter2},
    {"food.greeting", kFoodGreeting},
    {"food.none", kFoodNone},
    {"food.poor", kFoodPoor},
    {"food.sold", kFoodSold},
    {"inn.offer", kInnOffer},
    {"inn.declined", kInnDeclined},
    {"inn.poor", kInnPoor},
    {"inn.accepted", kInnAccepted},
    {"temple.greeting", kTempleGreeting},
    {"temple.accepted", kTempleAccepted},
    {"temple.none", kTempleNone},
    {"temple.poor", kTemplePoor},
    {"shipwright.done", kShipwrightDone},
    {"shipwright.poor", kShipwrightPoor},
    {"shipwright.other", kShipwrightOther},
    {"shipwright.greeting", kShipwrightGreeting},
    {"store.greeting", kStoreGreeting},
    {"store.sold", kStoreSold},
    {"store.poor", kStorePoor},
    {"store.other", kStoreOther},
    {"seer.greeting", kSeerGreeting},
    {"seer.declined", kSeerDeclined},
    {"seer.poor", kSeerPoor},
    {"seer.weak", kSeerWeak},
    {"seer.answers", kSeerAnswers},
};

// Squares: the entry's name and the PlaceData pair it fills.
struct NamedSquare {
  const char* name;
  int index;
};
// Each square fills two consecutive PlaceData, the column at index and the row at index + 1,
// through square().
constexpr NamedSquare kNamedSquares[] = {
    {"food.square", kFoodSquare},
    {"weaponsmith.square", kWeaponsmithSquare},
    {"armourer.square", kArmourerSquare},
    {"inn.square", kInnSquare},
    {"inn.bed", kInnBed},
    {"temple.square", kTempleSquare},
    {"shipwright.square", kShipwrightSquare},
    {"shipwright.frigate", kShipwrightFrigate},
    {"seer.square", kSeerSquare},
};

// Amounts (prices, fees, counts): the entry's name and its first PlaceData.
struct NamedAmounts {
  const char* name;
  int index;
  int count;
  const char* usage;
};
// An entry fills `count` consecutive PlaceData starting at index; for example, "seer.fee 5 10"
// sets kSeerGold to 5 and the next slot to 10. The usage string appears in count faults.
constexpr NamedAmounts kNamedAmounts[] = {
    {"food.price", kFoodPrice, 1, "food.price N"},
    {"inn.price", kInnPrice, 1, "inn.price N"},
    {"inn.healing", kInnHealing, 1, "inn.healing N"},
    {"temple.purse", kTemplePurse, 1, "temple.purse N"},
    {"temple.restore", kTempleRestore, 1, "temple.restore N"},
    {"shipwright.prices", kShipwrightRent, 2, "shipwright.prices RENT BUY"},
    {"store.keys", kStoreKeys, 1, "store.keys PRICE"},
    {"store.sextant", kStoreSextant, 1, "store.sextant PRICE"},
    {"seer.fee", kSeerGold, 2, "seer.fee GOLD HP"},
};

// The position in these lists decides the kind: name k becomes kind k + 1, so "sword" is weapon 5
// and "chain" is armour 3.
constexpr const char* kWeaponNames[] = {"dagger", "sling", "mace",       "axe",
                                        "sword",  "bow",   "greatsword", "crossbow"};
constexpr const char* kArmourNames[] = {"cloth", "leather", "chain", "plate"};

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entries that take numbers.
bool isNumberEntry(const std::string& name) {
  // This list is used only to give a clearer fault when a number entry is written with a colon, as
  // a text would be.
  for (const NamedSquare& s : kNamedSquares) {
    if (name == s.name) return true;
  }
  for (const NamedAmounts& n : kNamedAmounts) {
    if (name == n.name) return true;
  }
  for (const char* other : {"place", "arrival", "edges", "weaponsmith.price", "armourer.price",
                            "store.square", "store.walker", "speaker", "inhabitant", "data"}) {
    if (name == other) return true;
  }
  return false;
}

// Who set a PlaceData, PlaceTexts or inhabitant slot, so that a second
// setting can name the first.
struct SetBy {
  int line = 0;
  std::string entry;
};

class TownReader {
 public:
  // Every speaker pair starts as kNoSpeakerSquare. It is written directly, not through setData, so
  // a later speaker entry is not mistaken for a second setting.
  explicit TownReader(SourceFault& fault) : fault_(fault) {
    for (int k = 0; k < kSpeakers; ++k) {
      town_.placeData[static_cast<std::size_t>(speakerSlot(k))] = kNoSpeakerSquare;
      town_.placeData[static_cast<std::size_t>(speakerSlot(k) + 1)] = kNoSpeakerSquare;
    }
  }

  bool read(const std::string& text, TownSource& source);

 private:
  // Walker references are checked only in finish, because the inhabitant they name may appear
  // later in the file.
  struct Walker {
    int line;
    std::string entry;
    int row;
  };

  // What is wrong may quote the source: its bytes are shown, never sent raw.
  bool fail(const std::string& what) {
    // Faults cite line_, which read sets to the current line and which finish moves to the entry
    // at fault.
    fault_ = {line_, printable(what)};
    return false;
  }
  bool entry(const std::string& line);
  bool numberEntry(const std::string& name, const std::vector<std::string>& values);
  bool textEntry(const std::string& name, int index, const std::string& value);
  bool continuation(const std::string& piece);
  bool checkTextPiece(int index, const std::string& piece);
  bool finish();

  // For example, "arrival 3" fails with "'arrival X Y' takes 2 numbers, found 1".
  bool count(const std::string& usage, const std::vector<std::string>& values, std::size_t n) {
    if (values.size() == n) return true;
    return fail("'" + usage + "' takes " + std::to_string(n) + (n == 1 ? " number" : " numbers") +
                ", found " + std::to_string(values.size()));
  }
  bool number(const std::string& word, const std::string& what, long lo, long hi, long& value) {
    if (parseInteger(word, lo, hi, value)) return true;
    long any = 0;
    // A second, wider parse separates a number that is out of range ("column 120 is outside
    // 0..99") from a word that is not a number at all.
    if (parseInteger(word, -2000000000L, 2000000000L, any)) {
      return fail(what + " " + word + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    }
    return fail("'" + word + "' is not a number (" + what + ")");
  }
  bool setData(int index, long value, const std::string& entryName) {
    SetBy& by = dataSetBy_[static_cast<std::size_t>(index)];
    if (by.line != 0) {
      return fail("'" + entryName + "' sets PlaceData " + std::to_string(index) +
                  ", already set on line " + std::to_string(by.line) + " by '" + by.entry + "'");
    }
    by = {line_, entryName};
    // The cast to int16 relies on every caller having checked the range beforehand.
    town_.placeData[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(value);
    return true;
  }
  bool square(const std::string& name, const std::vector<std::string>& values, int index) {
    long x = 0, y = 0;
    // The && chain stops at the first fault, so values[0] and values[1] are read only after count
    // has confirmed there are two of them.
    return count(name + " X Y", values, 2) && number(values[0], "column", 0, 99, x) &&
           number(values[1], "row", 0, 99, y) && setData(index, x, name) &&
           setData(index + 1, y, name);
  }

  SourceFault& fault_;
  TownFile town_;
  int line_ = 0;
  int place_ = 0;
  int placeLine_ = 0;
  int arrivalLine_ = 0;
  int edgesLine_ = 0;
  std::array<SetBy, kPlaceDataCount> dataSetBy_{};
  std::array<SetBy, kPlaceTextCount> textSetBy_{};
  std::array<int, kRoamingSlots> inhabitantLine_{};
  std::vector<Walker> walkers_;
  // Only a text entry for a long text sets this; every other entry resets it to -1.
  int openLongText_ = -1;  // the long text that '...' lines continue, or -1
};

bool TownReader::read(const std::string& text, TownSource& source) {
  const std::vector<std::string> lines = sourceLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // line_ is set before the entry is read, so its faults cite this line.
    line_ = static_cast<int>(i) + 1;
    if (isBlankOrComment(lines[i])) continue;
    if (!entry(lines[i])) return false;
  }
  line_ = std::max(1, static_cast<int>(lines.size()));
  if (placeLine_ == 0) return fail("the file holds no 'place N' line");
  if (!finish()) return false;
  source.place = place_;
  source.placeLine = placeLine_;
  source.town = town_;
  return true;
}

bool TownReader::entry(const std::string& raw) {
  const std::string line = withoutComment(raw);
  const std::string_view body = trimLeft(line);

  // A continuation may be indented. Everything after "..." belongs to the text, blanks included,
  // so "... more" appends " more" and keeps the words apart.
  if (body.substr(0, 3) == "...") {
    if (openLongText_ < 0) {
      return fail(
          "a '...' line continues only a long text (dialogue 10..19, seer.answers or text 38..47, "
          "52)");
    }
    return continuation(std::string(body.substr(3)));
  }
  // Any other entry closes the open long text, so a later '...' line is refused.
  openLongText_ = -1;

  // The entry's name runs to the first blank or colon.
  std::size_t end = 0;
  while (end < body.size() && body[end] != ' ' && body[end] != '\t' && body[end] != ':') ++end;
  const std::string name(body.substr(0, end));

  // 'place N' must be the first entry; any other entry before it fails.
  if (placeLine_ == 0 && name != "place") return fail("expected 'place N' first");

  // Texts: "name: text", "remark K: text", "dialogue K: text", "text N: text".
  const bool numbered = name == "remark" || name == "dialogue" || name == "text";
  int textIndex = -1;
  std::size_t colon = std::string::npos;
  if (numbered) {
    std::size_t at = end;
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
    std::size_t numberEnd = at;
    while (numberEnd < body.size() && body[numberEnd] != ':' && body[numberEnd] != ' ') ++numberEnd;
    // The number ends at a colon or a blank (not a tab), so "remark 3 : x" fails: a blank, not a
    // colon, follows the 3.
    const std::string word(body.substr(at, numberEnd - at));
    if (numberEnd >= body.size() || body[numberEnd] != ':') {
      return fail("'" + name + "' is written '" + name + " N: text'");
    }
    long k = 0;
    if (name == "remark") {
      // Remark numbers lie below kFirstDialogueSpeaker and dialogue numbers at or above it, and
      // both go through speakerText. "text N" can reach the same slots directly, and a collision
      // is then caught in textEntry.
      if (!number(word, "remark number", 0, kFirstDialogueSpeaker - 1, k)) return false;
      textIndex = speakerText(static_cast<int>(k));
    } else if (name == "dialogue") {
      if (!number(word, "dialogue number", kFirstDialogueSpeaker, kSpeakers - 1, k)) return false;
      textIndex = speakerText(static_cast<int>(k));
    } else {
      if (!number(word, "PlaceTexts number", 0, kPlaceTextCount - 1, k)) return false;
      textIndex = static_cast<int>(k);
    }
    colon = numberEnd;
  } else {
    for (const NamedText& t : kNamedTexts) {
      if (name == t.name) textIndex = t.index;
    }
    if (textIndex >= 0) {
      if (end >= body.size() || body[end] != ':')
        return fail("'" + name + "' is written '" + name + ": text'");
      colon = end;
    }
  }
  if (textIndex >= 0) {
    // Only one blank after the colon is dropped, so "name:  x" keeps a leading blank, which
    // textEntry then refuses.
    std::string value(body.substr(colon + 1));
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);
    // A numbered text is labelled "remark 3" or "text 40" in duplicate faults; a named text uses
    // its own name.
    std::string label = numbered ? std::string(body.substr(0, colon)) : name;
    return textEntry(label, textIndex, value);
  }

  // A colon after a name that is not a text means either a number entry written as a text or an
  // unknown name.
  if (end < body.size() && body[end] == ':') {
    if (isNumberEntry(name)) return fail("'" + name + "' takes numbers, not a text");
    return fail("unknown text entry '" + name + ":'");
  }
  // The values are the words after the name; for example, "arrival 12 40" gives "12" and "40".
  std::vector<std::string> values = wordsOf(body.substr(end));
  return numberEntry(name, values);
}

bool TownReader::numberEntry(const std::string& name, const std::vector<std::string>& values) {
  long a = 0, b = 0, c = 0;
  // Only places 1..10 are towns or castles.
  if (name == "place") {
    if (placeLine_ != 0) {
      return fail("'place' is given twice (first on line " + std::to_string(placeLine_) + ")");
    }
    if (!count("place N", values, 1) || !number(values[0], "town or castle", 1, 10, a))
      return false;
    place_ = static_cast<int>(a);
    placeLine_ = line_;
    return true;
  }
  if (name == "arrival") {
    if (arrivalLine_ != 0) {
      return fail("'arrival' is given twice (first on line " + std::to_string(arrivalLine_) + ")");
    }
    if (!count("arrival X Y", values, 2) || !number(values[0], "column", 0, 99, a) ||
        !number(values[1], "row", 0, 99, b)) {
      return false;
    }
    town_.arrivalX = static_cast<int>(a);
    town_.arrivalY = static_cast<int>(b);
    arrivalLine_ = line_;
    return true;
  }
  if (name == "edges") {
    if (!count("edges W E N S", values, 4)) return false;
    // W and E are columns and N and S are rows, stored in order from kEdgeWest to kEdgeWest + 3.
    for (int i = 0; i < 4; ++i) {
      if (!number(values[static_cast<std::size_t>(i)], i < 2 ? "edge column" : "edge row", 0, 99,
                  a) ||
          !setData(kEdgeWest + i, a, name)) {
        return false;
      }
    }
    edgesLine_ = line_;
    return true;
  }
  for (const NamedSquare& s : kNamedSquares) {
    if (name == s.name) return square(name, values, s.index);
  }
  for (const NamedAmounts& n : kNamedAmounts) {
    if (name != n.name) continue;
    if (!count(n.usage, values, static_cast<std::size_t>(n.count))) return false;
    for (int i = 0; i < n.count; ++i) {
      if (!number(values[static_cast<std::size_t>(i)], "amount", 0, kMostAmount, a) ||
          !setData(n.index + i, a, name)) {
        return false;
      }
    }
    return true;
  }
  if (name == "weaponsmith.price" || name == "armourer.price") {
    const bool weapons = name == "weaponsmith.price";
    const int kinds = weapons ? 8 : 4;
    const std::string item = weapons ? "weapon" : "armour";
    if (!count(name + (weapons ? " W BUY SELL" : " A BUY SELL"), values, 3)) return false;
    long kind = 0;
    const std::string wanted = lowered(values[0]);
    for (int k = 0; k < kinds; ++k) {
      // The name match ignores case, so "Sword" gives kind 5. A word that matches no name is then
      // read as a number 1..kinds below.
      if (wanted == (weapons ? kWeaponNames[k] : kArmourNames[k])) kind = k + 1;
    }
    if (kind == 0) {
      if (!parseInteger(values[0], -2000000000L, 2000000000L, kind)) {
        return fail("'" + values[0] + "' is no " + item +
                    (weapons ? " (1..8, Dagger..Crossbow)" : " (1..4, Cloth..Plate)"));
      }
      if (kind < 1 || kind > kinds) {
        return fail(item + " " + values[0] + " is outside 1.." + std::to_string(kinds) +
                    (weapons ? " (Hands and Emara are never traded)" : " (Skin is never traded)"));
      }
    }
    if (!number(values[1], "buy price", 0, kMostAmount, b) ||
        !number(values[2], "sell price", 0, kMostAmount, c)) {
      return false;
    }
    // The sell price must be below the buy price unless the buy price is 0. For example, buy 0
    // with sell 7 passes, while buy 10 with sell 10 fails.
    if (b > 0 && c >= b) {
      return fail("the sell price " + values[2] + " is not below the buy price " + values[1]);
    }
    // Kind k uses the pair at the square index + 2k, so kind 1 directly follows the square's own
    // pair; a sword (kind 5) uses index + 10 and + 11.
    const int first = (weapons ? kWeaponsmithSquare : kArmourerSquare) + 2 * static_cast<int>(kind);
    return setData(first, b, name) && setData(first + 1, c, name);
  }
  if (name == "store.square") {
    return square(name, values, kStoreSquare);
  }
  if (name == "store.walker") {
    if (!count("store.walker ROW", values, 1) || !number(values[0], "inhabitant row", 1, 15, a))
      return false;
    walkers_.push_back({line_, name, static_cast<int>(a)});
    // A walker is stored as the negated inhabitant row in the column slot, with 0 in the row slot.
    // It shares kStoreSquare with store.square, so giving both is refused as a second setting.
    return setData(kStoreSquare, -a, name) && setData(kStoreSquare + 1, 0, name);
  }
  if (name == "speaker") {
    if (values.empty() || !number(values[0], "speaker", 0, kSpeakers - 1, a)) {
      // When number has already failed, the fault is set and only false is returned.
      return values.empty() ? fail("'speaker' is written 'speaker K X Y' or 'speaker K walker ROW'")
                            : false;
    }
    const int k = static_cast<int>(a);
    const std::string label = "speaker " + values[0];
    if (values.size() == 3 && values[1] == "walker") {
      if (!number(values[2], "inhabitant row", 0, 15, b)) return false;
      walkers_.push_back({line_, label, static_cast<int>(b)});
      // Speakers accept walker row 0, stored as 0; that is why a standing speaker in column 0 is
      // refused below.
      return setData(speakerSlot(k), -b, label) && setData(speakerSlot(k) + 1, 0, label);
    }
    if (values.size() != 3)
      return fail("'speaker' is written 'speaker K X Y' or 'speaker K walker ROW'");
    if (!number(values[1], "column", 0, 99, b) || !number(values[2], "row", 0, 99, c)) return false;
    if (b == 0) {
      return fail(
          "a speaker standing in column 0 would read as a walker of inhabitant row 0; "
          "write 'speaker K walker 0' for that");
    }
    // The kNoSpeakerSquare prefill is not recorded in dataSetBy_, so this first real setting
    // passes.
    return setData(speakerSlot(k), b, label) && setData(speakerSlot(k) + 1, c, label);
  }
  if (name == "inhabitant") {
    if (!count("inhabitant S X Y GLYPH HITS UNDER", values, 6)) return false;
    long s = 0, x = 0, y = 0, glyph = 0, hits = 0, under = 0;
    if (!number(values[0], "inhabitant slot", 0, 15, s) || !number(values[1], "column", 0, 99, x) ||
        !number(values[2], "row", 0, 99, y) ||
        !number(values[3], "glyph", 0, kTileCodes - 1, glyph) ||
        !number(values[4], "hits", 0, kMostAmount, hits) ||
        !number(values[5], "tile under", 0, kTileCodes - 1, under)) {
      return false;
    }
    // Slots range over 0..15, and each may be given only once; the line recorded here is what
    // finish checks walkers against.
    int& seen = inhabitantLine_[static_cast<std::size_t>(s)];
    if (seen != 0) {
      return fail("inhabitant " + values[0] + " is given twice (first on line " +
                  std::to_string(seen) + ")");
    }
    seen = line_;
    // Only these five fields are set here; citText writes 7 columns for each slot.
    MonsterSlot& slot = town_.inhabitants[static_cast<std::size_t>(s)];
    slot.x = static_cast<std::int16_t>(x);
    slot.y = static_cast<std::int16_t>(y);
    slot.glyph = static_cast<std::int16_t>(glyph);
    slot.hits = static_cast<std::int16_t>(hits);
    slot.underTile = static_cast<std::int16_t>(under);
    return true;
  }
  if (name == "data") {
    if (!count("data N V", values, 2) ||
        !number(values[0], "PlaceData number", 0, kPlaceDataCount - 1, a) ||
        !number(values[1], "value", -32768, 32767, b)) {
      return false;
    }
    // A raw "data" entry goes through setData too, so it collides with a named entry on the same
    // PlaceData, and each fault names the other.
    return setData(static_cast<int>(a), b, "data " + values[0]);
  }
  for (const NamedText& t : kNamedTexts) {
    // A text name without its colon gets a fault that shows the right form.
    if (name == t.name) return fail("'" + name + "' is written '" + name + ": text'");
  }
  return fail("unknown entry '" + name + "'");
}

bool TownReader::checkTextPiece(int index, const std::string& piece) {
  for (unsigned char c : piece) {
    if (c == '"') return fail("a text may not hold a double quote");
    if (c < 32 || c > 126) {
      return fail(c == '\t' ? std::string("a text may not hold a tab")
                            : "a text holds only printable ASCII characters, not the byte " +
                                  std::to_string(c));
    }
    // Commas are allowed only in texts that citText escapes to '>'; for the same reason a literal
    // '>' in those texts is refused.
    if (c == ',' && !textTakesCommas(index)) {
      return fail(
          "this text may not hold a comma: only remarks and dialogues (PlaceTexts 28..47) may");
    }
    if (c == '>' && textTakesCommas(index)) {
      return fail("a '>' in a remark or dialogue would read back as a comma");
    }
  }
  return true;
}

bool TownReader::textEntry(const std::string& label, int index, const std::string& value) {
  // The duplicate check comes before the content checks, so even a refused text records its
  // setter; reading stops at the fault anyway.
  SetBy& by = textSetBy_[static_cast<std::size_t>(index)];
  if (by.line != 0) {
    return fail("'" + label + "' sets PlaceTexts " + std::to_string(index) +
                ", already set on line " + std::to_string(by.line) + " by '" + by.entry + "'");
  }
  by = {line_, label};
  if (!value.empty() && value.front() == ' ') {
    return fail("a text may not begin with a blank (the game skips it)");
  }
  if (!checkTextPiece(index, value)) return false;
  // Long texts have no length limit here, because citText cuts them into pieces; only the whole
  // output size is checked later.
  if (!isLongText(index) && value.size() > kTownTextMost) {
    return fail("the text is " + std::to_string(value.size()) +
                " characters long, at most 250 fit");
  }
  town_.placeTexts[static_cast<std::size_t>(index)] = value;
  // Opening a long text lets the following '...' lines append to it until any other entry appears.
  if (isLongText(index)) openLongText_ = index;
  return true;
}

bool TownReader::continuation(const std::string& piece) {
  const auto index = static_cast<std::size_t>(openLongText_);
  // The blank rule applies only while the long text is still empty; after that a leading blank
  // joins words.
  if (town_.placeTexts[index].empty() && !piece.empty() && piece.front() == ' ') {
    return fail("a text may not begin with a blank (the game skips it)");
  }
  if (!checkTextPiece(openLongText_, piece)) return false;
  town_.placeTexts[index] += piece;
  return true;
}

bool TownReader::finish() {
  // Missing-entry faults cite the 'place' line, since they belong to no line of their own.
  line_ = placeLine_;
  if (arrivalLine_ == 0)
    return fail("'arrival X Y' is missing: where does the adventurer stand on arrival?");
  if (edgesLine_ == 0) return fail("'edges W E N S' is missing: where is the town left?");
  for (const Walker& w : walkers_) {
    if (inhabitantLine_[static_cast<std::size_t>(w.row)] == 0) {
      line_ = w.line;
      return fail("'" + w.entry + "' walks as inhabitant " + std::to_string(w.row) +
                  ", but no inhabitant " + std::to_string(w.row) + " is given");
    }
  }
  for (int index = 0; index < kPlaceTextCount; ++index) {
    if (isLongText(index) && town_.placeTexts[static_cast<std::size_t>(index)] == "*") {
      line_ = textSetBy_[static_cast<std::size_t>(index)].line;
      return fail("a long text may not be only '*' (the mark that ends a long text)");
    }
  }
  return true;
}

void putLine(std::string& out, const std::string& item) {
  out += item;
  out += "\r\n";
}

std::string escaped(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), ',', '>');
  return out;
}

}  // namespace

bool isLongText(int index) {
  // Long texts are the dialogue texts plus the seer's answers; comma texts run from the first
  // speaker text to the last dialogue text.
  return (index >= kFirstDialogueText && index <= kLastDialogueText) || index == kSeerAnswers;
}
bool textTakesCommas(int index) { return index >= kFirstSpeakerText && index <= kLastDialogueText; }

bool parseTownSource(const std::string& text, TownSource& source, SourceFault& fault) {
  TownReader reader(fault);
  return reader.read(text, source);
}

// No piece after the first begins with a blank, and the rest never becomes exactly "*". For
// example, "ab cd" with most 3 gives "ab " and "cd", and "abc*" with most 3 gives "ab" and "c*".
std::vector<std::string> longTextPieces(const std::string& text, std::size_t most) {
  std::vector<std::string> pieces;
  if (most < 2) most = 2;
  std::size_t start = 0;
  // Leading blanks of the whole text cannot be kept; the reader refuses them.
  while (start < text.size() && text[start] == ' ') ++start;
  while (start < text.size()) {
    std::size_t cut = std::min(start + most, text.size());
    if (cut < text.size()) {
      // The next piece must not begin with a blank: cut before a non-blank.
      std::size_t back = cut;
      while (back > start && text[back] == ' ') --back;
      // The cut moves back to the last non-blank, so the next piece starts with it; in "ab  cd"
      // with most 3, the cut falls before 'b', giving "a".
      if (back > start) {
        cut = back;
      } else {
        while (cut < text.size() && text[cut] == ' ')
          ++cut;  // a run of blanks: keep it in this piece
      }
      // Nor may the rest be exactly "*": leave one more character to it.
      if (cut < text.size() && text.compare(cut, std::string::npos, "*") == 0) {
        // Stepping back past blanks keeps the piece non-empty and makes the next piece start with
        // a non-blank, longer than "*".
        std::size_t earlier = cut - 1;
        while (earlier > start && text[earlier] == ' ') --earlier;
        // With no earlier non-blank, this piece takes the whole rest, even if that is longer than
        // most.
        cut = earlier > start ? earlier : text.size();
      }
    }
    pieces.push_back(text.substr(start, cut - start));
    start = cut;
  }
  return pieces;
}

std::string citText(const TownFile& town) {
  std::string out;
  // Writes PlaceData first..last inclusive, one decimal number per line.
  auto numbers = [&](int first, int last) {
    for (int i = first; i <= last; ++i)
      putLine(out, std::to_string(town.placeData[static_cast<std::size_t>(i)]));
  };
  auto texts = [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      const std::string& t = town.placeTexts[static_cast<std::size_t>(i)];
      putLine(out, textTakesCommas(i) ? escaped(t) : t);
    }
  };
  auto longTexts = [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      const std::string& t = town.placeTexts[static_cast<std::size_t>(i)];
      // Each long text ends with a "*" line, so an empty long text is written as that line alone.
      for (const std::string& piece : longTextPieces(textTakesCommas(i) ? escaped(t) : t))
        putLine(out, piece);
      putLine(out, "*");
    }
  };

  // The order in which the game reads the items.
  putLine(out, std::to_string(town.arrivalX));
  putLine(out, std::to_string(town.arrivalY));
  numbers(kEdgeWest, kEdgeSouth);
  texts(kChatter1, kChatter2);
  numbers(kFoodSquare, kFoodSquare + 1);
  texts(kFoodGreeting, kFoodGreeting);
  numbers(kFoodPrice, kFoodPrice + 1);
  texts(kFoodNone, kFoodSold);
  // This one range writes the weaponsmith, armourer and inn data together, which relies on their
  // PlaceData being contiguous.
  numbers(kWeaponsmithSquare, kInnBed + 1);
  texts(kInnOffer, kInnAccepted);
  numbers(kTempleSquare, kTempleRestore);
  texts(kTempleGreeting, kTemplePoor);
  numbers(kShipwrightSquare, kShipwrightFrigate + 1);
  texts(kShipwrightDone, kStoreOther);
  // speakerSlot(kSpeakers) - 1 is the row slot of the last speaker, so this covers the store
  // square and every speaker pair.
  numbers(kStoreSquare, speakerSlot(kSpeakers) - 1);
  texts(kFirstSpeakerText, kFirstDialogueText - 1);
  longTexts(kFirstDialogueText, kLastDialogueText);
  for (const MonsterSlot& slot : town.inhabitants) {
    // Each inhabitant slot is written as 7 numbers, slot after slot.
    for (int c = 0; c < 7; ++c) putLine(out, std::to_string(slot.column(c)));
  }
  numbers(kSeerSquare, kSeerHits);
  texts(kSeerGreeting, kSeerWeak);
  longTexts(kSeerAnswers, kSeerAnswers);
  return out;
}

bool compileTownSource(const std::string& text, TownSource& source, std::string& cit,
                       SourceFault& fault) {
  TownSource parsed;
  if (!parseTownSource(text, parsed, fault)) return false;
  std::string plain = citText(parsed.town);
  // The limit applies to the unscrambled text; the fault cites the source's last line.
  if (plain.size() > kCitMostBytes) {
    fault = {std::max(1, static_cast<int>(sourceLines(text).size())),
             "the compiled town file would be " + std::to_string(plain.size()) +
                 " bytes, more than the 10000 the game reads; shorten the texts"};
    return false;
  }
  // source is assigned only on success, so a failed compile leaves the caller's source unchanged.
  source = parsed;
  cit = scrambleCit(std::move(plain));
  return true;
}

bool compileTownFile(const std::string& text, const std::string& path, std::string& output,
                     SourceFault& fault) {
  TownSource town;
  std::string cit;
  if (!compileTownSource(text, town, cit, fault)) return false;
  int named = 0;
  // The name is checked only when the file is named place<n>.town; any other name is accepted as
  // it is.
  if (placeNumberFromFileName(path, ".town", named) && named != town.place) {
    fault = {town.placeLine, "the file is named for place " + std::to_string(named) +
                                 " but describes place " + std::to_string(town.place)};
    return false;
  }
  output = std::move(cit);
  return true;
}

}  // namespace vemar

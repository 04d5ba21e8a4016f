// A town or castle as a whole: its edges and arrival, the townsfolk as the
// town file places them, the squares the adventurer can stand on, and what
// single places need (Vemar's king and cook, Bramoch's royal squares and
// king's greeting, the clue givers of River Bend, the book in Emara, the
// store of Lost, the name row of Ludden, Coel's informant, the alien of
// Doe Shameh). The shops and the speakers have files of their own.
#include "tools/content_check_town.h"

#include <cctype>

namespace vemar::checker {

const MonsterSlot& inhabitant(const TownFile& t, int row) {
  static const MonsterSlot nobody;
  if (row < 0 || row >= kRoamingSlots) return nobody;
  return t.inhabitants[static_cast<std::size_t>(row)];
}

bool TownCheck::checkFrame() {
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    if (pd(i) < 0 || pd(i) > 99) {
      fault("edge " + std::to_string(i) + " (PlaceData " + std::to_string(i) + ") is " +
            std::to_string(pd(i)) + ", outside the map's 0..99: that way never leads out");
    }
  }
  const int ax = town_.arrivalX, ay = town_.arrivalY;
  if (!inside(ax, ay)) {
    fault("the arrival " + squareText(ax, ay) + " lies outside the map");
    return false;
  }
  if (isEdge(ax, ay)) {
    fault(ax, ay, "the adventurer arrives on an edge and would leave at once");
    ok = false;
  }
  if (!walksInTown(place_, cell(map_, ax, ay))) {
    fault(ax, ay,
          "the adventurer arrives on " + tileWord(cell(map_, ax, ay)) + ", where no one can stand");
    ok = false;
  }
  if (pt(0).empty() || pt(1).empty())
    fault("the idle chatter (PlaceTexts 0 and 1) must both be written");
  return ok;
}

void TownCheck::computeReach() {
  Marks seen(kSide * kSide, 0);
  spread(seen, {{town_.arrivalX, town_.arrivalY}}, [&](int x, int y) {
    if (!walksInTown(place_, cell(map_, x, y))) return Step::Blocked;
    return isEdge(x, y) ? Step::Leaves : Step::Open;
  });
  standable_ = seen;
  bool leaves = false;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (!seen[static_cast<std::size_t>(index100(x, y))]) continue;
      if (isEdge(x, y)) {
        leaves = true;
        standable_[static_cast<std::size_t>(index100(x, y))] = 0;  // stepping there leaves the town
      }
    }
  }
  if (!leaves) {
    fault(town_.arrivalX, town_.arrivalY,
          "no edge of the town can be reached from the arrival: the adventurer could never leave");
  }
}

void TownCheck::checkInhabitants() {
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = inhabitant(town_, s);
    if (!m.used()) continue;
    const std::string who = "townsperson " + std::to_string(s);
    if (!inside(m.x, m.y)) {
      fault(who + " stands at " + squareText(m.x, m.y) + ", outside the map");
      continue;
    }
    if (!isFigure(m.glyph)) {
      fault(m.x, m.y,
            who + " is drawn as TileCode " + std::to_string(m.glyph) + ", which is no figure");
    }
    // The map may hold the ground under a townsperson or the townsperson
    // himself (the game draws him there on arrival either way).
    const int drawn = cell(map_, m.x, m.y);
    if (drawn == m.glyph && drawn != m.underTile) {
      const bool ground =
          m.glyph == 21 ? m.underTile == kWater : (m.underTile < 4 || m.underTile == kCobblestone);
      if (!ground) {
        fault(m.x, m.y,
              who + " remembers TileCode " + std::to_string(m.underTile) +
                  " underfoot, where no townsperson walks; he would leave it behind him");
      }
    } else if (drawn != m.underTile) {
      fault(m.x, m.y,
            who + " remembers TileCode " + std::to_string(m.underTile) +
                " underfoot, but the map holds " + std::to_string(drawn) + " there");
    }
    if (m.x == town_.arrivalX && m.y == town_.arrivalY)
      fault(m.x, m.y, who + " stands where the adventurer arrives");
    for (int o = 0; o < s; ++o) {
      const MonsterSlot& other = inhabitant(town_, o);
      if (other.used() && other.x == m.x && other.y == m.y) {
        fault(m.x, m.y,
              who + " and townsperson " + std::to_string(o) + " stand on the same square");
      }
    }
    if (place_ == 1 && m.glyph >= 14 && m.glyph <= 22) {
      // In Vemar such figures are met with "- NO ONE THERE -" after whatever they say.
      for (int k = 0; k < 20; ++k) {
        if (pd(56 + 2 * k) <= 0 && -pd(56 + 2 * k) == s && !pt(28 + k).empty()) {
          fault(m.x, m.y,
                who + " speaks as speaker " + std::to_string(k) + " but is drawn as TileCode " +
                    std::to_string(m.glyph) + ", which Vemar answers with \"- NO ONE THERE -\"");
        }
      }
    }
  }
}

// Townsfolk walk at random over the squares a townsperson may enter; one
// who can never come beside the adventurer cannot be spoken to.
bool TownCheck::walkerAddressable(int row) const {
  const MonsterSlot& m = inhabitant(town_, row);
  if (!m.used() || !inside(m.x, m.y)) return false;
  Marks roam(kSide * kSide, 0);
  const bool swims = m.glyph == 21;
  spread(roam, {{m.x, m.y}}, [&](int x, int y) {
    const int t = cell(map_, x, y);
    const bool may = swims ? t == kWater : (t < 4 || t == kCobblestone);
    return may ? Step::Open : Step::Blocked;
  });
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (roam[static_cast<std::size_t>(index100(x, y))] && addressable(x, y)) return true;
    }
  }
  return false;
}

void TownCheck::checkPlaceRules() {
  auto fixedSpeakerAt = [&](int x, int y, int from, int to) {
    for (int k = from; k <= to; ++k) {
      if (pd(56 + 2 * k) == x && pd(57 + 2 * k) == y && !pt(28 + k).empty()) return k;
    }
    return -1;
  };
  switch (place_) {
    case 1:
      if (fixedSpeakerAt(50, 11, 10, 19) < 0)
        fault(50, 11, "the king of Vemar must stand here with a keyword text (a speaker 10..19)");
      if (!inhabitant(town_, 7).used()) {
        fault("the castle cook (townsperson 7) is missing");
      } else if (!walkerAddressable(7)) {
        fault(inhabitant(town_, 7).x, inhabitant(town_, 7).y,
              "the castle cook (townsperson 7) cannot be spoken to");
      }
      break;
    case 2: {
      for (const Square& r : {Square{63, 35}, Square{75, 35}}) {
        if (!addressable(r.x, r.y)) fault(r.x, r.y, "the royal square cannot be addressed");
      }
      const std::string& t = pt(41);
      // Arriving here, the king's text keeps its first 8 characters, hears the
      // adventurer's name and "I have been expecting thee.|", and then its
      // last 278 characters, which must begin with an entry.
      if (t.empty()) {
        fault(
            "speaker 13 (PlaceTexts 41), whom the game greets with the adventurer's name, has no "
            "text");
      } else if (t.size() < 8 + 1 + 278) {
        fault("speaker 13's text (PlaceTexts 41) is " + std::to_string(t.size()) +
              " characters; the greeting splice keeps its first 8 and last 278, so it needs at "
              "least 287");
      } else {
        if (t.substr(0, 8).find('|') != std::string::npos)
          fault("speaker 13's text (PlaceTexts 41) has a \"|\" in its first 8 characters");
        const std::size_t tail = t.size() - 278;
        if (t[tail - 1] != '|' || !std::isupper(static_cast<unsigned char>(t[tail]))) {
          fault(
              "speaker 13's text (PlaceTexts 41): its last 278 characters must begin with a "
              "keyword entry (a \"|\" before them)");
        }
      }
      break;
    }
    case 3: {
      const std::string& strong = pt(38);
      if (strong.empty()) {
        fault(
            "speaker 10 (PlaceTexts 38), who tells of STRONG and STRONGER to the wise, has no "
            "text");
      } else if (strong.find('|') != 48) {
        fault(
            "speaker 10's greeting (PlaceTexts 38) must be 48 characters before its first \"|\" "
            "(the wise hear a clue spliced after 49)");
      }
      if (pd(56 + 34) != 22 || pd(57 + 34) != 78)
        fault(22, 78, "speaker 17 must stand here to reveal the dispelling clue");
      const std::string& clue = pt(45);
      if (clue.empty()) {
        fault("speaker 17 (PlaceTexts 45), who reveals the dispelling clue, has no text");
      } else if (clue.find('|') != 46) {
        fault(
            "speaker 17's greeting (PlaceTexts 45) must be 46 characters before its first \"|\" "
            "(the clue is spliced after 47)");
      }
      break;
    }
    case 4:
      if (!canStand(18, 84))
        fault(18, 84, "the book of TREOWTH is read standing here, but no one can stand here");
      break;
    case 6:
      if (!inhabitant(town_, 13).used()) {
        fault("townsperson 13, who sets the dispelling clue going, is missing");
      } else if (!walkerAddressable(13)) {
        fault(inhabitant(town_, 13).x, inhabitant(town_, 13).y,
              "townsperson 13 cannot be spoken to");
      }
      if (!keepsService(town_, services()[7]))
        fault("Lost must keep the general store (keys and the sextant)");
      break;
    case 8:
      for (int s = 0; s < kRoamingSlots; ++s) {
        const MonsterSlot& m = inhabitant(town_, s);
        if (m.used() && m.y == 16 && m.x >= 22 && m.x <= 35) {
          fault(m.x, m.y,
                "townsperson " + std::to_string(s) +
                    " stands where the adventurer's name is written (row 16, 22..35)");
        }
      }
      if (town_.arrivalY == 16 && town_.arrivalX >= 22 && town_.arrivalX <= 35) {
        fault(town_.arrivalX, town_.arrivalY, "the adventurer arrives where his name is written");
      }
      break;
    case 9:
      if (!addressable(9, 51)) fault(9, 51, "the informant cannot be addressed");
      if (!inhabitant(town_, 3).used())
        fault("townsperson 3, whom the informant points out, is missing");
      break;
    case 10:
      if (pt(38).empty()) fault("the alien speaker 10 (PlaceTexts 38) has no text");
      break;
    default:
      break;
  }
}

void TownCheck::run() {
  if (place_ == 8) {
    // The adventurer's name is written into row 16 as letters, which no one
    // walks through.
    for (int x = 22; x <= 35; ++x) map_[static_cast<std::size_t>(index100(x, 16))] = kFirstLetter;
  }
  checkInhabitants();
  // Townsfolk walk away from where they are drawn: their squares count as
  // the ground they stand on.
  for (int r = 0; r < kRoamingSlots; ++r) {
    const MonsterSlot& m = inhabitant(town_, r);
    if (m.used() && inside(m.x, m.y) && cell(map_, m.x, m.y) == m.glyph)
      map_[static_cast<std::size_t>(index100(m.x, m.y))] = static_cast<std::uint8_t>(m.underTile);
  }
  if (!checkFrame()) return;
  computeReach();
  checkServices();
  checkSpeakers();
  checkSquareSharing();
  checkPlaceRules();
}

}  // namespace vemar::checker

namespace vemar {

using namespace checker;

void checkTown(const GameContent& content, int place, ContentFaults& faults) {
  const MapBuffer* m = content.map(place);
  const TownFile* t = content.town(place);
  if (m == nullptr || t == nullptr) {
    faults.push_back(atPlace(place) + std::string(placeName(place)) +
                     " cannot be checked: its map or town file is missing");
    return;
  }
  TownCheck(place, *m, *t, faults).run();
}

}  // namespace vemar

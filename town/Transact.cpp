// The Transact command: who stands on the square the adventurer addresses,
// and what they say or sell.
#include <string>

#include "core/Direction.h"
#include "core/Game.h"
#include "core/Places.h"
#include "core/SongRequests.h"
#include "core/Tones.h"
#include "core/View.h"
#include "sound/Sound.h"
#include "town/Town.h"
#include "town/TownCommon.h"

namespace vemar {

namespace {

// Lent to speaker 17's text for a single conversation: it is placed after the first 47 characters,
// and its closing '|' ends the DISPELLING answer before the full original text follows.
const std::string kDispellingClue =
    "DISPELLINGCombine the letters in this way: Kehol, Fire, Mysti, Deceit, and Water.|";

// Three squares count as royal: one in Castle Vemar and two on row 35 of Castle Bramoch.
bool isRoyalSquare(int place, int x, int y) {
  return (place == kCastleVemar && x == 50 && y == 11) ||
         (place == kCastleBramoch && y == 35 && (x == 63 || x == 75));
}

// Depends on the tile numbers running unbroken from kAdventurer to kOrc and from kSkeleton to
// kBalron.
bool isPerson(int tile) {
  return (tile >= kAdventurer && tile <= kOrc) || (tile >= kSkeleton && tile <= kBalron) ||
         tile == kLady || tile == kGuard;
}

// The first service whose square is the target runs its exchange.
bool runService(Game& g, int x, int y) {
  const auto& d = g.placeData;
  // placeData keeps each square as an x entry with its y in the next entry.
  auto at = [&](int entry) {
    return d[static_cast<std::size_t>(entry)] == x && d[static_cast<std::size_t>(entry) + 1] == y;
  };
  // The checks run in order, so the first match wins; the comma operator runs the service and then
  // yields true.
  if (at(kFoodSquare)) return foodCounter(g), true;
  if (at(kWeaponsmithSquare)) return weaponsmith(g), true;
  if (at(kArmourerSquare)) return armourer(g), true;
  if (at(kInnSquare)) return inn(g), true;
  if (at(kTempleSquare)) return temple(g), true;
  if (at(kSeerSquare)) return seer(g), true;
  if (at(kShipwrightSquare)) return shipwright(g), true;
  // The storekeeper can stand on a fixed square or be a walking townsperson.
  if (storeKeeperAt(g, x, y)) return generalStore(g), true;
  if (g.currentPlace == kVillageCoel && x == 62 && y == 77) return healer(g), true;
  return false;
}

}  // namespace

bool storeKeeperAt(const Game& g, int x, int y) {
  // A negative entry names a MonsterTable row: -5 checks row 5. Any other entry is a fixed x.
  const int e = g.placeData[kStoreSquare];
  if (e < 0) return townsfolkAt(g, -e, x, y);
  return e == x && g.placeData[kStoreSquare + 1] == y;
}

bool townsfolkAt(const Game& g, int row, int x, int y) {
  if (row < 0 || row >= kRoamingSlots) return false;
  const MonsterSlot& m = g.monsters[static_cast<std::size_t>(row)];
  return m.used() && m.x == x && m.y == y;
}

bool speakerAt(const Game& g, int k, int x, int y) {
  const int e = g.placeData[static_cast<std::size_t>(speakerSlot(k))];
  // Only a positive entry is a fixed x. Zero and negative entries go to townsfolkAt, so 0 checks
  // row 0.
  if (e > 0) return e == x && g.placeData[static_cast<std::size_t>(speakerSlot(k) + 1)] == y;
  return townsfolkAt(g, -e, x, y);
}

void transact(Game& g) {
  Console& con = g.con;
  const int place = g.currentPlace;
  int x = g.stat(posX), y = g.stat(posY);
  // Above ground the player picks the target, and a refusal ends the command. Below ground the
  // target is the square faced: 0 north, 1 south, 2 east, 3 west. Any other value addresses the
  // player's own square.
  if (!isBelowGround(place)) {
    Direction direction = Direction::None;
    askDirection(g, x, y, direction);
    if (direction == Direction::None) return;
  } else {
    switch (g.stat(facingOrLight)) {
      case 0:
        --y;
        break;
      case 1:
        ++y;
        break;
      case 2:
        ++x;
        break;
      case 3:
        --x;
        break;
      default:
        break;
    }
  }

  const bool royal = isRoyalSquare(place, x, y);
  // The king's song starts here; keywordDialogue switches back to the place's music when the talk
  // ends.
  if (royal && g.stat(musicOn) == 1) startSong(con, "king");

  con.print("");
  const int tile = tileAt(g, x, y);

  // Row 7 in Castle Vemar fills food back up to 100. The command ends there, before any service is
  // checked.
  if (place == kCastleVemar && townsfolkAt(g, 7, x, y)) {
    if (g.stat(food) < 100) {
      con.print(
          "Thou doest seem short on supplies, my   lord.  Here, have some of ours with the King's "
          "compliments.");
      g.stat(food) = 100;
    } else {
      con.print("Soup's on!");
    }
    return;
  }
  // This only marks the clue stage; the transaction carries on as usual.
  if (place == kTownLost && townsfolkAt(g, 13, x, y)) g.stat(clueStage) = 1;

  // Outside towns, only the tile that is there decides the reply.
  if (!isTownPlace(place)) {
    transactOutside(g, tile);
    return;
  }

  if (runService(g, x, y)) return;

  std::string& clueText = g.placeTexts[speakerText(17)];
  // The splice happens only while clueStage is 255, and only at square (22,78) of River Bend.
  const bool spliced = place == kTownRiverBend && x == 22 && y == 78 && g.stat(clueStage) == 255;
  const std::string loadedText = spliced ? clueText : std::string();
  if (spliced) clueText = clueText.substr(0, 47) + kDispellingClue + clueText;

  // This square reports where the walker in row 3 stands, as "x,y".
  if (place == kVillageCoel && x == 9 && y == 51) {
    const MonsterSlot& walker = g.monsters[3];
    con.print("");
    con.print(std::to_string(walker.x) + "," + std::to_string(walker.y));
    return;
  }

  bool spoke = false;
  // Every speaker on the square answers. Speakers below kFirstDialogueSpeaker recite their whole
  // text; the rest hold a keyword dialogue.
  for (int k = 0; k < kFirstDialogueSpeaker; ++k) {
    if (speakerAt(g, k, x, y)) {
      con.print(g.placeTexts[static_cast<std::size_t>(speakerText(k))]);
      spoke = true;
    }
  }
  for (int k = kFirstDialogueSpeaker; k < kSpeakers; ++k) {
    if (speakerAt(g, k, x, y)) {
      keywordDialogue(g, k, royal);
      spoke = true;
    }
  }

  // A monster tile in Castle Vemar answers nothing, even after a speaker has spoken.
  if (place == kCastleVemar && tile >= kOrc && tile <= kBalron) {
    con.print("- NO ONE THERE -");
    errorTone(g);
    return;
  }

  // The clue was lent for this one conversation: her words come back as
  // the town gave them, however short they are.
  if (spliced) clueText = loadedText;
  // Stage 255 lasts for a single transaction.
  if (g.stat(clueStage) == 255) g.stat(clueStage) = 0;
  if (spoke) return;

  if (isPerson(tile)) {
    // r is 0, 1 or 2. On 2 in Emara, a coin toss made while wornArmour is below 3 gives
    // "Peasant!".
    const int r = g.random(3);
    if (r == 0) {
      con.print("Hello.");
    } else if (r == 1) {
      con.print(g.placeTexts[kChatter1]);
    } else if (place == kTownEmara && g.random(2) == 0 && g.stat(wornArmour) < 3) {
      con.print("Peasant!");
    } else {
      con.print(g.placeTexts[kChatter2]);
    }
  } else {
    con.print("- NO ONE THERE -");
    errorTone(g);
  }
  if (g.stat(clueStage) == 255) g.stat(clueStage) = 0;
}

void transactOutside(Game& g, int tile) {
  Console& con = g.con;
  // Row 51 matches neither corpse and ends with "NO ONE THERE".
  if (tile == kCastleWizard && g.stat(posY) <= 50) {
    con.print("The corpse of Queen Osmae");
  } else if (tile == kCastleWizard && g.stat(posY) >= 52) {
    con.print("The corpse of King Ormac");
  } else if (tile == kAdventurer || tile == kPerson) {
    con.print("Help me!");
  } else if ((tile >= kThief && tile <= kOrc) || (tile >= kSkeleton && tile <= kBalron)) {
    static const char* const threats[3] = {"Die scum!", "Death to Vemar!", "Prepare to die!"};
    con.print(threats[g.random(3)]);
  } else {
    con.print("- NO ONE THERE -");
    errorTone(g);
  }
}

void keywordDialogue(Game& g, int speaker, bool royal) {
  Console& con = g.con;
  const std::string& text = g.placeTexts[static_cast<std::size_t>(speakerText(speaker))];
  // The greeting runs up to the first '|', or is the whole text when there is none.
  const std::string greeting = text.substr(0, text.find('|'));
  const bool alien = g.currentPlace == kVillageDoeShameh && speaker == 10;
  con.print(greeting);
  if (royal && g.currentPlace == kCastleVemar) {
    con.print("");
    con.print("Welcome, " + g.persona.adventurerName + ".");
  }
  for (;;) {
    con.setColour(2);
    con.print(">", End::Stay);
    con.setColour(7);
    const std::string word = upperCase(con.inputLine(""));
    if (word.empty() || word == "BYE") break;
    if (word == "LOOK") {
      con.print(greeting);
      continue;
    }
    const std::size_t at = text.find("|" + word);
    if (at != std::string::npos) {
      const std::size_t start = at + 1 + word.size();
      const std::size_t end = text.find('|', start);
      con.print(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    } else if (royal && word == "NO") {
      con.print("Let me heal thy wounds.");
      for (int i = 0; i < 15; ++i) {
        // Fifteen random pitches from 300 to 1200 Hz, in steps of 100.
        const int frequency = 300 + 100 * g.random(10);
        playTone(g, frequency, 1, 75 + g.random(30));
      }
      con.setBackground(9);
      playTone(g, 300, 18, 30);
      con.setBackground(0);
      g.stat(hitPoints) = g.stat(hitMaximum);
      showStatusValue(g, 33, 5, g.stat(hitPoints));
    } else {
      con.print(alien ? "Zz-bfath mits phttz." : "With that I can not help thee.");
    }
  }
  if (alien) {
    con.print("Kr shlabitz.");
  } else if (royal && g.currentPlace == kCastleVemar) {
    con.print("Fare thee well, my friend.");
  } else {
    con.print("Good bye.");
  }
  if (royal && g.stat(musicOn) == 1) playPlaceMusic(g);
}

}  // namespace vemar

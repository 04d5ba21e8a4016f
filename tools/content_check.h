#pragma once
// The content checker: proves that the compiled world in a game folder keeps
// every rule the game leans on. The fixed squares sit where the spells and
// the town people expect them, every entrance can be walked or sailed to,
// every dungeon level can be reached down its ladders, every service and
// speaker can be addressed, and the Wizard can be reached in the besieged
// castle. Each fault is one line: "place N (x, y): what is wrong",
// "place N, level L (x, y): ..." in a dungeon, or "file:line: ..." for a
// town file that does not read.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Places.h"

namespace vemar {

// The compiled places of a game folder: the maps of places -1..16 and the
// town files of places 1..10. A place whose files are missing is absent.
struct GameContent {
  std::array<std::optional<MapBuffer>, 18> maps;  // place p at index p + 1
  std::array<std::optional<TownFile>, 11> towns;  // place p at index p (1..10)

  const MapBuffer* map(int place) const;
  const TownFile* town(int place) const;
  void setMap(int place, const MapBuffer& bytes);
  void setTown(int place, const TownFile& town);
};

using ContentFaults = std::vector<std::string>;

// Reads place<n>.dat (n = -1..16) and place<n>.cit (n = 1..10) from a
// folder. A missing, short or unreadable file is a fault; its place stays
// absent.
GameContent readGameContent(const std::string& folder, ContentFaults& faults);

// The checks, each adding its faults. A check that needs a place which is
// absent says so.
void checkWorldMap(const GameContent& content, ContentFaults& faults);
void checkTown(const GameContent& content, int place, ContentFaults& faults);
void checkDungeon(int place, const MapBuffer& image, ContentFaults& faults);
void checkSpiritWorld(const MapBuffer& image, ContentFaults& faults);
void checkSiegeCastle(const GameContent& content, ContentFaults& faults);
// Across the dungeons: one of them must reach the altar of Wisdom.
void checkAltarOfWisdom(const GameContent& content, ContentFaults& faults);
// Every spell word and search word that no fixed text of the game teaches
// must be spoken by someone in the towns.
void checkTeachings(const GameContent& content, ContentFaults& faults);

// All of the above for a whole world.
ContentFaults checkContent(const GameContent& content);
// Reads a game folder and checks it.
ContentFaults checkGameFolder(const std::string& folder);

}  // namespace vemar

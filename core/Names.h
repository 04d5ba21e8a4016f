#pragma once
// The game's numbers by their names: the places, the tile codes, the slots
// of a town's PlaceData and PlaceTexts, and the requests a command leaves in
// currentPlace. The game, the data compilers, the content checker and the
// tests all take them from here, so that a number means one thing
// everywhere. The values are those stored in the maps, the town files, the
// save and the state dump, and never change.

namespace vemar {

// ---- Places: the values of currentPlace -------------------------------------

inline constexpr int kSiegeCastle = -1;  // Bramoch besieged, where the Wizard waits
inline constexpr int kWorldMap = 0;
inline constexpr int kCastleVemar = 1;
inline constexpr int kCastleBramoch = 2;
inline constexpr int kTownRiverBend = 3;
inline constexpr int kTownEmara = 4;
inline constexpr int kTownYew = 5;
inline constexpr int kTownLost = 6;
inline constexpr int kTownBarrenSheol = 7;
inline constexpr int kVillageLudden = 8;
inline constexpr int kVillageCoel = 9;
inline constexpr int kVillageDoeShameh = 10;
inline constexpr int kDungeonMysti = 11;
inline constexpr int kDungeonKehol = 12;
inline constexpr int kDungeonOfFire = 13;
inline constexpr int kDungeonDeceit = 14;
inline constexpr int kDungeonOfWater = 15;
inline constexpr int kSpiritWorld = 16;  // laid out as a dungeon

// The castles, towns and villages, which have town files and townsfolk.
inline constexpr int kFirstTown = kCastleVemar;
inline constexpr int kLastTown = kVillageDoeShameh;
inline constexpr int kFirstDungeon = kDungeonMysti;
inline constexpr int kLastDungeon = kDungeonOfWater;

// Places 1..10: a castle, a town or a village.
constexpr bool isTownPlace(int place) { return place >= kFirstTown && place <= kLastTown; }
// The places with a town's edges and a town's data: the towns and the
// besieged castle.
constexpr bool hasTownData(int place) { return place == kSiegeCastle || isTownPlace(place); }
// Places 11..15.
constexpr bool isDungeon(int place) { return place >= kFirstDungeon && place <= kLastDungeon; }
// The dungeons and the spirit world: 40 squares wide, levels of 20 rows.
constexpr bool isBelowGround(int place) { return place > kLastTown; }

// ---- Transition requests: left in currentPlace for the turn loop ------------

inline constexpr int kToSpiritWorld = 255;   // MAVETH: into the spirit world
inline constexpr int kToYashabSquare = 254;  // ANASTASIS: back to the living at (19, 42)
inline constexpr int kToWorldMap = -10;      // SEQUITU: out of a dungeon
inline constexpr int kToSiegeCastle = -100;  // EMETH: into the besieged castle
inline constexpr int kWizardKilled = -1000;  // the quest's end at the next endTurn

// ---- Tile codes: one map byte, which is also its glyph number ----------------

// Places 10 and below (the world map, castles, towns, villages, the besieged
// castle).
inline constexpr int kTrees = 0;
inline constexpr int kDungeonEntrance = 1;
inline constexpr int kBrush = 2;
inline constexpr int kGrass = 3;
inline constexpr int kFountain = 4;
inline constexpr int kWater = 5;  // fire in castle 2 and the besieged castle
inline constexpr int kVillageEntrance = 6;
inline constexpr int kTownEntrance = 7;
inline constexpr int kCastleEntrance = 8;
inline constexpr int kCobblestone = 9;

// The same codes below ground (the dungeons and the spirit world).
inline constexpr int kPlainFountain = 0;  // tastes good
inline constexpr int kAltar = 1;
inline constexpr int kChest = 2;
inline constexpr int kGround = 3;
inline constexpr int kHealingFountain = 4;
inline constexpr int kFoulFountain = 6;
inline constexpr int kExit = 7;
inline constexpr int kLadderUp = 8;
inline constexpr int kLadderDown = 9;

// Everywhere.
inline constexpr int kAdventurer = 10;  // drawn at the view's centre; on maps a person too
inline constexpr int kPerson = 11;
inline constexpr int kThief = 12;
inline constexpr int kCleric = 13;
inline constexpr int kOrc = 14;
inline constexpr int kClosedDoor = 15;
inline constexpr int kLockedDoor = 16;
inline constexpr int kSkeleton = 17;
inline constexpr int kDevil = 18;
inline constexpr int kWizard = 19;
inline constexpr int kDragon = 20;
inline constexpr int kSeamonster = 21;
inline constexpr int kBalron = 22;
inline constexpr int kWall = 23;
inline constexpr int kLady = 24;
inline constexpr int kGuard = 25;
inline constexpr int kCastleWizard = 26;  // holds the besieged castle; elsewhere a royal corpse
inline constexpr int kHurtFlash = 27;
inline constexpr int kFrigate = 28;  // on the world map; aboard, the adventurer's figure
inline constexpr int kBlank = 29;
inline constexpr int kLetterA = 30;  // signs: the letters "A".."Z" are codes 30..55
inline constexpr int kLetterZ = 55;
// What fills a dungeon level's buffer after its four border rows of water,
// where no one ever comes.
inline constexpr int kPastTheLevel = 32;

// The glyph records after the tile codes: the dungeon pictures of codes 0..9
// (records 56..65) and of the wall, and the fire of Bramoch, exchanged into
// place when a dungeon or castle 2 is entered.
inline constexpr int kDungeonGlyphs = 56;
inline constexpr int kDungeonWallGlyph = 66;
inline constexpr int kFireGlyph = 67;

// ---- PlaceData: the numbers of a town's file --------------------------------
// A square is two slots, its column and then its row.

// The edges: a step onto this column (west, east) or row (north, south)
// leaves the town.
inline constexpr int kEdgeWest = 0;
inline constexpr int kEdgeEast = 1;
inline constexpr int kEdgeNorth = 2;
inline constexpr int kEdgeSouth = 3;
inline constexpr int kFoodSquare = 4;
inline constexpr int kFoodPrice = 6;
// Weapon W (1..8) costs kWeaponsmithSquare + 2W and sells for the slot after.
inline constexpr int kWeaponsmithSquare = 8;
// Armour A (1..4) costs kArmourerSquare + 2A and sells for the slot after.
inline constexpr int kArmourerSquare = 26;
inline constexpr int kInnSquare = 36;
inline constexpr int kInnPrice = 38;
inline constexpr int kInnHealing = 39;  // at most this many hit points less one
inline constexpr int kInnBed = 40;      // a square: where the guest wakes
inline constexpr int kTempleSquare = 42;
inline constexpr int kTemplePurse = 44;    // gold the purse must hold per gold offered
inline constexpr int kTempleRestore = 45;  // hit points restored per gold offered
inline constexpr int kShipwrightSquare = 46;
inline constexpr int kShipwrightRent = 48;
inline constexpr int kShipwrightBuy = 49;
inline constexpr int kShipwrightFrigate = 50;  // a square of the world map: her berth
// The general store: a square, or when its column is below 0, the walking
// townsperson of MonsterTable row minus that value.
inline constexpr int kStoreSquare = 52;
inline constexpr int kStoreKeys = 54;
inline constexpr int kStoreSextant = 55;
// The 20 speakers: speaker K's square at kFirstSpeaker + 2K, or when its
// column is 0 or below, the walking townsperson of row minus that value.
// Speakers 0..9 say a remark, 10..19 hold a keyword dialogue.
inline constexpr int kFirstSpeaker = 56;
inline constexpr int kSpeakers = 20;
inline constexpr int kFirstDialogueSpeaker = 10;
inline constexpr int kSeerSquare = 96;
inline constexpr int kSeerGold = 98;
inline constexpr int kSeerHits = 99;

constexpr int speakerSlot(int k) { return kFirstSpeaker + 2 * k; }

// ---- PlaceTexts: the texts of a town's file --------------------------------

inline constexpr int kChatter1 = 0;  // what a townsperson says idly
inline constexpr int kChatter2 = 1;
inline constexpr int kFoodGreeting = 2;
inline constexpr int kFoodNone = 3;
inline constexpr int kFoodPoor = 4;
inline constexpr int kFoodSold = 5;
inline constexpr int kInnOffer = 6;
inline constexpr int kInnDeclined = 7;
inline constexpr int kInnPoor = 8;
inline constexpr int kInnAccepted = 9;
inline constexpr int kTempleGreeting = 10;
inline constexpr int kTempleAccepted = 11;
inline constexpr int kTempleNone = 12;
inline constexpr int kTemplePoor = 13;
inline constexpr int kShipwrightDone = 14;
inline constexpr int kShipwrightPoor = 15;
inline constexpr int kShipwrightOther = 18;
inline constexpr int kShipwrightGreeting = 19;
inline constexpr int kStoreGreeting = 20;
inline constexpr int kStoreSold = 21;
inline constexpr int kStorePoor = 23;
inline constexpr int kStoreOther = 27;
// What speaker K says: a remark (K 0..9) or a keyword dialogue (K 10..19),
// at kFirstSpeakerText + K. The dialogues, 38..47, are long texts.
inline constexpr int kFirstSpeakerText = 28;
inline constexpr int kFirstDialogueText = 38;
inline constexpr int kLastDialogueText = 47;
inline constexpr int kSeerGreeting = 48;
inline constexpr int kSeerDeclined = 49;
inline constexpr int kSeerPoor = 50;
inline constexpr int kSeerWeak = 51;
inline constexpr int kSeerAnswers = 52;  // a long text too

constexpr int speakerText(int k) { return kFirstSpeakerText + k; }

}  // namespace vemar

// Calling forth a new adventurer: the name, the send-off and persona.dat.
#include "core/Persona.h"
#include "core/SongRequests.h"
#include "launcher/Launcher.h"

namespace vemar {

namespace {

// What every adventurer starts with; the two music flags come from the
// command line.
void giveStartingStats(PersonaStats& s, int musicChoice) {
  // Every stat not named below stays 0.
  s.fill(0);
  s[posX] = 0;
  s[posY] = 2;
  s[hitPoints] = 100;
  s[magicPoints] = 0;
  s[food] = 100;
  s[gold] = 100;
  s[hitMaximum] = 100;
  s[strength] = 20;
  s[agility] = 20;
  s[stamina] = 20;
  s[wisdom] = 0;
  s[readiedWeapon] = 1;  // the dagger
  s[wornArmour] = 1;     // the cloth
  // The first two weapon slots and the first two armour slots each hold one item.
  s[weaponCount + 0] = 1;
  s[weaponCount + 1] = 1;
  s[armourCount + 0] = 1;
  s[armourCount + 1] = 1;
  // Music sets both flags, so the adventurer starts with music playing, and the main game loads
  // its FM tables when musicOption is 1.
  s[musicOption] = static_cast<std::int16_t>(musicChoice);
  s[musicOn] = static_cast<std::int16_t>(musicChoice);
  // Starting at 1 means the first hit-maximum raise in endTurn needs experience of at least 20,
  // since 1 < 20 / 10.
  s[hitMaxRaises] = 1;
}

// The send-off: the figures here are those of giveStartingStats.
constexpr std::string_view kSendOff[] = {
    "",
    "STRENGTH: 20       AGILITY: 20",
    "STAMINA: 20",
    "",
    "HIT POINTS: 100",
    "HIT MAXIMUM: 100",
    "",
    "MAGIC POINTS: 0",
    "",
    "FOOD: 100",
    "GOLD: 100",
    "",
    "Thou hast in thine hand a single,",
    "unchristened dagger and some",
    "handed-down cloth armour.",
    "",
    "King Hadmir wishes thee well on thy",
    "quest.  But know ye this: that of this",
    "day, not one adventurer has yet",
    "returned.",
    "",
    "",
};

// Forty columns of blanks between the two double walls, one inner line of the story box.
std::string boxLine() {
  std::string line(40, ' ');
  line.front() = '\xBA';
  line.back() = '\xBA';
  return line;
}

}  // namespace

// Start column that roughly centres a name of this length. A 6-letter name starts at 17, and an
// empty name at 20.
int nameColumn(int length) {
  if (length <= 1) return 20;
  if (length == 2) return 19;
  if (length <= 5) return 18;
  if (length == 6) return 17;
  if (length <= 9) return 16;
  if (length == 10) return 15;
  if (length <= 13) return 14;
  return 13;
}

// Capitalises the first letter and lower-cases the rest, so "MORGAN" becomes "Morgan".
std::string adventurerNameFrom(const std::string& typed) {
  std::string name = typed;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char& c = name[i];
    if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

Persona newPersona(const std::string& name, int musicChoice) {
  Persona p;
  giveStartingStats(p.stats, musicChoice);
  p.adventurerName = name;
  p.monsters.fill(MonsterSlot{});  // every slot empty: -1, -1, 0, 0, 0, 0, 0
  p.turnCount = 0;
  return p;
}

std::string readAdventurerName(Launcher& l) {
  Console& con = l.con;
  std::string name;
  for (;;) {
    const std::string key = con.waitKey();
    // Keys longer than one character become '\0' and fall through to the bell.
    char c = key.size() == 1 ? key[0] : '\0';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool done = false;
    if (c >= 'A' && c <= 'Z') {
      // Letters beyond kMaxNameLength are refused with the bell, so the name never grows past it.
      if (static_cast<int>(name.size()) < kMaxNameLength) {
        name.push_back(c);
      } else {
        con.bell();
      }
    } else if (c == '\b') {
      if (name.empty()) {
        con.bell();
      } else {
        name.pop_back();
      }
    } else if (c == '\r') {
      if (name.empty()) {
        con.bell();
      } else {
        done = true;
      }
    } else {
      con.bell();  // digits, blanks, marks and the extended keys
    }
    // Centred near column 20; the two blanks behind wipe what a longer
    // name left there.
    const int length = static_cast<int>(name.size());
    // Printing starts at column 10, and the blanks move the name to its column: 3 letters give 18
    // - 10 = 8 blanks, so the name starts at 18.
    con.locate(21, 10, true);
    con.print(std::string(static_cast<std::size_t>(nameColumn(length) - 10), ' ') + name + "  ",
              End::Stay);
    if (done) return name;
  }
}

bool createCharacter(Launcher& l, std::string& error) {
  Console& con = l.con;
  con.fillBox(8, 120, 311, 183, 0);
  con.locate(17, 6, true);
  con.print("Hail and well met, o most noble", End::Stay);
  con.locate(18, 4, true);
  con.print("adventurer.  By what name dost thou", End::Stay);
  con.locate(19, 15, true);
  con.print("call thyself?", End::Stay);

  const std::string name = adventurerNameFrom(readAdventurerName(l));

  // Rows 16 to 23 of the story box are blanked before the send-off screen.
  for (int row = 16; row <= 23; ++row) {
    con.locate(row, 1, true);
    con.print(boxLine(), End::Stay);
  }
  if (l.musicChoice == 1) startSong(con, "send");

  con.setTextMode(40);
  con.setColour(15);
  con.print("Greetings, " + name + "!  Thou art...");
  for (const std::string_view line : kSendOff) con.print(line);
  con.print("PRESS ANY KEY TO BEGIN THY JOURNEY...", End::Stay);
  con.waitKey();

  con.clearScreen();
  con.locate(10, 13, true);
  con.print("THOU ART SENT...", End::Stay);

  // From here the old adventurer is gone.
  std::string why;
  const std::string file = l.path("persona.dat");
  // On failure nothing is started. The error goes back to the menu, which ends the launcher
  // through fatal.
  if (!writePersonaFile(file, newPersona(name, l.musicChoice), why)) {
    error = "cannot write " + file + ": " + why;
    return false;
  }
  return true;
}

}  // namespace vemar

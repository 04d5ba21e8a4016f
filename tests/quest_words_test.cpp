// Who teaches what: every word of power and every clue the quest needs is
// really said by its speaker, walked to and asked in the running game.
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Journey.h"

namespace vemar {
namespace {

using namespace test;
using namespace test::quest;

// One row per speaker: the test enters `place` by its entrance, walks beside `speaker`, asks each
// of `words` in turn, and then requires the lines of `said` to appear in order in what follows the
// last "Transact". It also requires that the refusal line is absent and that every entry of
// `state` matches the saved state.
struct Teaching {
  const char* name;
  int place;
  Square speaker;  // a fixed square, or {-1, row} for a townsperson who walks
  std::vector<std::string> words;
  std::vector<std::string> said;                  // each must be in the answers, in this order
  std::map<int, int> persona;                     // what the adventurer must be to hear it
  std::map<std::string, std::string> state = {};  // what the talk leaves behind
};

// Lets googletest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Teaching& t) { return out << t.name; }

// Chain armour for the castles, a full purse, and enough agility that the
// walk is never cut short.
std::map<int, int> fit(const std::map<int, int>& extra = {}) {
  // Armour kind 3 is both worn and owned once. Entries of `extra` are assigned afterwards, so they
  // override these; for example, fit({{keys, 1}}) keeps the armour and adds one key.
  std::map<int, int> p{{wornArmour, 3}, {armourCount + 3, 1}, {gold, 2000}, {agility, 200}};
  for (const auto& [k, v] : extra) p[k] = v;
  return p;
}

// Each `name` becomes the test's name through the instantiation below, so names must be unique and
// made only of letters and digits. `place` indexes PlaceTable, whose entrance square is where the
// adventurer starts.
const std::vector<Teaching> kTeachings = {
    {"ElderBedeZoe",
     8,
     {17, 7},
     {"WORD", "ZOE"},
     {"The word of Ludden is Zoe", "It worketh only in"},
     fit()},
    {"MotherHildTherapeno", 8, {38, 7}, {"MENDING"}, {"The mending word is Therapeno"}, fit()},
    {"KingHadmirGivesTheQuest",
     1,
     {50, 11},
     {"WIZARD", "QUEST"},
     {"Welcome, Bob.", "Find the Wizard who holdeth Bramoch", "Slay the Wizard of Bramoch"},
     fit()},
    {"CaptainHaraldThanatos", 1, {35, 21}, {"DEATH"}, {"The word is Thanatos"}, fit()},
    {"MerewinEido",
     1,
     {35, 47},
     {"WISDOM", "SEEING"},
     {"ninth level of", "The seeing word is Eido"},
     fit()},
    {"HerewardDagAcron",
     6,
     {36, 27},
     {"HOMING"},
     {"Dag Acron.  Speak it on the grass just", "X 23,"},
     fit()},
    {"AldwinYashabAndMaveth",
     6,
     {58, 41},
     {"LEAPING", "DEATH"},
     {"Yashab, the leaping word.  Stand at", "X 19, Y 42", "X 18, Y 38", "word of death Maveth"},
     fit()},
    {"CenricStartsTheDispelling",
     6,
     {-1, 13},
     {"DISPELLING"},
     {"Speak the", "truth spell, Aletheia."},
     fit(),
     {{"clueStage", "1"}}},
    {"EadwigTreowth", 4, {26, 86}, {"WORD"}, {"Treowth.  The old word for truth."}, fit()},
    {"AelfgifuHaelan", 4, {55, 92}, {"MENDING"}, {"The great mending word is Haelan."}, fit()},
    {"WigmundAnastasisAndEmara",
     4,
     {28, 68},
     {"RISING", "EMARA"},
     {"The word of rising is Anastasis.", "in a grave between four", "three paces south and three"},
     fit()},
    {"WistanRaah", 5, {30, 30}, {"TRACKER"}, {"The tracker's word is Raah."}, fit()},
    {"OswyHoratos", 5, {57, 52}, {"LIGHT"}, {"The lighting word is Horatos."}, fit()},
    {"EardwulfSequitu", 9, {-1, 3}, {"FOLLOWING"}, {"The following word is Sequitu."}, fit()},
    {"GrimhildNashab", 7, {32, 46}, {"SWEEP"}, {"The sweeping word is Nashab."}, fit()},
    // Behind the gaol's locked door, jimmied with the one key carried.
    {"ThePrisonerOfBarrenSheol",
     7,
     {68, 15},
     {"WIZARD", "EMARA", "ARMOUR"},
     {"Come at", "him from the north.", "Only with Emara in thy hand", "Go in thy bare skin"},
     fit({{keys, 1}}),
     {{"keys", "0"}}},
    {"LeofricBadal",
     10,
     {60, 60},
     {"FORD", "PARTING"},
     {"at X 82, Y 61", "The parting word is Badal."},
     fit()},
    // Osric's stronger words come only to the wise.
    {"OsricSphazoForTheWise",
     3,
     {53, 72},
     {"STRONG", "STRONGER"},
     {"'Sphazo' shall cleanse the land", "Only King Bramoch's men know the secret."},
     fit({{wisdom, 50}})},
    {"WulfstanShalabThanatos",
     2,
     {85, 60},
     {"STRONGER"},
     {"The word is", "Shalab Thanatos."},
     fit()},
    {"KingOrmacExpectsTheAdventurer",
     2,
     {63, 35},
     {"TRUTH"},
     {"Bob.  I have", "been expecting thee.", "Speak the true word within these walls"},
     fit()},
};

class QuestTeaching : public ::testing::TestWithParam<Teaching> {};

TEST_P(QuestTeaching, TheSpeakerSaysIt) {
  const Teaching& t = GetParam();
  // The persona is copied so that the entrance position can be written over any position it
  // carries, which leaves the typed "E" standing at the place's entrance.
  std::map<int, int> p = t.persona;
  p[posX] = PlaceTable[t.place].x;
  p[posY] = PlaceTable[t.place].y;
  Journey j(freshPersona("Bob", p));
  j.type("E");
  // A negative x means no fixed square, and the y is then passed as the inhabitant's number
  // instead.
  const std::string face =
      t.speaker.x < 0 ? j.walkBesideInhabitant(t.speaker.y) : j.walkBeside(t.speaker);
  ASSERT_FALSE(face.empty()) << "no way to the speaker\n" << j.s.transcript;
  j.talk(face, t.words);
  j.play();
  const std::string talk = after(j.s.transcript, "Transact");
  // Each line is searched for from the end of the previous match. With "Yashab..." then "X 19, Y
  // 42", the second must come after the first, and text already matched is never counted twice.
  std::size_t at = 0;
  for (const auto& line : t.said) {
    const std::size_t found = talk.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" in\n" << talk;
    at = found + line.size();
  }
  // Without this, a speaker who fell back to the refusal yet happened to echo a fragment could
  // still pass.
  EXPECT_FALSE(contains(talk, "With that I can not help thee.")) << talk;
  // The map's operator[] yields an empty string for a key the run never wrote, so a missing key
  // fails against any non-empty expected value.
  for (const auto& [name, value] : t.state) EXPECT_EQ(j.s.state[name], value) << name;
  expectGoldenRun(j.s);
}

// The lambda turns each row's `name` into the generated test's suffix, for example
// Speakers/QuestTeaching.TheSpeakerSaysIt/OswyHoratos.
INSTANTIATE_TEST_SUITE_P(Speakers, QuestTeaching, ::testing::ValuesIn(kTeachings),
                         [](const auto& info) { return std::string(info.param.name); });

// One paid question put to a seer; `fee` and `blood` are the exact gold and approximate hit points
// the answer must cost.
struct Seeing {
  const char* name;
  int place;
  Square seer;
  const char* question;
  const char* answer;  // the start of what the seer says
  int fee;             // gold
  int blood;           // hit points
};

std::ostream& operator<<(std::ostream& out, const Seeing& s) { return out << s.name; }

class QuestSeer : public ::testing::TestWithParam<Seeing> {};

// The seers sell one answer each for gold and blood.
TEST_P(QuestSeer, AnswersForGoldAndBlood) {
  const Seeing& q = GetParam();
  // fit() supplies the purse of 2000 gold that the fee is later subtracted from.
  Journey j(
      freshPersona("Bob", fit({{posX, PlaceTable[q.place].x}, {posY, PlaceTable[q.place].y}})));
  j.type("E");
  const std::string face = j.walkBeside(q.seer);
  ASSERT_FALSE(face.empty());
  // Read after the walk and before the question, so only the seer's price is measured.
  const int hits = number(j.s.state, "hitPoints");
  // The conversation is typed as raw keys instead of through talk(), so exactly one question is
  // put.
  j.type("T" + face + "Y" + q.question + "<Enter>");
  j.play();
  const std::string talk = after(j.s.transcript, "Transact");
  // The answer must begin on the line directly after the echoed question, exactly as typed;
  // "treowth" is echoed in lower case.
  EXPECT_TRUE(contains(talk, std::string("YOU SAY -- ") + q.question + "\n" + q.answer)) << talk;
  EXPECT_EQ(number(j.s.state, "gold"), 2000 - q.fee);
  // Tolerance of one hit point; for example, with 1999 hit points and a blood price of 15,
  // anything from 1983 to 1985 passes.
  EXPECT_NEAR(number(j.s.state, "hitPoints"), hits - q.blood, 1)
      << "a point may grow back in the turn";
  expectGoldenRun(j.s);
}

// Two seers, each asked two questions; the Emara seer charges 80 gold and 15 hit points, the
// Bramoch seer 100 and 20.
INSTANTIATE_TEST_SUITE_P(
    Kingdom, QuestSeer,
    ::testing::Values(
        Seeing{"EmaraOnTreowth",
               4,
               {61, 81},
               "treowth",
               "It is the word that openeth the great",
               80,
               15},
        Seeing{"EmaraOnYashab", 4, {61, 81}, "YASHAB", "The leaping word.", 80, 15},
        Seeing{"BramochOnEmeth", 2, {44, 84}, "EMETH", "The true word.", 100, 20},
        Seeing{"BramochOnArmour", 2, {44, 84}, "ARMOUR", "In the true Bramoch no armour", 100, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// The wise battle mage keeps his stronger words from the unwise.
TEST(QuestTeachingRefused, OsricTurnsAwayTheUnwise) {
  // Wisdom 49 is one short of the 50 that OsricSphazoForTheWise uses, which pins the threshold
  // from both sides.
  Journey j(freshPersona("Bob", fit({{posX, 93}, {posY, 73}, {wisdom, 49}})));
  j.type("E");
  const std::string face = j.walkBeside({53, 72});
  ASSERT_FALSE(face.empty());
  j.talk(face, {"STRONG"});
  j.play();
  const std::string talk = after(j.s.transcript, "Transact");
  EXPECT_FALSE(contains(talk, "Sphazo")) << talk;
  EXPECT_TRUE(contains(talk, "Come back when thy wisdom is fifty or")) << talk;
  expectGoldenRun(j.s);
}

// The king heals whoever answers NO, and the castle cook feeds the hungry.
TEST(QuestTeachingRefused, TheRoyalHouseholdLooksAfterTheAdventurer) {
  // Seven hit points and twelve food give both the healing and the feeding something to restore.
  Journey j(freshPersona("Bob", fit({{posX, 68}, {posY, 37}, {hitPoints, 7}, {food, 12}})));
  j.type("E");
  const std::string king = j.walkBeside({50, 11});
  ASSERT_FALSE(king.empty());
  // NO is asked of the king first, so the healing happens before the cook is approached.
  j.talk(king, {"NO"});
  const std::string cook = j.walkBesideInhabitant(7);
  ASSERT_FALSE(cook.empty());
  j.type("T" + cook);
  j.play();
  EXPECT_TRUE(contains(j.s.transcript, "Let me heal thy wounds.")) << j.s.transcript;
  EXPECT_TRUE(contains(j.s.transcript, "Fare thee well, my friend.")) << j.s.transcript;
  EXPECT_TRUE(contains(after(j.s.transcript, "Transact"), "Here, have some of ours with the"))
      << j.s.transcript;
  // The cook's gift sets food to exactly 100, while the king's healing only has to reach at least
  // 100 hit points.
  EXPECT_EQ(j.s.state["food"], "100");
  EXPECT_GE(std::stoi(j.s.state["hitPoints"]), 100);
  expectGoldenRun(j.s);
}

}  // namespace
}  // namespace vemar

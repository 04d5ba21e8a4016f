/*
 * Handles the Use command below ground. useCommand dispatches on the tile the adventurer stands
 * on: fountains do nothing, heal fully, or wound, and altars on levels 3, 5, 7 and 9 raise one
 * attribute in exchange for a sacrifice. useAltar reads the offered word and then the amount from
 * the console. It either raises the attribute, capped at kApex, or rejects the offer, wounding the
 * adventurer, flashing and calling adventurerDeath.
 */
#include <cctype>

#include "core/Death.h"
#include "core/Game.h"
#include "core/Text.h"
#include "core/Tones.h"
#include "core/View.h"
#include "world/World.h"

namespace vemar {

namespace {

constexpr int kApex = 99;

struct Altar {
  int level;
  const char* name;
  int attribute;      // the stat raised
  const char* offer;  // the sacrifice accepted
};

// One altar stands on each odd level from the third down.
constexpr Altar kAltars[] = {
    {3, "Agility", agility, "GOLD"},
    {5, "Strength", strength, "GOLD"},
    {7, "Stamina", stamina, "GOLD"},
    {9, "Wisdom", wisdom, "STRENGTH"},
};

// Linear search over kAltars; returns nullptr for any level without an altar entry, such as the
// even levels.
const Altar* altarOfLevel(int level) {
  for (const Altar& a : kAltars) {
    if (a.level == level) return &a;
  }
  return nullptr;
}

void nothingHere(Game& g) {
  g.con.newLine();
  g.con.print("- NOTHING HERE -");
  errorTone(g);
}

void flash(Game& g) { hurtFlash(g, 97, 3, 25); }

void wound(Game& g) {
  g.stat(hitPoints) = static_cast<std::int16_t>(g.stat(hitPoints) - g.random(g.stat(hitMaximum)));
}

void quote(Game& g, const std::string& words) { g.con.print("\"" + words + "\""); }

void useAltar(Game& g, const Altar& altar) {
  g.con.print(std::string("Altar of ") + altar.name);
  g.con.newLine();

  std::int16_t& attribute = g.stat(altar.attribute);
  // Nothing more to gain: no sacrifice is asked for.
  if (attribute >= kApex) {
    g.con.print("Thou hast reached thine apex in this    attribute.");
    return;
  }

  g.con.print("A VOICE SAYS: \"What doth thou");
  g.con.print("sacrifice?\"");
  // Only the Wisdom altar takes strength; this flag switches the prompt, the stock checked and the
  // exchange rate.
  const bool ofStrength = altar.attribute == wisdom;
  // The typed word is upper-cased before comparison, so any case matches; any other word falls
  // through to rejection.
  bool accepted = upperCase(g.con.inputLine("SACRIFICE: ")) == altar.offer;
  if (accepted) {
    quote(g, "How much doth thou sacrifice?");
    const long amount = g.con.inputNumber(ofStrength ? "STRENGTH: " : "GOLD: ");
    const long held = ofStrength ? g.stat(strength) : g.stat(gold);
    if (amount < 0 || amount > held) {
      quote(g, "Dost thou try to rob the altars?!");
      accepted = false;
    } else if (amount == 0) {
      quote(g, "As ye sow, so shalt thou reap.");
      return;
    } else {
      // Gold buys one point per 100 by integer division: 250 gold gives +2, and 99 gold gives +0
      // while still being taken. Strength converts one for one.
      long raise = ofStrength ? amount : amount / 100;
      // Cap at the apex, e.g. attribute 97 with raise 5 becomes raise 2.
      if (attribute + raise > kApex) raise = kApex - attribute;
      // The whole offering is taken, even when the raise is cut short.
      if (ofStrength) {
        g.stat(strength) = static_cast<std::int16_t>(g.stat(strength) - amount);
      } else {
        g.stat(gold) = static_cast<std::int16_t>(g.stat(gold) - amount);
      }
      attribute = static_cast<std::int16_t>(attribute + raise);
      g.con.print("Thou art raised +" + std::to_string(raise));
      g.con.setBackground(altar.level);
      playTone(g, 400, 18, 50);
      g.con.setBackground(0);
      // Gold is redrawn even after a strength sacrifice.
      showStatusValue(g, 27, 10, g.stat(gold));
      return;
    }
  }
  // Reached both for a wrong sacrifice word and for an amount that is negative or more than is
  // held.
  g.con.print("Thy sacrifice is rejected!");
  wound(g);
  flash(g);
  adventurerDeath(g);
}

}  // namespace

void useCommand(Game& g) {
  g.con.print("Use ", End::Stay);
  if (!isBelowGround(g.currentPlace)) {
    nothingHere(g);
    return;
  }
  switch (g.standingTile) {
    case kPlainFountain:
      g.con.print("fountain");
      g.con.print("- TASTES GOOD -");
      return;
    case kHealingFountain:
      g.con.print("fountain");
      g.con.print("- HOW REFRESHING -");
      g.stat(hitPoints) = g.stat(hitMaximum);
      showStatusValue(g, 33, 5, g.stat(hitPoints));
      return;
    case kFoulFountain:
      g.con.print("fountain");
      g.con.print("-- UGH! HORRIBLE! --");
      flash(g);
      wound(g);
      showStatusValue(g, 33, 5, g.stat(hitPoints));
      adventurerDeath(g);
      return;
    case kAltar:
      // An altar on a level without an attribute is only stone.
      if (const Altar* altar = altarOfLevel(g.dungeonLevel)) {
        useAltar(g, *altar);
      } else {
        nothingHere(g);
      }
      return;
    default:
      nothingHere(g);
      return;
  }
}

}  // namespace vemar

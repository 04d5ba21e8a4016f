// The speakers of a town or castle: each one with words stands where he can
// be addressed (or walks where he can be spoken to), is drawn as a figure,
// keeps "|" out of a plain remark and writes a keyword text as a greeting
// and entries that begin with keywords; one without words cannot be
// addressed. Speakers and shops never share a square.
#include <cctype>

#include "tools/content_check_town.h"

namespace vemar::checker {

// Speaker k, from 0 to 19, speaks PlaceTexts 28+k and stands by PlaceData 56+2k and 57+2k: a
// positive x is a fixed square, while zero or less names townsperson row -x, so 0 is row 0.
// Speakers 0 to 9 make a plain remark, and 10 to 19 a keyword text that checkKeywordText splits
// into a greeting and entries. checkSquareSharing gathers the fixed squares of kept services, of
// Coel's healer and of speakers with words, and faults each clash.
void TownCheck::checkKeywordText(int k) {
  const std::string& t = pt(28 + k);
  const std::string who = "speaker " + std::to_string(k) + "'s keyword text (PlaceTexts " +
                          std::to_string(28 + k) + ")";
  const std::size_t bar = t.find('|');
  if (bar == std::string::npos) {
    fault(who + " has no entries: each is \"|\", a keyword in capitals and its answer");
    return;
  }
  if (bar == 0) fault(who + " has no greeting before its first \"|\"");
  if (t.back() != '|') fault(who + " must close its last entry with \"|\"");
  // Each piece between bars is one entry: "Hi|NAME Ana|JOB none|" gives "NAME Ana" and "JOB none",
  // and the loop stops with p at the end. With no closing bar the trailing piece is checked as
  // well, and "||" yields an empty entry, which is faulted.
  for (std::size_t p = bar + 1; p < t.size();) {
    const std::size_t q = t.find('|', p);
    const std::string entry = t.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (entry.empty() || !std::isupper(static_cast<unsigned char>(entry[0]))) {
      fault(who + " has an entry that does not begin with a keyword in capitals: \"" +
            entry.substr(0, 30) + "\"");
    }
    if (q == std::string::npos) break;
    p = q + 1;
  }
}

void TownCheck::checkSpeakers() {
  for (int k = 0; k < 20; ++k) {
    const int e = pd(56 + 2 * k), f = pd(57 + 2 * k);
    const bool used = !pt(28 + k).empty();
    const std::string who = "speaker " + std::to_string(k);
    if (e > 0) {
      if (used) {
        if (!inside(e, f)) {
          fault(who + " stands at " + squareText(e, f) + ", outside the map");
          continue;
        }
        if (!isFigure(cell(map_, e, f))) {
          fault(e, f,
                who + " has words but no one is drawn on the square (TileCode " +
                    std::to_string(cell(map_, e, f)) + ")");
        }
        if (!addressable(e, f))
          fault(e, f,
                who + " cannot be addressed: no square beside it can be reached from the arrival");
        // In Vemar tiles 14 to 22 draw the "- NO ONE THERE -" answer, so a fixed speaker must
        // stand on another figure.
        if (place_ == 1 && cell(map_, e, f) >= 14 && cell(map_, e, f) <= 22) {
          fault(e, f,
                who + " stands on TileCode " + std::to_string(cell(map_, e, f)) +
                    ", which Vemar answers with \"- NO ONE THERE -\" after the words");
        }
      } else if (addressable(e, f)) {
        fault(e, f,
              who + " has no words but can be addressed there: it would answer with an empty line");
      }
    } else {
      // Walking speakers are judged by their townsperson row: a missing row, a row that never
      // comes beside the adventurer, or a row named by a speaker with no words.
      const int row = -e;
      if (used && !inhabitant(town_, row).used()) {
        fault(who + " walks as townsperson " + std::to_string(row) + ", who does not exist");
      } else if (used && !walkerAddressable(row)) {
        const MonsterSlot& m = inhabitant(town_, row);
        fault(m.x, m.y,
              who + " (townsperson " + std::to_string(row) +
                  ") never comes where the adventurer can speak to him");
      } else if (!used && inhabitant(town_, row).used()) {
        fault(who + " has no words but names townsperson " + std::to_string(row) +
              ", who would answer with an empty line instead of chatting");
      }
    }
    // This holds for fixed and walking remarks alike.
    if (used && k < 10 && pt(28 + k).find('|') != std::string::npos) {
      fault(who + "'s remark (PlaceTexts " + std::to_string(28 + k) +
            ") holds a \"|\", which would be printed");
    }
    if (used && k >= 10) checkKeywordText(k);
  }
}

void TownCheck::checkSquareSharing() {
  struct Claim {
    std::string who;
    int x, y;
  };
  std::vector<Claim> claims;
  for (const ServiceSquare& s : services()) {
    const int x = pd(s.xEntry), y = pd(s.xEntry + 1);
    if (!keepsService(town_, s) || x < 0) continue;
    claims.push_back({s.name, x, y});
  }
  if (place_ == 9) claims.push_back({"the healer", kHealerSquare.x, kHealerSquare.y});
  for (int k = 0; k < 20; ++k) {
    const int e = pd(56 + 2 * k);
    if (e > 0 && !pt(28 + k).empty())
      claims.push_back({"speaker " + std::to_string(k), e, pd(57 + 2 * k)});
  }
  // Each claim is compared with every earlier one, so three claims on one square give three
  // faults, each naming the later claim as unheard.
  for (std::size_t i = 0; i < claims.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (claims[i].x == claims[j].x && claims[i].y == claims[j].y) {
        fault(claims[i].x, claims[i].y,
              claims[j].who + " and " + claims[i].who + " share the square; " + claims[i].who +
                  " is never heard");
      }
    }
  }
}

}  // namespace vemar::checker

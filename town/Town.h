#pragma once
// Towns and people: Transact, conversations and the paid services.

namespace vemar {

struct Game;

void transact(Game& g);
void transactOutside(Game& g, int tile);
void keywordDialogue(Game& g, int speaker, bool royal);

// The services, each given the target square.
void foodCounter(Game& g);
void weaponsmith(Game& g);
void armourer(Game& g);
void inn(Game& g);
void temple(Game& g);
void seer(Game& g);
void shipwright(Game& g);
void generalStore(Game& g);
void healer(Game& g);

}  // namespace vemar

#pragma once
// Where the page keeps the game: its files in the page's memory, and the
// saved adventurer in the browser's storage.

namespace vemar::web {

// The game's folder: the compiled data, loaded with the page, and whatever
// the programs write (persona.dat, link.dat, the scratch file).
inline constexpr const char* kGameFolder = "/game";
// The browser's storage (IndexedDB), where the saved adventurer outlasts
// the page.
inline constexpr const char* kStoreFolder = "/kept";
// The file the page keeps there.
inline constexpr const char* kKeptFile = "persona.dat";

// Opens the browser's storage and puts the kept adventurer, if any, into
// the game's folder. Called once, before the first program runs.
void restoreKeptFiles();

}  // namespace vemar::web

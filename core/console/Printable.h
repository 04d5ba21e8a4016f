#pragma once
// Text taken from a file, a script or a request, made fit to quote in a
// message: a damaged or crafted file must never drive the player's terminal.

#include <string>
#include <string_view>

namespace vemar {

// `text` with every byte below 0x20, DEL and every byte from 0x80 up written
// as a "\x1b"-style escape; printable ASCII stays as it is. Printing the
// result again changes nothing.
std::string printable(std::string_view text);

}  // namespace vemar

#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents (for
// the transcript, which is written in UTF-8).

#include <cstdint>
#include <string>

namespace vemar {

// The Unicode code point the PC draws for `code` (a blank for 0).
char32_t cp437ToUnicode(unsigned char code);
// The same, as UTF-8 bytes.
std::string cp437ToUtf8(unsigned char code);
// Appends those bytes to `out`.
void appendCp437AsUtf8(std::string& out, unsigned char code);

}  // namespace vemar

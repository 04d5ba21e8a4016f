#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents (for
// the transcript, which is written in UTF-8).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemar {

// The Unicode code point the PC draws for `code` (a blank for 0).
char32_t cp437ToUnicode(unsigned char code);
// The same, as UTF-8 bytes.
std::string cp437ToUtf8(unsigned char code);
// Appends those bytes to `out`.
void appendCp437AsUtf8(std::string& out, unsigned char code);
// The PC's character for a typed Unicode character, or 0 when it has none.
unsigned char unicodeToCp437(char32_t u);
// The code points of UTF-8 text, as the window and the page deliver typed
// characters (a broken sequence ends its character where it breaks).
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace vemar

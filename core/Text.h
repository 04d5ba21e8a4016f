#pragma once
// Small text helpers every subsystem uses.

#include <string>
#include <string_view>

namespace vemar {

// The game folds only the plain letters to capitals (typed words, names on
// the panel); code page 437 symbols stay as they are.
inline std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace vemar

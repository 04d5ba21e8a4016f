/*
 * Provides string helpers for judging a run's output: substring tests and counts, the tail after a
 * last marker, and a whole-file read that yields an empty string on failure.
 */
#include "tests/support/Text.h"

#include <fstream>
#include <sstream>

namespace vemar::test {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes after each match, so matches never overlap: "aaaa" holds "aa" twice.
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

std::string after(const std::string& text, const std::string& mark) {
  // The returned tail begins with the mark itself.
  const std::size_t at = text.rfind(mark);
  return at == std::string::npos ? text : text.substr(at);
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vemar::test

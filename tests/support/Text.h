#pragma once
// Reading what a run showed or left behind: whole files, and looking for
// words in a transcript.

#include <string>

namespace vemar::test {

bool contains(const std::string& text, const std::string& part);
int occurrences(const std::string& text, const std::string& part);

// The text from the last `mark` on (the whole text without one): what the
// game said since the last time it printed that.
std::string after(const std::string& text, const std::string& mark);

// The bytes of a file, empty when it cannot be read.
std::string fileText(const std::string& path);

}  // namespace vemar::test

#pragma once
// What the data compilers share: reading a source as numbered lines, the
// fault they report ("file:line: what is wrong"), numbers, and writing a
// compiled file so that a failed build never leaves half a file behind.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vemar {

// The first fault found in a source: its line (counted from 1) and what is wrong.
struct SourceFault {
  int line = 0;
  std::string what;
};

// "file:line: what is wrong", the one line a compiler prints for a fault.
std::string faultMessage(const std::string& file, const SourceFault& fault);

// The lines of a source, without their line ends (LF or CR LF).
std::vector<std::string> sourceLines(const std::string& text);

// A line that holds nothing or only a comment ('#' as its first non-blank).
bool isBlankOrComment(std::string_view line);

// An entry line without its trailing comment (a '#' that begins the line or
// follows a blank or tab) and without trailing blanks.
std::string withoutComment(std::string_view line);

// A line without trailing blanks and tabs.
std::string_view trimRight(std::string_view line);
std::string_view trimLeft(std::string_view line);

// The blank-separated words of a line.
std::vector<std::string> wordsOf(std::string_view line);

// A decimal integer (optional sign) from lo to hi; false for anything else.
bool parseInteger(std::string_view word, long lo, long hi, long& value);

// Reads a whole file; false with `error` naming the file when it cannot.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`,
// so the old file stays whole until the new one is complete. False with
// `error` when it cannot.
bool writeFileWhole(const std::string& path, const std::string& bytes, std::string& error);

// The place number in a source's file name ("place-1.map" gives -1); false
// when the name is not place<n> with the given extension.
bool placeNumberFromFileName(const std::string& path, const std::string& extension, int& place);

// The frame of every compiler program: "tool SOURCE OUTPUT". Reads SOURCE,
// calls `compile` with its text and path, and writes OUTPUT whole only when
// it succeeds. A fault prints "file:line: what is wrong" on stderr and
// gives exit code 1, leaving any old OUTPUT untouched.
using CompileFunction = std::function<bool(const std::string& text, const std::string& path,
                                           std::string& output, SourceFault& fault)>;
int runCompiler(int argc, char** argv, const char* usage, const CompileFunction& compile);
// The same, with the messages going to `errors`.
int runCompiler(int argc, char** argv, const char* usage, const CompileFunction& compile,
                std::ostream& errors);

}  // namespace vemar

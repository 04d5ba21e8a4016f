/*
 * Splits source text into lines, trims and tokenizes them, and reads bounded integers; the data
 * compilers share these helpers. runCompiler reads the whole source file and passes its text and
 * path to the compile function. Only when that returns true does it write the output, first to a
 * temporary file and then renaming it over the target. Faults from the compile function are
 * printed as "file:line: what" through faultMessage, while read and write errors carry their own
 * message naming the file.
 */
#include "tools/SourceText.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "core/console/Printable.h"

namespace vemar {

std::string faultMessage(const std::string& file, const SourceFault& fault) {
  return printable(file) + ":" + std::to_string(fault.line) + ": " + printable(fault.what);
}

std::vector<std::string> sourceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // An empty text gives no lines, and a final '\n' adds no empty last line because start then
  // equals the size. For example, "a\r\n\nb" gives "a", "" and "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Only one CR directly before the LF is dropped; a CR anywhere else in the line stays.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string_view trimRight(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

std::string_view trimLeft(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool isBlankOrComment(std::string_view line) {
  line = trimLeft(line);
  return line.empty() || line.front() == '#';
}

std::string withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A '#' starts a comment only at the start of the line or after a blank or tab, so "a#b" keeps
    // its '#' while "a # b" becomes "a". Leading blanks are not removed here.
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      line = line.substr(0, i);
      break;
    }
  }
  return std::string(trimRight(line));
}

std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  // Runs of blanks and tabs separate words, so leading, trailing or doubled blanks never produce
  // empty words.
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

bool parseInteger(std::string_view word, long lo, long hi, long& value) {
  if (word.empty()) return false;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // A lone "+" is refused, and so is "+-5", which would otherwise carry two signs.
  if (*first == '+') {
    ++first;  // from_chars takes no plus sign
    if (first == last || *first == '-') return false;
  }
  long v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // The value is refused when from_chars reports an error (including overflow of long), when
  // anything follows the digits (as in "12x"), or when it falls outside the inclusive range
  // lo..hi.
  if (ec != std::errc() || end != last || v < lo || v > hi) return false;
  value = v;
  return true;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream data;
  data << in.rdbuf();
  bytes = data.str();
  return true;
}

bool writeFileWhole(const std::string& path, const std::string& bytes, std::string& error) {
  // The output never goes straight to path; it is written to path + ".part", and the rename
  // happens only after a complete, flushed write.
  const std::string temporary = path + ".part";
  {
    // This block closes the stream before the rename, so the rename sees the finished file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = temporary + ": cannot be written";
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = temporary + ": writing failed";
      out.close();
      // A failed write deletes the partial temporary file and leaves path unchanged.
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = path + ": cannot be replaced (" + ec.message() + ")";
    // If the rename fails, the temporary file is removed too, so no ".part" file stays behind.
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool placeNumberFromFileName(const std::string& path, const std::string& extension, int& place) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string prefix = "place";
  // The name must be longer than "place" plus the extension, which leaves at least one character
  // for the number.
  if (name.size() <= prefix.size() + extension.size() ||
      name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return false;
  }
  const std::string_view number(name.data() + prefix.size(),
                                name.size() - prefix.size() - extension.size());
  long value = 0;
  // A '+' is refused here even though parseInteger accepts it, so "place+3.map" is not place 3.
  // With ".map", "place-1.map" leaves the number "-1", which gives -1.
  if (number.empty() || number.front() == '+' || !parseInteger(number, -1000, 1000, value))
    return false;
  place = static_cast<int>(value);
  return true;
}

int runCompiler(int argc, char** argv, const char* usage, const CompileFunction& compile) {
  return runCompiler(argc, argv, usage, compile, std::cerr);
}

int runCompiler(int argc, char** argv, const char* usage, const CompileFunction& compile,
                std::ostream& errors) {
  // Exactly two arguments are required: the source and the output.
  if (argc != 3) {
    errors << "usage: " << usage << "\n";
    return 1;
  }
  const std::string source = argv[1];
  const std::string target = argv[2];
  std::string text, error;
  if (!readWholeFile(source, text, error)) {
    errors << error << "\n";
    return 1;
  }
  std::string output;
  SourceFault fault;
  // The source path goes to the compile function so that it can check the place number in the file
  // name.
  if (!compile(text, source, output, fault)) {
    errors << faultMessage(source, fault) << "\n";
    return 1;
  }
  if (!writeFileWhole(target, output, error)) {
    errors << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vemar

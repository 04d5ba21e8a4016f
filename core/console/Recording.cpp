/*
 * Reads and writes the text of a recorded run, and names keys and pauses in the key-script
 * language. Recording::read first rejects any control byte and splits the text into lines with
 * their byte offsets. It then checks the header and version, the seed, and one or more parts: a
 * program line, optional args and intro lines, a keys line and the key text up to the next line
 * beginning "program ". Each part's keys are parsed as a key script, so faults show at once.
 * Recording::text writes the same layout, re-spelling every part's keys through parseKeyScript,
 * keyScriptName, keyScriptWait and KeyLines.
 */
#include "core/console/Recording.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/console/Console.h"
#include "core/console/Files.h"
#include "core/console/KeyScript.h"
#include "core/console/Printable.h"

namespace vemar {

namespace {

// Prefixes of the header, program, args and intro lines; each line's value follows on the same
// line.
constexpr std::string_view kHeader = "vemar-run ";
constexpr std::string_view kProgram = "program ";
constexpr std::string_view kArgs = "args ";
constexpr std::string_view kIntro = "intro ";
// A line of keys is broken before the item that would take it past this.
constexpr std::size_t kLineWidth = 72;
// The longest number a <Wait N> may hold.
constexpr std::size_t kWaitDigits = 12;

struct NamedScan {
  int scan;
  const char* name;
};
// Extended scan codes and their script names; F1 to F10 (59 to 68) are worked out separately in
// keyScriptName.
constexpr NamedScan kScanNames[] = {
    {72, "Up"},  {80, "Down"}, {75, "Left"}, {77, "Right"}, {71, "Home"},
    {79, "End"}, {73, "PgUp"}, {81, "PgDn"}, {82, "Ins"},   {83, "Del"},
};

// The "file:line: " start of every error, e.g. at("run.txt", 2) gives "run.txt:2: ".
std::string at(const std::string& source, int line) {
  return source + ":" + std::to_string(line) + ": ";
}

// A whole number of digits only, or false.
bool wholeNumber(std::string_view text, std::uint64_t& value) {
  // The length check turns away more than 20 digits before parsing; from_chars still fails on 20
  // digits above the 64-bit maximum, and the end check rejects trailing text.
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

// Splits at each single space: two spaces in a row give an empty argument, and an empty text gives
// one empty argument, so joinedArgs rebuilds the line exactly.
std::vector<std::string> splitArgs(std::string_view text) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    args.emplace_back(text.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return args;
}

std::string joinedArgs(const std::vector<std::string>& args) {
  std::string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ' ';
    line += args[i];
  }
  return line;
}

// The keys of `keyScript` as a recording writes them.
std::string recordedKeys(const std::string& keyScript) {
  // Parsing and re-spelling every item writes each key one way whatever spelling it came in; a
  // text that is no key script throws KeyScriptError from parseKeyScript.
  std::string out;
  KeyLines lines;
  for (const ScriptItem& item : parseKeyScript(keyScript, "key script")) {
    switch (item.kind) {
      case ScriptItem::Kind::Key:
        lines.add(keyScriptName(item.key), out);
        break;
      case ScriptItem::Kind::Wait:
        lines.add(keyScriptWait(item.seconds), out);
        break;
      case ScriptItem::Kind::NumLock:
        lines.add("<NumLock>", out);
        break;
    }
  }
  lines.end(out);
  return out;
}

}  // namespace

bool isRecordedProgram(std::string_view program) {
  return program == "launcher" || program == "VEMARCNJ";
}

std::string_view introPaceName(IntroPace pace) {
  switch (pace) {
    case IntroPace::Whole:
      return "whole";
    case IntroPace::AnyKeySkips:
      return "skippable";
    case IntroPace::None:
      break;
  }
  return "none";
}

std::optional<IntroPace> introPaceFromName(std::string_view name) {
  // Looks the name up through introPaceName, so the two directions cannot disagree.
  for (const IntroPace pace : {IntroPace::Whole, IntroPace::AnyKeySkips, IntroPace::None})
    if (name == introPaceName(pace)) return pace;
  return std::nullopt;
}

std::string keyScriptName(const std::string& key) {
  // An extended key is two bytes, a zero and its scan code: 61 gives "<F3>" (61 - 58), 72 gives
  // "<Up>", and a scan with no name gives "".
  if (key.size() == 2 && key[0] == '\0') {
    const int scan = static_cast<unsigned char>(key[1]);
    for (const NamedScan& n : kScanNames)
      if (n.scan == scan) return std::string("<") + n.name + ">";
    if (scan >= 59 && scan <= 68) return "<F" + std::to_string(scan - 58) + ">";
    return "";
  }
  if (key.size() != 1) return "";
  const unsigned char c = static_cast<unsigned char>(key[0]);
  switch (c) {
    case '\r':
      return "<Enter>";
    case 0x1b:
      return "<Esc>";
    case '\b':
      return "<Backspace>";
    case '\t':
      return "<Tab>";
    // '<' would open an item, so a typed one is written as <lt>.
    case '<':
      return "<lt>";
    case 0:
      return "";
    default:
      break;
  }
  // Printable ASCII stands for itself; any other byte is written by number, e.g. a line feed as
  // "<Code 10>".
  if (c >= 32 && c < 127) return key;
  return "<Code " + std::to_string(c) + ">";
}

std::string keyScriptWait(double seconds) {
  // The negated test also turns NaN into 0; the cap keeps the whole part to twelve digits.
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, 999999999999.0);
  // The shortest decimal that reads back as the same number, when it fits
  // (every standard library has printf's rounding; not all have to_chars
  // for doubles).
  char digits[64];
  std::string number;
  // Tries ever more decimals until one reads back exactly: 1.5 fails as "2" at no places and is
  // taken as "1.5" at one.
  for (int places = 0; places <= 17; ++places) {
    std::snprintf(digits, sizeof digits, "%.*f", places, seconds);
    if (std::strtod(digits, nullptr) == seconds) {
      number = digits;
      break;
    }
  }
  // 1e-12 first reads back as "0.000000000001", fourteen characters, so it falls to here: "%.6f"
  // gives "0.000000", the zeros and the point are dropped, and it ends as "0".
  if (number.empty() || number.size() > kWaitDigits) {
    // A tiny fraction that no twelve digits hold: to the microsecond.
    std::snprintf(digits, sizeof digits, "%.6f", seconds);
    number = digits;
    while (!number.empty() && number.back() == '0') number.pop_back();
    if (!number.empty() && number.back() == '.') number.pop_back();
    // E.g. 123456789.123456 needs sixteen characters and is cut to "123456789.12".
    if (number.size() > kWaitDigits) number = number.substr(0, kWaitDigits);
    if (number.empty() || number.back() == '.') number = "0";
  }
  return "<Wait " + number + ">";
}

void KeyLines::add(std::string_view item, std::string& out) {
  if (item.empty()) return;
  // A line is broken only when it already holds something, so an item longer than 72 columns still
  // goes on a line of its own.
  if (column_ > 0 && column_ + item.size() > kLineWidth) {
    out += '\n';
    column_ = 0;
  }
  // A line that began with "p" could be read as the next program's part.
  if (column_ == 0 && item == "p") item = "<Code 112>";
  out += item;
  column_ += item.size();
}

void KeyLines::end(std::string& out) {
  // A part with no keys writes no line at all, so its "keys" line is followed directly by the next
  // part.
  if (column_ == 0) return;
  out += '\n';
  column_ = 0;
}

// ---- Reading -----------------------------------------------------------------

Recording Recording::read(std::string_view text, const std::string& source) {
  // A file that is not text is named as such before anything else is read.
  {
    // Line feeds, carriage returns and tabs are allowed; bytes from 0x80 up pass here too.
    int line = 1;
    for (const char ch : text) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\n') ++line;
      if ((c < 32 && c != '\n' && c != '\r' && c != '\t') || c == 127)
        throw RecordingError(at(source, line) + "not a text file (it holds the byte " +
                             printable(std::string_view(&ch, 1)) + ")");
    }
  }

  // A line without its ending, and the offset of its first byte in `text`.
  struct Line {
    std::string_view text;
    std::size_t at;
  };
  std::vector<Line> lines;
  // A final line feed adds no empty line, and a CR before each line feed is dropped.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back({l, start});
    start = end + 1;
  }
  // Past the end it gives an empty line, so a short file fails the prefix checks below rather than
  // reading out of range.
  auto lineAt = [&](std::size_t i) {
    return i < lines.size() ? lines[i].text : std::string_view();
  };

  Recording r;
  const std::string_view first = lineAt(0);
  if (first.substr(0, kHeader.size()) != kHeader)
    throw RecordingError(at(source, 1) + "not a recording of a run (its first line should be \"" +
                         std::string(kHeader) + std::to_string(kVersion) + "\")");
  std::uint64_t version = 0;
  const std::string_view versionText = first.substr(kHeader.size());
  if (!wholeNumber(versionText, version))
    throw RecordingError(at(source, 1) + "\"" + printable(versionText) + "\" is no version number");
  if (version != static_cast<std::uint64_t>(kVersion))
    throw RecordingError(at(source, 1) + "a recording of version " + std::string(versionText) +
                         "; this game reads version " + std::to_string(kVersion));

  const std::string_view seedLine = lineAt(1);
  if (seedLine.substr(0, 5) != "seed ")
    throw RecordingError(at(source, 2) + "the second line should be \"seed\" and a number");
  if (!wholeNumber(seedLine.substr(5), r.seed))
    throw RecordingError(at(source, 2) + "the seed \"" + printable(seedLine.substr(5)) +
                         "\" is no whole number");

  std::size_t i = 2;
  while (i < lines.size()) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string_view l = lines[i].text;
    if (l.substr(0, kProgram.size()) != kProgram) {
      // An empty last line, as from a file ending in two line feeds, is allowed.
      if (l.empty() && i + 1 == lines.size()) break;
      throw RecordingError(at(source, lineNumber) + "\"program\" and a program's name expected");
    }
    Part part;
    part.program = std::string(l.substr(kProgram.size()));
    part.at = lines[i].at;
    part.line = lineNumber;
    if (!isRecordedProgram(part.program))
      throw RecordingError(at(source, lineNumber) + "no program of this game is called \"" +
                           printable(part.program) + "\" (launcher or VEMARCNJ)");
    ++i;
    // The args and intro lines are optional, and must come in this order.
    if (lineAt(i).substr(0, kArgs.size()) == kArgs) {
      part.args = splitArgs(lineAt(i).substr(kArgs.size()));
      ++i;
    }
    if (lineAt(i).substr(0, kIntro.size()) == kIntro) {
      const std::string_view name = lineAt(i).substr(kIntro.size());
      const std::string here = at(source, static_cast<int>(i) + 1);
      if (part.program != "launcher") throw RecordingError(here + "only the launcher has an intro");
      part.intro = introPaceFromName(name);
      if (!part.intro)
        throw RecordingError(here + "the intro \"" + printable(name) +
                             "\" is none of whole, skippable and none");
      ++i;
    }
    if (i >= lines.size() || lines[i].text != "keys")
      throw RecordingError(at(source, static_cast<int>(i) + 1) + "\"keys\" expected");
    ++i;
    part.keysLine = static_cast<int>(i) + 1;
    // The keys run from the line after "keys" to the next line beginning "program " or the end,
    // kept as raw text with their line feeds; with no lines left they are empty.
    const std::size_t keysStart = i < lines.size() ? lines[i].at : text.size();
    while (i < lines.size() && lines[i].text.substr(0, kProgram.size()) != kProgram) ++i;
    const std::size_t keysEnd = i < lines.size() ? lines[i].at : text.size();
    part.keys = std::string(text.substr(keysStart, keysEnd - keysStart));
    try {
      // Padded with the lines before, so that a fault names its line in the file.
      parseKeyScript(std::string(static_cast<std::size_t>(part.keysLine - 1), '\n') + part.keys,
                     source);
    } catch (const KeyScriptError& e) {
      // A fault in the keys reaches the caller as a RecordingError, with its message unchanged.
      throw RecordingError(e.what());
    }
    r.parts.push_back(std::move(part));
  }
  // A header and seed with no part, e.g. a two-line file, ends here.
  if (r.parts.empty())
    throw RecordingError(at(source, static_cast<int>(lines.size()) + 1) +
                         "no program's keys (\"program\" and a program's name expected)");
  return r;
}

// ---- Writing -----------------------------------------------------------------

std::string Recording::text() const {
  std::string out = std::string(kHeader) + std::to_string(kVersion) + "\n";
  out += "seed " + std::to_string(seed) + "\n";
  for (const Part& part : parts) {
    out += std::string(kProgram) + part.program + "\n";
    if (!part.args.empty()) out += std::string(kArgs) + joinedArgs(part.args) + "\n";
    // The intro line is written only when the part knows it, and the args line only when there are
    // any.
    if (part.intro) out += std::string(kIntro) + std::string(introPaceName(*part.intro)) + "\n";
    out += "keys\n";
    out += recordedKeys(part.keys);
  }
  return out;
}

bool Recording::write(const std::string& path, std::string& error) const {
  std::string data;
  try {
    // Built first, so that keys which are no key script leave the file unwritten.
    data = text();
  } catch (const KeyScriptError& e) {
    error = path + ": " + e.what();
    return false;
  }
  return writeFileSafely(path, data, error);
}

Recording Recording::ofHandOff(std::uint64_t seed, const std::string& keyScriptText,
                               std::size_t handOffAt) {
  // An offset past the script is taken as its end, so the main game's part is then empty.
  handOffAt = std::min(handOffAt, keyScriptText.size());
  Recording r;
  r.seed = seed;
  const std::string launcherKeys = keyScriptText.substr(0, handOffAt);
  // The main game's keys begin with NumLock as the launcher's left it.
  bool numLock = true;
  // Starts on and flips at each <NumLock>: one in the launcher's keys leaves it off, so the main
  // game's part begins with <NumLock>.
  for (const ScriptItem& item : parseKeyScript(launcherKeys, "key script"))
    if (item.kind == ScriptItem::Kind::NumLock) numLock = !numLock;
  // Program, args and keys, in that order; the intro is left unknown.
  r.parts.push_back({"launcher", {}, launcherKeys});
  r.parts.push_back(
      {"VEMARCNJ", {}, (numLock ? "" : "<NumLock>") + keyScriptText.substr(handOffAt)});
  return r;
}

Recording Recording::ofProgram(std::uint64_t seed, const std::string& program,
                               const std::string& keyScriptText) {
  Recording r;
  r.seed = seed;
  r.parts.push_back({program, {}, keyScriptText});
  return r;
}

}  // namespace vemar

/*
 * Turns the manual's Markdown into roff for the man macros, one source line at a time.
 * markdownToRoff splits the text into lines and hands them to a Converter. The Converter writes
 * the .TH line and the NAME section, then refuses the whole input if any line is not UTF-8. It
 * then sorts each line by kind and holds it as a paragraph, list item, table row or code line
 * until a line of another kind, a blank, a heading or the end writes it out as requests. Inline
 * marks go through renderSpan, which calls itself for emphasis and link text and carries the
 * running font as bits, so a nested span can give back the outer font. The first fault is kept
 * with its line number and stops the conversion, and the output is handed back only on success.
 */
#include "tools/ManPage.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vemar {

namespace {

// The fonts of running text: bits that add up, so that code inside
// emphasis comes out bold italic and the outer font comes back after it.
constexpr int kRoman = 0;
constexpr int kBold = 1;
constexpr int kItalic = 2;

// Maps a set of font bits to its roff escape: 1 gives \fB, 2 gives \fI and 3 gives \f(BI. Zero,
// and any other value, falls back to roman.
const char* fontEscape(int font) {
  switch (font) {
    case kBold:
      return "\\fB";
    case kItalic:
      return "\\fI";
    case kBold | kItalic:
      return "\\f(BI";
    default:
      return "\\fR";
  }
}

// The length of the UTF-8 sequence starting at s[i] and its code point; 0
// for bytes that are no UTF-8.
std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t length = 0;
  std::uint32_t least = 0;
  // ASCII is a whole character by itself, with no continuation bytes.
  if (b < 0x80) {
    code = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    // The high bits of a lead byte give the length and its low bits start the code point; `least`
    // is the smallest code point that needs that length. For example, 0xC3 0xA9 starts with 0x03,
    // then (0x03<<6)|0x29 gives 0xE9.
    length = 2, code = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, code = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, code = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused rather than read past the end.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    // Each following byte must have the form 10xxxxxx and adds six bits to the code point.
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and numbers beyond Unicode are no characters.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// True only when the whole text splits into valid sequences; an empty text is true.
bool isUtf8(std::string_view s) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = decodeUtf8(s, i, code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// One character of text (the UTF-8 sequence at s[i]) as roff; returns its
// length in bytes. In code a hyphen is a minus sign, so that options come
// out as the ASCII characters a player types.
std::size_t appendCharacter(std::string_view s, std::size_t i, bool code, std::string& out) {
  std::uint32_t point = 0;
  std::size_t n = decodeUtf8(s, i, point);
  // A byte that starts no valid sequence is used up alone and shown as U+FFFD, so rendering moves
  // forward by at least one byte.
  if (n == 0) {
    n = 1;
    point = 0xFFFD;
  }
  // Backslash is roff's escape character, so a literal one is written as \e.
  if (point == '\\') {
    out += "\\e";
  } else if (point == '-' && code) {
    out += "\\-";
  } else if (point < 0x80) {
    out += static_cast<char>(point);
  } else {
    char name[16];
    // Characters beyond ASCII become named escapes with at least four hex digits; é (U+00E9), for
    // example, becomes \[u00E9].
    std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(point));
    out += name;
  }
  return n;
}

// Every character is rendered as code, so hyphens become \-; used for code lines and for link
// targets.
void appendCode(std::string_view s, std::string& out) {
  for (std::size_t i = 0; i < s.size();) i += appendCharacter(s, i, true, out);
}

// Code in running text: no word of it is ever hyphenated, so a message or an
// option is never broken where the player would not type a hyphen; and code
// as short as a line of the game's own screen (40 characters) is not broken
// at its blanks either, so "-- KILLED --" stays whole.
constexpr std::size_t kUnbrokenCode = 40;

void appendUnbroken(std::string_view s, std::string& out) {
  const bool together = s.size() <= kUnbrokenCode;
  out += "\\%";
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      out += together ? "\\ " : " ";
      ++i;
      // A run of several blanks gets a single \%, placed before the word that follows it.
      if (i < s.size() && s[i] != ' ') out += "\\%";
      continue;
    }
    i += appendCharacter(s, i, true, out);
  }
}

// Counts the copies of c in a row starting at i; 0 when s[i] is not c or i is at the end.
std::size_t runOf(std::string_view s, std::size_t i, char c) {
  std::size_t n = 0;
  while (i + n < s.size() && s[i + n] == c) ++n;
  return n;
}

// Where a run of exactly n backticks begins after `from`, or npos.
std::size_t closingTicks(std::string_view s, std::size_t from, std::size_t n) {
  // Runs of any other length are skipped whole, so ``` cannot close a span opened by a single
  // backtick, nor the other way round.
  for (std::size_t j = from; j < s.size();) {
    const std::size_t run = runOf(s, j, '`');
    if (run == 0) {
      ++j;
    } else if (run == n) {
      return j;
    } else {
      j += run;
    }
  }
  return std::string_view::npos;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Where the emphasis mark `mark` ("*" or "**") opened at `from` closes: a
// mark after a non-blank, skipping code spans; npos when it never does.
std::size_t closingMark(std::string_view s, std::size_t from, std::string_view mark) {
  for (std::size_t j = from; j < s.size();) {
    // An escaped character is skipped together with its backslash, so \* never closes the span.
    if (s[j] == '\\') {
      j += 2;
      continue;
    }
    // A code span is jumped over whole, so a star inside it does not close the emphasis; a
    // backtick run that is never closed is stepped over as text.
    if (s[j] == '`') {
      const std::size_t run = runOf(s, j, '`');
      const std::size_t close = closingTicks(s, j + run, run);
      j = close == std::string_view::npos ? j + run : close + run;
      continue;
    }
    if (s[j] == '*') {
      // A run of marks of another length belongs to another span.
      const std::size_t run = runOf(s, j, '*');
      // j > from rules out an empty span, and the character before the mark must not be blank. In
      // "a *b* c", the star right after b qualifies.
      if (run == mark.size() && j > from && !isSpace(s[j - 1])) return j;
      j += run;
      continue;
    }
    ++j;
  }
  return std::string_view::npos;
}

// Writes roff for the text in the running font `font`. Code spans, emphasis and links are matched
// first and everything else is written character by character. Marks that are never matched come
// out literally.
void renderSpan(std::string_view s, int font, std::string& out) {
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    // A backslash before punctuation makes that character plain text: the backslash is dropped, so
    // \* prints a star.
    if (c == '\\' && i + 1 < s.size() && std::ispunct(static_cast<unsigned char>(s[i + 1]))) {
      i += 1 + appendCharacter(s, i + 1, false, out);
      continue;
    }
    if (c == '`') {
      const std::size_t run = runOf(s, i, '`');
      const std::size_t close = closingTicks(s, i + run, run);
      // Backticks with no closing run of the same length are plain text.
      if (close == std::string_view::npos) {
        out.append(run, '`');
        i += run;
        continue;
      }
      std::string_view code = s.substr(i + run, close - i - run);
      // One blank is stripped from each end when both ends have one and the span is not all
      // blanks: "` a `" renders "a", while "`   `" keeps its three blanks.
      if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' &&
          code.find_first_not_of(' ') != std::string_view::npos) {
        code = code.substr(1, code.size() - 2);
      }
      // Code is bold on top of whatever font is running, and the running font comes back after it.
      out += fontEscape(font | kBold);
      appendUnbroken(code, out);
      out += fontEscape(font);
      i = close + run;
      continue;
    }
    if (c == '*') {
      const std::size_t run = runOf(s, i, '*');
      // A run of three or more stars is read as a bold mark; the stars left over are handled on
      // the next pass of the loop.
      const std::string_view mark = run >= 2 ? "**" : "*";
      const std::size_t open = i + mark.size();
      // A mark followed by a blank, or standing at the end, opens nothing and is written as text.
      const std::size_t close = open < s.size() && !isSpace(s[open]) ? closingMark(s, open, mark)
                                                                     : std::string_view::npos;
      if (close == std::string_view::npos) {
        out.append(mark);
        i = open;
        continue;
      }
      // The inner text is rendered recursively in the combined font, so code inside *x* comes out
      // bold italic, and so does *x* inside **y**.
      const int inner = font | (mark.size() == 2 ? kBold : kItalic);
      out += fontEscape(inner);
      renderSpan(s.substr(open, close - open), inner, out);
      out += fontEscape(font);
      i = close + mark.size();
      continue;
    }
    if (c == '[') {
      // A link needs "](" and then a ")" after it; without both, the bracket is text. The link
      // text is rendered, and the target is added in angle brackets as code unless it is empty or
      // starts with #.
      const std::size_t middle = s.find("](", i);
      const std::size_t end = middle == std::string_view::npos ? middle : s.find(')', middle);
      if (end != std::string_view::npos) {
        renderSpan(s.substr(i + 1, middle - i - 1), font, out);
        const std::string_view link = s.substr(middle + 2, end - middle - 2);
        if (!link.empty() && link.front() != '#') {
          out += " <";
          appendCode(link, out);
          out += ">";
        }
        i = end + 1;
        continue;
      }
    }
    i += appendCharacter(s, i, false, out);
  }
}

// A line of output text: a dot or quote at its start would make it a request.
std::string protectedLine(std::string line) {
  // \& is a zero-width character, so the line still prints the same but roff no longer reads it as
  // a request.
  if (!line.empty() && (line.front() == '.' || line.front() == '\'')) line.insert(0, "\\&");
  return line;
}

// Wraps text as one quoted macro argument. Inner double quotes become \(dq so they do not end the
// argument, and every other character goes through appendCharacter as text.
std::string quotedArgument(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      out += "\\(dq";
      ++i;
    } else {
      i += appendCharacter(text, i, false, out);
    }
  }
  return out + "\"";
}

std::size_t indentOf(std::string_view line) {
  std::size_t n = 0;
  for (char c : line) {
    if (c == ' ') {
      ++n;
    } else if (c == '\t') {
      // A tab moves to the next multiple of four: two blanks and a tab give 4, and five blanks and
      // a tab give 8.
      n += 4 - n % 4;
    } else {
      break;
    }
  }
  return n;
}

// "- ", "* ", "+ " or "12. ": the item's marker and where its text starts.
bool listMarker(std::string_view body, std::string& marker, std::size_t& textAt) {
  if (body.size() >= 2 && (body[0] == '-' || body[0] == '*' || body[0] == '+') &&
      isSpace(body[1])) {
    marker = "\\(bu";
    textAt = 2;
    return true;
  }
  // Ordered markers take at most nine digits and keep their number as written: "12. x" gives the
  // marker "12." and text starting at index 4.
  std::size_t digits = 0;
  while (digits < body.size() && std::isdigit(static_cast<unsigned char>(body[digits]))) ++digits;
  if (digits > 0 && digits <= 9 && digits + 1 < body.size() && body[digits] == '.' &&
      isSpace(body[digits + 1])) {
    marker = std::string(body.substr(0, digits + 1));
    textAt = digits + 2;
    return true;
  }
  return false;
}

// Needs three or more of the same mark (-, * or _), with blanks allowed between them: "- - -"
// counts, while "--" and "-*-" do not.
bool isThematicBreak(std::string_view body) {
  if (body.empty() || (body[0] != '-' && body[0] != '*' && body[0] != '_')) return false;
  int marks = 0;
  for (char c : body) {
    if (c == body[0]) {
      ++marks;
    } else if (!isSpace(c)) {
      return false;
    }
  }
  return marks >= 3;
}

// The first three characters become the fence, and the block closes at a line starting with those
// same three.
bool isFence(std::string_view body) { return body.starts_with("```") || body.starts_with("~~~"); }

// The cells of a table row, split at the bars that are neither escaped nor
// inside code.
std::vector<std::string> tableCells(std::string_view row) {
  row = trimRight(trimLeft(row));
  if (row.starts_with('|')) row.remove_prefix(1);
  // A trailing bar is dropped unless it is escaped, in which case it stays as cell text.
  if (row.ends_with('|') && !row.ends_with("\\|")) row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Escapes stay in the cell raw, backslash included, for renderSpan to handle later; an escaped
    // bar does not split cells.
    if (row[i] == '\\' && i + 1 < row.size()) {
      cell += row.substr(i, 2);
      ++i;
    } else if (row[i] == '`') {
      // Code spans are copied whole, so bars inside them do not split the row.
      const std::size_t run = runOf(row, i, '`');
      const std::size_t close = closingTicks(row, i + run, run);
      const std::size_t end = close == std::string_view::npos ? i + run : close + run;
      cell += row.substr(i, end - i);
      i = end - 1;
    } else if (row[i] == '|') {
      cells.emplace_back(trimRight(trimLeft(cell)));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  // The text after the last bar is always a cell, so "a|b" gives two cells.
  cells.emplace_back(trimRight(trimLeft(cell)));
  return cells;
}

// True when every cell holds only dashes and colons with at least one dash, such as ":--" or
// "---:"; an empty cell fails.
bool isSeparatorRow(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    if (cell.empty() || cell.find_first_not_of(":-") != std::string::npos ||
        cell.find('-') == std::string::npos)
      return false;
  }
  return true;
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Holds the state of one conversion: at most one pending block of each kind, written out by line()
// when a line of another kind arrives. run writes the header each time it is called, so one
// Converter serves one input.
class Converter {
 public:
  Converter(const ManPageHeader& header, std::string& out, SourceFault& fault)
      : header_(header), out_(out), fault_(fault) {}

  bool run(const std::vector<std::string>& lines) {
    writeHeader();
    // Every line is checked for UTF-8 before any is converted, so the fault names the first bad
    // line and no output is built.
    for (std::size_t n = 0; n < lines.size(); ++n) {
      if (!isUtf8(lines[n])) return fail(static_cast<int>(n + 1), "this line is not UTF-8");
    }
    for (std::size_t n = 0; n < lines.size() && ok_; ++n) {
      // Inside a fence, each line goes as it stands to fencedLine, untouched by the Markdown
      // rules.
      if (fence_.empty()) {
        line(static_cast<int>(n + 1), lines[n]);
      } else {
        fencedLine(lines[n]);
      }
    }
    // A fence still open at the end is reported at the line that opened it.
    if (ok_ && !fence_.empty()) return fail(fenceLine_, "this code block is never closed");
    if (ok_) flushAll();
    return ok_;
  }

 private:
  // Only the first fault is kept, and later calls just keep ok_ false. It returns false so that
  // callers can return its result directly.
  bool fail(int line, std::string what) {
    if (ok_) fault_ = {line, std::move(what)};
    ok_ = false;
    return false;
  }

  void writeHeader() {
    out_ += ".\\\" Made from the player's manual (docs/manual.md); change the manual, not this.\n";
    // The name and section are written bare, and the date, source and manual name are quoted
    // because they may hold blanks.
    out_ += ".TH " + upperAscii(header_.name) + " " + header_.section + " " +
            quotedArgument(header_.date) + " " + quotedArgument(header_.source) + " " +
            quotedArgument(header_.manual) + "\n";
    out_ += ".SH NAME\n";
    std::string summary;
    // The summary is rendered with inline marks, just like running text.
    renderSpan(header_.summary, kRoman, summary);
    out_ += protectedLine(header_.name + " \\- " + summary) + "\n";
  }

  void emit(const std::string& text) { out_ += text + "\n"; }

  // Renders one line of inline Markdown as a protected output line.
  std::string rendered(const std::string& text) {
    std::string roff;
    renderSpan(text, kRoman, roff);
    return protectedLine(roff);
  }

  // Running text before the first ## heading belongs to DESCRIPTION.
  void openSection() {
    if (sectionOpen_) return;
    emit(".SH DESCRIPTION");
    sectionOpen_ = true;
  }

  void line(int number, const std::string& raw) {
    const std::size_t indent = indentOf(raw);
    const std::string body(trimRight(trimLeft(raw)));

    if (body.empty()) {
      // Blanks inside indented code are counted, not stored. Any other blank ends the paragraph
      // and the table, and ends the current list item but keeps the list open, noting that a blank
      // was seen.
      if (!code_.empty()) {
        ++pendingBlanks_;  // kept only if the code goes on after them
        return;
      }
      flushParagraph();
      flushTable();
      if (listOpen_) {
        flushItem();
        blankSeen_ = true;
      }
      return;
    }
    // A table ends at the first line that is not a bar row, or at a bar row indented as code.
    if (!table_.empty() && (!body.starts_with('|') || indent >= 4)) flushTable();

    // A line indented four or more columns is code only when no list or paragraph is open; inside
    // a paragraph it just joins the text.
    if (indent >= 4 && !listOpen_ && paragraph_.empty()) {
      codeLine(raw);
      return;
    }
    flushCode();
    // After a blank inside a list, a line indented four or more starts a further paragraph of the
    // item.
    if (indent >= 4 && listOpen_ && blankSeen_) {
      itemText(body, true);
      return;
    }

    if (isFence(body)) {
      flushAll();
      // Pending blocks are written out before the fence opens; fence_ keeps ``` or ~~~ so the
      // closing line can be matched.
      fence_ = body.substr(0, 3);
      fenceLine_ = number;
      return;
    }
    if (body.starts_with('#')) {
      heading(number, body);
      return;
    }
    if (body.starts_with('>')) {
      fail(number, "block quotes are not supported");
      return;
    }
    if (body.starts_with('<')) {
      fail(number, "HTML is not supported");
      return;
    }
    if (isThematicBreak(body)) {
      // A line of marks right under text is refused, because Markdown would read it as a heading
      // and the page would differ from the manual.
      if (!paragraph_.empty()) {
        fail(number, "a line of marks under text makes a heading in Markdown: use ## or ###");
        return;
      }
      flushAll();
      return;
    }
    // A bar row ends any paragraph and list; the rows are collected and checked together in
    // flushTable.
    if (body.starts_with('|')) {
      flushParagraph();
      closeList();
      table_.push_back({number, tableCells(body)});
      return;
    }

    std::string marker;
    std::size_t textAt = 0;
    if (listMarker(body, marker, textAt)) {
      // A marker indented two or more columns inside an open list would be a nested list, which
      // the page cannot show.
      if (listOpen_ && indent >= 2) {
        fail(number, "a list inside a list is not supported");
        return;
      }
      flushParagraph();
      flushItem();
      listOpen_ = true;
      blankSeen_ = false;
      marker_ = marker;
      // A new item writes out the previous one; its text starts after the marker and any further
      // blanks.
      itemText(std::string(trimLeft(std::string_view(body).substr(textAt))), false);
      return;
    }

    if (listOpen_) {
      // Until a blank is seen, a line with no marker continues the item's text, whatever its
      // indent.
      if (!blankSeen_) {
        item_.push_back(body);
        return;
      }
      // After a blank, a line indented two or more becomes a new paragraph of the item; an
      // unindented one closes the list and starts a plain paragraph.
      if (indent >= 2) {
        itemText(body, true);
        return;
      }
      closeList();
    }
    paragraph_.push_back(body);
  }

  // Starts a new piece of an item: either a marked item (continuation false) or a following
  // paragraph, which gets an empty .IP tag so it lines up under the item's text.
  void itemText(const std::string& text, bool continuation) {
    flushItem();
    blankSeen_ = false;
    continuation_ = continuation;
    item_.push_back(text);
  }

  void heading(int number, const std::string& body) {
    const std::size_t level = runOf(body, 0, '#');
    if (level < body.size() && !isSpace(body[level])) {
      // "#word" is text, not a heading.
      paragraph_.push_back(body);
      return;
    }
    // A heading first writes out every pending block.
    flushAll();
    const std::string text(trimLeft(std::string_view(body).substr(level)));
    // The single # title is only noted, since .TH already names the page.
    if (level == 1) {
      if (titleSeen_) {
        fail(number, "a manual has one title (#); use ## for its parts");
        return;
      }
      titleSeen_ = true;
    } else if (level == 2) {
      emit(".SH");
      // ## headings are upper-cased before rendering, link targets and all.
      emit(rendered(upperAscii(text)));
      sectionOpen_ = true;
    } else if (level == 3) {
      // A ### before any ## still lands under DESCRIPTION.
      openSection();
      emit(".SS");
      emit(rendered(text));
    } else {
      fail(number, "headings go three levels deep (###) at most");
    }
  }

  void codeLine(const std::string& raw) {
    flushParagraph();
    closeList();
    // The first four columns are the mark of code, not part of it.
    std::size_t drop = 0, column = 0;
    // Exactly four columns are dropped, with tabs counted to the next stop of four: a tab before x
    // drops just the tab, and six blanks keep two.
    while (drop < raw.size() && column < 4) {
      column += raw[drop] == '\t' ? 4 - column % 4 : 1;
      ++drop;
    }
    // The blanks counted since the last code line are added only now that the code goes on, so
    // blanks inside a block are kept and blanks after it are not.
    code_.insert(code_.end(), static_cast<std::size_t>(pendingBlanks_), std::string());
    code_.push_back(raw.substr(drop));
    pendingBlanks_ = 0;
  }

  // A line starting with the opening fence's three characters, after any leading blanks, closes
  // the block; every other line, blank ones included, is kept as it stands.
  void fencedLine(const std::string& raw) {
    if (trimLeft(raw).starts_with(fence_)) {
      writeCode(fenced_);
      fenced_.clear();
      fence_.clear();
      return;
    }
    fenced_.push_back(raw);
  }

  // Code is set without filling (.nf) inside a 4-unit indent (.RS 4) so its line breaks and
  // spacing survive; each line is escaped as code and protected from being read as a request.
  void writeCode(const std::vector<std::string>& lines) {
    openSection();
    emit(".PP");
    emit(".RS 4");
    emit(".nf");
    for (const std::string& l : lines) {
      std::string roff;
      appendCode(l, roff);
      emit(protectedLine(roff));
    }
    emit(".fi");
    emit(".RE");
  }

  void flushCode() {
    if (code_.empty()) return;
    writeCode(code_);
    code_.clear();
    pendingBlanks_ = 0;
  }

  // The collected lines are joined with single blanks into one output line.
  void flushParagraph() {
    if (paragraph_.empty()) return;
    openSection();
    emit(".PP");
    emit(rendered(joined(paragraph_)));
    paragraph_.clear();
  }

  void flushItem() {
    if (item_.empty()) return;
    openSection();
    // Bullet items get a tag width of 2 and numbered ones 4; a following paragraph gets the empty
    // tag "".
    const bool bullet = marker_ == "\\(bu";
    const std::string width = bullet ? "2" : "4";
    emit(".IP " + (continuation_ ? std::string("\"\"") : marker_) + " " + width);
    emit(rendered(joined(item_)));
    item_.clear();
  }

  void closeList() {
    flushItem();
    listOpen_ = false;
    blankSeen_ = false;
  }

  void flushTable() {
    if (table_.empty()) return;
    openSection();
    const std::size_t columns = table_.front().cells.size();
    // The second row must be the dash row. The header row and the dash row are then left out,
    // since output starts from row 2.
    if (table_.size() < 2 || !isSeparatorRow(table_[1].cells)) {
      fail(table_.front().line, "a table needs a row of dashes (|---|---|) under its header");
      return;
    }
    for (const Row& row : table_) {
      // Every row, the dash row included, must have as many cells as the header.
      if (row.cells.size() != columns) {
        fail(row.line, "this table row has " + std::to_string(row.cells.size()) +
                           " cells, its header " + std::to_string(columns));
        return;
      }
    }
    for (std::size_t r = 2; r < table_.size(); ++r) {
      const std::vector<std::string>& cells = table_[r].cells;
      emit(".TP");
      // Each body row becomes a .TP. The first cell is the tag, written as \& when empty so the
      // tag line is not blank. Each non-empty other cell follows on its own line, with .br between
      // them.
      emit(cells[0].empty() ? "\\&" : rendered(cells[0]));
      bool first = true;
      for (std::size_t c = 1; c < cells.size(); ++c) {
        if (cells[c].empty()) continue;
        if (!first) emit(".br");
        emit(rendered(cells[c]));
        first = false;
      }
    }
    table_.clear();
  }

  // Writes out every pending block; called before fences, headings and breaks, and at the end of
  // run.
  void flushAll() {
    flushParagraph();
    flushCode();
    closeList();
    flushTable();
  }

  static std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
      if (!text.empty()) text += ' ';
      text += l;
    }
    return text;
  }

  // A table row's cells, together with its source line for faults.
  struct Row {
    int line;
    std::vector<std::string> cells;
  };

  const ManPageHeader& header_;
  std::string& out_;
  SourceFault& fault_;
  // False after the first fault, and from then on run stops feeding in lines.
  bool ok_ = true;
  bool titleSeen_ = false;
  // Set once any .SH has been written, so openSection adds DESCRIPTION only before the first one.
  bool sectionOpen_ = false;

  std::vector<std::string> paragraph_;

  bool listOpen_ = false;
  // A blank line has come since the item's last text, which changes how the next line attaches to
  // the list.
  bool blankSeen_ = false;
  // The pending item text is a following paragraph, to be written with an empty tag.
  bool continuation_ = false;
  // The current item's marker: \(bu for a bullet, or the number with its dot.
  std::string marker_;
  std::vector<std::string> item_;

  std::vector<Row> table_;

  std::vector<std::string> code_;
  // Blank lines seen inside indented code that have not been added yet.
  int pendingBlanks_ = 0;

  // Empty outside a fence; inside one, the three characters that opened it.
  std::string fence_;
  int fenceLine_ = 0;
  std::vector<std::string> fenced_;
};

}  // namespace

bool inlineToRoff(std::string_view text, std::string& roff) {
  // roff is cleared first, so it is empty when the text is refused.
  roff.clear();
  if (!isUtf8(text)) return false;
  renderSpan(text, kRoman, roff);
  roff = protectedLine(roff);
  return true;
}

bool markdownToRoff(const std::string& markdown, const ManPageHeader& header, std::string& roff,
                    SourceFault& fault) {
  std::string out;
  Converter converter(header, out, fault);
  // Output is built in a local string and reaches roff only on success, so roff is left untouched
  // on a fault.
  if (!converter.run(sourceLines(markdown))) return false;
  roff = std::move(out);
  return true;
}

}  // namespace vemar

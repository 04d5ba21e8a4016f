#pragma once
// The player's manual as a manual page: the little Markdown the manual is
// written in, turned into roff for the man macros, so that `man vemar` and
// docs/manual.md always say the same.
//
// What is understood, and what it becomes:
//   # Title               the page's title: dropped (the .TH line names the page);
//                         text before the first ## goes under DESCRIPTION
//   ## Heading            .SH, in capitals
//   ### Heading           .SS
//   paragraphs            .PP, the lines joined
//   - item, * item        .IP with a bullet; "1. item" .IP with its number;
//                         lines indented under an item continue it, an
//                         indented paragraph after a blank line joins it
//   | a | b | tables      .TP per row: the first cell the tag, the other cells
//                         the body, one line each; the header row is dropped
//   ``` fences, 4-blank   .nf blocks, indented
//   indented code
//   `code`, **bold**      bold;  *emphasis* italic; \x a literal x;
//                         [text](link) the text and, unless the link is an
//                         anchor (#...), the link in brackets
// Anything else that would not come out right (a fourth heading level, a list
// inside a list, block quotes, HTML, a ragged table, an open fence) is a
// fault with its line, so the page never silently differs from the manual.

#include <string>
#include <string_view>

#include "tools/SourceText.h"

namespace vemar {

// What the page's header and NAME section say.
struct ManPageHeader {
  std::string name = "vemar";           // the command, also the page title in capitals
  std::string section = "6";            // 6: games
  std::string date;                     // of the release the page describes
  std::string source;                   // e.g. "vemar 1.0.2"
  std::string manual = "Games Manual";  // the centre heading
  std::string summary;                  // NAME: "vemar \- summary"
};

// The whole page. False with the first fault (its line and what is wrong).
bool markdownToRoff(const std::string& markdown, const ManPageHeader& header, std::string& roff,
                    SourceFault& fault);

// One line of running text with its inline marks, as roff: backslashes
// escaped, characters beyond ASCII as \[uXXXX], a leading dot or quote
// protected. False when the text is not UTF-8.
bool inlineToRoff(std::string_view text, std::string& roff);

}  // namespace vemar

#pragma once
// The screen as text: 25 rows of 40 or 80 character cells, the cursor, the
// colour text is printed in and the text window that printing scrolls in.
// Characters are drawn into the picture with the 8 x 8 font and written to
// the transcript, the record of everything printed.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/Console.h"
#include "core/console/ConsoleDrawing.h"
#include "core/console/ConsoleMachine.h"

namespace vemar {
class Backend;
}

namespace vemar::console {

// A record of an automated run (the transcript, the sound log), opened for
// appending and closed when dropped.
struct LogFileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using LogFile = std::unique_ptr<std::FILE, LogFileCloser>;

// Everything printed, as UTF-8 with a line break where a line ends, the
// cursor moves or a line wraps. Whole lines also go to the VEMAR_TRANSCRIPT
// file as they end.
class Transcript {
 public:
  void attach(LogFile file) { file_ = std::move(file); }
  const std::string& text() const { return shown_; }

  void add(unsigned char code);
  void lineBreak();
  void breakIfOpen();
  // Takes back the last character of the line being printed (Backspace).
  void erase();
  void flush();

 private:
  void write();

  LogFile file_;
  std::string shown_;          // everything printed, UTF-8, as the transcript has it
  std::size_t written_ = 0;    // how much of it the transcript file has
  std::size_t lineStart_ = 0;  // where the line being printed begins in `shown_`
  bool open_ = false;          // something printed since the last line break
};

class TextScreen {
 public:
  TextScreen(Backend& backend, Picture& picture, Transcript& transcript);

  void setMode(ScreenMode m);
  ScreenMode mode() const { return mode_; }
  int columns() const { return columns_; }

  void clearScreen();
  void locate(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }
  void setColour(int colour);
  int colour() const { return foreground_; }

  void print(std::string_view text, End end);
  void putCharacter(unsigned char code);
  void endLine();

  void setWindow(int top, int bottom);
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  void clearWindow();

  int cellCharacter(int row, int column) const;
  std::string rowText(int row) const;

  // A line being typed: the cursor shows, and Backspace takes back a cell.
  void showInputCursor(bool shown);
  void eraseBack();

  // Shows the picture when it changed, at most once a frame unless forced.
  void present(bool force);

 private:
  std::uint8_t& cell(int r, int c) { return cells_[(r - 1) * kMaxColumns + (c - 1)]; }
  void clearAll();
  void drawCell(int r, int c, unsigned char code);
  void blankRows(int first, int last);
  void scrollWindow();
  void advanceLine();
  void nextZone();

  Backend& backend_;
  Picture& picture_;
  Transcript& transcript_;
  ScreenMode mode_ = ScreenMode::Text80;
  int columns_ = 80;
  std::vector<std::uint8_t> cells_ = std::vector<std::uint8_t>(kMaxColumns * kRows, 32);
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
  int foreground_ = 7;
  int top_ = 1, bottom_ = kRows;
  double lastPresent_ = -1;
  bool inputCursor_ = false;  // a line is being typed
};

}  // namespace vemar::console

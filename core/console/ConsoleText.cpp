// Text and windows: the character cells, printing with its line ends and
// print zones, the number format, the text window and its scrolling, and
// the transcript of everything printed.
#include "core/console/ConsoleText.h"

#include <algorithm>
#include <cstring>

#include "core/console/Backend.h"
#include "core/console/ConsoleState.h"
#include "core/console/Cp437.h"
#include "core/console/Font8x8.h"
#include "core/console/PixelRow.h"

namespace vemar {

namespace console {

namespace {

// Print zones, the columns a zoned list lines up in.
constexpr int kZoneWidth = 14;

}  // namespace

// ---- Transcript ----------------------------------------------------------------

void Transcript::add(unsigned char code) {
  appendCp437AsUtf8(shown_, code);
  open_ = true;
}

void Transcript::lineBreak() {
  open_ = false;
  shown_ += '\n';
  lineStart_ = shown_.size();
  write();
}

void Transcript::breakIfOpen() {
  if (open_) lineBreak();
}

// Whole lines go to the file as they end.
void Transcript::write() {
  if (!file_ || written_ >= shown_.size()) return;
  std::fwrite(shown_.data() + written_, 1, shown_.size() - written_, file_.get());
  std::fflush(file_.get());
  written_ = shown_.size();
}

void Transcript::erase() {
  if (shown_.size() <= lineStart_) return;
  std::size_t n = shown_.size() - 1;
  while (n > lineStart_ && (static_cast<unsigned char>(shown_[n]) & 0xC0) == 0x80) --n;
  shown_.erase(n);
}

void Transcript::flush() {
  if (file_) std::fflush(file_.get());
}

// ---- Text screen -----------------------------------------------------------------

TextScreen::TextScreen(Backend& backend, Picture& picture, Transcript& transcript)
    : backend_(backend), picture_(picture), transcript_(transcript) {}

void TextScreen::clearAll() {
  picture_.clear();
  std::fill(cells_.begin(), cells_.end(), 32);
}

void TextScreen::setMode(ScreenMode m) {
  transcript_.breakIfOpen();
  mode_ = m;
  columns_ = m == ScreenMode::Text80 ? 80 : 40;
  picture_.setWidth(columns_ * 8);
  picture_.restorePalette();
  foreground_ = m == ScreenMode::Graphics ? 15 : 7;
  top_ = 1;
  bottom_ = kRows;
  clearAll();
  row_ = column_ = 1;
  pendingWrap_ = false;
}

void TextScreen::drawCell(int r, int c, unsigned char code) {
  cell(r, c) = code;
  const auto& glyph = fontGlyph(code);
  const int width = picture_.width();
  const int x0 = (c - 1) * 8;
  const int y0 = (r - 1) * 8;
  std::uint8_t* pixels = picture_.pixels();
  const std::uint64_t inks = inkRow(static_cast<std::uint8_t>(foreground_));
  for (int y = 0; y < 8; ++y) paintRowOpaque(&pixels[(y0 + y) * width + x0], glyph[y], inks);
  picture_.touched();
}

void TextScreen::blankRows(int first, int last) {
  const int width = picture_.width();
  for (int r = first; r <= last; ++r) {
    std::fill_n(&cells_[(r - 1) * kMaxColumns], kMaxColumns, 32);
    std::fill_n(&picture_.pixels()[(r - 1) * 8 * width], 8 * width, 0);
  }
  picture_.touched();
}

// The window's rows move up one; its bottom row comes back empty.
void TextScreen::scrollWindow() {
  const int width = picture_.width();
  std::uint8_t* pixels = picture_.pixels();
  // The window's rows lie one after the other: they move up in one piece.
  if (bottom_ > top_) {
    const auto rows = static_cast<std::size_t>(bottom_ - top_);
    std::memmove(&cells_[(top_ - 1) * kMaxColumns], &cells_[top_ * kMaxColumns],
                 rows * kMaxColumns * sizeof cells_[0]);
    std::memmove(&pixels[(top_ - 1) * 8 * width], &pixels[top_ * 8 * width],
                 rows * 8 * static_cast<std::size_t>(width));
  }
  blankRows(bottom_, bottom_);
}

void TextScreen::advanceLine() {
  column_ = 1;
  pendingWrap_ = false;
  if (row_ == bottom_) {
    scrollWindow();
  } else if (row_ < kRows) {
    ++row_;
  } else {
    // Below a window that does not reach the last row: scroll the window.
    scrollWindow();
    row_ = bottom_;
  }
}

void TextScreen::putCharacter(unsigned char code) {
  if (pendingWrap_) advanceLine();
  drawCell(row_, column_, code);
  transcript_.add(code);
  if (column_ == columns_) {
    // The line is full: the break shows at once in the transcript, but the
    // cursor moves only when more text follows, so a line end after it
    // makes no empty row.
    pendingWrap_ = true;
    transcript_.lineBreak();
  } else {
    ++column_;
  }
}

void TextScreen::endLine() {
  if (pendingWrap_) {
    advanceLine();
    return;
  }
  transcript_.lineBreak();
  advanceLine();
}

void TextScreen::nextZone() {
  const int at = pendingWrap_ ? columns_ + 1 : column_;
  const int next = ((at - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next > columns_) {
    endLine();
    return;
  }
  while (column_ < next) putCharacter(' ');
}

void TextScreen::print(std::string_view text, End end) {
  // An item of a zoned list that would not fit in the rest of the line
  // starts on the next one, as BASIC's print lists do, so that the list's
  // entries are never cut in two.
  if (end == End::Zone && column_ > 1 && text.size() <= static_cast<std::size_t>(columns_) &&
      text.find_first_of("\r\n") == std::string_view::npos &&
      (pendingWrap_ || column_ + static_cast<int>(text.size()) - 1 > columns_)) {
    endLine();
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 13 || c == 10) {
      // A carriage return, or a CR LF pair, starts a new line.
      if (c == 13 && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endLine();
    } else {
      putCharacter(c);
    }
  }
  if (end == End::Line) {
    endLine();
  } else if (end == End::Zone) {
    nextZone();
  }
}

void TextScreen::clearScreen() {
  transcript_.breakIfOpen();
  clearAll();
  row_ = top_;
  column_ = 1;
  pendingWrap_ = false;
}

void TextScreen::locate(int row, int column) {
  transcript_.breakIfOpen();
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, columns_);
  pendingWrap_ = false;
}

void TextScreen::setColour(int colour) {
  // Colours 16..31 are the blinking ones of the text screen: the colour stays.
  if (colour >= 0 && colour <= 31) foreground_ = colour & 15;
}

void TextScreen::setWindow(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) return;
  transcript_.breakIfOpen();
  top_ = top;
  bottom_ = bottom;
  row_ = top;
  column_ = 1;
  pendingWrap_ = false;
}

void TextScreen::clearWindow() {
  transcript_.breakIfOpen();
  blankRows(top_, bottom_);
  row_ = top_;
  column_ = 1;
  pendingWrap_ = false;
}

int TextScreen::cellCharacter(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > columns_) return 32;
  return cells_[(row - 1) * kMaxColumns + (column - 1)];
}

std::string TextScreen::rowText(int row) const {
  if (row < 1 || row > kRows) return "";
  const auto* start = &cells_[(row - 1) * kMaxColumns];
  return std::string(start, start + columns_);
}

void TextScreen::showInputCursor(bool shown) {
  inputCursor_ = shown;
  picture_.touched();
}

void TextScreen::eraseBack() {
  // Back one cell (to the end of the row above after a wrap), blank it.
  if (pendingWrap_) {
    pendingWrap_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > top_) {
    --row_;
    column_ = columns_;
  }
  drawCell(row_, column_, ' ');
  transcript_.erase();
}

void TextScreen::present(bool force) {
  if (!picture_.changed()) return;
  const double now = backend_.monotonic();
  if (!force && lastPresent_ >= 0 && now - lastPresent_ < kFrameSeconds) return;
  if (inputCursor_ && !backend_.isHeadless()) {
    // While a line is typed, an underline shows where the next character
    // goes; it is drawn for the window only and never kept in the picture.
    const int width = picture_.width();
    const int x0 = (std::min(column_, columns_) - 1) * 8;
    std::uint8_t* under = &picture_.pixels()[((row_ - 1) * 8 + 7) * width + x0];
    std::uint8_t saved[8];
    std::copy_n(under, 8, saved);
    std::fill_n(under, 8, static_cast<std::uint8_t>(foreground_));
    backend_.present(picture_.view());
    std::copy_n(saved, 8, under);
  } else {
    backend_.present(picture_.view());
  }
  picture_.shown();
  lastPresent_ = now;
}

}  // namespace console

// ---- The console's text operations -----------------------------------------------

void Console::setGraphicsMode() { impl_->text.setMode(ScreenMode::Graphics); }

void Console::setTextMode(int columns) {
  impl_->text.setMode(columns <= 40 ? ScreenMode::Text40 : ScreenMode::Text80);
}

ScreenMode Console::mode() const { return impl_->text.mode(); }
int Console::columns() const { return impl_->text.columns(); }
void Console::clearScreen() { impl_->text.clearScreen(); }
void Console::locate(int row, int column, bool) { impl_->text.locate(row, column); }
int Console::cursorRow() const { return impl_->text.row(); }
int Console::cursorColumn() const { return impl_->text.column(); }
void Console::setColour(int colour) { impl_->text.setColour(colour); }
int Console::colour() const { return impl_->text.colour(); }

void Console::print(std::string_view text, End end) { impl_->text.print(text, end); }

void Console::printNumber(long value, End end) { impl_->text.print(numberText(value), end); }

void Console::newLine() { impl_->text.endLine(); }

std::string Console::numberText(long value) { return numberString(value) + " "; }

std::string Console::numberString(long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

void Console::setTextWindow(int top, int bottom) { impl_->text.setWindow(top, bottom); }
void Console::setWholeScreenWindow() { setTextWindow(1, console::kRows); }
int Console::windowTop() const { return impl_->text.top(); }
int Console::windowBottom() const { return impl_->text.bottom(); }
void Console::clearTextWindow() { impl_->text.clearWindow(); }

int Console::cellCharacter(int row, int column) const {
  return impl_->text.cellCharacter(row, column);
}

std::string Console::rowText(int row) const { return impl_->text.rowText(row); }

const std::string& Console::transcript() const { return impl_->transcript.text(); }

}  // namespace vemar

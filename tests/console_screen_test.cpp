/*
 * Tests a headless console's text layout, font, transcript, screenshots and pixel drawing by
 * driving its public calls and reading back cells, pixels and files. Each test builds its own
 * console, so no state carries between tests except the environment variables that one transcript
 * test sets and then unsets. The text checks assume a 40×25 graphics screen of 8×8 cells (320×200
 * pixels) and an 80-column text mode. The font checks read glyph bytes in which bit 0x80 is the
 * leftmost pixel. Screenshots are checked by decoding the written PNG again with readPng.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/console/Font8x8.h"
#include "core/console/Png.h"

namespace vemar {
namespace {

std::unique_ptr<Console> graphicsConsole() {
  auto con = Console::headless();
  con->setGraphicsMode();
  return con;
}

// The row's text without its trailing blanks.
std::string shownRow(const Console& con, int row) {
  std::string text = con.rowText(row);
  // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
  // string is erased and the row reads as "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string tempPath(const std::string& name) {
  // The process id keeps test processes running at the same time from sharing file names.
  return ::testing::TempDir() + "console_" + std::to_string(getpid()) + "_" + name;
}

TEST(ConsoleText, LongTextWrapsAtTheRightEdge) {
  auto con = graphicsConsole();
  // Forty of the 45 characters fill row 1 and five go on row 2, so the cursor stands just after
  // them, at column 6.
  con->print(std::string(45, 'a'), End::Stay);
  EXPECT_EQ(shownRow(*con, 1), std::string(40, 'a'));
  EXPECT_EQ(shownRow(*con, 2), std::string(5, 'a'));
  EXPECT_EQ(con->cursorRow(), 2);
  EXPECT_EQ(con->cursorColumn(), 6);
}

TEST(ConsoleText, AFullLineEndsWithoutAnEmptyRow) {
  auto con = graphicsConsole();
  // Exactly 40 characters followed by a line end leave the cursor on row 2, not row 3.
  con->print(std::string(40, 'b'));
  con->print("next");
  EXPECT_EQ(shownRow(*con, 2), "next");
  EXPECT_EQ(con->cursorRow(), 3);

  // Staying after a full line, the next text begins the next row.
  con->print(std::string(40, 'c'), End::Stay);
  con->print("d", End::Stay);
  EXPECT_EQ(shownRow(*con, 4), "d");
  // The wrap of the 40 c's still puts a newline before "d" in the transcript.
  EXPECT_EQ(con->transcript(), std::string(40, 'b') + "\nnext\n" + std::string(40, 'c') + "\nd");
}

TEST(ConsoleText, PrintZonesAreFourteenColumnsWide) {
  const struct {
    int columns;
    int startColumn;
    int row, column;  // where the cursor stands after the zone move
  } cases[] = {
      {40, 1, 1, 15},  {40, 14, 1, 15}, {40, 15, 1, 29},
      {40, 28, 1, 29}, {40, 29, 2, 1},  // past the last zone: next line
      {80, 29, 1, 43}, {80, 71, 2, 1},
  };
  // Zones start at columns 1, 15, 29, 43, … and the cursor always moves on to the next one, even
  // from a zone start. For example, 15 goes to 29. When that start is past the last column (43 >
  // 40, or 85 > 80), it goes to column 1 of the next row.
  for (const auto& c : cases) {
    auto con = Console::headless();
    con->setTextMode(c.columns);
    con->locate(1, c.startColumn);
    con->print("", End::Zone);
    EXPECT_EQ(con->cursorRow(), c.row) << c.columns << " columns from " << c.startColumn;
    EXPECT_EQ(con->cursorColumn(), c.column) << c.columns << " columns from " << c.startColumn;
  }
}

TEST(ConsoleText, NumbersPrintWithTheirBlanks) {
  // numberText puts a blank before non-negative numbers and always adds a trailing blank;
  // numberString leaves off the trailing blank.
  EXPECT_EQ(Console::numberText(5), " 5 ");
  EXPECT_EQ(Console::numberText(-1), "-1 ");
  EXPECT_EQ(Console::numberText(0), " 0 ");
  EXPECT_EQ(Console::numberText(32000), " 32000 ");
  EXPECT_EQ(Console::numberString(5), " 5");
  EXPECT_EQ(Console::numberString(-32768), "-32768");
  auto con = graphicsConsole();
  con->printNumber(7);
  con->printNumber(-3, End::Line);
  // The two numbers print side by side: " 7 " followed by "-3 ".
  EXPECT_EQ(con->rowText(1).substr(0, 6), " 7 -3 ");
  EXPECT_EQ(con->cursorRow(), 2);
}

TEST(ConsoleText, CarriageReturnInTextStartsANewLine) {
  auto con = graphicsConsole();
  con->print("ab\rcd");
  EXPECT_EQ(shownRow(*con, 1), "ab");
  EXPECT_EQ(shownRow(*con, 2), "cd");
  EXPECT_EQ(con->cursorRow(), 3);
}

TEST(ConsoleText, ScrollingStaysInsideTheWindow) {
  auto con = graphicsConsole();
  // Row r gets the letter 'A' + r − 1, so row 16 holds P, row 17 Q and row 18 R.
  for (int row = 1; row <= 25; ++row) {
    con->locate(row, 1);
    con->print(std::string(1, static_cast<char>('A' + row - 1)), End::Stay);
  }
  // Setting a window moves the cursor to the window's top row, column 1.
  con->setTextWindow(17, 25);
  EXPECT_EQ(con->cursorRow(), 17);
  EXPECT_EQ(con->cursorColumn(), 1);
  con->locate(25, 1);
  // Ending a line on the bottom row scrolls only rows 17–25 up by one. Q drops out, "new" lands on
  // row 24 and the cursor stays on 25.
  con->print("new");
  EXPECT_EQ(shownRow(*con, 16), "P");  // above the window: untouched
  EXPECT_EQ(shownRow(*con, 17), "R");  // row 18 moved up
  EXPECT_EQ(shownRow(*con, 24), "new");
  EXPECT_EQ(shownRow(*con, 25), "");
  EXPECT_EQ(con->cursorRow(), 25);

  // The pixels went with the characters: row 16 still shows its "P", the
  // new bottom row is black.
  const auto& p = fontGlyph('P');
  // Text row 16 covers pixel rows 120–127 (15 × 8 onward).
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(con->pixel(x, 15 * 8 + y) != 0, (p[y] & (0x80 >> x)) != 0) << x << "," << y;
  // y = 24 × 8 + 3 is a middle pixel row of text row 25.
  for (int x = 0; x < 320; ++x) ASSERT_EQ(con->pixel(x, 24 * 8 + 3), 0);

  // Clearing blanks only the window's rows and puts the cursor back at its top.
  con->clearTextWindow();
  EXPECT_EQ(shownRow(*con, 16), "P");
  EXPECT_EQ(shownRow(*con, 17), "");
  EXPECT_EQ(con->cursorRow(), 17);
}

TEST(ConsoleText, BadWindowsAndPlacesChangeNothingHarmful) {
  auto con = graphicsConsole();
  con->setTextWindow(17, 25);
  // Each of these windows is refused: top below bottom, top 0, bottom 26. The window stays at
  // 17–25.
  con->setTextWindow(20, 10);
  con->setTextWindow(0, 25);
  con->setTextWindow(1, 26);
  EXPECT_EQ(con->windowTop(), 17);
  EXPECT_EQ(con->windowBottom(), 25);
  // Out-of-range places are clamped: row 99 becomes 25, column −4 becomes 1, and column 41 becomes
  // 40.
  con->locate(99, -4);
  EXPECT_EQ(con->cursorRow(), 25);
  EXPECT_EQ(con->cursorColumn(), 1);
  con->locate(1, 41);
  EXPECT_EQ(con->cursorColumn(), 40);
  // Cells outside the screen read as blank (32), and a row past the screen reads as empty text.
  EXPECT_EQ(con->cellCharacter(0, 1), 32);
  EXPECT_EQ(con->cellCharacter(1, 41), 32);
  EXPECT_EQ(con->rowText(26), "");
}

TEST(ConsoleText, TextPaintsItsCellOpaquely) {
  auto con = graphicsConsole();
  // The box covers the first two cells of row 1 in colour 4. Printing repaints the whole first
  // cell in colour 14 on 0.
  con->fillBox(0, 0, 15, 7, 4);
  con->setColour(14);
  con->print("-", End::Stay);
  const auto& dash = fontGlyph('-');
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(con->pixel(x, y), (dash[y] & (0x80 >> x)) ? 14 : 0) << x << "," << y;
  EXPECT_EQ(con->pixel(8, 0), 4);  // the next cell keeps its picture
  EXPECT_EQ(con->cellCharacter(1, 1), '-');
}

TEST(ConsoleFont, EveryCharacterTheGamePrintsIsDrawn) {
  // These codes cover box lines and symbols above 127; 33–126 adds all printable ASCII. Only the
  // space must have no lit pixel.
  std::vector<int> codes = {5,   16,  174, 176, 178, 181, 182, 186, 187, 188,
                            196, 198, 199, 200, 201, 205, 219, 239, 247, 249};
  for (int c = 33; c < 127; ++c) codes.push_back(c);
  for (int code : codes) {
    int lit = 0;
    for (std::uint8_t row : fontGlyph(static_cast<unsigned char>(code))) lit += row != 0;
    EXPECT_GT(lit, 0) << "code " << code << " is blank";
  }
  for (std::uint8_t row : fontGlyph(' ')) EXPECT_EQ(row, 0);
}

TEST(ConsoleFont, BoxLinesMeetTheirNeighbours) {
  // Side by side: the right edge of one cell goes on at the left edge of the next.
  const int besides[][2] = {{201, 205}, {205, 187}, {200, 205}, {205, 188}, {205, 181},
                            {198, 205}, {199, 196}, {196, 182}, {196, 196}, {205, 205}};
  // Bit 0x01 is a cell's rightmost column and 0x80 its leftmost, compared row by row.
  for (const auto& pair : besides)
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ((fontGlyph(pair[0])[row] & 0x01) != 0, (fontGlyph(pair[1])[row] & 0x80) != 0)
          << pair[0] << " beside " << pair[1] << ", row " << row;
  // One above the other: the bottom row goes on in the top row below.
  const int above[][2] = {{201, 186}, {186, 200}, {187, 186}, {186, 188},
                          {186, 199}, {199, 186}, {182, 186}, {186, 186}};
  // Row 7 of the upper glyph must match row 0 of the lower one exactly.
  for (const auto& pair : above)
    EXPECT_EQ(fontGlyph(pair[0])[7], fontGlyph(pair[1])[0]) << pair[0] << " above " << pair[1];
}

TEST(ConsoleTranscript, LineBreaksFollowTheCursor) {
  auto con = graphicsConsole();
  con->print("HIT POINTS:", End::Stay);
  con->locate(5, 33);  // a move after printing breaks the line
  con->locate(6, 35);  // a move after nothing does not
  con->printNumber(100, End::Stay);
  con->setTextWindow(17, 25);
  con->print("", End::Line);  // an ended empty line is still a line
  con->print(std::string(42, 'w'), End::Stay);
  // Traced: the first locate adds "\n", printNumber gives " 100 ", and setTextWindow moves the
  // cursor after printing, which adds "\n". The empty ended line adds another "\n", and the 42 w's
  // wrap after 40.
  EXPECT_EQ(con->transcript(), "HIT POINTS:\n 100 \n\n" + std::string(40, 'w') + "\nww");
}

TEST(ConsoleTranscript, SymbolsAreWrittenInUnicode) {
  auto con = graphicsConsole();
  // Each high byte is written to the transcript as its UTF-8 symbol; the default line end adds the
  // final newline.
  con->print("\xC9\xCD\xBB \x10 \x05 \xB0\xB2\xDB \xEF\xF7\xF9 \xAE");
  EXPECT_EQ(con->transcript(), "╔═╗ ► ♣ ░▓█ ∩≈∙ «\n");
}

TEST(ConsoleTranscript, FileGetsTheLinesAndTheEndScreen) {
  const std::string transcript = tempPath("transcript.txt");
  const std::string shot = tempPath("end.png");
  const std::string state = tempPath("state.txt");
  std::remove(transcript.c_str());
  // fromEnvironment reads these variables to choose the headless display and the transcript,
  // screenshot and state files.
  setenv("VEMAR_DISPLAY", "headless", 1);
  setenv("VEMAR_TRANSCRIPT", transcript.c_str(), 1);
  setenv("VEMAR_SCREENSHOT", shot.c_str(), 1);
  setenv("VEMAR_STATE", state.c_str(), 1);
  {
    char name[] = "test";
    char* argv[] = {name, nullptr};
    auto con = Console::fromEnvironment("test", 1, argv);
    con->setGraphicsMode();
    con->fillBox(0, 0, 319, 199, 4);
    con->print("\xC9 Hail");
    // The keys run out: the picture of this moment is the one kept.
    EXPECT_THROW(con->waitKey(), QuitRequested);
    con->setTextMode(80);
    con->print("The closing line");
    // finish writes the given state text to the state file. The closing brace destroys the console
    // before the files are read.
    con->finish("turnCount 7\n");
  }
  // Unsetting keeps these settings from reaching later tests.
  for (const char* name : {"VEMAR_DISPLAY", "VEMAR_TRANSCRIPT", "VEMAR_SCREENSHOT", "VEMAR_STATE"})
    unsetenv(name);

  std::FILE* f = std::fopen(transcript.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[256] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), "╔ Hail\nThe closing line\n");

  PngPicture picture;
  std::string error;
  ASSERT_TRUE(readPng(shot, picture, error)) << error;
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);
  // The last pixel still holds the colour 4 of the filled box, which confirms the screenshot is
  // the 320×200 graphics screen.
  EXPECT_EQ(picture.indices[199 * 320 + 319], 4);

  f = std::fopen(state.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  const std::size_t m = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, m), "turnCount 7\n");
  for (const std::string& p : {transcript, shot, state}) std::remove(p.c_str());
}

TEST(ConsolePixels, ScreenshotKeepsIndicesAndColours) {
  auto con = graphicsConsole();
  con->setPixel(0, 0, 1);
  con->setPixel(319, 199, 15);
  con->line(10, 10, 20, 15, 12);
  // Palette changes alter the shown colours only; the PNG indices still equal pixel() at every
  // point.
  con->mapPalette(1, 14);  // entry 1 now shows yellow
  con->setBackground(1);   // the background shows blue
  const std::string path = tempPath("shot.png");
  ASSERT_TRUE(con->saveScreenshot(path));
  PngPicture picture;
  std::string error;
  ASSERT_TRUE(readPng(path, picture, error)) << error;
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(picture.indices[y * 320 + x], con->pixel(x, y)) << x << "," << y;
  const Rgb yellow = picture.colours[0];
  EXPECT_EQ(yellow.r, 0xFF);
  EXPECT_EQ(yellow.g, 0xFF);
  EXPECT_EQ(yellow.b, 0x55);
  const Rgb background = picture.colours[1];
  EXPECT_EQ(background.b, 0xAA);
  EXPECT_EQ(background.r, 0);
  // Undoes the palette mapping before the screen mode changes.
  con->restorePalette();

  // The wide text screen is saved at its own size.
  con->setTextMode(80);
  con->print("x");
  ASSERT_TRUE(con->saveScreenshot(path));
  ASSERT_TRUE(readPng(path, picture, error)) << error;
  // 80 columns × 8 pixels gives a width of 640.
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 200);
  std::remove(path.c_str());

  // An unwritable or unreadable path gives false instead of throwing.
  EXPECT_FALSE(con->saveScreenshot("/nonexistent-folder/shot.png"));
  EXPECT_FALSE(readPng("/nonexistent-folder/shot.png", picture, error));
}

// The bounding box of the pixels of colour `c`.
struct Box {
  // The starting values mean "nothing found": right stays −1 when no pixel has colour c.
  int left = 9999, top = 9999, right = -1, bottom = -1;
};
Box boxOf(const Console& con, int c) {
  Box b;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (con.pixel(x, y) == c) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

TEST(ConsolePixels, EllipseOutlinesFollowTheAspect) {
  const struct {
    int radius;
    double aspect;
    int halfWidth, halfHeight;
  } cases[] = {
      {0, 1, 0, 0}, {2, 1, 2, 2}, {40, 0.25, 40, 10}, {4, 0.5, 4, 2}, {4, 2, 2, 4}, {10, 0, 10, 0},
  };
  for (const auto& c : cases) {
    auto con = graphicsConsole();
    con->ellipse(100, 100, c.radius, 15, c.aspect);
    const Box b = boxOf(*con, 15);
    EXPECT_EQ(b.left, 100 - c.halfWidth) << c.radius << " " << c.aspect;
    EXPECT_EQ(b.right, 100 + c.halfWidth) << c.radius << " " << c.aspect;
    EXPECT_EQ(b.top, 100 - c.halfHeight) << c.radius << " " << c.aspect;
    EXPECT_EQ(b.bottom, 100 + c.halfHeight) << c.radius << " " << c.aspect;
    // Tiny and flat shapes are skipped here because their centre lies on the outline.
    if (c.radius > 1 && c.aspect > 0) {
      EXPECT_EQ(con->pixel(100, 100), 0) << "an outline, not a disc";
      // The four ends of the axes are on it.
      EXPECT_EQ(con->pixel(100 + c.halfWidth, 100), 15);
      EXPECT_EQ(con->pixel(100, 100 - c.halfHeight), 15);
    }
  }
  // Partly off the screen: clipped, no harm.
  auto con = graphicsConsole();
  con->ellipse(0, 0, 50, 15, 0.5);
  // A huge ellipse centred far off the screen must be clipped without drawing anything wrong.
  con->ellipse(-500, 9000, 30000, 15, 1);
  EXPECT_EQ(con->pixel(50, 0), 15);
}

TEST(ConsolePixels, FloodFillStopsAtTheBorderColour) {
  auto con = graphicsConsole();
  // A box of border colour 15 with a wall of another colour inside it.
  con->line(10, 10, 30, 10, 15);
  con->line(10, 20, 30, 20, 15);
  con->line(10, 10, 10, 20, 15);
  con->line(30, 10, 30, 20, 15);
  con->line(20, 11, 20, 19, 2);
  // Arguments are start x, start y, paint colour and border colour. The colour-2 wall is painted
  // over, because only 15 stops the fill.
  con->floodFill(12, 15, 4, 15);
  EXPECT_EQ(con->pixel(11, 11), 4);
  EXPECT_EQ(con->pixel(29, 19), 4);
  EXPECT_EQ(con->pixel(20, 15), 4);  // any colour but the border's is filled
  EXPECT_EQ(con->pixel(10, 15), 15);
  EXPECT_EQ(con->pixel(9, 15), 0);
  EXPECT_EQ(con->pixel(31, 15), 0);

  // Starting on the border does nothing; off the screen neither.
  con->floodFill(10, 10, 6, 15);
  con->floodFill(-1, 500, 6, 15);
  // Neither call painted any pixel in colour 6.
  EXPECT_EQ(boxOf(*con, 6).right, -1);

  // A gap lets the paint out over the whole screen, without recursion.
  con->setPixel(30, 15, 0);
  con->floodFill(12, 15, 9, 15);
  EXPECT_EQ(con->pixel(0, 0), 9);
  EXPECT_EQ(con->pixel(319, 199), 9);
  EXPECT_EQ(con->pixel(10, 15), 15);
}

TEST(ConsolePixels, LinesAndBoxesAreClipped) {
  auto con = graphicsConsole();
  // The line is clipped at x = 0 and crosses that column in exactly one pixel.
  con->line(159, 99, -30, 0, 4);  // the sweep of the title draws past the edge
  EXPECT_EQ(con->pixel(159, 99), 4);
  int atLeftEdge = 0;
  for (int y = 0; y < 200; ++y) atLeftEdge += con->pixel(0, y) == 4;
  EXPECT_EQ(atLeftEdge, 1);
  // The box is clipped to the screen's bottom-right corner; x = 309 lies outside it.
  con->fillBox(310, 190, 400, 300, 2);
  EXPECT_EQ(con->pixel(319, 199), 2);
  EXPECT_EQ(con->pixel(309, 199), 0);
  // Writes off the screen are ignored, and reading there gives 0.
  con->setPixel(320, 0, 5);
  con->setPixel(0, 200, 5);
  EXPECT_EQ(con->pixel(320, 0), 0);
  EXPECT_EQ(boxOf(*con, 5).right, -1);
}

}  // namespace
}  // namespace vemar

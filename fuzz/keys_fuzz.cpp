// Key scripts (VEMAR_KEYS): whatever a script holds, it is refused with the
// place and the fault, never quoting raw bytes, or read into keys and
// pauses; the console then types them all into single keys, lines and
// numbers until they run out, and never waits for ever.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/console/KeyScript.h"
#include "fuzz/FuzzSupport.h"

using namespace vemar;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  std::vector<ScriptItem> items;
  try {
    items = parseKeyScript(text, "fuzz.keys");
  } catch (const KeyScriptError& e) {
    const std::string message = e.what();
    check(message.rfind("fuzz.keys:", 0) == 0, "the message names no place: " + message);
    check(fuzz::printableText(message), "the message quotes raw bytes: " + message);
    return 0;
  }
  std::size_t last = 0;
  for (const ScriptItem& item : items) {
    check(item.offset < text.size() && item.offset >= last, "an item out of its place");
    last = item.offset;
    if (item.kind == ScriptItem::Kind::Key) check(!item.key.empty(), "an empty key");
    if (item.kind == ScriptItem::Kind::Wait)
      check(std::isfinite(item.seconds) && item.seconds >= 0, "a pause of no length");
  }

  // Typed at every kind of question: each round takes at least one key.
  auto con = Console::headless(text, 1);
  con->armQuitKey(size % 2 == 0);
  con->setGraphicsMode();
  con->setTextWindow(17, 25);
  std::size_t rounds = 0;
  try {
    for (;;) {
      check(++rounds <= items.size() + 2, "the keys never run out");
      switch (rounds % 4) {
        case 0:
          con->waitKey();
          break;
        case 1:
          con->inputLine("Say", 1 + size % 60);
          break;
        case 2:
          con->inputNumber("How many");
          break;
        default:
          con->pollKey();
          con->waitKeyFor(0.5);
          con->waitKey();
          break;
      }
    }
  } catch (const QuitRequested&) {
  }
  return 0;
}

// questbot: plays the whole quest from a fresh adventurer, headless and inside
// this process, as a careful player would, and tells how far it got.
//
//   questbot --seed N [--record FILE] [--verbose]
//   questbot --table FIRST-LAST
//
// One line per stage reached ("stage NAME at turn T"), then "won in T turns"
// (exit 0) or "lost: REASON at turn T" (exit 1). --record leaves the run as
// a recording (the seed and every key typed, launcher and game) in FILE:
// VEMAR_REPLAY=FILE VEMAR_DISPLAY=headless ./launcher, in a copy of the game
// folder with no adventurer, plays it back to the same end. --table plays
// each seed, plays each win's recording back through the two programs and
// prints seed, result, turns and real seconds.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "core/console/Printable.h"
#include "tools/questbot/Run.h"

namespace {

// A whole number of digits only.
bool wholeNumber(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The bot's own lines go to the real standard output; the game's closing
// lines, which it prints to standard output when it ends, go nowhere.
class FdBuffer : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd) {}
  ~FdBuffer() override { sync(); }

 protected:
  int overflow(int c) override {
    if (c != EOF) pending_ += static_cast<char>(c);
    if (c == '\n') sync();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.find('\n') != std::string::npos) sync();
    return n;
  }
  int sync() override {
    std::size_t done = 0;
    while (done < pending_.size()) {
      const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return 0;
  }

 private:
  int fd_;
  std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vemar::bot;
  RunOptions options;
  std::uint64_t first = 0, last = 0;
  bool table = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "questbot: " << a << " needs " << what << "\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seed") {
      const std::string seed = value("a number");
      if (!wholeNumber(seed, options.seed)) {
        std::cerr << "questbot: the seed \"" << vemar::printable(seed) << "\" is no whole number\n";
        return 2;
      }
    } else if (a == "--record") {
      options.record = value("a file");
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--table") {
      const std::string range = value("a range such as 1-20");
      const std::size_t dash = range.find('-');
      const std::string_view all(range);
      const std::string_view to = dash == std::string::npos ? all : all.substr(dash + 1);
      table = wholeNumber(all.substr(0, dash), first) && wholeNumber(to, last) && first <= last &&
              last < 1000000;
      if (!table) {
        std::cerr << "questbot: \"" << vemar::printable(range)
                  << "\" is no range of seeds such as 1-20\n";
        return 2;
      }
    } else {
      std::cerr << "usage: questbot --seed N [--record FILE] [--verbose] | --table FIRST-LAST\n";
      return 2;
    }
  }
  if (!options.record.empty()) {
    // The file is claimed at once (a recording of nothing yet), so that a
    // run of many minutes does not end in a file that cannot be written.
    std::string error;
    if (!vemar::Recording::ofProgram(options.seed, "launcher", "").write(options.record, error)) {
      std::cerr << "questbot: " << error << "\n";
      return 2;
    }
  }
  std::cout.flush();
  const int real = ::dup(1);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  if (real < 0 || nowhere < 0 || ::dup2(nowhere, 1) < 0) {
    std::cerr << "questbot: cannot set up the output\n";
    return 2;
  }
  FdBuffer buffer(real);
  std::ostream out(&buffer);
  if (table) return playTable(static_cast<int>(first), static_cast<int>(last), out);
  const RunResult r = playOne(options, out);
  if (!r.recordError.empty()) {
    std::cerr << "questbot: " << r.recordError << "\n";
    return 2;
  }
  return r.won ? 0 : 1;
}

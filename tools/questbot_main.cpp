// questbot: plays the whole quest from a fresh adventurer, headless and inside
// this process, as a careful player would, and tells how far it got.
//
//   questbot --seed N [--record FILE] [--verbose]
//   questbot --table FIRST-LAST
//
// One line per stage reached ("stage NAME at turn T"), then "won in T turns"
// (exit 0) or "lost: REASON at turn T" (exit 1). --record writes every key
// typed, launcher and game, as a VEMAR_KEYS script to FILE and the seed to
// FILE.seed: VEMAR_SEED=$(cat FILE.seed) VEMAR_KEYS=FILE VEMAR_DISPLAY=headless
// ./launcher replays the run. --table plays each seed, replays each win
// through the two programs and prints seed, result, turns and real seconds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "tools/questbot/Run.h"

namespace {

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
  int first = -1, last = -1;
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
      options.seed = std::strtoull(value("a number").c_str(), nullptr, 10);
    } else if (a == "--record") {
      options.record = value("a file");
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--table") {
      const std::string range = value("a range such as 1-20");
      const std::size_t dash = range.find('-');
      first = std::atoi(range.c_str());
      last = dash == std::string::npos ? first : std::atoi(range.c_str() + dash + 1);
      if (first < 0 || last < first) {
        std::cerr << "questbot: bad range " << range << "\n";
        return 2;
      }
    } else {
      std::cerr << "usage: questbot --seed N [--record FILE] [--verbose] | --table FIRST-LAST\n";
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
  if (first >= 0) return playTable(first, last, out);
  const RunResult r = playOne(options, out);
  return r.won ? 0 : 1;
}

// Processes of the native programs: where this program lies, starting
// another program and waiting for it, and becoming another program (the
// launcher's hand-off). The page has its own (web/WebProcesses.cpp).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/ConsoleState.h"

namespace vemar {

namespace {

// Where a program named without a folder is found: beside this program
// first (the game's programs live together), then along PATH.
std::string resolveProgram(const std::string& program, const std::string& ownDirectory) {
  if (program.find('/') != std::string::npos) return program;
  std::string beside = ownDirectory + "/" + program;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return beside;
}

std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& args,
                                  std::vector<std::string>& storage) {
  storage.clear();
  storage.push_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::string Console::programDirectory() const {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string p(path);
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

bool Console::runProgram(const std::string& program, const std::vector<std::string>& args) {
  Impl& im = *impl_;
  im.flushRecords();
  const std::string path = resolveProgram(program, programDirectory());
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, args, storage);
  const KeyScript& script = im.keys.script();
  if (script.present()) setenv("VEMAR_KEYS_AT", std::to_string(script.position()).c_str(), 1);
  // A pipe that closes on exec tells whether the program could be started.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    execv(path.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] ssize_t w = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return got <= 0;
}

bool Console::replaceWith(const std::string& program, const std::vector<std::string>& args) {
  Impl& im = *impl_;
  im.flushRecords();
  im.handOverInProcess(program, args);
  const std::string path = resolveProgram(program, programDirectory());
  if (access(path.c_str(), X_OK) != 0) return false;
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, args, storage);
  // The key script goes on where this program stopped, and so do a
  // recording being played back and one being made (with this seed).
  const KeyScript& script = im.keys.script();
  if (script.present()) setenv("VEMAR_KEYS_AT", std::to_string(script.position()).c_str(), 1);
  if (im.replaying) setenv("VEMAR_REPLAY_AT", std::to_string(im.replayNextAt).c_str(), 1);
  console::Recorder& recorder = im.keys.recorder();
  if (recorder.active()) {
    setenv("VEMAR_RECORD_AT", std::to_string(recorder.flush()).c_str(), 1);
    if (!std::getenv("VEMAR_SEED")) setenv("VEMAR_SEED", std::to_string(im.seed).c_str(), 1);
  }
  im.backend->beforeExec();
  execv(path.c_str(), argv.data());
  return false;
}

}  // namespace vemar

// A private X server for a test or benchmark: Xvfb on a free display number (it tells us
// which through -displayfd), stopped when the object goes. Also runs X clients such as
// xdotool against it. Header-only so that the benchmarks can use it too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace x11test {

enum class StartResult { Started, Missing, Failed };

// Runs argv with DISPLAY set to display and waits for it; its exit status, or -1.
inline int RunClient(const std::string &display, std::vector<std::string> argv) {
  std::vector<std::string> environment;
  for (char **entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) environment.emplace_back(*entry);
  }
  environment.push_back("DISPLAY=" + display);
  std::vector<char *> args, envp;
  for (auto &arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  for (auto &entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Xvfb {
 public:
  Xvfb() = default;
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;

  // Starts "Xvfb -displayfd N -screen 0 geometry -nolisten tcp -terminate extra..." and waits (up to
  // ten seconds) until it is ready for clients. wrapper, when given, runs Xvfb (e.g.
  // {"unshare", "--ipc"} for a server that cannot see our shared memory).
  StartResult Start(std::vector<std::string> extra = {}, const std::string &geometry = "1024x768x24",
                    std::vector<std::string> wrapper = {}) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return StartResult::Failed;
    const int childFd = fds[1] == 50 ? 51 : 50;  // dup2 onto another number drops CLOEXEC
    // -terminate: the server ends with its last client, so a test that crashes leaves none.
    std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(childFd),
                                     "-screen",   "0",          geometry,
                                     "-nolisten", "tcp",        "-terminate"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.insert(argv.begin(), wrapper.begin(), wrapper.end());
    std::vector<char *> args;
    for (auto &arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      pid_ = -1;
      return spawned == ENOENT ? StartResult::Missing : StartResult::Failed;
    }
    std::string number = ReadLine(fds[0]);
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return StartResult::Failed;
    }
    display_ = ":" + number;
    return StartResult::Started;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  const std::string &display() const { return display_; }

 private:
  static std::string ReadLine(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return "";
      pollfd pfd{fd, POLLIN, 0};
      if (poll(&pfd, 1, static_cast<int>(left)) <= 0) continue;
      char c;
      ssize_t got = read(fd, &c, 1);
      if (got <= 0) return "";  // the server ended before it was ready
      if (c == '\n') return line;
      line += c;
    }
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace x11test

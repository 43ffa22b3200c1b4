// The program as a process: without a display, or with a display driver that does not
// exist, it exits with code 1, says why in one line on stderr and shows nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Starts the built program as a child process and judges it from outside, by its exit code, its
// output and the profile it leaves. RunWithoutDisplay forks, sends the child's stdout and stderr
// into pipes and fills a ProcessRun through ReadAll; exitCode is -1 if a signal ended the child.
// The signal test forks on its own, with the headless driver and a temporary folder for the
// settings.
struct ProcessRun {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(fd);
  return text;
}

ProcessRun RunWithoutDisplay(const std::string &program, const char *driver) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]), close(err[0]), close(out[1]), close(err[1]);
    unsetenv("DISPLAY");
    setenv("ZARVIX_DRIVER", driver, 1);
    execl(program.c_str(), program.c_str(), (char *)nullptr);
    // Reached only if execl fails. _exit skips the stdio buffers and exit handlers copied from the
    // test process, and 127 cannot pass for the expected 1.
    _exit(127);
  }
  // The parent's write ends must go before the reading: while one is open, ReadAll never meets the
  // end of the pipe and blocks.
  close(out[1]), close(err[1]);
  ProcessRun run;
  run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Process, WithoutADisplayOrDriverItExitsWithOneAndOneLine) {
  const std::string program = std::string(ZARVIX_BINARY_DIR) + "/zarvix";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  const struct {
    const char *driver;
    std::vector<const char *> said;
  } cases[] = {
      {"x11", {"display"}},
      {"wayland", {"\"wayland\"", "x11", "headless"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.driver);
    ProcessRun run = RunWithoutDisplay(program, c.driver);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // Needed before the newline check: for an empty text find gives npos and size() - 1 wraps to
    // the same value, so that check would pass. For two lines such as "a\nb\n" it compares 1 with
    // 3 and fails.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const char *word : c.said) EXPECT_NE(run.err.find(word), std::string::npos) << run.err;
  }
}

// SIGTERM, SIGINT and SIGHUP close the program as POWER does (its settings saved) and it
// exits with 128 + the signal's number.
TEST(Process, ASignalClosesItAsPowerDoesAndExitsWith128PlusTheSignal) {
  const std::string program = std::string(ZARVIX_BINARY_DIR) + "/zarvix";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    // Declared inside the loop because mkdtemp overwrites the X's; a new folder for each signal
    // also means that a profile saved earlier cannot satisfy the check.
    char folder[] = "/tmp/zarvix-signal-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1);
      setenv("ZARVIX_DRIVER", "headless", 1);
      setenv("XDG_CONFIG_HOME", folder, 1);
      setenv("XDG_DATA_HOME", folder, 1);
      execl(program.c_str(), program.c_str(), (char *)nullptr);
      _exit(127);
    }
    // Sent once the program catches the signal: before that it would only be killed.
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    for (bool caught = false; !caught;) {
      std::ifstream in(status);
      std::string line;
      // SigCgt is a hexadecimal mask with signal n at bit n - 1: SIGTERM, 15, is bit 14, so a mask
      // holding 0x4000 counts as caught.
      while (std::getline(in, line))
        if (line.rfind("SigCgt:", 0) == 0)
          caught = (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
      if (!in.is_open() && !caught) break;
      sched_yield();
    }
    kill(pid, signal);
    int code = 0;
    waitpid(pid, &code, 0);
    ASSERT_TRUE(WIFEXITED(code)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(code), 128 + signal);
    EXPECT_TRUE(std::filesystem::exists(std::string(folder) + "/zarvix/profile.ini"))
        << "the settings were not saved";
    std::filesystem::remove_all(folder);
  }
}

}  // namespace

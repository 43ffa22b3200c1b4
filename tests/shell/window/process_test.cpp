// The program as a process: without a display, or with a display driver that does not
// exist, it exits with code 1, says why in one line on stderr and shows nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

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
    _exit(127);
  }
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
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const char *word : c.said) EXPECT_NE(run.err.find(word), std::string::npos) << run.err;
  }
}

}  // namespace

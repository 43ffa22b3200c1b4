// The program as a process: without a display it exits with code 1, says why in one line
// on stderr and shows nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

ProcessRun RunWithoutDisplay(const std::string &program) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]), close(err[0]), close(out[1]), close(err[1]);
    unsetenv("DISPLAY");
    setenv("ZARVIX_DRIVER", "x11", 1);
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

TEST(Process, WithoutADisplayItExitsWithOneAndOneLine) {
  const std::string program = std::string(ZARVIX_BINARY_DIR) + "/zarvix";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  ProcessRun run = RunWithoutDisplay(program);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "windowshell/platform.h"

// The shell's console on pipes takes many batches of the backend's lines: the
// copy does not wait for the reader to empty a 64 KiB pipe again and again,
// each time for a processor on a busy machine.
constexpr int kMegabyte = 1 << 20;

TEST(ConsolePipes, StandardOutputAndErrorOnPipesGrowToAMegabyte) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  ASSERT_LT(fcntl(out[0], F_GETPIPE_SZ), kMegabyte);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    ws::platform::prepare_process();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_GE(fcntl(out[0], F_GETPIPE_SZ), kMegabyte);
  EXPECT_GE(fcntl(err[0], F_GETPIPE_SZ), kMegabyte);
  for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
}

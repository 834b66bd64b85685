// Runs a program and reports what it alone cost: its wall time and its own
// peak resident memory. The headless figures start the app through this
// small, freshly started process, because Linux counts into a child's peak
// the pages it shared with its parent at fork; forked from the benchmark
// itself, the app would be charged for the benchmark's memory.
//
//   armory_child_rss PROGRAM [ARGS...]
// prints "<exit status> <wall seconds> <peak KiB>" on its standard output;
// the program's own output goes nowhere.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]: expected the program to run\n", argv[0]);
    return 2;
  }
  auto began = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "%s: fork failed\n", argv[0]);
    return 2;
  }
  if (pid == 0) {
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (waited != pid) {
    std::fprintf(stderr, "%s: lost the child\n", argv[0]);
    return 2;
  }
  // Linux reports ru_maxrss in kibibytes.
  std::printf("%d %.9f %ld\n", status, wall, usage.ru_maxrss);
  return 0;
}

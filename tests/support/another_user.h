#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

// Runs `body` in a child process as a user without rights to the test's
// files (root passes every permission check, so root drops to "nobody"); the
// child's failures come back as text, empty when it had none.
inline std::string AsAnotherUser(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string failure;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) failure = "cannot drop rights";
    if (failure.empty()) failure = body();
    const ssize_t written = write(fds[1], failure.data(), failure.size());
    _exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string failure;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    failure.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the child did not end cleanly)";
  return failure;
}

}  // namespace testing_support

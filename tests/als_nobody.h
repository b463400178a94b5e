// Runs a check in a forked child as the unprivileged user "nobody", so that
// file permissions mean for it what they mean for an operator (root passes
// every permission check). The child's return value is its exit code.
#pragma once
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

constexpr uid_t ciNobody = 65534;
constexpr int ciNichtMoeglich = 77;  // no way to become an unprivileged user

// The child's exit code, ciNichtMoeglich when it could not drop its privileges.
inline int iAlsNobody(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return ciNichtMoeglich;
  if (pid == 0) {
    if (::getuid() == 0) {
      const gid_t g = ciNobody;
      if (::setgroups(1, &g) != 0 || ::setgid(ciNobody) != 0 || ::setuid(ciNobody) != 0) ::_exit(ciNichtMoeglich);
    }
    ::_exit(fn());
  }
  int iStatus = 0;
  if (::waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus)) return -1;
  return WEXITSTATUS(iStatus);
}

// The same in a child whose files may grow to at most iBytes: a longer write
// fails as on a full disk.
inline int iMitGrenze(size_t iBytes, const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{iBytes, iBytes};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(ciNichtMoeglich);
    ::_exit(fn());
  }
  int iStatus = 0;
  if (::waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus)) return -1;
  return WEXITSTATUS(iStatus);
}

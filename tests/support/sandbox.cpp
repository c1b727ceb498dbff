#include "tests/support/sandbox.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool writeall(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// A mount namespace of this process's own, mounts made in it never seen
// outside. Without root, through a user namespace in which it is root.
bool privmounts(std::string& why) {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == 0) {
    if (unshare(CLONE_NEWNS) != 0) {
      why = std::string("unshare: ") + std::strerror(errno);
      return false;
    }
  } else {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      why = std::string("unshare of a user namespace: ") + std::strerror(errno);
      return false;
    }
    writeall("/proc/self/setgroups", "deny");
    if (!writeall("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeall("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      why = "cannot map the user into its namespace";
      return false;
    }
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::string("private mounts: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool tmpfsat(const std::string& dir, const std::string& size, std::string& why) {
  std::string options = "size=" + size + ",mode=1777";
  if (mount("quontest", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why = "mount of a tmpfs on " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool privtmp(std::string& why) { return privmounts(why) && tmpfsat("/tmp", "64m", why); }

bool smallfs(const std::string& dir, const std::string& size, std::string& why) {
  return privmounts(why) && tmpfsat(dir, size, why);
}

bool dropuser() {
  if (geteuid() == 0) {
    constexpr uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) return false;
  }
  return geteuid() != 0;
}

ScratchDir::ScratchDir() {
  char name[] = "/tmp/quon-test-XXXXXX";
  if (mkdtemp(name) && chmod(name, 0755) == 0) path = name;
}

ScratchDir::~ScratchDir() {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string ScratchDir::put(const std::string& name, const std::string& bytes) const {
  std::string file = at(name);
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string filebytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<unreadable>";
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void childsay(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(1, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

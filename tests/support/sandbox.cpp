#include "tests/support/sandbox.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// An owned descriptor, closed when it goes.
struct Fd {
  int fd;
  explicit Fd(int fd) : fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// True when the program ran on args and exited with status 0; its output
// goes nowhere.
bool runquiet(std::vector<const char*> args) {
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(args[0], const_cast<char* const*>(args.data()));
    _exit(127);
  }
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The loop images typedfs makes: each the smallest its mkfs takes, or near
// it, with the program and options that make it.
struct LoopKind {
  const char* type;
  int megs;
  std::vector<const char*> mkfs;  // before the image's path
};
const LoopKind loopkinds[] = {
    {"ext2", 8, {"mkfs.ext2", "-q", "-F"}},
    {"ext4", 16, {"mkfs.ext4", "-q", "-F", "-b", "4096"}},
    {"btrfs", 128, {"mkfs.btrfs", "-q", "-f"}},
    {"xfs", 300, {"mkfs.xfs", "-q", "-f"}},
};

// An image of the given kind made beside dir, mounted on dir through a
// free loop device that the kernel detaches once the mount is gone.
bool loopfs(const std::string& dir, const LoopKind& kind, std::string& why) {
  std::string image = dir + ".img", type = kind.type;
  {
    Fd file(open(image.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.fd < 0 || ftruncate(file.fd, off_t{kind.megs} << 20) != 0) {
      why = "image file: " + std::string(std::strerror(errno));
      return false;
    }
  }
  std::vector<const char*> mkfs = kind.mkfs;
  mkfs.push_back(image.c_str());
  if (!runquiet(mkfs)) {
    why = std::string(mkfs[0]) + " did not make the image";
    return false;
  }
  Fd back(open(image.c_str(), O_RDWR | O_CLOEXEC));
  unlink(image.c_str());
  Fd control(open("/dev/loop-control", O_RDWR | O_CLOEXEC));
  if (back.fd < 0 || control.fd < 0) {
    why = "no loop devices: " + std::string(std::strerror(errno));
    return false;
  }
  // Another process may take the free device first: then ask again.
  for (int tries = 0; tries < 10; ++tries) {
    int n = ioctl(control.fd, LOOP_CTL_GET_FREE);
    if (n < 0) break;
    std::string device = "/dev/loop" + std::to_string(n);
    Fd loop(open(device.c_str(), O_RDWR | O_CLOEXEC));
    if (loop.fd < 0 || ioctl(loop.fd, LOOP_SET_FD, back.fd) != 0) continue;
    struct loop_info64 info{};
    info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(loop.fd, LOOP_SET_STATUS64, &info) != 0 ||
        mount(device.c_str(), dir.c_str(), type.c_str(), 0, nullptr) != 0) {
      why = "mount of an " + type + " image: " + std::string(std::strerror(errno));
      ioctl(loop.fd, LOOP_CLR_FD, 0);
      return false;
    }
    return true;
  }
  why = "no free loop device";
  return false;
}

}  // namespace

bool typedfs(const std::string& dir, const std::string& type, std::string& why) {
  if (!privmounts(why)) return false;
  for (const LoopKind& kind : loopkinds)
    if (type == kind.type) return loopfs(dir, kind, why);
  if (mount("quontest", dir.c_str(), type.c_str(), 0, "mode=1777") != 0) {
    why = "mount of a " + type + " on " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool privtmp(std::string& why) { return privmounts(why) && tmpfsat("/tmp", "64m", why); }

bool smallfs(const std::string& dir, const std::string& size, std::string& why) {
  return privmounts(why) && tmpfsat(dir, size, why);
}

int64_t freebytes(const std::string& path) {
  // What is freed may count as taken until the file system commits it
  // (btrfs): committed first.
  Fd at(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (at.fd >= 0) syncfs(at.fd);
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bfree) * static_cast<int64_t>(vfs.f_frsize);
}

bool diskfill(const std::string& dir, int64_t spare) {
  // The spare room is a file of its own, removed once the rest is taken:
  // cutting the filler short would free nothing where a block stays taken
  // while a part of its extent is in use (btrfs).
  std::string room = dir + "/spare";
  if (spare > 0) {
    Fd fd(open(room.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    std::string bytes(static_cast<size_t>(spare), 's');
    if (fd.fd < 0 || write(fd.fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd.fd) != 0)
      return false;
  }
  int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Taken without writing where the file system can (hundreds of MB on
  // the larger images), the rest written block by block.
  off_t size = 0;
  for (off_t step = off_t{1} << 26; step >= 4096; step /= 2)
    while (fallocate(fd, 0, size, step) == 0) size += step;
  std::string block(4096, 'f');
  while (lseek(fd, 0, SEEK_END) >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  bool done = fsync(fd) == 0 && (spare == 0 || unlink(room.c_str()) == 0) && syncfs(fd) == 0;
  return close(fd) == 0 && done;
}

bool fileclone(const std::string& from, const std::string& to) {
  Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC)), out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  return in.fd >= 0 && out.fd >= 0 && ioctl(out.fd, FICLONE, in.fd) == 0;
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

std::string ScratchDir::sized(const std::string& name, int64_t size) const {
  std::string file = at(name);
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "";
  bool sized = ftruncate(fd, size) == 0;
  close(fd);
  return sized ? file : "";
}

std::string filebytes(const std::string& path) {
  Fd in(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return "<unreadable>";
  std::string all;
  char chunk[1 << 16];
  for (ssize_t n; (n = read(in.fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "<unreadable>";
    all.append(chunk, static_cast<size_t>(n));
  }
  return all;
}

void childsay(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(1, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

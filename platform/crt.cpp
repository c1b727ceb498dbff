#include "platform/crt.h"

#include <sys/stat.h>
#include <unistd.h>

namespace plat {

long _write(int fd, const void* buf, std::size_t n) { return static_cast<long>(::write(fd, buf, n)); }

long _read(int fd, void* buf, std::size_t n) { return static_cast<long>(::read(fd, buf, n)); }

int _mkdir(const char* path) { return ::mkdir(path, 0777); }

char* _getcwd(char* buf, std::size_t size) { return ::getcwd(buf, size); }

int _fileno(std::FILE* stream) { return ::fileno(stream); }

int _set_fmode(int) { return 0; }

}  // namespace plat

// The foreign-function library's built-ins in the registry: the C runtime
// and socket functions under their own names, the constants and the
// byte-access rows.
#include "ffi/registry.h"

#include "builtins/registry.h"
#include "ffi/byteaccess.h"
#include "ffi/crossing.h"
#include "platform/cmodel.h"
#include "platform/errnos.h"
#include "platform/records.h"

namespace {

// ==== THE BUILT-INS: one line each, in alphabetical order of their names ====
// Declare each function in the header of the file that defines it and
// include that header above. A constant is crossconst of its value; the
// address family, the resolver flag and the socket type pass to the host as
// they are, so they are written here and nowhere else.
const BuiltinLine ffilines[] = {
    {"addrinfo", 0, crossconst<plat::addrinfosize>},
    {"af_unspec", 0, crossconst<0>},
    {"ai_passive", 0, crossconst<1>},
    {"dirent", 0, crossconst<plat::direntsize>},
    {"eacces", 0, crossconst<plat::seeneacces>},
    {"ebadf", 0, crossconst<plat::seenebadf>},
    {"econnaborted", 0, crossconst<plat::seeneconnaborted>},
    {"efault", 0, crossconst<plat::seenefault>},
    {"eintr", 0, crossconst<plat::seeneintr>},
    {"einval", 0, crossconst<plat::seeneinval>},
    {"eio", 0, crossconst<plat::seeneio>},
    {"emfile", 0, crossconst<plat::seenemfile>},
    {"enfile", 0, crossconst<plat::seenenfile>},
    {"enodev", 0, crossconst<plat::seenenodev>},
    {"enomem", 0, crossconst<plat::seenenomem>},
    {"enotsock", 0, crossconst<plat::seenenotsock>},
    {"enxio", 0, crossconst<plat::seenenxio>},
    {"eopnotsupp", 0, crossconst<plat::seeneopnotsupp>},
    {"eoverflow", 0, crossconst<plat::seeneoverflow>},
    {"ewouldblock", 0, crossconst<plat::seenewouldblock>},
    {"rand_max", 0, crossconst<plat::crandmax>},
    {"rech", 2, recread<1>},
    {"reci", 2, recread<2>},
    {"recj", 2, recread<4>},
    {"reck", 2, recread<8>},
    {"recl", 3, recwrite<1>},
    {"recm", 3, recwrite<2>},
    {"recn", 3, recwrite<4>},
    {"reco", 3, recwrite<8>},
    {"redh", 2, redread<1>},
    {"redi", 2, redread<2>},
    {"redj", 2, redread<4>},
    {"redk", 2, redread<8>},
    {"redl", 3, redwrite<1>},
    {"redm", 3, redwrite<2>},
    {"redn", 3, redwrite<4>},
    {"redo", 3, redwrite<8>},
    {"refh", 1, refread<1>},
    {"refi", 1, refread<2>},
    {"refj", 1, refread<4>},
    {"refk", 1, refread<8>},
    {"refl", 2, refwrite<1>},
    {"refm", 2, refwrite<2>},
    {"refn", 2, refwrite<4>},
    {"refo", 2, refwrite<8>},
    {"relh", 2, relread<1>},
    {"reli", 2, relread<2>},
    {"relj", 2, relread<4>},
    {"relk", 2, relread<8>},
    {"rell", 3, relwrite<1>},
    {"relm", 3, relwrite<2>},
    {"reln", 3, relwrite<4>},
    {"relo", 3, relwrite<8>},
    {"remh", 2, remread<1>},
    {"remi", 2, remread<2>},
    {"remj", 2, remread<4>},
    {"remk", 2, remread<8>},
    {"reml", 3, remwrite<1>},
    {"remm", 3, remwrite<2>},
    {"remn", 3, remwrite<4>},
    {"remo", 3, remwrite<8>},
    {"sock_stream", 0, crossconst<1>},
    {"time_t", 0, crossconst<plat::timetsize>},
};
// ==== end of the built-ins ===================================================

}  // namespace

void fullfill(BuiltinTable& map) {
  builtinfill(map);
  builtinrows(map, ffilines);
}

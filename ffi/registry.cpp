// The foreign-function library's built-ins in the registry: the C runtime
// and socket functions under their own names, the constants and the
// byte-access rows.
#include "ffi/registry.h"

#include <cstdio>
#include <cstdlib>

#include "builtins/registry.h"
#include "ffi/blocks.h"
#include "ffi/byteaccess.h"
#include "ffi/crossing.h"
#include "ffi/ctype.h"
#include "ffi/dirs.h"
#include "ffi/files.h"
#include "ffi/heap.h"
#include "ffi/maths.h"
#include "ffi/netnames.h"
#include "ffi/parse.h"
#include "ffi/process.h"
#include "ffi/sockets.h"
#include "ffi/streams.h"
#include "ffi/strings.h"
#include "ffi/times.h"
#include "platform/cmodel.h"
#include "platform/crand.h"
#include "platform/crtproc.h"
#include "platform/errnos.h"
#include "platform/records.h"
#include "platform/sockets.h"

namespace {

// ==== THE BUILT-INS: one line each, in alphabetical order of their names ====
// Declare each function in the header of the file that defines it and
// include that header above. A constant is crossconst of its value; the
// address family, the resolver flag and the socket type pass to the host as
// they are, so they are written here and nowhere else.
const BuiltinLine ffilines[] = {
    {"abort", 0, crtabort},
    {"abs", 1, crtabs},
    {"accept", 3, crtaccept},
    {"acos", 1, crtacos},
    {"addrinfo", 0, crossconst<plat::addrinfosize>},
    {"af_unspec", 0, crossconst<0>},
    {"ai_passive", 0, crossconst<1>},
    {"asctime", 1, crtasctime},
    {"asin", 1, crtasin},
    {"assert", 1, crtassert},
    {"atan", 1, crtatan},
    {"atof", 1, crtatof},
    {"atoi", 1, crtatol},
    {"atol", 1, crtatol},
    {"bind", 3, crtbind},
    {"bzero", 2, crtbzero},
    {"calloc", 2, crtcalloc},
    {"ceil", 1, crtceil},
    {"clearerr", 1, crtclearerr},
    {"closedir", 1, crtclosedir},
    {"closesocket", 1, crtclosesocket},
    {"connect", 3, crtconnect},
    {"cos", 1, crtcos},
    {"cosh", 1, crtcosh},
    {"ctime", 1, crtctime},
    {"difftime", 2, crtdifftime},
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
    {"erf", 1, crterf},
    {"erfc", 1, crterfc},
    {"errno", 0, crterrno},
    {"ewouldblock", 0, crossconst<plat::seenewouldblock>},
    {"exit", 1, crtexit},
    {"exp", 1, crtexp},
    {"fabs", 1, crtfabs},
    {"fclose", 1, crtfclose},
    {"fd_set", 2, crtfd_set},
    {"fdopen", 2, crtfdopen},
    {"feof", 1, crtfeof},
    {"ferror", 1, crtferror},
    {"fflush", 1, crtfflush},
    {"fgetc", 1, crtfgetc},
    {"fgetpos", 2, crtfgetpos},
    {"fgets", 3, crtfgets},
    {"fileno", 1, crtfileno},
    {"floor", 1, crtfloor},
    {"fmod", 2, crtfmod},
    {"fopen", 2, crtfopen},
    {"fputc", 2, crtfputc},
    {"fputs", 2, crtfputs},
    {"fread", 4, crtfread},
    {"free", 1, crtfree},
    {"freeaddrinfo", 1, crtfreeaddrinfo},
    {"frexp", 2, crtfrexp},
    {"fseek", 3, crtfseek},
    {"fsetpos", 2, crtfsetpos},
    {"ftell", 1, crtftell},
    {"fwrite", 4, crtfwrite},
    {"gai_strerror", 1, crtgai_strerror},
    {"getaddrinfo", 4, crtgetaddrinfo},
    {"getc", 1, crtgetc},
    {"getchar", 0, crtgetchar},
    {"getenv", 1, crtgetenv},
    {"gethostname", 2, crtgethostname},
    {"getnameinfo", 7, crtgetnameinfo},
    {"getpeername", 3, crtgetpeername},
    {"gmtime", 1, crtgmtime},
    {"htonl", 1, crthtonl},
    {"htons", 1, crthtons},
    {"hypot", 2, crthypot},
    {"inet_ntop", 4, crtinet_ntop},
    {"inet_pton", 3, crtinet_pton},
    {"isalnum", 1, crtctype<plat::ctypealnum>},
    {"isalpha", 1, crtctype<plat::ctypealpha>},
    {"isascii", 1, crtisascii},
    {"isblank", 1, crtctype<plat::ctypeblank>},
    {"isdigit", 1, crtctype<plat::ctypedigit>},
    {"isgraph", 1, crtctype<plat::ctypegraph>},
    {"islower", 1, crtctype<plat::ctypelower>},
    {"isprint", 1, crtctype<plat::ctypeprint>},
    {"ispunct", 1, crtctype<plat::ctypepunct>},
    {"isspace", 1, crtctype<plat::ctypespace>},
    {"isupper", 1, crtctype<plat::ctypeupper>},
    {"labs", 1, crtlabs},
    {"ldexp", 2, crtldexp},
    {"listen", 2, crtlisten},
    {"localtime", 1, crtlocaltime},
    {"log", 1, crtlog},
    {"malloc", 1, crtmalloc},
    {"memchr", 3, crtmemchr},
    {"memcmp", 3, crtmemcmp},
    {"memcpy", 3, crtmemmove},
    {"memmove", 3, crtmemmove},
    {"memset", 3, crtmemset},
    {"mktime", 1, crtmktime},
    {"modf", 2, crtmodf},
    {"nextafter", 2, crtnextafter},
    {"ntohl", 1, crtntohl},
    {"ntohs", 1, crtntohs},
    {"opendir", 1, crtopendir},
    {"perror", 1, crtperror},
    {"pow", 2, crtpow},
    {"putc", 2, crtputc},
    {"putchar", 1, crtputchar},
    {"puts", 1, crtputs},
    {"raise", 1, crtraise},
    {"rand", 0, crtrand},
    {"rand_max", 0, crossconst<plat::crandmax>},
    {"read", 3, crtread},
    {"readdir", 1, crtreaddir},
    {"realloc", 2, crtrealloc},
    {"rech", 2, recread<1>},
    {"reci", 2, recread<2>},
    {"recj", 2, recread<4>},
    {"reck", 2, recread<8>},
    {"recl", 3, recwrite<1>},
    {"recm", 3, recwrite<2>},
    {"recn", 3, recwrite<4>},
    {"reco", 3, recwrite<8>},
    {"recv", 4, crtrecv},
    {"recvfrom", 6, crtrecvfrom},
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
    {"remove", 1, crtremove},
    {"rename", 2, crtrename},
    {"rewind", 1, crtrewind},
    {"send", 4, crtsend},
    {"sendto", 6, crtsendto},
    {"setbuf", 2, crtsetbuf},
    {"setsockopt", 5, crtsetsockopt},
    {"shutdown", 2, crtshutdown},
    {"sin", 1, crtsin},
    {"sinh", 1, crtsinh},
    {"sock_stream", 0, crossconst<1>},
    {"socket", 3, crtsocket},
    {"sqrt", 1, crtsqrt},
    {"srand", 1, crtsrand},
    {"stderr", 0, crtstderr},
    {"stdout", 0, crtstdout},
    {"strcasecmp", 2, crtstrcasecmp},
    {"strcat", 2, crtstrcat},
    {"strchr", 2, crtstrchr},
    {"strcmp", 2, crtstrcmp},
    {"strcpy", 2, crtstrcpy},
    {"strdup", 1, crtstrdup},
    {"strerror", 1, crtstrerror},
    {"strftime", 4, crtstrftime},
    {"strlen", 1, crtstrlen},
    {"strncasecmp", 3, crtstrncasecmp},
    {"strncat", 3, crtstrncat},
    {"strncmp", 3, crtstrncmp},
    {"strncpy", 3, crtstrncpy},
    {"strnlen", 2, crtstrnlen},
    {"strpbrk", 2, crtstrpbrk},
    {"strrchr", 2, crtstrrchr},
    {"strspn", 2, crtstrspn},
    {"strstr", 2, crtstrstr},
    {"strtod", 2, crtstrtod},
    {"strtok", 2, crtstrtok},
    {"strtok_r", 3, crtstrtok_r},
    {"strtol", 3, crtstrtol},
    {"strtoul", 3, crtstrtoul},
    {"system", 1, crtsystem},
    {"tan", 1, crttan},
    {"tanh", 1, crttanh},
    {"time", 1, crttime},
    {"time_t", 0, crossconst<plat::timetsize>},
    {"tmpfile", 0, crttmpfile},
    {"tmpnam", 1, crttmpnam},
    {"toascii", 1, crttoascii},
    {"tolower", 1, crttolower},
    {"toupper", 1, crttoupper},
    {"ungetc", 2, crtungetc},
    {"write", 3, crtwrite},
};
// ==== end of the built-ins ===================================================

}  // namespace

// Fills a built-in table with builtinfill's rows first, then every row of ffilines; fullstart
// registers this function with builtinhook.
void fullfill(BuiltinTable& map) {
  builtinfill(map);
  builtinrows(map, ffilines);
}

// Prepares the process once before programs run. It registers fullfill as the table's filler,
// calls sigsmute, starts the socket layer and seeds the random generator, in that order.
void fullstart() {
  builtinhook(fullfill);
  plat::sigsmute();
  // sockstart answers 0 on success. A nonzero code is printed under the name of the Windows socket
  // start-up call, and the process ends at once, before any program could use a socket built-in.
  if (int code = plat::sockstart()) {
    std::printf("WSAStartup failed: %d\n", code);
    std::exit(-1);
  }
  // The seed is 0, so every start draws the same sequence from rand until a program calls srand,
  // which reseeds the same generator.
  plat::srand(0);
}

// The registry against the language's list of built-ins: every registered
// name must be one of the list with its arity, after every fill, and the
// calling convention's helper must release the application once and store
// one new reference.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "builtins/callargs.h"
#include "core/registry.h"
#include "core/tables.h"

namespace {

// Every built-in name of the language with its arity.
const char* const allnames =
    "abort 0 abs 1 accept 3 acos 1 addrinfo 0 af_unspec 0 ai_passive 0 asctime 1 asin 1 assert 1 atan 1 atof 1 "
    "atoi 1 atol 1 bind 3 bond 1 buck 1 bzero 2 calloc 2 cape 1 ceil 1 cent 2 clearerr 1 closedir 1 closesocket 1 "
    "cmpr 2 connect 3 copy 2 cork 3 cos 1 cosh 1 cray 0 ctime 1 dash 2 diff 2 difftime 2 dirent 0 eacces 0 ebadf 0 "
    "econnaborted 0 efault 0 eintr 0 einval 0 eio 0 emfile 0 enfile 0 enodev 0 enomem 0 enotsock 0 enxio 0 "
    "eopnotsupp 0 eoverflow 0 erf 1 erfc 1 errno 0 ewouldblock 0 exit 1 exp 1 fabs 1 fclose 1 fd_set 2 fdopen 2 "
    "feof 1 ferror 1 fflush 1 fgetc 1 fgetpos 2 fgets 3 fileno 1 floor 1 fmod 2 fopen 2 fputc 2 fputs 2 fread 4 "
    "free 1 freeaddrinfo 1 frexp 2 fseek 3 fsetpos 2 ftell 1 fwrite 4 gai_strerror 1 getaddrinfo 4 getc 1 "
    "getchar 0 getenv 1 gethostname 2 getnameinfo 7 getpeername 3 gmtime 1 gteq 2 htonl 1 htons 1 hypot 2 "
    "inet_ntop 4 inet_pton 3 init 1 isalnum 1 isalpha 1 isascii 1 isblank 1 isdigit 1 isgraph 1 islower 1 "
    "isprint 1 ispunct 1 isspace 1 isupper 1 labs 1 ldexp 2 leaf 1 leak 1 left 1 less 2 lisp 1 listen 2 lits 1 "
    "load 1 localtime 1 log 1 look 2 lots 1 malloc 1 memchr 3 memcmp 3 memcpy 3 memmove 3 memset 3 mktime 1 "
    "modf 2 mult 2 nextafter 2 ntohl 1 ntohs 1 opendir 1 over 2 perror 1 plus 2 post 2 pow 2 powa 2 putc 2 "
    "putchar 1 puts 1 raise 1 rand 0 rand_max 0 rank 1 raws 2 read 3 readdir 1 real 1 realloc 2 rech 2 reci 2 "
    "recj 2 reck 2 recl 3 recm 3 recn 3 reco 3 recv 4 recvfrom 6 redh 2 redi 2 redj 2 redk 2 redl 3 redm 3 "
    "redn 3 redo 3 refh 1 refi 1 refj 1 refk 1 refl 2 refm 2 refn 2 refo 2 relh 2 reli 2 relj 2 relk 2 rell 3 "
    "relm 3 reln 3 relo 3 remh 2 remi 2 remj 2 remk 2 reml 3 remm 3 remn 3 remo 3 remove 1 rename 2 rewind 1 "
    "rght 1 road 1 same 2 send 4 sendto 6 setbuf 2 setsockopt 5 shutdown 2 sin 1 sinh 1 sock_stream 0 socket 3 "
    "sqrt 1 srand 1 stderr 0 stdout 0 strcasecmp 2 strcat 2 strchr 2 strcmp 2 strcpy 2 strdup 1 strerror 1 "
    "strftime 4 strlen 1 strncasecmp 3 strncat 3 strncmp 3 strncpy 3 strnlen 2 strpbrk 2 strrchr 2 strspn 2 "
    "strstr 2 strtod 2 strtok 2 strtok_r 3 strtol 3 strtoul 3 system 1 tan 1 tanh 1 tern 1 time 1 time_t 0 "
    "tmpfile 0 tmpnam 1 toascii 1 tolower 1 toupper 1 trim 3 type 1 ungetc 2 wave 1 write 3 zits 1";

std::map<std::string, int> arities() {
  std::map<std::string, int> m;
  std::istringstream in(allnames);
  std::string name;
  int arity;
  while (in >> name >> arity) m[name] = arity;
  return m;
}

// Compares the registry with the list; answers the number of entries.
int registrymatches(BuiltinTable map) {
  static const std::map<std::string, int> want = arities();
  int n = 0;
  for (BuiltinNode* b = treefrst(map); b; b = treesucc(b), ++n) {
    std::string name(textchrs(b->elem.key), static_cast<size_t>(textleng(b->elem.key)));
    auto it = want.find(name);
    EXPECT_NE(it, want.end()) << "not a built-in of the language: " << name;
    if (it != want.end()) {
      EXPECT_EQ(b->elem.value.arity, it->second) << name;
    }
    EXPECT_NE(b->elem.value.fn, nullptr) << name;
  }
  return n;
}

TEST(Registry, TheListItselfHoldsEveryNameOnce) {
  auto m = arities();
  EXPECT_EQ(m.size(), 255u);
  int by[8] = {};
  for (auto& [name, arity] : m) ++by[arity];
  EXPECT_EQ(by[0], 31);
  EXPECT_EQ(by[1], 101);
  EXPECT_EQ(by[2], 72);
  EXPECT_EQ(by[3], 40);
  EXPECT_EQ(by[4], 7);
  EXPECT_EQ(by[5], 1);
  EXPECT_EQ(by[6], 2);
  EXPECT_EQ(by[7], 1);
}

TEST(Registry, EveryEntryMatchesItsNameAndArityAcrossResets) {
  int first = registrymatches(builtintable());
  for (int round = 0; round < 3; ++round) {
    defsreset();
    EXPECT_EQ(builtintable() == nullptr, first == 0);  // refilled on use
    EXPECT_EQ(registrymatches(builtintable()), first);
  }
  // A fill on a map that is not empty changes nothing.
  BuiltinTable before = builtintable();
  EXPECT_EQ(builtintable(), before);
}

// A built-in of arity 2 written with the helper: answers its second argument.
Node& secondarg(Node& out, Node& app) {
  CallArgs<2> args(app);
  EXPECT_EQ(app.rec, nullptr);  // taken over
  return callgive(out, args.take(1));
}

Node& unitarg(Node& out, Node& app) {
  CallArgs<0> args(app);
  EXPECT_EQ(atomchar(args.whole()), 'r');
  return callatom(out, "I");
}

TEST(CallArgs, ReadsDownTheLeftSpineAndReleasesTheApplicationOnce) {
  Node a1 = atomcstr("1"), a2 = atomcstr("2");
  Node app = appltwo(atomcstr("post"), a1, a2);
  NodeRec* pair = app.rec;
  noderaise(pair);  // watch the application's count
  uint32_t before = nodecount(a2.rec);
  {
    Node out = nodenone();
    Node& r = secondarg(out, app);
    EXPECT_EQ(&r, &out);
    EXPECT_EQ(out.rec, a2.rec);
    EXPECT_EQ(nodecount(a2.rec), before + 1);  // exactly one new reference stored
  }
  EXPECT_EQ(nodecount(pair), 1u);  // released exactly once
  EXPECT_EQ(nodecount(a2.rec), before);
  nodefree(pair);

  Node name = atomcstr("rand");
  Node out = nodenone();
  unitarg(out, name);
  EXPECT_EQ(atomchar(out), 'I');
  EXPECT_EQ(name.rec, nullptr);
}

TEST(CallArgs, ArgumentsAreHeldUntilTheBuiltinReturns) {
  // An argument nothing else holds is seen with the count 3 while the
  // evaluator holds its own reference for the call.
  Node app = applone(atomcstr("wave"), atomcstr("[x]"));
  NodeRec* arg = rghtrec(app.rec);
  noderaise(arg);  // the evaluator's own reference
  {
    CallArgs<1> args(app);
    EXPECT_EQ(nodecount(args[0].rec), 3u);
  }
  EXPECT_EQ(nodecount(arg), 1u);
  nodefree(arg);
}

}  // namespace

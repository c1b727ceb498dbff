// Real sockets on the loopback as programs use them: program text through
// the Eval command's road, against a peer the test itself runs on a thread
// of its own, on ports chosen as the test runs. Every test runs under a
// deadline, so that a call that blocks for ever ends the test instead of
// hanging it.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/running.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

// The process ends with SIGALRM when a test outlives its deadline.
struct Deadline {
  explicit Deadline(unsigned seconds) { alarm(seconds); }
  ~Deadline() { alarm(0); }
};

// here a p: the 16-byte IPv4 address record of 127.0.0.1, port p, at a.
const char heredef[] = ", here\\a\\p\\ J (refm a 2) (J (refm (a+2) (htons p)) (J (refn (a+4) (htonl 2130706433)) K))";

// What here answers.
const char here[] = "J I (J I (J I K))";

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int portof(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A socket of the test's own bound to 127.0.0.1 on a port the host picks.
int bound(int type) {
  int fd = socket(AF_INET, type, 0);
  sockaddr_in a = loopback(0);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

// Reads until n bytes came or the peer stopped sending.
std::string readsome(int fd, size_t n) {
  std::string got;
  char buf[64];
  while (got.size() < n) {
    ssize_t k = recv(fd, buf, sizeof buf, 0);
    if (k <= 0) break;
    got.append(buf, static_cast<size_t>(k));
  }
  return got;
}

// Connects to 127.0.0.1:port, trying again while the program has not yet
// begun to listen.
int connectsoon(int port) {
  for (int tries = 0; tries < 200; ++tries) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    usleep(10000);
  }
  return -1;
}

// The list a program builds with J of these items (program texts), as the
// message line shows it.
std::string shown(const std::vector<std::string>& items) {
  std::string s = "K";
  for (size_t i = items.size(); i-- > 0;) s = "(J (" + items[i] + ") " + s + ")";
  return eval(s);
}

TEST(LangSockets, AProgramConnectsSendsReceivesAndShutsDown) {
  Deadline deadline(30);
  int listener = bound(SOCK_STREAM);
  ASSERT_EQ(listen(listener, 1), 0);
  std::string port = std::to_string(portof(listener));
  std::string heard, after;
  std::thread peer([&] {
    int fd = accept(listener, nullptr, nullptr);
    heard = readsome(fd, 8);
    send(fd, "hi!", 3, 0);
    after = readsome(fd, 1);  // nothing more: the program shut its sending down
    close(fd);
  });
  // A text crosses with its brackets: [abc] with length 3 sends "[ab";
  // length 0 sends nothing and answers 0. After its own shutdown the
  // program still receives, until the peer closes (0).
  std::string got = eval(
      "(s\\ a\\ b\\ r\\ l\\ J (here a " + port +
      ") (J (connect s a 16) (J (send s (cape[hello]) 5 0) (J (send s [abc] 3 0) (J (send s [abc] 0 0) "
      "(J (recv s b 16 0) (J (refi b) (J (refn l 16) (J (getpeername s r l) (J (refj l) (J (ntohs (refi (r+2))) "
      "(J (refj (r+4)) (J (shutdown s 1) (J (recv s b 16 0) (J (closesocket s) (J (free a) (J (free b) (J (free r) "
      "(J (free l) K))))))))))))))))))) (socket 2 1 0) (calloc 1 16) (malloc 16) (malloc 16) (malloc 4)" +
      heredef);
  peer.join();
  close(listener);
  EXPECT_EQ(heard, "hello[ab");
  EXPECT_EQ(after, "");
  EXPECT_EQ(got, shown({here, "0", "5", "3", "0", "3", "26984", "I", "0", "16", port, "16777343", "0", "0", "0", "I",
                        "I", "I", "I"}));
}

// The program listens on a port the test chose, and accepts twice: once
// with a record that receives the peer's address, once without one.
TEST(LangSockets, AProgramListensAndAcceptsWithAndWithoutThePeersAddress) {
  Deadline deadline(30);
  int probe = bound(SOCK_STREAM);
  std::string port = std::to_string(portof(probe));
  close(probe);
  std::string heard, reply;
  int firstport = -1;
  bool second = false;
  std::thread peer([&] {
    int fd = connectsoon(std::stoi(port));
    if (fd < 0) return;
    firstport = portof(fd);
    send(fd, "ping", 4, 0);
    reply = readsome(fd, 4);
    close(fd);
    fd = connectsoon(std::stoi(port));
    second = fd >= 0 && readsome(fd, 1).empty();
    close(fd);
  });
  // Option level 1 and name 2 are the host's SOL_SOCKET and SO_REUSEADDR.
  std::string last =
      "((d\\ J (d > 0) (J (closesocket d) (J (closesocket s) (J (free a) (J (free b) (J (free r) (J (free l) "
      "(J (free o) K)))))))) (accept s 0 0))";
  std::string first =
      "((c\\ J (c > 0) (J (recv c b 16 0) (J (refj b) (J (send c (cape[pong]) 4 0) (J (refj l) (J (ntohs (refi (r+2))) "
      "(J (refj (r+4)) (J (closesocket c) " +
      last + ")))))))) (accept s r l))";
  std::string got = eval("(s\\ a\\ b\\ r\\ l\\ o\\ J (here a " + port +
                         ") (J (refn o 1) (J (setsockopt s 1 2 o 4) (J (bind s a 16) (J (listen s 4) (J (refn l 16) " +
                         first + "))))))" + " (socket 2 1 0) (calloc 1 16) (malloc 16) (malloc 16) (malloc 4) (malloc 4)" +
                         heredef);
  peer.join();
  EXPECT_EQ(reply, "pong");
  EXPECT_TRUE(second);
  EXPECT_EQ(got, shown({here, "I", "0", "0", "0", "I", "K", "4", "1735289200", "4", "16", std::to_string(firstport),
                        "16777343", "0", "K", "0", "0", "I", "I", "I", "I", "I"}));
}

// UDP: the program sends a datagram to the test's socket and receives the
// answer with the sender's address record and its length.
TEST(LangSockets, AProgramSendsAndReceivesDatagramsWithTheSendersAddress) {
  Deadline deadline(30);
  int peerfd = bound(SOCK_DGRAM);
  std::string port = std::to_string(portof(peerfd));
  std::string heard;
  std::thread peer([&] {
    char buf[64];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(peerfd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n > 0) heard.assign(buf, static_cast<size_t>(n));
    sendto(peerfd, "abc", 3, 0, reinterpret_cast<sockaddr*>(&from), len);
  });
  std::string got = eval(
      "(u\\ a\\ b\\ r\\ l\\ J (here a " + port +
      ") (J (sendto u [hey] 5 0 a 16) (J (refn l 16) (J (recvfrom u b 16 0 r l) (J (refj b) (J (refj l) "
      "(J (ntohs (refi (r+2))) (J (refj (r+4)) (J (closesocket u) (J (free a) (J (free b) (J (free r) (J (free l) "
      "K))))))))))))) (socket 2 2 0) (calloc 1 16) (calloc 1 16) (malloc 16) (malloc 4)" +
      heredef);
  peer.join();
  close(peerfd);
  EXPECT_EQ(heard, "[hey]");
  EXPECT_EQ(got, shown({here, "5", "I", "3", "6513249", "16", port, "16777343", "0", "I", "I", "I", "I"}));
}

// A peer that resets the connection: the program's receive fails, and so
// do its send and its write, with -1 and EPIPE (32): the process is not
// ended by the pipe signal. The send never raises it; the write is kept
// from ending the process by the editor's process set-up, which this test
// program makes too (fullstart).
TEST(LangSockets, ASendToAPeerThatHasGoneAnswersMinusOneAndTheProcessLives) {
  Deadline deadline(30);
  int listener = bound(SOCK_STREAM);
  ASSERT_EQ(listen(listener, 1), 0);
  std::string port = std::to_string(portof(listener));
  std::thread peer([&] {
    int fd = accept(listener, nullptr, nullptr);
    linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
  });
  std::string got = eval("(s\\ a\\ b\\ J (here a " + port +
                         ") (J (connect s a 16) (J (recv s b 1 0) (J (send s [abc] 5 0) (J errno (J (send s 0 0 0) "
                         "(J (write s [abc] 5) (J errno (J (closesocket s) (J (free a) (J (free b) K))))))))))) "
                         "(socket 2 1 0) (calloc 1 16) (malloc 1)" +
                         heredef);
  peer.join();
  close(listener);
  EXPECT_EQ(got, shown({here, "0", "01", "01", "32", "01", "01", "32", "0", "I", "I"}));
}

// "localhost" asked for family 2 and streams: every entry of the list, in
// the programs' layout, against the host's own answer.
TEST(LangSockets, ResolvesLocalhostIntoTheProgramsLayout) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* host = nullptr;
  ASSERT_EQ(getaddrinfo("localhost", nullptr, &hints, &host), 0);
  std::vector<uint32_t> addrs;
  for (addrinfo* at = host; at; at = at->ai_next) addrs.push_back(reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(host);
  std::string list = "K";
  for (size_t i = addrs.size(); i-- > 0;) list = "J (J 2 (J 1 (J 16 (J 2 (J " + std::to_string(addrs[i]) + " K))))) (" + list + ")";
  // ents e: each entry's family, type, address length, and its address
  // record's family and address, to the entry whose next is 0.
  std::string got = eval(
      "(n\\ h\\ p\\ J (refn (h+4) 2) (J (refn (h+8) 1) (J (getaddrinfo n 0 h p) (J (ents (refk p)) (J (freeaddrinfo "
      "(refk p)) (J (free n) (J (free h) (J (free p) K)))))))) (strdup (cape[localhost])) (calloc 1 48) (malloc 8)"
      ", ents\\e\\ J (J (refj (e+4)) (J (refj (e+8)) (J (refk (e+16)) (J (refi (refk (e+32))) (J (refj ((refk "
      "(e+32))+4)) K))))) (((refk (e+40)) = 0) K (ents (refk (e+40))))");
  EXPECT_EQ(got, shown({"I", "I", "0", list, "I", "I", "I", "I"}));
}

}  // namespace

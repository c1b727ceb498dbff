// Streams as programs see them: the buffer of the program's own size, the
// live streams, and positions that 32 bits cannot hold.
#include "platform/streams.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/records.h"
#include "tests/support/sandbox.h"

namespace {

// Answers -1 when stat fails, so a file that was never created reads as -1, distinct from the 0 of
// an empty one; the "g" check below relies on this.
int64_t filesize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// With the program's buffer installed, streambufsize-1 'a's and a newline fill it exactly, and the
// file stays empty even after the newline. The next byte 'b' finds the buffer full and pushes all
// streambufsize bytes out, while 'b' itself stays held.
TEST(Streams, BufferFullyInTheProgramsBufferOrNotAtAll) {
  ScratchDir dir;
  std::string path = dir.at("f");
  std::FILE* f = plat::streamopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::vector<char> buffer(plat::streambufsize);
  plat::streambuffer(f, buffer.data());
  for (uint64_t i = 0; i + 1 < plat::streambufsize; ++i) std::fputc('a', f);
  std::fputc('\n', f);  // no line buffering
  EXPECT_EQ(filesize(path), 0);
  std::fputc('b', f);  // the buffer is full: out it goes
  EXPECT_EQ(filesize(path), static_cast<int64_t>(plat::streambufsize));
  // Taking the buffer away with nullptr makes the held 'b' and the new 'c' both reach the file,
  // giving streambufsize + 2 bytes with no explicit flush.
  plat::streambuffer(f, nullptr);
  std::fputc('c', f);
  EXPECT_EQ(filesize(path), static_cast<int64_t>(plat::streambufsize) + 2);
  EXPECT_EQ(plat::streamclose(f), 0);
}

TEST(Streams, KnowTheStreamsOpenedHereUntilTheyAreClosed) {
  ScratchDir dir;
  EXPECT_TRUE(plat::streamlive(stdout));
  EXPECT_TRUE(plat::streamlive(stderr));
  EXPECT_FALSE(plat::streamlive(stdin));  // no program was given it
  EXPECT_FALSE(plat::streamlive(nullptr));
  std::FILE* opened = plat::streamopen(dir.at("f").c_str(), "w+");
  std::FILE* temp = plat::streamtemp();
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(temp, nullptr);
  EXPECT_TRUE(plat::streamlive(opened));
  EXPECT_TRUE(plat::streamlive(temp));
  EXPECT_EQ(plat::streamclose(opened), 0);
  EXPECT_FALSE(plat::streamlive(opened));
  EXPECT_EQ(plat::streamclose(temp), 0);
  // A mode of another form opens nothing, and nothing is known by it.
  errno = 0;
  // "we" is refused with EINVAL, and the size of -1 shows that no file "g" was created.
  EXPECT_EQ(plat::streamopen(dir.at("g").c_str(), "we"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(filesize(dir.at("g")), -1);
}

TEST(Streams, HoldPositionsPastThirtyTwoBitsInTheRecordOnly) {
  std::FILE* f = plat::streamtemp();
  ASSERT_NE(f, nullptr);
  unsigned char record[plat::fpossize];
  // INT32_MAX is the last offset streamtell can answer; one byte further, at 2^31, it fails with
  // EOVERFLOW while streamgetpos still writes 2^31 into the fpossize-byte little-endian record.
  ASSERT_EQ(plat::streamseek(f, INT32_MAX, SEEK_SET), 0);
  EXPECT_EQ(plat::streamtell(f), INT32_MAX);
  ASSERT_EQ(plat::streamseek(f, 1, SEEK_CUR), 0);
  errno = 0;
  EXPECT_EQ(plat::streamtell(f), -1);
  EXPECT_EQ(errno, EOVERFLOW);
  ASSERT_EQ(plat::streamgetpos(f, record), 0);
  EXPECT_EQ(plat::recdload(record, plat::fpossize), uint64_t{1} << 31);
  // Seeking to 0 first makes the restore visible: setpos brings back 2^31, and stepping back one
  // byte gives INT32_MAX, which tell can report again.
  ASSERT_EQ(plat::streamseek(f, 0, SEEK_SET), 0);
  ASSERT_EQ(plat::streamsetpos(f, record), 0);
  ASSERT_EQ(plat::streamseek(f, -1, SEEK_CUR), 0);
  EXPECT_EQ(plat::streamtell(f), INT32_MAX);
  EXPECT_EQ(plat::streamclose(f), 0);
}

}  // namespace

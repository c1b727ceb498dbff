#include "ffi/byteaccess.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "builtins/callargs.h"
#include "core/sharing.h"
#include "ffi/crossing.h"
#include "platform/records.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/texts.h"

namespace {

// Where an element of w bytes starts among n readable bytes, for an offset
// that counts from the end when negative; -1 when the element does not lie
// inside them. No sum here can overflow, whatever the offset.
int64_t spotsigned(int64_t offset, int64_t n, int w) {
  if (offset < 0) {
    offset += n;
    if (offset < 0) return -1;
  }
  return n >= w && offset <= n - w ? offset : -1;
}

// The same for an offset read without its sign.
int64_t spotmagn(uint64_t offset, int64_t n, int w) {
  return n >= w && offset <= static_cast<uint64_t>(n - w) ? static_cast<int64_t>(offset) : -1;
}

// The readable bytes of the atoms the rows write into where they lie, and
// the argument class that admits such an atom: a text atom's bytes between
// its brackets, a byte string's payload.
struct TextAtom {
  using Arg = CBrak;
  static unsigned char* bytes(const Node& t) { return atombyts(t.rec) + 1; }
  static int64_t leng(const Node& t) { return atomsizerec(t.rec) - 2; }
};
struct BlobAtom {
  using Arg = CBlob;
  static unsigned char* bytes(const Node& b) { return atombyts(b.rec) + blobspan(b.rec).open + 1; }
  static int64_t leng(const Node& b) { return blobspan(b.rec).size; }
};

// The readable bytes of a text: an atom's where they lie, a joined text's
// written out into hold.
struct TextView {
  const unsigned char* p;
  int64_t n;
  Text hold;
};
TextView textview(const Node& t) {
  if (atomtest(t.rec)) return {TextAtom::bytes(t), TextAtom::leng(t), Text()};
  brakwant(t);
  Text body = brakbody(t);
  const unsigned char* p = textdata(body);
  int64_t n = textleng(body);
  return {p, n, std::move(body)};
}

// Whether storing the w bytes at at keeps the n bytes of a text's body a
// text: a store that neither removes nor adds a bracket always does; one
// that does must keep the count of "[" less "]" and leave the body balanced
// (never closing more than it opened, ending level), since equal counts can
// still reorder the brackets into two texts.
bool bracketsafe(const unsigned char* body, int64_t n, int64_t at, const unsigned char* bytes, int w) {
  int before = 0, after = 0;
  bool any = false;
  for (int i = 0; i < w; ++i) {
    unsigned char old = body[at + i], now = bytes[i];
    before += old == '[' ? 1 : old == ']' ? -1 : 0;
    after += now == '[' ? 1 : now == ']' ? -1 : 0;
    any = any || old == '[' || old == ']' || now == '[' || now == ']';
  }
  if (!any) return true;
  if (before != after) return false;
  int64_t depth = 0;
  for (int64_t i = 0; i < n; ++i) {
    unsigned char c = i >= at && i < at + w ? bytes[i - at] : body[i];
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
}

// The element's value as the reads answer it.
template <int W>
Node elemvalue(const unsigned char* p) {
  return uintnumb(plat::recdload(p, W));
}

template <class T>
unsigned char* addrbytes(T address) {
  return reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(address));
}

// The unchecked rows on an atom of kind A: the offset read without its
// sign, and a write changes the atom where it lies, for every holder.
template <class A, int W>
Node& uncheckedread(Node& out, Node& app) {
  return crosscall<typename A::Arg, CUlong>(out, app, [](const Node& c, uint64_t offset) {
    int64_t at = spotmagn(offset, A::leng(c), W);
    return at < 0 ? crosswrong() : elemvalue<W>(A::bytes(c) + at);
  });
}

template <class A, int W>
Node& uncheckedwrite(Node& out, Node& app) {
  return crosscall<typename A::Arg, CUlong, CUlong>(out, app, [](const Node& c, uint64_t offset, uint64_t value) {
    int64_t at = spotmagn(offset, A::leng(c), W);
    if (at < 0) return crosswrong();
    // The set of shared nodes is ordered by their bytes: it must not hold
    // the atom when they change.
    if (!callsole(c)) atomunshare(c);
    plat::recdstore(A::bytes(c) + at, W, value);
    return Node(c);
  });
}

}  // namespace

// ---- Reads -------------------------------------------------------------------

template <int W>
Node& recread(Node& out, Node& app) {
  return crosscall<CZits, CLong>(out, app, [](const Node& t, int64_t offset) {
    TextView v = textview(t);
    int64_t at = spotsigned(offset, v.n, W);
    return at < 0 ? crosswrong() : elemvalue<W>(v.p + at);
  });
}

template <int W>
Node& redread(Node& out, Node& app) {
  return uncheckedread<TextAtom, W>(out, app);
}

// The memory rows take any address but the null one, which answers "Z" as
// every row of raw memory does: a load or store there would end the process.
template <int W>
Node& refread(Node& out, Node& app) {
  return crosscall<CUlong>(out, app, [](uint64_t address) {
    return address ? elemvalue<W>(addrbytes(address)) : crosswrong();
  });
}

template <int W>
Node& relread(Node& out, Node& app) {
  return crosscall<CBlob, CLong>(out, app, [](const Node& b, int64_t offset) {
    int64_t at = spotsigned(offset, BlobAtom::leng(b), W);
    return at < 0 ? crosswrong() : elemvalue<W>(BlobAtom::bytes(b) + at);
  });
}

template <int W>
Node& remread(Node& out, Node& app) {
  return uncheckedread<BlobAtom, W>(out, app);
}

// ---- Writes ------------------------------------------------------------------

template <int W>
Node& recwrite(Node& out, Node& app) {
  return crosscall<CZits, CLong, CLong>(out, app, [](const Node& t, int64_t offset, int64_t value) {
    unsigned char bytes[W];
    plat::recdstore(bytes, W, static_cast<uint64_t>(value));
    if (atomtest(t.rec) && callsole(t)) {
      unsigned char* body = TextAtom::bytes(t);
      int64_t n = TextAtom::leng(t);
      int64_t at = spotsigned(offset, n, W);
      if (at < 0 || !bracketsafe(body, n, at, bytes, W)) return crosswrong();
      std::memcpy(body + at, bytes, W);
      return Node(t);
    }
    brakwant(t);
    Text copy = brakbody(t);
    int64_t n = textleng(copy);
    int64_t at = spotsigned(offset, n, W);
    if (at < 0 || !bracketsafe(textdata(copy), n, at, bytes, W)) return crosswrong();
    std::memcpy(textwrit(copy) + at, bytes, W);
    return brakwrap(std::move(copy));
  });
}

template <int W>
Node& redwrite(Node& out, Node& app) {
  return uncheckedwrite<TextAtom, W>(out, app);
}

template <int W>
Node& refwrite(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CLong>(out, app, [](char* address, int64_t value) {
    plat::recdstore(crossbyts(address), W, static_cast<uint64_t>(value));
    return crossunit();
  });
}

template <int W>
Node& relwrite(Node& out, Node& app) {
  return crosscall<CBlob, CLong, CLong>(out, app, [](const Node& b, int64_t offset, int64_t value) {
    bool sole = callsole(b);
    int64_t at = spotsigned(offset, BlobAtom::leng(b), W);
    if (at < 0) return crosswrong();
    if (sole) {
      plat::recdstore(BlobAtom::bytes(b) + at, W, static_cast<uint64_t>(value));
      return Node(b);
    }
    Text copy = blobtext(b);
    plat::recdstore(textwrit(copy) + at, W, static_cast<uint64_t>(value));
    return blobmake(std::move(copy));
  });
}

template <int W>
Node& remwrite(Node& out, Node& app) {
  return uncheckedwrite<BlobAtom, W>(out, app);
}

#define BYTEACCESS(W)                              \
  template Node& recread<W>(Node&, Node&);         \
  template Node& redread<W>(Node&, Node&);         \
  template Node& refread<W>(Node&, Node&);         \
  template Node& relread<W>(Node&, Node&);         \
  template Node& remread<W>(Node&, Node&);         \
  template Node& recwrite<W>(Node&, Node&);        \
  template Node& redwrite<W>(Node&, Node&);        \
  template Node& refwrite<W>(Node&, Node&);        \
  template Node& relwrite<W>(Node&, Node&);        \
  template Node& remwrite<W>(Node&, Node&);
BYTEACCESS(1)
BYTEACCESS(2)
BYTEACCESS(4)
BYTEACCESS(8)

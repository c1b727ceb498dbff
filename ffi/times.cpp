/*
 * Wraps the C library's time functions as built-ins, passing the program's time records and cells
 * as raw bytes through crossbyts to the plat:: calls. timeaddr serves the four rows that take one
 * address and answer one, answering 0 with EINVAL for a null address.
 */
#include "ffi/times.h"

#include <ctime>

#include "ffi/crossing.h"
#include "platform/crttime.h"
#include "values/reals.h"

namespace {

// The built-ins of one address that answer an address.
template <class F>
Node& timeaddr(Node& out, Node& app, F f) {
  return crosscall<CAddr>(out, app, [&](char* p) {
    if (!p) return crossinval(longnumb(0));
    return crossaddr(f(crossbyts(p)));
  });
}

}  // namespace

Node& crtasctime(Node& out, Node& app) { return timeaddr(out, app, plat::asctime); }

Node& crtctime(Node& out, Node& app) { return timeaddr(out, app, plat::ctime); }

Node& crtdifftime(Node& out, Node& app) {
  return crosscall<CLong, CLong>(out, app, [](int64_t later, int64_t earlier) {
    // The difference is answered as a real in seconds, later minus earlier: 100 and 40 give 60.
    return realatom(std::difftime(static_cast<time_t>(later), static_cast<time_t>(earlier)));
  });
}

Node& crtgmtime(Node& out, Node& app) { return timeaddr(out, app, plat::gmtime); }

Node& crtlocaltime(Node& out, Node& app) { return timeaddr(out, app, plat::localtime); }

Node& crtmktime(Node& out, Node& app) {
  return crosscall<CAddr>(out, app, [](char* record) {
    // -1 is mktime's own failure value.
    if (!record) return crossinval(longnumb(-1));
    return longnumb(plat::mktime(crossbyts(record)));
  });
}

Node& crtstrftime(Node& out, Node& app) {
  return crosscall<CAddr, CSizeZero, CText, CAddr>(
      out, app, [](char* buf, uint64_t size, const CPtr& format, char* record) {
        // 0 is also what strftime answers when the result does not fit in size.
        if (!buf || !format.data || !record) return crossinval(uintnumb(0));
        return uintnumb(plat::strftime(buf, size, format.chars(), crossbyts(record)));
      });
}

Node& crttime(Node& out, Node& app) {
  // Unlike the other record rows, the cell is handed on as it comes, null included.
  return crosscall<CAddr>(out, app, [](char* cell) { return longnumb(plat::time(crossbyts(cell))); });
}

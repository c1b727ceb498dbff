#include "values/deftable.h"

namespace {

struct DefHolder {
  NodeMap map = nullptr;
  ~DefHolder() { mapnodefree(map); }
};

}  // namespace

NodeMap& deftable() {
  static DefHolder holder;
  return holder.map;
}

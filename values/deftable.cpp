/*
 * Hands out the single definitions map, built empty on the first call and shared by every caller.
 */
#include "values/deftable.h"

NodeMap& deftable() {
  static NodeMap map;
  return map;
}

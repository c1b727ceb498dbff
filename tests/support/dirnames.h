// The names a directory lists, in the host's own order: what the listings
// programs see are checked against.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

inline std::vector<std::string> dirnames(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  for (struct dirent* e; d && (e = readdir(d));) names.push_back(e->d_name);
  if (d) closedir(d);
  return names;
}

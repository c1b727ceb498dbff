#include "tests/editor/bufkit.h"

#include <fcntl.h>
#include <unistd.h>

#include "editor/editstate.h"
#include "editor/textbuf.h"
#include "foundation/fdstream.h"

std::string str(const Text& t) { return std::string(textchrs(t), static_cast<size_t>(textleng(t))); }
Text bytes(const std::string& s) { return textmake(s.data(), static_cast<int64_t>(s.size())); }

std::string spantext(const SpanNode* root) {
  std::string out;
  for (const SpanNode* x = treefrst(const_cast<SpanNode*>(root)); x; x = treesucc(const_cast<SpanNode*>(x)))
    out.append(reinterpret_cast<const char*>(spanbytes(x)), x->elem.leng);
  return out;
}

namespace {

// Black height of the subtree, or -1 after noting the fault.
int64_t spanwalkcheck(const SpanNode* x, std::string& why) {
  if (!x) return 1;
  if (x->elem.leng < 1 || x->elem.leng > spanmost) {
    why = "bad own length";
    return -1;
  }
  if (spanisrun(x) && x->elem.from + int64_t{x->elem.leng} > textleng(x->elem.back)) {
    why = "run past its backing text";
    return -1;
  }
  for (const SpanNode* kid : {x->left, x->right}) {
    if (!kid) continue;
    if (kid->parent != x) {
      why = "parent link broken";
      return -1;
    }
    if (x->colour == treered && kid->colour == treered) {
      why = "red node with a red child";
      return -1;
    }
  }
  if (int64_t{x->elem.size} != x->elem.leng + spancount(x->left) + spancount(x->right)) {
    why = "count differs from the bytes below";
    return -1;
  }
  int64_t l = spanwalkcheck(x->left, why);
  if (l < 0) return -1;
  int64_t r = spanwalkcheck(x->right, why);
  if (r < 0) return -1;
  if (l != r) {
    why = "black heights differ";
    return -1;
  }
  return l + (x->colour == treeblack ? 1 : 0);
}

}  // namespace

std::string spanfault(const SpanNode* root) {
  std::string why;
  if (root && root->parent) return "root has a parent";
  spanwalkcheck(root, why);
  return why;
}

std::string bufshow(const TextBuf& b) {
  return spantext(b.root) + " [" + std::to_string(b.diffhead) + ", " + std::to_string(b.difftail) + ")";
}

void editfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows) {
  termcols = cols;
  termrows = rows;
  drawhook = nullptr;
  drawmute = 0;
  markspot = -1;
  BufMap& map = filebufs();
  while (map) {
    spanfree(map->elem.value.root);
    map->elem.value.root = nullptr;
    filedrop(map, map);
  }
  filename() = bytes(name);
  fileslot(map, bytes(name)) = bufsmake(bytes(text));
}

TermTap::TermTap() {
  MUST(pipe2(pipefd, O_NONBLOCK) == 0);
  saved = fdout().fd;
  fdout().fd = pipefd[1];
}

TermTap::~TermTap() {
  fdout().fd = saved;
  close(pipefd[0]);
  close(pipefd[1]);
}

std::string TermTap::take() {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

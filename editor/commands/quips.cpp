/*
 * Holds the fixed table of quips and runs the ESC q command on it. quiptext is the bounds-checked
 * way into the table from other files, and quipshow reads it through the same function. Each call
 * to quipshow first makes quipdraw the screen's painter, then looks at the keys pending behind the
 * command's own. With none behind them, the command has just been entered and a random entry goes
 * to the message line. Otherwise the key is either ESC a, which modalkeys takes, or it is handed
 * back to run at the top level. Every path ends with a redraw request.
 */
#include "editor/commands/quips.h"

#include <utility>

#include "editor/commands/modal.h"
#include "editor/model/editstate.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "foundation/must.h"
#include "platform/crand.h"

namespace {

// Ten remarks, a row of dots, sample expressions by growing length (the
// last four side by side), bracket patterns as wide as the message line on
// an 80-column screen, and a message of newlines alone.
constexpr const char* quiptable[quipsize] = {
    "Quon it.",
    "Every key is a command; some keys are several.",
    "The mark is where you were; the cursor is where you are.",
    "Undo is forever, until Escape-D.",
    "Press Escape-A now and this line is yours.",
    "A text is a list that forgot it was one.",
    "Nothing here is lazy except the evaluation.",
    "Brackets balance. Programs, less often.",
    "Two lines\nfor the price\nof one message.",
    "Escape-E evaluates the region, or everything when nothing is"
    " marked.",
    "............................................................"
    "..............",
    "(K)",
    "(I)",
    "(H)",
    "(KHK)",
    "(HKH)",
    "(IKH)",
    "(KIH)",
    "(7-9)",
    "(6/4)",
    "(5<6)",
    "(5>6)",
    "(3#4)",
    "(1/0)",
    "(K=H)",
    "(I=I)",
    "(2^64)",
    "(V1 2)",
    "(SKK7)",
    "(0+1=2)",
    "(2*2=4)",
    "(7%3=1)",
    "(3^3^3)",
    "(0/0=0)",
    "(7*6=42",
    "(2+2=5)",
    "(9*8=76)",
    "(1+1=10)",
    "(6*9=42)",
    "(6*7=42)",
    "(1/3*3=1)",
    "(1.5*2=3)",
    "(K(I)(Z))",
    "(V K H H)",
    "(2^127-1)",
    "([a]=[a])",
    "([a]=[b])",
    "(9-8-7-6)",
    "(cmpr9A=1)",
    "(rank[]=0)",
    "([]+[]=[])",
    "(SMM BVXIK)",
    "(2^10=1024)",
    "(load[K]=K)",
    "(1^2+3^4=56)",
    "(0-5*0-5=25)",
    "(3*(4+5)=27)",
    "(look[xyz]2)",
    "(cmpr[a][b])",
    "(cmpr 2 2=0)",
    "(B(V1)(V2)K)",
    "(rank cray=1)",
    "([abc]+[def])",
    "(100%7+100/7)",
    "(J1(J2(J3K)))",
    "(load[2+2]=4)",
    "(t, t\\[tick])",
    "(1/2+1/4+1/8)",
    "([p]+[q]+[r])",
    "(10*10*10*10)",
    "(type3=[hint])",
    "(S(KS)K I I 9)",
    "(d 4, d\\x\\x+x)",
    "(10^10/10^9=10)",
    "(0.5+0.25=0.75)",
    "(2^0.5*2^0.5=2)",
    "(type[]=[post])",
    "(look[abc]0=[a])",
    "(type[a]=[post])",
    "(type(K)=[void])",
    "(V(V1 2)(V3 4)K)",
    "(S(K(S I))K 1 2)",
    "([ab]*3=[ababab])",
    "(sq 12, sq\\x\\x*x)",
    "(type 0.5=[numb])",
    "(I I I I I I I 1)",
    "(K K K K K K K 1)",
    "(H H H H H H H 1)",
    "(S K K (S K K) 5)",
    "(look[hello]4=[o])",
    "(type 2^200=[hint])",
    "(type(V1 2)=[void])",
    "(cmpr[abc][abd]=0-1)",
    "(load(load[[3*3]])=9)",
    "(rank[ab]+rank[cd]=4)",
    "(c 3 4, c\\a\\b\\a*a+b*b)",
    "(m 3 9, m\\a\\b\\a<b?b;a)",
    "(12345679*9=111111111)",
    "([[nested][brackets]])",
    "(f 5, f\\n\\n<1?0;n+f(n-1))",
    "(len[hello]=5, len\\s\\rank s)",
    "(2^61-1=2305843009213693951)",
    "(Y(f\\n\\n=0?0;n+f(n-1))100=5050)",
    "(swap(V1 2), swap\\p\\V(p H)(p K))",
    "(Y(f\\n\\n<2?1;n*f(n-1))10=3628800)",
    "(Y(f\\n\\k\\k=0?1;n*f n(k-1))3 4=81)",
    "(Y(f\\x\\n\\n=0?K;J x(f x(n-1)))7 3)",
    "(Y(f\\n\\n<2?n;f(n-1)+f(n-2))20=6765)",
    "(fact 20, fact\\n\\n<2?1;n*fact(n-1))",
    "(Y(f\\a\\b\\b=0?a;f b(a%b))1071 462=21)",
    "(Y(f\\g\\h\\i\\i=0?g;f h g+h i-1)1 1 9=55)",
    "(fib 30, fib\\n\\n<2?n;fib(n-1)+fib(n-2))",
    "(111111111*111111111=12345678987654321)",
    "(Y(f\\n\\d\\d*d>n?K;n%d=0?H;f n(d+1))97 2)",
    "(Y(f\\l\\l=K?0;1+f(l K H))(J1(J2(J3K)))=3)",
    "(Y(f\\n\\n<10?n;f(n/10)+n%10)999999999=81)",
    "(Y(f\\n\\n=1?0;1+f(n%2=0?n/2;3*n+1))27=111)",
    "(Y(f\\a\\b\\b=0?a;f(a+b)(b-1))0 1000=500500)",
    "(sum(J1(J2(J3K))), sum\\l\\l=K?0;l K+sum(l H))",
    "(pow 2 100=2^100, pow\\b\\e\\e=0?1;b*pow b(e-1))",
    "(rev(J1(J2(J3K)))K, rev\\l\\a\\l=K?a;rev(l H)(J(l K)a))",
    "(ack 2 3, ack\\m\\n\\m=0?n+1;n=0?ack(m-1)1;ack(m-1)(ack m(n-1))"
    ")",
    "(map sq(J1(J2K)), map\\f\\l\\l=K?K;J(f(l K))(map f(l H)), sq\\x\\"
    "x*x)",
    "(999999^9=99999100003599991600012599987400008399996400000899"
    "9999)",
    "(load(load(load(load(load(load(load(load(load(load(load[!!!!"
    "!K])))))))))))",
    "(Y(f\\n\\n<2?1;n*f(n-1))25)(Y(f\\a\\b\\b=0?a;f b(a%b))2^64 3^40)("
    "2^200/3^100)(fib 40, fib\\n\\n<2?n;Y(g\\a\\b\\k\\k=0?a;g b(a+b)(k-"
    "1))0 1 n)",
    "(HKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKHKH"
    "KHKHKHKHKHKHK)",
    "(NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNN)",
    "(!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
    "!!!!!!!!!!!!K)",
    "[sssssssssssssssssssssssssssssssssssssssssssssssssssssssssss"
    "sssssssssssss]",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]"
    "]]]]]]]]]]]]]]",
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
};

// The painter kept while a quip shows: the buffer with "Quip" as the mode word. It stays private
// because only quipshow installs it, by way of drawhook.
void quipdraw() { viewdraw(textcstr("Quip")); }

}  // namespace

// The returned pointer is to a string literal, so it stays valid for the whole run and the caller
// never frees or copies it.
const char* quiptext(int64_t i) {
  // An index outside 0 to quipsize - 1 fails here rather than reading past the end of the table.
  MUST(i >= 0 && i < quipsize);
  return quiptable[i];
}

// Runs on entry and again for each key that arrives while the quip shows, so every step must be
// fit to repeat.
void quipshow() {
  drawhook = quipdraw;
  // The rest is empty only on the first call; any later call carries the one key typed while the
  // quip was up.
  Text rest = modalrest(2);
  // The random value is folded into the table's range by the remainder. For example, a draw of 300
  // gives 300 % 132 = 36, so entry 36 is shown.
  if (textleng(rest) == 0)
    showmesg(textcstr(quiptext(plat::rand() % quipsize)));
  else if (!modalkeys(rest, modalcopy))
    modalpass(std::move(rest));
  // Reached on every path, including after a key has been passed on, so the current screen is
  // always drawn again.
  drawcall();
}

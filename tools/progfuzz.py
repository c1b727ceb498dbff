#!/usr/bin/env python3
"""Random programs whose answers Python computes, run through build/evaltext.

Three kinds, in turn:
  texts  appends in a recursion, each step's text kept in a list now and
         then (held elsewhere while the next one is joined), from a start
         that the program also shows at the end;
  lists  recursions of one and two parameters over a list of integers
         (sums, weighted sums, maps, reversals, counts);
  twos   sums of powers of two, long and short, with partial sums that
         later sums share.
Each program's message-line text is compared with Python's answer. A
difference is printed with the program, and the exit status is 1.

    tools/progfuzz.py [-n COUNT] [-s SEED] [-j JOBS] [--evaltext build/evaltext]
"""
import argparse
import concurrent.futures
import random
import subprocess
import sys
from fractions import Fraction


def numb(v):
    """An integer as the language writes it: minus as a leading 0."""
    return str(v) if v >= 0 else "0" + str(-v)


def frac(v):
    """A fraction of at least 0 as the language writes it: "00" and N, where
    2N+1 holds the sign bit, then the digits of 2^0, 2^-1, 2^1, 2^-2, ..."""
    assert v >= 0
    if v == 0:
        return "00"
    b = 1
    shift = 0
    while v.denominator != 1:
        v *= 2
        shift += 1
    m = v.numerator
    k = -shift
    while m:
        if m & 1:
            b |= 1 << (2 * k + 1 if k >= 0 else -2 * k)
        m >>= 1
        k += 1
    return "00" + str((b - 1) // 2)


def texts(rng):
    m = rng.randint(1, 60)
    pieces = []
    for _ in range(m):
        if rng.random() < 0.25:
            v = rng.randint(-999, 99999)
            pieces.append((numb(v) if v >= 0 else "(0-%d)" % -v, numb(v)))
        else:
            body = "".join(rng.choice("abcdwxyz") for _ in range(rng.choice([0, 1, 3, 7, 20, 70, 200])))
            pieces.append(("[%s]" % body, body))
    start = "".join(rng.choice("st") for _ in range(rng.choice([0, 2, 40, 600])))
    p, q = rng.choice([(m + 1, m), (1, 0), (rng.randint(2, 5), 0)])
    twice = m <= 10 and rng.random() < 0.5  # the step's text joined to itself too
    step = "(s+(pc i))" if not twice else "(s+(pc i)+s)"
    pc = "pc\\i\\" + "".join("i=%d?%s;" % (i, t) for i, (t, _) in enumerate(pieces[:-1])) + pieces[-1][0]
    prog = (
        "go 0 st K,\nst\\[%s],\n" % start
        + "go\\i\\s\\l\\i<%d?go(i+1,%s,((i%%%d)=%d?J s l;l));cat (J s (J st l)) [],\n" % (m, step, p, q)
        + "cat\\l\\a\\L l a (cat (l 0 H) (a+(l 0 K)+[|]+(rank (l 0 K)))),\n"
        + pc
    )
    kept, s = [], start
    for i in range(m):
        if i % p == q:
            kept.insert(0, s)
        s = s + pieces[i][1] + (s if twice else "")
    shown = [s, start] + kept
    return prog, "[" + "".join(t + "|" + str(len(t)) for t in shown) + "]"


def lists(rng):
    xs = [rng.randint(-10**rng.choice([2, 9, 20]), 10**rng.choice([2, 9, 20])) for _ in range(rng.randint(0, 40))]
    lit = "K"
    for v in reversed(xs):
        lit = "(J %s %s)" % (numb(v), lit)
    c, mo, d = rng.randint(-5, 9), rng.randint(2, 9), rng.randint(-50, 50)
    r = rng.randrange(mo)
    kind = rng.randrange(6)
    defs = {
        "sm": "sm\\l\\L l 0 ((l 0 K)+(sm (l 0 H)))",
        "ac": "ac\\l\\a\\L l a (ac (l 0 H) (a*%s+(l 0 K)))" % numb(c),
        "mp": "mp\\l\\L l K (J ((l 0 K)*(l 0 K)-%s) (mp (l 0 H)))" % numb(d),
        "rv": "rv\\l\\a\\L l a (rv (l 0 H) (J (l 0 K) a))",
        "ws": "ws\\l\\i\\a\\L l a (ws (l 0 H) (i+1) (a+i*(l 0 K)))",
        "fc": "fc\\l\\a\\L l a (fc (l 0 H) ((l 0 K)%%%d=%d?a+1;a))" % (mo, r),
        "dv": "dv\\l\\L l 0 ((l 0 K)/%d+(dv (l 0 H)))" % mo,
    }
    if kind == 0:
        main, want, used = "sm l", sum(xs), ["sm"]
    elif kind == 1:
        a = 0
        for v in xs:
            a = a * c + v
        main, want, used = "ac l 0", a, ["ac"]
    elif kind == 2:
        main, want, used = "sm (mp l)", sum(v * v - d for v in xs), ["sm", "mp"]
    elif kind == 3:
        ys = list(reversed(xs))
        main, want, used = "ws (rv l K) 1 0", sum((i + 1) * v for i, v in enumerate(ys)), ["ws", "rv"]
    elif kind == 4:
        main, want, used = "fc l 0", sum(1 for v in xs if v % mo == r), ["fc"]
    else:
        main, want, used = "(dv l)+(sm (rv l K))", sum(v // mo for v in xs) + sum(xs), ["dv", "sm", "rv"]
    prog = "l{%s}%s,\n" % (lit, main) + ",\n".join(defs[n] for n in used)
    return prog, numb(want)


def twos(rng):
    def term():
        e = rng.choice([rng.randint(-1600, 1600), rng.randint(-40, 40), rng.choice([-848, 848, -900, 1200])])
        return "(004^%s)" % numb(e), Fraction(2) ** e

    def total(n):
        ts = [term() for _ in range(n)]
        return "(" + "+".join(t for t, _ in ts) + ")", sum(v for _, v in ts)

    at, av = total(rng.randint(1, 6))
    bt, bv = total(rng.randint(1, 6))
    k = rng.randint(1, 5)
    form = rng.randrange(4)
    if form == 0:
        main, want = "a+b+(a+(b*%d))" % k, av + bv + av + bv * k
    elif form == 1:
        main, want = "(a+a)+(b+b)+a", 3 * av + 2 * bv
    elif form == 2:
        ct, cv = term()
        main, want = "(a+%s)+(b+%s)" % (ct, ct), av + bv + 2 * cv
    else:
        main, want = "sp %d a b,sp\\n\\a\\b\\n<1?a;sp (n-1) (a+b) b" % k, av + k * bv
    return "a{%s}b{%s}%s" % (at, bt, main), frac(want)


def runone(evaltext, prog):
    out = subprocess.run([evaltext], input=prog.encode(), capture_output=True, timeout=120)
    return out.stdout.decode(errors="replace").rstrip("\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-n", type=int, default=3000, help="programs to run")
    ap.add_argument("-s", type=int, default=1, help="seed")
    ap.add_argument("-j", type=int, default=2, help="programs run at once")
    ap.add_argument("--evaltext", default="build/evaltext")
    args = ap.parse_args()
    rng = random.Random(args.s)
    makers = [texts, lists, twos]
    progs = [makers[i % 3](rng) for i in range(args.n)]
    differ = 0
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        for (prog, want), got in zip(progs, pool.map(lambda p: runone(args.evaltext, p[0]), progs)):
            if got != want:
                differ += 1
                print("program:\n%s\nevaltext: %.400s\npython:   %.400s\n" % (prog, got, want))
    print("%d programs ran, %d differed" % (len(progs), differ))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())

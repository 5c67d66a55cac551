#!/usr/bin/python3
"""Every function's results against a 100-digit reference and against the previous arithmetic.

    accuracy.py --values build/tests/accuracy/func_values [--count N] [--jobs J] [--only f,g]
                [--before OTHER_FUNC_VALUES]

For each function, N random arguments across its domain (a fixed seed per function) go
through func_values, which prints the library's value now and the value of the previous
path (tests/engine/reference_functions.cpp). Each value that did not fail must lie within
one unit in the last place of double of mpmath's value at 100 digits, and a call may
fail only where the previous path failed. Values that differ from the previous path's
are counted per function ("changed"); at most 0.1 % may be farther from the reference
than the previous value ("worse"). With --before, the func_values of another tree (the
one before a change) runs on the same arguments too, and the values that differ from its
are counted ("differ"): how much a change of arithmetic moved. Exit status 1 when any of this
fails, 77 when mpmath is missing. The Debian interpreter is named on purpose: python3-mpmath
(tools/install-deps) installs for it.
"""
import argparse
import math
import random
import subprocess
import sys
from multiprocessing import Pool

try:
    import mpmath
    from mpmath import mpf
except ImportError:
    print("accuracy.py: python3-mpmath is not installed (tools/install-deps)", file=sys.stderr)
    sys.exit(77)

mpmath.mp.dps = 100

# The most values that may be farther from the reference than the previous path's: 0.1 %.
MOST_CHANGED = 0.001


def uniform(lo, hi):
    return lambda r: r.uniform(lo, hi)


def log_uniform(lo, hi, signed=True):
    """A magnitude between lo and hi, uniform in its logarithm, with a random sign."""
    a, b = math.log(lo), math.log(hi)

    def draw(r):
        v = math.exp(r.uniform(a, b))
        return -v if signed and r.random() < 0.5 else v
    return draw


def near(c, spread):
    """Arguments just beside c, where a kernel's reduction or a cancellation is hardest."""
    def draw(r):
        return c + r.uniform(-spread, spread)
    return draw


def one_plus(lo, hi):
    return lambda r: 1 + math.exp(r.uniform(math.log(lo), math.log(hi)))


def one_minus(lo, hi):
    return lambda r: 1 - math.exp(r.uniform(math.log(lo), math.log(hi)))


TRIG = [uniform(-10, 10), log_uniform(1e-8, 1e6), log_uniform(1e6, 1e18), near(math.pi / 2, 1e-6)]


def name_ref(f):
    return lambda x: f(mpf(x))


def round_half_even(x):
    return mpf(round(x))


def sgn(x):
    return mpf((x > 0) - (x < 0))


# name, second argument (two-argument rows and the power), reference, generators.
FUNCTIONS = [
    ("sin", None, name_ref(mpmath.sin), TRIG),
    ("cos", None, name_ref(mpmath.cos), TRIG),
    ("tan", None, name_ref(mpmath.tan), TRIG),
    ("sec", None, name_ref(mpmath.sec), TRIG),
    ("csc", None, name_ref(mpmath.csc), TRIG),
    ("cot", None, name_ref(mpmath.cot), TRIG),
    ("arcsin", None, name_ref(mpmath.asin), [uniform(-1, 1), log_uniform(1e-12, 1), near(1, 1e-6)]),
    ("arccos", None, name_ref(mpmath.acos), [uniform(-1, 1), log_uniform(1e-12, 1), near(1, 1e-6)]),
    ("arctan", None, name_ref(mpmath.atan), [uniform(-10, 10), log_uniform(1e-12, 1e12)]),
    ("arcsec", None, name_ref(mpmath.asec), [log_uniform(1, 1e12), one_plus(1e-15, 0.1)]),
    ("arccsc", None, name_ref(mpmath.acsc), [log_uniform(1, 1e12), one_plus(1e-15, 0.1)]),
    ("arccot", None, name_ref(mpmath.acot), [uniform(-10, 10), log_uniform(1e-12, 1e12)]),
    ("sinh", None, name_ref(mpmath.sinh), [uniform(-20, 20), uniform(-710, 710), log_uniform(1e-12, 1)]),
    ("cosh", None, name_ref(mpmath.cosh), [uniform(-20, 20), uniform(-710, 710), log_uniform(1e-12, 1)]),
    ("tanh", None, name_ref(mpmath.tanh), [uniform(-10, 10), log_uniform(1e-12, 30)]),
    ("sech", None, name_ref(mpmath.sech), [uniform(-20, 20), uniform(-745, 745)]),
    ("csch", None, name_ref(mpmath.csch), [uniform(-20, 20), log_uniform(1e-12, 745)]),
    ("coth", None, name_ref(mpmath.coth), [uniform(-10, 10), log_uniform(1e-12, 30)]),
    ("arcsinh", None, name_ref(mpmath.asinh), [uniform(-100, 100), log_uniform(1e-12, 1e300)]),
    ("arccosh", None, name_ref(mpmath.acosh), [uniform(1, 100), one_plus(1e-12, 1e300)]),
    ("arctanh", None, name_ref(mpmath.atanh), [uniform(-1, 1), log_uniform(1e-12, 1), near(1, 1e-6)]),
    ("arcsech", None, name_ref(mpmath.asech), [uniform(0, 1), log_uniform(1e-300, 1, signed=False),
                                               one_minus(1e-15, 0.1)]),
    ("arccsch", None, name_ref(mpmath.acsch), [uniform(-100, 100), log_uniform(1e-300, 1e300)]),
    ("arccoth", None, name_ref(mpmath.acoth), [log_uniform(1, 1e12), near(1, 1e-6)]),
    ("exp", None, name_ref(mpmath.exp), [uniform(-50, 50), uniform(-745, 709.78), log_uniform(1e-12, 1)]),
    ("ln", None, name_ref(mpmath.log), [log_uniform(1e-300, 1e300, signed=False), near(1, 1e-3)]),
    ("lg", None, name_ref(mpmath.log10), [log_uniform(1e-300, 1e300, signed=False), near(1, 1e-3)]),
    ("ld", None, lambda x: mpmath.log(mpf(x), 2), [log_uniform(1e-300, 1e300, signed=False), near(1, 1e-3)]),
    ("sqrt", None, name_ref(mpmath.sqrt), [log_uniform(1e-300, 1e300, signed=False)]),
    ("sqr", None, lambda x: mpf(x) ** 2, [log_uniform(1e-150, 1e150)]),
    ("abs", None, name_ref(abs), [log_uniform(1e-300, 1e300)]),
    ("sgn", None, sgn, [log_uniform(1e-300, 1e300)]),
    ("round", None, round_half_even, [uniform(-1e3, 1e3), log_uniform(1e-3, 9e18)]),
    ("deg2rad", None, lambda x: mpf(x) * mpmath.pi / 180, [log_uniform(1e-300, 1e300)]),
    ("rad2deg", None, lambda x: mpf(x) * 180 / mpmath.pi, [log_uniform(1e-300, 1e300)]),
    ("fmod", 3.0, lambda x: mpf(math.fmod(x, 3.0)), [uniform(-1e3, 1e3), log_uniform(1e-3, 1e15)]),
    ("pow", 2.5, lambda x: mpf(x) ** mpf(2.5), [uniform(0, 1e3), log_uniform(1e-120, 1e120, signed=False)]),
    ("root", 3.0, lambda x: mpmath.cbrt(mpf(x)), [uniform(0, 1e3), log_uniform(1e-300, 1e300, signed=False)]),
]


def ulp_error(value, ref):
    """|value - ref| in units in the last place of double at ref."""
    if ref == 0:
        return abs(mpf(value)) / mpf(2) ** -1074
    _, e = mpmath.frexp(ref)
    unit = mpf(2) ** max(int(e) - 53, -1074)
    return abs(mpf(value) - ref) / unit


def arguments(index, count):
    name, _, _, gens = FUNCTIONS[index]
    r = random.Random(f"{name}:{count}")
    return [gens[k % len(gens)](r) for k in range(count)]


def check_chunk(job):
    """(function index, arguments, lines of func_values): the worst error, the values that
    are wrong (beyond one unit, or failing where the previous path did not), the values
    that changed, those that changed for the worse, and a few examples."""
    index, args, lines = job
    name, _, ref_of, _ = FUNCTIONS[index]
    worst, bad, changed, worse, examples = 0.0, 0, 0, 0, []

    def wrong(text):
        nonlocal bad
        bad += 1
        if len(examples) < 5:
            examples.append(text)

    for x, line in zip(args, lines):
        new, new_failed, old, old_failed = line.split()
        same = new == old and new_failed == old_failed
        if new_failed == "1":
            if old_failed != "1":
                wrong(f"{name}({x!r}) fails, the previous path gave {float.fromhex(old)!r}")
            continue
        ref = ref_of(x)
        err = ulp_error(float.fromhex(new), ref)
        worst = max(worst, float(err))
        if err > 1:
            wrong(f"{name}({x!r}) = {float.fromhex(new)!r}: {float(err):.3f} ulp")
        if not same:
            changed += 1
            # A change for the worse: the previous value was nearer the reference.
            if old_failed != "1" and ulp_error(float.fromhex(old), ref) < err:
                worse += 1
    return worst, bad, changed, worse, examples


def values_of(values, index, args):
    name, b, _, _ = FUNCTIONS[index]
    cmd = [values, name] + ([repr(b)] if b is not None else [])
    out = subprocess.run(cmd, input="".join(x.hex() + "\n" for x in args), capture_output=True,
                         text=True, check=True).stdout.splitlines()
    if len(out) != len(args):
        raise RuntimeError(f"{values} {name}: {len(out)} lines for {len(args)} arguments")
    return out


def differing(out, before):
    """How many values (with their failure marks) differ between two runs' lines."""
    return sum(a.split()[:2] != b.split()[:2] for a, b in zip(out, before))


def run_function(index, count, values, pool, jobs, before=None):
    args = arguments(index, count)
    out = values_of(values, index, args)
    differ = differing(out, values_of(before, index, args)) if before else None
    size = max(1, -(-len(args) // (jobs * 4)))
    chunks = [(index, args[k:k + size], out[k:k + size]) for k in range(0, len(args), size)]
    results = pool.map(check_chunk, chunks) if pool else [check_chunk(c) for c in chunks]
    worst = max(r[0] for r in results)
    bad = sum(r[1] for r in results)
    changed = sum(r[2] for r in results)
    worse = sum(r[3] for r in results)
    examples = [e for r in results for e in r[4]][:5]
    return worst, bad, changed, worse, examples, differ


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--values", required=True, help="the func_values program")
    ap.add_argument("--count", type=int, default=1500, help="arguments per function")
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--only", default="", help="comma-separated function names")
    ap.add_argument("--before", default="", help="func_values of the tree before a change")
    args = ap.parse_args()
    only = set(filter(None, args.only.split(",")))
    pool = Pool(args.jobs) if args.jobs > 1 else None
    ok = True
    print(f"{'function':10} {'arguments':>10} {'worst ulp':>10} {'wrong':>6} {'changed':>8} "
          f"{'worse':>6}" + (f" {'differ':>7}" if args.before else ""))
    for index, (name, _, _, _) in enumerate(FUNCTIONS):
        if only and name not in only:
            continue
        worst, bad, changed, worse, examples, differ = run_function(
            index, args.count, args.values, pool, args.jobs, args.before or None)
        too_many = worse > MOST_CHANGED * args.count
        print(f"{name:10} {args.count:>10} {worst:>10.3f} {bad:>6} {changed:>8} {worse:>6}"
              + (f" {differ:>7}" if differ is not None else "") +
              f"{'  more than 0.1 % changed for the worse' if too_many else ''}", flush=True)
        for e in examples:
            print(f"    {e}")
        ok = ok and bad == 0 and not too_many
    if pool:
        pool.close()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

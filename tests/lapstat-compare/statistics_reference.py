#!/usr/bin/env python3
"""What SciPy makes of a table of samples: the expected values that
statistics_test.cpp holds lapstat-compare's statistics to.

Prints tab-separated lines, every number as repr() writes it (it reads back
exactly):
  sample NAME BEFORE AFTER     the values of the next lines, blank-separated
  median SIDE VALUE            SIDE is before or after
  mean SIDE VALUE
  sd SIDE VALUE                with n - 1; nan below two values
  interval SIDE ALPHA LOW HIGH COVERAGE, or interval SIDE ALPHA none
  mannwhitney U P METHOD       U of before, two-sided p, exact or asymptotic
  welch T DF P                 before minus after; nan where there is no test
  change ALPHA RATIO LOW HIGH  the Hodges-Lehmann after/before; nan ends for none
  coverage N ALPHA J COVERAGE  the pair (J, N + 1 - J), J 0 for none
  smallest ALPHA N             the smallest N that has an interval
  smallestp M N P              the smallest rank p of M against N values
  runs ALPHA TESTS ADJUSTMENT N  the smallest equal run count reaching alpha
  adjust ADJUSTMENT P ADJUSTED the p-values of a family, blank-separated
  betainc A B X VALUE
  end LINES                    the number of lines before it
Ends with status 77 and the reason where SciPy is missing.
"""

import random
import sys
import warnings

try:
    import numpy as np
    from scipy import special, stats
except ImportError as error:
    print(f"SciPy is not installed (Debian: python3-scipy): {error}", file=sys.stderr)
    sys.exit(77)

ALPHAS = (0.05, 0.01, 0.1, 0.2, 0.001)


def lognormal_timings(rng, n, centre, spread=0.2):
    """Whole cycle counts, skewed to the right as real timings are."""
    return [float(round(rng.lognormvariate(np.log(centre), spread))) for _ in range(n)]


def distinct(rng, n, low, high):
    return [float(v) for v in rng.sample(range(low, high), n)]


def samples():
    rng = random.Random(25)
    yield "one against one", [15836.0], [15210.0]
    yield "one against five", [100.0], [90.0, 95.0, 99.0, 101.0, 120.0]
    yield "five against six", [12.5, 11.0, 14.25, 13.0, 10.5], [9.0, 10.0, 12.0, 8.5, 11.5, 9.75]
    yield "all equal", [7.0] * 6, [7.0] * 6
    yield "both constant, apart", [100.0] * 8, [90.0] * 8
    yield "before constant", [100.0] * 8, lognormal_timings(rng, 9, 95)
    yield "after constant", lognormal_timings(rng, 12, 1000), [1003.0] * 7
    yield "ties across and within", [1.0, 2.0, 2.0, 3.0, 3.0, 3.0, 5.0, 8.0, 8.0, 9.0], \
        [2.0, 3.0, 3.0, 4.0, 5.0, 5.0, 6.0, 8.0, 10.0, 10.0, 11.0, 12.0]
    yield "apart, exact", [float(v) for v in range(100, 120)], [float(v) for v in range(60, 80)]
    yield "apart, normal approximation", [float(v) for v in range(200, 260)], \
        [float(v) for v in range(100, 160)]
    yield "fifty each, no ties", distinct(rng, 50, 10000, 20000), distinct(rng, 50, 9000, 19000)
    yield "fifty-one against fifty, no ties", distinct(rng, 51, 10000, 20000), distinct(rng, 50, 9000, 19000)
    yield "fifty against sixty, no ties", distinct(rng, 50, 10000, 20000), distinct(rng, 60, 9000, 19000)
    yield "skewed timings", lognormal_timings(rng, 40, 15836, 0.3), lognormal_timings(rng, 40, 15000, 0.3)
    yield "fractions", [0.1 * v for v in range(1, 15)], [0.1 * v + 0.05 for v in range(3, 20)]
    yield "threefold, five each", lognormal_timings(rng, 5, 45000, 0.02), lognormal_timings(rng, 5, 15000, 0.02)
    # Most after values are lower, yet the after median is the higher.
    yield "bimodal, 63 each", lognormal_timings(rng, 40, 1000, 0.01) + lognormal_timings(rng, 23, 3000, 0.01), \
        lognormal_timings(rng, 29, 900, 0.01) + lognormal_timings(rng, 34, 2800, 0.01)
    yield "sixty against one", distinct(rng, 60, 3000, 9000), [5000.0]
    for n in range(1, 61):
        after = n if n % 2 == 0 else n // 2 + 1
        shift = 1.0 + 0.02 * (n % 5)
        if n % 3 == 0:  # whole cycles in a narrow range: ties
            yield f"n={n}, ties", lognormal_timings(rng, n, 500 * shift, 0.05), lognormal_timings(rng, after, 500)
        else:
            yield f"n={n}", distinct(rng, n, 3000, 9000), distinct(rng, after, int(3000 / shift), int(9000 / shift))


def interval(n, alpha):
    """(j, coverage) of the pair (j, n + 1 - j) with the largest j whose
    binomial coverage is at least 1 - alpha, or None: from the middle out."""
    for j in range((n + 1) // 2, 0, -1):
        coverage = stats.binom.cdf(n - j, n, 0.5) - stats.binom.cdf(j - 1, n, 0.5)
        if coverage >= 1 - alpha:
            return j, float(coverage)
    return None


def rank_p(m, n, u, sigma, exact):
    """The two-sided p of the before sample's U = u, for m against n values:
    SciPy's exact p of samples arranged to give that U, or its normal
    approximation with continuity correction for the deviation sigma."""
    larger = max(u, m * n - u)
    if not exact:
        return min(1.0, 2 * float(stats.norm.sf((larger - m * n / 2 - 0.5) / sigma)))
    # after = 0, 2, 4, ...; each before value just above the number of
    # after values that its share of u says, every before value distinct.
    after = [2.0 * j for j in range(n)]
    above, left = [], u
    for i in range(m):
        above.append(min(n, left))
        left -= above[-1]
    before = [2.0 * k - 1 + i / (m + 1) for i, k in enumerate(above)]
    result = stats.mannwhitneyu(before, after, alternative="two-sided", method="exact")
    assert result.statistic == u
    return float(result.pvalue)


def change(before, after, alpha):
    """The Hodges-Lehmann after/before from every pairwise ratio, and its
    interval (C + 1, N - C) for the largest C below N / 2 whose two-sided p
    is at most alpha."""
    ratios = np.sort((np.array(after)[None, :] / np.array(before)[:, None]).ravel())
    pairs = len(ratios)
    if pairs % 2:
        ratio = float(ratios[pairs // 2])
    else:
        below, above = float(ratios[pairs // 2 - 1]), float(ratios[pairs // 2])
        ratio = below if below == above else float(np.exp((np.log(below) + np.log(above)) / 2))
    m, n = len(before), len(after)
    exact = max(m, n) <= 50 and len(set(before + after)) == m + n
    total = m + n
    sigma = np.sqrt(m * n * (total + 1) / 12 * stats.tiecorrect(stats.rankdata(before + after)))
    if not exact and sigma == 0:
        return ratio, float("nan"), float("nan")
    reaches = lambda c: rank_p(m, n, c, sigma, exact) <= alpha
    if not reaches(0):
        return ratio, float("nan"), float("nan")
    within, beyond = 0, (pairs - 1) // 2 + 1
    while beyond - within > 1:
        middle = (within + beyond) // 2
        within, beyond = (middle, beyond) if reaches(middle) else (within, middle)
    return ratio, float(ratios[within]), float(ratios[pairs - 1 - within])


def smallest_p(m, n):
    """What mannwhitneyu gives m values all below n others."""
    method = "exact" if max(m, n) <= 50 else "asymptotic"
    return float(stats.mannwhitneyu(range(m), range(m, m + n), alternative="two-sided", method=method).pvalue)


def adjust(p, adjustment):
    """Holm's and Benjamini-Hochberg's adjusted p-values by their
    definitions (SciPy's own Benjamini-Hochberg where it has it), NaN left
    out of the family."""
    p = np.array(p, dtype=float)
    kept = ~np.isnan(p)
    result = p.copy()
    if adjustment == "none" or not kept.any():
        return result
    family = p[kept]
    size = len(family)
    order = np.argsort(family, kind="stable")
    ordered = family[order]
    if adjustment == "holm":
        steps = np.maximum.accumulate(np.minimum(1, (size - np.arange(size)) * ordered))
    elif hasattr(stats, "false_discovery_control"):
        result[kept] = stats.false_discovery_control(family, method="bh")
        return result
    else:
        scaled = size / np.arange(1, size + 1) * ordered
        steps = np.minimum(1, np.minimum.accumulate(scaled[::-1])[::-1])
    adjusted = np.empty(size)
    adjusted[order] = steps
    result[kept] = adjusted
    return result


def runs_each(alpha, tests, adjustment):
    n = 1
    while adjust([smallest_p(n, n)] * tests, adjustment)[0] >= alpha:
        n += 1
    return n


def p_families(rng):
    yield [0.01, 0.04, 0.03, 0.005, 0.2]
    yield [0.05, 0.05, 0.05]
    yield [0.5]
    yield [float("nan"), 0.02, 0.9, float("nan"), 0.011, 0.03]
    yield [0.001 * k for k in (3, 1, 4, 1, 5, 9, 2, 6)]
    for size in (2, 7, 20, 60):
        yield [rng.random() ** 3 for _ in range(size)]


def welch(before, after):
    if len(before) < 2 or len(after) < 2:
        return float("nan"), float("nan"), float("nan")
    vb = np.var(before, ddof=1) / len(before)
    va = np.var(after, ddof=1) / len(after)
    if vb + va == 0:
        # SciPy's t is infinite or undefined here: there is no test.
        return float("nan"), float("nan"), float("nan")
    result = stats.ttest_ind(before, after, equal_var=False)
    df = (vb + va) ** 2 / (vb ** 2 / (len(before) - 1) + va ** 2 / (len(after) - 1))
    return float(result.statistic), float(df), float(result.pvalue)


def main():
    lines = []

    def emit(*fields):
        lines.append("\t".join(repr(f) if isinstance(f, float) else str(f) for f in fields))

    for name, before, after in samples():
        emit("sample", name, " ".join(map(repr, before)), " ".join(map(repr, after)))
        for side, values in (("before", before), ("after", after)):
            emit("median", side, float(np.median(values)))
            emit("mean", side, float(np.mean(values)))
            emit("sd", side, float(np.std(values, ddof=1)) if len(values) > 1 else float("nan"))
            found = interval(len(values), 0.05)
            ordered = sorted(values)
            if found:
                j, coverage = found
                emit("interval", side, 0.05, ordered[j - 1], ordered[-j], coverage)
            else:
                emit("interval", side, 0.05, "none")
        exact = max(len(before), len(after)) <= 50 and len(set(before + after)) == len(before) + len(after)
        method = "exact" if exact else "asymptotic"
        result = stats.mannwhitneyu(before, after, use_continuity=True, alternative="two-sided", method=method)
        emit("mannwhitney", float(result.statistic), float(result.pvalue), method)
        emit("welch", *welch(before, after))
        for alpha in (0.05, 0.01, 0.2):
            emit("change", alpha, *change(before, after, alpha))

    for alpha in ALPHAS:
        for n in list(range(1, 81)) + [101, 1000, 4567, 100000]:
            found = interval(n, alpha)
            emit("coverage", n, alpha, *(found if found else (0, float("nan"))))
        n = 1
        while stats.binom.cdf(0, n, 0.5) * 2 > alpha:
            n += 1
        emit("smallest", alpha, n)

    for m in (1, 2, 3, 4, 5, 6, 7, 10, 20, 49, 50, 51, 60):
        for n in (1, 5, 6, 50, 51, 80):
            emit("smallestp", m, n, smallest_p(m, n))

    for adjustment in ("holm", "fdr", "none"):
        for alpha in (0.05, 0.01, 0.1, 0.001):
            for tests in (1, 2, 7, 20, 100):
                emit("runs", alpha, tests, adjustment, runs_each(alpha, tests, adjustment))
        for family in p_families(random.Random(30)):
            emit("adjust", adjustment, " ".join(map(repr, family)),
                 " ".join(repr(float(v)) for v in adjust(family, adjustment)))

    for a in (0.5, 1.0, 2.5, 10.0, 30.25, 100.0, 1000.0):
        for b in (0.5, 1.0, 3.0, 40.0, 555.5):
            for x in (0.0, 1e-6, 0.001, 0.3, 0.5, 0.9, 0.999, 1.0):
                value = float(special.betainc(a, b, x))
                if value == 0.0 or value > 1e-280:  # what a double still holds to 1e-9
                    emit("betainc", a, b, x, value)

    print("\n".join(lines))
    print(f"end\t{len(lines)}")


if __name__ == "__main__":
    warnings.simplefilter("ignore")
    main()

// Paired benchmarks: a subject and its baseline timed in turn inside every iteration,
// alternating which goes first, so that a change in the machine's load, and the heap one
// left behind, falls on both alike. The figure to read is the median of the iterations'
// own ratios, which a burst of load hardly moves.
#pragma once

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// Runs two steps once each, the first one first on every other call. Gives their times
/// in nanoseconds, in the order the steps were given.
class Alternating {
public:
    template<class A, class B>
    std::pair<double, double> time(A &&a, B &&b)
    {
        double ta = 0, tb = 0;
        auto runA = [&] {
            m_clock.start();
            a();
            ta = double(m_clock.nsecsElapsed());
        };
        auto runB = [&] {
            m_clock.start();
            b();
            tb = double(m_clock.nsecsElapsed());
        };
        if (m_aFirst) {
            runA();
            runB();
        } else {
            runB();
            runA();
        }
        m_aFirst = !m_aFirst;
        return {ta, tb};
    }

private:
    QElapsedTimer m_clock;
    bool m_aFirst = true;
};

/// The subject's time over the baseline's, iteration by iteration.
class PairedRatios {
public:
    void add(double subjectNs, double baselineNs)
    {
        m_subjectNs += subjectNs;
        m_baselineNs += baselineNs;
        m_ratios.push_back(baselineNs > 0 ? subjectNs / baselineNs : 0.0);
    }
    /// The q-quantile (0..1) of the ratios.
    double quantile(double q) const
    {
        if (m_ratios.empty())
            return 0.0;
        std::vector<double> sorted = m_ratios;
        std::sort(sorted.begin(), sorted.end());
        return sorted[size_t(q * double(sorted.size() - 1))];
    }
    /// Counters "<subject>_over_<baseline>" (ratio of the sums), "median_over_<baseline>",
    /// "p10_over_<baseline>", "p90_over_<baseline>", and each side's mean in microseconds.
    void report(benchmark::State &state, const std::string &subject, const std::string &baseline) const
    {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters[subject + "_over_" + baseline] = m_baselineNs > 0 ? m_subjectNs / m_baselineNs : 0.0;
        state.counters["median_over_" + baseline] = quantile(0.5);
        state.counters["p10_over_" + baseline] = quantile(0.1);
        state.counters["p90_over_" + baseline] = quantile(0.9);
        state.counters[subject + "_us"] = m_subjectNs / 1000.0 / n;
        state.counters[baseline + "_us"] = m_baselineNs / 1000.0 / n;
    }

private:
    double m_subjectNs = 0;
    double m_baselineNs = 0;
    std::vector<double> m_ratios;
};

} // namespace bench

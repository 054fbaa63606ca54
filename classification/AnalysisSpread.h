#pragma once
// The spread the analysis's own error gives each result, by Monte Carlo. Every oxide of
// the row is drawn again and again from a normal distribution about its value, with the
// 1-sigma error the table gives for it (an error column) or else that of the default
// error model below; each drawn analysis is calculated in full, P and T solved together,
// and the results of the draws are summed up as they come (no table of draws is kept:
// memory does not grow with their number): standard deviation, the 16th and 84th
// percentiles, and for each solved pairing the correlation of P and T.
//
// The default error model. The counting statistics of a microprobe make the 1-sigma
// error of an oxide grow as the square root of its concentration (counts are Poisson,
// and proportional to the concentration): sigma = k * sqrt(C), C in wt%. k is set so that
// 0.3 wt% Na2O has a 1-sigma error of 10 % (k = 0.1 * sqrt(0.3) = 0.0548), the precise
// end of the 10-40 % that Wieser et al. (2023, Barometers behaving badly I, J. Petrology
// 64, egac126) measured for Na2O of clinopyroxenes at common count times; it gives
// 0.39 wt% (0.8 %) for 50 wt% SiO2 and 0.095 wt% (3 %) for 3 wt% Al2O3. A drawn oxide is
// never below 0, and an oxide of 0 (not analysed) stays 0.

#include <array>
#include <cstddef>
#include <cstdint>

#include "classification/JointPressureTemperature.h"
#include "engine/Analysis.h"
#include "engine/CalcOptions.h"
#include "engine/Quantity.h"

namespace kalvoren {

// Whether and how the run draws the analyses. Off by default: the run then gives what it
// always gave. Every door passes the same record (RunSurroundings::uncertainty).
struct UncertaintyOptions {
    static constexpr int kDefaultDraws = 1000;
    static constexpr std::uint64_t kDefaultSeed = 20230101;

    int draws = 0;  // 0: no Monte Carlo; else draws per row
    std::uint64_t seed = kDefaultSeed;

    bool enabled() const { return draws > 0; }
};

inline constexpr double kDefaultErrorFactor = 0.054772255750516611;  // 0.1 * sqrt(0.3)

// The default 1-sigma error (wt%) of an oxide of `wt` wt%.
double defaultOxideError(double wt);

// The 1-sigma error of one oxide: the table's (RowInput::cpxError, opxError) where it
// gives one, else the default model's.
double oxideError(double wt, double tableError);

// A generator of independent standard normal numbers, the same sequence for the same seed
// on every computer (xoshiro256** seeded by splitmix64, Box-Muller).
class NormalDraws {
  public:
    explicit NormalDraws(std::uint64_t seed);
    double next();
    std::uint64_t nextBits();

  private:
    std::array<std::uint64_t, 4> s_{};
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

// The seed of one row's draws: the run's seed and the row's number, so that a row gets the
// same draws whatever the number of threads and whatever rows come before it.
std::uint64_t rowSeed(std::uint64_t seed, int inputRow);

// A quantile of a stream of values without keeping them: the P-squared algorithm of Jain
// and Chlamtac (1985, Communications of the ACM 28, 1076-1085). Exact for up to 5 values.
class StreamingQuantile {
  public:
    explicit StreamingQuantile(double p);
    void add(double x);
    // Blank before any value.
    Quantity value() const;

  private:
    double p_;
    long long n_ = 0;
    std::array<double, 5> q_{};     // marker heights
    std::array<double, 5> pos_{};   // marker positions (from 1)
    std::array<double, 5> want_{};  // desired positions
    std::array<double, 5> step_{};  // increments of the desired positions
};

struct Spread {
    Quantity sd = Quantity::blank(), p16 = Quantity::blank(), p84 = Quantity::blank();
    long long n = 0;  // draws that gave a value
};

// Sums one quantity over the draws.
class SpreadTally {
  public:
    void add(Quantity q);
    Spread spread() const;
    long long count() const { return n_; }
    double mean() const { return mean_; }

  private:
    long long n_ = 0;
    double mean_ = 0.0;
    double m2_ = 0.0;
    StreamingQuantile p16_{0.16};
    StreamingQuantile p84_{0.84};
};

struct JointSpread {
    Spread P, T;
    Quantity correlation = Quantity::blank();  // of P and T over the draws where both have a value
};

// The barometers and thermometers of Thermobarometers.h, in its order.
inline constexpr std::size_t kSpreadMethods = 35;

struct RowSpread {
    bool made = false;
    std::array<JointSpread, kJointMethods> joint{};
    std::array<Spread, kSpreadMethods> methods{};
};

// The spread of one row: `options.draws` analyses drawn about `input`, each calculated as
// calculateRow does. `options` of the calculation are those of the row.
RowSpread drawRowSpread(const RowInput& input, CalcOptions& calcOptions,
                        const UncertaintyOptions& options, int inputRow);

}  // namespace kalvoren

#include "classification/AnalysisSpread.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "classification/RunCalculation.h"
#include "classification/Thermobarometers.h"
#include "engine/OxideKind.h"

namespace kalvoren {

static_assert(kSpreadMethods == kThermobarometers.size(), "one spread per method");

double defaultOxideError(double wt) {
    return wt > 0.0 ? kDefaultErrorFactor * std::sqrt(wt) : 0.0;
}

double oxideError(double wt, double tableError) {
    if (std::isfinite(tableError) && tableError >= 0.0) return tableError;
    return defaultOxideError(wt);
}

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

NormalDraws::NormalDraws(std::uint64_t seed) {
    for (std::uint64_t& s : s_) s = splitmix64(seed);
}

std::uint64_t NormalDraws::nextBits() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double NormalDraws::next() {
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    constexpr double kUnit = 0x1.0p-53;
    const double u1 = 1.0 - static_cast<double>(nextBits() >> 11) * kUnit;  // (0, 1]
    const double u2 = static_cast<double>(nextBits() >> 11) * kUnit;        // [0, 1)
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double angle = 2.0 * std::numbers::pi * u2;
    spare_ = r * std::sin(angle);
    hasSpare_ = true;
    return r * std::cos(angle);
}

std::uint64_t rowSeed(std::uint64_t seed, int inputRow) {
    std::uint64_t x = seed ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(inputRow));
    return splitmix64(x);
}

StreamingQuantile::StreamingQuantile(double p) : p_(p) {
    want_ = {1.0, 1.0 + 2.0 * p, 1.0 + 4.0 * p, 3.0 + 2.0 * p, 5.0};
    step_ = {0.0, p / 2.0, p, (1.0 + p) / 2.0, 1.0};
    pos_ = {1.0, 2.0, 3.0, 4.0, 5.0};
}

void StreamingQuantile::add(double x) {
    if (n_ < 5) {
        q_[static_cast<std::size_t>(n_)] = x;
        ++n_;
        if (n_ == 5) std::sort(q_.begin(), q_.end());
        return;
    }
    ++n_;
    std::size_t k = 0;
    if (x < q_[0]) {
        q_[0] = x;
        k = 0;
    } else if (x >= q_[4]) {
        q_[4] = std::max(q_[4], x);
        k = 3;
    } else {
        while (k < 3 && x >= q_[k + 1]) ++k;
    }
    for (std::size_t i = k + 1; i < 5; ++i) pos_[i] += 1.0;
    for (std::size_t i = 0; i < 5; ++i) want_[i] += step_[i];
    for (std::size_t i = 1; i <= 3; ++i) {
        const double d = want_[i] - pos_[i];
        if ((d >= 1.0 && pos_[i + 1] - pos_[i] > 1.0) ||
            (d <= -1.0 && pos_[i - 1] - pos_[i] < -1.0)) {
            const double s = d > 0.0 ? 1.0 : -1.0;
            const double parabolic =
                q_[i] +
                s / (pos_[i + 1] - pos_[i - 1]) *
                    ((pos_[i] - pos_[i - 1] + s) * (q_[i + 1] - q_[i]) / (pos_[i + 1] - pos_[i]) +
                     (pos_[i + 1] - pos_[i] - s) * (q_[i] - q_[i - 1]) / (pos_[i] - pos_[i - 1]));
            if (q_[i - 1] < parabolic && parabolic < q_[i + 1]) {
                q_[i] = parabolic;
            } else {
                const std::size_t j = s > 0.0 ? i + 1 : i - 1;
                q_[i] = q_[i] + s * (q_[j] - q_[i]) / (pos_[j] - pos_[i]);
            }
            pos_[i] += s;
        }
    }
}

Quantity StreamingQuantile::value() const {
    if (n_ == 0) return Quantity::blank();
    if (n_ >= 5) return q_[2];
    // Few values: the exact quantile, linear between the sorted values.
    std::array<double, 5> v = q_;
    const auto n = static_cast<std::size_t>(n_);
    // At most four values: an insertion sort (GCC 12 at -O3 warns of std::sort's unrolled
    // insertion sort reading past a 5-element array, which it never does here).
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && v[j] < v[j - 1]; --j) std::swap(v[j], v[j - 1]);
    const double at = p_ * static_cast<double>(n - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, n - 1);
    return v[lo] + (at - static_cast<double>(lo)) * (v[hi] - v[lo]);
}

void SpreadTally::add(Quantity q) {
    if (!q.hasValue()) return;
    const double x = q.value();
    ++n_;
    const double delta = x - mean_;
    mean_ += delta / static_cast<double>(n_);
    m2_ += delta * (x - mean_);
    p16_.add(x);
    p84_.add(x);
}

Spread SpreadTally::spread() const {
    Spread s;
    s.n = n_;
    if (n_ >= 2) s.sd = std::sqrt(m2_ / static_cast<double>(n_ - 1));
    s.p16 = p16_.value();
    s.p84 = p84_.value();
    return s;
}

namespace {

// P and T of the draws where both have a value: their co-moment, for the correlation.
class CorrelationTally {
  public:
    void add(Quantity p, Quantity t) {
        if (!p.hasValue() || !t.hasValue()) return;
        ++n_;
        const double dp = p.value() - meanP_;
        meanP_ += dp / static_cast<double>(n_);
        const double dt = t.value() - meanT_;
        meanT_ += dt / static_cast<double>(n_);
        cpt_ += dp * (t.value() - meanT_);
        m2p_ += dp * (p.value() - meanP_);
        m2t_ += dt * (t.value() - meanT_);
    }
    Quantity correlation() const {
        if (n_ < 2 || m2p_ <= 0.0 || m2t_ <= 0.0) return Quantity::blank();
        return cpt_ / std::sqrt(m2p_ * m2t_);
    }

  private:
    long long n_ = 0;
    double meanP_ = 0.0, meanT_ = 0.0, cpt_ = 0.0, m2p_ = 0.0, m2t_ = 0.0;
};

void drawAnalysis(Analysis& drawn, const Analysis& given,
                  const std::array<double, kOxideCount>& errors, NormalDraws& draws) {
    for (std::size_t i = 0; i < kOxideCount; ++i) {
        const Quantity given_i = given.oxides[i];
        const double wt = given_i.hasValue() ? given_i.value() : 0.0;
        const double sigma = oxideError(wt, errors[i]);
        // One normal number per oxide whatever its error, so that an error column changes
        // only the draws of its own oxide.
        const double z = draws.next();
        if (!(wt > 0.0) || !(sigma > 0.0)) {
            drawn.oxides[i] = given_i;
            continue;
        }
        drawn.oxides[i] = std::max(0.0, wt + sigma * z);
    }
}

}  // namespace

RowSpread drawRowSpread(const RowInput& input, CalcOptions& calcOptions,
                        const UncertaintyOptions& options, int inputRow) {
    RowSpread out;
    if (!options.enabled()) return out;
    NormalDraws draws(rowSeed(options.seed, inputRow));
    std::array<SpreadTally, kJointMethods> jointP{}, jointT{};
    std::array<CorrelationTally, kJointMethods> jointPT{};
    std::array<SpreadTally, kSpreadMethods> methods{};
    RowInput drawn = input;
    for (int d = 0; d < options.draws; ++d) {
        drawAnalysis(drawn.cpx, input.cpx, input.cpxError, draws);
        if (input.hasOpx) drawAnalysis(drawn.opx, input.opx, input.opxError, draws);
        const RowResult r = calculateRow(drawn, calcOptions);
        for (std::size_t j = 0; j < kJointMethods; ++j) {
            const JointSolution& s = r.joint.of[j];
            jointP[j].add(s.P);
            jointT[j].add(s.T);
            jointPT[j].add(s.P, s.T);
        }
        for (const ThermobarometerInfo& t : kThermobarometers)
            methods[static_cast<std::size_t>(t.id)].add(resultOf(t.id, r));
    }
    out.made = true;
    for (std::size_t j = 0; j < kJointMethods; ++j)
        out.joint[j] = {jointP[j].spread(), jointT[j].spread(), jointPT[j].correlation()};
    for (std::size_t m = 0; m < kSpreadMethods; ++m) out.methods[m] = methods[m].spread();
    return out;
}

}  // namespace kalvoren

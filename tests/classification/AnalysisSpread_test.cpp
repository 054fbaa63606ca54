// The Monte Carlo of the analysis: the draws, the running statistics, and the spread of a
// row. Expected spreads come from the error propagated by hand (a linear function, and
// the first-order propagation of one oxide's error through a method), never from a run.

#include "classification/AnalysisSpread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "classification/RunCalculation.h"

namespace kalvoren {
namespace {

// A diopside-rich augite, wt%, with chromium for the Nimis and Taylor pairing.
RowInput augiteRow() {
    RowInput in;
    in.cpx.sample = "augite";
    const std::pair<OxideKind, double> oxides[] = {
        {OxideKind::SiO2, 51.5}, {OxideKind::TiO2, 0.5}, {OxideKind::Al2O3, 3.5},
        {OxideKind::Cr2O3, 0.3}, {OxideKind::FeO, 6.0},  {OxideKind::MnO, 0.15},
        {OxideKind::MgO, 15.5},  {OxideKind::CaO, 21.5}, {OxideKind::Na2O, 0.5}};
    for (const auto& [oxide, value] : oxides) in.cpx.oxides[index(oxide)] = value;
    in.setPressure(10.0);
    in.setTemperatureText("1100");
    return in;
}

RowResult calculated(const RowInput& in) {
    OptionMarks marks;
    reconcileOptions(marks);
    CalcOptions options(marks);
    return calculateRow(in, options);
}

RowSpread spreadOf(const RowInput& in, int draws, std::uint64_t seed = 7) {
    OptionMarks marks;
    reconcileOptions(marks);
    CalcOptions options(marks);
    return drawRowSpread(in, options, UncertaintyOptions{draws, seed}, 3);
}

const JointSpread& eq32(const RowSpread& s) {
    return s.joint[static_cast<std::size_t>(JointMethod::Cpx32a32d)];
}

TEST(AnalysisSpread, TheDefaultErrorModelFollowsCountingStatistics) {
    EXPECT_NEAR(defaultOxideError(0.3), 0.03, 1e-12);  // 10 % of 0.3 wt% Na2O
    EXPECT_NEAR(defaultOxideError(50.0), 0.1 * std::sqrt(0.3 * 50.0), 1e-12);
    EXPECT_EQ(defaultOxideError(0.0), 0.0);
    // The table's error wins, a zero one too; a missing one (NaN) falls back to the model.
    EXPECT_EQ(oxideError(3.0, 0.2), 0.2);
    EXPECT_EQ(oxideError(3.0, 0.0), 0.0);
    EXPECT_NEAR(oxideError(3.0, std::nan("")), defaultOxideError(3.0), 1e-15);
}

TEST(AnalysisSpread, StreamingQuantilesAreExactForFewValuesAndCloseForMany) {
    StreamingQuantile median(0.5);
    EXPECT_TRUE(median.value().isBlank());
    for (double x : {5.0, 1.0, 3.0}) median.add(x);
    EXPECT_DOUBLE_EQ(median.value().value(), 3.0);
    // 0, 1, ..., 9999 in a scrambled order: the 16th percentile is 1599.84.
    StreamingQuantile p16(0.16);
    for (long long i = 0; i < 10000; ++i) p16.add(static_cast<double>((i * 7919) % 10000));
    EXPECT_NEAR(p16.value().value(), 1599.84, 15.0);
}

TEST(AnalysisSpread, ALinearFunctionOfANormalDrawHasTheAnalyticSpread) {
    // y = 3 + 2 x with x ~ N(10, 0.5): SD 1, 16th and 84th percentiles 23 -+ 0.9945 (the
    // normal's are at -+0.9945 sigma). 40,000 draws: the SD's sampling error is 0.35 %.
    NormalDraws draws(11);
    SpreadTally y;
    for (int i = 0; i < 40000; ++i) y.add(3.0 + 2.0 * (10.0 + 0.5 * draws.next()));
    const Spread s = y.spread();
    EXPECT_EQ(s.n, 40000);
    EXPECT_NEAR(s.sd.value(), 1.0, 0.015);
    EXPECT_NEAR(y.mean(), 23.0, 0.02);
    EXPECT_NEAR(s.p16.value(), 23.0 - 0.9945, 0.03);
    EXPECT_NEAR(s.p84.value(), 23.0 + 0.9945, 0.03);
}

TEST(AnalysisSpread, ZeroErrorsGiveZeroSpread) {
    RowInput in = augiteRow();
    in.cpxError.fill(0.0);
    const RowResult row = calculated(in);
    const RowSpread s = spreadOf(in, 50);
    ASSERT_TRUE(s.made);
    const JointSpread& j = eq32(s);
    EXPECT_EQ(j.P.n, 50);
    EXPECT_EQ(j.P.sd.value(), 0.0);
    EXPECT_EQ(j.T.sd.value(), 0.0);
    EXPECT_EQ(j.P.p16.value(), row.joint[JointMethod::Cpx32a32d].P.value());
    EXPECT_EQ(j.P.p84.value(), row.joint[JointMethod::Cpx32a32d].P.value());
    EXPECT_TRUE(j.correlation.isBlank());  // no spread, no correlation
    for (const Spread& m : s.methods)
        if (m.n >= 2) {
            EXPECT_EQ(m.sd.value(), 0.0);
        }
}

TEST(AnalysisSpread, OneOxidesErrorPropagatesAsItsDerivative) {
    // Only Na2O has an error, small enough that the solved P is linear in it over the
    // draws: its SD is |dP/dNa2O| * sigma, the derivative taken by central difference.
    RowInput in = augiteRow();
    in.cpxError.fill(0.0);
    const double sigma = 0.01;
    in.cpxError[index(OxideKind::Na2O)] = sigma;
    const auto solvedP = [&](double na2o) {
        RowInput at = in;
        at.cpx.oxides[index(OxideKind::Na2O)] = na2o;
        return calculated(at).joint[JointMethod::Cpx32a32d].P.value();
    };
    const double h = 1e-4;
    const double dPdNa = (solvedP(0.5 + h) - solvedP(0.5 - h)) / (2.0 * h);
    ASSERT_GT(std::fabs(dPdNa), 1.0);  // Na enters Eq. 32a strongly
    const RowSpread s = spreadOf(in, 4000);
    // 4,000 draws: the SD's sampling error is 1.1 %.
    EXPECT_NEAR(eq32(s).P.sd.value(), std::fabs(dPdNa) * sigma, 0.05 * std::fabs(dPdNa) * sigma);
}

TEST(AnalysisSpread, TheSameSeedRepeatsAndAnotherAgreesWithinSamplingError) {
    const RowInput in = augiteRow();  // the default error model
    const RowSpread a = spreadOf(in, 1000, 7);
    const RowSpread b = spreadOf(in, 1000, 7);
    const RowSpread c = spreadOf(in, 1000, 8);
    EXPECT_EQ(eq32(a).P.sd.value(), eq32(b).P.sd.value());
    EXPECT_EQ(eq32(a).T.p84.value(), eq32(b).T.p84.value());
    EXPECT_EQ(eq32(a).correlation.value(), eq32(b).correlation.value());
    EXPECT_NE(eq32(a).P.sd.value(), eq32(c).P.sd.value());
    // Two independent estimates of an SD from 1,000 draws each differ by less than four
    // standard errors of their difference, sd * sqrt(2 / (2 * 1000)).
    const double sd = eq32(a).P.sd.value();
    EXPECT_NEAR(eq32(c).P.sd.value(), sd, 4.0 * sd * std::sqrt(1.0 / 1000.0));
    // The analysis's error moves P and T together (Eq. 32d takes P).
    EXPECT_GT(eq32(a).correlation.value(), 0.5);
}

TEST(AnalysisSpread, RowsDrawTheirOwnNumbers) {
    // A row's draws depend on the seed and its own number only.
    EXPECT_EQ(rowSeed(7, 3), rowSeed(7, 3));
    EXPECT_NE(rowSeed(7, 3), rowSeed(7, 4));
    EXPECT_NE(rowSeed(7, 3), rowSeed(8, 3));
}

}  // namespace
}  // namespace kalvoren

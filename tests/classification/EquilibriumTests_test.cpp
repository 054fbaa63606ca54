// The values of the equilibrium tests of a Cpx-Opx pair, as the tables show them after the
// solved P and T, and the note of a check that flags many experiments that grew together.

#include "classification/EquilibriumTests.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classification/CheckRules.h"
#include "classification/MeasuredAccuracy.h"
#include "classification/ResultColumns.h"
#include "classification/ResultRow.h"
#include "classification/RunCalculation.h"

namespace kalvoren {
namespace {

using Oxides = std::vector<std::pair<OxideKind, double>>;

void setOxides(Analysis& a, const Oxides& oxides) {
    for (const auto& [oxide, value] : oxides) a.oxides[index(oxide)] = value;
}

RowResult calculated(const Oxides& cpx, const Oxides& opx) {
    RowInput in;
    in.cpx.sample = "cpx";
    setOxides(in.cpx, cpx);
    if (!opx.empty()) {
        in.opx.sample = "opx";
        setOxides(in.opx, opx);
        in.hasOpx = true;
    }
    in.setPressure(10.0);
    in.setTemperatureText("1100");
    OptionMarks marks;
    reconcileOptions(marks);
    CalcOptions options(marks);
    return calculateRow(in, options);
}

// The text the tables give in the equilibrium column named `name`.
std::string field(const RowResult& row, std::string_view name) {
    std::string line;
    appendJointColumns(line, row);
    const int wanted = jointColumnIndex(name);
    EXPECT_GE(wanted, 0) << name;
    std::size_t begin = 0;
    for (int i = 0; i <= wanted; ++i) begin = line.find('\t', begin) + 1;
    const std::size_t end = line.find('\t', begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// All iron as FeO in both: the molar masses cancel, so KD is (FeO/MgO)cpx / (FeO/MgO)opx
// in wt%: (5/16) / (10/30) = 0.9375. The Fe3+ estimate splits the iron but keeps its sum.
const Oxides kAugite{{OxideKind::SiO2, 52.0}, {OxideKind::Al2O3, 3.0}, {OxideKind::FeO, 5.0},
                     {OxideKind::MgO, 16.0},  {OxideKind::CaO, 21.0},  {OxideKind::Na2O, 0.5}};
const Oxides kEnstatite{{OxideKind::SiO2, 55.0},
                        {OxideKind::Al2O3, 2.0},
                        {OxideKind::FeO, 10.0},
                        {OxideKind::MgO, 30.0},
                        {OxideKind::CaO, 1.5}};

struct KdCase {
    const char* label;
    Oxides cpx;
    Oxides opx;
    double kd;  // NaN: blank
    const char* shown;
    bool flagged;
};

TEST(EquilibriumValues, KdOfAPairByHand) {
    const double blank = std::numeric_limits<double>::quiet_NaN();
    Oxides hotterOpx = kEnstatite;
    hotterOpx[2].second = 9.0;  // (5/16) / (9/30) = 1.041667: inside 0.95-1.23
    // The Cpx iron entered as Fe2O3: 5 wt% FeO is 5 x 159.688 / (2 x 71.844) = 5.5567 wt%
    // Fe2O3, the same iron, so the same KD.
    Oxides ferric = kAugite;
    ferric[2] = {OxideKind::Fe2O3, 5.5567};
    Oxides noMgOpx = kEnstatite;
    noMgOpx[3].second = 0.0;
    const KdCase cases[] = {
        {"all iron as FeO, below 0.95", kAugite, kEnstatite, 0.9375, "0.9375", true},
        {"inside the bound", kAugite, hotterOpx, 1.0 / 0.96, "1.0417", false},
        {"Cpx iron as Fe2O3", ferric, kEnstatite, 0.9375, "0.9375", true},
        {"Opx without Mg", kAugite, noMgOpx, blank, "", false},
        {"no Opx", kAugite, {}, blank, "", false},
    };
    for (const KdCase& c : cases) {
        SCOPED_TRACE(c.label);
        const RowResult row = calculated(c.cpx, c.opx);
        const Quantity kd = equilibrium::kdFeMg(row);
        if (std::isnan(c.kd)) {
            EXPECT_TRUE(kd.isBlank());
        } else {
            ASSERT_FALSE(kd.isBlank());
            EXPECT_NEAR(kd.value(), c.kd, 2e-4);
        }
        EXPECT_EQ(field(row, "KD_FeMg_CpxOpx"), c.shown);
        EXPECT_EQ(row.failedChecks.failed(CheckCode::KdFeMg), c.flagged)
            << row.failedChecks.codesText();
    }
}

struct DeltaCase {
    const char* label;
    Quantity twoPyroxene;  // TBK90-Ca-in-Opx-Cpx
    Quantity caInOpx;      // TBK90-Ca-in-Opx
    const char* shown;
    bool flagged;  // beyond 48.4 degrees either way
};

TEST(EquilibriumValues, CaTemperatureDifferenceKeepsItsSignAndTheCheckItsSize) {
    const DeltaCase cases[] = {
        {"two-pyroxene hotter, beyond", 1148.5, 1100.0, "48.50", true},
        {"Ca-in-Opx hotter, inside", 1100.0, 1148.375, "-48.38", false},
        {"Ca-in-Opx hotter, beyond", 1000.0, 1060.0, "-60.00", true},
        // Under half a degree: a number, not the empty text a whole-degree format gives.
        {"nearly equal", 1000.25, 1000.0, "0.25", false},
        {"no two-pyroxene value", Quantity::blank(), 1000.0, "", false},
        {"no Ca-in-Opx value", 1000.0, Quantity::blank(), "", false},
    };
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(c.label);
        RowResult row = calculated(kAugite, kEnstatite);
        row.pairResults.pair.TBK90CaInOpxCpx = c.twoPyroxene;
        row.pairResults.opx.TBK90CaInOpx = c.caInOpx;
        EXPECT_EQ(field(row, "dT_TBK90_Ca_CpxOpx_C"), c.shown);
        EXPECT_EQ(checkRow(row).failed(CheckCode::CaTemperaturesDisagree), c.flagged);
    }
}

TEST(EquilibriumValues, FollowTheSolvedPAndTInEveryTable) {
    // The last two of the block after the checks, which every door iterates.
    ASSERT_GE(kJointColumns, 2);
    EXPECT_EQ(kJointColumnTable[kJointColumns - 2].name, "KD_FeMg_CpxOpx");
    EXPECT_EQ(kJointColumnTable[kJointColumns - 1].name, "dT_TBK90_Ca_CpxOpx_C");
    EXPECT_EQ(kJointColumnTable[kJointColumns - 3].name, "Settled_39_37_CpxOpx");
}

struct ShareCase {
    MeasuredCheckShare share;
    bool many;
    const char* percent;
};

TEST(CheckShares, MoreThanAThirdIsSaid) {
    const ShareCase cases[] = {
        {{0, 0}, false, "0"},       {{1, 3}, false, "33"},     {{2, 5}, true, "40"},
        {{334, 1002}, false, "33"}, {{335, 1002}, true, "33"}, {{171, 334}, true, "51"},
        {{1004, 2953}, true, "34"}, {{223, 334}, true, "67"},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.share.flagged) + " of " + std::to_string(c.share.of));
        EXPECT_EQ(flagsMoreThanAThird(c.share), c.many);
        EXPECT_EQ(sharePercent(c.share), c.percent);
    }
    // Every check's sentence carries the note exactly when its measured share is large.
    for (const CheckCodeInfo& info : kCheckCodes) {
        const MeasuredCheckShare& share = kMeasuredCheckShares[static_cast<std::size_t>(info.code)];
        const std::string sentence = checkSentence(info.code);
        const std::string note = " It flags " + sharePercent(share) + " % (" +
                                 std::to_string(share.flagged) + " of " + std::to_string(share.of) +
                                 ") of the bundled experiments";
        EXPECT_EQ(sentence.find(note) != std::string::npos, flagsMoreThanAThird(share))
            << info.name << ": " << sentence;
    }
}

}  // namespace
}  // namespace kalvoren

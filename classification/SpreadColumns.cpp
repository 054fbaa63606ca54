#include "classification/SpreadColumns.h"

#include <array>
#include <cmath>

#include "classification/Thermobarometers.h"
#include "engine/NumberFormat.h"

namespace kalvoren {

namespace {

constexpr std::array<std::string_view, kJointMethods> kJointStems{
    "Solved_32a32d_Cpx", "Solved_NT00_Cpx", "Solved_38_36_CpxOpx", "Solved_39_37_CpxOpx"};

const JointSpread& jointOf(const RowResult& r, std::size_t j) {
    return r.spread.joint[j];
}

Quantity drawCount(long long n, const RowResult& r) {
    return r.spread.made ? Quantity(static_cast<double>(n)) : Quantity::blank();
}

std::vector<SpreadColumn> makeColumns() {
    using F = ColumnFormat;
    std::vector<SpreadColumn> c;
    for (std::size_t j = 0; j < kJointStems.size(); ++j) {
        const std::string stem(kJointStems[j]);
        c.push_back({"P_" + stem + "_MC_SD_kbar", F::Fixed2,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).P.sd; }, j});
        c.push_back({"P_" + stem + "_MC_P16_kbar", F::Fixed2,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).P.p16; }, j});
        c.push_back({"P_" + stem + "_MC_P84_kbar", F::Fixed2,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).P.p84; }, j});
        c.push_back({"T_" + stem + "_MC_SD_C", F::Whole,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).T.sd; }, j});
        c.push_back({"T_" + stem + "_MC_P16_C", F::Whole,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).T.p16; }, j});
        c.push_back({"T_" + stem + "_MC_P84_C", F::Whole,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).T.p84; }, j});
        c.push_back({"PT_" + stem + "_MC_r", F::Fixed4,
                     [](const RowResult& r, std::size_t i) { return jointOf(r, i).correlation; },
                     j});
        c.push_back({"P_" + stem + "_1s_kbar", F::Fixed2,
                     [](const RowResult& r, std::size_t i) {
                         return combinedSigma(r, static_cast<JointMethod>(i), true);
                     },
                     j});
        c.push_back({"T_" + stem + "_1s_C", F::Whole,
                     [](const RowResult& r, std::size_t i) {
                         return combinedSigma(r, static_cast<JointMethod>(i), false);
                     },
                     j});
        c.push_back(
            {"N_" + stem + "_MC", F::General,
             [](const RowResult& r, std::size_t i) { return drawCount(jointOf(r, i).P.n, r); }, j});
    }
    for (const ThermobarometerInfo& t : kThermobarometers) {
        const std::string name(kResultColumnTable[static_cast<std::size_t>(t.column)].name);
        const F f = t.estimates == Estimates::Pressure ? F::Fixed2 : F::Whole;
        const auto m = static_cast<std::size_t>(t.id);
        c.push_back({name + "_MC_SD", f,
                     [](const RowResult& r, std::size_t i) { return r.spread.methods[i].sd; }, m});
        c.push_back({name + "_MC_P16", f,
                     [](const RowResult& r, std::size_t i) { return r.spread.methods[i].p16; }, m});
        c.push_back({name + "_MC_P84", f,
                     [](const RowResult& r, std::size_t i) { return r.spread.methods[i].p84; }, m});
    }
    return c;
}

void appendFormatted(std::string& out, ColumnFormat format, Quantity q) {
    switch (format) {
        case ColumnFormat::Fixed2:
            appendFixed(out, q, 2);
            return;
        case ColumnFormat::Fixed4:
            appendFixed(out, q, 4);
            return;
        case ColumnFormat::Whole:
            appendWhole(out, q);
            return;
        default:
            appendGeneral(out, q);
            return;
    }
}

}  // namespace

const std::vector<SpreadColumn>& spreadColumns() {
    static const std::vector<SpreadColumn> columns = makeColumns();
    return columns;
}

Quantity combinedSigma(const RowResult& row, JointMethod method, bool pressure) {
    const JointSpread& s = row.spread.joint[static_cast<std::size_t>(method)];
    const Quantity mc = pressure ? s.P.sd : s.T.sd;
    const Quantity own = jointMethodSigma(row.joint, method, pressure);
    return sqrt(square(mc) + square(own));
}

void appendSpreadColumns(std::string& out, const RowResult& row) {
    for (const SpreadColumn& c : spreadColumns()) {
        out.push_back('\t');
        if (row.spread.made) appendFormatted(out, c.format, c.value(row, c.index));
    }
}

void appendEmptySpreadColumns(std::string& out) {
    out.append(spreadColumns().size(), '\t');
}

}  // namespace kalvoren

#pragma once
// The codes of the checks made on every calculated row (CheckRules.h makes them): which
// checks a row failed, as a small set. A check only reports; it never changes or blanks a
// result.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvoren {

enum class CheckCode : std::uint8_t {
    TotalLow,
    TotalHigh,
    CationsLow,
    CationsHigh,
    TSite,
    MSites,
    OpxTotalLow,
    OpxTotalHigh,
    OpxCationsLow,
    OpxCationsHigh,
    OpxTSite,
    OpxMSites,
    NoPyroxeneTemperature,
    PN95Range,
    PNU98Range,
    PN99Range,
    PNT00Range,
    TNT00Range,
    TP08Eq32dRange,
    PP08_1Range,
    TP1_08Range,
    TW77Range,
    TBK90Range,
    KdFeMg,
    CaTemperaturesDisagree,
    NotPyroxene,
    CpxIsMgFePyroxene,
    NoValue,
    PairBlanked,
    // P and T solved together
    JointNotSettled,
};
inline constexpr int kCheckCodeCount = static_cast<int>(CheckCode::JointNotSettled) + 1;

// The column that follows the 211 result columns wherever results are shown: its heading
// on the results screen, in the exported workbook and in output with the screen's
// headings, and its machine-friendly name in the batch tool's tables.
inline constexpr std::string_view kChecksColumnHeading = "Checks";
inline constexpr std::string_view kChecksColumnName = "checks";

// How many of the bundled experiments, which grew together at known conditions, a check
// flagged (MeasuredAccuracy.h holds one for each code, written by `make accuracy`).
struct MeasuredCheckShare {
    long long flagged;  // experiments the check flagged
    long long of;       // experiments it was tested on
};

// The short code the user sees: "TOTAL_LOW", "KD_FEMG".
std::string_view checkName(CheckCode code);

// The codes a row failed.
class RowChecks {
  public:
    bool failed(CheckCode code) const { return (bits_ >> static_cast<unsigned>(code)) & 1U; }
    bool anyFailed() const { return bits_ != 0; }
    void fail(CheckCode code) { bits_ |= std::uint32_t{1} << static_cast<unsigned>(code); }
    void pass(CheckCode code) { bits_ &= ~(std::uint32_t{1} << static_cast<unsigned>(code)); }

    // Adds one to the count of each code that failed, in a table of counts by code.
    template <class Counts>
    void countInto(Counts& counts) const {
        for (std::uint32_t b = bits_; b != 0; b &= b - 1)
            ++counts[static_cast<std::size_t>(std::countr_zero(b))];
    }

    // The codes joined by ";" in code order; empty when every check passed.
    std::string codesText() const;
    void appendCodesText(std::string& out) const;

  private:
    std::uint32_t bits_ = 0;
};
static_assert(kCheckCodeCount <= 32);

}  // namespace kalvoren

#pragma once
// The input of one entry row as numbers: the clinopyroxene and orthopyroxene analyses,
// P and T. It owns its texts, so a row's input can be calculated anywhere.

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "engine/OxideKind.h"
#include "engine/Quantity.h"

namespace kalvoren {

// One pyroxene analysis: sample name and the 18 oxide values, wt%, as read.
struct Analysis {
    std::string sample;
    std::array<Quantity, kOxideCount> oxides{};

    Quantity operator[](OxideKind k) const { return oxides[index(k)]; }
};

// What the run takes when a row gives no pressure or temperature.
inline constexpr double kDefaultPressure = 5.0;       // kbar
inline constexpr double kDefaultTemperature = 900.0;  // degrees C

struct RowInput {
    Analysis cpx;
    Analysis opx;         // only SiO2 is read when Opx SiO2 is not above 0
    bool hasOpx = false;  // Opx SiO2 > 0 (a blank SiO2 counts as none)

    Quantity pressure;  // kbar
    bool pressureDefaulted = false;
    std::string temperatureText;  // as entered, or as the number given was written
    Quantity temperature;         // degrees C; blank when the text is not a number
    bool temperatureDefaulted = false;

    // The 1-sigma errors (wt%) of the oxides where the table gives them (its error
    // columns); NaN where it does not. Read only by the Monte Carlo of the analysis.
    std::array<double, kOxideCount> cpxError = noErrors();
    std::array<double, kOxideCount> opxError = noErrors();
    static constexpr std::array<double, kOxideCount> noErrors() {
        std::array<double, kOxideCount> e{};
        e.fill(std::numeric_limits<double>::quiet_NaN());
        return e;
    }

    // P in kbar as read. One that reads as 0 (an empty cell, zero, letters) is not given,
    // and the default is used.
    void setPressure(Quantity kbar);
    // T as entered. An empty text is not given (the default is used); any other text is
    // read by the temperature rule, and one that is not a number leaves T blank.
    void setTemperatureText(std::string_view text);
    // T in degrees C given as a number (a workbook's number cell, or a converted value),
    // shown as `shownAs`.
    void setTemperature(Quantity celsius, std::string_view shownAs);
};

}  // namespace kalvoren

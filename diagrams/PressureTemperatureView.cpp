#include "diagrams/PressureTemperatureView.h"

#include <array>
#include <cctype>
#include <utility>

namespace kalvoren {

namespace {
constexpr std::array<std::pair<std::string_view, PtPairing>, 5> kNames{{
    {"recommended", PtPairing::Recommended},
    {"32a32d", PtPairing::Cpx32a32d},
    {"NT00", PtPairing::CpxNT00},
    {"38_36", PtPairing::Pair38_36},
    {"39_37", PtPairing::Pair39_37},
}};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
}  // namespace

std::optional<PtPairing> ptPairingFromName(std::string_view name) {
    for (const auto& [n, p] : kNames)
        if (sameName(n, name)) return p;
    return std::nullopt;
}

std::string_view ptPairingName(PtPairing pairing) {
    for (const auto& [n, p] : kNames)
        if (p == pairing) return n;
    return kNames.front().first;
}

}  // namespace kalvoren

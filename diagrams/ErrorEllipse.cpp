#include "diagrams/ErrorEllipse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kalvoren {

ErrorEllipse errorEllipse(double sdX, double sdY, double correlation) {
    if (!(std::isfinite(sdX) && std::isfinite(sdY) && sdX >= 0.0 && sdY >= 0.0)) return {};
    const double r = std::isfinite(correlation) ? std::clamp(correlation, -1.0, 1.0) : 0.0;
    const double a = sdX * sdX;
    const double b = sdY * sdY;
    const double c = r * sdX * sdY;
    // Eigenvalues of a symmetric 2 x 2 matrix: the mean of the diagonal plus and minus the
    // radius of its Mohr circle.
    const double mean = (a + b) / 2.0;
    const double radius = std::hypot((a - b) / 2.0, c);
    ErrorEllipse e;
    e.major = std::sqrt(mean + radius);
    e.minor = std::sqrt(std::max(0.0, mean - radius));
    e.angle = radius == 0.0 ? 0.0 : 0.5 * std::atan2(2.0 * c, a - b);
    if (e.angle <= -std::numbers::pi / 2.0) e.angle += std::numbers::pi;
    return e;
}

std::vector<EllipsePoint> ellipseOutline(double cx, double cy, const ErrorEllipse& e, int count) {
    std::vector<EllipsePoint> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    const double ca = std::cos(e.angle);
    const double sa = std::sin(e.angle);
    for (int i = 0; i < count; ++i) {
        const double t = 2.0 * std::numbers::pi * i / count;
        const double u = e.major * std::cos(t);
        const double v = e.minor * std::sin(t);
        out.push_back({cx + u * ca - v * sa, cy + u * sa + v * ca});
    }
    return out;
}

}  // namespace kalvoren

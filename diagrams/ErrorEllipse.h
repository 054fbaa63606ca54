#pragma once
// The 1-sigma error ellipse of two correlated quantities: the curve on which a normal
// distribution with their standard deviations and correlation is one standard deviation
// from its centre (it holds 39 % of the distribution in two dimensions).

#include <vector>

namespace kalvoren {

struct ErrorEllipse {
    double major = 0.0;  // semi-axes, in the quantities' own units
    double minor = 0.0;
    // The major axis's angle from the first quantity's axis toward the second, in radians
    // (-pi/2, pi/2], taken in the quantities' own units (not on the page).
    double angle = 0.0;
};

// The ellipse of the covariance matrix [[sdX^2, c], [c, sdY^2]] with c = r sdX sdY: the
// semi-axes are the square roots of its eigenvalues and the major axis lies along the
// eigenvector of the larger. A correlation outside [-1, 1] is taken at its bound; a
// non-finite one as 0. Standard deviations below 0 or not finite give a zero ellipse.
ErrorEllipse errorEllipse(double sdX, double sdY, double correlation);

struct EllipsePoint {
    double x = 0.0;
    double y = 0.0;
};

// `count` points along the ellipse about (cx, cy), in the quantities' units, starting at the
// end of the major axis.
std::vector<EllipsePoint> ellipseOutline(double cx, double cy, const ErrorEllipse& e, int count);

}  // namespace kalvoren

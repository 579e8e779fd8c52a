#include "platform/maths.h"

#include <cmath>

namespace sky {

namespace {

// pi/2 in three parts (Cody and Waite): the first two of 33 bits each, so that k times them is
// exact for any k a float argument gives, and the reduced argument keeps its precision.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050630396597660e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.3661977236758138e-01;

// Taylor series on [-pi/4, pi/4], to well under a float's precision, in Horner form.
double SinPoly(double r) {
    double r2 = r * r;
    return r * (1 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
               r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800.0)))))));
}
double CosPoly(double r) {
    double r2 = r * r;
    return 1 + r2 * (-1.0 / 2 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 +
           r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200.0)))))));
}

// sin (cos when `cosine`) of x: x = k pi/2 + r, then the quadrant picks the series and sign.
float SinCos(float x, bool cosine) {
    if (!std::isfinite(x)) return NAN;
    double d = x;
    double k = std::floor(d * kTwoOverPi + 0.5);
    double r = ((d - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    long long q = static_cast<long long>(std::fmod(k, 4.0));
    if (q < 0) q += 4;
    if (cosine) q = (q + 1) % 4;
    double v = q == 0 ? SinPoly(r) : q == 1 ? CosPoly(r) : q == 2 ? -SinPoly(r) : -CosPoly(r);
    return static_cast<float>(v);
}

}  // namespace

float Sin(float radians) { return SinCos(radians, false); }
float Cos(float radians) { return SinCos(radians, true); }

}  // namespace sky

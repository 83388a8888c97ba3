#include "geometry/curvature.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace geometry {

namespace {

// The C libraries whose pow is known to stay within 0.54 ULP of the exact power: glibc's since
// 2.28. A result that lies within 0.45 ULP of a double is then that double, as no other lies
// within 0.54 ULP of it.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
constexpr bool kPowWithinKnownBound = true;
#else
constexpr bool kPowWithinKnownBound = false;
#endif
constexpr double kClearOfHalfway = 0.45;  // ULP; under 1 − 0.54 with room for the 2^-50 ULP of our own error
// Where the products below neither overflow nor underflow, so that they are exact.
constexpr double kSmallestExact = 0x1p-500;
constexpr double kLargestExact = 0x1p500;
constexpr std::uint64_t kMantissaBits = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kExponentBits = std::uint64_t{0x7ff} << 52;

#ifdef __FP_FAST_FMA
// With fused multiply-add (where the compiler may fuse on its own, which would break the split
// below) the rounding error of a product is one instruction.
using Halves = double;
Halves Split(double v) { return v; }
double ProductError(double hi, double a, double b) { return std::fma(a, b, -hi); }
#else
// Veltkamp's split of v into two halves of 26 bits, whose products with each other are exact.
using Halves = std::pair<double, double>;
Halves Split(double v) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double c = kSplitter * v;
    const double high = c - (c - v);
    return {high, v - high};
}

// The rounding error of hi = a·b, exactly (Dekker), from the halves of a and b.
double ProductError(double hi, Halves a, Halves b) {
    return ((a.first * b.first - hi) + a.first * b.second + a.second * b.first) + a.second * b.second;
}
#endif

}  // namespace

double PowThreeHalves(double x) { return PowThreeHalves(x, std::sqrt(x)); }

double PowThreeHalves(double x, double root) {
    if (kPowWithinKnownBound && x >= kSmallestExact && x <= kLargestExact) {
        const double s = root;
        const auto halvesS = Split(s);
        const auto halvesX = Split(x);
        const double square = s * s;
        // x − s² is a double when s is the rounded root (and both differences are exact).
        const double residual = (x - square) - ProductError(square, halvesS, halvesS);
        const double hi = x * s;
        // x·√x − hi: the product's error and x·(√x − s) = x·residual / (√x + s), which is
        // residual·s/2 to a relative 2^-51; together within 2^-103 of hi.
        const double tail = ProductError(hi, halvesX, halvesS) + 0.5 * residual * s;
        const double y = hi + tail;
        const double off = (hi - y) + tail;  // x·√x − y
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(y);
        // At a power of two the doubles below lie closer: left to pow.
        if ((bits & kMantissaBits) != 0) {
            const double ulp = std::bit_cast<double>((bits & kExponentBits) - (std::uint64_t{52} << 52));
            if (std::abs(off) <= kClearOfHalfway * ulp) return y;
        }
    }
    return std::pow(x, 1.5);
}

double CurvatureAt(const CubicSegment& segment, double t) {
    const Point2 d1 = DerivativeAt(segment, t);
    return CurvatureOf(d1, SecondDerivativeAt(segment, t), Length(d1));
}

}  // namespace geometry

// Two divisions, or two square roots, as one instruction where the processor has one for a pair
// of doubles: its divider takes the pair in about the time of one, and it is the bottleneck of
// the tangent-circle solver. Each result is that of the scalar operation, bit for bit.
#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geometry {

struct DoublePair {
    double first;
    double second;
};

// {a / b, c / d}.
inline DoublePair DividePair(double a, double b, double c, double d) {
#if defined(__SSE2__)
    const __m128d quotient = _mm_div_pd(_mm_set_pd(c, a), _mm_set_pd(d, b));
    return {_mm_cvtsd_f64(quotient), _mm_cvtsd_f64(_mm_unpackhi_pd(quotient, quotient))};
#else
    return {a / b, c / d};
#endif
}

// {√a, √b}.
inline DoublePair SqrtPair(double a, double b) {
#if defined(__SSE2__)
    const __m128d root = _mm_sqrt_pd(_mm_set_pd(b, a));
    return {_mm_cvtsd_f64(root), _mm_cvtsd_f64(_mm_unpackhi_pd(root, root))};
#else
    return {std::sqrt(a), std::sqrt(b)};
#endif
}

}  // namespace geometry

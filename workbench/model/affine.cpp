/*
 * Composes and inverts affine maps with written-out matrix arithmetic, giving an empty result
 * where no finite inverse exists.
 */
#include "model/affine.h"

#include <cmath>

namespace wb {

Affine Compose(const Affine& outer, const Affine& inner) {
    return {outer.a * inner.a + outer.c * inner.b,           outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,           outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.e + outer.c * inner.f + outer.e, outer.b * inner.e + outer.d * inner.f + outer.f};
}

std::optional<Affine> Invert(const Affine& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    // The last two entries undo the translation: a = d = 2, e = 6 gives -12 / 4 = -3.
    const Affine r{
        m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det, (m.b * m.e - m.a * m.f) / det};
    // A tiny nonzero determinant can still make these quotients overflow.
    if (!std::isfinite(r.a) || !std::isfinite(r.b) || !std::isfinite(r.c) || !std::isfinite(r.d) ||
        !std::isfinite(r.e) || !std::isfinite(r.f))
        return std::nullopt;
    return r;
}

}  // namespace wb

/*
 * Puts the competing curve intersectors behind one interface, so that a caller can run each on the
 * same corpus pairs by index. MakeIntersectors builds them; Intersect then collects the parameter
 * pairs for one corpus entry, while Run only totals over a list of indices. The kernel reads the
 * corpus in place, whereas the lib2geom class works from its own converted copy.
 */
#include "peers.h"

#include "geometry/intersection.h"

#ifdef CW_BENCH_HAS_LIB2GEOM
#include <2geom/bezier-curve.h>
#endif

namespace cwbench {

namespace {

class Kernel final : public Intersector {
public:
    explicit Kernel(const Corpus& corpus) : corpus_(corpus) {}

    std::string Name() const override { return "IntersectCurves"; }

    int Intersect(std::size_t index, std::vector<Report>& reports) const override {
        const CorpusPair& pair = corpus_.pairs[index];
        return geometry::IntersectCurves(pair.a, pair.b, [&](double tA, double tB) { reports.push_back({tA, tB}); });
    }

    long Run(const std::vector<std::size_t>& indices) const override {
        long count = 0;
        for (const std::size_t i : indices) {
            const CorpusPair& pair = corpus_.pairs[i];
            // The callback bumps count during the call and the return value is added afterwards,
            // because C++17 evaluates the right side of += first. Two reports and a return value
            // of 12 add 14, so the total is not a crossing count.
            count += geometry::IntersectCurves(pair.a, pair.b, [&](double, double) { ++count; });
        }
        return count;
    }

private:
    // Held by reference, so the corpus must outlive this object.
    const Corpus& corpus_;
};

#ifdef CW_BENCH_HAS_LIB2GEOM
// lib2geom with its default precision (Geom::EPSILON); its result vector is part of its cost.
class Lib2geom final : public Intersector {
public:
    explicit Lib2geom(const Corpus& corpus) {
        const auto convert = [](const geometry::CubicSegment& c) {
            return Geom::CubicBezier(Geom::Point(c.p0.x, c.p0.y), Geom::Point(c.p1.x, c.p1.y),
                                     Geom::Point(c.p2.x, c.p2.y), Geom::Point(c.p3.x, c.p3.y));
        };
        curves_.reserve(corpus.pairs.size());
        for (const CorpusPair& pair : corpus.pairs) curves_.push_back({convert(pair.a), convert(pair.b)});
    }

    std::string Name() const override { return "lib2geom"; }

    int Intersect(std::size_t index, std::vector<Report>& reports) const override {
        for (const Geom::CurveIntersection& x : curves_[index].a.intersect(curves_[index].b)) {
            reports.push_back({x.first, x.second});
        }
        return 0;
    }

    long Run(const std::vector<std::size_t>& indices) const override {
        long count = 0;
        for (const std::size_t i : indices) count += static_cast<long>(curves_[i].a.intersect(curves_[i].b).size());
        return count;
    }

private:
    struct Pair {
        Geom::CubicBezier a;
        Geom::CubicBezier b;
    };
    // Entry i is corpus pair i converted, which keeps indices interchangeable between the
    // intersectors.
    std::vector<Pair> curves_;
};
#endif

}  // namespace

std::vector<std::unique_ptr<Intersector>> MakeIntersectors(const Corpus& corpus) {
    std::vector<std::unique_ptr<Intersector>> all;
    all.push_back(std::make_unique<Kernel>(corpus));
#ifdef CW_BENCH_HAS_LIB2GEOM
    all.push_back(std::make_unique<Lib2geom>(corpus));
#endif
    return all;
}

}  // namespace cwbench

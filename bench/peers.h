// The intersectors the benchmark compares: the kernel's IntersectCurves and, when the benchmark
// was built with it (bench/setup.sh), lib2geom's Geom::CubicBezier::intersect.
#pragma once

#include "corpus.h"

#include <memory>
#include <string>
#include <vector>

namespace cwbench {

// One intersector, prepared for one corpus (a peer converts the curves to its own types up
// front, so that timings measure the search alone).
class Intersector {
public:
    virtual ~Intersector() = default;
    virtual std::string Name() const = 0;
    // Reports of pair `index` (parameters on curve A and B) appended to `reports`; returns the
    // kernel's step count, or 0 for a peer that has none.
    virtual int Intersect(std::size_t index, std::vector<Report>& reports) const = 0;
    // The timed loop: intersects the pairs and returns a count the optimiser must keep.
    virtual long Run(const std::vector<std::size_t>& indices) const = 0;
};

// The kernel first, then every peer built in.
std::vector<std::unique_ptr<Intersector>> MakeIntersectors(const Corpus& corpus);

}  // namespace cwbench

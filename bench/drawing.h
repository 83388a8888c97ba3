// Seeded drawings for the workbench benchmarks: the same numbers on every machine and every run.
#pragma once

#include "model/document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cwbench {

// splitmix64, the stream bench/gen_corpus.py uses too.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform(double low, double high);  // [low, high)

private:
    uint64_t state_;
};

// Side of the square page that holds `paths` paths at the benchmarks' density (1,000 paths per
// 1,000 x 1,000 points), so a pointer meets about as much art in every size of drawing.
double pageSide(int paths);

// `paths` open paths of `pieces` cubic pieces each (random walks of 10 to 40 points a step, smooth
// handles), spread over a page of pageSide(paths), one layer.
wb::Document curveDrawing(int paths, int pieces, uint64_t seed);

// Pointer positions over a drawing: a third exactly on anchors, a third a little off a point of
// an outline, a third anywhere on the page.
std::vector<CWRealPoint> pointerPositions(const wb::Document& drawing, int count, uint64_t seed);

// The SVG text of `paths` open two-anchor straight paths over a page of pageSide(paths), each
// with an id and a style, as a drawing program writes them (about 126 bytes a path).
std::string lineDrawingSvg(int paths, uint64_t seed);

}  // namespace cwbench

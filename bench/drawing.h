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

// The neighbourhood where the tools that work on picked paths are timed: an open end near the page
// centre that nothing else comes near, and the paths around it. The same at every size of drawing.
struct Focus {
    wb::ArtId path = 0;           // the path the end belongs to
    CWRealPoint end{};            // its last anchor
    CWRealPoint onPath{};         // a point on its outline, the middle of its second piece
    CWRealPoint empty{};          // a point near the end clear of every path, for presses on nothing
    std::vector<wb::ArtId> near;  // the paths with an anchor within kFocusRadius of the end
};
inline constexpr double kFocusRadius = 60.0;
Focus focusOf(const wb::Document& drawing);

// Pointer positions around a focus: Mixed as pointerPositions does (anchors of the paths near,
// points a little off their outlines, anywhere within kFocusRadius of the end), Outlines only the
// second kind, Ends exactly on the open ends of the paths near other than the focus path.
enum class Near { Mixed, Outlines, Ends };
std::vector<CWRealPoint> pointerPositionsNear(const wb::Document& drawing, const Focus& focus, Near kind, int count,
                                              uint64_t seed);

// The SVG text of `paths` open two-anchor straight paths over a page of pageSide(paths), each
// with an id and a style, as a drawing program writes them (about 126 bytes a path).
std::string lineDrawingSvg(int paths, uint64_t seed);

}  // namespace cwbench

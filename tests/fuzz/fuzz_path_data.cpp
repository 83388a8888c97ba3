// The path data parser on any bytes: it yields subpaths of finite cubics whose anchors agree with
// the end points written, up to the first error (named by a character of the data) if any.
#include "fuzz_check.h"
#include "svg/path_data.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

bool Finite(wb::Point2d p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string Show(wb::Point2d p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wb::PathData parsed = wb::ParsePathData(text);
    if (parsed.error) {
        FUZZ_CHECK(parsed.error->position <= size, "position " + std::to_string(parsed.error->position));
        FUZZ_CHECK(!parsed.error->message.empty(), "");
    }
    // Every anchor comes from at least one character of the data (an arc gives at most four
    // pieces for the dozen characters it takes), so more anchors than bytes is unbounded growth.
    size_t anchors = 0;
    for (const wb::SubPath& sub : parsed.subpaths) {
        FUZZ_CHECK(!sub.nodes.empty(), "a subpath has its move-to at least");
        FUZZ_CHECK(!sub.foldedClosingPoint || sub.closed, "only a closed subpath folds its last point");
        // The data names writtenPoints end points; a folded closing point is one of them.
        FUZZ_CHECK(sub.writtenPoints == sub.nodes.size() + (sub.foldedClosingPoint ? 1 : 0),
                   std::to_string(sub.writtenPoints) + " written, " + std::to_string(sub.nodes.size()) + " anchors");
        for (size_t i = 0; i < sub.nodes.size(); ++i) {
            const wb::PathNode& node = sub.nodes[i];
            FUZZ_CHECK(Finite(node.anchor) && Finite(node.in) && Finite(node.out),
                       "anchor " + std::to_string(i) + " " + Show(node.anchor) + " in " + Show(node.in) + " out " +
                           Show(node.out));
        }
        // Without a folded closing point nothing leads into the first anchor or out of the last.
        if (!sub.foldedClosingPoint) {
            FUZZ_CHECK(sub.nodes.front().in == sub.nodes.front().anchor, "first in " + Show(sub.nodes.front().in));
            FUZZ_CHECK(sub.nodes.back().out == sub.nodes.back().anchor, "last out " + Show(sub.nodes.back().out));
        }
        anchors += sub.nodes.size();
    }
    FUZZ_CHECK(anchors <= size, std::to_string(anchors) + " anchors from " + std::to_string(size) + " bytes");
    return 0;
}

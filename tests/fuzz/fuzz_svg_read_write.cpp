// The SVG reader on any bytes as a file. A file that reads must be written back as it was (the
// document did not change), read back with the same geometry, and, with all its art marked
// changed, written anew with every coordinate reading back to the same single-precision value.
#include "fuzz_check.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

// Under a parent that turns or skews, a coordinate far smaller than the other one of its
// point may come back as near as the parent's rounding allows (see svg_writer.h): within this
// fraction of the larger coordinate, well under a float step of it.
constexpr double kTurnedParentSlack = 1e-9;

bool Finite(CWRealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The same single-precision point; under a turning parent, up to that rounding.
bool Same(CWRealPoint a, CWRealPoint b, bool turnedParent) {
    if (a.x == b.x && a.y == b.y) return true;
    if (!turnedParent) return false;
    const double slack = kTurnedParentSlack * std::max({1.0, std::fabs(double{a.x}), std::fabs(double{a.y})});
    return std::fabs(a.x - b.x) <= slack && std::fabs(a.y - b.y) <= slack;
}

std::string Show(CWRealPoint p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", p.x, p.y);
    return text;
}

// Reads the text; none for a file the reader refuses (with a message, as it should).
std::optional<wb::Document> Read(const std::string& text, const char* name) {
    try {
        return wb::ReadSvgText(text, name);
    } catch (const wb::SvgError& error) {
        FUZZ_CHECK(std::string(error.what()).starts_with(name), error.what());
        return std::nullopt;
    }
}

std::string Write(const wb::Document& document, const char* what) {
    try {
        return wb::WriteSvgText(document);
    } catch (const wb::SvgError& error) {
        FUZZ_CHECK(false, std::string(what) + ": " + error.what());
    }
}

// Every coordinate the module could be handed is a finite number.
void CheckFinite(const wb::Document& document) {
    for (const auto& [id, art] : document.art)
        for (const CWPathSegment& s : art.segments)
            FUZZ_CHECK(Finite(s.anchor) && Finite(s.in) && Finite(s.out), "art " + std::to_string(id) + " anchor " +
                                                                              Show(s.anchor) + " in " + Show(s.in) +
                                                                              " out " + Show(s.out));
}

// Same layers, same art in the same order and places, same geometry to the last bit.
void CheckSameGeometry(const wb::Document& expected, const wb::Document& actual, const char* what) {
    const std::string where(what);
    FUZZ_CHECK(expected.layers.size() == actual.layers.size(), where + ": layers");
    for (size_t i = 0; i < expected.layers.size(); ++i) {
        FUZZ_CHECK(expected.layers[i].name == actual.layers[i].name, where + ": layer name " + expected.layers[i].name);
        FUZZ_CHECK(expected.layers[i].art.size() == actual.layers[i].art.size(),
                   where + ": art of layer " + std::to_string(i));
    }
    const std::vector<wb::ArtId> a = wb::paintOrder(expected), b = wb::paintOrder(actual);
    FUZZ_CHECK(a.size() == b.size(),
               where + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " art");
    for (size_t i = 0; i < a.size(); ++i) {
        const wb::Art& x = expected.art.at(a[i]);
        const wb::Art& y = actual.art.at(b[i]);
        const std::string art = where + ": art " + std::to_string(i) + " '" + x.svgId + "'";
        FUZZ_CHECK(x.type == y.type && x.children.size() == y.children.size(), art + ": kind or children");
        FUZZ_CHECK((x.userAttributes & (CW_ATTR_HIDDEN | CW_ATTR_LOCKED)) ==
                       (y.userAttributes & (CW_ATTR_HIDDEN | CW_ATTR_LOCKED)),
                   art + ": hidden or locked");
        if (x.type != CW_ART_PATH) continue;
        const bool turned = !wb::IsAxisAligned(expected.source->ParentToArt(x.sourceNode));
        FUZZ_CHECK(x.closed == y.closed, art + ": closed");
        FUZZ_CHECK(x.segments.size() == y.segments.size(), art + ": " + std::to_string(x.segments.size()) + " vs " +
                                                               std::to_string(y.segments.size()) + " anchors");
        for (size_t s = 0; s < x.segments.size(); ++s) {
            const CWPathSegment& p = x.segments[s];
            const CWPathSegment& q = y.segments[s];
            const std::string anchor = art + ": anchor " + std::to_string(s) + " ";
            FUZZ_CHECK(Same(p.anchor, q.anchor, turned), anchor + Show(p.anchor) + " vs " + Show(q.anchor));
            FUZZ_CHECK(Same(p.in, q.in, turned), anchor + "in " + Show(p.in) + " vs " + Show(q.in));
            FUZZ_CHECK(Same(p.out, q.out, turned), anchor + "out " + Show(p.out) + " vs " + Show(q.out));
            FUZZ_CHECK((p.corner != 0) == (q.corner != 0), anchor + "corner flag");
        }
    }
}

// Changed art is written in its parent's coordinates; a parent whose transform flattens the
// plane has none to write it in, and the writer says so (a documented refusal, not a fault).
bool ParentsInvertible(const wb::Document& document) {
    for (const auto& [id, art] : document.art) {
        if (art.sourceNode < 0) continue;
        if (!wb::Invert(document.source->ParentToArt(art.sourceNode))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<wb::Document> document = Read(text, "fuzz.svg");
    if (!document) return 0;
    CheckFinite(*document);

    // Nothing changed: the file comes back byte for byte.
    const std::string unchanged = Write(*document, "writing the unchanged document");
    FUZZ_CHECK(unchanged == text, "the unchanged document was not written as it was read");

    if (!ParentsInvertible(*document)) return 0;
    wb::Document changed = *document;
    changed.art.editAll([](wb::Art& art) { art.changed = true; });
    for (wb::Layer& layer : changed.layers) layer.changed = true;
    const std::string rewritten = Write(changed, "writing the document with all art changed");
    const std::optional<wb::Document> back = Read(rewritten, "rewritten.svg");
    FUZZ_CHECK(back.has_value(), "the rewritten file does not read:\n" + rewritten);
    CheckSameGeometry(*document, *back, "all art rewritten");
    return 0;
}

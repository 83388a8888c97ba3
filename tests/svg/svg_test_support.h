// Helpers shared by the SVG tests: fixture files and geometry comparison.
#pragma once

#include "model/document.h"
#include "support/text_file.h"
#include "svg/svg_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cwtest {

// The SVG tests read and build the workbench's documents throughout.
using namespace wb;

inline std::filesystem::path Fixture(const std::string& name) { return std::filesystem::path(CW_SVG_FIXTURES) / name; }

// The art of a document in paint order (layers bottom to top, containers before children).
inline std::vector<const Art*> ArtInOrder(const Document& doc) {
    std::vector<const Art*> out;
    for (const ArtId id : paintOrder(doc)) out.push_back(&doc.art.at(id));
    return out;
}

inline const Art& ArtWithId(const Document& doc, const std::string& svgId) {
    for (const auto& [id, art] : doc.art)
        if (art.svgId == svgId) return art;
    throw std::runtime_error("no art with id " + svgId);
}

inline Art& ArtWithId(Document& doc, const std::string& svgId) {
    return doc.art.at(ArtWithId(static_cast<const Document&>(doc), svgId).id);
}

inline void MarkAllChanged(Document& doc) {
    doc.art.editAll([](Art& art) { art.changed = true; });
}

inline bool SameBits(CWRealPoint a, CWRealPoint b) { return a.x == b.x && a.y == b.y; }

inline std::string Show(CWRealPoint p) {
    std::ostringstream out;
    out.precision(9);
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// The two documents hold the same art, in the same order, with the same single-precision
// geometry to the last bit, the same closed and corner flags.
inline void ExpectSameGeometry(const Document& expected, const Document& actual, const std::string& what) {
    const auto a = ArtInOrder(expected), b = ArtInOrder(actual);
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        const Art& x = *a[i];
        const Art& y = *b[i];
        SCOPED_TRACE(what + ": art " + std::to_string(i) + " '" + x.svgId + "'");
        ASSERT_EQ(x.type, y.type);
        ASSERT_EQ(x.children.size(), y.children.size());
        if (x.type != CW_ART_PATH) continue;
        EXPECT_EQ(x.closed, y.closed);
        ASSERT_EQ(x.segments.size(), y.segments.size());
        for (size_t s = 0; s < x.segments.size(); ++s) {
            const CWPathSegment& p = x.segments[s];
            const CWPathSegment& q = y.segments[s];
            EXPECT_TRUE(SameBits(p.anchor, q.anchor))
                << "anchor " << s << " " << Show(p.anchor) << " vs " << Show(q.anchor);
            EXPECT_TRUE(SameBits(p.in, q.in)) << "in " << s << " " << Show(p.in) << " vs " << Show(q.in);
            EXPECT_TRUE(SameBits(p.out, q.out)) << "out " << s << " " << Show(p.out) << " vs " << Show(q.out);
            EXPECT_EQ(p.corner != 0, q.corner != 0) << "corner " << s;
        }
    }
}

}  // namespace cwtest

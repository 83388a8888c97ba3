// Writing SVG: exact round trips, untouched content byte for byte, changed art rewritten in
// place, new and removed art, ids, the dictionary and atomic saving.
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace cwtest {

using namespace wb;
namespace {

CWPathSegment Smooth(float x, float y, float inX, float inY, float outX, float outY) {
    CWPathSegment s{};
    s.anchor = {x, y};
    s.in = {inX, inY};
    s.out = {outX, outY};
    s.corner = 0;
    return s;
}

Art PathArt(std::vector<CWPathSegment> segments, bool closed) {
    Art art;
    art.type = CW_ART_PATH;
    art.segments = std::move(segments);
    art.closed = closed;
    art.paint = defaultPaint();
    return art;
}

// Random paths whose coordinates cover several magnitudes: straight and curved pieces, handles
// retracted on one side only, corners and smooth anchors, open and closed.
std::vector<Art> RandomPaths(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> length(1, 6);
    const float scales[] = {1.0f, 0.001f, 37.25f, 1e4f};
    std::vector<Art> paths;
    for (int p = 0; p < count; ++p) {
        const float scale = scales[p % 4];
        const auto value = [&] { return coordinate(random) * scale; };
        const bool closed = pick(random) < 2;
        std::vector<CWPathSegment> segments;
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            const float x = value(), y = value();
            CWPathSegment s = cornerSegment(x, y);
            if (pick(random) > 0) s.in = {value(), value()};
            if (pick(random) > 0) s.out = {value(), value()};
            s.corner = static_cast<uint8_t>(pick(random) % 2);
            segments.push_back(s);
        }
        if (!closed) {  // SVG has no handle before the start or after the end of an open path
            segments.front().in = segments.front().anchor;
            segments.back().out = segments.back().anchor;
        }
        if (p % 7 == 3 && closed && n > 1) {  // a last anchor lying on the first
            segments.back().anchor = segments.front().anchor;
        }
        paths.push_back(PathArt(std::move(segments), closed));
    }
    return paths;
}

void AddRandomArt(Document& doc, LayerId layer, ArtId parent, uint32_t seed) {
    std::mt19937 random(seed);
    for (Art& path : RandomPaths(random, 40)) addArt(doc, std::move(path), layer, parent);
    // A compound path of three subpaths and a closed path of one anchor.
    Art compound;
    compound.type = CW_ART_COMPOUND_PATH;
    compound.paint = defaultPaint();
    const ArtId id = addArt(doc, compound, layer, parent);
    for (Art& path : RandomPaths(random, 3)) addArt(doc, std::move(path), layer, id);
    addArt(doc, PathArt({cornerSegment(1.5f, -2.25f)}, true), layer, parent);
}

TEST(SvgWrite, ANewDocumentReadsBackToTheSameGeometryToTheLastBit) {
    Document doc = newDocument();
    AddRandomArt(doc, doc.layers[0].id, 0, 1);
    const LayerId top = addLayer(doc, "Top");
    AddRandomArt(doc, top, 0, 2);
    const std::string text = WriteSvgText(doc);
    const Document back = ReadSvgText(text, "written.svg");
    ExpectSameGeometry(doc, back, "new document");
    ASSERT_EQ(back.layers.size(), 2u);
    EXPECT_EQ(back.layers[0].name, "Layer 1");
    EXPECT_EQ(back.layers[1].name, "Top");
    // Written again, the file does not change.
    EXPECT_EQ(WriteSvgText(back), text);
}

TEST(SvgWrite, ArtInTransformedGroupsReadsBackToTheLastBit) {
    // The art is written in its parent's coordinates, through the inverse of the viewBox mapping,
    // the layer's and the group's transforms.
    Document doc = ReadSvgText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"urn:test:layers\" viewBox=\"-13.7 42.1 500 300\">\n"
        "  <g id=\"L\" inkscape:groupmode=\"layer\" inkscape:label=\"L\" transform=\"translate(3.3 -7.1) "
        "scale(1.7)\">\n"
        "    <g id=\"G\" transform=\"rotate(33) skewX(4)\">\n"
        "      <path id=\"keep\" d=\"M 0 0 L 1 1\"/>\n"
        "    </g>\n"
        "  </g>\n"
        "</svg>\n",
        "groups.svg");
    const Art& group = ArtWithId(doc, "G");
    AddRandomArt(doc, group.layer, group.id, 3);
    const Document back = ReadSvgText(WriteSvgText(doc), "back.svg");
    ExpectSameGeometry(doc, back, "transformed groups");

    // A point near the origin of a turned space: its artwork x is a float of 5e-11, which the
    // inverse map alone misses in the last digits (the page height goes in and cancels out).
    Document turned = ReadSvgText(
        "<svg viewBox=\"0 0 100 100\"><g transform=\"rotate(3)\"><path d=\"M0 1e-9\"/></g></svg>", "turned.svg");
    const Document read = turned;
    MarkAllChanged(turned);
    ExpectSameGeometry(read, ReadSvgText(WriteSvgText(turned), "back.svg"), "near the origin of a turned group");
}

TEST(SvgWrite, AnUnchangedDocumentIsWrittenByteForByte) {
    for (const char* name : {"foreign.svg", "layers.svg"}) {
        SCOPED_TRACE(name);
        const std::string original = ReadText(Fixture(name));
        const Document doc = ReadSvgText(original, name);
        EXPECT_EQ(WriteSvgText(doc), original);
    }
    // Ids that the file leaves empty or gives several elements, empty labels and lock values that
    // do not lock stay as they are.
    for (const char* original :
         {"<svg><g id=\"\"/></svg>", "<svg><g id=\"a\"/><g id=\"a\"><path id=\"a\" d=\"M0 0L1 1\"/></g></svg>",
          "<svg><g inkscape:label=\"\"/></svg>", "<svg><g sodipodi:insensitive=\"false\"></g></svg>"}) {
        SCOPED_TRACE(original);
        EXPECT_EQ(WriteSvgText(ReadSvgText(original, "ids.svg")), original);
    }
}

TEST(SvgWrite, AChangedPathIsRewrittenInPlaceAndNothingElseMoves) {
    const std::string original = ReadText(Fixture("foreign.svg"));
    Document doc = ReadSvgText(original, "foreign.svg");
    Art& second = ArtWithId(doc, "second");
    second.segments[1].anchor.x += 1;  // the end of an open path: its handle moves along
    second.segments[1].out.x += 1;
    second.changed = true;
    const std::string out = WriteSvgText(doc);

    // Exactly two places differ: the element itself and the root's start tag, which now
    // declares the prefix of the corner flags (bound to the namespace SVG editors use).
    std::string expected = original;
    const std::string element = "<path id=\"second\" d=\"M 1,1 C 2,2 3,3 4,1\"/>";
    const size_t at = expected.find(element);
    ASSERT_NE(at, std::string::npos);
    // Inside a group with scale(2): the point moved by 1 in artwork is written as 4 + 1/2.
    expected.replace(at, element.size(), "<path id=\"second\" d=\"M 1,1 C 2,2 3,3 4.5,1\" sodipodi:nodetypes=\"cc\"/>");
    const std::string rootEnd = "x:custom = \"kept &amp; unchanged\"";
    expected.insert(expected.find(rootEnd) + rootEnd.size(),
                    " xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"");
    EXPECT_EQ(out, expected);

    const Document back = ReadSvgText(out, "out.svg");
    ExpectSameGeometry(doc, back, "after rewriting");
}

TEST(SvgWrite, AnOwnTransformIsDroppedOnceAppliedAndNotAppliedTwice) {
    const std::string original = ReadText(Fixture("foreign.svg"));
    Document doc = ReadSvgText(original, "foreign.svg");
    Art& first = ArtWithId(doc, "first");
    first.changed = true;  // the geometry as read, only marked
    const std::string out = WriteSvgText(doc);
    EXPECT_NE(
        out.find("<path id=\"first\" class=\"ink\" data-note=\"single &quot;quoted&quot;\" d=\"M 5,5 L 15,5 L 15,15\" "
                 "sodipodi:nodetypes=\"ccc\"/>"),
        std::string::npos)
        << out;
    ExpectSameGeometry(doc, ReadSvgText(out, "out.svg"), "transform applied once");
}

TEST(SvgWrite, AChangedShapeBecomesAPathKeepingItsOtherAttributes) {
    const std::string original = ReadText(Fixture("foreign.svg"));
    Document doc = ReadSvgText(original, "foreign.svg");
    ArtWithId(doc, "box").changed = true;
    const std::string out = WriteSvgText(doc);
    EXPECT_NE(
        out.find("<path id=\"box\" d=\"M 1,2 L 4,2 L 4,6 L 1,6 Z\" sodipodi:nodetypes=\"cccc\" fill=\"url(#grad)\" "
                 "x:tag=\"r\"><title>a box</title></path>"),
        std::string::npos)
        << out;
    ExpectSameGeometry(doc, ReadSvgText(out, "out.svg"), "rect as path");
}

TEST(SvgWrite, RemovedArtGoesWithItsLineAndNewArtSitsBesideItsNeighbour) {
    const std::string original = ReadText(Fixture("layers.svg"));
    Document doc = ReadSvgText(original, "layers.svg");
    Layer& back = doc.layers[1];
    // Remove a1; add a path above the group in the same layer.
    const ArtId a1 = ArtWithId(doc, "a1").id;
    back.art.erase(back.art.begin());
    doc.art.erase(a1);
    Art added = PathArt({cornerSegment(1, 2), cornerSegment(3, 4)}, false);
    added.svgId = "added";
    addArt(doc, added, back.id);
    const std::string out = WriteSvgText(doc);
    EXPECT_EQ(out.find("id=\"a1\""), std::string::npos);
    EXPECT_NE(out.find("    <g id=\"g1\" transform=\"translate(100,0)\">\n      <path id=\"a2\" d=\"M 10 10 L 20 "
                       "10\"/>\n    </g>\n"
                       "    <path id=\"added\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" d=\"M 1,98 L 3,96\" "
                       "sodipodi:nodetypes=\"cc\"/>\n  </g>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("inkscape:label=\"Back\">\n    <g id=\"g1\""), std::string::npos) << out;
    const Document reread = ReadSvgText(out, "out.svg");
    ExpectSameGeometry(doc, reread, "edited layers");
}

TEST(SvgWrite, LayerAndObjectStateGoesToTheirStartTagsOnly) {
    const std::string original = ReadText(Fixture("layers.svg"));
    Document doc = ReadSvgText(original, "layers.svg");
    doc.layers[1].name = "Behind";
    doc.layers[1].visible = false;
    doc.layers[3].visible = true;
    doc.layers[3].locked = false;
    ArtWithId(doc, "g1").userAttributes |= CW_ATTR_LOCKED;
    const std::string out = WriteSvgText(doc);
    std::string expected = original;
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("<g id=\"back\" inkscape:groupmode=\"layer\" inkscape:label=\"Back\">",
            "<g id=\"back\" inkscape:groupmode=\"layer\" inkscape:label=\"Behind\" display=\"none\">");
    replace(
        "<g id=\"front\" inkscape:groupmode=\"layer\" inkscape:label=\"Front\" style=\"display:none\" "
        "sodipodi:insensitive=\"true\">",
        "<g id=\"front\" inkscape:groupmode=\"layer\" inkscape:label=\"Front\">");
    replace("<g id=\"g1\" transform=\"translate(100,0)\">",
            "<g id=\"g1\" transform=\"translate(100,0)\" sodipodi:insensitive=\"true\">");
    EXPECT_EQ(out, expected);
    const Document back = ReadSvgText(out, "out.svg");
    EXPECT_EQ(back.layers[1].name, "Behind");
    EXPECT_FALSE(back.layers[1].visible);
    EXPECT_TRUE(back.layers[3].visible);
    EXPECT_FALSE(back.layers[3].locked);
    EXPECT_TRUE(ArtWithId(back, "g1").userAttributes & CW_ATTR_LOCKED);
}

TEST(SvgWrite, NewArtGetsAFreshUniqueId) {
    const std::string original = ReadText(Fixture("foreign.svg"));
    Document doc = ReadSvgText(original, "foreign.svg");
    // Ids that other elements of the file (a gradient) or other art already use.
    for (const char* wanted : {"grad", "last", "", "grad"}) {
        Art added = PathArt({cornerSegment(0, 0), cornerSegment(1, 1)}, false);
        added.svgId = wanted;
        addArt(doc, added, doc.layers[0].id);
    }
    const Document back = ReadSvgText(WriteSvgText(doc), "out.svg");
    std::set<std::string> ids;
    for (const auto& [id, art] : back.art) {
        if (art.svgId.empty()) continue;  // subpaths of compound paths have none
        EXPECT_TRUE(ids.insert(art.svgId).second) << "id used twice: " << art.svgId;
    }
    const auto& source = *back.source;
    int grads = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(source.elements.size()); ++i) grads += source.Id(i) == "grad";
    EXPECT_EQ(grads, 1);
}

// The layer and corner-flag prefixes mean what SVG editors mean by them, declared on the root
// only where the file does not declare them already (whatever it binds them to).
TEST(SvgWrite, EditorPrefixesAreDeclaredOnlyWhenTheFileLacksThem) {
    constexpr const char* kSodipodi = "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"";
    struct Case {
        const char* name;
        std::string root;
        std::string writtenRoot;
    };
    const std::vector<Case> cases = {
        {"undeclared", "<svg xmlns=\"http://www.w3.org/2000/svg\">",
         std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + kSodipodi + ">"},
        {"declared", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + kSodipodi + ">",
         std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + kSodipodi + ">"},
        {"bound elsewhere", "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:sodipodi=\"urn:test:nodes\">",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:sodipodi=\"urn:test:nodes\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = ReadSvgText(c.root + "<path d=\"M0 0L1 1\"/></svg>", "p.svg");
        MarkAllChanged(doc);
        const std::string out = WriteSvgText(doc);
        EXPECT_EQ(out.substr(0, out.find('>') + 1), c.writtenRoot);
        EXPECT_NE(out.find("sodipodi:nodetypes=\"cc\""), std::string::npos) << out;
    }
}

TEST(SvgWrite, ElementsWithoutIdsGetNoneWhenRewritten) {
    Document doc = ReadSvgText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><g fill=\"red\"><path d=\"M0 0L1 1\"/></g></svg>", "plain.svg");
    MarkAllChanged(doc);
    doc.art.editAll([](Art& art) { art.userAttributes |= CW_ATTR_LOCKED; });  // the group's start tag is rewritten too
    EXPECT_EQ(WriteSvgText(doc),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"><g fill=\"red\" "
              "sodipodi:insensitive=\"true\"><path d=\"M 0,0 L 1,1\" sodipodi:nodetypes=\"cc\" "
              "sodipodi:insensitive=\"true\"/></g></svg>");
}

TEST(SvgWrite, TheDictionaryGoesToMetadataInOurNamespace) {
    Document doc = ReadSvgText(ReadText(Fixture("foreign.svg")), "foreign.svg");
    doc.dictionary["Curvewright_Orient_Axis_Start_X"] = 0.1;
    doc.dictionary["Curvewright_Orient_Axis_End_Y"] = -1234.5678;
    doc.rulerUnits = CW_RULER_CENTIMETERS;
    const std::string out = WriteSvgText(doc);
    EXPECT_NE(out.find("<metadata>\n\t  <cw:document xmlns:cw=\"https://curvewright.invalid/ns/1\" rulerUnits=\"cm\">"),
              std::string::npos)
        << out;
    Document back = ReadSvgText(out, "out.svg");
    EXPECT_EQ(back.dictionary, doc.dictionary);
    EXPECT_EQ(back.rulerUnits, CW_RULER_CENTIMETERS);
    // Changed again, the dictionary is replaced where it is.
    back.dictionary.erase("Curvewright_Orient_Axis_End_Y");
    const Document again = ReadSvgText(WriteSvgText(back), "again.svg");
    EXPECT_EQ(again.dictionary, back.dictionary);
    int metadata = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(again.source->elements.size()); ++i)
        metadata += again.source->LocalName(i) == "metadata";
    EXPECT_EQ(metadata, 1);
}

TEST(SvgWrite, CanonicalPathDataUsesAbsoluteMoveCurveLineAndClose) {
    Document doc = newDocument();
    Art path = PathArt({cornerSegment(0, 0), Smooth(10, 0, 10, 0, 15, 5), cornerSegment(10, 10)}, true);
    path.svgId = "p";
    addArt(doc, path, doc.layers[0].id);
    const std::string out = WriteSvgText(doc);
    // Page 1000 high: art y = 1000 - svg y. L where both handles of a piece are retracted.
    EXPECT_NE(out.find("d=\"M 0,1000 L 10,1000 C 15,995 10,990 10,990 Z\" sodipodi:nodetypes=\"csc\""),
              std::string::npos)
        << out;
}

TEST(SvgWrite, SavingIsAtomicAndAFailedSaveLeavesTheTargetAlone) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cw-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "drawing.svg";
    WriteText(target, "old content");

    Document doc = newDocument();
    addArt(doc, PathArt({cornerSegment(0, 0), cornerSegment(NAN, 1)}, false), doc.layers[0].id);
    EXPECT_THROW(SaveSvgFile(doc, target), SvgError);
    EXPECT_EQ(ReadText(target), "old content");

    Document good = newDocument();
    addArt(good, PathArt({cornerSegment(0, 0), cornerSegment(1, 1)}, false), good.layers[0].id);
    SaveSvgFile(good, target);
    EXPECT_EQ(ReadText(target), WriteSvgText(good));
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cwtest

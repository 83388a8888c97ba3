// Reading SVG: the artwork coordinate mapping, transforms, shapes, corner flags, layers and
// groups, the dictionary, and the errors bad files give.
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <string>

namespace cwtest {

using namespace wb;
namespace {

// Results pass through single precision and trigonometry of whole degrees.
constexpr float kFloatTolerance = 1e-4f;
// In single precision, like the coordinates it is compared with.
const float kK = static_cast<float>(4.0 / 3.0 * std::tan(std::acos(-1.0) / 8.0));

std::string Svg(const std::string& rootAttributes, const std::string& content) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"urn:test:layers\" "
           "xmlns:sodipodi=\"urn:test:nodes\" " +
           rootAttributes + ">\n" + content + "\n</svg>\n";
}

Document Read(const std::string& text) { return ReadSvgText(text, "test.svg"); }

void ExpectPoint(CWRealPoint actual, float x, float y, const std::string& what) {
    EXPECT_NEAR(actual.x, x, kFloatTolerance) << what;
    EXPECT_NEAR(actual.y, y, kFloatTolerance) << what;
}

// Art x is the SVG x less the left edge of the viewBox, and art y is its bottom edge less the SVG
// y. With viewBox 10 20 200 100 the bottom edge is 120, so (10,20) becomes (0,100) and (210,120)
// becomes (200,0). Without a viewBox the height takes its place: 2in is 192 at 96 to the inch, so
// y = 2 becomes 190. With neither, y just changes sign and the page reaches down to -1000.
TEST(SvgRead, ArtworkCoordinatesStartAtTheBottomLeftOfTheViewBox) {
    struct Case {
        const char* name;
        const char* root;
        CWRealPoint svg;
        CWRealPoint art;
        CWRealRect page;
    };
    const Case cases[] = {
        {"viewBox", "viewBox=\"10 20 200 100\"", {10, 20}, {0, 100}, {0, 100, 200, 0}},
        {"viewBox, far corner",
         "viewBox=\"10 20 200 100\" width=\"400\" height=\"50\"",
         {210, 120},
         {200, 0},
         {0, 100, 200, 0}},
        {"viewBox wins over the size",
         "width=\"1in\" height=\"1in\" viewBox=\"0 0 50 40\"",
         {5, 5},
         {5, 35},
         {0, 40, 50, 0}},
        {"width and height", "width=\"50\" height=\"40\"", {10, 10}, {10, 30}, {0, 40, 50, 0}},
        {"height in inches", "width=\"1in\" height=\"2in\"", {0, 2}, {0, 190}, {0, 192, 96, 0}},
        {"neither", "", {3, 4}, {3, -4}, {0, 0, 1000, -1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = "M " + std::to_string(c.svg.x) + " " + std::to_string(c.svg.y);
        const Document doc = Read(Svg(c.root, "<path id=\"p\" d=\"" + d + "\"/>"));
        // A move-to on its own gives a path of one anchor, which is enough to see where a point
        // lands.
        ExpectPoint(ArtWithId(doc, "p").segments.at(0).anchor, c.art.x, c.art.y, "anchor");
        EXPECT_NEAR(doc.page.left, c.page.left, kFloatTolerance);
        EXPECT_NEAR(doc.page.top, c.page.top, kFloatTolerance);
        EXPECT_NEAR(doc.page.right, c.page.right, kFloatTolerance);
        EXPECT_NEAR(doc.page.bottom, c.page.bottom, kFloatTolerance);
    }
}

// In a list the last function is applied first: translate(10 0) scale(2) takes (1,1) to (2,2),
// then to (12,2), which is (12,98) as art. The path's own transform comes before the group's, so
// scale(2) on the group and translate(10,0) on the path give (11,1), then (22,2). For matrix(1 2 3
// 4 5 6) the point (1,1) goes to x = 1 + 3 + 5 = 9 and y = 2 + 4 + 6 = 12.
TEST(SvgRead, TransformsAreAppliedToTheGeometry) {
    struct Case {
        const char* group;  // transform of the enclosing group
        const char* path;   // transform of the path itself
        CWRealPoint svg;
        CWRealPoint art;  // with viewBox 0 0 100 100: art = (x, 100 - y)
    };
    const Case cases[] = {
        {"", "translate(10,5)", {1, 2}, {11, 93}},
        {"", "translate(10)", {1, 2}, {11, 98}},
        {"", "scale(2)", {1, 2}, {2, 96}},
        {"", "scale(2,3)", {1, 2}, {2, 94}},
        {"", "rotate(90)", {1, 0}, {0, 99}},
        {"", "rotate(90 10 10)", {11, 10}, {10, 89}},
        {"", "skewX(45)", {0, 1}, {1, 99}},
        {"", "skewY(45)", {1, 0}, {1, 99}},
        {"", "matrix(1 2 3 4 5 6)", {1, 1}, {9, 88}},
        {"", "translate(10 0) scale(2)", {1, 1}, {12, 98}},
        {"", " translate( 10 , 0 ) , scale( 2 ) ", {1, 1}, {12, 98}},
        {"translate(10,0)", "scale(2)", {1, 1}, {12, 98}},
        {"scale(2)", "translate(10,0)", {1, 1}, {22, 98}},
        {"rotate(-90)", "", {0, 10}, {10, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("group '") + c.group + "', path '" + c.path + "'");
        // The attribute is written even when the case has no transform, so an empty value is read
        // as well and has to leave the geometry alone.
        const std::string path = "<path id=\"p\" transform=\"" + std::string(c.path) + "\" d=\"M " +
                                 std::to_string(c.svg.x) + " " + std::to_string(c.svg.y) + "\"/>";
        const Document doc =
            Read(Svg("viewBox=\"0 0 100 100\"", "<g transform=\"" + std::string(c.group) + "\">" + path + "</g>"));
        ExpectPoint(ArtWithId(doc, "p").segments.at(0).anchor, c.art.x, c.art.y, "anchor");
    }
}

// Where each outline starts and which way it runs is part of what is checked, through its first
// two anchors. A circle starts at its rightmost point and goes down the page: (60,50), then
// (50,60), which is (50,40) as art. The rounded rect starts after its first corner, at 10 + 5 =
// 15, and its top side ends at 10 + 30 - 5 = 35. Percentages are taken from the viewBox: x 10% and
// width 50% of 100 put the right side at 60.
TEST(SvgRead, ShapesBecomePaths) {
    struct Case {
        const char* element;
        size_t anchors;
        bool closed;
        CWRealPoint first;  // art coordinates, viewBox 0 0 100 100
        CWRealPoint second;
        bool smooth;  // every anchor smooth (else every anchor a corner)
    };
    const Case cases[] = {
        {"<rect id=\"s\" x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>", 4, true, {10, 80}, {40, 80}, false},
        {"<rect id=\"s\" x=\"10\" y=\"20\" width=\"30\" height=\"40\" rx=\"5\"/>", 8, true, {15, 80}, {35, 80}, false},
        {"<circle id=\"s\" cx=\"50\" cy=\"50\" r=\"10\"/>", 4, true, {60, 50}, {50, 40}, true},
        {"<ellipse id=\"s\" cx=\"50\" cy=\"50\" rx=\"20\" ry=\"10\"/>", 4, true, {70, 50}, {50, 40}, true},
        {"<line id=\"s\" x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>", 2, false, {1, 98}, {3, 96}, false},
        {"<polyline id=\"s\" points=\"1,2 3,4 5,6\"/>", 3, false, {1, 98}, {3, 96}, false},
        {"<polygon id=\"s\" points=\"1 2,3 4 5 6\"/>", 3, true, {1, 98}, {3, 96}, false},
        {"<rect id=\"s\" x=\"10%\" y=\"0\" width=\"50%\" height=\"1\"/>", 4, true, {10, 100}, {60, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Document doc = Read(Svg("viewBox=\"0 0 100 100\"", c.element));
        const Art& art = ArtWithId(doc, "s");
        ASSERT_EQ(art.type, CW_ART_PATH);
        // Has to hold before the first two anchors are read by index below.
        ASSERT_EQ(art.segments.size(), c.anchors);
        EXPECT_EQ(art.closed, c.closed);
        ExpectPoint(art.segments[0].anchor, c.first.x, c.first.y, "first anchor");
        ExpectPoint(art.segments[1].anchor, c.second.x, c.second.y, "second anchor");
        for (const CWPathSegment& s : art.segments) EXPECT_EQ(s.corner == 0, c.smooth);
    }
    // The circle's handles: a quarter circle each, the first one pointing down the page (art y down).
    const Document doc = Read(Svg("viewBox=\"0 0 100 100\"", "<circle id=\"s\" cx=\"50\" cy=\"50\" r=\"10\"/>"));
    // The out handle is as long as the radius times the quarter circle factor. Art y grows
    // upwards, so going down the page means subtracting: 50 - 10 * kK is about 44.48.
    ExpectPoint(ArtWithId(doc, "s").segments[0].out, 60, 50 - 10 * kK, "circle handle");
    // Shapes that draw nothing stay in the file only.
    const Document empty =
        Read(Svg("", "<rect id=\"a\" width=\"0\" height=\"5\"/><circle id=\"b\" r=\"0\"/><path id=\"c\"/>"));
    // Neither a side of 0, a radius of 0 nor a path without d is an error; they just give no art.
    EXPECT_TRUE(empty.art.empty());
}

TEST(SvgRead, CornerFlagsComeFromNodeTypesOrFromTheHandles) {
    // Anchors: (0,0) an end; (10,0) with collinear handles; (20,0) a cusp; (30,0) an end.
    const std::string d = "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 L 30 0";
    struct Case {
        const char* name;
        std::string attributes;
        // One entry for each anchor that is left after reading, 1 for a corner and 0 for smooth.
        std::vector<int> corners;
    };
    // In the node types c gives a corner, and s, z and a give a smooth anchor, even where the
    // handles say otherwise. The closed path writes four points and the last falls on the first,
    // leaving three anchors; "cssc" with its letter for the dropped point and "css" without it
    // both give corner, smooth, smooth. "ss" fits neither count for four anchors, so the handles
    // decide.
    const std::vector<Case> cases = {
        {"handles", "d=\"" + d + "\"", {1, 0, 1, 1}},
        {"node types c s z a", "d=\"" + d + "\" sodipodi:nodetypes=\"szac\"", {0, 0, 0, 1}},
        {"node types against the geometry", "d=\"" + d + "\" sodipodi:nodetypes=\"cscs\"", {1, 0, 1, 0}},
        {"node types of the wrong length are ignored", "d=\"" + d + "\" sodipodi:nodetypes=\"ss\"", {1, 0, 1, 1}},
        {"one letter per written point of a closed path",
         "d=\"M 0 0 L 10 0 L 10 10 L 0 0 Z\" sodipodi:nodetypes=\"cssc\"",
         {1, 0, 0}},
        {"one letter per anchor of a closed path",
         "d=\"M 0 0 L 10 0 L 10 10 L 0 0 Z\" sodipodi:nodetypes=\"css\"",
         {1, 0, 0}},
        // Handles off a straight line by 0.3 degrees still make a smooth anchor, by 1 degree a corner.
        {"nearly collinear", "d=\"M 0 0 C 0 1 -10 0 0 0 C 10 0.0524 20 0 20 0\"", {1, 0, 1}},
        {"bent", "d=\"M 0 0 C 0 1 -10 0 0 0 C 10 0.1746 20 0 20 0\"", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = Read(Svg("", "<path id=\"p\" " + c.attributes + "/>"));
        const Art& art = ArtWithId(doc, "p");
        ASSERT_EQ(art.segments.size(), c.corners.size());
        for (size_t i = 0; i < c.corners.size(); ++i)
            EXPECT_EQ(art.segments[i].corner != 0, c.corners[i] != 0) << "anchor " << i;
    }
}

TEST(SvgRead, LayersGroupsAndCompoundPaths) {
    const Document doc = ReadSvgFile(Fixture("layers.svg"));
    ASSERT_EQ(doc.layers.size(), 4u);
    // Art outside any layer goes into layers made for it, one per run between the file's layers.
    EXPECT_EQ(doc.layers[0].name, "Layer 1");
    // A sourceNode of 0 marks a layer that the reader made and that has no element in the file.
    EXPECT_EQ(doc.layers[0].sourceNode, 0);
    EXPECT_EQ(doc.layers[1].name, "Back");
    EXPECT_EQ(doc.layers[2].name, "Layer 2");
    EXPECT_EQ(doc.layers[2].sourceNode, 0);
    EXPECT_EQ(doc.layers[3].name, "Front");
    EXPECT_FALSE(doc.layers[3].visible);
    EXPECT_TRUE(doc.layers[3].locked);
    EXPECT_TRUE(doc.layers[1].visible);
    // The last layer becomes the current one, although it is hidden and locked.
    EXPECT_EQ(doc.currentLayer, doc.layers[3].id);

    // Turns a list of art ids into the ids of the file and keeps the order, so the comparisons
    // below check the order of the art as well as its membership.
    const auto idsOf = [&](const std::vector<ArtId>& list) {
        std::vector<std::string> ids;
        for (const ArtId id : list) ids.push_back(doc.art.at(id).svgId);
        return ids;
    };
    EXPECT_EQ(idsOf(doc.layers[0].art), (std::vector<std::string>{"p0"}));
    EXPECT_EQ(idsOf(doc.layers[1].art), (std::vector<std::string>{"a1", "g1"}));
    EXPECT_EQ(idsOf(doc.layers[2].art), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(idsOf(doc.layers[3].art), (std::vector<std::string>{"c1"}));

    const Art& group = ArtWithId(doc, "g1");
    EXPECT_EQ(group.type, CW_ART_GROUP);
    EXPECT_EQ(idsOf(group.children), (std::vector<std::string>{"a2"}));
    // The group's translate(100,0) moved its child.
    ExpectPoint(ArtWithId(doc, "a2").segments[0].anchor, 110, 90, "a2");
    // The link is kept on both sides, in the group's children and in the child's parent, and the
    // two must agree.
    EXPECT_EQ(ArtWithId(doc, "a2").parent, group.id);

    const Art& compound = ArtWithId(doc, "c1");
    EXPECT_EQ(compound.type, CW_ART_COMPOUND_PATH);
    // An ASSERT, because the two children are read by index next.
    ASSERT_EQ(compound.children.size(), 2u);
    EXPECT_TRUE(doc.art.at(compound.children[0]).closed);
    EXPECT_EQ(doc.art.at(compound.children[1]).segments.size(), 3u);
    EXPECT_EQ(compound.paint.attributes(),
              (std::vector<std::pair<std::string, std::string>>{{"fill", "#ff0000"}, {"fill-rule", "evenodd"}}));

    // Paint, name and state of a path.
    const Art& a1 = ArtWithId(doc, "a1");
    EXPECT_EQ(a1.name, "first line");
    // The attributes come back in the order listed here and with the style as one undivided
    // string; the comparison depends on both.
    EXPECT_EQ(a1.paint.attributes(), (std::vector<std::pair<std::string, std::string>>{
                                         {"style", "stroke:#000;stroke-width:2"}, {"class", "ink"}}));
    EXPECT_TRUE(ArtWithId(doc, "p1").userAttributes & CW_ATTR_HIDDEN);
    // Freshly read art counts as unchanged, although its coordinates were converted on the way in.
    EXPECT_FALSE(a1.changed);

    // Content of <defs> is not art.
    for (const auto& [id, art] : doc.art) EXPECT_NE(art.svgId, "in-defs");
    EXPECT_EQ(doc.dictionary.at("Curvewright_Orient_Axis_Start_X"), 12.5);
    // Compared exactly: -3e-05 has no exact single-precision form, so a dictionary value that went
    // through a float would fail here.
    EXPECT_EQ(doc.dictionary.at("Curvewright_Orient_Axis_End_Y"), -3e-05);
    EXPECT_EQ(doc.rulerUnits, CW_RULER_MILLIMETERS);
}

// ---- bad input -----------------------------------------------------------------------------------

void ExpectError(const std::string& text, const std::vector<std::string>& parts) {
    // An error of another type is not caught here and fails the test that called. ADD_FAILURE sits
    // inside the try to mark a read that returned normally.
    try {
        ReadSvgText(text, "bad.svg");
        ADD_FAILURE() << "no error for: " << text;
    } catch (const SvgError& error) {
        const std::string message = error.what();
        // The parts are looked for one by one, so the message may hold them in another order or
        // with words between them.
        for (const std::string& part : parts)
            EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
    }
}

// Values are taken as the XML parser decodes them (entities, line breaks and tabs in a value
// become what they stand for), wherever in the tag they are and whichever quote they use.
TEST(SvgRead, AttributeValuesAreDecodedAndTheFileKeptAsItIs) {
    const std::string text =
        Svg("",
            "<g inkscape:groupmode='layer' inkscape:label=\"Ink &amp; &#34;paper&#34;\" id=''>\n"
            "  <path inkscape:label='a\tb&#10;c' d='M 0 0 L 1 1' style=\"stroke:red;\n  fill:none\" "
            "class=\"\" id=\"p&lt;1&gt;\"/>\n"
            "  <path d=\"M 2 2 L 3 3\" style=\"stroke:red;\n  fill:none\" class=\"\"\n"
            "        id=\"q\" />\n</g>");
    Document doc = Read(text);
    ASSERT_EQ(doc.layers.size(), 1u);
    EXPECT_EQ(doc.layers[0].name, "Ink & \"paper\"");
    const Art& p = ArtWithId(doc, "p<1>");
    // The tab written as such in the label becomes a space, while the line break written as &#10;
    // stays a line break.
    EXPECT_EQ(p.name, "a b\nc");
    // A line break written as such in a value is white space to XML.
    const Paint::Attributes paint{{"style", "stroke:red;   fill:none"}, {"class", ""}};
    EXPECT_EQ(p.paint.attributes(), paint);
    // The two paths have the same paint but write it at different places in their tags, so
    // equality here shows that neither the position nor the neighbouring attributes matter.
    EXPECT_EQ(ArtWithId(doc, "q").paint, p.paint);
    // Decoding must not reach the file: quotes, entities and line breaks come back just as they
    // were written.
    EXPECT_EQ(WriteSvgText(doc), text);

    // A renamed layer gets its label written anew, escaped; the rest of its start tag stays.
    doc.layers[0].name = "Ink & <ink>";
    const std::string out = WriteSvgText(doc);
    // The tag is written anew with double quotes in place of the single ones, in the same
    // attribute order, and the empty id is kept.
    EXPECT_NE(out.find("<g inkscape:groupmode=\"layer\" inkscape:label=\"Ink &amp; &lt;ink&gt;\" id=\"\">"),
              std::string::npos)
        << out;
    EXPECT_EQ(Read(out).layers[0].name, "Ink & <ink>");
}

TEST(SvgRead, BadInputIsAClearErrorNamingFileAndPlace) {
    struct Case {
        const char* name;
        // A std::string and not a C string, because the UTF-16 case contains zero bytes; its
        // length of 6 is passed along for the same reason.
        std::string text;
        std::vector<std::string> parts;
    };
    // Line and column count from 1, and for a bad value they point into the value: in 2:22 the
    // column is that of the x in r="x". Two cases use numbers that a double holds but a float,
    // with its limit near 3.4e38, does not: 1e39 as a radius, and 1e9 scaled by 1e30. They fail as
    // artwork coordinates, while 1e400 already fails as a number.
    const std::vector<Case> cases = {
        {"not XML", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<path>", {"bad.svg:2:", "not well-formed XML"}},
        {"not XML at all", "just words", {"bad.svg:1:", "not well-formed XML"}},
        {"not SVG", "<html><body/></html>", {"bad.svg:1:1:", "not an SVG document: the root element is <html>"}},
        {"SVG in another namespace", "<svg xmlns=\"urn:other\"/>", {"not an SVG document", "urn:other"}},
        {"a number that does not parse",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <circle id=\"c7\" r=\"x\"/>\n</svg>",
         {"bad.svg:2:22:", "<circle id=\"c7\">", "attribute r, character 1", "expected a number"}},
        {"a number beyond double precision",
         Svg("", "<circle id=\"c8\" r=\"1e400\"/>"),
         {"<circle id=\"c8\">", "attribute r", "the number is beyond the range of double precision"}},
        {"a parenthesis missing inside a transform list",
         Svg("", "<g id=\"g\" transform=\"translate(1 scale(2)\"/>"),
         {"<g id=\"g\">", "attribute transform"}},
        {"an element without id",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"1x\"/></svg>",
         {"<circle>", "attribute r", "unknown unit 'x'"}},
        {"a bad transform",
         Svg("", "<path id=\"t\" transform=\"rotate(1,2)\" d=\"M0 0\"/>"),
         {"<path id=\"t\">", "attribute transform", "wrong number of values for rotate"}},
        {"an unknown transform",
         Svg("", "<g id=\"g\" transform=\"spin(3)\"/>"),
         {"<g id=\"g\">", "unknown transform 'spin'"}},
        {"a bad viewBox", Svg("viewBox=\"0 0 10\"", ""), {"<svg>", "attribute viewBox", "expected a number"}},
        {"a bad point list",
         Svg("", "<polygon id=\"q\" points=\"1 2 3\"/>"),
         {"<polygon id=\"q\">", "a point needs two numbers"}},
        {"an attribute given twice",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g style=\"\" style=\"\"/></svg>",
         {"bad.svg:2:1:", "not well-formed XML: attribute style is given twice"}},
        {"a radius beyond single precision",
         Svg("", "<ellipse id=\"big\" ry=\"1e39\"/>"),
         {"<ellipse id=\"big\">", "beyond the range of artwork coordinates"}},
        {"a scale beyond single precision",
         Svg("", "<g transform=\"scale(1e30)\"><path id=\"s\" d=\"M0 0L1e9 1\"/></g>"),
         {"<path id=\"s\">", "beyond the range of artwork coordinates"}},
        {"UTF-16", std::string("\xFF\xFE<\0s\0", 6), {"bad.svg", "UTF-16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectError(c.text, c.parts);
    }
    // The groups are closed properly, so the depth is the one thing wrong with this text. Ten
    // levels beyond the limit leave no doubt about whether the root counts as a level.
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < kMaxSvgNesting + 10; ++i) deep += "<g>";
    for (int i = 0; i < kMaxSvgNesting + 10; ++i) deep += "</g>";
    ExpectError(deep + "</svg>", {"nested more than"});
}

// Path data with an error part way is drawn up to the error, as SVG renderers do: the reader
// keeps what comes before it, says where it stopped, and writes the element back untouched.
TEST(SvgRead, PathDataWithAnErrorIsReadUpToTheError) {
    struct Case {
        const char* name;
        const char* d;
        size_t anchors;  // 0: nothing drawn, no art
        const char* warning;
    };
    // The character counts from 1 within the value, unlike the position of the path data parser,
    // which counts from 0. In the first case the value starts at column 32, so its character 17 is
    // column 48.
    const Case cases[] = {
        {"a bad number after a line", "M 0 0 L 5 5 L 5 x", 2,
         "bad.svg:2:48: <path id=\"p\">: attribute d, character 17: expected a number"},
        {"an unknown command", "M 0 0 C 1 1 2 2 3 3 X 9", 2, "character 21: unknown command 'X'"},
        {"an entity left unexpanded", "&xxe;", 0, "character 1: path data must begin with a move-to"},
        {"a coordinate that is no number", "M nan 5 L 1 1", 0, "character 3: expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <path id=\"p\" stroke=\"red\" d=\"") + c.d +
            "\"/><path id=\"q\" d=\"M 1 1 L 2 2\"/>\n</svg>\n";
        Document doc = ReadSvgText(text, "bad.svg");
        // Exactly one: the intact path q beside it must not add a warning of its own.
        ASSERT_EQ(doc.source->warnings.size(), 1u);
        EXPECT_NE(doc.source->warnings[0].find(c.warning), std::string::npos) << doc.source->warnings[0];
        EXPECT_NE(doc.source->warnings[0].find("drawn up to there"), std::string::npos);
        // Searched for by hand, because finding no such art is the expected result in the cases
        // that draw nothing.
        const Art* p = nullptr;
        for (const auto& [id, art] : doc.art)
            if (art.svgId == "p") p = &art;
        // A path with nothing before the error is skipped, and the warning says so.
        EXPECT_EQ(doc.source->warnings[0].find("it is skipped") != std::string::npos, c.anchors == 0)
            << doc.source->warnings[0];
        if (c.anchors == 0) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->segments.size(), c.anchors);
        }
        // Holds for the skipped path too: what was not understood stays in the file, up to the
        // last character.
        EXPECT_EQ(WriteSvgText(doc), text);
    }
}

// A function the end of the transform list leaves open is closed there, as CSS parsing has it.
TEST(SvgRead, TheEndOfATransformListClosesAnOpenFunction) {
    const Document open = ReadSvgText(
        Svg("viewBox=\"0 0 100 100\"", "<path id=\"p\" transform=\"translate(10, 20\" d=\"M0 0L1 1\"/>"), "t.svg");
    const Document closed = ReadSvgText(
        Svg("viewBox=\"0 0 100 100\"", "<path id=\"p\" transform=\"translate(10, 20)\" d=\"M0 0L1 1\"/>"), "t.svg");
    // Gathers the anchors of the whole document into one flat list, so that two documents can be
    // compared without matching their ids.
    const auto anchors = [](const Document& doc) {
        std::vector<float> xy;
        for (const auto& [id, art] : doc.art)
            for (const CWPathSegment& s : art.segments) xy.insert(xy.end(), {s.anchor.x, s.anchor.y});
        return xy;
    };
    EXPECT_EQ(anchors(open), anchors(closed));
    // Guards against both being wrong in the same way. The translation takes (1,1) to (11,21), and
    // 100 - 21 gives the 79. Whole numbers of this size are exact in single precision, so no
    // tolerance is needed.
    EXPECT_EQ(anchors(open), (std::vector<float>{10, 80, 11, 79}));
}

TEST(SvgRead, ExternalEntitiesStayUnexpanded) {
    const std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"file:///etc/hostname\">]>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>&xxe;</title><path id=\"p\" d=\"M0 0L1 1\"/></svg>\n";
    Document doc = ReadSvgText(text, "entity.svg");
    // An unchanged document would come back as its own source text, which proves little; marking
    // the art makes the writer produce it anew, and the entity and its declaration have to survive
    // that.
    MarkAllChanged(doc);
    const std::string out = WriteSvgText(doc);
    EXPECT_NE(out.find("<title>&xxe;</title>"), std::string::npos);
    EXPECT_NE(out.find("<!ENTITY xxe SYSTEM \"file:///etc/hostname\">"), std::string::npos);
}

TEST(SvgRead, AFileTooLargeIsRefusedBeforeItIsRead) {
    // The process id keeps two runs at the same time from using the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cw-large-" + std::to_string(::getpid()) + ".svg");
    {
        // A complete, valid SVG, so that before it is stretched nothing but its size can be the
        // reason for refusing it.
        WriteText(file, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        std::filesystem::resize_file(file, kMaxSvgFileBytes + 1);  // sparse: costs no disk
    }
    try {
        // The limit itself is still allowed as far as this test goes; the file is one byte over
        // it.
        ReadSvgFile(file);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const SvgError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string() + ": file too large"), std::string::npos)
            << error.what();
    }
    // Removing the file cleans up and also sets the next step up: the same path now names a
    // missing file, which has to give a different message, "cannot open" instead of "file too
    // large".
    std::filesystem::remove(file);
    try {
        ReadSvgFile(file);
        ADD_FAILURE() << "a missing file was read";
    } catch (const SvgError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string() + ": cannot open"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace cwtest

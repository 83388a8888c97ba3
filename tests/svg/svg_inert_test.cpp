// The drawing a page shows: what could run is taken out, everything else stays byte for byte.
#include "svg/svg_inert.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"

#include <gtest/gtest.h>

#include <string>

namespace cwtest {

using namespace wb;
namespace {

// Leaves the root open, so each test appends the closing tag itself. The xlink prefix is declared
// here for the cases that write xlink:href.
const std::string kOpen =
    R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 100">)";
const std::string kPath = R"(<path id="kept" d="M 0,0 L 10,10" stroke="#000"/>)";

struct ActiveCase {
    const char* what;
    // A fragment that declares the prefixes it uses beyond xlink, such as h and e, so that the
    // whole text is well-formed.
    std::string inside;  // put between the root's tags, next to a plain path
    std::string shown;   // what is left of it
};

// An attribute goes together with the white space before it, so <g onload="" id="g"/> becomes <g
// id="g"/> with one space. A script link loses the attribute and keeps the element with its
// content, while a set or animate element goes whole. The link spelled to hide decodes to a line
// feed and a tab around and inside "JaVaScript:", so it has to be judged after decoding and
// without regard to case.
TEST(InertSvg, WhatCouldRunIsTakenOutAndTheRestKept) {
    const ActiveCase cases[] = {
        {"a script", "<script>parent.hit=1</script>", ""},
        {"a script with a link", R"(<script xlink:href="/app.js"/>)", ""},
        {"an HTML script", R"(<h:script xmlns:h="http://www.w3.org/1999/xhtml">hit=1</h:script>)", ""},
        {"an image's onerror", R"(<image href="x" onerror="hit=1" width="5"/>)", R"(<image href="x" width="5"/>)"},
        {"a handler in any case, single-quoted", R"(<rect width="5" OnClick='a("b")' height="5"/>)",
         R"(<rect width="5" height="5"/>)"},
        {"an empty handler", R"(<g onload="" id="g"/>)", R"(<g id="g"/>)"},
        {"a prefixed handler", R"(<g xmlns:e="urn:e" e:onload="hit=1"/>)", R"(<g xmlns:e="urn:e"/>)"},
        {"HTML in a foreignObject",
         R"(<foreignObject><div xmlns="http://www.w3.org/1999/xhtml"><img src="x" onerror="hit=1"/></div></foreignObject>)",
         ""},
        {"HTML outside one", R"(<img xmlns="http://www.w3.org/1999/xhtml" src="x"/>)", ""},
        {"an animation's onbegin", R"(<animate attributeName="x" onbegin="hit=1" dur="1s"/>)", ""},
        {"an animation setting a link",
         R"(<a href="#"><set attributeName="href" to="javascript:hit=1"/><circle r="3"/></a>)",
         R"(<a href="#"><circle r="3"/></a>)"},
        {"a script link", R"(<a href="javascript:hit=1"><circle r="3"/></a>)", R"(<a><circle r="3"/></a>)"},
        {"a script link spelled to hide", "<a xlink:href=\" &#10;JaVa&#9;Script:hit=1\"><circle r=\"3\"/></a>",
         R"(<a><circle r="3"/></a>)"},
        {"a link that only looks like one", R"(<a href="javascript-notes.html"><circle r="3"/></a>)",
         R"(<a href="javascript-notes.html"><circle r="3"/></a>)"},
    };
    for (const ActiveCase& c : cases) {
        // The same path stands on both sides of the fragment, so a cut that runs too far either
        // way shows in the comparison.
        const std::string shown = InertSvgText(kOpen + kPath + c.inside + kPath + "</svg>");
        EXPECT_EQ(shown, kOpen + kPath + c.shown + kPath + "</svg>") << c.what;
    }
}

// The text element holds on="1" and javascript: as plain characters, which must not be taken for
// an attribute or a link. The XML declaration, the comment and the line breaks have to survive
// too.
TEST(InertSvg, ADrawingWithNothingActiveComesBackUnchanged) {
    const std::string drawing = "<?xml version=\"1.0\"?>\n<!-- one -->\n" + kOpen +
                                "\n  <g id=\"only\" style=\"display:inline\">" + kPath +
                                "<text>on=\"1\" javascript:</text></g>\n</svg>\n";
    EXPECT_EQ(InertSvgText(drawing), drawing);
}

TEST(InertSvg, WhatIsLeftStillReads) {
    const std::string shown = InertSvgText(kOpen + R"(<g onload="x"><script>1</script>)" + kPath + "</g></svg>");
    const Document document = ReadSvgText(shown, "shown.svg");
    // The root, the group and the path; the script element is gone.
    EXPECT_EQ(document.source->elements.size(), 3u);
}

}  // namespace
}  // namespace cwtest

// The shown document brought up to an edit in place, as the server does after each event, holds
// what a shown document made afresh from the edited drawing holds: the same items and svg parts
// in the same order, and the same again after the edit is undone.
#include "server/shown_document.h"
#include "model/document.h"
#include "svg/svg_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The raw string needs the ~ delimiter because the rect's fill contains a parenthesis followed by
// a quote, which would end a plain one. The edits below find objects by these ids, so renaming one
// means changing the cases too.
const char* const kDrawing =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="400" height="300" viewBox="0 0 400 300">
  <defs><linearGradient id="sky"><stop offset="0" stop-color="#f00"/></linearGradient></defs>
  <g id="ink" inkscape:groupmode="layer" inkscape:label="Ink">
    <path id="a" d="M 10,10 L 90,90" stroke="#000"/>
    <path id="b" d="M 10,20 L 90,90" stroke="#000"/>
    <text x="10" y="100">t</text>
    <path id="c" d="M 10,30 L 90,90" stroke="#000"/>
    <g id="grp"><path id="e" d="M 10,40 L 90,90" stroke="#00f"/><path id="f" d="M 10,50 L 90,90" stroke="#00f"/></g>
    <path id="d" d="M 10,60 L 90,90" stroke="#000"/>
    <rect id="r" x="5" y="5" width="40" height="40" fill="url(#sky)"/>
    <path id="g" d="M 10,70 L 90,90" stroke="#000"/>
  </g>
</svg>)~";

// A linear search by svg id, giving 0 when nothing matches. The helpers below do not check for
// that, so they must be given names that exist in the drawing.
wb::ArtId Named(const wb::Document& document, const std::string& id) {
    for (const auto& [artId, art] : document.art)
        if (art.svgId == id) return artId;
    return 0;
}

// Adds a horizontal two-point line from x 20 to x 200 to the last layer. The svg id is built from
// the art id, so it can be set only after addArt has returned.
wb::ArtId NewPath(wb::Document& document, float y) {
    wb::Art art;
    art.segments = {wb::cornerSegment(20, y), wb::cornerSegment(200, y)};
    art.paint = wb::defaultPaint();
    const wb::ArtId id = wb::addArt(document, art, document.layers.back().id);
    wb::findArt(document, id)->svgId = "cw-path-" + std::to_string(id);
    return id;
}

// Puts top-level art just above `below` in its layer.
void PlaceAbove(wb::Document& document, wb::ArtId id, wb::ArtId below) {
    // Both ids must be in this list, since neither find is checked against end(). A later place in
    // the list is higher: with a, b, c, n, putting n above b gives a, b, n, c.
    std::vector<wb::ArtId>& art = document.layers.back().art;
    art.erase(std::find(art.begin(), art.end(), id));
    // Searched only after the erase, which shifts the elements and invalidates iterators at and
    // past the erased one.
    art.insert(std::find(art.begin(), art.end(), below) + 1, id);
}

// Works for top-level art of the last layer, and takes children one level deep, which is enough
// for grp with its e and f.
void Remove(wb::Document& document, const std::string& name) {
    const wb::ArtId id = Named(document, name);
    std::vector<wb::ArtId>& art = document.layers.back().art;
    art.erase(std::find(art.begin(), art.end(), id));
    // The children go first because their list is read from the parent's own record, which the
    // next line erases.
    for (const wb::ArtId child : wb::findArt(std::as_const(document), id)->children) document.art.erase(child);
    document.art.erase(id);
}

void Move(wb::Document& document, const std::string& name, float dx) {
    wb::Art* art = wb::findArt(document, Named(document, name));
    // Anchor and both handles shift together, so the outline keeps its shape: with dx 5, a line
    // from 10,30 to 90,90 becomes 15,30 to 95,90.
    for (CWPathSegment& s : art->segments) s.anchor.x += dx, s.in.x += dx, s.out.x += dx;
    art->changed = true;
}

// Only the items are compared; other fields of the answer may differ between an updated and a
// fresh document without failing the test.
json Items(const wb::ShownDocument& shown) { return json::parse(shown.answer(std::nullopt))["items"]; }

TEST(ShownDocumentTest, AnEditMadeInPlaceShowsWhatAFreshWalkShows) {
    struct Case {
        const char* name;
        std::function<void(wb::Document&)> edit;
    };
    // Each edit changes a private copy of the drawing, so the cases do not depend on their order.
    const std::vector<Case> cases = {
        {"a path made on top", [](wb::Document& d) { NewPath(d, 150); }},
        {"two paths made on top", [](wb::Document& d) { NewPath(d, 150), NewPath(d, 160); }},
        {"the top path removed", [](wb::Document& d) { Remove(d, "g"); }},
        {"a path changed where it stands", [](wb::Document& d) { Move(d, "c", 5); }},
        {"a path inside a group changed", [](wb::Document& d) { Move(d, "e", 5); }},
        {"a path made above one in the middle", [](wb::Document& d) { PlaceAbove(d, NewPath(d, 150), Named(d, "c")); }},
        {"a path made above the svg part's object",
         [](wb::Document& d) { PlaceAbove(d, NewPath(d, 150), Named(d, "r")); }},
        {"a path in the middle removed", [](wb::Document& d) { Remove(d, "d"); }},
        {"the path the text follows removed", [](wb::Document& d) { Remove(d, "b"); }},
        {"two paths replaced by one",
         [](wb::Document& d) {
             // The new path is placed while grp is still in the layer, because PlaceAbove needs it
             // as a landmark. Once grp and d are gone, the new path stands between c and r.
             const wb::ArtId joined = NewPath(d, 150);
             PlaceAbove(d, joined, Named(d, "grp"));
             Remove(d, "grp");
             Remove(d, "d");
         }},
        {"a path hidden", [](wb::Document& d) { wb::findArt(d, Named(d, "a"))->userAttributes |= CW_ATTR_HIDDEN; }},
        {"the gradient's object changed", [](wb::Document& d) { Move(d, "r", 5); }},
        {"a path changed and one made", [](wb::Document& d) { Move(d, "a", 5), NewPath(d, 150); }},
    };
    // Stays const throughout: it is the starting state of every case and also the state that the
    // undo returns to.
    const wb::Document base = wb::ReadSvgText(kDrawing, "shown.svg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb::Document edited = base;
        c.edit(edited);
        wb::ShownDocument shown;
        shown.update(base);
        // Stops the test with the stated reason if the drawing is not shown as a canvas.
        ASSERT_TRUE(shown.canvas()) << shown.svgReason();
        // The same object that took in the base now receives the edited copy, so this is the
        // in-place path under test.
        EXPECT_EQ(shown.update(edited), wb::ShownDocument::Change::Drawn);
        // Has never seen the base, so its items cannot carry over anything from before the edit.
        wb::ShownDocument fresh;
        fresh.update(edited);
        EXPECT_EQ(Items(shown), Items(fresh)) << "after the edit";
        // The undo is played by handing the untouched base back to the object that showed the
        // edit, not by a call to the model.
        EXPECT_EQ(shown.update(base), wb::ShownDocument::Change::Drawn);
        wb::ShownDocument freshBase;
        freshBase.update(base);
        EXPECT_EQ(Items(shown), Items(freshBase)) << "after its undo";
    }
}

}  // namespace

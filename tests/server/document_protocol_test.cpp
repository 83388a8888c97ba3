// What the page is sent of the drawing: frames that stay small on a large drawing and carry the
// selection and the module's tools only to a page that lacks them; the document answer's mode and
// items (paint resolved as an SVG renderer would, nothing of the file's text but checked values);
// and deltas that bring an older copy to what a fresh copy holds, through edits, undo, redo, open.
#include "server_fixture.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using cwtest::WebServerTest;
using nlohmann::json;

// "Hundreds of bytes": a frame beyond what the module draws (its annotations).
constexpr size_t kSmallFrameBytes = 1024;

// Builds a pointer event in artwork points, where y runs up from the bottom of the page; the SVG
// files in these tests count y down from the top, so a point taken from a file has to be flipped
// first.
json Pointer(const char* type, double x, double y) { return {{"type", type}, {"x", x}, {"y", y}}; }
json Tool(const char* title) { return {{"type", "tool"}, {"title", title}}; }
json Event(const char* type) { return {{"type", type}}; }

// Turns the three counters of a frame into the form a page sends back under "seen". The keys
// change on the way: selectionRevision becomes "selection" and staticRevision becomes "static".
// The frame has to hold all three, since reading a missing key of a const json object is not
// defined.
json SeenOf(const json& frame) {
    return {{"revision", frame["revision"]},
            {"selection", frame["selectionRevision"]},
            {"static", frame["staticRevision"]}};
}

// The event is taken by value, so the caller's copy stays unstamped and can be sent again with
// another "seen" or with none.
json With(json event, const json& seen) {
    event["seen"] = seen;
    return event;
}

// A drawing of `n` short lines at places drawn from `seed`, in one layer; the first one runs from
// (100, 100) to (140, 100) in artwork points.
std::string Lines(int n, uint32_t seed) {
    // The fixed seed repeats the same engine output on each run. The distributions may map it
    // differently in another standard library, so a test should rely on the place of the first
    // line and not on those of the random ones.
    std::mt19937 random(seed);
    // Starts lie in 200 to 2800 and ends at most 20 further, so the random lines stay within 180
    // to 2820 in the file. The first line is at file y 2900, which leaves at least 80 points free
    // around it for a hover that can meet nothing else.
    std::uniform_real_distribution<double> place(200, 2800), step(-20, 20);
    std::string out =
        R"~(<svg xmlns="http://www.w3.org/2000/svg" width="3000" height="3000" viewBox="0 0 3000 3000">)~"
        "\n<g id=\"layer1\">\n<path id=\"first\" d=\"M 100,2900 L 140,2900\" fill=\"none\" stroke=\"#000\"/>\n";
    // Counts from 1 because the first line is already written: n = 10000 adds 9999 random ones.
    for (int k = 1; k < n; ++k) {
        const double x = place(random), y = place(random);
        out += "<path id=\"p" + std::to_string(k) + "\" d=\"M " + std::to_string(x) + "," + std::to_string(y) + " L " +
               std::to_string(x + step(random)) + "," + std::to_string(y + step(random)) +
               "\" style=\"fill:none;stroke:#000000;stroke-width:0.26458px\"/>\n";
    }
    return out + "</g>\n</svg>\n";
}

// Wraps a body in a page of 400 by 300, so artwork y is 300 minus the file's y: file y 250 is
// artwork y 50. The xlink prefix is declared here for bodies with a use element; the inkscape
// prefix is not, and a test that needs it inserts the declaration itself.
std::string Svg(const std::string& body) {
    return R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="300" viewBox="0 0 400 300">)~" +
           body + "</svg>\n";
}

// The page's copy of a canvas document, kept as the protocol says: items by id, ordered by their
// `after` links.
struct PageCopy {
    // The revision this copy stands at. It is what the test passes to DocumentAnswer to ask for
    // the changes since then.
    uint64_t revision = 0;
    std::string mode;
    // Keyed by id, so iterating gives the order of the ids and not the paint order; ordered()
    // recovers that from the links.
    std::map<std::string, json> items;

    // Brings the copy to the answer's revision. The three steps depend on their order: clear for a
    // full answer, then take out, then put in.
    void apply(const json& answer) {
        if (answer["full"].get<bool>()) items.clear();
        // Removals come before the new items, so an id named in both lists ends up held with its
        // new content. Erasing an id the copy does not hold does nothing.
        for (const json& id : answer["removed"]) items.erase(id.get<std::string>());
        // An item is replaced whole, its after link included. When something is put in or taken
        // out below an item, that item has to be sent again for its changed link even if its look
        // is the same.
        for (const json& item : answer["items"]) items[item["id"].get<std::string>()] = item;
        revision = answer["revision"].get<uint64_t>();
        mode = answer["mode"].get<std::string>();
    }

    // The items in paint order, following the after links from the bottom; empty when the links
    // do not make one chain through every item.
    std::vector<json> ordered() const {
        // Turns the links round. With a on the bottom and b after a, the map is "" -> a and a ->
        // b, and the walk below yields a, then b. Two items that claim the same place make emplace
        // fail, and the order is given up as empty.
        std::map<std::string, std::string> above;  // an item's id (or "" for the bottom) -> the item on it
        for (const auto& [id, item] : items)
            if (!above.emplace(item["after"].is_null() ? std::string() : item["after"].get<std::string>(), id).second)
                return {};
        std::vector<json> out;
        // Climbs from the bottom until no item lies on the last one. The size bound ends the walk
        // even if the links ran in a circle, one step after more items were collected than exist.
        for (auto next = above.find(""); next != above.end() && out.size() <= items.size();
             next = above.find(next->second))
            out.push_back(items.at(next->second));
        // A chain that is too short means some items cannot be reached from the bottom, for
        // example one whose after link names an id that was removed. An empty copy gives an empty
        // list as well.
        return out.size() == items.size() ? out : std::vector<json>{};
    }
};

// The first state event carries no "seen" and so gets everything. The gestures then repeat that
// frame's counters, and their frames must leave out what the page already holds, however large the
// drawing is.
TEST_F(WebServerTest, AMoveOnALargeDrawingIsASmallFrameWithoutTheDocument) {
    Start(Lines(10000, 23));
    const auto [status, first] = Post(Event("state"));
    ASSERT_EQ(status, 200) << first;
    for (const char* field : {"tools", "menuItems", "selection", "selectionBounds", "warnings"})
        EXPECT_TRUE(first.contains(field)) << "a page that holds nothing lacks " << field;
    // Stamped on all the gestures below, which is right as long as none of them changes the
    // drawing or the selection; the revision is compared after each one.
    const json seen = SeenOf(first);
    ASSERT_EQ(Post(With(Tool("CWR Trim"), seen)).first, 200);

    // A hover on the first line, which runs from x 100 to 140 at y 100, then a move, press, drag
    // and release in the middle of the page.
    const std::vector<json> gestures = {Pointer("move", 120, 100), Pointer("move", 1500, 1500),
                                        Pointer("down", 1500, 1500), Pointer("drag", 1510, 1505),
                                        Pointer("up", 1510, 1505)};
    for (const json& event : gestures) {
        SCOPED_TRACE(event.dump());
        // The raw text is kept because its length is what gets measured; the parse is told not to
        // throw, so a broken answer shows up as a failed check that it is an object, with the
        // start of the text printed.
        const std::string text = PostText(With(event, seen));
        const json frame = json::parse(text, nullptr, false);
        ASSERT_TRUE(frame.is_object()) << text.substr(0, 200);
        for (const char* field :
             {"svg", "items", "fileText", "tools", "menuItems", "selection", "selectionBounds", "warnings"})
            EXPECT_FALSE(frame.contains(field)) << field;
        EXPECT_EQ(frame["revision"], first["revision"]);
        // The module's annotations may grow with what it draws, so their serialized length is
        // taken off before the rest is held to the limit.
        EXPECT_LT(text.size() - frame["annotations"].dump().size(), kSmallFrameBytes) << text.substr(0, 400);
    }
    // The hover on the first line was drawn: the frame carried what the module draws.
    const json hover = Post(With(Pointer("move", 120, 100), seen)).second;
    // Guards the size check above: frames with no annotations at all would be small too and would
    // prove little.
    EXPECT_FALSE(hover["annotations"].empty()) << hover;
}

// Follows one page through three states of knowledge: up to date, behind by a selection, and
// holding nothing. What a frame carries depends on the counters sent along and not on which event
// was posted.
TEST_F(WebServerTest, TheSelectionAndTheToolsComeOnlyToAPageThatLacksThem) {
    Start(cwtest::kThreeLines);
    const json first = Post(Event("state")).second;
    // Kept unchanged through the test, so that it can be sent again after the selection as the
    // word of a page that is behind.
    const json seen = SeenOf(first);
    EXPECT_EQ(first["selection"], json::array());

    // The counters sent are from before the selection, so the answer to the select event itself
    // has to bring the new selection.
    const auto [status, selected] = Post(With({{"type", "select"}, {"ids", {"b"}}}, seen));
    ASSERT_EQ(status, 200) << selected;
    EXPECT_EQ(selected["selection"], json::array({"b"}));
    // The line from (110, 10) to (190, 90) in the file: artwork y is 100 minus the file's.
    EXPECT_EQ(selected["selectionBounds"]["each"]["b"], json::array({110, 90, 190, 10}));
    // The order is left, top, right, bottom with y up, so the second number is the larger y. With
    // one object selected the union equals that object's own bounds.
    EXPECT_EQ(selected["selectionBounds"]["union"], json::array({110, 90, 190, 10}));
    EXPECT_EQ(selected["revision"], first["revision"]) << "a selection is not a change of the drawing";
    // The selection has a counter of its own. If it moved the drawing's revision instead, a page
    // would have to ask for the document after a mere click.
    EXPECT_NE(selected["selectionRevision"], first["selectionRevision"]);
    EXPECT_FALSE(selected.contains("tools"));
    EXPECT_FALSE(selected.contains("menuItems"));

    const json upToDate = Post(With(Event("state"), SeenOf(selected))).second;
    EXPECT_FALSE(upToDate.contains("selection")) << upToDate;
    EXPECT_FALSE(upToDate.contains("selectionBounds"));
    // The old counters once more: the selection is newer than they say, so it is sent again
    // although another answer has already carried it.
    const json behind = Post(With(Event("state"), seen)).second;
    EXPECT_EQ(behind["selection"], json::array({"b"}));
    // With no counters the server cannot assume that the page holds anything, so tools and
    // selection both come.
    const json noSeen = Post(Event("state")).second;
    EXPECT_TRUE(noSeen.contains("tools"));
    EXPECT_TRUE(noSeen.contains("selection"));
}

// A drawing the edits below work on, in artwork points (y up from the bottom): a horizontal line
// at y 150 crossed by a vertical one at x 200, two lines end to end at y 50, and one on its own.
const std::string kEditDrawing = Svg(R"(
  <g id="ink" fill="none" stroke="#123456" stroke-width="2">
    <path id="h" d="M 20,150 L 380,150"/>
    <path id="v" d="M 200,20 L 200,280"/>
    <path id="p1" d="M 20,250 L 100,250"/>
    <path id="p2" d="M 100,250 L 180,250"/>
  </g>
  <path id="top" d="M 300,20 L 380,60" stroke="red"/>)");

// The same with the lines edited inside an svg part (a clipped group), and parts between the items.
const std::string kEditDrawingInParts = Svg(R"~(
  <defs><clipPath id="frame"><rect x="10" y="10" width="380" height="280"/></clipPath></defs>
  <path id="under" d="M 30,30 L 60,30" stroke="#000"/>
  <g id="ink" fill="none" stroke="#123456" stroke-width="2" clip-path="url(#frame)">
    <path id="h" d="M 20,150 L 380,150"/>
    <path id="v" d="M 200,20 L 200,280"/>
    <path id="p1" d="M 20,250 L 100,250"/>
    <path id="p2" d="M 100,250 L 180,250"/>
  </g>
  <text x="20" y="290">label</text>
  <path id="top" d="M 300,20 L 380,60" stroke="red"/>)~");

// The id h is also in the drawings edited before, on another line. A copy carried over the opening
// must therefore replace that item and drop the rest. The seeded selections of h find an object
// here too.
const std::string kOtherDrawing = Svg(R"(
  <path id="h" d="M 20,100 L 380,100" fill="none" stroke="#000"/>
  <rect id="box" x="50" y="50" width="100" height="80" fill="#abcdef"/>)");

// The ten events of one arc: the tool, then move, press and release at the centre, at the start to
// its right and at the end above it. Arc(60, 60, 30) clicks (60, 60), (90, 60) and (60, 90).
std::vector<json> Arc(double cx, double cy, double r) {
    return {Tool("CWR Arc center-start-end"), Pointer("move", cx, cy),
            Pointer("down", cx, cy),          Pointer("up", cx, cy),
            Pointer("move", cx + r, cy),      Pointer("down", cx + r, cy),
            Pointer("up", cx + r, cy),        Pointer("move", cx, cy + r),
            Pointer("down", cx, cy + r),      Pointer("up", cx, cy + r)};
}

// After each step two copies ask for what changed since their own revision, and both must then
// equal a copy fetched in full. The whole run is done on plain paths and again with the edited
// lines inside an svg part.
TEST_F(WebServerTest, DeltasBringAnOlderCopyToWhatAFreshCopyHolds) {
    for (const std::string& drawing : {kEditDrawing, kEditDrawingInParts}) {
        SCOPED_TRACE(drawing);
        Start(drawing);
        struct Step {
            std::string name;
            std::vector<json> events;
            bool changes = true;  // the drawing the page sees changes
        };
        // The fixed steps come first and in this order, since later ones need what earlier ones
        // left: the undos have the join and the trim to take back, and the redo has an undone step
        // to bring again.
        std::vector<Step> steps = {
            {"an arc made", Arc(60, 60, 30)},
            {"a line trimmed",
             {Tool("CWR Trim"),
              {{"type", "select"}, {"ids", {"v"}}},
              Pointer("move", 100, 150),
              Pointer("down", 100, 150),
              Pointer("up", 100, 150)}},
            {"two lines joined",
             {Event("selectionTool"),
              {{"type", "select"}, {"ids", {"p1", "p2"}}},
              {{"type", "menu"}, {"name", "CurvewrightJoinPaths"}},
              {{"type", "dialog"}, {"step", "press"}, {"item", 1}}}},
            {"undo", {Event("undo")}},
            {"undo again", {Event("undo")}},
            {"redo", {Event("redo")}},
            {"another arc", Arc(300, 220, 40)},
            {"another drawing opened", {{{"type", "open"}, {"svg", kOtherDrawing}, {"name", "other.svg"}}}},
            {"an arc on it", Arc(250, 220, 30)},
            {"its undo", {Event("undo")}},
        };
        // Then a seeded run of undo, redo, arcs and selections.
        std::mt19937 random(2323);
        // The choice uses the engine's raw output, which the standard fixes, so the same kinds of
        // step come in the same order with any library. These steps do not claim a change, because
        // an undo may have nothing to take back and a selection leaves the drawing alone.
        for (int k = 0; k < 12; ++k) {
            switch (random() % 4) {
                case 0:
                    steps.push_back({"undo " + std::to_string(k), {Event("undo")}, false});
                    break;
                case 1:
                    steps.push_back({"redo " + std::to_string(k), {Event("redo")}, false});
                    break;
                case 2:
                    // Centres fall in 40 to 339 across and 40 to 239 up; with a radius of 15 the
                    // three clicks stay on the page of 400 by 300.
                    steps.push_back(
                        {"arc " + std::to_string(k), Arc(40 + random() % 300, 40 + random() % 200, 15), false});
                    break;
                default:
                    steps.push_back({"select " + std::to_string(k), {{{"type", "select"}, {"ids", {"h"}}}}, false});
                    break;
            }
        }

        PageCopy copy, older;
        // Asked without a revision, the server answers with the complete document, which is what a
        // copy that holds nothing has to start from.
        copy.apply(DocumentAnswer());
        older = copy;
        int deltas = 0;
        for (size_t n = 0; n < steps.size(); ++n) {
            const Step& step = steps[n];
            SCOPED_TRACE(step.name);
            json frame;
            for (const json& event : step.events) {
                const auto [status, answer] = Post(event);
                // An undo or redo of the seeded run may find nothing to take back: refused, and the
                // drawing as it was.
                const bool nothingToTakeBack =
                    status == 422 && answer.value("error", std::string()).rfind("there is nothing to ", 0) == 0;
                // A 422 passes only with the message that there is nothing to undo or redo; any
                // other refusal ends the test and names the event.
                ASSERT_TRUE(status == 200 || nothingToTakeBack) << event << " -> " << answer;
                frame = answer;
            }
            // A step has to end with its dialog closed, or the next step's events would meet an
            // open one. After a refusal, frame is the error answer; it is not const, so reading an
            // absent "dialog" adds a null and the check holds.
            ASSERT_TRUE(frame["dialog"].is_null()) << frame;
            // The copy was brought up to date at the end of the step before, so its revision is
            // the one this step started from.
            if (step.changes) {
                EXPECT_NE(frame["revision"].get<uint64_t>(), copy.revision) << "the step changed nothing";
            }

            // The reference for this step, fetched after the last event and with no event posted
            // before the deltas are asked for, so that all of them describe the same state.
            const json fresh = DocumentAnswer();
            ASSERT_TRUE(fresh.is_object());
            ASSERT_EQ(fresh["mode"], "canvas") << fresh.value("reason", std::string());
            PageCopy full;
            full.apply(fresh);
            // The answer lists its items in paint order, so walking the links must give that very
            // list. This also rules out that ordered() returned its empty result for a broken
            // chain, which would make the comparisons below meaningless.
            ASSERT_EQ(full.ordered(), fresh["items"].get<std::vector<json>>())
                << "a full copy's after links give its order";

            for (PageCopy* held : {&copy, &older}) {
                const json delta = DocumentAnswer(held->revision);
                ASSERT_TRUE(delta.is_object());
                // A full answer is accepted as well, since the copy comes out right either way;
                // only the real deltas are counted for the check at the end.
                deltas += delta["full"].get<bool>() ? 0 : 1;
                held->apply(delta);
                EXPECT_EQ(held->revision, full.revision);
                // Compares whole items in paint order, so a stale field, a wrong link, a leftover
                // item and a missing one all show.
                EXPECT_EQ(held->ordered(), full.ordered())
                    << "from revision " << held->revision << ": " << delta.dump().substr(0, 600);
            }
            if (n % 3 == 2) older = copy;  // from here on, the older copy is a few steps behind again
        }
        // Ten fixed and twelve seeded steps with two copies make 44 answers for a drawing, and
        // more than ten of them must be deltas.
        EXPECT_GT(deltas, 10) << "the changes came as deltas, not only as full copies";
        // Gives the next drawing a fresh fixture within the same test. The pair has to end on
        // SetUp, because the framework calls TearDown once more when the test is over.
        TearDown();
        SetUp();
    }
}

// Each case gives the expected paint order, with "#" for a stretch sent as SVG. An object that
// cannot be drawn faithfully turns into a part in its own place; the svg mode, where the drawing
// is sent whole, is left for cases such as a style sheet or a doubled id.
TEST_F(WebServerTest, WhatACanvasCannotDrawFaithfullyIsSentAsSvg) {
    struct Case {
        const char* name;
        std::string body;
        const char* mode;
        std::vector<std::string> order;  // canvas: the ids in paint order, svg parts as "#"
        const char* root = "";           // attributes of the root element
    };
    // Drawn faithfully on its own, so a "#" in its place comes from what a case wraps around it.
    const std::string line = R"~(<path id="l" d="M 10,10 L 90,90" fill="none" stroke="#000"/>)~";
    const std::string over = R"~(<path id="o" d="M 10,90 L 90,10" fill="none" stroke="#000"/>)~";
    const std::vector<Case> cases = {
        {"plain paths and shapes",
         line + R"~(<rect id="r" x="1" y="1" width="5" height="5" fill="red"/><circle id="c" cx="50" cy="50" r="9"/>)~",
         "canvas",
         {"l", "r", "c"}},
        {"definitions and metadata nothing uses",
         R"~(<metadata><x/></metadata><defs><linearGradient id="g"/></defs><title>t</title>)~" + line,
         "canvas",
         {"l"}},
        {"a group scaled evenly", R"~(<g transform="scale(2) rotate(30)">)~" + line + "</g>", "canvas", {"l"}},
        {"a gradient fill",
         R"~(<defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs><path id="f" d="M 0,0 L 10,10 L 0,10 Z" fill="url(#g)"/>)~" +
             over,
         "canvas",
         {"#", "o"}},
        {"text", line + R"~(<text x="10" y="10">hello</text>)~" + over, "canvas", {"l", "#", "o"}},
        {"a clip path",
         R"~(<defs><clipPath id="k"><rect width="5" height="5"/></clipPath></defs><path id="l" d="M 0,0 L 10,10" stroke="#000" clip-path="url(#k)"/>)~",
         "canvas",
         {"#"}},
        {"a style sheet", R"~(<style>path { stroke: red }</style>)~" + line, "svg", {}},
        {"a group's opacity", R"~(<g opacity="0.5">)~" + line + "</g>" + over, "canvas", {"#", "o"}},
        {"a group stretched", over + R"~(<g transform="scale(2,1)">)~" + line + "</g>", "canvas", {"o", "#"}},
        {"an image",
         line + R"~(<image width="1" height="1" href="data:image/png;base64,AAAA"/>)~",
         "canvas",
         {"l", "#"}},
        {"a use", line + R"~(<use xlink:href="#l" x="5"/>)~", "canvas", {"l", "#"}},
        {"a filter",
         R"~(<path id="l" d="M 10,10 L 90,90" stroke="#000" style="filter:url(#blur)"/>)~",
         "canvas",
         {"#"}},
        {"a colour not read here",
         R"~(<path id="l" d="M 10,10 L 90,90" stroke="hsl(0, 100%, 50%)"/>)~",
         "canvas",
         {"#"}},
        {"a stroke width in millimetres",
         R"~(<path id="l" d="M 10,10 L 90,90" stroke="#000" stroke-width="1mm"/>)~",
         "canvas",
         {"#"}},
        {"two unfaithful objects in a row are one part",
         line + "<text>a</text><text>b</text>" + over,
         "canvas",
         {"l", "#", "o"}},
        {"a layer's opacity: its content is one part",
         over + R"~(<g inkscape:groupmode="layer" opacity="0.5">)~" + line + "<text>a</text></g>",
         "canvas",
         {"o", "#"}},
        {"the root's opacity", line + "<text>a</text>" + over, "svg", {}, R"~( opacity="0.5")~"},
        {"two paths with one id", line + line, "svg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string svg = Svg(c.body);
        // The first space follows "<svg", so the text lands among the root element's attributes.
        // The namespace has to be declared for the case with a layer, and a case can add an
        // attribute of the root the same way.
        svg.insert(svg.find(' '),
                   std::string(R"~( xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape")~") + c.root);
        Start(svg, "mode.svg");
        const json answer = DocumentAnswer();
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(answer["mode"], c.mode) << answer.value("reason", std::string());
        // The two modes exclude each other: either the whole drawing under "svg" and no items, or
        // items and no "svg" beside them. The order is compared for a canvas only.
        if (answer["mode"] == "svg") {
            EXPECT_TRUE(answer["items"].empty());
            EXPECT_NE(answer["svg"].get<std::string>().find("<svg"), std::string::npos);
        } else {
            EXPECT_FALSE(answer.contains("svg"));
            std::vector<std::string> order;
            for (const json& item : answer["items"]) {
                const std::string id = item["id"];
                order.push_back(item.contains("svg") ? "#" : id);
                if (!item.contains("svg")) continue;
                // The leading "#" keeps the ids of parts apart from those of items, since both
                // share one list and the after links refer to either.
                EXPECT_EQ(id[0], '#') << "a part's id is no item's";
                const std::string part = item["svg"];
                // Searching backwards from position 0 can match at the very start only, so this
                // asks whether the part begins with its own svg element.
                EXPECT_EQ(part.rfind("<svg", 0), 0u) << part;
                EXPECT_NE(part.find(R"~(viewBox="0 0 400 300")~"), std::string::npos) << "the file's own user space";
                EXPECT_FALSE(item["reason"].get<std::string>().empty());
            }
            // For a path, a text and a path the list is l, #, o. Two texts in a row still give a
            // single "#", so the number of parts is checked along with their places.
            EXPECT_EQ(order, c.order) << answer.dump();
        }
        TearDown();
        SetUp();
    }
}

// New art is shown where a save writes it: after the object before it, under the text the file has
// after that object.
TEST_F(WebServerTest, NewArtAmongSvgPartsIsShownWhereASaveWritesIt) {
    Start(Svg(R"~(<path id="l" d="M 10,10 L 90,90" stroke="#000"/><text x="10" y="10">t</text>)~"), "new.svg");
    for (const json& event : Arc(200, 150, 30)) ASSERT_EQ(Post(event).first, 200) << event;
    const json answer = DocumentAnswer();
    ASSERT_EQ(answer["mode"], "canvas") << answer.value("reason", std::string());
    std::vector<std::string> order;
    for (const json& item : answer["items"])
        order.push_back(item.contains("svg") ? "#" : item["id"].get<std::string>());
    // The line, the new arc and the text as a part. The arc's id is not known beforehand and is
    // taken from the middle place.
    ASSERT_EQ(order.size(), 3u) << answer.dump();
    EXPECT_EQ(order[0], "l");
    EXPECT_EQ(order[2], "#") << "the text stays above the new arc";
    const std::string saved = Drawing();
    // Compares places in the saved text. An id that is not in the file gives npos, the largest
    // value, so a save without the arc fails here too.
    EXPECT_LT(saved.find("id=\"" + order[1] + "\""), saved.find("<text")) << saved;
}

// An svg part carries what it refers to and is drawn in the place of the file's user space the
// file gives it: the definitions, the layer around it, the target of a use.
TEST_F(WebServerTest, AnSvgPartCarriesWhatItRefersTo) {
    // Position 4 is just behind "<svg", where the declaration of the inkscape prefix has to go for
    // the layer's attribute to be read.
    Start(Svg(R"~(<defs><linearGradient id="sky"><stop offset="0" stop-color="red"/></linearGradient></defs>)~"
              R"~(<path id="l" d="M 10,10 L 90,90" stroke="#000"/>)~"
              R"~(<g id="ink" inkscape:groupmode="layer" transform="translate(5,0)" fill="#00f">)~"
              R"~(<path id="m" d="M 10,10 L 90,90" stroke="#000"/><use xlink:href="#l" x="5"/>)~"
              R"~(<rect id="f" width="5" height="5" fill="url(#sky)"/></g>)~")
              .insert(4, R"~( xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape")~"),
          "parts.svg");
    const json answer = DocumentAnswer();
    ASSERT_EQ(answer["mode"], "canvas") << answer.value("reason", std::string());
    std::vector<std::string> parts;
    for (const json& item : answer["items"])
        if (item.contains("svg")) parts.push_back(item["svg"]);
    // The use and the rectangle with the gradient follow one another in the layer, so they share
    // one part; the two paths are items of their own.
    ASSERT_EQ(parts.size(), 1u) << answer.dump();
    const std::string& part = parts[0];
    // The pieces the part cannot do without: the gradient the rectangle is filled with, the path
    // the use points at, and the layer's own tag, whose transform moves both by 5 and whose fill
    // they inherit.
    for (const char* wanted : {R"~(<linearGradient id="sky">)~", R"~(<path id="l" d="M 10,10 L 90,90")~",
                               R"~(<g id="ink" inkscape:groupmode="layer" transform="translate(5,0)" fill="#00f">)~",
                               R"~(<use xlink:href="#l" x="5"/>)~", R"~(<rect id="f")~"})
        EXPECT_NE(part.find(wanted), std::string::npos) << wanted << " in " << part;
    // The path m is painted as an item already, and nothing in the part refers to it; a second
    // copy here would paint it twice. The path l is in the part because the use needs it.
    EXPECT_EQ(part.find(R"~(id="m")~"), std::string::npos) << "an item is not in the part: " << part;
    EXPECT_LT(part.find("<use"), part.find("<rect id=\"f\"")) << "the part keeps its paint order";
}

// Two outcomes are allowed. Where an attribute that matters for drawing holds something odd, the
// object is sent as a part and no item is made of it; where a canvas can pass the text over, the
// item is made without it.
TEST_F(WebServerTest, WhatAFileHidesInItsAttributesNeverReachesTheItems) {
    struct Case {
        const char* name;
        const char* body;
        const char* mode;  // "part": canvas, the object an svg part
    };
    const std::vector<Case> cases = {
        {"script after a colour",
         R"~(<path id="a" d="M 0,0 L 9,9" stroke="red;background:url(javascript:alert(1))"/>)~", "part"},
        {"an expression in a style", R"~(<path id="a" d="M 0,0 L 9,9" style="stroke:expression(alert(1))"/>)~", "part"},
        {"a quote in an id", R"~(<path id='a"onmouseover="alert(1)' d="M 0,0 L 9,9" stroke="#000"/>)~", "part"},
        {"markup in an id", R"~(<path id="&lt;script&gt;alert(1)&lt;/script&gt;" d="M 0,0 L 9,9" stroke="#000"/>)~",
         "part"},
        {"a quote after a colour", R"~(<path id="a" d="M 0,0 L 9,9" stroke="#ff0000&quot;"/>)~", "part"},
        {"markup in a property a canvas passes over",
         R"~(<path id="a" d="M 0,0 L 9,9" style="stroke:#f00;font-family:'&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;'"/>)~",
         "canvas"},
        {"a handler on a shape", R"~(<path id="a" d="M 0,0 L 9,9" stroke="#000" onclick="alert(1)"/>)~", "canvas"},
    };
    // Used with regex_match, which has to cover the whole value, so a good beginning with
    // something appended does not pass. Colours must come out as six lower-case hex digits, and
    // path data as absolute commands and numbers, with e, + and - for exponents and signs.
    const std::regex plainId("[A-Za-z0-9_.:-]+"), color("#[0-9a-f]{6}"), pathData("[MCLZ0-9 .e+-]*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Svg(c.body), "hostile.svg");
        httplib::Client client = Client();
        const httplib::Result result = client.Get("/api/document");
        ASSERT_TRUE(result);
        const json answer = json::parse(result->body);
        ASSERT_EQ(answer["mode"], "canvas") << answer.value("reason", std::string());
        json drawnFromItems = json::array();
        for (const json& item : answer["items"]) {
            if (!item.contains("svg")) {
                drawnFromItems.push_back(item);
                continue;
            }
            EXPECT_STREQ(c.mode, "part") << item;
            EXPECT_EQ(item["svg"].get<std::string>().find("onclick"), std::string::npos);
        }
        // Made a std::string first, since comparing two char pointers would compare addresses and
        // not text.
        if (std::string(c.mode) == "canvas") {
            EXPECT_EQ(drawnFromItems.size(), answer["items"].size());
            // The whole list is searched as text, so fields that have no pattern of their own
            // below are covered as well.
            const std::string text = drawnFromItems.dump();
            EXPECT_EQ(text.find("alert"), std::string::npos) << text;
            EXPECT_EQ(text.find("script"), std::string::npos) << text;
            for (const json& item : drawnFromItems) {
                EXPECT_TRUE(std::regex_match(item["id"].get<std::string>(), plainId)) << item;
                EXPECT_TRUE(std::regex_match(item["d"].get<std::string>(), pathData)) << item;
                for (const char* paint : {"fill", "stroke"})
                    EXPECT_TRUE(item[paint].is_null() || std::regex_match(item[paint].get<std::string>(), color))
                        << item;
            }
        } else {
            // The object must not be there twice, as a part and as an item; the list of plain
            // items is empty in these cases.
            EXPECT_TRUE(drawnFromItems.empty()) << drawnFromItems;
        }
        TearDown();
        SetUp();
    }
}

// Each case names the complete paint of its item, so a value that is missing fails and so does one
// that should have been left out as a default.
TEST_F(WebServerTest, ItemsCarryThePaintAnSvgRendererWouldUse) {
    struct Case {
        const char* name;
        std::string body;  // one drawn shape, id "s"
        json expected;     // fields of its item (others at their default)
    };
    // The outline shared by the cases, so one pair of d and bbox serves the whole table. The
    // scaled group writes other numbers that land on the same points: 5,80 doubled is 10,160 and
    // moved up by 150 is 10,10; 45,120 becomes 90,90.
    const std::string d = R"~(d="M 10,10 L 90,90")~";
    // How some values come about: 10% of 255 is 25.5, rounded to 26 or 1a, 20 is 14 and 300 is
    // clamped to ff; the alpha cc is 204 of 255, or 0.8. A dash list of odd length is repeated, so
    // 1 2 3 becomes six numbers, doubled by the group's scale like the width. Opacity goes into a
    // single paint, but stays apart with both fill and stroke, which would otherwise show through
    // each other where they overlap.
    const std::vector<Case> cases = {
        {"the defaults: a black fill", "<path id=\"s\" " + d + "/>", {{"fill", "#000000"}, {"stroke", nullptr}}},
        {"a group's fill inherited",
         "<g fill=\"#ff0000\"><path id=\"s\" " + d + "/></g>",
         {{"fill", "#ff0000"}, {"stroke", nullptr}}},
        {"style over attribute",
         "<path id=\"s\" " + d + " fill=\"blue\" style=\"fill:lime\"/>",
         {{"fill", "#00ff00"}, {"stroke", nullptr}}},
        {"currentColor",
         "<g color=\"teal\"><path id=\"s\" " + d + " fill=\"currentColor\"/></g>",
         {{"fill", "#008080"}, {"stroke", nullptr}}},
        {"rgb() with a percentage, clamped",
         "<path id=\"s\" " + d + " fill=\"rgb(10%, 20, 300)\"/>",
         {{"fill", "#1a14ff"}, {"stroke", nullptr}}},
        {"the object's opacity into its one paint",
         "<path id=\"s\" " + d + " fill=\"red\" opacity=\"0.5\"/>",
         {{"fill", "#ff0000"}, {"fillOpacity", 0.5}, {"stroke", nullptr}}},
        {"the opacity of fill and stroke together",
         "<path id=\"s\" " + d + " fill=\"red\" stroke=\"blue\" opacity=\"0.5\"/>",
         {{"fill", "#ff0000"}, {"stroke", "#0000ff"}, {"width", 1}, {"opacity", 0.5}}},
        {"a colour's alpha",
         "<path id=\"s\" " + d + " fill=\"none\" stroke=\"#0000ffcc\"/>",
         {{"fill", nullptr}, {"stroke", "#0000ff"}, {"width", 1}, {"strokeOpacity", 0.8}}},
        {"stroke settings inherited and scaled by the group",
         std::string("<g transform=\"translate(0,-150) scale(2)\" stroke-linecap=\"round\"><path id=\"s\" d=\"M 5,80 L "
                     "45,120\"") +
             " style=\"fill:none;stroke:#000;stroke-width:3px;stroke-dasharray:1 2 3;stroke-linejoin:bevel\"/></g>",
         {{"fill", nullptr},
          {"stroke", "#000000"},
          {"width", 6},
          {"cap", "round"},
          {"join", "bevel"},
          {"dash", {2, 4, 6, 2, 4, 6}}}},
        {"evenodd",
         "<path id=\"s\" " + d + " fill-rule=\"evenodd\"/>",
         {{"fill", "#000000"}, {"fillRule", "evenodd"}, {"stroke", nullptr}}},
        {"inherit",
         "<g stroke=\"#010203\"><path id=\"s\" " + d + " fill=\"none\" stroke=\"inherit\"/></g>",
         {{"fill", nullptr}, {"stroke", "#010203"}, {"width", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second path that is not displayed goes along with each shape; the count of one item
        // below shows that it was left out.
        Start(Svg(c.body + R"~(<path id="gone" d="M 1,1 L 2,2" stroke="#000" display="none"/>)~"), "paint.svg");
        const json answer = DocumentAnswer();
        ASSERT_EQ(answer["mode"], "canvas") << answer.value("reason", std::string());
        ASSERT_EQ(answer["items"].size(), 1u) << "hidden art is no item: " << answer["items"];
        json item = answer["items"][0];
        EXPECT_EQ(item["id"], "s");
        // The file's y of 10 and 90 become 290 and 210 in artwork points on a page 300 high.
        EXPECT_EQ(item["d"], "M 10 290 L 90 210");
        // The smaller y comes first here, unlike in selectionBounds, which gives the top before
        // the bottom.
        EXPECT_EQ(item["bbox"], json::array({10, 210, 90, 290}));
        // Takes away what was just checked, and the link, so that what is left is the paint alone
        // and can be compared as a whole.
        for (const char* gone : {"id", "after", "d", "bbox"}) item.erase(gone);
        EXPECT_EQ(item, c.expected);
        TearDown();
        SetUp();
    }
}

// The cases run in order on one server, and some depend on the one before: the view change has to
// keep the anchor found by the move, and Escape has to clear the one found by the press.
TEST_F(WebServerTest, TheFrameSaysWhatThePointerSnappedTo) {
    Start(cwtest::kThreeLines);  // line a runs from (10, 90) to (90, 10) in artwork points
    ASSERT_EQ(Post(Tool("CWR Arc by three points")).first, 200);
    struct Case {
        const char* name;
        json event;
        json snap;  // null: no target shown
    };
    // The pointer is put one point off in x and y. On the outline the answer is the foot of the
    // perpendicular: line a is x + y = 100, and (31, 71) is over by 2, so 1 comes off each and
    // gives (30, 70).
    const Case cases[] = {
        {"an anchor", Pointer("move", 11, 91), {{"kind", "anchor"}, {"point", {10, 90}}}},
        {"a view change keeps it",
         {{"type", "view"}, {"zoom", 1}, {"width", 300}, {"height", 100}, {"left", 0}, {"top", 100}},
         {{"kind", "anchor"}, {"point", {10, 90}}}},
        {"a midpoint", Pointer("move", 51, 51), {{"kind", "midpoint"}, {"point", {50, 50}}}},
        {"on the outline", Pointer("move", 31, 71), {{"kind", "path"}, {"point", {30, 70}}}},
        {"a page corner", Pointer("move", 299, 99), {{"kind", "page corner"}, {"point", {300, 100}}}},
        {"the pressed anchor", Pointer("down", 89, 11), {{"kind", "anchor"}, {"point", {90, 10}}}},
        {"Escape leaves no target behind", Event("escape"), nullptr},
        {"nothing near", Pointer("move", 250, 95), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, frame] = Post(c.event);
        ASSERT_EQ(status, 200) << frame;
        // The key must be there even when nothing is snapped to; null says that there is no
        // target, which a page can tell from a frame that does not speak of it.
        ASSERT_TRUE(frame.contains("snap")) << frame;
        if (c.snap.is_null()) {
            EXPECT_TRUE(frame["snap"].is_null()) << frame["snap"];
            continue;
        }
        ASSERT_TRUE(frame["snap"].is_object()) << frame["snap"];
        EXPECT_EQ(frame["snap"]["kind"], c.snap["kind"]);
        // Axis 0 is x and axis 1 is y. The points are computed by the server, so they are compared
        // with a small tolerance and not for equality.
        for (int axis : {0, 1})
            EXPECT_NEAR(frame["snap"]["point"][axis].get<double>(), c.snap["point"][axis].get<double>(), 1e-3);
    }
}

}  // namespace

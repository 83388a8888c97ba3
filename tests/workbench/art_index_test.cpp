// The hit test and snapping look only at the art near the pointer (the host's spatial index);
// they must answer exactly what a scan of every path answers: the same hit, the same snapped
// point, the same winner between equally near targets. Seeded random drawings, changed through
// the suites and by undo and redo between the queries, are compared with such a scan written
// here from the host rules.
#include "bench_test.h"

#include "suites/host_geometry.h"  // the host's curve geometry, which the reference scan shares

#include <cmath>
#include <cstring>
#include <random>

namespace cwtest {
namespace {

// The reach of the pointer, measured on the screen: distances are multiplied by the zoom before
// they meet it. At zoom 1 it spans 4 document points, at 0.25 it spans 16, and at 3 only about
// 1.33.
constexpr double kRadiusPixels = 4.0;

// Attributes count from the art itself up through its containers, so a hidden group takes its
// members with it. Hit tests pass true for includeLocked and skip locked art; snapping passes
// false, because locked art still serves as a target.
bool hiddenOrLocked(const wb::Document& doc, const wb::Art& art, bool includeLocked) {
    const int32_t bits = CW_ATTR_HIDDEN | (includeLocked ? CW_ATTR_LOCKED : 0);
    for (const wb::Art* a = &art; a != nullptr; a = a->parent != 0 ? wb::findArt(doc, a->parent) : nullptr)
        if ((a->userAttributes & bits) != 0) return true;
    const wb::Layer* layer = wb::findLayer(doc, art.layer);
    // Art whose layer can't be found is left out, like art on a hidden layer.
    return layer == nullptr || !layer->visible || (includeLocked && layer->locked);
}

// The coordinates are widened to double before subtracting, so the difference isn't rounded to
// float. Near the edge of the reach, such rounding could change which target counts.
double viewDistance(CWRealPoint a, CWRealPoint b, double zoom) {
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy) * zoom;
}

// Every path of the subtree (or of the document), topmost first.
std::vector<const wb::Art*> pathsTopFirst(const wb::Document& doc, wb::ArtId root) {
    // Holds the ids bottom to top, each container before its children; the loop at the end reads
    // it backwards. A root of 0 means the whole document.
    std::vector<wb::ArtId> order;
    if (root == 0) {
        order = wb::paintOrder(doc);
    } else {
        std::vector<wb::ArtId> stack{root};
        while (!stack.empty()) {
            const wb::ArtId id = stack.back();
            stack.pop_back();
            order.push_back(id);
            const wb::Art* a = wb::findArt(doc, id);
            // Children are pushed last to first so that the first one is popped next. A group 9
            // with children 1 and 2 gives the order 9, 1, 2, which read backwards is 2, 1, 9: the
            // topmost child leads.
            for (auto it = a->children.rbegin(); it != a->children.rend(); ++it) stack.push_back(*it);
        }
    }
    std::vector<const wb::Art*> out;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (const wb::Art* a = wb::findArt(doc, *it); a->type == CW_ART_PATH) out.push_back(a);
    return out;
}

// Works in two passes over the same paths, topmost first: anchors, then outlines. An anchor within
// reach wins over every outline, even a nearer one on a path above it.
CWHitData referenceHit(const wb::Workbench& bench, double zoom, CWRealPoint p, wb::ArtId root) {
    const wb::Document& doc = bench.document();
    std::vector<const wb::Art*> paths;
    for (const wb::Art* a : pathsTopFirst(doc, root))
        if (!hiddenOrLocked(doc, *a, true)) paths.push_back(a);
    CWHitData hit{};
    // Starts at the full reach, so one comparison serves as both the limit and the best so far.
    double best = kRadiusPixels;
    bool found = false;
    for (const wb::Art* a : paths)
        for (size_t i = 0; i < a->segments.size(); ++i) {
            const double d = viewDistance(a->segments[i].anchor, p, zoom);
            // The first candidate may lie exactly at the limit, but later ones must be strictly
            // nearer. With two anchors both 3 pixels away the earlier one stays, which is the one
            // on the upper path.
            if (d <= best && (!found || d < best)) {
                found = true;
                best = d;
                hit = CWHitData{
                    1, CW_HIT_ANCHOR, static_cast<int16_t>(i), bench.artHandle(a->id), 0, a->segments[i].anchor, 0.0f};
            }
        }
    // Outlines are tried only when no anchor was in reach, so best is still the full radius when
    // the second pass begins.
    if (found) return hit;
    for (const wb::Art* a : paths)
        for (int k = 0; k < static_cast<int>(a->segments.size()); ++k)
            if (std::optional<wb::Cubic> piece = wb::pathPiece(*a, k)) {
                // The distance comes back squared and in document units, so the root is taken
                // before the zoom is applied. A squared distance of 4 at zoom 3 is 6 pixels, out
                // of reach.
                const auto [t, squared] = wb::nearestOnCubic(*piece, p);
                const double d = std::sqrt(squared) * zoom;
                if (d <= best && (!found || d < best)) {
                    found = true;
                    best = d;
                    hit = CWHitData{1,
                                    CW_HIT_SEGMENT,
                                    static_cast<int16_t>(k),
                                    bench.artHandle(a->id),
                                    0,
                                    wb::cubicPoint(*piece, t),
                                    static_cast<float>(t)};
                }
            }
    // With nothing in reach this is still the zeroed record, and the host's answer must equal that
    // too.
    return hit;
}

// Snapping to the art and the page (letters A, M, F and P; no custom constraints are set).
wb::SnapResult referenceSnap(const wb::Document& doc, double zoom, CWRealPoint cursor, const char* control) {
    // Letters are matched by case, so the lower-case v, i and o in the control strings switch on
    // nothing here.
    auto on = [&](char c) { return std::strchr(control, c) != nullptr; };
    struct Best {
        bool found = false;
        double d = 0;
        CWRealPoint p{};
        std::string target;
        // Keeps the nearest candidate within reach, and the earlier of two equally near ones. The
        // order of the calls below therefore settles ties: anchors, then midpoints, then the page.
        // The whole record is replaced at once, so point, distance and name always belong
        // together.
        void consider(CWRealPoint q, CWRealPoint cur, double z, const char* name) {
            const double dq = viewDistance(q, cur, z);
            if (dq <= kRadiusPixels && (!found || dq < d)) *this = Best{true, dq, q, name};
        }
    } points, lines;
    std::vector<const wb::Art*> paths;
    // Paths are taken in paint order here, not topmost first as in the hit test, so among equally
    // near targets of one kind the path painted earlier wins.
    for (wb::ArtId id : wb::paintOrder(doc))
        if (const wb::Art* a = wb::findArt(doc, id); a->type == CW_ART_PATH && !hiddenOrLocked(doc, *a, false))
            paths.push_back(a);
    if (on('A'))
        for (const wb::Art* a : paths)
            for (const CWPathSegment& s : a->segments) points.consider(s.anchor, cursor, zoom, "anchor");
    // The midpoint is the curve at parameter 0.5, which on an uneven curve is not half of its
    // length.
    if (on('M'))
        for (const wb::Art* a : paths)
            for (int k = 0; k < static_cast<int>(a->segments.size()); ++k)
                if (auto piece = wb::pathPiece(*a, k))
                    points.consider(wb::cubicPoint(*piece, 0.5), cursor, zoom, "midpoint");
    // The page offers its four corners and its centre, but not its edges.
    if (on('F')) {
        const CWRealRect& g = doc.page;
        for (CWRealPoint q :
             {CWRealPoint{g.left, g.top}, CWRealPoint{g.right, g.top}, CWRealPoint{g.right, g.bottom},
              CWRealPoint{g.left, g.bottom}, CWRealPoint{(g.left + g.right) / 2, (g.top + g.bottom) / 2}})
            points.consider(q, cursor, zoom, "page");
    }
    if (on('P'))
        for (const wb::Art* a : paths)
            for (int k = 0; k < static_cast<int>(a->segments.size()); ++k)
                if (auto piece = wb::pathPiece(*a, k))
                    lines.consider(wb::cubicPoint(*piece, wb::nearestOnCubic(*piece, cursor).first), cursor, zoom,
                                   "path");
    // Any point target in reach beats the outlines, however near they are: an anchor 3.9 pixels
    // away wins over an outline 0.1 pixels away.
    const Best& chosen = points.found ? points : lines;
    // Without a target the result carries the cursor itself, unchanged, and an empty name.
    return chosen.found ? wb::SnapResult{true, chosen.target, chosen.p, ""} : wb::SnapResult{false, "", cursor, ""};
}

// Coordinates on a half-point grid, so that anchors of different paths coincide and equally
// near targets are common.
struct Drawing {
    // The single source of chance for the drawing, the probes and the changes. Adding or removing
    // one draw shifts everything that follows it for the same seed.
    std::mt19937 rng;
    explicit Drawing(uint32_t seed) : rng(seed) {}
    // Gives 0 to n - 1; n must be positive, since the remainder by zero is undefined. The plain
    // remainder is used because the results of the standard distributions differ between
    // libraries.
    int below(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
    // Runs from 0 to 399.5 in steps of 0.5, values a float holds exactly, so coinciding anchors
    // compare equal.
    float coordinate() { return static_cast<float>(below(800)) / 2.0f; }
    CWRealPoint point() { return CWRealPoint{coordinate(), coordinate()}; }
    CWPathSegment segment() {
        const CWRealPoint a = point();
        if (below(3) == 0) return corner(a.x, a.y);
        // The handles lie opposite each other at equal distance from the anchor, each offset a
        // whole number from -30 to 29.
        const float hx = static_cast<float>(below(60) - 30), hy = static_cast<float>(below(60) - 30);
        return smooth(a, {a.x - hx, a.y - hy}, {a.x + hx, a.y + hy});
    }
    // One to five segments, so paths of a single anchor occur as well.
    std::vector<CWPathSegment> segments() {
        std::vector<CWPathSegment> out(1 + static_cast<size_t>(below(5)));
        for (CWPathSegment& s : out) s = segment();
        return out;
    }
};

void buildDrawing(wb::Document& d, Drawing& r) {
    // The page is a 400 by 400 square around the same range as the random coordinates, so its
    // corners and centre (200, 200) compete with the art when snapping.
    d.page = CWRealRect{0, 400, 400, 0};
    const wb::LayerId hiddenLayer = wb::addLayer(d, "Hidden");
    wb::findLayer(d, hiddenLayer)->visible = false;
    const wb::LayerId lockedLayer = wb::addLayer(d, "Locked");
    wb::findLayer(d, lockedLayer)->locked = true;
    // The current layer is listed three times, so about three paths in five land on it and one in
    // five on each of the other two.
    const wb::LayerId layers[] = {d.currentLayer, d.currentLayer, d.currentLayer, hiddenLayer, lockedLayer};
    std::vector<wb::ArtId> paths;
    for (int n = 0; n < 80; ++n) {
        std::vector<CWPathSegment> segments = r.segments();
        if (!paths.empty() && r.below(6) == 0)  // the same path twice: every target ties
            segments = d.art.at(paths[static_cast<size_t>(r.below(static_cast<int>(paths.size())))]).segments;
        const wb::ArtId id = addSegments(d, segments, r.below(3) == 0, layers[r.below(5)]);
        if (r.below(10) == 0) d.art.at(id).userAttributes |= r.below(2) == 0 ? CW_ATTR_HIDDEN : CW_ATTR_LOCKED;
        paths.push_back(id);
    }
    // A few groups and compound paths of neighbours in the same layer, one of them hidden.
    for (int g = 0; g < 6; ++g) {
        // The start stays at least four below the count, so three neighbours always exist: with 80
        // paths it is at most 76 and the last member at most 78.
        const size_t at = static_cast<size_t>(r.below(static_cast<int>(paths.size()) - 3));
        std::vector<wb::ArtId> members;
        for (size_t i = at; i < at + 3; ++i)
            if (d.art.at(paths[i]).layer == d.art.at(paths[at]).layer && d.art.at(paths[i]).parent == 0)
                members.push_back(paths[i]);
        // When all three candidates already have a parent there is nothing to group, so a drawing
        // may end up with fewer than six containers.
        if (members.empty()) continue;
        const wb::ArtId group = addContainer(d, g % 2 == 0 ? CW_ART_GROUP : CW_ART_COMPOUND_PATH, members);
        if (g == 3) d.art.at(group).userAttributes |= CW_ATTR_HIDDEN;
    }
}

// Pointer positions: on anchors, near outlines (within a few points) and anywhere.
std::vector<CWRealPoint> probes(const wb::Document& doc, Drawing& r, int count) {
    // Hidden and locked paths stay in this list on purpose: a pointer placed on one shows whether
    // the host wrongly answers with it. At least one path must have an anchor, or there is nothing
    // to draw from.
    std::vector<const wb::Art*> paths;
    for (const auto& [id, a] : doc.art)
        if (a.type == CW_ART_PATH && !a.segments.empty()) paths.push_back(&a);
    std::vector<CWRealPoint> out;
    for (int i = 0; i < count; ++i) {
        const wb::Art& a = *paths[static_cast<size_t>(r.below(static_cast<int>(paths.size())))];
        const CWPathSegment& s = a.segments[static_cast<size_t>(r.below(static_cast<int>(a.segments.size())))];
        switch (i % 3) {
            case 0:
                out.push_back(s.anchor);
                break;
            // Each axis moves by -4.5 to 4.5 points in steps of 0.75. At zoom 1 that falls on both
            // sides of the reach: 3.75 along one axis is inside, 4.5 is outside.
            case 1:
                out.push_back({s.anchor.x + static_cast<float>(r.below(13) - 6) * 0.75f,
                               s.anchor.y + static_cast<float>(r.below(13) - 6) * 0.75f});
                break;
            default:
                out.push_back(r.point());
                break;
        }
    }
    return out;
}

// The host's replies for one pointer position; snaps holds one entry per string of kControls, in
// the same order.
struct Answer {
    CWHitData all{}, paths{}, inside{};
    wb::ArtId root = 0;
    std::vector<wb::SnapResult> snaps;
};

// The lone letters matter: with A in the string, an anchor in reach can hide a wrong midpoint, and
// any point target hides a wrong outline.
const char* const kControls[] = {"ATFPLM v i o", "ATFPv i o", "Av", "M", "P"};

// The suites are called from within a message, as a tool would call them, so ask and change each
// install a handler and then send the pointer event that triggers it. expectAsScan sets the
// replies beside the reference functions.
class ArtIndexTest : public BenchTest {
protected:
    // What the host answers at p: hit tests of the whole document (both requests) and of one
    // container or path, and snapTrack with each control string.
    Answer ask(CWRealPoint p, wb::ArtId root) {
        Answer answer;
        answer.root = root;
        handle([&](const Message& m, Suites& s) {
            if (!m.is(CW_CALLER_TOOL, CW_SEL_TRACK_CURSOR)) return CW_OK;
            // A null art searches the whole document, a handle only that art. The data is copied
            // out before the reference is released.
            auto hit = [&](CWArt only, int32_t request, CWHitData& out) {
                CWHitRef ref = nullptr;
                EXPECT_EQ(s.hit().hitTest(only, &m.tool().cursor, request, &ref), CW_OK);
                EXPECT_EQ(s.hit().hitGetData(ref, &out), CW_OK);
                s.hit().hitRelease(ref);
            };
            hit(nullptr, CW_HIT_REQUEST_ALL, answer.all);
            hit(nullptr, CW_HIT_REQUEST_PATHS, answer.paths);
            hit(toHandle(root), CW_HIT_REQUEST_ALL, answer.inside);
            CWDocumentView view = nullptr;
            s.view().viewGetCurrent(nullptr, &view);
            // lastSnap is read right after each snapTrack call, so that each entry belongs to its
            // own control string.
            for (const char* control : kControls) {
                CWRealPoint snapped{};
                EXPECT_EQ(s.snap().snapTrack(view, &m.tool().cursor, m.tool().event, control, &snapped), CW_OK);
                answer.snaps.push_back(bench().lastSnap());
            }
            return CW_OK;
        });
        // Sending the move runs the handler above, which fills answer; it has to come before the
        // return.
        bench().trackCursor(p.x, p.y);
        return answer;
    }

    // Changes through the suites, inside a message, as a tool makes them.
    void change(Drawing& r) {
        handle([&](const Message& m, Suites& s) {
            if (!m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) return CW_OK;
            // Holds the art that may be edited, neither hidden nor locked. The steps below keep it
            // current by adding new ids and erasing disposed ones, so a later step never picks art
            // that is gone.
            std::vector<wb::ArtId> paths;
            for (const auto& [id, a] : bench().document().art)
                if (a.type == CW_ART_PATH && !hiddenOrLocked(bench().document(), a, true)) paths.push_back(id);
            auto any = [&] { return toHandle(paths[static_cast<size_t>(r.below(static_cast<int>(paths.size())))]); };
            for (int step = 0; step < 6; ++step) {
                switch (r.below(6)) {
                    case 0: {  // move an anchor
                        CWArt path = any();
                        int16_t count = 0;
                        s.path().pathGetSegmentCount(path, &count);
                        // An empty path has no index to pick. The break leaves only the switch,
                        // and the loop goes on with the next step.
                        if (count == 0) break;
                        const CWPathSegment segment = r.segment();
                        s.path().pathSetSegments(path, static_cast<int16_t>(r.below(count)), 1, &segment);
                        break;
                    }
                    case 1: {  // a new path on top
                        CWArt made = nullptr;
                        if (s.art().artNew(CW_ART_PATH, CW_PLACE_ABOVE, nullptr, &made) != CW_OK) break;
                        const std::vector<CWPathSegment> segments = r.segments();
                        // The count is set first so that the path has room for all the segments
                        // written next.
                        s.path().pathSetSegmentCount(made, static_cast<int16_t>(segments.size()));
                        s.path().pathSetSegments(made, 0, static_cast<int16_t>(segments.size()), segments.data());
                        paths.push_back(idOf(made));
                        break;
                    }
                    case 2: {  // a copy below the original: the original stays on top
                        // The copy matches its source at every anchor and outline, so only the
                        // stacking order decides the hit, and the source must win.
                        CWArt source = any(), copy = nullptr;
                        if (s.art().artDuplicate(source, CW_PLACE_BELOW, source, &copy) == CW_OK)
                            paths.push_back(idOf(copy));
                        break;
                    }
                    case 3: {
                        // Moves by -4 to 4 points across and always half a point along the other
                        // axis, so the art never stays in place and its coordinates keep to the
                        // half-point grid.
                        const CWRealMatrix shift{1, 0, 0, 1, static_cast<float>(r.below(9) - 4), 0.5f};
                        s.transform().transformArt(any(), &shift, 1.0f, CW_TRANSFORM_OBJECTS);
                        break;
                    }
                    case 4: {
                        CWArt path = any();
                        int32_t closed = 0;
                        s.path().pathGetClosed(path, &closed);
                        // Flipping the state adds or removes the piece between the last and first
                        // anchors, so outlines and midpoints change while the anchors stay.
                        s.path().pathSetClosed(path, closed == 0 ? 1 : 0);
                        break;
                    }
                    default: {
                        // Keeps the drawing from running out of editable paths over many rounds,
                        // as the other steps need one to pick.
                        if (paths.size() < 10) break;
                        const size_t at = static_cast<size_t>(r.below(static_cast<int>(paths.size())));
                        s.art().artDispose(toHandle(paths[at]));
                        paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(at));
                        break;
                    }
                }
            }
            return CW_OK;
        });
        // The press runs the six steps; the handler ignores the release and never reads the
        // position.
        bench().mouseDown(10, 10);
        bench().mouseUp(10, 10);
    }

    void expectAsScan(const std::vector<CWRealPoint>& points, const std::string& where, Drawing& r) {
        const wb::Document& doc = bench().document();
        std::vector<wb::ArtId> containers;
        // Every piece of art can become the root of a limited hit test, including groups, hidden
        // art and single paths.
        for (const auto& [id, a] : doc.art) containers.push_back(id);
        const double zoom = bench().view().zoom;
        for (size_t i = 0; i < points.size(); ++i) {
            const CWRealPoint p = points[i];
            const wb::ArtId root = containers[static_cast<size_t>(r.below(static_cast<int>(containers.size())))];
            const Answer got = ask(p, root);
            const std::string at = where + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            auto same = [&](const CWHitData& a, const CWHitData& b, const char* which) {
                // Compared without tolerance: both sides use the same curve geometry, so even a
                // slight difference in t or the point means another target or another calculation.
                EXPECT_TRUE(a.present == b.present && a.kind == b.kind && a.index == b.index && a.art == b.art &&
                            a.point.x == b.point.x && a.point.y == b.point.y && a.t == b.t)
                    << which << " " << at << ": art " << idOf(a.art) << " kind " << a.kind << " index " << a.index
                    << ", a scan finds art " << idOf(b.art) << " kind " << b.kind << " index " << b.index;
            };
            // One scan serves both whole-document requests, which must agree because only paths
            // are ever hit.
            const CWHitData scan = referenceHit(bench(), zoom, p, 0);
            same(got.all, scan, "hit test");
            same(got.paths, scan, "hit test of paths");
            same(got.inside, referenceHit(bench(), zoom, p, root), "hit test inside one art");
            for (size_t c = 0; c < std::size(kControls); ++c) {
                const wb::SnapResult want = referenceSnap(doc, zoom, p, kControls[c]);
                const wb::SnapResult& snap = got.snaps[c];
                EXPECT_TRUE(snap.snapped == want.snapped && snap.target == want.target &&
                            snap.point.x == want.point.x && snap.point.y == want.point.y)
                    << "snap \"" << kControls[c] << "\" " << at << ": " << snap.target << " (" << snap.point.x << ", "
                    << snap.point.y << "), a scan finds " << want.target << " (" << want.point.x << ", " << want.point.y
                    << ")";
            }
        }
    }
};

TEST_F(ArtIndexTest, HitsAndSnapsAreThoseOfAScanOfEveryPath) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        Drawing r(seed);
        // The same generator goes on to choose the probes and changes, so a seed fixes the whole
        // run.
        setDocument([&](wb::Document& d) { buildDrawing(d, r); });
        bench().selectTool(TM_TOOL_LINE);
        const std::string where = "seed " + std::to_string(seed);
        // The low zoom brings many targets within reach at once, the high one few, which tests the
        // search area at both extremes.
        for (float zoom : {1.0f, 0.25f, 3.0f}) {
            bench().setZoom(zoom);
            expectAsScan(probes(bench().document(), r, 60), where + " zoom " + std::to_string(zoom), r);
        }
        bench().setZoom(1.0f);
        // The index follows changes made through the suites, undo and redo, and direct edits.
        for (int round = 0; round < 8; ++round) {
            change(r);
            // Rounds 0, 3 and 6 keep their changes, 1, 4 and 7 undo, and 2 and 5 undo and then
            // redo.
            if (round % 3 == 1) bench().undo();
            if (round % 3 == 2) {
                bench().undo();
                bench().redo();
            }
            // Anchors move by one point while their handles stay, so curves change shape too, and
            // no suite call announces it.
            if (round == 5) {
                wb::Document& doc = bench().mutableDocument();
                doc.art.editAll([](wb::Art& a) {
                    for (CWPathSegment& s : a.segments) s.anchor.x += 1.0f;
                });
            }
            // Stops at the first failing round, since later rounds would mostly repeat the same
            // mismatch.
            if (::testing::Test::HasFailure()) return;
            expectAsScan(probes(bench().document(), r, 40), where + " round " + std::to_string(round), r);
        }
    }
}

// Changed art is kept beside the tree until it outgrows a share of it; then the tree is rebuilt.
// Queried after every change, the index goes through both states many times.
TEST_F(ArtIndexTest, ManyChangesOutgrowTheListBesideTheTree) {
    Drawing r(9);
    setDocument([&](wb::Document& d) { buildDrawing(d, r); });
    bench().selectTool(TM_TOOL_LINE);
    expectAsScan(probes(bench().document(), r, 10), "before the changes", r);
    // Six steps a round make up to 360 changes against a drawing that began with 80 paths.
    for (int round = 0; round < 60; ++round) {
        change(r);
        // Two probes, one on an anchor and one near an anchor, are enough to make the index answer
        // between changes without slowing the test.
        expectAsScan(probes(bench().document(), r, 2), "round " + std::to_string(round), r);
        if (::testing::Test::HasFailure()) return;
    }
    expectAsScan(probes(bench().document(), r, 60), "after 60 rounds of changes", r);
}

}  // namespace
}  // namespace cwtest

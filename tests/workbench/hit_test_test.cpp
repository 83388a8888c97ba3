// Hit testing as the module sees it through "AI Hit Test Suite".
#include "bench_test.h"

#include <cmath>
#include <random>

namespace cwtest {
namespace {

// data is filled only after a successful hitTest; on an error it stays zeroed, so present reads as
// false.
struct HitOutcome {
    CWResult result = CW_OK;
    CWHitData data{};
};

class HitTest : public BenchTest {
protected:
    // Sends a mouse down at (x, y) to a selected tool whose handler hit-tests there.
    HitOutcome hitAt(float x, float y, int32_t request = CW_HIT_REQUEST_ALL, CWArt only = nullptr) {
        HitOutcome outcome;
        handle([&](const Message& m, Suites& s) {
            if (!m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) return CW_OK;
            CWHitRef hit = nullptr;
            // With a null art the whole document is searched. A miss also returns CW_OK and a
            // reference to release; it differs from a hit in data.present, which hitIsHit must
            // agree with.
            outcome.result = s.hit().hitTest(only, &m.tool().cursor, request, &hit);
            if (outcome.result == CW_OK) {
                EXPECT_EQ(s.hit().hitGetData(hit, &outcome.data), CW_OK);
                EXPECT_EQ(s.hit().hitIsHit(hit) != 0, outcome.data.present != 0);
                s.hit().hitRelease(hit);
            }
            return CW_OK;
        });
        // The tool is selected first so that the mouse down reaches the handler as a tool message.
        // The handler answers all other messages with CW_OK.
        bench().selectTool(TM_TOOL_LINE);
        bench().mouseDown(x, y);
        bench().mouseUp(x, y);
        EXPECT_EQ(bench().liveCounts().hits, 0);
        return outcome;
    }

    void SetUp() override {
        BenchTest::SetUp();
        setDocument([&](wb::Document& d) {
            open_ = addPath(d, {{100, 100}, {200, 100}, {200, 200}});
            square_ = addPath(d, {{300, 300}, {400, 300}, {400, 400}, {300, 400}}, true);
            hidden_ = addPath(d, {{600, 100}, {700, 100}});
            d.art.at(hidden_).userAttributes |= CW_ATTR_HIDDEN;
            locked_ = addPath(d, {{600, 200}, {700, 200}});
            d.art.at(locked_).userAttributes |= CW_ATTR_LOCKED;
            // These two paths coincide, so a pointer is equally near to both. The one added later
            // lies on top, and the table expects upper_.
            lower_ = addPath(d, {{600, 300}, {700, 300}});
            upper_ = addPath(d, {{600, 300}, {700, 300}});
            const wb::LayerId lockedLayer = wb::addLayer(d, "Locked");
            onLockedLayer_ = addPath(d, {{600, 400}, {700, 400}}, false, lockedLayer);
            // The path itself carries no locked attribute, so only the state of its layer can keep
            // it from being hit.
            wb::findLayer(d, lockedLayer)->locked = true;
            const wb::ArtId member = addPath(d, {{600, 500}, {700, 500}});
            grouped_ = member;
            // The table expects the member path as the art hit, not the group around it.
            addContainer(d, CW_ART_GROUP, {member});
        });
    }

public:
    // These are public because the table writes &HitTest::open_ inside a test class derived from
    // HitTest, and C++ refuses that form for protected members.
    wb::ArtId open_ = 0, square_ = 0, hidden_ = 0, locked_ = 0, lower_ = 0, upper_ = 0, onLockedLayer_ = 0,
              grouped_ = 0;
};

// art points to a member of the fixture and is resolved with this->*. It is null where present is
// false, and the fields after present are then not compared. The pixel distances in the names are
// document points times zoom.
struct HitCase {
    const char* name;
    float x, y;
    float zoom;
    bool present;
    int16_t kind;
    int16_t index;
    wb::ArtId HitTest::*art;
    CWRealPoint point;
    float t;
};

TEST_F(HitTest, TableOfCases) {
    // Piece i ends at anchor i, so an open path has no piece 0, and piece 0 of a closed path runs
    // from its last anchor back to the first. For the square, (297, 350) lies 3 px left of the
    // side from (300, 400) to (300, 300), which gives index 0 and t 0.5.
    const HitCase cases[] = {
        {"on an anchor", 100, 100, 1, true, CW_HIT_ANCHOR, 0, &HitTest::open_, {100, 100}, 0},
        {"anchor 3.9 px away beats the outline under the pointer",
         103.9f,
         100,
         1,
         true,
         CW_HIT_ANCHOR,
         0,
         &HitTest::open_,
         {100, 100},
         0},
        {"4.5 px from the anchor falls to the outline",
         104.5f,
         100,
         1,
         true,
         CW_HIT_SEGMENT,
         1,
         &HitTest::open_,
         {104.5f, 100},
         0.128063f},  // 3t² - 2t³ = 0.045 on a piece with retracted handles
        {"3 px off the middle of piece 1", 150, 103, 1, true, CW_HIT_SEGMENT, 1, &HitTest::open_, {150, 100}, 0.5f},
        {"piece 2 ends at anchor 2", 203, 150, 1, true, CW_HIT_SEGMENT, 2, &HitTest::open_, {200, 150}, 0.5f},
        {"5 px off the outline is no hit", 150, 105, 1, false, 0, 0, nullptr, {0, 0}, 0},
        {"at zoom 2, 2.5 points is 5 px", 150, 102.5f, 2, false, 0, 0, nullptr, {0, 0}, 0},
        {"at zoom 2, 1.5 points is 3 px", 150, 101.5f, 2, true, CW_HIT_SEGMENT, 1, &HitTest::open_, {150, 100}, 0.5f},
        {"closing piece of a closed path is piece 0",
         297,
         350,
         1,
         true,
         CW_HIT_SEGMENT,
         0,
         &HitTest::square_,
         {300, 350},
         0.5f},
        {"first piece of a closed path is piece 1",
         350,
         298,
         1,
         true,
         CW_HIT_SEGMENT,
         1,
         &HitTest::square_,
         {350, 300},
         0.5f},
        {"hidden art is never hit", 650, 100, 1, false, 0, 0, nullptr, {0, 0}, 0},
        {"locked art is never hit", 650, 200, 1, false, 0, 0, nullptr, {0, 0}, 0},
        {"art on a locked layer is never hit", 600, 400, 1, false, 0, 0, nullptr, {0, 0}, 0},
        {"the topmost of equally near art wins", 600, 300, 1, true, CW_HIT_ANCHOR, 0, &HitTest::upper_, {600, 300}, 0},
        {"a path inside a group is hit", 650, 501, 1, true, CW_HIT_SEGMENT, 1, &HitTest::grouped_, {650, 500}, 0.5f},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, so that none depends on the zoom of the one before.
        bench().setZoom(c.zoom);
        const HitOutcome outcome = hitAt(c.x, c.y);
        ASSERT_EQ(outcome.result, CW_OK);
        ASSERT_EQ(outcome.data.present != 0, c.present);
        if (!c.present) continue;
        EXPECT_EQ(outcome.data.kind, c.kind);
        EXPECT_EQ(outcome.data.index, c.index);
        EXPECT_EQ(outcome.data.art, toHandle(this->*c.art));
        EXPECT_NEAR(outcome.data.point.x, c.point.x, 1e-3);
        EXPECT_NEAR(outcome.data.point.y, c.point.y, 1e-3);
        EXPECT_NEAR(outcome.data.t, c.t, 1e-4);
    }
}

TEST_F(HitTest, RequestTwoAndAGivenArtLimitTheSearch) {
    const HitOutcome paths = hitAt(100, 100, CW_HIT_REQUEST_PATHS);
    ASSERT_TRUE(paths.data.present);
    EXPECT_EQ(paths.data.art, toHandle(open_));
    // (100, 100) is an anchor of open_, but the search is confined to the square, so nothing is
    // found.
    const HitOutcome onlySquare = hitAt(100, 100, CW_HIT_REQUEST_ALL, toHandle(square_));
    EXPECT_FALSE(onlySquare.data.present);
    EXPECT_EQ(hitAt(100, 100, 5).result, CW_ERR_BAD_PARAMETER);
}

// The outline point found is on the curve at the reported t and as near as a brute-force search
// over the same piece finds.
TEST_F(HitTest, NearestPointOnACubicAgreesWithBruteForce) {
    // The fixed seed draws the same curves on every run with the same standard library.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(100, 900);
    for (int round = 0; round < 40; ++round) {
        const CWRealPoint p0{coordinate(random), coordinate(random)};
        const CWRealPoint p1{coordinate(random), coordinate(random)};
        const CWRealPoint p2{coordinate(random), coordinate(random)};
        const CWRealPoint p3{coordinate(random), coordinate(random)};
        wb::ArtId curve = 0;
        // smooth takes the anchor, then the incoming and the outgoing handle, so p1 leaves p0 and
        // p2 enters p3; the outer handles sit on their anchors. The new document holds the curve
        // alone.
        setDocument([&](wb::Document& d) { curve = addSegments(d, {smooth(p0, p0, p1), smooth(p3, p2, p3)}); });
        // The cubic in Bernstein form: at t = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8. The
        // sum is made in double and rounded to float only at the end.
        auto at = [&](double t) {
            const double u = 1 - t;
            return CWRealPoint{
                static_cast<float>(u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x),
                static_cast<float>(u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y)};
        };
        // A pointer 2.5 points off a point of the curve, away from the anchors.
        const CWRealPoint onCurve = at(std::uniform_real_distribution<double>(0.2, 0.8)(random));
        // The offset is sqrt(1.5² + 2²) = 2.5 long, inside the 4 px reach at zoom 1, so a hit is
        // required in every round.
        const CWRealPoint pointer{onCurve.x + 1.5f, onCurve.y - 2.0f};
        double brute = 1e30;
        for (int i = 0; i <= 20000; ++i) {
            const CWRealPoint q = at(i / 20000.0);
            brute = std::min(brute, std::hypot(double(q.x) - pointer.x, double(q.y) - pointer.y));
        }
        const HitOutcome outcome = hitAt(pointer.x, pointer.y);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(outcome.data.present);
        if (outcome.data.kind == CW_HIT_ANCHOR) continue;  // the curve passes within 4 px of an anchor there
        EXPECT_EQ(outcome.data.art, toHandle(curve));
        const CWRealPoint reported = at(outcome.data.t);
        EXPECT_NEAR(reported.x, outcome.data.point.x, 1e-2);
        EXPECT_NEAR(reported.y, outcome.data.point.y, 1e-2);
        const double found =
            std::hypot(double(outcome.data.point.x) - pointer.x, double(outcome.data.point.y) - pointer.y);
        // Distances are compared, not values of t, because two places on a curve can be equally
        // near to the pointer.
        EXPECT_NEAR(found, brute, 1e-3);
    }
}

}  // namespace
}  // namespace cwtest

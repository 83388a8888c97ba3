// Shell functions that no message reaches on its own yet: preferences, document units and the
// bridges between host paths and the kernel's records. They run in this process against the
// suites of a workbench that has the real module loaded; functions that need an active host call
// run inside one of the module's own calls (Help reaching for the access suite), so the
// workbench sees them where it sees the module.
#include "shell_fixture.h"

#include "commands/join_paths_command.h"
#include "framework/path_access.h"
#include "host/host_call.h"
#include "host/preferences.h"
#include "host/units.h"
#include "tools/construction/circle_ttr_tool.h"
#include "tools/construction/fillet_tool.h"

#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <optional>

namespace cwtest {
namespace {

using geometry::PathHit;
using geometry::PathPosition;
using geometry::PathSegment;
using geometry::SegmentArray;

// Fixture that runs the shell functions linked into this process against the same workbench that
// holds the real module. SetUp gives this process its own kept basic suite, which preferences need
// outside a host call. Functions that need an active host call go through insideHostCall. The path
// helpers edit the workbench document directly, so a test can set up art without any shell code
// taking part.
class InternalTest : public ShellTest {
protected:
    void SetUp() override {
        load();
        // What Reload does: keep the basic suite for temporary registries.
        const void* basic = nullptr;
        // This acquire is a second hold on the basic suite, beside the one the loaded module
        // keeps. It must be paired with the release in TearDown, and tests that count held suites
        // expect 2 because of it.
        ASSERT_EQ(bench.basicSuite()->basicAcquireSuite(CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION, &basic), CW_OK);
        setKeptBasicSuite(static_cast<const CWBasicSuite*>(basic));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, for example at a failed load or a failed
        // acquire. The pointer is still null then and there is no hold to give back.
        if (keptBasicSuite() != nullptr) {
            bench.basicSuite()->basicReleaseSuite(CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION);
        }
        // The kept pointer is global to the process, so it has to be cleared or the next test
        // would start with a suite from this test's workbench.
        setKeptBasicSuite(nullptr);
    }

    // Runs body inside a host call of the module, with this process's shell bracket around it.
    // What body throws is rethrown here, after the module's call has returned.
    void insideHostCall(const std::function<void(HostServices&)>& body) {
        // Both locals are written from the hook, which runs deep inside runMenu, and are read once
        // that has returned.
        bool ran = false;
        std::exception_ptr failure;
        bench.setOperationHook("accessGetPluginAccess", [&] {
            // The hook fires each time the module asks for plug-in access, but body must run once.
            // The flag is set before body starts, so a further access call made from within body
            // does not start it again.
            if (ran) return;
            ran = true;
            try {
                // The bracket lives exactly as long as this try block. Host() is used only while
                // it is open, and it is closed by the destructor also when body throws, which is
                // why the entry depth is back at 0 below.
                HostCall call(bench.basicSuite());
                body(Host());
            } catch (...) {
                // An exception let through here would unwind through the frames of the workbench
                // and the module, so it is kept and carried past them.
                failure = std::current_exception();
            }
        });
        const CWResult result = bench.runMenu(kHelpItem);
        // The hook holds references to locals of this function, so it is taken off before the
        // assertions, which may return early.
        bench.setOperationHook("accessGetPluginAccess", {});
        ASSERT_EQ(result, CW_OK);
        ASSERT_TRUE(ran);
        ASSERT_EQ(entryDepth(), 0);
        if (failure) std::rethrow_exception(failure);
    }

    // The host code an operation throws as ai::Error, or nothing.
    template <class Operation>
    static std::optional<CWResult> ThrownCode(Operation&& operation) {
        // Only ai::Error is turned into a code; any other exception goes on to the caller. When
        // nothing is thrown the result is empty, which equals no code, so an EXPECT_EQ against an
        // error code fails as it should.
        try {
            operation();
        } catch (const ai::Error& error) {
            return error.code();
        }
        return std::nullopt;
    }

    // Adds the path straight to the document and returns its host handle, so no path operation of
    // the host is called or counted.
    CWArt addPath(const std::vector<CWPathSegment>& segments, bool closed) {
        const wb::ArtId id = cwtest::addSegments(bench.mutableDocument(), segments, closed);
        return bench.artHandle(id);
    }
    // Puts a group on the current layer. Tests use it as art that is not a path, to see the path
    // functions reject it.
    CWArt addGroup() {
        wb::Art art;
        art.type = CW_ART_GROUP;
        wb::Document& document = bench.mutableDocument();
        const wb::ArtId id = wb::addArt(document, art, document.currentLayer);
        return bench.artHandle(id);
    }
    // Reads what the document really holds, independent of the shell's read functions. The handle
    // must name existing art, as the lookup result is dereferenced unchecked, and the reference is
    // only good while the document keeps that art's segments in place.
    const std::vector<CWPathSegment>& segmentsOf(CWArt path) const {
        return wb::findArt(bench.document(), bench.artIdOf(path))->segments;
    }
};

// Three anchors with handles, so that pieces are told apart by their control points.
CWPathSegment Anchor(float x, float y, float handle) {
    // The order is anchor, incoming handle, outgoing handle. The last three zeros are written out
    // because records are compared byte by byte, so every byte needs a known value.
    return CWPathSegment{{x, y}, {x - handle, y}, {x + handle, y}, 0, {0, 0, 0}};
}
// The handle lengths 10, 20 and 30 all differ. Piece 1, for instance, leaves (100, 0) through x =
// 100 + 20 = 120 and arrives at (100, 100) through x = 100 - 30 = 70, so a mixed-up anchor or
// handle shows in the numbers.
const std::vector<CWPathSegment> kThreeAnchors = {Anchor(0, 0, 10), Anchor(100, 0, 20), Anchor(100, 100, 30)};

// Compares raw bytes across two types, so it holds only while the kernel's record and the host's
// have the same layout. It is stricter than comparing fields: 0.0 and -0.0 differ here.
bool SameRecord(const PathSegment& a, const CWPathSegment& b) {
    return std::memcmp(&a, &b, sizeof(CWPathSegment)) == 0;
}

// What the host's hit test of path art finds at `point` on `path`, as the kernel's record.
PathHit HostPathHit(HostServices& host, CWArt path, CWRealPoint point) {
    CWHitRef ref = nullptr;
    ai::Check(host.hitTest(path, &point, CW_HIT_REQUEST_PATHS, &ref));
    CWHitData data{};
    const CWResult result = host.hitGetData(ref, &data);
    // The hit reference is released before the result is checked, since Check throws on failure
    // and the reference would then stay with the host.
    host.hitRelease(ref);
    ai::Check(result);
    return Tools::ToPathHit(data);
}

// ---- preferences ------------------------------------------------------------------------------

TEST_F(InternalTest, RealPreferenceReadsItsDefaultUntilWritten) {
    // Nothing has been stored yet, so the 50.0 comes from the preference's own default.
    EXPECT_EQ(getRealPref(Tools::prefs::kFilletRadius), 50.0);
    putRealPref(Tools::prefs::kFilletRadius, 12.5);
    EXPECT_EQ(getRealPref(Tools::prefs::kFilletRadius), 12.5);
    // Looks at the host's store itself, to show that the value went out under the shared prefix
    // and this key and was not merely remembered in the process.
    EXPECT_EQ(bench.preference(kPreferencePrefix, "FilletRadius"), wb::PrefValue(12.5));
    // The other tool keeps its own radius.
    EXPECT_EQ(getRealPref(Tools::prefs::kCircleTTRRadius), 50.0);
    EXPECT_EQ(bench.suitesHeld(), 2);  // the module's kept basic suite and ours
}

// A value that could not be read back never reaches the host: the setting stays as it was.
TEST_F(InternalTest, ARealThatIsNotAFiniteNumberIsNotWritten) {
    putRealPref(Tools::prefs::kFilletRadius, 12.5);
    int writes = 0;
    // The hook is set after the valid 12.5 has been written, so the counter sees only attempts to
    // write the bad values.
    bench.setOperationHook("prefPutReal", [&] { ++writes; });
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        putRealPref(Tools::prefs::kFilletRadius, bad);
    }
    bench.setOperationHook("prefPutReal", {});
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(getRealPref(Tools::prefs::kFilletRadius), 12.5);
}

// One row: what the host has stored, if anything, the default passed in, and the answer expected.
struct BoolCase {
    std::optional<wb::PrefValue> stored;
    bool defaultValue;
    bool expected;
};
// With nothing stored the default decides. Otherwise the stored value wins, whether an integer or
// a boolean: 2 reads true against a default of false, and a stored 0 reads false against a default
// of true, so zero is not taken for a missing value.
const BoolCase kBoolCases[] = {
    {std::nullopt, true, true},
    {std::nullopt, false, false},
    {wb::PrefValue(int32_t{2}), false, true},
    {wb::PrefValue(int32_t{0}), true, false},
    {wb::PrefValue(false), true, false},
    {wb::PrefValue(true), false, true},
};

TEST_F(InternalTest, BoolPreferenceIsWhetherTheStoredValueIsNonZero) {
    for (const BoolCase& c : kBoolCases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored.has_value()) + " default " +
                     ::testing::PrintToString(c.defaultValue));
        if (c.stored) {
            bench.setPreference(kPreferencePrefix, "FilletAsk", *c.stored);
        } else {
            // All rows share one key, so a row with nothing stored must remove what an earlier row
            // left there.
            bench.removePreference(kPreferencePrefix, "FilletAsk");
        }
        EXPECT_EQ(getBoolPref("FilletAsk", c.defaultValue), c.expected);
    }
    // Reading accepts integers, but writing stores a boolean value.
    putBoolPref(MenuCommands::prefs::kJoinConnectActive, true);
    EXPECT_EQ(bench.preference(kPreferencePrefix, "JoinConnectActive"), wb::PrefValue(true));
}

TEST_F(InternalTest, PreferencesFallBackToDefaultsWhenTheHostFails) {
    bench.setPreference(kPreferencePrefix, "FilletRadius", 7.0);
    // The failure is armed for the first prefGetReal call and for that one only. The first read
    // therefore gives the default 50.0 and the second the stored 7.0, which shows that a failed
    // read is not remembered.
    bench.failOperation({"prefGetReal", CW_ERR_BAD_PARAMETER, 1, true, nullptr});
    EXPECT_EQ(getRealPref(Tools::prefs::kFilletRadius), 50.0);
    EXPECT_EQ(getRealPref(Tools::prefs::kFilletRadius), 7.0);

    // From here the whole suite is refused, so reads give defaults even though 7.0 is still
    // stored, and the write of 9.0 has nowhere to go.
    bench.refuseSuite(CW_PREF_SUITE_NAME);
    EXPECT_EQ(getRealPref(Tools::prefs::kFilletRadius), 50.0);
    EXPECT_TRUE(getBoolPref(Tools::prefs::kFilletAsk));
    putRealPref(Tools::prefs::kFilletRadius, 9.0);  // lost without notice
    EXPECT_EQ(bench.preference(kPreferencePrefix, "FilletRadius"), wb::PrefValue(7.0));
}

TEST_F(InternalTest, PreferencesWithoutAKeptBasicSuiteReadDefaults) {
    bench.setPreference(kPreferencePrefix, "JoinWeldThreshold", 3.0);
    const CWBasicSuite* kept = keptBasicSuite();
    // Outside a host call the kept suite is the way to the preferences. Without it the read gives
    // the default 0.28 although 3.0 is stored, and no error is thrown.
    setKeptBasicSuite(nullptr);
    EXPECT_EQ(getRealPref(MenuCommands::prefs::kJoinWeldThreshold), 0.28);
    // Must be put back before the test ends: TearDown releases its hold only when the kept pointer
    // is not null.
    setKeptBasicSuite(kept);
    EXPECT_EQ(getRealPref(MenuCommands::prefs::kJoinWeldThreshold), 3.0);
}

// A temporary registry acquires and releases its own copies, even inside a host call.
TEST_F(InternalTest, PreferenceInsideAHostCallUsesItsOwnRegistry) {
    insideHostCall([&](HostServices& host) {
        int32_t units = 0;
        host.prefGetInteger(nullptr, "rulerType", &units);  // the shared registry holds the suite
        // Counted after the shared registry has taken the suite, so that the differences below
        // belong to the preference write alone.
        const wb::SuiteCounts before = bench.suiteCounts(CW_PREF_SUITE_NAME);
        putRealPref(Tools::prefs::kCircleTTRRadius, 20.0);
        const wb::SuiteCounts after = bench.suiteCounts(CW_PREF_SUITE_NAME);
        // One acquire and one release more: the write neither borrows the shared copy nor leaves
        // its own behind.
        EXPECT_EQ(after.acquired, before.acquired + 1);
        EXPECT_EQ(after.released, before.released + 1);
        // The temporary registry does not open a second bracket; only the one from insideHostCall
        // is counted.
        EXPECT_EQ(entryDepth(), 1);
    });
    EXPECT_EQ(getRealPref(Tools::prefs::kCircleTTRRadius), 20.0);
}

// ---- units ----------------------------------------------------------------------------------

struct UnitCase {
    // The code is what the host stores, and expected is the display unit that displayUnitCode
    // makes of it.
    int32_t code;
    int expected;
};
// Document ruler units and display units are numbered differently, so 1 becomes 2 and 5 becomes 3.
// Codes outside the known range, here 0, 9 and -1, give 0.
const UnitCase kRulerUnitCases[] = {{1, 2}, {2, 4}, {3, 1}, {4, 5}, {5, 3}, {6, 10}, {7, 8}, {0, 0}, {9, 0}, {-1, 0}};
// The application's ruler type has yet another numbering, starting at 0. Unknown codes end
// differently here: 8, 12 and -1 give 1, where unknown document units give 0, and the 0 for code 7
// is a regular entry.
const UnitCase kRulerTypeCases[] = {{0, 2},  {1, 3}, {2, 1}, {3, 5},  {4, 4}, {5, 8},
                                    {6, 10}, {7, 0}, {8, 1}, {12, 1}, {-1, 1}};

TEST_F(InternalTest, DisplayUnitFollowsTheDocumentsRulerUnits) {
    for (const UnitCase& c : kRulerUnitCases) {
        bench.mutableDocument().rulerUnits = static_cast<int16_t>(c.code);
        // No row expects -1, so a body that never assigned the unit cannot pass by accident.
        int unit = -1;
        insideHostCall([&](HostServices&) { unit = displayUnitCode(); });
        EXPECT_EQ(unit, c.expected) << "ruler units " << c.code;
    }
}

TEST_F(InternalTest, DisplayUnitFallsBackToTheHostsRulerTypeThenPoints) {
    // The false keeps this failure in force for every later call, unlike the one-time failures
    // elsewhere, so each row below takes the fallback.
    bench.failOperation({"docGetRulerUnits", CW_ERR_BAD_PARAMETER, 1, false, nullptr});
    for (const UnitCase& c : kRulerTypeCases) {
        // The empty prefix marks a setting of the host itself, not one of the module's under
        // kPreferencePrefix.
        bench.setPreference("", "rulerType", c.code);
        int unit = -1;
        insideHostCall([&](HostServices&) { unit = displayUnitCode(); });
        EXPECT_EQ(unit, c.expected) << "rulerType " << c.code;
    }
    // With the document call still failing and the setting gone, both sources are exhausted and
    // the last default is left.
    bench.removePreference("", "rulerType");
    int unit = -1;
    insideHostCall([&](HostServices&) { unit = displayUnitCode(); });
    EXPECT_EQ(unit, CW_UNIT_POINTS);
}

TEST_F(InternalTest, DisplayUnitNeedsAHostCall) {
    // Called directly, with no bracket open in this process, so it throws instead of answering
    // with a default unit.
    EXPECT_EQ(ThrownCode([] { displayUnitCode(); }), CW_ERR_BAD_PARAMETER);
}

TEST_F(InternalTest, LengthIsFormattedInTheDocumentsUnits) {
    bench.setRulerUnits(CW_RULER_INCHES);
    std::string text;
    insideHostCall([&](HostServices&) { text = formatLength(72.0); });
    // The expected text comes from the workbench's own formatter, so the test ties formatLength to
    // the host's formatting without spelling the text out. The check for an empty string below
    // rules out that both sides agree on nothing.
    EXPECT_EQ(text, wb::formatValue(72.0f, CW_UNIT_INCHES, 3, true));
    EXPECT_FALSE(text.empty());
}

// ---- path bridges ---------------------------------------------------------------------------

TEST_F(InternalTest, PieceCountsOfOpenAndClosedPaths) {
    // An open path of n anchors has n - 1 pieces and a closed one has n, so three anchors give 2
    // and 3. One anchor gives 0, and a path without anchors also gives 0, not -1.
    const CWArt single = addPath({Anchor(5, 5, 0)}, false);
    const CWArt open = addPath(kThreeAnchors, false);
    const CWArt closed = addPath(kThreeAnchors, true);
    const CWArt empty = addPath({}, false);
    const CWArt group = addGroup();
    insideHostCall([&](HostServices& host) {
        EXPECT_EQ(Tools::BezierCount(host, single), 0);
        EXPECT_EQ(Tools::BezierCount(host, open), 2);
        EXPECT_EQ(Tools::BezierCount(host, closed), 3);
        EXPECT_EQ(Tools::BezierCount(host, empty), 0);
        EXPECT_EQ(Tools::AnchorCount(host, closed), 3);
        EXPECT_TRUE(Tools::IsClosedPath(host, closed));
        EXPECT_FALSE(Tools::IsPathArt(host, group));
        EXPECT_EQ(ThrownCode([&] { Tools::BezierCount(host, group); }), CW_ERR_BAD_PARAMETER);
        EXPECT_EQ(ThrownCode([&] { Tools::AnchorCount(host, group); }), CW_ERR_BAD_PARAMETER);
        // Valid piece indexes run from 0 to the count less one. A single anchor has no piece 0,
        // and the open path with two pieces rejects 2 as well as -1.
        EXPECT_EQ(ThrownCode([&] { Tools::GetBezier(host, single, 0); }), CW_ERR_BAD_PARAMETER);
        EXPECT_EQ(ThrownCode([&] { Tools::GetBezier(host, open, 2); }), CW_ERR_BAD_PARAMETER);
        EXPECT_EQ(ThrownCode([&] { Tools::GetBezier(host, open, -1); }), CW_ERR_BAD_PARAMETER);
    });
}

TEST_F(InternalTest, PiecesRunFromAnchorToAnchorAndTheClosingOneEndsAtTheFirst) {
    const CWArt closed = addPath(kThreeAnchors, true);
    insideHostCall([&](HostServices& host) {
        // Piece 1 takes the outgoing handle of anchor 1 and the incoming handle of anchor 2.
        const geometry::CubicSegment middle = Tools::GetBezier(host, closed, 1);
        EXPECT_EQ(middle.p0, (geometry::Point2{100, 0}));
        EXPECT_EQ(middle.p1, (geometry::Point2{120, 0}));
        EXPECT_EQ(middle.p2, (geometry::Point2{70, 100}));
        EXPECT_EQ(middle.p3, (geometry::Point2{100, 100}));
        // Piece 2 wraps round: it leaves anchor 2 through 100 + 30 = 130 and reaches anchor 0
        // through its incoming handle at 0 - 10 = -10.
        const geometry::CubicSegment closing = Tools::GetBezier(host, closed, 2);
        EXPECT_EQ(closing.p0, (geometry::Point2{100, 100}));
        EXPECT_EQ(closing.p1, (geometry::Point2{130, 100}));
        EXPECT_EQ(closing.p2, (geometry::Point2{-10, 0}));
        EXPECT_EQ(closing.p3, (geometry::Point2{0, 0}));
        // The power-basis form agrees with the control points.
        EXPECT_EQ(geometry::PointAt(closing, 1.0), closing.p3);
    });
}

// One hit in the host's numbering with the position it should become. An empty expected value
// means that the conversion must throw.
struct HitCase {
    const char* what;
    bool closed;
    int16_t kind;
    int16_t index;
    float t;
    std::optional<PathPosition> expected;  // nothing: rejected
};
// A segment hit carries the index of the anchor where the segment ends, so index 2 is piece 1, and
// index 0 on a closed path is the closing piece 2. An anchor hit becomes t = 0 of the piece
// leaving it, except for the last anchor, which becomes t = 1 of piece 1 even on a closed path
// where a piece does leave it.
const HitCase kHitCases[] = {
    {"first anchor", false, CW_HIT_ANCHOR, 0, 0, PathPosition{0, 0.0}},
    {"middle anchor", false, CW_HIT_ANCHOR, 1, 0, PathPosition{1, 0.0}},
    {"last anchor ends the last piece", false, CW_HIT_ANCHOR, 2, 0, PathPosition{1, 1.0}},
    {"segment ending at anchor 2", false, CW_HIT_SEGMENT, 2, 0.25f, PathPosition{1, 0.25}},
    {"closing segment", true, CW_HIT_SEGMENT, 0, 0.5f, PathPosition{2, 0.5}},
    {"last anchor of a closed path", true, CW_HIT_ANCHOR, 2, 0, PathPosition{1, 1.0}},
    {"another hit kind", false, 1, 0, 0, std::nullopt},
    {"anchor beyond the path", false, CW_HIT_ANCHOR, 7, 0, std::nullopt},
};

TEST_F(InternalTest, HitsBecomePositionsOnPieces) {
    const CWArt open = addPath(kThreeAnchors, false);
    const CWArt closed = addPath(kThreeAnchors, true);
    const CWArt single = addPath({Anchor(0, 0, 0)}, false);
    insideHostCall([&](HostServices& host) {
        for (const HitCase& c : kHitCases) {
            SCOPED_TRACE(c.what);
            PathHit hit;
            hit.present = 1;
            hit.kind = c.kind;
            hit.index = c.index;
            hit.art = c.closed ? closed : open;
            hit.t = c.t;
            if (c.expected) {
                const PathPosition position = Tools::HitToPathPosition(host, hit);
                EXPECT_EQ(position.index, c.expected->index);
                EXPECT_EQ(position.t, c.expected->t);
            } else {
                EXPECT_EQ(ThrownCode([&] { Tools::HitToPathPosition(host, hit); }), CW_ERR_BAD_PARAMETER);
            }
        }
        // Names a good path but is never marked present, which alone is enough for rejection.
        PathHit none;
        none.art = open;
        EXPECT_EQ(ThrownCode([&] { Tools::HitToPathPosition(host, none); }), CW_ERR_BAD_PARAMETER);
        // Marked present, but a path of one anchor has no piece that a position could refer to.
        PathHit lone;
        lone.present = 1;
        lone.art = single;
        EXPECT_EQ(ThrownCode([&] { Tools::HitToPathPosition(host, lone); }), CW_ERR_BAD_PARAMETER);
    });
}

// The host's own hit records: its numbering and the kernel's meet at the same points.
TEST_F(InternalTest, HostHitsLandOnThePiecesTheyTouch) {
    const CWArt open = addPath(kThreeAnchors, false);
    insideHostCall([&](HostServices& host) {
        // This hit comes from the workbench's hit test and is not built by hand, so the host's
        // real index and kind are tested. The position is then turned back into a point, which
        // must be the one that was hit.
        const PathHit last = HostPathHit(host, open, {100.0f, 100.0f});
        ASSERT_EQ(last.kind, geometry::kHitAnchor);
        const PathPosition end = Tools::HitToPathPosition(host, last);
        EXPECT_EQ(end.index, 1);
        EXPECT_EQ(end.t, 1.0);
        const geometry::Point2 point = geometry::PointAt(Tools::GetBezier(host, open, end.index), end.t);
        EXPECT_NEAR(point.x, 100.0, 1e-9);
        EXPECT_NEAR(point.y, 100.0, 1e-9);
    });
    const CWArt closed = addPath(kThreeAnchors, true);
    insideHostCall([&](HostServices& host) {
        // Halfway along the closing piece, from (100, 100) back to (0, 0).
        const geometry::CubicSegment closing = Tools::GetBezier(host, closed, 2);
        const geometry::Point2 mid = geometry::PointAt(closing, 0.5);
        // The host takes points in single precision, so the point lies only nearly on the curve
        // and t is compared loosely below.
        const CWRealPoint point{static_cast<float>(mid.x), static_cast<float>(mid.y)};
        const PathPosition position = Tools::HitToPathPosition(host, HostPathHit(host, closed, point));
        EXPECT_EQ(position.index, 2);
        EXPECT_NEAR(position.t, 0.5, 0.05);
    });
}

TEST_F(InternalTest, SelectedAnchorsAreCounted) {
    const CWArt path = addPath(kThreeAnchors, false);
    const CWArt group = addGroup();
    const wb::ArtId id = bench.artIdOf(path);
    // Both ends are selected and the middle is not, so a count of 2 cannot come from neighbouring
    // anchors.
    bench.selectAnchors(id, {0, 2});
    insideHostCall([&](HostServices& host) {
        EXPECT_EQ(Tools::CountSelectedAnchors(host, path), 2);
        EXPECT_TRUE(Tools::IsFirstAnchorSelected(host, path));
        EXPECT_TRUE(Tools::IsLastAnchorSelected(host, path));
    });
    // This replaces the earlier selection, as the count of 1 shows. Now neither end is selected.
    bench.selectAnchors(id, {1});
    insideHostCall([&](HostServices& host) {
        EXPECT_EQ(Tools::CountSelectedAnchors(host, path), 1);
        EXPECT_FALSE(Tools::IsFirstAnchorSelected(host, path));
        EXPECT_FALSE(Tools::IsLastAnchorSelected(host, path));
        EXPECT_EQ(ThrownCode([&] { Tools::CountSelectedAnchors(host, group); }), CW_ERR_BAD_PARAMETER);
    });
}

TEST_F(InternalTest, SegmentsTravelByteForByte) {
    const CWArt path = addPath(kThreeAnchors, false);
    insideHostCall([&](HostServices& host) {
        const SegmentArray all = Tools::ReadAllSegments(host, path);
        ASSERT_EQ(all.size(), kThreeAnchors.size());
        for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(SameRecord(all[i], kThreeAnchors[i]));

        // The arguments are start and count, so this reads anchors 1 and 2, and tail[1] is anchor
        // 2.
        const SegmentArray tail = Tools::ReadSegments(host, path, 1, 2);
        ASSERT_EQ(tail.size(), 2u);
        EXPECT_TRUE(SameRecord(tail[1], kThreeAnchors[2]));
        // A count of zero is a valid request that gives an empty array; it does not throw.
        EXPECT_TRUE(Tools::ReadSegments(host, path, 0, 0).empty());
        // Five segments from index 2 run past the three that exist. The test fixes only that some
        // error code comes out, not which one.
        const std::optional<CWResult> beyond = ThrownCode([&] { Tools::ReadSegments(host, path, 2, 5); });
        ASSERT_TRUE(beyond.has_value());
        EXPECT_NE(*beyond, CW_OK);

        PathSegment corner = all[0];
        corner.corner = 1;
        corner.anchor = {-5.0f, -5.0f};
        // Replacing keeps the count, while inserting at 1 pushes the later segments back. The path
        // becomes the changed corner, anchor 2, anchor 1, anchor 2, which is four segments.
        Tools::ReplaceSegment(host, path, 0, corner);
        Tools::InsertSegment(host, path, 1, all[2]);
    });
    const std::vector<CWPathSegment>& written = segmentsOf(path);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].corner, 1);
    EXPECT_EQ(written[0].anchor.x, -5.0f);
    EXPECT_EQ(std::memcmp(&written[1], &kThreeAnchors[2], sizeof(CWPathSegment)), 0);
    EXPECT_EQ(std::memcmp(&written[2], &kThreeAnchors[1], sizeof(CWPathSegment)), 0);
}

TEST_F(InternalTest, WritingSegmentsReplacesThePathAndAnEmptyArrayIsRejected) {
    const CWArt path = addPath(kThreeAnchors, false);
    // The empty array must be turned down before the host is told a new count, or the path would
    // already have lost its segments when the error came out. An unchanged call count proves the
    // order.
    const int countCallsBefore = bench.callCount("pathSetSegmentCount");
    insideHostCall([&](HostServices& host) {
        EXPECT_EQ(ThrownCode([&] { Tools::WriteSegments(host, path, {}); }), CW_ERR_BAD_PARAMETER);
    });
    EXPECT_EQ(bench.callCount("pathSetSegmentCount"), countCallsBefore);
    ASSERT_EQ(segmentsOf(path).size(), kThreeAnchors.size());
    EXPECT_EQ(std::memcmp(segmentsOf(path).data(), kThreeAnchors.data(), sizeof(CWPathSegment) * kThreeAnchors.size()),
              0);

    SegmentArray two;
    // One cubic appended to an empty array gives two segments, one for each end. Writing them over
    // the three old ones also shows that the path shrinks.
    geometry::AppendCubic(two, geometry::MakeCubic({0, 0}, {1, 2}, {3, 4}, {5, 0}), 1);
    insideHostCall([&](HostServices& host) { Tools::WriteSegments(host, path, two); });
    ASSERT_EQ(segmentsOf(path).size(), 2u);
    for (size_t i = 0; i < two.size(); ++i) EXPECT_TRUE(SameRecord(two[i], segmentsOf(path)[i]));
}

}  // namespace
}  // namespace cwtest

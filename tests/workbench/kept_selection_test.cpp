// The host keeps the selected art in paint order from message to message, and where art stands
// in the paint order, instead of finding them by a walk over every object after each change.
// What it answers must be what that walk finds: seeded random documents with layers, groups and
// compound paths, changed through the suites (art made, copied and disposed of in every place,
// selected and deselected whole or by anchors, the selection cleared), by the workbench's
// selection commands and by undo and redo, are compared with a walk written here after every
// step.
#include "bench_test.h"

#include <algorithm>
#include <random>

namespace cwtest {
namespace {

// The selected art in paint order, as a walk over every object finds it.
std::vector<wb::ArtId> walkedSelection(const wb::Document& doc) {
    std::vector<wb::ArtId> selected;
    for (wb::ArtId id : wb::paintOrder(doc))
        if ((doc.art.mark(id).bits & CW_ATTR_SELECTED) != 0) selected.push_back(id);
    return selected;
}

struct Random {
    std::mt19937 rng;
    explicit Random(uint32_t seed) : rng(seed) {}
    int below(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(below(static_cast<int>(from.size())))];
    }
    CWPathSegment segment() { return corner(static_cast<float>(below(500)), static_cast<float>(below(500))); }
};

void buildDocument(wb::Document& d, Random& r) {
    const wb::LayerId layers[] = {d.currentLayer, wb::addLayer(d, "Middle"), wb::addLayer(d, "Top")};
    std::vector<wb::ArtId> paths;
    for (int n = 0; n < 90; ++n) {
        std::vector<CWPathSegment> segments(2 + static_cast<size_t>(r.below(3)));
        for (CWPathSegment& s : segments) s = r.segment();
        paths.push_back(addSegments(d, segments, r.below(2) == 0, layers[r.below(3)]));
    }
    // Groups and compound paths of neighbours, some of them inside groups made before.
    std::vector<wb::ArtId> containers;
    for (int g = 0; g < 14; ++g) {
        const std::vector<wb::ArtId>& pool = g % 3 == 2 && containers.size() > 3 ? containers : paths;
        const size_t at = static_cast<size_t>(r.below(static_cast<int>(pool.size()) - 2));
        const wb::Art& first = d.art.at(pool[at]);
        std::vector<wb::ArtId> members;
        for (size_t i = at; i < std::min(pool.size(), at + 3); ++i)
            if (const wb::Art& a = d.art.at(pool[i]); a.layer == first.layer && a.parent == first.parent)
                members.push_back(pool[i]);
        const bool compound = g % 3 == 1 && std::all_of(members.begin(), members.end(),
                                                        [&](wb::ArtId id) { return d.art.at(id).type == CW_ART_PATH; });
        containers.push_back(addContainer(d, compound ? CW_ART_COMPOUND_PATH : CW_ART_GROUP, members));
    }
}

class KeptSelectionTest : public BenchTest {
protected:
    std::vector<wb::ArtId> allArt() {
        std::vector<wb::ArtId> ids;
        for (const auto& [id, a] : bench().document().art) ids.push_back(id);
        return ids;
    }

    // What the host answers inside a message, against the walk: the selected art it matches,
    // whether any is selected, and the order of pairs of art.
    void expectAnswersInside(Suites& s, Random& r, const std::string& where) {
        const wb::Document& doc = bench().document();
        const std::vector<wb::ArtId> walked = walkedSelection(doc);
        const CWMatchSpec selected{CW_ART_ANY, 0, CW_ATTR_SELECTED, CW_ATTR_SELECTED};
        CWArt* matches = nullptr;
        int32_t count = 0;
        ASSERT_EQ(s.match().matchGetArt(&selected, 1, &matches, &count), CW_OK);
        std::vector<wb::ArtId> matched;
        for (int32_t i = 0; i < count; ++i) matched.push_back(idOf(matches[i]));
        s.memory().memDisposeHandle(matches);
        EXPECT_EQ(matched, walked) << "selected art matched " << where;
        EXPECT_EQ(s.match().matchIsSomeArtSelected() != 0, !walked.empty()) << where;
        const std::vector<wb::ArtId> order = wb::paintOrder(doc);
        for (int pair = 0; pair < 12; ++pair) {
            const wb::ArtId a = r.pick(order), b = r.pick(order);
            if (a == b) continue;
            bool inside = false;
            for (const wb::Art* up = &doc.art.at(a); up->parent != 0; up = &doc.art.at(up->parent))
                inside = inside || up->parent == b;
            const auto rank = [&](wb::ArtId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
            const int16_t want = inside ? CW_PLACE_INSIDE_ON_TOP : rank(a) > rank(b) ? CW_PLACE_ABOVE : CW_PLACE_BELOW;
            int16_t got = 0;
            EXPECT_EQ(s.art().artGetOrder(toHandle(a), toHandle(b), &got), CW_OK);
            EXPECT_EQ(got, want) << "order of art " << a << " and " << b << " " << where;
        }
    }

    // One message of a few changes through the suites, the answers checked between them.
    void change(Random& r, const std::string& where) {
        handle([&](const Message& m, Suites& s) {
            if (!m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) return CW_OK;
            for (int step = 0; step < 4; ++step) {
                const wb::Document& doc = bench().document();
                std::vector<wb::ArtId> placed = wb::paintOrder(doc), paths, containers;
                for (wb::ArtId id : placed) (doc.art.at(id).type == CW_ART_PATH ? paths : containers).push_back(id);
                const int16_t orders[] = {CW_PLACE_ABOVE, CW_PLACE_BELOW, CW_PLACE_INSIDE_ON_TOP,
                                          CW_PLACE_INSIDE_ON_BOTTOM};
                switch (r.below(9)) {
                    case 0: {  // new art in any place, sometimes selected
                        const int16_t order = orders[r.below(4)];
                        const bool inside = order == CW_PLACE_INSIDE_ON_TOP || order == CW_PLACE_INSIDE_ON_BOTTOM;
                        const CWArt reference = inside ? (containers.empty() ? nullptr : toHandle(r.pick(containers)))
                                                : r.below(5) == 0 ? nullptr
                                                                  : toHandle(r.pick(placed));
                        CWArt made = nullptr;
                        if (s.art().artNew(CW_ART_PATH, order, reference, &made) != CW_OK) break;
                        const CWPathSegment segments[] = {r.segment(), r.segment()};
                        s.path().pathSetSegmentCount(made, 2);
                        s.path().pathSetSegments(made, 0, 2, segments);
                        if (r.below(2) == 0) s.art().artSetUserAttr(made, CW_ATTR_SELECTED, CW_ATTR_SELECTED);
                        break;
                    }
                    case 1: {  // a copy of a path or a container above or below any art
                        CWArt copy = nullptr;
                        s.art().artDuplicate(toHandle(r.pick(placed)), orders[r.below(2)], toHandle(r.pick(placed)),
                                             &copy);
                        break;
                    }
                    case 2:
                        if (placed.size() > 40) s.art().artDispose(toHandle(r.pick(placed)));
                        break;
                    case 3:
                    case 4:  // art selected or deselected whole
                        s.art().artSetUserAttr(toHandle(r.pick(placed)), CW_ATTR_SELECTED,
                                               r.below(3) == 0 ? 0 : CW_ATTR_SELECTED);
                        break;
                    case 5: {  // one anchor
                        if (paths.empty()) break;
                        const wb::ArtId path = r.pick(paths);
                        const int anchors = static_cast<int>(doc.art.at(path).segments.size());
                        if (anchors > 0)
                            s.path().pathSetSegmentSelected(toHandle(path), static_cast<int16_t>(r.below(anchors)),
                                                            r.below(2) == 0 ? CW_SEGSEL_NONE : CW_SEGSEL_ANCHOR);
                        break;
                    }
                    case 6: {  // a path that gains an anchor, which is not selected
                        if (paths.empty()) break;
                        const CWPathSegment segment = r.segment();
                        s.path().pathInsertSegments(toHandle(r.pick(paths)), 0, 1, &segment);
                        break;
                    }
                    case 7: {
                        if (paths.empty()) break;
                        const CWRealMatrix shift{1, 0, 0, 1, 3.0f, -2.0f};
                        s.transform().transformArt(toHandle(r.pick(paths)), &shift, 1.0f, CW_TRANSFORM_OBJECTS);
                        break;
                    }
                    default:
                        if (r.below(3) == 0) {
                            s.match().matchDeselectAll();
                            for (const auto& [id, a] : bench().document().art)
                                EXPECT_FALSE(bench().document().art.mark(id).any())
                                    << "art " << id << " still selected " << where;
                        }
                        break;
                }
                expectAnswersInside(s, r, where + " step " + std::to_string(step));
            }
            return CW_OK;
        });
        bench().mouseDown(10, 10);
        bench().mouseUp(10, 10);
    }
};

TEST_F(KeptSelectionTest, TheSelectionAndThePaintOrderAreThoseOfAWalkAfterEveryChange) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Random r(seed);
        setDocument([&](wb::Document& d) { buildDocument(d, r); });
        bench().selectTool(TM_TOOL_LINE);
        for (int round = 0; round < 80; ++round) {
            const std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round);
            switch (r.below(8)) {
                case 0: {
                    std::vector<wb::ArtId> some;
                    for (wb::ArtId id : allArt())
                        if (r.below(6) == 0) some.push_back(id);
                    bench().select(some);
                    break;
                }
                case 1:
                    if (r.below(4) == 0)
                        bench().selectAll();
                    else
                        bench().selectNone();
                    break;
                case 2: {
                    std::vector<wb::ArtId> paths;
                    for (const auto& [id, a] : bench().document().art)
                        if (a.type == CW_ART_PATH && a.segments.size() > 1) paths.push_back(id);
                    bench().selectAnchors(r.pick(paths), {0});
                    break;
                }
                case 3:
                    bench().undo();
                    break;
                case 4:
                    bench().undo();
                    bench().redo();
                    break;
                default:
                    change(r, where);
                    break;
            }
            ASSERT_FALSE(::testing::Test::HasFailure()) << where;
            EXPECT_EQ(bench().selection(), walkedSelection(bench().document())) << where;
        }
    }
}

}  // namespace
}  // namespace cwtest

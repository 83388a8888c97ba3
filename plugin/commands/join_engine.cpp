#include "commands/join_engine.h"

#include "framework/path_access.h"
#include "host/error.h"
#include "host/host_call.h"

#include <algorithm>
#include <utility>

namespace MenuCommands {

namespace {

constexpr int32_t kSelectedMask = CW_ATTR_SELECTED;
constexpr int32_t kHiddenMask = CW_ATTR_HIDDEN;
// The duplicate that starts a chain goes right above its first path.
constexpr int16_t kChainPlacement = CW_PLACE_ABOVE;

// The attribute calls that select, hide or show art are courtesies: their answers are ignored.
void SetAttribute(HostServices& host, CWArt art, int32_t mask, bool on) {
    (void)host.artSetUserAttr(art, mask, on ? mask : 0);  // a selection or hiding refused only shows so
}

// The anchor count of an open path, or 0 for art that does not take part.
int16_t JoinableAnchorCount(HostServices& host, CWArt art) {
    int16_t type = 0;
    ai::Check(host.artGetType(art, &type));
    if (type != CW_ART_PATH) return 0;
    int32_t closed = 0;
    ai::Check(host.pathGetClosed(art, &closed));
    if (closed != 0) return 0;
    int16_t count = 0;
    ai::Check(host.pathGetSegmentCount(art, &count));
    // A single anchor offers no second end to join, so it gives 0 just as closed or other art
    // does, and the caller needs one test.
    return count > 1 ? count : 0;
}

geometry::Point2 AnchorAt(HostServices& host, CWArt art, int16_t index) {
    CWPathSegment segment{};
    ai::Check(host.pathGetSegments(art, index, 1, &segment));
    return {segment.anchor.x, segment.anchor.y};
}

// Topmost first, by the host's paint order. Art arrives from the query bottom first as a rule,
// so the order is checked both ways before sorting: a whole sort asks the host n log n times.
void SortByPaintOrder(HostServices& host, std::vector<JoinCandidate>& candidates) {
    // The standard algorithms need a strict order, so every answer but CW_PLACE_ABOVE means that a
    // does not come before b.
    const auto above = [&host](const JoinCandidate& a, const JoinCandidate& b) {
        int16_t order = 0;
        ai::Check(host.artGetOrder(a.art, b.art, &order));
        return order == CW_PLACE_ABOVE;
    };
    if (std::is_sorted(candidates.begin(), candidates.end(), above)) return;
    // Reversing costs no host calls. Five paths that arrive bottom first are settled here by a
    // second check of at most four questions.
    std::reverse(candidates.begin(), candidates.end());
    if (std::is_sorted(candidates.begin(), candidates.end(), above)) return;
    std::sort(candidates.begin(), candidates.end(), above);
}

}  // namespace

SelectionAnswer::~SelectionAnswer() {
    if (list_ == nullptr) return;
    try {
        Host().memDisposeHandle(list_);
    } catch (...) {
        // Leaving by an error already: the list is the host's to reclaim.
    }
}

void SelectionAnswer::release() {
    // The member is emptied before the host is called, so when Check throws, the destructor finds
    // nothing and the list is not disposed of twice.
    CWArt* list = std::exchange(list_, nullptr);
    if (list != nullptr) ai::Check(Host().memDisposeHandle(list));
}

CWResult JoinEngine::CollectCandidates(HostServices& host, SelectionAnswer& answer) {
    sources_.clear();
    results_.clear();
    joined_.clear();
    const CWMatchSpec selectedPaths{CW_ART_PATH, 0, kSelectedMask, kSelectedMask};
    int32_t count = 0;
    if (CWResult query = host.matchGetArt(&selectedPaths, 1, answer.out(), &count); query != CW_OK) return query;
    CWArt* const* list = answer.out();
    for (int32_t i = 0; i < count; ++i) {
        const CWArt art = (*list)[i];
        const int16_t anchors = JoinableAnchorCount(host, art);
        if (anchors == 0) continue;
        sources_.push_back({art, {AnchorAt(host, art, 0), AnchorAt(host, art, anchors - 1)}});
    }
    SortByPaintOrder(host, sources_);
    return CW_OK;
}

void JoinEngine::RefreshPreview(HostServices& host, const JoinOptions& options) {
    ClearPreview(host);
    if (options.preview) {
        RunJoin(host, options);
        for (CWArt art : joined_) SetAttribute(host, art, kHiddenMask, true);
    }
    (void)host.docRedraw();  // an old picture until the next redraw; the document is right
}

void JoinEngine::ClearPreview(HostServices& host) {
    for (CWArt art : results_) ai::Check(host.artDispose(art));
    results_.clear();
    for (const JoinCandidate& source : sources_) {
        SetAttribute(host, source.art, kHiddenMask, false);
        SetAttribute(host, source.art, kSelectedMask, true);
    }
}

void JoinEngine::RunJoin(HostServices& host, const JoinOptions& options) {
    // Handles left from a preview the host has reverted are forgotten, not touched.
    results_.clear();
    joined_.clear();
    results_.reserve(sources_.size());
    joined_.reserve(sources_.size());
    const geometry::GapRules rules = options.gapRules();
    std::vector<geometry::ChainEnds> ends;
    ends.reserve(sources_.size());
    for (const JoinCandidate& source : sources_) ends.push_back(source.ends);
    const geometry::JoinPlan plan = geometry::PlanChains(ends, geometry::SearchRadius(rules));
    try {
        BuildChains(host, plan, rules);
    } catch (...) {
        for (CWArt art : results_) (void)host.artDispose(art);  // the first failure is reported; undo takes the rest
        results_.clear();
        joined_.clear();
        throw;
    }
    for (CWArt art : results_) SetAttribute(host, art, kSelectedMask, true);
}

void JoinEngine::BuildChains(HostServices& host, const geometry::JoinPlan& plan, const geometry::GapRules& rules) {
    for (const geometry::Chain& chain : plan.chains) {
        const bool alone = chain.linkBegin == chain.linkEnd;
        if (alone && !chain.closes) continue;  // a path joined to nothing stays as it is
        const CWArt first = sources_[chain.first].art;
        const geometry::SegmentArray start = Tools::ReadAllSegments(host, first);
        geometry::ChainSegments segments(start.begin(), start.end());
        for (std::size_t i = chain.linkBegin; i < chain.linkEnd; ++i) {
            const geometry::ChainLink& link = plan.links[i];
            geometry::SegmentArray piece = Tools::ReadAllSegments(host, sources_[link.piece].art);
            if (link.reversed) geometry::ReverseSegments(piece);
            if (link.atStart) {
                geometry::PrependPiece(segments, piece, rules);
            } else {
                geometry::AppendPiece(segments, piece, rules);
            }
        }
        const bool closed = chain.closes && geometry::CloseChain(segments, rules);
        if (alone && !closed) continue;

        CWArt joined = nullptr;
        ai::Check(host.artDuplicate(first, kChainPlacement, first, &joined));
        results_.push_back(joined);
        joined_.push_back(first);
        for (std::size_t i = chain.linkBegin; i < chain.linkEnd; ++i)
            joined_.push_back(sources_[plan.links[i].piece].art);
        Tools::WriteSegments(host, joined, geometry::SegmentArray(segments.begin(), segments.end()));
        if (closed) ai::Check(host.pathSetClosed(joined, 1));
    }
}

void JoinEngine::Commit(HostServices& host) {
    for (CWArt art : joined_) ai::Check(host.artDispose(art));
    for (CWArt art : results_) SetAttribute(host, art, kSelectedMask, true);
    sources_.clear();
    results_.clear();
    joined_.clear();
}

}  // namespace MenuCommands

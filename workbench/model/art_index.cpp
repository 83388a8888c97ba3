#include "model/art_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wb {

namespace {

// Elements per leaf of the tree.
constexpr uint32_t kLeafSize = 6;
// Changed art is kept beside the tree (and scanned whole by each query) until it holds more
// elements than this or than a fraction of the tree; then the tree is rebuilt.
constexpr size_t kOverlayMinimum = 256;
constexpr size_t kOverlayShare = 16;  // 1/16 of the tree

Box pointBox(CWRealPoint p) { return Box{p.x, p.y, p.x, p.y}; }

void include(Box& box, CWRealPoint p)
{
    box.left = std::min(box.left, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.right = std::max(box.right, p.x);
    box.top = std::max(box.top, p.y);
}

CWRealPoint centre(const Box& b) { return CWRealPoint{b.left / 2 + b.right / 2, b.bottom / 2 + b.top / 2}; }

Box unite(const Box& a, const Box& b)
{
    return Box{std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
               std::max(a.top, b.top)};
}

bool finite(CWRealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Only finite points go in: an anchor or a piece with a point that is not finite is at no finite
// distance from anything, so no query can find it.
void appendElements(const Art& art, std::vector<ArtIndex::Element>& out)
{
    if (art.type != CW_ART_PATH)
        return;
    const size_t n = art.segments.size();
    for (size_t k = 0; k < n; ++k) {
        const CWPathSegment& to = art.segments[k];
        if (!finite(to.anchor))
            continue;
        Box box = pointBox(to.anchor);
        if (n >= 2 && (k > 0 || art.closed)) {
            const CWPathSegment& from = art.segments[k == 0 ? n - 1 : k - 1];
            if (finite(from.anchor) && finite(from.out) && finite(to.in)) {
                include(box, from.anchor);
                include(box, from.out);
                include(box, to.in);
            }
        }
        out.push_back(ArtIndex::Element{box, art.id, static_cast<int32_t>(k)});
    }
}

}  // namespace

void ArtIndex::invalidate()
{
    complete_ = false;
    pending_.clear();
    ranks_.clear();
}

void ArtIndex::touch(ArtId id)
{
    ranks_.clear();
    if (complete_)
        pending_.push_back(id);
}

void ArtIndex::touchDifferences(const Document& now, const Document& next)
{
    if (!complete_) {
        invalidate();
        return;
    }
    auto sameGeometry = [](const Art& a, const Art& b) {
        return a.type == b.type && a.closed == b.closed && a.segments.size() == b.segments.size() &&
               std::equal(a.segments.begin(), a.segments.end(), b.segments.begin(),
                          [](const CWPathSegment& x, const CWPathSegment& y) {
                              return std::memcmp(&x, &y, sizeof x) == 0;
                          });
    };
    // Both maps are ordered by id: walk them side by side.
    auto a = now.art.begin(), b = next.art.begin();
    while (a != now.art.end() || b != next.art.end()) {
        if (b == next.art.end() || (a != now.art.end() && a->first < b->first)) {
            touch((a++)->first);
        } else if (a == now.art.end() || b->first < a->first) {
            touch((b++)->first);
        } else {
            if (!sameGeometry(a->second, b->second))
                touch(a->first);
            ++a;
            ++b;
        }
    }
    ranks_.clear();
}

void ArtIndex::refresh(const Document& doc)
{
    if (!complete_) {
        rebuild(doc);
        return;
    }
    if (pending_.empty())
        return;
    std::sort(pending_.begin(), pending_.end());
    pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
    const std::unordered_set<ArtId> touched(pending_.begin(), pending_.end());
    std::erase_if(overlay_, [&](const Element& e) { return touched.count(e.art) != 0; });
    for (ArtId id : pending_) {
        moved_.insert(id);
        if (const Art* art = findArt(doc, id))
            appendElements(*art, overlay_);
    }
    pending_.clear();
    if (overlay_.size() > std::max(kOverlayMinimum, elements_.size() / kOverlayShare))
        rebuild(doc);
}

void ArtIndex::rebuild(const Document& doc)
{
    elements_.clear();
    nodes_.clear();
    moved_.clear();
    overlay_.clear();
    pending_.clear();
    for (const auto& [id, art] : doc.art)
        appendElements(art, elements_);
    if (!elements_.empty()) {
        nodes_.reserve(2 * elements_.size() / kLeafSize + 2);
        nodes_.push_back(Node{});
        build(0, 0, static_cast<uint32_t>(elements_.size()));
    }
    complete_ = true;
}

// Fills node `node` with elements [first, first + count): a leaf, or an inner node whose two
// children (next to each other) split them at the median of the wider extent of their centres.
void ArtIndex::build(uint32_t node, uint32_t first, uint32_t count)
{
    Box box = elements_[first].box;
    Box centres = pointBox(centre(box));
    for (uint32_t i = first + 1; i < first + count; ++i) {
        box = unite(box, elements_[i].box);
        include(centres, centre(elements_[i].box));
    }
    nodes_[node].box = box;
    if (count <= kLeafSize) {
        nodes_[node].first = first;
        nodes_[node].count = count;
        return;
    }
    const bool alongX = centres.right - centres.left >= centres.top - centres.bottom;
    const uint32_t half = count / 2;
    std::nth_element(elements_.begin() + first, elements_.begin() + first + half,
                     elements_.begin() + first + count, [alongX](const Element& a, const Element& b) {
                         const CWRealPoint ca = centre(a.box), cb = centre(b.box);
                         return alongX ? ca.x < cb.x : ca.y < cb.y;
                     });
    const uint32_t left = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    nodes_.push_back(Node{});
    nodes_[node].first = left;
    nodes_[node].count = 0;
    build(left, first, half);
    build(left + 1, first + half, count - half);
}

void ArtIndex::query(const Document& doc, const Box& box, std::vector<Element>& out)
{
    refresh(doc);
    for (const Element& e : overlay_)
        if (e.box.meets(box))
            out.push_back(e);
    if (nodes_.empty())
        return;
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (!node.box.meets(box))
            continue;
        if (node.count == 0) {
            stack[top++] = node.first;
            stack[top++] = node.first + 1;
            continue;
        }
        for (uint32_t i = node.first; i < node.first + node.count; ++i) {
            const Element& e = elements_[i];
            if (e.box.meets(box) && (moved_.empty() || moved_.count(e.art) == 0))
                out.push_back(e);
        }
    }
}

uint32_t ArtIndex::paintRank(const Document& doc, ArtId id)
{
    if (ranks_.empty()) {
        const std::vector<ArtId> order = paintOrder(doc);
        ranks_.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            ranks_.emplace(order[i], static_cast<uint32_t>(i));
    }
    auto it = ranks_.find(id);
    return it == ranks_.end() ? 0 : it->second;
}

}  // namespace wb

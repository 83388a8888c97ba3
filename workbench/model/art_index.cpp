#include "model/art_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace wb {

namespace {

// Elements per leaf of the tree.
constexpr uint32_t kLeafSize = 6;
// Changed art is kept beside the tree (and scanned whole by each query) until it holds more
// elements than this or than a fraction of the tree; then the tree is rebuilt.
constexpr size_t kOverlayMinimum = 256;
constexpr size_t kOverlayShare = 16;  // 1/16 of the tree

Box pointBox(CWRealPoint p) { return Box{p.x, p.y, p.x, p.y}; }

void include(Box& box, CWRealPoint p) {
    box.left = std::min(box.left, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.right = std::max(box.right, p.x);
    box.top = std::max(box.top, p.y);
}

CWRealPoint centre(const Box& b) { return CWRealPoint{b.left / 2 + b.right / 2, b.bottom / 2 + b.top / 2}; }

Box unite(const Box& a, const Box& b) {
    return Box{std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
               std::max(a.top, b.top)};
}

bool finite(CWRealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Only finite points go in: an anchor or a piece with a point that is not finite is at no finite
// distance from anything, so no query can find it.
void appendElements(const Art& art, std::vector<ArtIndex::Element>& out) {
    if (art.type != CW_ART_PATH) return;
    const size_t n = art.segments.size();
    for (size_t k = 0; k < n; ++k) {
        const CWPathSegment& to = art.segments[k];
        if (!finite(to.anchor)) continue;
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

void ArtIndex::invalidate() {
    complete_ = false;
    pending_.clear();
}

void ArtIndex::touch(ArtId id) {
    if (complete_) pending_.push_back(id);
}

void ArtIndex::touchDifferences(const Document& now, const Document& next) {
    if (!complete_) {
        invalidate();
        return;
    }
    auto sameGeometry = [](const Art& a, const Art& b) {
        return a.type == b.type && a.closed == b.closed && a.segments.size() == b.segments.size() &&
               std::equal(
                   a.segments.begin(), a.segments.end(), b.segments.begin(),
                   [](const CWPathSegment& x, const CWPathSegment& y) { return std::memcmp(&x, &y, sizeof x) == 0; });
    };
    // Art the two documents share is the same object, unchanged: only the rest is compared.
    forEachDifference(now.art, next.art, [&](ArtId id, const Art* a, const Art* b) {
        if (a == nullptr || b == nullptr || !sameGeometry(*a, *b)) touch(id);
        return true;
    });
}

void ArtIndex::refresh(const Document& doc) {
    if (!complete_) {
        rebuild(doc);
        return;
    }
    if (pending_.empty()) return;
    std::sort(pending_.begin(), pending_.end());
    pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
    const std::unordered_set<ArtId> touched(pending_.begin(), pending_.end());
    std::erase_if(overlay_, [&](const Element& e) { return touched.count(e.art) != 0; });
    for (ArtId id : pending_) {
        moved_.insert(id);
        if (const Art* art = findArt(doc, id)) appendElements(*art, overlay_);
    }
    pending_.clear();
    if (overlay_.size() > std::max(kOverlayMinimum, elements_.size() / kOverlayShare)) rebuild(doc);
}

namespace {

// The elements are ordered along a Morton curve through their centres on a grid over their
// bounds of about two cells per element, at most 2^16 steps along each axis (cells of a
// 100,000-path page are a tenth of a point across). Centres in one cell keep their order; only
// the tree's shape depends on it. Fewer cells keep the sort's tables small for small drawings.
constexpr int kMaxCellBits = 16;

int cellBits(size_t elements) {
    return std::min(kMaxCellBits, (static_cast<int>(std::bit_width(elements)) + 1) / 2 + 1);
}

// The bits of a byte spread to the even bits of 16.
constexpr std::array<uint16_t, 256> kSpreadByte = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t v = 0; v < 256; ++v)
        for (int bit = 0; bit < 8; ++bit) table[v] = static_cast<uint16_t>(table[v] | (((v >> bit) & 1u) << (2 * bit)));
    return table;
}();

// Spreads the low 16 bits of v to the even bits of the result.
uint32_t spreadBits(uint32_t v) {
    return kSpreadByte[v & 0xFFu] | (static_cast<uint32_t>(kSpreadByte[(v >> 8) & 0xFFu]) << 16);
}

// Sorts values[0, n) by their upper 32 bits, of which only the lowest `bits` may be set,
// keeping the order of equal ones: two passes of half of them through `scratch` (room for n
// more), back into values.
void sortByUpperHalf(uint64_t* values, uint64_t* scratch, size_t n, int bits) {
    const int digit = (bits + 1) / 2;
    const uint64_t mask = (uint64_t{1} << digit) - 1;
    std::vector<uint32_t> low(size_t{1} << digit), high(size_t{1} << digit);
    for (size_t i = 0; i < n; ++i) {
        ++low[(values[i] >> 32) & mask];
        ++high[(values[i] >> (32 + digit)) & mask];
    }
    for (std::vector<uint32_t>* start : {&low, &high}) {
        uint32_t sum = 0;
        for (uint32_t& s : *start) sum += std::exchange(s, sum);
    }
    for (size_t i = 0; i < n; ++i) scratch[low[(values[i] >> 32) & mask]++] = values[i];
    for (size_t i = 0; i < n; ++i) values[high[(scratch[i] >> (32 + digit)) & mask]++] = scratch[i];
}

}  // namespace

void ArtIndex::rebuild(const Document& doc) {
    nodes_.clear();
    moved_.clear();
    overlay_.clear();
    pending_.clear();
    complete_ = true;
    // The art lies all over memory, and its anchors apart from it: each is asked for a few
    // objects ahead of its reading.
    std::vector<const Art*> art;
    art.reserve(doc.art.size());
    for (const auto& entry : doc.art) art.push_back(&entry.second);
    constexpr size_t kReadAhead = 8;
    size_t anchors = 0;
    for (size_t i = 0; i < art.size(); ++i) {
        if (i + kReadAhead < art.size()) __builtin_prefetch(art[i + kReadAhead]);
        anchors += art[i]->type == CW_ART_PATH ? art[i]->segments.size() : 0;
    }
    std::vector<Element> found;
    found.reserve(anchors);
    // Elements go in the order of a Morton curve through their centres: any stretch of it is
    // compact, so the tree splits each node's stretch in the middle. The curve spans the
    // centres' bounds.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Box bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (size_t i = 0; i < art.size(); ++i) {
        if (i + 2 * kReadAhead < art.size()) __builtin_prefetch(art[i + 2 * kReadAhead]);
        if (i + kReadAhead < art.size()) __builtin_prefetch(art[i + kReadAhead]->segments.data());
        const size_t first = found.size();
        appendElements(*art[i], found);
        for (size_t k = first; k < found.size(); ++k) include(bounds, centre(found[k].box));
    }
    elements_.clear();
    if (found.empty()) return;
    const int bits = cellBits(found.size());
    const uint32_t lastCell = (1u << bits) - 1;
    const double scaleX = lastCell / std::max(static_cast<double>(bounds.right) - bounds.left, 1e-30);
    const double scaleY = lastCell / std::max(static_cast<double>(bounds.top) - bounds.bottom, 1e-30);
    // The code in the upper half, the element's index in the lower; room for the sort after
    // them (left uninitialised: every place is written before it is read).
    const size_t n = found.size();
    const std::unique_ptr<uint64_t[]> order(new uint64_t[2 * n]);
    for (size_t i = 0; i < n; ++i) {
        const CWRealPoint c = centre(found[i].box);
        // At most the last cell, also where rounding carries a centre on the far edge past it.
        const auto x = std::min(static_cast<uint32_t>((static_cast<double>(c.x) - bounds.left) * scaleX), lastCell);
        const auto y = std::min(static_cast<uint32_t>((static_cast<double>(c.y) - bounds.bottom) * scaleY), lastCell);
        order[i] = (static_cast<uint64_t>(spreadBits(x) | (spreadBits(y) << 1)) << 32) | i;
    }
    sortByUpperHalf(order.get(), order.get() + n, n, 2 * bits);
    elements_.reserve(n);
    // The reads jump about the list.
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kReadAhead < n) __builtin_prefetch(&found[static_cast<uint32_t>(order[i + 2 * kReadAhead])]);
        elements_.push_back(found[static_cast<uint32_t>(order[i])]);
    }
    nodes_.reserve(2 * elements_.size() / kLeafSize + 2);
    nodes_.push_back(Node{});
    build(0, 0, static_cast<uint32_t>(elements_.size()));
}

// Fills node `node` with elements [first, first + count): a leaf, or an inner node whose two
// children (next to each other) hold the two halves.
void ArtIndex::build(uint32_t node, uint32_t first, uint32_t count) {
    if (count <= kLeafSize) {
        Box box = elements_[first].box;
        for (uint32_t i = first + 1; i < first + count; ++i) box = unite(box, elements_[i].box);
        nodes_[node] = Node{box, first, count};
        return;
    }
    const uint32_t half = count / 2;
    const uint32_t left = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    nodes_.push_back(Node{});
    build(left, first, half);
    build(left + 1, first + half, count - half);
    nodes_[node] = Node{unite(nodes_[left].box, nodes_[left + 1].box), left, 0};
}

void ArtIndex::query(const Document& doc, const Box& box, std::vector<Element>& out) {
    refresh(doc);
    for (const Element& e : overlay_)
        if (e.box.meets(box)) out.push_back(e);
    if (nodes_.empty()) return;
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (!node.box.meets(box)) continue;
        if (node.count == 0) {
            stack[top++] = node.first;
            stack[top++] = node.first + 1;
            continue;
        }
        for (uint32_t i = node.first; i < node.first + node.count; ++i) {
            const Element& e = elements_[i];
            if (e.box.meets(box) && (moved_.empty() || moved_.count(e.art) == 0)) out.push_back(e);
        }
    }
}

size_t ArtIndex::siblingIndex(const std::vector<ArtId>& siblings, ArtId id) {
    const size_t count = siblings.size();
    if (id >= siblingIndex_.size()) siblingIndex_.resize(static_cast<size_t>(id) + 1, 0);
    const size_t was = std::min<size_t>(siblingIndex_[id], count == 0 ? 0 : count - 1);
    // Art made or removed below it moves it by a few places at a time; farther than this, the
    // whole list is numbered afresh, which also finds every other member at once next time.
    constexpr size_t kNearPlaces = 64;
    for (size_t step = 0; step <= kNearPlaces && step < count; ++step) {
        if (was + step < count && siblings[was + step] == id)
            return siblingIndex_[id] = static_cast<uint32_t>(was + step);
        if (step != 0 && step <= was && siblings[was - step] == id)
            return siblingIndex_[id] = static_cast<uint32_t>(was - step);
    }
    size_t found = count;
    for (size_t i = 0; i < count; ++i) {
        const ArtId member = siblings[i];
        if (member >= siblingIndex_.size()) siblingIndex_.resize(static_cast<size_t>(member) + 1, 0);
        siblingIndex_[member] = static_cast<uint32_t>(i);
        if (member == id) found = i;
    }
    return found;
}

bool ArtIndex::placeOf(const Document& doc, ArtId id, std::vector<uint32_t>& place) {
    place.clear();
    const Art* art = findArt(doc, id);
    if (art == nullptr) return false;
    while (art->parent != 0) {
        const Art* parent = findArt(doc, art->parent);
        if (parent == nullptr) return false;
        const size_t at = siblingIndex(parent->children, art->id);
        if (at == parent->children.size()) return false;
        place.push_back(static_cast<uint32_t>(at));
        art = parent;
    }
    const auto layer =
        std::find_if(doc.layers.begin(), doc.layers.end(), [&](const Layer& l) { return l.id == art->layer; });
    if (layer == doc.layers.end()) return false;
    const size_t at = siblingIndex(layer->art, art->id);
    if (at == layer->art.size()) return false;
    place.push_back(static_cast<uint32_t>(at));
    place.push_back(static_cast<uint32_t>(layer - doc.layers.begin()));
    std::reverse(place.begin(), place.end());
    return true;
}

bool ArtIndex::paintsBelow(const Document& doc, ArtId a, ArtId b) {
    const bool placedA = placeOf(doc, a, placeA_);
    const bool placedB = placeOf(doc, b, placeB_);
    if (!placedA || !placedB) return !placedA && placedB;
    // A container comes before its members: a place that begins another comes first.
    return std::lexicographical_compare(placeA_.begin(), placeA_.end(), placeB_.begin(), placeB_.end());
}

}  // namespace wb

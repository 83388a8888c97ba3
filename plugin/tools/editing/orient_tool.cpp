#include "tools/editing/orient_tool.h"

#include "framework/path_access.h"
#include "framework/path_picking.h"
#include "geometry/input_aids.h"
#include "geometry/lines.h"
#include "host/host_call.h"
#include "host/preferences.h"
#include "resource_ids.h"
#include "tools/editing/orient_options_dialog.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tools {

using geometry::Affine2;
using geometry::Point2;
using TO = ToolOrient;

namespace {

// ---- the stored axis ---------------------------------------------------------------------------

// The axis lives in the document's dictionary, so it is saved and reopened with the drawing.
struct AxisKeys {
    const char* x;
    const char* y;
};
constexpr AxisKeys kAxisStart{"Curvewright_Orient_Axis_Start_X", "Curvewright_Orient_Axis_Start_Y"};
constexpr AxisKeys kAxisEnd{"Curvewright_Orient_Axis_End_X", "Curvewright_Orient_Axis_End_Y"};
constexpr std::array<const char*, 4> kAxisKeyNames{kAxisStart.x, kAxisStart.y, kAxisEnd.x, kAxisEnd.y};

// The document's dictionary, opened for one access and released when the access ends, also
// when it fails.
class OpenDictionary {
public:
    explicit OpenDictionary(HostServices& host) : host_(host), result_(host.docGetDictionary(&dictionary_)) {}
    ~OpenDictionary() {
        if (result_ == CW_OK && dictionary_ != nullptr) host_.dictRelease(dictionary_);
    }
    OpenDictionary(const OpenDictionary&) = delete;
    OpenDictionary& operator=(const OpenDictionary&) = delete;

    // The host's answer to opening it.
    CWResult result() const noexcept { return result_; }
    CWDictionary get() const noexcept { return dictionary_; }

private:
    HostServices& host_;
    CWDictionary dictionary_ = nullptr;
    CWResult result_;
};

CWDictKey KeyOf(HostServices& host, const char* name) {
    CWDictKey key = nullptr;
    ai::Check(host.dictKey(name, &key));
    return key;
}

// The axis exists only when all four entries do. A dictionary the host cannot open is an error,
// not an absent axis: the drag would draw a new axis over the stored one.
bool AxisExists() {
    HostServices& host = Host();
    const OpenDictionary dictionary(host);
    ai::Check(dictionary.result());
    for (const char* name : kAxisKeyNames) {
        if (host.dictIsKnown(dictionary.get(), KeyOf(host, name)) == 0) return false;
    }
    return true;
}

Point2 ReadAxisPoint(const AxisKeys& keys) {
    HostServices& host = Host();
    const OpenDictionary dictionary(host);
    ai::Check(dictionary.result());
    float x = 0;
    float y = 0;
    ai::Check(host.dictGetReal(dictionary.get(), KeyOf(host, keys.x), &x));
    ai::Check(host.dictGetReal(dictionary.get(), KeyOf(host, keys.y), &y));
    return {x, y};
}

// Stored in single precision, like every coordinate the host keeps.
void WriteAxisPoint(const AxisKeys& keys, Point2 p) {
    HostServices& host = Host();
    const OpenDictionary dictionary(host);
    ai::Check(dictionary.result());
    ai::Check(host.dictSetReal(dictionary.get(), KeyOf(host, keys.x), static_cast<float>(p.x)));
    ai::Check(host.dictSetReal(dictionary.get(), KeyOf(host, keys.y), static_cast<float>(p.y)));
}

Point2 ReadAxisStart() { return ReadAxisPoint(kAxisStart); }
Point2 ReadAxisEnd() { return ReadAxisPoint(kAxisEnd); }
void WriteAxisStart(Point2 p) { WriteAxisPoint(kAxisStart, p); }
void WriteAxisEnd(Point2 p) { WriteAxisPoint(kAxisEnd, p); }

// Entries that are missing already are no failure.
void DeleteAxis() {
    HostServices& host = Host();
    const OpenDictionary dictionary(host);
    ai::Check(dictionary.result());
    for (const char* name : kAxisKeyNames) {
        CWDictKey key = nullptr;
        if (host.dictKey(name, &key) == CW_OK)
            (void)host.dictDeleteEntry(dictionary.get(), key);  // an entry left is read as a stale axis, not harm
    }
}

// ---- the transform and the selection ------------------------------------------------------------

// A press this close to an axis end, in view pixels squared, grabs that end.
constexpr double kAxisEndReachSquared = 25;
// Snap guides: custom constraints at the axis ends.
constexpr const char* kAxisStartLabel = "axis start";
constexpr const char* kAxisEndLabel = "axis end";
// Line scale of transformArt: stroke widths stay as they are.
constexpr float kKeepLineWidths = 1.0f;

// The map that carries the axis s→e onto p0→p1: s lands on p0 and the axis direction turns
// into that of p1 − p0. Along the axis lengths scale by g = |p1 − p0| ÷ |e − s| (1 when
// `scale` is off), across it by g when `uniform`, else by 1. Nothing when either axis has no
// direction: the map would flatten the artwork onto a line or a point.
std::optional<Affine2> AxisToAxis(Point2 s, Point2 e, Point2 p0, Point2 p1, bool scale, bool uniform) {
    const Point2 u = geometry::Normalize(e - s);
    const Point2 n = geometry::Normalize(geometry::LeftNormal(u));
    const std::optional<Affine2> toAxisFrame = geometry::Invert(geometry::FrameOf(u, n, s));
    if (!toAxisFrame) return std::nullopt;
    const double g = scale ? geometry::Distance(p0, p1) / geometry::Distance(s, e) : 1.0;
    const double h = uniform ? g : 1.0;
    const Point2 uNew = geometry::ScaleToLength(p1 - p0, g);
    const Point2 nNew = geometry::ScaleToLength(geometry::LeftNormal(uNew), h);
    if (uNew == Point2{} || nNew == Point2{}) return std::nullopt;
    return geometry::Then(*toAxisFrame, geometry::FrameOf(uNew, nNew, p0));
}

CWRealMatrix ToRealMatrix(const Affine2& m) {
    return {static_cast<float>(m.a), static_cast<float>(m.b),  static_cast<float>(m.c),
            static_cast<float>(m.d), static_cast<float>(m.tx), static_cast<float>(m.ty)};
}

bool IsContainer(int16_t type) { return type == CW_ART_GROUP || type == CW_ART_COMPOUND_PATH; }

int16_t TypeOf(HostServices& host, CWArt art) {
    int16_t type = 0;
    ai::Check(host.artGetType(art, &type));
    return type;
}

bool HasAttribute(HostServices& host, CWArt art, int32_t mask) {
    int32_t attributes = 0;
    ai::Check(host.artGetUserAttr(art, mask, &attributes));
    return (attributes & mask) != 0;
}

// Containers are not handed to the host: their members are transformed one by one.
void TransformObject(HostServices& host, CWArt art, const CWRealMatrix& matrix) {
    if (!IsContainer(TypeOf(host, art))) {
        ai::Check(host.transformArt(art, &matrix, kKeepLineWidths, CW_TRANSFORM_OBJECTS));
        return;
    }
    CWArt child = nullptr;
    ai::Check(host.artFirstChild(art, &child));
    while (child != nullptr) {
        TransformObject(host, child, matrix);
        ai::Check(host.artNextSibling(child, &child));
    }
}

// Selects the leaf members of art; the host's answers are not checked.
void SelectMembers(HostServices& host, CWArt art) {
    int16_t type = 0;
    if (host.artGetType(art, &type) != CW_OK) return;
    if (!IsContainer(type)) {
        (void)host.artSetUserAttr(art, CW_ATTR_SELECTED,
                                  CW_ATTR_SELECTED);  // moved all the same; only shown unselected
        return;
    }
    CWArt child = nullptr;
    if (host.artFirstChild(art, &child) != CW_OK) return;
    while (child != nullptr) {
        SelectMembers(host, child);
        if (host.artNextSibling(child, &child) != CW_OK) return;
    }
}

// Whether every anchor and handle of art (of each member of a container) stays within the
// coordinates a path can hold once mapped: far-away artwork scaled up from a short axis would
// otherwise end beyond single precision.
bool StaysInRange(HostServices& host, CWArt art, const Affine2& map) {
    if (!IsContainer(TypeOf(host, art))) {
        for (const geometry::PathSegment& segment : ReadAllSegments(host, art)) {
            for (const geometry::FloatPoint point : {segment.anchor, segment.in, segment.out}) {
                const Point2 image = geometry::Apply(map, geometry::ToPoint2(point));
                if (!geometry::FitsFloatPoint(image)) return false;
            }
        }
        return true;
    }
    CWArt child = nullptr;
    ai::Check(host.artFirstChild(art, &child));
    while (child != nullptr) {
        if (!StaysInRange(host, child, map)) return false;
        ai::Check(host.artNextSibling(child, &child));
    }
    return true;
}

// A container that is one target: a fully selected one, but for a group the host says a
// selection walk descends into (a clipping group).
bool TakenWhole(HostServices& host, CWArt art, int16_t type) {
    if (type == CW_ART_GROUP) {
        int32_t descend = 0;
        ai::Check(host.artGroupQuery(art, &descend));
        return descend == 0 && HasAttribute(host, art, CW_ATTR_FULLY_SELECTED);
    }
    return type == CW_ART_COMPOUND_PATH && HasAttribute(host, art, CW_ATTR_FULLY_SELECTED);
}

int16_t OrderOf(HostServices& host, CWArt art, CWArt other) {
    int16_t order = 0;
    ai::Check(host.artGetOrder(art, other, &order));
    return order;
}

// The art in the order of a walk over the document: layers from the top, each layer's art from
// the bottom, a container before its members. The layers end where the host gives no next
// one; a layer list the host cannot give is an error, not fewer targets.
std::vector<CWArt> InWalkOrder(HostServices& host, const std::vector<CWArt>& art) {
    std::vector<CWLayer> layers;
    CWLayer layer = nullptr;
    ai::Check(host.layerGetFirst(&layer));
    while (layer != nullptr) {
        layers.push_back(layer);
        ai::Check(host.layerGetNext(layer, &layer));
    }
    std::vector<std::pair<size_t, CWArt>> byLayer;
    byLayer.reserve(art.size());
    for (CWArt a : art) {
        CWLayer of = nullptr;
        ai::Check(host.artGetLayer(a, &of));
        const auto at = std::find(layers.begin(), layers.end(), of);
        if (at != layers.end()) byLayer.emplace_back(static_cast<size_t>(at - layers.begin()), a);
    }
    std::stable_sort(byLayer.begin(), byLayer.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Within a layer by the paint order, which the host's list mostly follows already: checked
    // first, since a whole sort asks the host n log n times.
    const auto below = [&host](const auto& a, const auto& b) {
        return OrderOf(host, a.second, b.second) == CW_PLACE_BELOW;
    };
    for (auto run = byLayer.begin(); run != byLayer.end();) {
        const auto end = std::find_if(run, byLayer.end(), [&](const auto& e) { return e.first != run->first; });
        if (!std::is_sorted(run, end, below)) std::sort(run, end, below);
        run = end;
    }
    std::vector<CWArt> ordered;
    ordered.reserve(byLayer.size());
    for (const auto& [rank, a] : byLayer) ordered.push_back(a);
    return ordered;
}

Point2 Pointer(const ToolEvent& event) { return ToPoint2(event.message->cursor); }

}  // namespace

// ---- state table -------------------------------------------------------------------------------

const FsmState<TO> TO::kStates[] = {
    {Idle, &TO::clearAction, &TO::setSnapGuides, nullptr},
    {Pressed, &TO::recordPress, nullptr, nullptr},
    {NewAxis, nullptr, &TO::drawNewAxis, nullptr},
    {TransformDrag, &TO::beginTransformDrag, &TO::trackTransformDrag, nullptr},
    {AxisEndDrag, &TO::beginAxisEndDrag, &TO::trackAxisEndDrag, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

// The first drag decides: it edits an axis end when the press was on one, transforms the
// selection when there is a selection and an axis, and otherwise draws a new axis.
const FsmTransition<TO> TO::kTransitions[] = {
    {Idle, MouseDownEvent, nullptr, nullptr, Pressed},
    {Pressed, MouseDragEvent, &TO::nearAxisEnd, nullptr, AxisEndDrag},
    {Pressed, MouseDragEvent, &TO::selectionAndAxis, nullptr, TransformDrag},
    {Pressed, MouseDragEvent, &TO::movedFromPress, nullptr, NewAxis},
    {Pressed, MouseUpEvent, nullptr, nullptr, Idle},
    {TransformDrag, MouseUpEvent, nullptr, &TO::commit, Idle},
    {NewAxis, MouseUpEvent, nullptr, nullptr, Idle},
    {AxisEndDrag, MouseUpEvent, nullptr, &TO::commit, Idle},
};

ToolOrient::ToolOrient() : Described(kStates, kTransitions), modifierHandler_(this, &ToolOrient::onModifiersChanged) {}

// ---- tool operations ---------------------------------------------------------------------------

void ToolOrient::select(CWToolMessage* message) {
    FSMTool::select(message);
    if (SubscriberList* modifiers = Notifiers().modifier) {
        subscribe(&modifierHandler_, *modifiers, Host());
    }
    clear();
}

// A gesture cut short by a change of tool must not leave its preview copies in the document,
// nor its axis guides pulling the next tool's pointer (the answer is ignored, as when set).
void ToolOrient::deselect(CWToolMessage* message) {
    FSMTool::deselect(message);
    if (SubscriberList* modifiers = Notifiers().modifier) {
        unsubscribe(*modifiers, &modifierHandler_, Host());
    }
    clear();
    (void)Host().snapClearCustom();  // guides left only pull the pointer until the next axis
}

void ToolOrient::reselect(CWToolMessage* /*message*/) { clear(); }

void ToolOrient::editOptions(CWToolMessage* message) {
    ToolOrientOptionsDlg dialog(message->d.plugin, resources::ToolOrientOptions::kName,
                                resources::ToolOrientOptions::kResource, getBoolPref(prefs::kOrientScaleArtwork));
    dialog.run();
}

// A release that fails still ends the gesture (the button is up): nothing of it is kept and the
// next event starts idle. A preview copy whose removal failed is tried once more; should it stay,
// undo takes it, and its handle could be dead by the next gesture.
void ToolOrient::mouseUp(CWToolMessage* message) {
    try {
        FSMTool::mouseUp(message);
    } catch (...) {
        HostServices& host = Host();
        for (CWArt copy : copies_) (void)host.artDispose(copy);  // the first failure is the one reported
        copies_.clear();
        targets_.clear();
        dropState();
        throw;
    }
}

void ToolOrient::beforeEvent() { deletePreviewCopies(); }

void ToolOrient::onEvent(ToolEvent& event) {
    const uint16_t modifiers = EventModifiers(event.message);
    const int32_t state = currentStateId();
    // Before the first event there is no state yet; that event starts in Idle.
    const bool beforeDrag = state == Idle || state == Pressed || state == kNoState;
    if (event.kind == MouseDownEvent && (modifiers & CW_MOD_CAPSLOCK) != 0 && beforeDrag) {
        invalidateToolAnnotations(*this);
        DeleteAxis();
        invalidateToolAnnotations(*this);
    }
    if ((modifiers & CW_MOD_SHIFT) != 0 && runsIn45DegreeSteps(event)) {
        event.message->cursor = ToRealPoint(geometry::SnapDirection45(pressPoint_, Pointer(event)));
    }
}

// New axes and transform drags, from the drag that starts them on (an axis end drag has a
// constraint of its own).
bool ToolOrient::runsIn45DegreeSteps(const ToolEvent& event) {
    const int32_t state = currentStateId();
    if (state == TransformDrag || state == NewAxis) return true;
    return state == Pressed && event.kind == MouseDragEvent && !pressedAxisEnd();
}

// ---- actions -----------------------------------------------------------------------------------

void ToolOrient::clearAction(const ToolEvent& /*event*/) { clear(); }

void ToolOrient::recordPress(const ToolEvent& event) {
    pressPoint_ = Pointer(event);
    pressPixel_ = ArtworkToView(event.message->cursor);
}

// The host's answers are not checked: guides are a help, not part of the result.
void ToolOrient::setSnapGuides(const ToolEvent& /*event*/) {
    HostServices& host = Host();
    (void)host.snapClearCustom();  // as above: stray guides only snap
    if (!AxisExists()) return;
    const std::array<CWSnapConstraint, 2> guides{{
        {CW_SNAP_POINT, 0, ToRealPoint(ReadAxisStart()), 0, kAxisStartLabel},
        {CW_SNAP_POINT, 0, ToRealPoint(ReadAxisEnd()), 0, kAxisEndLabel},
    }};
    (void)host.snapSetCustom(static_cast<int32_t>(guides.size()),
                             guides.data());  // without guides the pointer snaps less
}

void ToolOrient::drawNewAxis(const ToolEvent& event) {
    WriteAxisStart(pressPoint_);
    WriteAxisEnd(Pointer(event));
}

void ToolOrient::beginTransformDrag(const ToolEvent& /*event*/) { collectTargets(); }

void ToolOrient::trackTransformDrag(const ToolEvent& event) {
    const uint16_t modifiers = EventModifiers(event.message);
    makeCopy_ = (modifiers & CW_MOD_OPTION) != 0;
    dragEnd_ = Pointer(event);
    computeTransform(pressPoint_, dragEnd_, (modifiers & CW_MOD_COMMAND) == 0);
    makeCopies();
}

void ToolOrient::beginAxisEndDrag(const ToolEvent& /*event*/) {
    collectTargets();
    if (AxisExists()) {
        editStart_ = ReadAxisStart();
        editEnd_ = ReadAxisEnd();
    }
}

// Dragging the start slides the whole axis; dragging the end turns and scales it about the
// start. With the constraint key the pointer stays on the axis line. With art selected the
// selection follows the edited axis.
void ToolOrient::trackAxisEndDrag(const ToolEvent& event) {
    const uint16_t modifiers = EventModifiers(event.message);
    const bool constrain = (modifiers & CW_MOD_SHIFT) != 0;
    const bool selected = Host().matchIsSomeArtSelected() != 0;
    const Point2 start = ReadAxisStart();
    const Point2 end = ReadAxisEnd();
    Point2 p = Pointer(event);
    if (moveStart_) {
        if (constrain) p = geometry::ProjectOntoLine(p, editEnd_, start);
        // Nothing selected: measured from the stored axis; otherwise from the last step.
        editEnd_ = selected ? editEnd_ + (p - editStart_) : end + (p - start);
        editStart_ = p;
    } else {
        if (!selected) editStart_ = start;
        if (constrain) p = geometry::ProjectOntoLine(p, end, editStart_);
        editEnd_ = p;
    }
    if (!selected) return;
    makeCopy_ = (modifiers & CW_MOD_OPTION) != 0;
    computeTransform(editStart_, editEnd_, (modifiers & CW_MOD_COMMAND) == 0);
    makeCopies();
}

// The release of a transform drag or of an axis end drag.
void ToolOrient::commit(const ToolEvent& /*event*/) {
    HostServices& host = Host();
    // Only an axis end drag has an edited axis to keep.
    if (currentStateId() == AxisEndDrag && host.matchIsSomeArtSelected() == 0) {
        WriteAxisStart(editStart_);
        WriteAxisEnd(editEnd_);
        return;
    }
    // Nothing to move or copy (a gesture that goes on after its targets could not be
    // collected): the selection and the axis stay as they are.
    if (targets_.empty()) {
        deletePreviewCopies();
        return;
    }
    if (makeCopy_) {
        // The copies stay; the originals stay selected, the copies not.
        makeCopies();
        (void)host.matchDeselectAll();  // the targets are selected next; stray selection is only shown
        reselectTargets();
        copies_.clear();
        targets_.clear();
        return;
    }
    deletePreviewCopies();
    if (!transformValid_) {
        targets_.clear();
        return;
    }
    try {
        const CWRealMatrix matrix = ToRealMatrix(transform_);
        for (CWArt target : targets_) TransformObject(host, target, matrix);
    } catch (...) {
        targets_.clear();
        throw;
    }
    targets_.clear();
    // The axis travels with the artwork.
    const Point2 start = ReadAxisStart();
    const Point2 end = ReadAxisEnd();
    WriteAxisStart(geometry::Apply(transform_, start));
    WriteAxisEnd(geometry::Apply(transform_, end));
}

// ---- guards ------------------------------------------------------------------------------------

bool ToolOrient::nearAxisEnd(const ToolEvent& /*event*/) {
    const std::optional<bool> start = pressedAxisEnd();
    if (start) moveStart_ = *start;
    return start.has_value();
}

bool ToolOrient::selectionAndAxis(const ToolEvent& /*event*/) {
    return Host().matchIsSomeArtSelected() != 0 && AxisExists();
}

// Strictly more than the drag threshold: a pointer exactly 3 pixels away has not moved yet.
bool ToolOrient::movedFromPress(const ToolEvent& event) {
    return SquaredViewDistance(ArtworkToView(event.message->cursor), pressPixel_) > kDragThresholdSquared;
}

std::optional<bool> ToolOrient::pressedAxisEnd() {
    if (!AxisExists()) return std::nullopt;
    const double toStart = SquaredViewDistance(pressPixel_, ArtworkToView(ToRealPoint(ReadAxisStart())));
    const double toEnd = SquaredViewDistance(pressPixel_, ArtworkToView(ToRealPoint(ReadAxisEnd())));
    if (toStart > kAxisEndReachSquared && toEnd > kAxisEndReachSquared) return std::nullopt;
    return toStart < toEnd;
}

// ---- housekeeping ------------------------------------------------------------------------------

void ToolOrient::computeTransform(Point2 p0, Point2 p1, bool uniform) {
    transformValid_ = false;
    if (!AxisExists()) return;
    const std::optional<Affine2> map =
        AxisToAxis(ReadAxisStart(), ReadAxisEnd(), p0, p1, readBoolPref(Host(), prefs::kOrientScaleArtwork), uniform);
    if (!map) return;
    // The host takes the map in single precision too.
    const Affine2& m = *map;
    for (const Point2 entries : {Point2{m.a, m.b}, Point2{m.c, m.d}, Point2{m.tx, m.ty}}) {
        if (!geometry::FitsFloatPoint(entries)) return;
    }
    HostServices& host = Host();
    for (CWArt target : targets_) {
        if (!StaysInRange(host, target, *map)) return;
    }
    transform_ = *map;
    transformValid_ = true;
}

// Every selected object, as a walk over the document meets it: a target container stands for
// its members, of another container its selected members are targets. The host is asked for
// the selected art (a walk of every object would cost what the document holds, not what is
// selected).
void ToolOrient::collectTargets() {
    targets_.clear();
    HostServices& host = Host();
    // Collected aside: a walk the host cuts short collects nothing, since a gesture on part of
    // the selection would look like success.
    std::vector<CWArt> targets;
    CWArt whole = nullptr;  // the last container taken as one target
    for (CWArt art : InWalkOrder(host, SelectedArt(host, CW_ART_ANY))) {
        // Its members come right after it.
        if (whole != nullptr && OrderOf(host, art, whole) == CW_PLACE_INSIDE_ON_TOP) continue;
        whole = nullptr;
        const int16_t type = TypeOf(host, art);
        if (!IsContainer(type)) {
            targets.push_back(art);
        } else if (TakenWhole(host, art, type)) {
            targets.push_back(art);
            whole = art;
        }
    }
    targets_ = std::move(targets);
}

// One transformed copy above each target, in one copy scope. An error deletes the copies made
// so far before it propagates.
void ToolOrient::makeCopies() {
    if (!transformValid_) return;
    HostServices& host = Host();
    const CWRealMatrix matrix = ToRealMatrix(transform_);
    copies_.reserve(copies_.size() + targets_.size());
    CWCopyScope scope = nullptr;
    const bool scoped = host.artBeginCopyScope(0, &scope) == CW_OK;
    try {
        for (CWArt target : targets_) {
            CWArt copy = nullptr;
            ai::Check(host.artDuplicate(target, CW_PLACE_ABOVE, target, &copy));
            copies_.push_back(copy);
            TransformObject(host, copy, matrix);
        }
    } catch (...) {
        if (scoped) (void)host.artEndCopyScope(scope);  // the first failure is the one reported
        deletePreviewCopies();
        throw;
    }
    if (scoped) (void)host.artEndCopyScope(scope);  // the copies are made; the scope only groups them
}

void ToolOrient::deletePreviewCopies() {
    if (copies_.empty()) return;
    HostServices& host = Host();
    // Kept until gone, so that a refused removal is tried again.
    while (!copies_.empty()) {
        ai::Check(host.artDispose(copies_.back()));
        copies_.pop_back();
    }
}

void ToolOrient::clear() {
    deletePreviewCopies();
    targets_.clear();
}

void ToolOrient::reselectTargets() {
    HostServices& host = Host();
    for (CWArt target : targets_) SelectMembers(host, target);
}

void ToolOrient::onModifiersChanged(const CWNotifierMessage* /*message*/) { AII::invalidateWholeView(); }

// ---- drawing -----------------------------------------------------------------------------------

namespace {

// Palette colour codes and marker sizes in view pixels.
constexpr int kDefaultColour = 0;
constexpr int kInnerColour = 1;
constexpr int kOuterSquare = 5;
constexpr int kRingSquare = 4;
constexpr int kInnerSquare = 2;
constexpr int kArrowWidth = 6;
constexpr int kArrowLength = 16;

// A line from start to end, a two-tone square on the start and an arrowhead on the end.
void DrawAxis(AII::IAnnoSurface& surface, Point2 start, Point2 end) {
    surface.setColorCode(kDefaultColour);
    surface.drawLine(start, end);
    surface.drawSquare(start, kOuterSquare);
    surface.setColorCode(kInnerColour);
    surface.drawSquare(start, kRingSquare);
    surface.setColorCode(kDefaultColour);
    surface.drawSquare(start, kInnerSquare);
    surface.drawArrowHead(end, start, kArrowWidth, kArrowLength);
}

}  // namespace

void ToolOrient::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    if (!AxisExists()) return;
    const int32_t state = currentStateId();
    if (state == AxisEndDrag) {
        DrawAxis(surface, editStart_, editEnd_);
    } else {
        DrawAxis(surface, ReadAxisStart(), ReadAxisEnd());
    }
    if (state == TransformDrag) DrawAxis(surface, pressPoint_, dragEnd_);
}

}  // namespace Tools

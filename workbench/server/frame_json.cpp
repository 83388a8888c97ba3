#include "server/frame_json.h"

#include "server/event_fields.h"
#include "tool_guide.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace wb {

namespace fs = std::filesystem;

// ---- frames ------------------------------------------------------------------------------------

json ColorJson(const CWRGBColor& c) { return json::array({c.red >> 8, c.green >> 8, c.blue >> 8}); }

// A tool's guide as the page shows it: its clicks, what each held key changes, and what it
// expects at each of its cursors (the rows every tool shares filled in where it has none).
json GuideJson(std::string_view title) {
    const ToolGuide* guide = FindToolGuide(title);
    if (guide == nullptr) return nullptr;
    json keys = json::array();
    for (const KeyGuide& key : kKeyGuides)
        if (key.title == title) keys.push_back({{"mods", key.keys}, {"held", key.held}, {"effect", key.effect}});
    json steps = json::object();
    for (const StepGuide& step : kStepGuides)
        if (step.title == title) steps[std::to_string(step.cursor)] = step.expects;
    for (const StepGuide& step : kStepGuides)
        if (step.title.empty() && !steps.contains(std::to_string(step.cursor)))
            steps[std::to_string(step.cursor)] = step.expects;
    return {{"letter", std::string(1, guide->letter)},
            {"clicks", guide->clicks},
            {"keys", std::move(keys)},
            {"steps", std::move(steps)}};
}

json PrimitiveJson(const Primitive& p) {
    json out = {{"resourceId", p.resourceId},
                {"kind", p.kind == Primitive::Kind::Line                                         ? "line"
                         : p.kind == Primitive::Kind::Polygon                                    ? "polygon"
                         : p.kind == Primitive::Kind::Ellipse                                    ? "ellipse"
                         : p.kind == Primitive::Kind::Rect                                       ? "rect"
                         : p.kind == Primitive::Kind::Text || p.kind == Primitive::Kind::TextAlt ? "text"
                         : p.kind == Primitive::Kind::Picture                                    ? "picture"
                         : p.kind == Primitive::Kind::Clip                                       ? "clip"
                                                                                                 : "color"}};
    json points = json::array();
    for (const CWViewPoint& v : p.points) points.push_back({v.x, v.y});
    out["points"] = points;
    out["rect"] = {p.rect.left, p.rect.top, p.rect.right, p.rect.bottom};
    out["text"] = p.text;
    out["color"] = ColorJson(p.color);
    out["colorCode"] = p.colorCode;
    return out;
}

// What the tool snapped the pointer to: null when nothing; a constraint's label comes with it.
json SnapJson(const SnapResult& snap) {
    if (!snap.snapped) return nullptr;
    json out = {{"kind", snap.kind}, {"point", {snap.point.x, snap.point.y}}};
    if (snap.kind.starts_with("constraint")) out["label"] = snap.target;
    return out;
}

json DialogJson(const DialogSession& dialog) {
    json items = json::array();
    for (const DialogItemState& item : dialog.items()) {
        items.push_back({{"id", item.id},
                         {"kind", item.kind},
                         {"text", item.text},
                         {"value", item.value},
                         {"checked", item.checked},
                         {"enabled", item.enabled},
                         {"group", item.group}});
    }
    json drawn = json::array();
    for (const Primitive& p : dialog.drawn()) drawn.push_back(PrimitiveJson(p));
    return {{"name", dialog.name()},
            {"resourceId", dialog.resourceId()},
            {"title", dialog.title()},
            {"items", items},
            {"drawn", drawn}};
}

// A name for the downloaded drawing: the last part of what the page says its file was called,
// without control characters (AttachmentDisposition quotes the rest for the header).
std::string DownloadName(const std::string& given) {
    std::string name = fs::path(given).filename().string();
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) < ' ' || ch == 0x7f) ch = '_';
    return name.empty() ? std::string("drawing.svg") : name;
}

// The selected paths' anchors by page id, {closed, anchors: [[x, y, inX, inY, outX, outY, state]]},
// or null when they are more than kSelectionAnchorsSent.
json SelectedAnchorsJson(const Document& document, const std::vector<ArtId>& selected, PageIds& pageIds) {
    json each = json::object();
    size_t sent = 0;
    for (ArtId id : selected) {
        const Art* art = findArt(document, id);
        if (art == nullptr || art->type != CW_ART_PATH) continue;
        if ((sent += art->segments.size()) > kSelectionAnchorsSent) return nullptr;
        json anchors = json::array();
        for (size_t i = 0; i < art->segments.size(); ++i) {
            const CWPathSegment& s = art->segments[i];
            const int state = document.art.mark(id).anchor(i);
            anchors.push_back({s.anchor.x, s.anchor.y, s.in.x, s.in.y, s.out.x, s.out.y, state});
        }
        each[pageIds.of(*art)] = {{"closed", art->closed}, {"anchors", std::move(anchors)}};
    }
    return each;
}

// The layers, top first as a layers panel lists them, and which is current.
json LayersJson(const Document& document) {
    json layers = json::array();
    for (auto layer = document.layers.rbegin(); layer != document.layers.rend(); ++layer)
        layers.push_back({{"id", layer->id},
                          {"name", layer->name},
                          {"visible", layer->visible},
                          {"locked", layer->locked},
                          {"current", layer->id == document.currentLayer},
                          {"color", ColorJson(layer->color)}});
    return layers;
}

}  // namespace wb

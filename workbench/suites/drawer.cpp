// "ADM Drawer Suite": a drawer that records every primitive, per annotator (the draw round of
// HostState::drawRound) or per dialog (its draw callback).
//
// Palette colour codes of this host: 0 the default (black), 1 the light inner colour of two-tone
// markers (white); any other code is shown mid grey.
#include "suites/host_state.h"

namespace wb {

namespace {

// Channels are 16 bits wide, so 0xFFFF is full intensity and 0x8000 about half. An unknown code is
// not an error.
CWRGBColor paletteColor(int32_t code) {
    switch (code) {
        case 0:
            return CWRGBColor{0, 0, 0};
        case 1:
            return CWRGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        default:
            return CWRGBColor{0x8000, 0x8000, 0x8000};
    }
}

// Gives null for a handle that is not in the table, such as that of a dialog drawer after its
// callback has returned.
DrawerState* liveDrawer(HostState& host, CWDrawer drawer) { return host.objects.drawers.find(drawer); }

// Runs `body` on a live drawer and records the primitive it builds.
template <class Body>
CWResult draw(const char* operation, CWDrawer drawer, Body&& body) {
    // The body checks its arguments and fills in the primitive; if it returns false, nothing is
    // recorded. A body must therefore finish its checks before it changes the drawer's state.
    return hostCall(operation, drawer, kInsideCall, [&](HostState& host) {
        DrawerState* state = liveDrawer(host, drawer);
        if (state == nullptr) return CW_ERR_BAD_PARAMETER;
        Primitive primitive;
        if (!body(*state, primitive)) return CW_ERR_BAD_PARAMETER;
        // The colour is stamped on after the body has run, so a primitive that sets a colour
        // already carries the new one, and each later primitive repeats it. A reader of the
        // recording need not track colour changes.
        primitive.color = state->color;
        primitive.colorCode = state->colorCode;
        if (state->sink != nullptr) state->sink->push_back(std::move(primitive));
        return CW_OK;
    });
}

// Clipping is recorded as a step in the sequence and not applied: primitives that follow are
// stored whole, even outside the rectangle.
CWResult drawerSetClipRect(CWDrawer drawer, const CWViewRect* rect) {
    return draw("drawerSetClipRect", drawer, [&](DrawerState&, Primitive& p) {
        if (rect == nullptr) return false;
        p.kind = Primitive::Kind::Clip;
        p.rect = *rect;
        return true;
    });
}

CWResult drawerSetColor(CWDrawer drawer, const CWRGBColor* color) {
    return draw("drawerSetColor", drawer, [&](DrawerState& state, Primitive& p) {
        if (color == nullptr) return false;
        state.color = *color;
        // A colour given directly belongs to no palette code, so the code falls back to 0. After
        // code 1 and then a direct red, drawerGetColorCode reports 0 while the colour stays red.
        state.colorCode = 0;
        p.kind = Primitive::Kind::Color;
        return true;
    });
}

// Goes to hostCall directly instead of through draw, because a query must not leave a primitive
// behind.
CWResult drawerGetColorCode(CWDrawer drawer, int32_t* code) {
    return hostCall("drawerGetColorCode", drawer, kInsideCall, [&](HostState& host) {
        DrawerState* state = liveDrawer(host, drawer);
        if (state == nullptr || code == nullptr) return CW_ERR_BAD_PARAMETER;
        *code = state->colorCode;
        return CW_OK;
    });
}

CWResult drawerSetColorCode(CWDrawer drawer, int32_t code) {
    return draw("drawerSetColorCode", drawer, [&](DrawerState& state, Primitive& p) {
        // Code and colour are set together so that the two always agree after this call.
        state.colorCode = code;
        state.color = paletteColor(code);
        p.kind = Primitive::Kind::ColorCode;
        return true;
    });
}

CWResult drawerDrawLine(CWDrawer drawer, const CWViewPoint* a, const CWViewPoint* b) {
    return draw("drawerDrawLine", drawer, [&](DrawerState&, Primitive& p) {
        if (a == nullptr || b == nullptr) return false;
        p.kind = Primitive::Kind::Line;
        p.points = {*a, *b};
        return true;
    });
}

CWResult drawerFillPolygon(CWDrawer drawer, const CWViewPoint* points, int32_t count) {
    return draw("drawerFillPolygon", drawer, [&](DrawerState&, Primitive& p) {
        // A null pointer is accepted with a count of 0, which records an empty polygon. A negative
        // count is refused before it can be used in pointer arithmetic.
        if (count < 0 || (count > 0 && points == nullptr)) return false;
        p.kind = Primitive::Kind::Polygon;
        p.points.assign(points, points + count);
        return true;
    });
}

CWResult drawerDrawEllipse(CWDrawer drawer, const CWViewRect* rect) {
    return draw("drawerDrawEllipse", drawer, [&](DrawerState&, Primitive& p) {
        if (rect == nullptr) return false;
        p.kind = Primitive::Kind::Ellipse;
        p.rect = *rect;
        return true;
    });
}

CWResult drawerDrawRect(CWDrawer drawer, const CWViewRect* rect) {
    return draw("drawerDrawRect", drawer, [&](DrawerState&, Primitive& p) {
        if (rect == nullptr) return false;
        p.kind = Primitive::Kind::Rect;
        p.rect = *rect;
        return true;
    });
}

// The picture is recorded by its resource id alone, without checking that the resource exists. The
// plugin reference must be the one the host gave out.
CWResult drawerDrawPicture(CWDrawer drawer, CWPluginRef plugin, int32_t resourceId, const CWViewPoint* topLeft) {
    return draw("drawerDrawPicture", drawer, [&](DrawerState&, Primitive& p) {
        if (topLeft == nullptr || handleValue(plugin) != kPluginRefValue) return false;
        p.kind = Primitive::Kind::Picture;
        p.resourceId = resourceId;
        p.points = {*topLeft};
        return true;
    });
}

// Shared by both text calls, which differ only in the kind recorded. An empty string is recorded
// like any other; only null is refused.
CWResult drawText(const char* operation, Primitive::Kind kind, CWDrawer drawer, const char* text,
                  const CWViewPoint* at) {
    return draw(operation, drawer, [&](DrawerState&, Primitive& p) {
        if (text == nullptr || at == nullptr) return false;
        p.kind = kind;
        p.text = text;
        p.points = {*at};
        return true;
    });
}

CWResult drawerDrawText(CWDrawer drawer, const char* text, const CWViewPoint* at) {
    return drawText("drawerDrawText", Primitive::Kind::Text, drawer, text, at);
}

CWResult drawerDrawTextAlt(CWDrawer drawer, const char* text, const CWViewPoint* at) {
    return drawText("drawerDrawTextAlt", Primitive::Kind::TextAlt, drawer, text, at);
}

CWResult drawerCreate(CWDrawPort port, const CWViewRect* bounds, int32_t /*font*/, int32_t /*flag*/, CWDrawer* drawer) {
    // Cleared before anything else, so the caller holds null rather than a stale handle whenever
    // the call fails.
    if (drawer != nullptr) *drawer = nullptr;
    return hostCall("drawerCreate", port, kInsideCall, [&](HostState& host) {
        if (drawer == nullptr || bounds == nullptr) return CW_ERR_BAD_PARAMETER;
        // The port stands for the index of an annotator, and a drawer can be made only while a
        // draw round is running, since its primitives go into that round.
        const size_t* annotator = host.objects.ports.find(port);
        if (annotator == nullptr || host.currentRound == nullptr) return CW_ERR_BAD_PARAMETER;
        DrawerState state;
        // The sink points into the round's own entry, so that entry must stay where it is for as
        // long as the drawer is used.
        state.sink = &(*host.currentRound)[*annotator].primitives;
        state.bounds = *bounds;
        // Marks the drawer as made by the module, which is what lets drawerDestroy accept it.
        state.round = true;
        *drawer = toHandle<CWDrawer>(host.objects.drawers.add(state));
        return CW_OK;
    });
}

CWResult drawerDestroy(CWDrawer drawer) {
    return hostCall("drawerDestroy", drawer, kInsideCall, [&](HostState& host) {
        const DrawerState* state = host.objects.drawers.find(drawer);
        if (state == nullptr || !state->round) return CW_ERR_BAD_PARAMETER;  // dialog drawers belong to the host
        // Only the drawer goes; what it recorded already lies in the round and stays there.
        host.objects.drawers.remove(drawer);
        return CW_OK;
    });
}

}  // namespace

// Filled by position, so the order must match the members of CWDrawerSuite.
const CWDrawerSuite kDrawerSuite{drawerSetClipRect, drawerSetColor,    drawerGetColorCode, drawerSetColorCode,
                                 drawerDrawLine,    drawerFillPolygon, drawerDrawEllipse,  drawerDrawRect,
                                 drawerDrawPicture, drawerDrawText,    drawerDrawTextAlt,  drawerCreate,
                                 drawerDestroy};

}  // namespace wb

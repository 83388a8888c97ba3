#include "framework/tool_support.h"

#include "framework/base_tool.h"
#include "host/host_call.h"
#include "platform/platform.h"

namespace Tools {

double SquaredViewDistance(CWViewPoint a, CWViewPoint b) noexcept {
    // Art far outside the view has view coordinates far apart, and the square of their
    // difference overflows any integer of 64 bits; a double holds it (exactly below 2^53).
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

uint16_t EventModifiers(const CWToolMessage* message) noexcept {
    return message->event != nullptr ? message->event->modifiers : 0;
}

void snapCursor(const char* control, CWToolMessage* message) {
    if (control == nullptr) return;
    HostServices& host = Host();
    const CWDocumentView view = CurrentView();
    CWRealPoint snapped = message->cursor;
    ai::Check(host.snapTrack(view, &message->cursor, message->event, control, &snapped));
    message->cursor = snapped;
}

void setToolCursor(int cursorId, const CWToolMessage* message) noexcept {
    try {
        HostServices& host = Host();
        CWAccessRef access = nullptr;
        if (host.accessGetPluginAccess(message->d.plugin, &access) != CW_OK) return;
        CWModuleInstance instance = nullptr;
        if (host.accessGetModuleInstance(access, &instance) != CW_OK) return;
        platform::SetCursor(instance, cursorId);
    } catch (...) {
        // A cursor that cannot be shown is not worth failing the message for.
    }
}

bool canEditDocument() {
    CWArt reference = nullptr;
    int16_t paintOrder = 0;
    int32_t editable = 0;
    ai::Check(Host().artGetInsertionPoint(&reference, &paintOrder, &editable));
    return editable != 0;
}

void setAnnotatorActive(const BaseTool& tool, bool on) {
    // An annotator the host refused at startup has handle 0 and no error is reported for it;
    // switching it must not fail the tool's select or deselect either.
    (void)Host().annotatorSetActive(tool.annotator(), on ? 1 : 0);
}

CWDocumentView CurrentView() {
    CWDocumentView view = nullptr;
    ai::Check(Host().viewGetCurrent(nullptr, &view));
    return view;
}

double CurrentZoom() {
    float zoom = 1.0f;
    if (Host().viewGetZoom(CurrentView(), &zoom) != CW_OK) return 1.0;
    return zoom;
}

CWViewPoint ArtworkToView(CWRealPoint point) {
    const CWDocumentView view = CurrentView();
    CWViewPoint result{0, 0};
    ai::Check(Host().viewArtworkToView(view, &point, &result));
    return result;
}

}  // namespace Tools

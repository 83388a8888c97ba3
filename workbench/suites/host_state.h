// The workbench's inner state: the composition of its parts that the suite families (one source
// file each) reach. Not part of the public API: only the workbench's own sources include it.
//
// The parts, each with its invariants in its own header: the document with undo and redo
// (model/edited_document.h, with the document rules beside it in model/), the objects the module
// holds by handle (handle_table.h), the dialogs (dialog_state.h), the action recorder
// (action_recorder.h), failure injection (failure_injection.h) and the read-back records
// (host_records.h). What is left here is the module, its registrations, and the messages.
#pragma once

#include "host_records.h"
#include "model/edited_document.h"
#include "model/placement.h"
#include "model/selection_rules.h"
#include "model/units.h"
#include "suites/action_recorder.h"
#include "suites/dialog_state.h"
#include "suites/failure_injection.h"
#include "suites/handle_table.h"
#include "suites/host_geometry.h"
#include "suites/preference_store.h"
#include "suites/resource_bundle.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wb {

// Host event codes of the event record (ours; the module does not read them).
constexpr uint32_t kEventTrack = 0;
constexpr uint32_t kEventDown = 1;
constexpr uint32_t kEventDrag = 2;
constexpr uint32_t kEventUp = 3;
// Milliseconds between two events: the clock of the event record advances by this per event, so
// runs are reproducible.
constexpr uint32_t kEventInterval = 16;

inline std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct IconRecord {
    std::string name;
    int32_t base = 0;
    int32_t number = 0;
};

struct CustomConstraint {
    int32_t kind = 0;
    int32_t flags = 0;
    CWRealPoint point{};
    float angle = 0.0f;
    std::string label;
};

struct HostState {
    explicit HostState(Options options);
    ~HostState();

    Options options;
    PreferenceStore preferences;

    // How deep the module's calls into the host go now (0: none in progress).
    int depth = 0;
    EditedDocument document{depth};
    View view;
    bool snapping = true;

    // the module
    void* library = nullptr;
    CWPIMainProc piMain = nullptr;
    std::filesystem::path modulePath;
    ResourceBundle resources;
    void* globals = nullptr;
    bool started = false;  // Startup was sent in this run
    CWPortableInstance portable{};

    // registries
    std::vector<ToolInfo> tools;
    std::vector<MenuItemInfo> menus;
    std::vector<AnnotatorInfo> annotators;
    std::vector<NotifierInfo> notifiers;
    std::vector<ActionInfo> actions;
    std::map<uintptr_t, IconRecord> icons;
    int currentTool = -1;

    HostObjects objects;
    DialogState dialogs{objects.counter};
    ActionRecorder recorder;
    FailureInjection injection;
    HostRecords records;

    std::vector<AnnotationDrawing>* currentRound = nullptr;  // the draw round in progress
    std::vector<CustomConstraint> constraints;
    SnapResult lastSnap;
    uint64_t snapTracks = 0;  // snapTrack calls so far
    CWRealPoint lastToolCursor{};
    uint32_t eventTime = 0;
    CWRealPoint pressedAt{};  // where the button of the gesture in progress went down
    // A gesture is being cancelled: a dialog its release opens is answered with Cancel.
    bool cancellingGesture = false;
    std::optional<std::string> pendingError;  // thrown after the current user message

    // ---- helpers used by every suite family ----
    enum class Access { Anywhere, InsideCall };
    // Counts the call, runs its hook, applies failure injection and the inside-a-call rule. A
    // non-zero answer is what the operation returns without doing anything.
    std::optional<CWResult> enter(const char* operation, const void* subject, Access access);
    void diagnose(const std::string& text);

    uintptr_t newHandle() { return objects.counter.take(); }

    // Art handles name art of the current document: lookups that treat dead handles as errors.
    // Reading never clones art an undo snapshot shares.
    const Art* art(CWArt handle) const;
    CWArt artHandle(ArtId id) const { return wb::artHandle(id, document.generation); }
    ArtId artIdOf(CWArt art) const { return wb::artIdOf(art, document.generation); }
    Layer* layer(CWLayer handle);
    bool hiddenOrLocked(const Art& art, bool includeLocked) const;

    // View mapping.
    CWViewPoint toView(CWRealPoint p) const;

    // Messages.
    enum class SendKind { Main, FollowUp, Raw };
    CWResult send(const char* caller, const char* selector, void* message, std::string target, SendKind kind);
    // One message on the user's behalf: its own trace record, the follow-ups, and the end of the
    // transaction unless a gesture goes on.
    CWResult userMessage(const char* caller, const char* selector, void* message, std::string target,
                         bool endsTransaction = true);
    // A host action that sends no message of its own (selection, undo, zoom): a "Workbench"
    // trace record carrying the follow-ups.
    void hostAction(const char* name, const std::function<void()>& action, bool documentChanged = false);
    // A host action that edits the artwork: one transaction, the undo step "Undo <name>" /
    // "Redo <name>" when it changed the artwork. What a failing action did is rolled back.
    void hostEdit(const std::string& name, const std::function<void()>& action);
    // Both: the trace record around the action; documentChanged unset: an edit's transaction
    // tells, and is closed into the record's undo step.
    void recordHostAction(const char* name, const std::function<void()>& action, std::optional<bool> documentChanged);
    bool gestureOpen() const { return document.transaction.open && document.transaction.gesture; }
    void endGesture();
    // Ends the gesture in progress without a trace of it: the tool gets its release where the
    // press began (a dialog it opens is cancelled) and the "AI Deselect", both inside the
    // gesture's transaction; then the document goes back to its state at the press and the
    // transaction is dropped, so neither the undo nor the redo list changes. Without a gesture in
    // progress only the "AI Deselect" is sent. No tool is current afterwards. Returns the first
    // result other than CW_OK; the first host error on the way is kept in `failure` (the rest is
    // done all the same).
    CWResult cancelGesture(std::exception_ptr& failure);
    // "AI Select", "AI Deselect" or "AI Reselect" to tool `toolIndex`.
    CWResult toolSelector(int toolIndex, const char* selector, bool endsTransaction = true);
    void openTransaction(bool gesture);
    std::string closeTransaction();  // the name of the undo step made, or ""
    void followUps(const SelectionState& selectionBefore, bool documentChanged);
    void drawRound();
    void notify(const char* type, uintptr_t data);
    void finishRecord(TraceRecord record);
    void throwPendingError();
    std::optional<TraceRecord> building;  // the record of the user message being handled
    CWHostMessage hostMessage(void* target) const;
    CWResult toolMessage(const char* selector, float x, float y, uint16_t modifiers, uint32_t eventKind,
                         bool endsTransaction);
    int findToolIndex(std::string_view title) const;

    // Module life cycle.
    void openLibrary(const std::filesystem::path& path);
    void closeLibrary();
    void resetRegistries();
    void releaseAll();
};

// The workbench whose module is loaded (the suites' C entries find their host through it).
HostState* activeHost();
void setActiveHost(HostState* host);

// The suite tables (constant data) and the table of all of them by name and version.
struct SuiteEntry {
    const char* name;
    int32_t version;
    const void* table;
};
const std::vector<SuiteEntry>& suiteTable();
extern const CWBasicSuite kBasicSuite;
// The tables of the suite families, one source file each.
extern const CWToolSuite kToolSuite;
extern const CWMenuSuite kMenuSuite;
extern const CWAnnotatorSuite kAnnotatorSuite;
extern const CWNotifierSuite kNotifierSuite;
extern const CWIconSuite kIconSuite;
extern const CWUnicodeStringSuite kUnicodeStringSuite;
extern const CWArtSuite kArtSuite;
extern const CWPathSuite kPathSuite;
extern const CWMatchingArtSuite kMatchingArtSuite;
extern const CWMemorySuite kMemorySuite;
extern const CWTransformArtSuite kTransformArtSuite;
extern const CWShapeConstructionSuite kShapeConstructionSuite;
extern const CWHitTestSuite kHitTestSuite;
extern const CWCursorSnapSuite kCursorSnapSuite;
extern const CWDocumentViewSuite kDocumentViewSuite;
extern const CWDocumentSuite kDocumentSuite;
extern const CWLayerSuite kLayerSuite;
extern const CWUndoSuite kUndoSuite;
extern const CWDictionarySuite kDictionarySuite;
extern const CWPreferenceSuite kPreferenceSuite;
extern const CWActionManagerSuite kActionManagerSuite;
extern const CWADMBasicSuite kADMBasicSuite;
extern const CWDialogSuite kDialogSuite;
extern const CWItemSuite kItemSuite;
extern const CWADMNotifierSuite kADMNotifierSuite;
extern const CWDrawerSuite kDrawerSuite;

// Runs `body` for a suite entry: host lookup, enter(), and no exception into the module.
template <class Body>
CWResult hostCall(const char* operation, const void* subject, HostState::Access access, Body&& body) {
    HostState* host = activeHost();
    if (host == nullptr) return CW_ERR_BAD_PARAMETER;
    if (std::optional<CWResult> refused = host->enter(operation, subject, access)) return *refused;
    try {
        return body(*host);
    } catch (const std::bad_alloc&) {
        return CW_ERR_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        host->diagnose(std::string(operation) + ": " + e.what());
        return CW_ERR_BAD_PARAMETER;
    } catch (...) {
        host->diagnose(std::string(operation) + ": unexpected exception");
        return CW_ERR_BAD_PARAMETER;
    }
}

constexpr auto kAnywhere = HostState::Access::Anywhere;
constexpr auto kInsideCall = HostState::Access::InsideCall;

// A suite entry about the art `handle` names (inside a call): CW_ERR_NOT_FOUND for a handle that
// names no art, else `body(host, art)`. The art is the one found before the body runs: read what
// it needs of it before the first edit.
template <class Body>
CWResult artCall(const char* operation, CWArt handle, Body&& body) {
    return hostCall(operation, handle, kInsideCall, [&](HostState& host) -> CWResult {
        const Art* found = host.art(handle);
        return found == nullptr ? CW_ERR_NOT_FOUND : body(host, *found);
    });
}
// The same for path art: art of another type is CW_ERR_BAD_PARAMETER.
template <class Body>
CWResult pathCall(const char* operation, CWArt handle, Body&& body) {
    return artCall(operation, handle, [&](HostState& host, const Art& found) -> CWResult {
        return found.type == CW_ART_PATH ? body(host, found) : CW_ERR_BAD_PARAMETER;
    });
}

// Action values as text, for diagnostics.
std::string fourCharCode(uint32_t code);

}  // namespace wb

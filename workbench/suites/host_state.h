// The workbench's inner state, shared by the suite families (one source file each). Not part of
// the public API: only the workbench's own sources include it.
#pragma once

#include "model/art_index.h"
#include "model/kept_selection.h"
#include "model/units.h"
#include "host_records.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>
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

// ---- handles ------------------------------------------------------------------------------------

template <class Handle>
Handle toHandle(uintptr_t value)
{
    return reinterpret_cast<Handle>(value);
}
inline uintptr_t handleValue(const void* handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}
// An art handle is the art's id with the generation of its document above it, so a handle kept
// from an earlier document (whose ids start again from 1) names no art instead of other art.
// Where a handle has no room above the id (the 32-bit Windows test host), it is the bare id.
constexpr bool kArtHandlesHoldGeneration = sizeof(uintptr_t) >= 2 * sizeof(ArtId);
constexpr int kArtGenerationShift = kArtHandlesHoldGeneration ? 8 * sizeof(ArtId) : 0;
inline CWArt artHandle(ArtId id, uint32_t generation)
{
    if constexpr (!kArtHandlesHoldGeneration)
        return toHandle<CWArt>(id);
    else
        return toHandle<CWArt>((static_cast<uint64_t>(generation) << kArtGenerationShift) | id);
}
// The id a handle names in the document of that generation; 0 (no art) for another generation's.
inline ArtId artIdOf(CWArt art, uint32_t generation)
{
    const uintptr_t value = handleValue(art);
    if constexpr (!kArtHandlesHoldGeneration)
        return static_cast<ArtId>(value);
    else
        return (static_cast<uint64_t>(value) >> kArtGenerationShift) == generation ? static_cast<ArtId>(value) : 0;
}
inline CWLayer layerHandle(LayerId id) { return toHandle<CWLayer>(id); }
inline LayerId layerIdOf(CWLayer layer) { return static_cast<LayerId>(handleValue(layer)); }

// Registration handles: a base per kind plus the registration index, so a handle of the wrong
// kind is recognised.
constexpr uintptr_t kToolHandleBase = 0x1000;
constexpr uintptr_t kMenuHandleBase = 0x2000;
constexpr uintptr_t kAnnotatorHandleBase = 0x3000;
constexpr uintptr_t kNotifierHandleBase = 0x4000;
constexpr uintptr_t kRegistryCapacity = 0x1000;
// Handles of short-lived objects (hits, strings, drawers, ...) count up from here.
constexpr uintptr_t kFirstObjectHandle = 0x100000;
constexpr uintptr_t kPluginRefValue = 0x5C01;
constexpr uintptr_t kAccessRefValue = 0x5C02;
constexpr uintptr_t kViewHandleValue = 0x5C03;
constexpr uintptr_t kDocumentHandleValue = 0x5C04;

// Registry index of a handle of the given kind, or -1.
inline int registryIndex(const void* handle, uintptr_t base, size_t count)
{
    const uintptr_t value = handleValue(handle);
    if (value < base || value >= base + kRegistryCapacity)
        return -1;
    const size_t index = value - base;
    return index < count ? static_cast<int>(index) : -1;
}

// ---- the resource bundle ------------------------------------------------------------------------

struct DialogTemplateItem {
    int32_t id = 0;
    std::string kind;
    std::string text;
    int32_t group = 0;
    std::array<int32_t, 4> rect{};
};

struct DialogTemplate {
    std::string name;
    std::string title;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<DialogTemplateItem> items;
};

struct ResourceBundle {
    bool present = false;
    std::filesystem::path path;
    std::map<int32_t, DialogTemplate> dialogs;
    std::set<int32_t> cursors;
    std::set<int32_t> icons;
    std::set<int32_t> pictures;
};

// The bundle beside the module ("<stem>.resources.json"); a missing file gives an empty bundle,
// a damaged one throws Error naming the file and the place.
ResourceBundle readResourceBundle(const std::filesystem::path& modulePath);

// ---- the preference store -----------------------------------------------------------------------

class PreferenceStore {
public:
    // Reads the file; a missing file is empty, a damaged one is empty and reported once through
    // `report`, as are the entries of a readable one that cannot be read. Nothing is read or
    // written when inMemory.
    PreferenceStore(std::filesystem::path path, bool inMemory,
                    std::function<void(const std::string&)> report);

    std::optional<PrefValue> get(const std::string& prefix, const std::string& key) const;
    // Whether the file can hold the value so that it reads back: a real must be finite.
    static bool canHold(const PrefValue& value);
    // Writes through: the whole store goes to a temporary file renamed over the store. A damaged
    // store is first moved aside to "<file>.damaged" (reported when it was read). A value the
    // file cannot hold is refused (false) and nothing is written.
    [[nodiscard]] bool put(const std::string& prefix, const std::string& key, PrefValue value);
    void remove(const std::string& prefix, const std::string& key);
    const std::filesystem::path& path() const { return path_; }
    // The report about a damaged store, once (the store is read before anyone can listen).
    std::optional<std::string> takeLoadReport() { return std::exchange(loadReport_, std::nullopt); }

private:
    void save();

    std::optional<std::string> loadReport_;
    std::filesystem::path path_;
    bool inMemory_;
    bool damaged_ = false;
    std::function<void(const std::string&)> report_;
    std::map<std::string, std::map<std::string, PrefValue>> values_;
    // Entries of the file this program cannot read, by prefix and key, as their JSON text: kept
    // for the file until a setting of that key is saved.
    std::map<std::string, std::map<std::string, std::string>> unread_;
};

std::filesystem::path defaultPreferencesPath();

// ---- objects the module holds for a while -------------------------------------------------------

struct IconRecord {
    std::string name;
    int32_t base = 0;
    int32_t number = 0;
};

struct DrawerState {
    std::vector<Primitive>* sink = nullptr;  // where the primitives go
    CWRGBColor color{0, 0, 0};
    int32_t colorCode = 0;
    CWViewRect bounds{};
    bool round = false;  // made for an "AI Draw" message (must be destroyed before it returns)
};

struct CustomConstraint {
    int32_t kind = 0;
    int32_t flags = 0;
    CWRealPoint point{};
    float angle = 0.0f;
    std::string label;
};

struct ItemExtra {
    int32_t styleCode = 0;
    bool flag148 = false;
    int32_t justify = 0;
    CWViewRect localRect{};
    std::pair<int32_t, int32_t> selection{0, 0};
};

// One modal dialog while it is open.
struct OpenDialog {
    uintptr_t handle = 0;
    std::string name;
    int32_t resourceId = 0;
    std::string title;
    std::vector<DialogItemState> items;
    std::map<int32_t, ItemExtra> extras;
    std::map<int32_t, uintptr_t> itemHandles;  // item id -> item handle
    void* userData = nullptr;
    CWDialogNotifyProc notify = nullptr;
    CWDialogDrawProc draw = nullptr;
    CWViewRect localRect{};
    std::vector<Primitive> drawn;  // what the draw callback drew
    bool closed = false;
    int32_t closedBy = 0;

    DialogItemState* item(int32_t id);
};

struct UndoStep {
    std::shared_ptr<const Document> before;  // shared with the transaction that made the step
    std::shared_ptr<const Document> after;
    std::string undoText;
    std::string redoText;
};

// What the current transaction (one user action, or a whole mouse gesture) has done so far.
struct Transaction {
    bool open = false;
    bool gesture = false;
    std::shared_ptr<const Document> before;  // the document before its first change
    bool contentChanged = false;       // artwork changed (not only the selection)
    std::string undoText;              // last undoSetText
    std::string redoText;
};

// What the message being handled (the outermost PIMain call) has done so far.
struct MessageState {
    std::shared_ptr<const Document> before;  // for undoChanges
    bool contentChanged = false;
};

struct FailureState {
    FailureRule rule;
    int calls = 0;
};

// ---- the workbench itself -----------------------------------------------------------------------

struct HostState {
    explicit HostState(Options options);
    ~HostState();

    Options options;
    PreferenceStore preferences;

    // document and view
    Document doc;
    uint32_t docGeneration = 0;  // counts the documents set; part of every art handle
    View view;
    bool snapping = true;
    // What the host derives from doc: kept current by artChanged and documentReplaced.
    ArtIndex index;
    // How many art objects use each SVG id that could be taken for a fresh one (those of the
    // fresh ids' form), so that new art gets a fresh id without a scan of the document; built on
    // first use, dropped whenever the document is replaced.
    std::optional<std::unordered_map<std::string, int>> svgIdUses;
    KeptSelection keptSelection;  // selectionIds(), deselectAll()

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

    // objects the module holds
    uintptr_t nextHandle = kFirstObjectHandle;
    std::map<const void*, std::unique_ptr<std::byte[]>> blocks;  // the host heap
    std::map<void*, std::unique_ptr<CWArt[]>> memoryHandles;
    std::map<uintptr_t, CWHitData> hits;
    std::map<uintptr_t, std::string> strings;
    std::map<uintptr_t, int> dictionaries;          // reference -> 1
    std::map<std::string, std::unique_ptr<std::string>> dictKeys;
    std::map<uintptr_t, DrawerState> drawers;
    std::map<uintptr_t, size_t> ports;               // drawing port -> index into *currentRound
    std::vector<AnnotationDrawing>* currentRound = nullptr;
    std::set<uintptr_t> copyScopes;
    std::map<uintptr_t, std::vector<ActionParamKey>> paramTypes;
    std::map<uintptr_t, ActionValues> paramValues;
    std::set<uintptr_t> hostOwnedValues;             // the values of a "Do Action" message
    std::vector<CustomConstraint> constraints;
    SnapResult lastSnap;
    uint64_t snapTracks = 0;  // snapTrack calls so far

    // dialogs
    std::deque<std::pair<std::string, std::vector<DialogStep>>> dialogQueue;
    DialogDriver dialogDriver;
    std::vector<std::unique_ptr<OpenDialog>> openDialogs;  // innermost last
    std::map<uintptr_t, std::pair<uintptr_t, int32_t>> items; // item handle -> (dialog, item id)
    std::map<uintptr_t, std::pair<uintptr_t, int32_t>> admNotifiers; // -> (dialog, item id)
    std::map<uintptr_t, std::string> admNotifierTypes;               // -> notification type
    std::vector<DialogRecord> dialogsShown;

    // action recorder
    bool recording = false;
    std::vector<RecordedEvent> recorded;
    std::vector<std::unique_ptr<std::byte[]>> actionData;  // private blocks handed over by actionAdd

    // read-back
    int32_t cursor = 0;
    std::vector<std::string> urls;
    std::vector<AnnotationDrawing> drawing;        // the last draw round
    std::vector<CWViewRect> invalidated;           // during the current/last user message
    std::vector<TraceRecord> trace;
    std::function<void(const TraceRecord&)> traceSink;
    int redraws = 0;
    std::vector<std::string> diagnostics;
    // Edits the host refused because of the layer ("the current layer 'Ink' is locked") or of a
    // point it cannot hold, as a host tells its user; read and cleared by Workbench::takeRefusals.
    std::vector<std::string> refusals;
    CWRealPoint lastToolCursor{};
    uint32_t eventTime = 0;
    CWRealPoint pressedAt{};          // where the button of the gesture in progress went down
    // A gesture is being cancelled: a dialog its release opens is answered with Cancel.
    bool cancellingGesture = false;

    // undo
    std::vector<UndoStep> undoStack;
    std::vector<UndoStep> redoStack;
    Transaction transaction;
    MessageState messageState;
    std::string messageUndoText;                   // undoSetText during the current message
    std::string messageRedoText;
    std::vector<std::string> messageDialogs;

    // failure injection and counters
    std::vector<FailureState> failures;
    std::vector<std::pair<std::string, int32_t>> refusedSuites;
    std::map<std::string, std::function<void()>, std::less<>> hooks;
    std::map<std::string, int, std::less<>> calls;
    int injectedFailures = 0;  // calls that failure injection answered
    // The counter in calls of each operation name the suites pass, by the name's address, so
    // that counting a call compares no strings (map nodes stay put: the pointers hold).
    std::unordered_map<const char*, int*> callCounters;
    std::map<std::string, SuiteCounts, std::less<>> suites;
    int depth = 0;
    std::optional<std::string> pendingError;       // thrown after the current user message

    // ---- helpers used by every suite family ----
    enum class Access { Anywhere, InsideCall };
    // Counts the call, runs its hook, applies failure injection and the inside-a-call rule. A
    // non-zero answer is what the operation returns without doing anything.
    std::optional<CWResult> enter(const char* operation, const void* subject, Access access);
    void diagnose(const std::string& text);
    uintptr_t newHandle() { return nextHandle++; }

    // The document, for the suites: art lookups that treat dead handles as errors. Reading
    // never clones art an undo snapshot shares.
    const Art* art(CWArt handle) const;
    const Art* path(CWArt handle) const;  // path art only
    const Art* find(ArtId id) const { return findArt(doc, id); }
    CWArt artHandle(ArtId id) const { return wb::artHandle(id, docGeneration); }
    ArtId artIdOf(CWArt art) const { return wb::artIdOf(art, docGeneration); }
    Layer* layer(CWLayer handle);
    // Call before changing the document: snapshots for undo and undoChanges. `content` false for
    // a change of the selection only.
    void beginChange(bool content);
    // The one way the host gets writable art (which must exist): the snapshots are taken first
    // (beginChange), then the art is cloned if a snapshot shares it. Keep the reference only
    // while nothing can take a snapshot or restore one: never across messages.
    Art& edit(ArtId id, bool content);
    // The same for what is selected of art (which must exist): a change of the selection only.
    SelectionMark& editMark(ArtId id);
    const SelectionMark& mark(ArtId id) const { return doc.art.mark(id); }
    void restore(const Document& snapshot);  // keeps art ids growing
    // Art `id` was made, removed, moved in the paint order or given other geometry.
    void artChanged(ArtId id);
    // doc was replaced, or edited directly: everything derived from it is rebuilt when needed.
    void documentReplaced();
    // Gives new art the id freshSvgId would give it, and counts it as used.
    void assignFreshSvgId(Art& art);
    // svgIdUses, when built, as one use of svgId more or less (change +1 or -1), and as the
    // document becomes `next` (undo, redo): only the art the two do not share is counted.
    void countSvgIdUse(const std::string& svgId, int change);
    void recountSvgIdUses(const Document& next);
    // Where `id` stands among `siblings` (siblings.size() when it is not there). A batch that
    // disposes or places art in order through one long list looks near the last position first
    // instead of scanning the list from its start each time.
    size_t siblingPosition(const std::vector<ArtId>& siblings, ArtId id);
    size_t siblingHint = 0;
    // The placed art in paint order from the bottom, as paintOrder lists it.
    std::vector<const Art*> artInPaintOrder() const;

    // Selection rules (selecting art selects all its anchors; containers follow their children).
    void setSelected(ArtId id, bool selected);
    void setSelected(const std::vector<ArtId>& ids, bool selected);
    // Recomputes the bits of art and of its ancestors. `change` tells what became of one member
    // of a container (its bits before and after, kNotAMember when it came or went), which often
    // decides the container's bits without a look at the other members.
    static constexpr int32_t kNotAMember = -1;
    struct MemberChange {
        int32_t before = kNotAMember;
        int32_t after = kNotAMember;
    };
    void refreshSelection(ArtId id, std::optional<MemberChange> change = std::nullopt);
    // A container's bits are decided by one selected member and one not fully selected; where
    // such members were last found, by container, so a batch of edits through one long list
    // looks there first.
    std::unordered_map<ArtId, std::pair<size_t, size_t>> selectionHints;
    void deselectAll();                       // writes only the art that was selected
    // Takes a copy of the art table (keptSelection): hold no writable art across it.
    std::vector<ArtId> selectionIds();
    // What the selection notification compares before and after: every selected art with the
    // states of its anchors, so that a change of the selected anchors of a path that stays
    // selected is a change too.
    using SelectionState = std::vector<uint32_t>;
    SelectionState selectionState();
    bool hiddenOrLocked(const Art& art, bool includeLocked) const;

    // Placement of new or duplicated art (CW_PLACE_* relative to reference; null: current layer).
    CWResult place(ArtId id, int16_t order, CWArt reference);
    ArtId duplicateTree(ArtId source, LayerId layer, ArtId parent);
    // Removes art and its children. `settleLater`: inside a call from the module, the art leaves
    // its sibling list at the next call that is no disposal, or at the end of the message, all
    // disposed members of a list in one pass (a batch of disposals through a long list is not
    // quadratic); nothing the module or the host reads in between sees the list unsettled.
    void removeTree(ArtId id, bool settleLater = false);
    void settleRemovals();
    // Members of the list of `container` (a parent art) disposed but not yet taken out of it.
    size_t unsettledMembers(ArtId container) const;
    struct UnsettledRemovals {
        std::unordered_set<ArtId> ids;
        std::map<std::pair<ArtId, LayerId>, size_t> lists;  // (parent or 0, layer): members
    };
    UnsettledRemovals unsettled;
    // The writable list that holds art (its parent's children or its layer's art), or null.
    std::vector<ArtId>* editSiblings(const Art& art);
    void markContainerChanged(const Art& art);  // its parent or layer, for export

    // View mapping.
    CWViewPoint toView(CWRealPoint p) const;

    // Messages.
    enum class SendKind { Main, FollowUp, Raw };
    CWResult send(const char* caller, const char* selector, void* message, std::string target,
                  SendKind kind);
    // One message on the user's behalf: its own trace record, the follow-ups, and the end of the
    // transaction unless a gesture goes on.
    CWResult userMessage(const char* caller, const char* selector, void* message,
                         std::string target, bool endsTransaction = true);
    // A host action that sends no message of its own (selection, undo, zoom): a "Workbench"
    // trace record carrying the follow-ups.
    void hostAction(const char* name, const std::function<void()>& action, bool documentChanged = false);
    // A host action that edits the artwork: one transaction, the undo step "Undo <name>" /
    // "Redo <name>" when it changed the artwork. What a failing action did is rolled back.
    void hostEdit(const std::string& name, const std::function<void()>& action);
    // Both: the trace record around the action; documentChanged unset: an edit's transaction
    // tells, and is closed into the record's undo step.
    void recordHostAction(const char* name, const std::function<void()>& action,
                          std::optional<bool> documentChanged);
    bool gestureOpen() const { return transaction.open && transaction.gesture; }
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
    // After a transaction that left the artwork as it was before it: art (and layers) it changed
    // and then put back are again as their source has them, so export keeps their text.
    void forgetRevertedEdits(const Document& before);
    void followUps(const SelectionState& selectionBefore, bool documentChanged);
    void drawRound();
    void notify(const char* type, uintptr_t data);
    void finishRecord(TraceRecord record);
    void throwPendingError();
    std::optional<TraceRecord> building;  // the record of the user message being handled
    CWHostMessage hostMessage(void* target) const;
    CWResult toolMessage(const char* selector, float x, float y, uint16_t modifiers,
                         uint32_t eventKind, bool endsTransaction);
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
CWResult hostCall(const char* operation, const void* subject, HostState::Access access,
                  Body&& body)
{
    HostState* host = activeHost();
    if (host == nullptr)
        return CW_ERR_BAD_PARAMETER;
    if (std::optional<CWResult> refused = host->enter(operation, subject, access))
        return *refused;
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

// ---- geometry the host needs for hit tests, snapping and ovals ----------------------------------

struct Cubic {
    CWRealPoint p0, p1, p2, p3;
};
CWRealPoint cubicPoint(const Cubic& c, double t);
// The nearest point of the cubic to p: parameter and squared distance (sampling, then Newton).
std::pair<double, double> nearestOnCubic(const Cubic& c, CWRealPoint p);
// Piece k of a path (anchor k-1 to anchor k; piece 0 closes a closed path).
std::optional<Cubic> pathPiece(const Art& path, int k);
// The box of the artwork points within radiusPixels view pixels of p at this zoom (a little
// wider, for rounding); the whole plane when the zoom gives no finite radius.
Box searchBox(CWRealPoint p, double radiusPixels, double zoom);

// The circle or ellipse inscribed in the box, four anchors, closed.
std::vector<CWPathSegment> ovalSegments(float x0, float y0, float x1, float y1);

// Hit tests and snapping look at path elements (anchor k and the piece ending there) in a set
// order: paths by paint order (from the top down, or from the bottom up), each by increasing
// index, the first target nearest within the radius winning. Offered the targets in any order,
// this keeps the one that scan would find.
struct NearestTarget {
    HostState& host;
    bool topFirst;
    double radius;  // view pixels
    bool found = false;
    double distance = 0.0;
    ArtId art = 0;
    int32_t index = 0;
    // True when the target at view distance d becomes the nearest.
    bool offer(double d, ArtId art, int32_t index);
};

// Action values as text, for diagnostics.
std::string fourCharCode(uint32_t code);

}  // namespace wb

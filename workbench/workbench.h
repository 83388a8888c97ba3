// The workbench: our own stand-alone host. It loads the plug-in module through PIMain, offers every
// host suite over its own Document, and lets tests, the command line and the web server drive the
// module the way a user drives the real host: choose a tool, move and click the pointer, change the
// modifier keys, run a menu item, answer dialogs, undo and redo, and read back what the module did
// (cursor, annotation primitives, invalidated areas, dialogs, selection, one trace record per
// message).
//
// Changes to this API (keep the names stable; add, do not rename):
//  - first version.
//  - added Workbench::lastSnap() (what the last snapTrack snapped to, for tests and the web page).
//
// Host rules fixed by this workbench (what a test may rely on):
//  - Coordinates: artwork points, y up. The view shows view().bounds at view().zoom pixels per
//    point; view x = round((x - left) * zoom), view y = round((top - y) * zoom). A new or newly set
//    document is shown page-filling at zoom 1; setZoom keeps the centre of the view.
//  - Transactions and undo: every call below that sends messages is one transaction; a mouse
//    gesture (mouseDown ... mouseUp, with its drags) is one transaction as a whole, so a tool's
//    preview art made and removed between events never becomes an undo step of its own. A
//    transaction that changed the artwork (not just the selection) becomes one undo step named by
//    the last undoSetText of the transaction, or "Undo"/"Redo". undoChanges reverts the document
//    to its state at the start of the message being handled.
//  - After every message sent on the user's behalf the workbench sends, in this order:
//    "AI Art Selection Changed Notifier" to the active notifiers of that type when the selection
//    changed, "AI Document Changed Notifier" likewise when the document changed, and then "AI Draw"
//    to every active annotator (always, invalidated or not), so annotations() holds what each one
//    draws now. These follow-up messages are folded into the trace record of the message that
//    caused them. Host actions that send no message of their own (select, undo, redo, zoom) get
//    a record with caller "Workbench" and the action as selector, carrying their follow-ups.
//  - Snapping letters of the snapTrack control string: see snap.cpp (A anchors, P outlines,
//    M piece midpoints, F page corners and centre, v custom constraints; others are ignored).
//  - Hit tests: see hit_test.cpp (request 8 and 2, 4 view pixels, topmost wins).
//  - With no answer queued a dialog is confirmed with its initial values (OK pressed). A queued
//    answer whose steps do not close the dialog ends with OK as well. A dialog that opens under
//    another name than the queued one is an error (wb::Error after the message).
//  - Host errors that the module cannot see (a dialog answered under the wrong name, a dialog that
//    does not close) are thrown as wb::Error after the message that caused them has returned.
#pragma once

#include "cw_adm_suites.h"
#include "cw_ai_suites.h"
#include "cw_base.h"
#include "cw_platform.h"
#include "cw_sp_suites.h"
#include "document.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wb {

// Any failure of the workbench itself (module not found, unknown tool title, bad dialog answer).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The module answered a life-cycle message with a non-zero code. The module stays loaded so that
// the state it reached can be inspected.
class ModuleError : public Error {
public:
    ModuleError(const std::string& what, CWResult code) : Error(what), code_(code) {}
    CWResult code() const noexcept { return code_; }

private:
    CWResult code_;
};

// "PARM", "!MEM" or the number in hex: how results are shown in messages and traces.
std::string resultText(CWResult code);

struct Options {
    // The preference store file. Empty: $CURVEWRIGHT_PREFERENCES, else
    // $XDG_CONFIG_HOME/curvewright/preferences.json, else ~/.config/curvewright/preferences.json.
    std::filesystem::path preferencesPath;
    // Keep preferences in memory only (nothing read or written on disk).
    bool preferencesInMemory = false;
    // Receives every diagnostic (damaged preference store, misuse of the host API by the module).
    // Default: written to standard error with a "curvewright: " prefix.
    std::function<void(const std::string&)> diagnostic;
};

// ---- registries, as the module filled them ------------------------------------------------------

struct ToolInfo {
    CWToolHandle handle = nullptr;
    std::string title;
    std::string tooltip;
    std::string iconName;         // as given to iconCreate ("" when the tool has no icon)
    int32_t iconBase = 0;         // base resource number given to iconCreate
    int32_t iconNumber = 0;       // icon number given to iconCreate
    int16_t number = 0;           // toolGetNumber: the registration index, from 0
    int16_t groupLeader = CW_NO_TOOL_LEADER;   // sameGroupAs of the tool data
    int16_t toolsetLeader = CW_NO_TOOL_LEADER; // sameToolsetAs of the tool data
    int32_t options = 0;
};

struct MenuItemInfo {
    CWMenuItemHandle handle = nullptr;
    std::string name;
    std::string group;
    std::string text;
    int32_t options = 0;
    bool autoUpdate = false;      // menuSetAutoUpdate was called
    int32_t autoUpdateAction = 0;
    std::array<int32_t, 6> criteria{};
};

struct AnnotatorInfo {
    CWAnnotatorHandle handle = nullptr;
    std::string name;
    bool active = true;
};

struct NotifierInfo {
    CWNotifierHandle handle = nullptr;
    std::string name;
    std::string type;
    bool active = true;
};

struct ActionParamKey {
    uint32_t key = 0;
    std::string label;
    uint32_t valueType = 0;
    int32_t show = 0;
};

struct ActionInfo {
    std::string name;
    std::string localizedName;
    int32_t version = 0;
    int32_t flags = 0;
    void* userData = nullptr;     // the module's block, kept by the host
    std::vector<ActionParamKey> keys;
};

// One value of an action parameter set.
struct ActionValue {
    enum class Kind { UnitReal, Boolean } kind = Kind::UnitReal;
    uint32_t unit = 0;            // unit code of a unit real
    float real = 0.0f;
    int32_t boolean = 0;
    bool operator==(const ActionValue&) const = default;
};
using ActionValues = std::map<uint32_t, ActionValue>;

struct RecordedEvent {
    std::string name;
    int32_t dialogStatus = 0;
    ActionValues values;
};

// ---- drawing ------------------------------------------------------------------------------------

struct Primitive {
    enum class Kind { Line, Polygon, Ellipse, Rect, Text, TextAlt, Picture, Color, ColorCode, Clip };
    Kind kind = Kind::Line;
    std::vector<CWViewPoint> points; // Line: 2; Polygon: all; Text, TextAlt, Picture: 1
    CWViewRect rect{};               // Ellipse, Rect, Clip
    std::string text;                // Text, TextAlt
    int32_t resourceId = 0;          // Picture
    CWRGBColor color{};              // the colour in effect (Color: the colour set)
    int32_t colorCode = 0;           // the palette code in effect (0 after an explicit colour)
};
const char* primitiveKindName(Primitive::Kind kind);

// The primitives one annotator drew in the last "AI Draw" round.
struct AnnotationDrawing {
    std::string annotator;
    std::vector<Primitive> primitives;
};

// ---- dialogs ------------------------------------------------------------------------------------

struct DialogItemState {
    int32_t id = 0;
    std::string kind;             // the template's kind: "number", "checkbox", "radio", ...
    std::string text;             // the template's text; for number fields the shown value
    int32_t group = 0;            // radio group
    double value = 0.0;           // number fields: the value in points
    bool checked = false;
    bool enabled = true;
    int32_t unit = CW_UNIT_NONE;  // itemSetUnits
    int32_t precision = -1;       // itemSetPrecision (-1: not set)
};

// One user action on an open dialog.
struct DialogStep {
    enum class Kind { Set, Check, Press } kind = Kind::Press;
    int32_t item = 0;
    // Set: the number the user types, in the field's display units (itemSetUnits), converted to
    // points for the module. Check: 0 or 1.
    double value = 0.0;
};

// What a dialog driver can do with a dialog while it is open.
class DialogSession {
public:
    virtual ~DialogSession() = default;
    virtual const std::string& name() const = 0;
    virtual int32_t resourceId() const = 0;
    virtual std::string title() const = 0;
    virtual std::vector<DialogItemState> items() const = 0;
    // Each of these is delivered to the module as a user change of the item
    // ("ADM User Changed Notifier"). Throws wb::Error for an unknown item or a closed dialog.
    virtual void apply(const DialogStep& step) = 0;
    virtual bool closed() const = 0;
};
// Answers one dialog. When it returns with the dialog still open, OK is pressed.
using DialogDriver = std::function<void(DialogSession&)>;

struct DialogRecord {
    std::string name;
    int32_t resourceId = 0;
    std::string title;
    int32_t closedBy = 0;          // the item number that closed it (0: closed by the host)
    std::vector<DialogItemState> items; // as they were when it closed
    std::vector<Primitive> drawn;  // what the draw callback drew
};

// ---- trace --------------------------------------------------------------------------------------

// A message the workbench sent as a consequence of another one (draw round, notifications).
struct FollowUp {
    std::string caller;
    std::string selector;
    std::string target;            // annotator or notifier name
    CWResult result = CW_OK;
};

struct TraceRecord {
    std::string caller;
    std::string selector;
    std::string target;            // tool title, menu item name, notifier or annotator name
    CWResult result = CW_OK;
    int32_t cursor = 0;            // cursor number after the message
    std::string undoText;          // undoSetText during the message ("" when not called)
    std::string redoText;
    std::string undoStep;          // name of the undo step the transaction made, if it ended here
    std::vector<AnnotationDrawing> annotations; // drawn by the follow-up "AI Draw" round
    std::vector<CWViewRect> invalidated;        // annotatorInvalidateRect during the message
    std::vector<std::string> dialogs;           // names of dialogs shown during the message
    std::vector<ArtId> selection;  // selected art after the message (and its follow-ups)
    std::vector<FollowUp> followUps;
};
// One JSON object on one line (no trailing newline): the command line writes these as JSONL.
std::string traceRecordJson(const TraceRecord& record);

// ---- failure injection --------------------------------------------------------------------------

// Makes operation `operation` (the suite entry name, e.g. "pathGetSegments", "blockAllocate",
// "basicAcquireSuite") return `code` without doing anything: on its `nth` call only (once), or on
// every call from the nth on. Counting starts when the rule is set. With `subject` set, only calls
// whose first handle argument equals it count (e.g. toolGetNumber of one tool).
struct FailureRule {
    std::string operation;
    CWResult code = CW_ERR_BAD_PARAMETER;
    int nth = 1;
    bool once = true;
    const void* subject = nullptr;
};

struct SuiteCounts {
    int acquired = 0;
    int released = 0;
};

// Host resources the module holds right now; all should be 0 (blocks: besides the module's
// globals) when the module is idle.
struct LiveCounts {
    int blocks = 0;               // SP Blocks Suite
    int memoryHandles = 0;        // matchGetArt lists not disposed of
    int hits = 0;
    int strings = 0;
    int dictionaries = 0;
    int drawers = 0;
    int copyScopes = 0;
    int paramTypes = 0;
    int paramValues = 0;
};

// ---- view ---------------------------------------------------------------------------------------

struct View {
    CWRealRect bounds{};          // the artwork rectangle shown
    float zoom = 1.0f;            // view pixels per point
    int32_t width = 0;            // size of the view in pixels
    int32_t height = 0;
};

// Points per unit of a ruler or display unit, and names.
using PrefValue = std::variant<bool, int32_t, double>;
std::optional<int16_t> rulerUnitsFromName(std::string_view name); // "pt", "in", "mm", "cm", "px", "pc"
std::string_view rulerUnitsName(int16_t units);                    // the inverse; "pt" for other codes
double pointsPerDisplayUnit(int32_t displayUnit);                  // 1 for units that are no length
std::string formatValue(float points, int32_t displayUnit, int32_t precision, bool appendUnits);

// Modifier words: event bits (CW_MOD_*) from names joined by '+' (shift, option, command, capslock)
// or a number ("0x200"); throws wb::Error for anything else.
uint16_t parseModifiers(std::string_view text);
// The tool-modifiers notification word for event modifier bits.
uint32_t notificationModifiers(uint16_t eventModifiers);

class Workbench {
public:
    explicit Workbench(Options options = {});
    ~Workbench();  // shuts the module down if one is loaded
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // ---- the module -------------------------------------------------------------------------
    // dlopen, PIMain, the resource bundle beside it ("<stem>.resources.json"); then "SP Access"/
    // "Reload" with the kept globals and, on the first load of this run, "SP Interface"/"Startup".
    // Only one Workbench may hold a module at a time. Throws Error / ModuleError.
    void loadModule(const std::filesystem::path& path);
    // Only dlopen, PIMain and the bundle: for tests that send the life-cycle messages themselves.
    void openModule(const std::filesystem::path& path);
    // "SP Access"/"Unload" (the module hands back its globals), then dlclose. No tool is current
    // afterwards (no "AI Deselect" is sent: the tool objects are gone); after a reload the next
    // selectTool sends "AI Select" again.
    void unloadModule();
    // Unload (if loaded) and load the same module again: "Reload" with the kept globals, no Startup.
    void reloadModule();
    // "SP Interface"/"Shutdown", "SP Access"/"Unload", dlclose; the registries are emptied and the
    // next loadModule starts a new run.
    void shutdown();
    bool moduleLoaded() const;
    const std::filesystem::path& modulePath() const;
    // The globals the host keeps for the module (written by Unload, handed back at Reload).
    void* keptGlobals() const;

    // A message header as the workbench fills it: plug-in reference, kept globals, basic suite.
    CWHostMessage hostMessage(void* target = nullptr) const;
    const CWBasicSuite* basicSuite() const;
    CWPluginRef pluginRef() const;
    // Sends one message as it is, recorded in the trace; no follow-ups, no transaction. "SP Access"
    // messages keep the globals field the module writes.
    CWResult callPIMain(const char* caller, const char* selector, void* message);
    // A life-cycle message with hostMessage(): keeps the globals the module writes back.
    CWResult sendLifecycle(const char* caller, const char* selector);

    // ---- the document -----------------------------------------------------------------------
    const Document& document() const;
    Document& mutableDocument();  // direct edits: not undoable, no notifications
    void setDocument(Document document);  // clears undo and redo, resets the view
    void newDocument();

    // ---- registries -------------------------------------------------------------------------
    const std::vector<ToolInfo>& tools() const;
    const std::vector<MenuItemInfo>& menuItems() const;
    const std::vector<AnnotatorInfo>& annotators() const;
    const std::vector<NotifierInfo>& notifiers() const;
    const std::vector<ActionInfo>& actions() const;
    const ToolInfo* findTool(std::string_view title) const;
    const MenuItemInfo* findMenuItem(std::string_view name) const;

    // ---- user actions (each returns the module's result of the main message) ------------------
    // "AI Deselect" to the previous tool and "AI Select" to this one, or "AI Reselect" when it is
    // the current tool already. Throws Error for an unknown title.
    CWResult selectTool(std::string_view title);
    const ToolInfo* currentTool() const;
    CWResult trackCursor(float x, float y, uint16_t modifiers = 0);
    CWResult mouseDown(float x, float y, uint16_t modifiers = 0);
    CWResult mouseDrag(float x, float y, uint16_t modifiers = 0);
    CWResult mouseUp(float x, float y, uint16_t modifiers = 0);
    CWResult click(float x, float y, uint16_t modifiers = 0); // down then up; first non-zero result
    // The modifier keys change while the pointer rests: the tool-modifiers notification to the
    // active notifiers of that type (none: nothing is sent, 0 is returned).
    CWResult setModifiers(uint16_t modifiers);
    CWResult editOptions();
    CWResult runMenu(std::string_view name);    // "AI Go"; throws Error for an unknown name
    CWResult updateMenu(std::string_view name); // "AI Update"
    // The cursor point of the last tool message after the module had it (the snapped point).
    CWRealPoint lastToolCursor() const;
    // What the last snapTrack snapped to.
    struct SnapResult {
        bool snapped = false;
        std::string target;    // "anchor", "midpoint", "page", "path", or a constraint's label
        CWRealPoint point{};
    };
    const SnapResult& lastSnap() const;

    // Selection made by the user (not an undo step; the selection notification follows).
    void select(const std::vector<ArtId>& art);  // exactly these, fully
    void selectAll();                            // every path
    void selectNone();
    void selectAnchors(ArtId path, const std::vector<int>& anchors);
    std::vector<ArtId> selection() const;        // art with the selected bit, in paint order

    // ---- undo -------------------------------------------------------------------------------
    bool undo();  // false when there is nothing to undo
    bool redo();
    std::vector<std::string> undoTexts() const;  // oldest first
    std::vector<std::string> redoTexts() const;  // next redo last

    // ---- view and units ---------------------------------------------------------------------
    const View& view() const;
    void setZoom(float zoom);            // keeps the centre; sends "AI Invalidate" and draws
    void setView(const View& view);
    CWViewPoint artworkToView(float x, float y) const;
    CWRealPoint viewToArtwork(CWViewPoint p) const;
    void setRulerUnits(int16_t rulerUnits); // CW_RULER_*
    void setSnapping(bool on);           // snapQuery's answer; off: only custom constraints snap

    // ---- preferences ------------------------------------------------------------------------
    // prefix "" is the host's own preferences (e.g. "rulerType").
    void setPreference(const std::string& prefix, const std::string& key, PrefValue value);
    std::optional<PrefValue> preference(const std::string& prefix, const std::string& key) const;
    void removePreference(const std::string& prefix, const std::string& key);
    const std::filesystem::path& preferencesPath() const;

    // ---- dialogs ----------------------------------------------------------------------------
    void queueDialog(std::string name, std::vector<DialogStep> steps);
    size_t queuedDialogs() const;
    void setDialogDriver(DialogDriver driver);   // replaces the queue; empty: back to the queue
    const std::vector<DialogRecord>& dialogsShown() const;

    // ---- action recorder --------------------------------------------------------------------
    void setRecording(bool on);
    bool recording() const;
    const std::vector<RecordedEvent>& recordedEvents() const;
    // "Action Manager"/"Do Action" for recorded event n (from 1). Throws Error for a bad n.
    CWResult playAction(size_t n, bool withDialog);

    // ---- read-back --------------------------------------------------------------------------
    int32_t cursor() const;                       // last cursor number the module set (0: none)
    const std::vector<std::string>& openedUrls() const;
    const std::vector<AnnotationDrawing>& annotations() const; // the last "AI Draw" round
    const std::vector<Primitive>* annotationsOf(std::string_view annotator) const;
    const std::vector<CWViewRect>& invalidated() const;         // during the last message
    const std::vector<TraceRecord>& trace() const;
    void clearTrace();
    void setTraceSink(std::function<void(const TraceRecord&)> sink); // called for every record
    int redrawCount() const;                      // docRedraw calls
    const std::vector<std::string>& diagnostics() const; // everything reported (see Options)

    // ---- failure injection and counters ------------------------------------------------------
    void failOperation(FailureRule rule);
    void clearFailures();
    // Refuse a suite (version -1: every version): basicAcquireSuite answers CW_ERR_NOT_FOUND.
    void refuseSuite(std::string name, int32_t version = -1);
    // The next host-heap allocations fail: the nth blockAllocate from now (once or from then on).
    void failAllocation(int nth = 1, bool once = true);
    // Runs hook at the start of every call of `operation` (before failure injection), e.g. to send
    // a nested message from inside a host call. Empty hook: removed.
    void setOperationHook(std::string operation, std::function<void()> hook);
    int callCount(std::string_view operation) const;
    SuiteCounts suiteCounts(std::string_view suiteName) const;
    int suitesHeld() const;                       // acquisitions not yet released, all suites
    LiveCounts liveCounts() const;
    int callDepth() const;                        // PIMain calls running now

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace wb

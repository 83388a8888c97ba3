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
//  - added Workbench::takeRefusals() (edits the host refused because of a locked or hidden layer).
//  - added Workbench::callCounts() (every operation called so far, for sweeping failures).
//  - added Workbench::cancelGesture() (Escape); setDocument starts the current tool afresh.
//  - added Workbench::artHandle() / artIdOf(): art handles carry the document's generation, so
//    one kept across setDocument names no art.
//  - added Workbench::dropQueuedDialogs() (answers for dialogs that never opened, for sweeping failures).
//  - added selectAnchorsIn (the direct selection), moveSelection, deleteSelection and the layer
//    states (setLayerVisible, setLayerLocked, setCurrentLayer): the host's own edits.
//  - added SnapResult::kind (what lastSnap snapped to, whatever a constraint is labelled) and
//    Workbench::snapTracks() (tells a message that snapped from one that did not ask).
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
//  - Snapping letters of the snapTrack control string: see suites/snap.cpp (A anchors, P outlines,
//    M piece midpoints, F page corners and centre, v custom constraints; others are ignored).
//  - Hit tests: see suites/hit_test.cpp (request 8 and 2, 4 view pixels, topmost wins).
//  - With no answer queued a dialog is confirmed with its initial values (OK pressed). A queued
//    answer whose steps do not close the dialog ends with OK as well. A dialog that opens under
//    another name than the queued one is an error (wb::Error after the message).
//  - Host errors that the module cannot see (a dialog answered under the wrong name, a dialog that
//    does not close) are thrown as wb::Error after the message that caused them has returned.
#pragma once

#include "host_records.h"
#include "model/units.h"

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

struct HostState;  // the host's inner state, shared by the suite families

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
    // Direct edits: not undoable, no notifications. What the host derives from the document (its
    // spatial index, the selection) is rebuilt after this call: make the edits before the next
    // call into the workbench, and ask again for later ones.
    Document& mutableDocument();
    // Clears undo and redo and resets the view. With a tool current, it starts afresh as on a
    // document change in a host: a gesture in progress is cancelled (cancelGesture) in the old
    // document, the tool gets "AI Deselect" there, then a "Workbench"/"New Document" record
    // carries the notifications of the new document, and the tool gets "AI Select".
    // Art handles carry the document's generation: one kept from an earlier document names no
    // art here (CW_ERR_NOT_FOUND), even where the new document reuses the id.
    void setDocument(Document document);
    void newDocument();
    // The handle the module is given for art of the current document, and back (0: no art here).
    CWArt artHandle(ArtId id) const;
    ArtId artIdOf(CWArt art) const;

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
    // "AI Deselect" to the current tool; no tool is current afterwards (the user picked the
    // host's own selection tool).
    CWResult deselectTool();
    CWResult trackCursor(float x, float y, uint16_t modifiers = 0);
    CWResult mouseDown(float x, float y, uint16_t modifiers = 0);
    CWResult mouseDrag(float x, float y, uint16_t modifiers = 0);
    CWResult mouseUp(float x, float y, uint16_t modifiers = 0);
    CWResult click(float x, float y, uint16_t modifiers = 0);  // down then up; first non-zero result
    // Escape: the current tool starts over and nothing of a gesture in progress stays. The tool
    // gets its release where the press began (any dialog that opens is cancelled) and "AI
    // Deselect"; the document (art, selection, dictionary) goes back to its state at the press in
    // a "Workbench"/"Cancel Gesture" record, which makes no undo step and leaves the redo list as
    // it was; then the tool gets "AI Select" and "AI Reselect" (chosen again: a tool that keeps
    // its state across a deselection starts over too). Without a press in progress only the
    // deselection, selection and reselection are sent (a construction of several clicks is
    // dropped). Returns the first result other than 0; throws Error when no tool is selected.
    CWResult cancelGesture();
    // The modifier keys change while the pointer rests: the tool-modifiers notification to the
    // active notifiers of that type (none: nothing is sent, 0 is returned).
    CWResult setModifiers(uint16_t modifiers);
    CWResult editOptions();
    CWResult runMenu(std::string_view name);     // "AI Go"; throws Error for an unknown name
    CWResult updateMenu(std::string_view name);  // "AI Update"
    // The cursor point of the last tool message after the module had it (the snapped point).
    CWRealPoint lastToolCursor() const;
    // What the last snapTrack snapped to.
    using SnapResult = wb::SnapResult;
    const SnapResult& lastSnap() const;
    // How many snapTrack calls the module made so far.
    uint64_t snapTracks() const;

    // Selection made by the user (not an undo step; the selection notification follows). Only
    // what the user could select: art that is hidden or locked (itself, by a group around it or
    // by its layer) is refused with the reason (Error), and selectAll passes over it.
    void select(const std::vector<ArtId>& art);  // exactly these, fully
    void selectAll();                            // every path
    void selectNone();
    void selectAnchors(ArtId path, const std::vector<int>& anchors);
    std::vector<ArtId> selection() const;  // art with the selected bit, in paint order
    // The direct selection: the anchors lying in `area` (artwork points, edges included) of every
    // path the user could select. Replace: exactly these (none: nothing stays selected); Add:
    // these as well; Toggle: each of these changes its state. Returns how many were found.
    enum class Pick { Replace, Add, Toggle };
    size_t selectAnchorsIn(const CWRealRect& area, Pick pick);

    // ---- the host's own edits -----------------------------------------------------------------
    // Each is one undo step, named as given ("Undo Move", "Redo Move"), with the notifications
    // and the draw round of any host action. One that would change nothing throws Error and
    // makes no step; so does one that touches art the user could not select (hidden or locked).
    // "Move": every selected anchor with its handles, and handles selected without their anchor.
    void moveSelection(float dx, float dy);
    // "Delete": the selected art. Fully selected art goes whole; a path with some anchors
    // selected loses those, opening where a closed one loses one and splitting in two where an
    // open one loses an inner one; a piece left with fewer than two anchors goes. The pieces keep
    // nothing selected.
    void deleteSelection();
    // "Hide Layer" / "Show Layer", "Lock Layer" / "Unlock Layer": hiding or locking a layer also
    // deselects its art, which the user could no longer select.
    void setLayerVisible(LayerId layer, bool visible);
    void setLayerLocked(LayerId layer, bool locked);
    // "Change Current Layer": where new art goes.
    void setCurrentLayer(LayerId layer);

    // ---- undo -------------------------------------------------------------------------------
    bool undo();  // false when there is nothing to undo
    bool redo();
    std::vector<std::string> undoTexts() const;  // oldest first
    std::vector<std::string> redoTexts() const;  // next redo last

    // ---- view and units ---------------------------------------------------------------------
    const View& view() const;
    void setZoom(float zoom);  // keeps the centre; sends "AI Invalidate" and draws
    void setView(const View& view);
    CWViewPoint artworkToView(float x, float y) const;
    CWRealPoint viewToArtwork(CWViewPoint p) const;
    void setRulerUnits(int16_t rulerUnits);  // CW_RULER_*
    void setSnapping(bool on);               // snapQuery's answer; off: only custom constraints snap

    // ---- preferences ------------------------------------------------------------------------
    // prefix "" is the host's own preferences (e.g. "rulerType"). A real that is not a finite
    // number throws Error: the store could not read it back.
    void setPreference(const std::string& prefix, const std::string& key, PrefValue value);
    std::optional<PrefValue> preference(const std::string& prefix, const std::string& key) const;
    void removePreference(const std::string& prefix, const std::string& key);
    const std::filesystem::path& preferencesPath() const;

    // ---- dialogs ----------------------------------------------------------------------------
    void queueDialog(std::string name, std::vector<DialogStep> steps);
    size_t queuedDialogs() const;
    // Forgets the answers queued for dialogs that have not opened.
    void dropQueuedDialogs();
    void setDialogDriver(DialogDriver driver);  // replaces the queue; empty: back to the queue
    const std::vector<DialogRecord>& dialogsShown() const;

    // ---- action recorder --------------------------------------------------------------------
    void setRecording(bool on);
    bool recording() const;
    const std::vector<RecordedEvent>& recordedEvents() const;
    // "Action Manager"/"Do Action" for recorded event n (from 1). Throws Error for a bad n.
    CWResult playAction(size_t n, bool withDialog);

    // ---- read-back --------------------------------------------------------------------------
    int32_t cursor() const;  // last cursor number the module set (0: none)
    const std::vector<std::string>& openedUrls() const;
    const std::vector<AnnotationDrawing>& annotations() const;  // the last "AI Draw" round
    const std::vector<Primitive>* annotationsOf(std::string_view annotator) const;
    const std::vector<CWViewRect>& invalidated() const;  // during the last message
    const std::vector<TraceRecord>& trace() const;
    void clearTrace();
    void setTraceSink(std::function<void(const TraceRecord&)> sink);  // called for every record
    int redrawCount() const;                                          // docRedraw calls
    const std::vector<std::string>& diagnostics() const;              // everything reported (see Options)
    // What the host refused since the last call, as it would tell the user: new art on a locked
    // or hidden layer ("the current layer 'Ink' is locked"), a path point at infinity or not a
    // number. Cleared by the call.
    std::vector<std::string> takeRefusals();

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
    // Calls so far of every operation the module has called, by name.
    std::map<std::string, int, std::less<>> callCounts() const;
    SuiteCounts suiteCounts(std::string_view suiteName) const;
    int suitesHeld() const;  // acquisitions not yet released, all suites
    LiveCounts liveCounts() const;
    int callDepth() const;  // PIMain calls running now

private:
    std::unique_ptr<HostState> impl_;
};

}  // namespace wb

// The records the host keeps and hands out: registrations, drawn primitives, dialog sessions,
// trace records, failure rules and counts. Plain values shared by the suites and the public API.
// Plain values: a copy of one says all the original says, and the host keeps no reference to it.
#pragma once

#include "cw_adm_suites.h"
#include "cw_ai_suites.h"
#include "cw_base.h"
#include "cw_platform.h"
#include "cw_sp_suites.h"
#include "model/document.h"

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

using PrefValue = std::variant<bool, int32_t, double, std::string>;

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
    std::string iconName;                       // as given to iconCreate ("" when the tool has no icon)
    int32_t iconBase = 0;                       // base resource number given to iconCreate
    int32_t iconNumber = 0;                     // icon number given to iconCreate
    int16_t number = 0;                         // toolGetNumber: the registration index, from 0
    int16_t groupLeader = CW_NO_TOOL_LEADER;    // sameGroupAs of the tool data
    int16_t toolsetLeader = CW_NO_TOOL_LEADER;  // sameToolsetAs of the tool data
    int32_t options = 0;
};

struct MenuItemInfo {
    CWMenuItemHandle handle = nullptr;
    std::string name;
    std::string group;
    std::string text;
    int32_t options = 0;
    bool autoUpdate = false;  // menuSetAutoUpdate was called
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
    void* userData = nullptr;  // the module's block, kept by the host
    std::vector<ActionParamKey> keys;
};

// One value of an action parameter set.
struct ActionValue {
    enum class Kind { UnitReal, Boolean } kind = Kind::UnitReal;
    uint32_t unit = 0;  // unit code of a unit real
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
    std::vector<CWViewPoint> points;  // Line: 2; Polygon: all; Text, TextAlt, Picture: 1
    CWViewRect rect{};                // Ellipse, Rect, Clip
    std::string text;                 // Text, TextAlt
    int32_t resourceId = 0;           // Picture
    CWRGBColor color{};               // the colour in effect (Color: the colour set)
    int32_t colorCode = 0;            // the palette code in effect (0 after an explicit colour)
};

// The primitives one annotator drew in the last "AI Draw" round.
struct AnnotationDrawing {
    std::string annotator;
    std::vector<Primitive> primitives;
};

// ---- dialogs ------------------------------------------------------------------------------------

struct DialogItemState {
    int32_t id = 0;
    std::string kind;    // the template's kind: "number", "checkbox", "radio", ...
    std::string text;    // the template's text; for number fields the shown value
    int32_t group = 0;   // radio group
    double value = 0.0;  // number fields: the value in points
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
    // What the dialog's draw callback drew (pictures, lines), in dialog pixels.
    virtual std::vector<Primitive> drawn() const = 0;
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
    int32_t closedBy = 0;                // the item number that closed it (0: closed by the host)
    std::vector<DialogItemState> items;  // as they were when it closed
    std::vector<Primitive> drawn;        // what the draw callback drew
};

// ---- trace --------------------------------------------------------------------------------------

// A message the workbench sent as a consequence of another one (draw round, notifications).
struct FollowUp {
    std::string caller;
    std::string selector;
    std::string target;  // annotator or notifier name
    CWResult result = CW_OK;
};

struct TraceRecord {
    std::string caller;
    std::string selector;
    std::string target;  // tool title, menu item name, notifier or annotator name
    CWResult result = CW_OK;
    int32_t cursor = 0;    // cursor number after the message
    std::string undoText;  // undoSetText during the message ("" when not called)
    std::string redoText;
    std::string undoStep;                        // name of the undo step the transaction made, if it ended here
    std::vector<AnnotationDrawing> annotations;  // drawn by the follow-up "AI Draw" round
    std::vector<CWViewRect> invalidated;         // annotatorInvalidateRect during the message
    std::vector<std::string> dialogs;            // names of dialogs shown during the message
    std::vector<ArtId> selection;                // selected art after the message (and its follow-ups)
    std::vector<FollowUp> followUps;
};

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
    int blocks = 0;         // SP Blocks Suite
    int memoryHandles = 0;  // matchGetArt lists not disposed of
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
    CWRealRect bounds{};  // the artwork rectangle shown
    float zoom = 1.0f;    // view pixels per point
    int32_t width = 0;    // size of the view in pixels
    int32_t height = 0;
};

// The zooms a view may have, in view pixels per point: beyond them the view's pixel grid is far
// coarser or finer than any drawing work needs.
inline constexpr double kMinZoom = 0.001;
inline constexpr double kMaxZoom = 10000;
// The widest and tallest view in pixels: many screens side by side, yet a side over the
// smallest zoom stays far inside the range of artwork coordinates.
inline constexpr int32_t kMaxViewPixels = 1 << 16;

// The tool-modifiers notification word for event modifier bits.
uint32_t notificationModifiers(uint16_t eventModifiers);

struct SnapResult {
    bool snapped = false;
    std::string target;  // "anchor", "midpoint", "page", "path", or a constraint's label
    CWRealPoint point{};
    // What was snapped to, whatever a constraint is labelled: "anchor", "midpoint", "path",
    // "page corner", "page centre", "constraint point", "constraint line", "constraint crossing".
    std::string kind;
};

// What the host keeps for tests and the trace to read back: the trace itself, what the module
// drew, asked for and was told. Each list only grows within a message; the host clears the
// per-message ones (invalidated) when a user message begins.
struct HostRecords {
    int32_t cursor = 0;
    std::vector<std::string> urls;
    std::vector<AnnotationDrawing> drawing;  // the last draw round
    std::vector<CWViewRect> invalidated;     // during the current/last user message
    std::vector<TraceRecord> trace;
    std::function<void(const TraceRecord&)> traceSink;
    int redraws = 0;
    std::vector<std::string> diagnostics;
    // Edits the host refused because of the layer ("the current layer 'Ink' is locked") or of a
    // point it cannot hold, as a host tells its user; read and cleared by Workbench::takeRefusals.
    std::vector<std::string> refusals;
};

}  // namespace wb

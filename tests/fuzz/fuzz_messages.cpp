// User actions decoded from the bytes, sent through the workbench to the real module on a small
// drawing: choosing tools, moving and pressing the pointer (often right on an anchor, a handle or
// a path's end), modifier keys, menu commands, tool options (the orient tool's dialog answered
// either way), selection of art and of single anchors, undo, redo and zoom.
// After every action the module's answer is 0 or a host code, and a tool does not fail message
// after message of one kind (stuck until another tool is chosen); it holds no host object between
// messages and every path keeps finite coordinates; at the end it hands everything back. Now and
// then the next call of one host operation fails, so that the same holds when the host refuses.
#include "fuzz_check.h"
#include "resource_ids.h"
#include "support/host_operations.h"
#include "svg/svg_reader.h"
#include "workbench.h"

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Open paths, a curve, arcs (one as a path of arc commands, one of more than a quarter turn), a
// closed circle and a closed rectangle; a group of two open paths, one of them starting with two
// anchors on the same spot, a compound path of a closed and an open subpath, a path of one anchor
// and a short straight path; on a page of 1000 × 1000 points.
constexpr const char* kDrawing =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">
  <path id="line" d="M100 900 L400 850 L600 600"/>
  <path id="curve" d="M100 300 C250 100 450 500 600 300"/>
  <path id="arc" d="M700 800 A150 150 0 0 1 850 650"/>
  <path id="bigarc" d="M150 500 A120 120 0 1 0 300 620"/>
  <circle id="circle" cx="700" cy="300" r="120"/>
  <rect id="box" x="420" y="420" width="160" height="100"/>
  <g id="group">
    <path id="member" d="M800 950 C850 900 900 950 950 900"/>
    <path id="doubled" d="M880 550 L880 550 L950 500"/>
  </g>
  <path id="compound" d="M50 50 L150 50 L150 150 Z M200 60 C230 120 260 20 300 90"/>
  <path id="dot" d="M40 700"/>
  <path id="short" d="M320 200 L330 205"/>
</svg>
)";

// Zoom levels a person picks.
constexpr std::array<float, 8> kZooms = {1.0f, 2.0f, 0.5f, 4.0f, 0.25f, 8.0f, 16.0f, 0.125f};
// How far from an anchor or handle a pointer aimed at it lands, in view pixels (hits need 4).
constexpr int kAimSpread = 7;
// A tool that answers this many pointer messages of one kind in a row with an error is stuck: it
// would fail whatever the user does until another tool is chosen.
constexpr int kStuckAfter = 8;
constexpr std::array<const char*, 4> kPointerMessages = {"move", "down", "drag", "up"};
// The orient tool's options dialog: its name and items.
constexpr const char* kOrientDialog = "ToolOrientOptions";

std::filesystem::path ModulePath() {
    if (const char* path = std::getenv("CW_FUZZ_MODULE")) return path;
#ifdef CW_MODULE_PATH
    return CW_MODULE_PATH;
#else
    return {};
#endif
}

// The module stays mapped for the whole run: the coverage counters of its code must not go
// away when a workbench closes it (and loading it once is what makes each input quick).
void PinModule(const std::filesystem::path& path) {
    static void* const pinned = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    FUZZ_CHECK(pinned != nullptr, std::string("cannot load ") + path.string() + ": " + dlerror());
}

bool Finite(CWRealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool HostCode(CWResult result) {
    return result == CW_OK || result == CW_ERR_BAD_PARAMETER || result == CW_ERR_OUT_OF_MEMORY ||
           result == CW_ERR_NOT_FOUND || result == CW_ERR_CANT_EDIT;
}

uint16_t Modifiers(uint8_t bits) {
    return static_cast<uint16_t>(((bits & 1) ? CW_MOD_COMMAND : 0) | ((bits & 2) ? CW_MOD_SHIFT : 0) |
                                 ((bits & 4) ? CW_MOD_OPTION : 0) | ((bits & 8) ? CW_MOD_CAPSLOCK : 0));
}

// Decodes the actions and carries them out, keeping the mouse button's state so that drags and
// releases only come between a press and its release, as they do from a person.
class Session {
public:
    Session(const uint8_t* data, size_t size) : bytes_(data, size) {}

    void Run() {
        wb::Options options;
        options.preferencesInMemory = true;
        options.diagnostic = [this](const std::string& text) { diagnostics_.push_back(text); };
        wb::Workbench bench(options);
        bench_ = &bench;
        bench.loadModule(ModulePath());
        bench.setDocument(wb::ReadSvgText(kDrawing, "drawing.svg"));
        bench.setDialogDriver([this](wb::DialogSession& dialog) { AnswerDialog(dialog); });
        FUZZ_CHECK(!bench.tools().empty(), "the module registers no tools");
        SelectTool();
        log_ += "\n";
        for (int action = 0; !bytes_.empty(); ++action) {
            log_ += std::to_string(action) + ": ";
            Step();
            log_ += "\n";
            CheckIdle();
        }
        if (pressed_) Send("up", bench.mouseUp(x_, y_, 0));
        // CW_FUZZ_VERBOSE=1: what the input did, action by action.
        if (std::getenv("CW_FUZZ_VERBOSE") != nullptr) std::fprintf(stderr, "%s", log_.c_str());
        bench.shutdown();
        FUZZ_CHECK(bench.suitesHeld() == 0, log_);
        const wb::LiveCounts live = bench.liveCounts();
        FUZZ_CHECK(live.blocks == 0 && live.memoryHandles == 0 && live.hits == 0 && live.strings == 0 &&
                       live.dictionaries == 0 && live.drawers == 0 && live.copyScopes == 0 && live.paramTypes == 0 &&
                       live.paramValues == 0,
                   "host objects not handed back at shutdown\n" + log_);
        FUZZ_CHECK(diagnostics_.empty(), diagnostics_.empty() ? "" : diagnostics_.front() + "\n" + log_);
        bench_ = nullptr;
    }

private:
    void SelectTool() {
        const std::vector<wb::ToolInfo>& tools = bench_->tools();
        const std::string title = tools[bytes_.u8() % tools.size()].title;
        log_ += "tool " + title;
        Send("tool", bench_->selectTool(title));
    }

    // The orient tool's options: the box set or cleared or left, then OK or Cancel. Other dialogs
    // are confirmed as they open.
    void AnswerDialog(wb::DialogSession& dialog) {
        if (dialog.name() != kOrientDialog) return;
        const uint8_t how = bytes_.u8();
        if (how & 1)
            dialog.apply(
                {wb::DialogStep::Kind::Check, resources::ToolOrientOptions::kScaleArtwork, (how & 2) ? 1.0 : 0.0});
        dialog.apply({wb::DialogStep::Kind::Press, (how & 4) ? CW_ITEM_CANCEL : CW_ITEM_OK, 0.0});
        log_ += std::string(" (") + ((how & 1) ? ((how & 2) ? "check, " : "uncheck, ") : "") +
                ((how & 4) ? "cancel)" : "ok)");
    }

    // A point on the page, or one aimed at an anchor or handle of the drawing as it is now, or at
    // the first or last anchor of a path, a few view pixels off at most.
    void Point() {
        const uint16_t raw = bytes_.u16();
        if ((raw & 0x8000) == 0) {
            x_ = static_cast<float>((raw & 0xFF) * 1000.0 / 255.0);
            y_ = static_cast<float>(((raw >> 8) & 0x7F) * 1000.0 / 127.0);
            return;
        }
        std::vector<CWRealPoint> targets;
        const bool ends = (raw & 0x4000) != 0;
        for (const auto& [id, art] : bench_->document().art) {
            if (art.segments.empty()) continue;
            if (ends) {
                targets.insert(targets.end(), {art.segments.front().anchor, art.segments.back().anchor});
            } else {
                for (const CWPathSegment& s : art.segments) targets.insert(targets.end(), {s.anchor, s.in, s.out});
            }
        }
        if (targets.empty()) targets.push_back({500, 500});
        const CWRealPoint target = targets[(raw & 0x3FFF) % targets.size()];
        const uint8_t spread = bytes_.u8();
        const float pixel = 1.0f / bench_->view().zoom;
        x_ = target.x + pixel * static_cast<float>(spread % kAimSpread - kAimSpread / 2);
        y_ = target.y + pixel * static_cast<float>((spread / kAimSpread) % kAimSpread - kAimSpread / 2);
    }

    void Pointer(const char* what) {
        Point();
        mods_ = Modifiers(bytes_.u8());
        log_ += std::string(what) + " " + std::to_string(x_) + " " + std::to_string(y_) + " " + std::to_string(mods_);
    }

    void Step() {
        wb::Workbench& bench = *bench_;
        const uint8_t op = bytes_.u8();
        if (pressed_) {
            // Between press and release the pointer only moves or is let go.
            if (op % 4 != 3) {
                Pointer("drag");
                Send("drag", bench.mouseDrag(x_, y_, mods_));
            } else {
                Pointer("up");
                pressed_ = false;
                Send("up", bench.mouseUp(x_, y_, mods_));
            }
            return;
        }
        if (op >= kFailFrom) {
            FailSoon();
            return;
        }
        switch (op % 12) {
            case 0:
                SelectTool();
                break;
            case 1:
            case 2:
                Pointer("move");
                Send("move", bench.trackCursor(x_, y_, mods_));
                break;
            case 3:
            case 4:
                Pointer("down");
                pressed_ = true;
                Send("down", bench.mouseDown(x_, y_, mods_));
                break;
            case 5:
                mods_ = Modifiers(bytes_.u8());
                log_ += "keys " + std::to_string(mods_);
                Send("keys", bench.setModifiers(mods_));
                break;
            case 6:
                log_ += "undo";
                bench.undo();
                break;
            case 7:
                log_ += "redo";
                bench.redo();
                break;
            case 8: {
                const float zoom = kZooms[bytes_.u8() % kZooms.size()];
                log_ += "zoom " + std::to_string(zoom);
                bench.setZoom(zoom);
                break;
            }
            case 9: {
                const std::vector<wb::MenuItemInfo>& items = bench.menuItems();
                if (items.empty()) break;
                const std::string name = items[bytes_.u8() % items.size()].name;
                log_ += "menu " + name;
                Send("menu", bench.runMenu(name));
                break;
            }
            case 10:
                log_ += "options";
                Send("options", bench.editOptions());
                break;
            case 11:
                Select();
                break;
        }
    }

    // Action bytes from here on arm a failure instead (one in sixteen).
    static constexpr uint8_t kFailFrom = 240;
    // At most this many calls of the operation succeed before the one that fails.
    static constexpr int kFailWithin = 8;

    // One of the operations the module has called so far fails at one of its next calls.
    void FailSoon() {
        std::vector<std::string> operations;
        for (const auto& [operation, count] : bench_->callCounts())
            if (cwtest::kAnswerOperations.count(operation) == 0 && cwtest::kReleaseOperations.count(operation) == 0)
                operations.push_back(operation);
        if (operations.empty()) return;
        const std::string& operation = operations[bytes_.u8() % operations.size()];
        const int nth = 1 + bytes_.u8() % kFailWithin;
        log_ += "fail " + operation + " " + std::to_string(nth - 1);
        bench_->failOperation({operation, CW_ERR_BAD_PARAMETER, nth, true, nullptr});
    }

    // Art in paint order (groups, compound paths and their members included), or one anchor of
    // a path (its first, its last or any).
    void Select() {
        wb::Workbench& bench = *bench_;
        const uint8_t how = bytes_.u8();
        const std::vector<wb::ArtId> order = wb::paintOrder(bench.document());
        if (how % 6 == 0 || order.empty()) {
            log_ += "select none";
            bench.selectNone();
        } else if (how % 6 == 1) {
            log_ += "select all";
            bench.selectAll();
        } else if (how % 6 == 2) {
            const wb::ArtId art = order[(how / 6) % order.size()];
            log_ += "select " + std::to_string(art);
            bench.select({art});
        } else if (how % 6 == 3) {
            const wb::ArtId first = order[(how / 6) % order.size()];
            const wb::ArtId second = order[bytes_.u8() % order.size()];
            log_ += "select " + std::to_string(first) + " " + std::to_string(second);
            bench.select({first, second});
        } else if (how % 6 == 4) {
            std::vector<wb::ArtId> paths;
            for (const auto& [id, art] : bench.document().art)
                if (art.type == CW_ART_PATH && !art.segments.empty()) paths.push_back(id);
            if (paths.empty()) return;
            const wb::ArtId path = paths[(how / 6) % paths.size()];
            const int anchors = static_cast<int>(bench.document().art.at(path).segments.size());
            const uint8_t which = bytes_.u8();
            const int anchor = which % 3 == 0 ? 0 : which % 3 == 1 ? anchors - 1 : (which / 3) % anchors;
            log_ += "select anchor " + std::to_string(anchor) + " of " + std::to_string(path);
            bench.selectAnchors(path, {anchor});
        } else {
            log_ += "snapping " + std::string((how & 8) ? "on" : "off");
            bench.setSnapping((how & 8) != 0);
        }
    }

    void Send(const char* what, CWResult result) {
        if (result != CW_OK) log_ += " -> " + wb::resultText(result);
        FUZZ_CHECK(HostCode(result), std::string(what) + " answered " + wb::resultText(result) + "\n" + log_);
        const int kind = PointerMessageKind(what);
        if (kind < 0) return;
        int& failing = failingInARow_[static_cast<size_t>(kind)];
        failing = result == CW_OK ? 0 : failing + 1;
        FUZZ_CHECK(failing < kStuckAfter, std::string("the tool fails every ") + what + "\n" + log_);
    }

    static int PointerMessageKind(const std::string& what) {
        for (size_t kind = 0; kind < kPointerMessages.size(); ++kind)
            if (what == kPointerMessages[kind]) return static_cast<int>(kind);
        return -1;
    }

    // Between messages the module holds no host object that lives for one message only, and the
    // drawing stays made of finite numbers.
    void CheckIdle() {
        const wb::LiveCounts live = bench_->liveCounts();
        FUZZ_CHECK(live.memoryHandles == 0 && live.hits == 0 && live.strings == 0 && live.drawers == 0 &&
                       live.copyScopes == 0 && live.paramValues == 0,
                   "host objects kept after the message\n" + log_);
        for (const auto& [id, art] : bench_->document().art)
            for (const CWPathSegment& s : art.segments)
                FUZZ_CHECK(Finite(s.anchor) && Finite(s.in) && Finite(s.out),
                           "art " + std::to_string(id) + " has a coordinate that is not finite\n" + log_);
        FUZZ_CHECK(diagnostics_.empty(), diagnostics_.front() + "\n" + log_);
    }

    cwtest::Bytes bytes_;
    wb::Workbench* bench_ = nullptr;
    std::vector<std::string> diagnostics_;
    std::string log_;
    std::array<int, kPointerMessages.size()> failingInARow_{};  // answers other than 0, by kind
    bool pressed_ = false;
    float x_ = 0, y_ = 0;
    uint16_t mods_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PinModule(ModulePath());
    try {
        Session(data, size).Run();
    } catch (const std::exception& error) {
        // The workbench throws only for what the module did wrong (or could not be loaded).
        FUZZ_CHECK(false, error.what());
    }
    return 0;
}

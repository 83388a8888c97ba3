// The Windows module in a Windows host: the workbench's core cross-built as a 32-bit console
// program that loads the DLL with LoadLibrary, reads its resources back, and drives it through
// PIMain with the same checks as the Linux tests. Runs under Wine; prints "N passed, N failed".
//
//   windows-host-test.exe curvewright-plugin.dll
#include "resource_ids.h"
#include "workbench.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

int gPassed = 0;
int gFailed = 0;

void Check(bool ok, const std::string& what) {
    if (ok) {
        ++gPassed;
    } else {
        ++gFailed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// One named group of checks; an exception fails it and the run goes on.
void Case(const char* name, const std::function<void()>& body) {
    std::printf("- %s\n", name);
    try {
        body();
    } catch (const std::exception& e) {
        Check(false, std::string(name) + ": " + e.what());
    } catch (...) {
        Check(false, std::string(name) + ": unknown exception");
    }
}

// The host's property list, written out by hand from its published layout: a 16-bit 1, version
// 0, the count 3, then vendor, key, id 0, length and data of each property; four-character codes
// are little-endian integers, so their letters read backwards.
const uint8_t kExpectedPropertyList[] = {
    0x01,
    0x00,  // 1
    0x00,
    0x00,
    0x00,
    0x00,  // version 0
    0x03,
    0x00,
    0x00,
    0x00,  // count 3
    'E',
    'B',
    'D',
    'A',
    'd',
    'n',
    'i',
    'k',
    0,
    0,
    0,
    0,
    4,
    0,
    0,
    0,
    'A',
    'E',
    'P',
    'S',
    'E',
    'B',
    'D',
    'A',
    's',
    'r',
    'v',
    'i',
    0,
    0,
    0,
    0,
    4,
    0,
    0,
    0,
    2,
    0,
    0,
    0,
    'E',
    'B',
    'D',
    'A',
    '6',
    '8',
    'x',
    'w',
    0,
    0,
    0,
    0,
    8,
    0,
    0,
    0,
    'P',
    'I',
    'M',
    'a',
    'i',
    'n',
    0,
    0,
    // The fourth property, beyond the count: one export entry, "none" version 1.
    'E',
    'B',
    'D',
    'A',
    't',
    'p',
    'x',
    'e',
    0,
    0,
    0,
    0,
    12,
    0,
    0,
    0,
    'n',
    'o',
    'n',
    'e',
    0,
    0,
    0,
    0,
    1,
    0,
    0,
    0,
};

std::vector<uint8_t> ResourceBytes(HMODULE module, int number, const wchar_t* type) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
    return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text != 0; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return wide;
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// A document of open straight paths, each given by its anchors.
wb::Document Lines(const std::vector<std::vector<CWRealPoint>>& lines) {
    wb::Document document = wb::newDocument();
    for (const std::vector<CWRealPoint>& anchors : lines) {
        wb::Art path;
        for (const CWRealPoint& p : anchors) path.segments.push_back(wb::cornerSegment(p.x, p.y));
        wb::addArt(document, path, document.currentLayer);
    }
    return document;
}

std::vector<const wb::Art*> Paths(const wb::Document& document) {
    std::vector<const wb::Art*> paths;
    for (const auto& [id, art] : document.art)
        if (art.type == CW_ART_PATH) paths.push_back(&art);
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: windows-host-test MODULE.dll\n");
        return 2;
    }
    const std::wstring dllPath = Widen(argv[1]);
    HMODULE module = LoadLibraryW(dllPath.c_str());
    Check(module != nullptr, "LoadLibrary of the module");
    if (module == nullptr) {
        std::printf("%d passed, %d failed\n", gPassed, gFailed);
        return 1;
    }

    Case("the entry point and the property list", [&] {
        auto* entry = reinterpret_cast<CWPIMainProc>(reinterpret_cast<void*>(GetProcAddress(module, "PIMain")));
        Check(entry != nullptr, "PIMain is exported undecorated");
        const std::vector<uint8_t> bytes = ResourceBytes(module, 16000, L"PIPL");
        Check(bytes.size() == sizeof kExpectedPropertyList &&
                  std::memcmp(bytes.data(), kExpectedPropertyList, bytes.size()) == 0,
              "property list 16000 reads back byte for byte (" + std::to_string(bytes.size()) + " bytes)");
        // A host that knows nothing of the module gets error codes, not a crash.
        if (entry != nullptr) {
            Check(entry("SP Interface", "Startup", nullptr) != 0, "a message without a record is refused");
            CWHostMessage empty{};
            Check(entry("No Such Caller", "Nothing", &empty) != 0, "a message without a basic suite is refused");
        }
    });

    Case("dialogs, cursors and tool icons are in the module", [&] {
        for (int number = 16000; number <= 16003; ++number)
            Check(!ResourceBytes(module, number, MAKEINTRESOURCEW(5)).empty(), "dialog " + std::to_string(number));
        for (int number : {16001, 16002, 16003, 16011, 16012, 16013, 16014, 16020, 16021, 16022, 16023, 16500})
            Check(LoadCursorW(module, MAKEINTRESOURCEW(number)) != nullptr, "cursor " + std::to_string(number));
        // Tool icons and the About picture are PNG images.
        const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
        for (int number = 16051; number <= 16064; ++number) {
            const std::vector<uint8_t> icon = ResourceBytes(module, number, L"PNGI");
            Check(icon.size() > 4 && std::memcmp(icon.data(), kPngSignature, 4) == 0, "icon " + std::to_string(number));
        }
        Check(!ResourceBytes(module, 16100, L"PNGI").empty(), "the About picture 16100");
    });
    FreeLibrary(module);

    wb::Options options;
    options.preferencesInMemory = true;
    options.diagnostic = [](const std::string& text) { std::printf("  host: %s\n", text.c_str()); };
    wb::Workbench bench(options);

    Case("life cycle: the module starts and registers its tools and commands", [&] {
        bench.loadModule(argv[1]);
        Check(bench.tools().size() == 14, "14 tools, got " + std::to_string(bench.tools().size()));
        Check(bench.menuItems().size() == 3, "3 menu items, got " + std::to_string(bench.menuItems().size()));
    });

    Case("an arc by three clicks", [&] {
        bench.newDocument();
        bench.setSnapping(false);
        const size_t before = bench.document().art.size();
        Check(bench.selectTool("CWR Arc by three points") == CW_OK, "the arc tool is selected");
        const struct { float x, y; } points[] = {{100, 100}, {200, 200}, {300, 100}};
        for (const auto& p : points) {
            Check(bench.trackCursor(p.x, p.y, 0) == CW_OK, "move");
            Check(bench.click(p.x, p.y, 0) == CW_OK, "click");
        }
        Check(bench.document().art.size() == before + 1, "one new path");
        const wb::Art* arc = nullptr;
        for (const auto& [id, art] : bench.document().art)
            if (art.type == CW_ART_PATH) arc = &art;
        if (arc == nullptr) return;
        // Start, end, then a point the arc passes through: the circle centred at (200, 100) of
        // radius 100, from the first click to the second.
        for (const CWPathSegment& s : arc->segments)
            Check(Near(std::hypot(s.anchor.x - 200.0, s.anchor.y - 100.0), 100, 0.01), "anchor on the circle");
        const CWRealPoint first = arc->segments.front().anchor;
        const CWRealPoint last = arc->segments.back().anchor;
        Check(first.x == 100 && first.y == 100 && last.x == 200 && last.y == 200,
              "ends exactly placed: (" + std::to_string(first.x) + ", " + std::to_string(first.y) + ") to (" +
                  std::to_string(last.x) + ", " + std::to_string(last.y) + ")");
        const std::vector<std::string> undo = bench.undoTexts();
        Check(!undo.empty() && undo.back() == "Undo Arc", "undo text \"Undo Arc\"");
        // The tool set its cursor from the module's own resources.
        Check(GetCursor() != nullptr, "a cursor is shown");
    });

    Case("a fillet of two crossing lines, its radius typed into the options dialog", [&] {
        // A horizontal line through (300, 200) and one of slope 2 crossing it there.
        bench.setDocument(Lines({{{100, 200}, {500, 200}}, {{200, 0}, {400, 400}}}));
        bench.setSnapping(false);
        bench.queueDialog("TTRFilletOptions", {{wb::DialogStep::Kind::Set, resources::TTRFilletOptions::kRadius, 50},
                                               {wb::DialogStep::Kind::Press, CW_ITEM_OK, 0}});
        Check(bench.selectTool("CWR Fillet") == CW_OK, "the fillet tool is selected");
        bench.trackCursor(250, 200, 0);
        bench.click(250, 200, 0);
        bench.trackCursor(350, 300, 0);
        bench.click(350, 300, 0);
        Check(bench.queuedDialogs() == 0, "the options dialog was shown and answered");
        const std::vector<const wb::Art*> paths = Paths(bench.document());
        Check(paths.size() == 1, "one path replaces both lines, got " + std::to_string(paths.size()));
        if (paths.size() != 1) return;
        // The arc's ends touch the lines at R·cot(θ/2) from the crossing, θ the angle between the
        // picked legs (left along the horizontal line, up along the steep one).
        const double theta = std::acos(-1.0) - std::atan2(2.0, 1.0);
        const double reach = 50 / std::tan(theta / 2);
        bool onHorizontal = false;
        for (const CWPathSegment& s : paths[0]->segments)
            onHorizontal = onHorizontal || (Near(s.anchor.y, 200, 0.01) && Near(s.anchor.x, 300 - reach, 0.01));
        Check(onHorizontal, "the arc leaves the horizontal line at R·cot(θ/2) from the crossing");
    });

    Case("Join Paths welds two lines 0.1 pt apart", [&] {
        bench.setDocument(Lines({{{100, 100}, {200, 100}}, {{200.1f, 100}, {300, 100}}}));
        bench.selectAll();
        bench.queueDialog("JoinPathsDialog", {{wb::DialogStep::Kind::Press, CW_ITEM_OK, 0}});
        Check(bench.runMenu("CurvewrightJoinPaths") == CW_OK, "Join Paths runs");
        const std::vector<const wb::Art*> paths = Paths(bench.document());
        Check(paths.size() == 1 && paths[0]->segments.size() == 3, "one path of three anchors");
        if (paths.size() == 1 && paths[0]->segments.size() == 3)
            Check(Near(paths[0]->segments[1].anchor.x, 200.05, 0.001), "the welded anchor at the gap's midpoint");
    });

    Case("shutdown", [&] { bench.shutdown(); });

    std::printf("%d passed, %d failed\n", gPassed, gFailed);
    return gFailed == 0 ? 0 : 1;
}

// What the shell tests share: a workbench with in-memory preferences that keeps its diagnostics
// to itself and loads the module only when the test says so (startup failures are injected
// before loading), and message records addressed like the host addresses them.
#pragma once

#include "workbench.h"
#include "workbench_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace cwtest {

// The registry's suites in their order of acquisition slots, first to last.
inline constexpr std::array<const char*, 28> kRegistryOrder = {
    "SP Blocks Suite",         "AI Menu Suite",
    "AI Unicode String Suite", "ADM Icon Suite",
    "AI Tool Suite",           "AI Art Suite",
    "AI Path Suite",           "AI Cursor Snap Suite",
    "AI Document View Suite",  "AI Shape Construction Suite",
    "SP Access Suite",         "AI Annotator Suite",
    "ADM Drawer Suite",        "AI Layer Suite",
    "ADM Dialog Suite",        "ADM Item Suite",
    "AI Document Suite",       "AI Preference Suite",
    "ADM Notifier Suite",      "AI Hit Test Suite",
    "ADM Basic Suite",         "AI Matching Art Suite",
    "AI MdMemory Suite",       "AI Notifier Suite",
    "AI Undo Suite",           "AI Transform Art Suite",
    "AI Dictionary Suite",     "AI Action Manager Suite",
};

inline wb::Options QuietOptions() {
    wb::Options options;
    options.preferencesInMemory = true;
    options.diagnostic = [](const std::string&) {};  // still collected in diagnostics()
    return options;
}

// Every message record the module reads, zeroed, with the host's header.
union AnyMessage {
    CWHostMessage d;
    CWToolMessage tool;
    CWAnnotationMessage annotation;
    CWNotifierMessage notifier;
    CWMenuMessage menu;
    CWActionMessage action;
};

inline AnyMessage MessageTo(const wb::Workbench& bench, const void* target) {
    AnyMessage message{};
    message.d = bench.hostMessage(const_cast<void*>(target));
    return message;
}

// Acquired and released counts of every registry suite, in registry order.
inline std::vector<wb::SuiteCounts> RegistryCounts(const wb::Workbench& bench) {
    std::vector<wb::SuiteCounts> counts;
    for (const char* name : kRegistryOrder) counts.push_back(bench.suiteCounts(name));
    return counts;
}

// The suites acquired since `before`, by name.
inline std::vector<std::string> AcquiredSince(const wb::Workbench& bench, const std::vector<wb::SuiteCounts>& before) {
    std::vector<std::string> names;
    for (size_t i = 0; i < kRegistryOrder.size(); ++i) {
        if (bench.suiteCounts(kRegistryOrder[i]).acquired != before[i].acquired) {
            names.emplace_back(kRegistryOrder[i]);
        }
    }
    return names;
}

// Test names for parameters that carry a `what` text.
struct NameFromWhat {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
        std::string name = param.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    }
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : bench(QuietOptions()) {}

    void load() { bench.loadModule(cwtest::modulePath()); }
    const wb::ToolInfo& tool(int index) const { return bench.tools().at(static_cast<size_t>(index)); }
    const wb::MenuItemInfo& menuItem(std::string_view name) const {
        const wb::MenuItemInfo* item = bench.findMenuItem(name);
        if (item == nullptr) throw wb::Error("no menu item " + std::string(name));
        return *item;
    }

    wb::Workbench bench;
};

inline constexpr const char* kHelpItem = "HelpCurvewright";
inline constexpr const char* kAboutItem = "HelpAboutCurvewright";
inline constexpr const char* kJoinItem = "CurvewrightJoinPaths";
inline constexpr const char* kModifierNotifier = "CurvewrightToolModifierChanged";

}  // namespace cwtest

// The resource bundle beside the module: its dialog templates and the numbers of its cursors,
// icons and pictures.
//
// Invariant: a bundle read is whole: every dialog template it holds was read without a fault (a
// damaged file is refused as a whole, never taken in part).
#pragma once

#include "host_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wb {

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

}  // namespace wb

// The module's resource bundle: "<stem>.resources.json" beside the module (see
// plugin/resources/FORMAT.md).
#include "suites/host_state.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace wb {

namespace {

using nlohmann::json;

int32_t resourceNumber(const std::string& key, const std::string& where) {
    size_t used = 0;
    int32_t number = 0;
    try {
        number = std::stoi(key, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != key.size() || key.empty()) throw Error(where + ": \"" + key + "\" is not a resource number");
    return number;
}

std::array<int32_t, 4> rectOf(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 4) throw Error(where + ": \"rect\" must be [x, y, width, height]");
    std::array<int32_t, 4> rect{};
    for (size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) throw Error(where + ": \"rect\" must hold numbers");
        rect[i] = value[i].get<int32_t>();
    }
    return rect;
}

DialogTemplate dialogOf(const json& value, const std::string& where) {
    if (!value.is_object()) throw Error(where + " is not an object");
    DialogTemplate dialog;
    dialog.name = value.value("name", "");
    dialog.title = value.value("title", "");
    if (value.contains("size")) {
        const json& size = value["size"];
        if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
            throw Error(where + ": \"size\" must be [width, height]");
        dialog.width = size[0].get<int32_t>();
        dialog.height = size[1].get<int32_t>();
    }
    if (value.contains("items")) {
        const json& items = value["items"];
        if (!items.is_array()) throw Error(where + ": \"items\" is not an array");
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string at = where + ".items[" + std::to_string(i) + "]";
            const json& item = items[i];
            if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() ||
                !item.contains("kind") || !item["kind"].is_string())
                throw Error(at + " needs an integer \"id\" and a \"kind\"");
            DialogTemplateItem t;
            t.id = item["id"].get<int32_t>();
            t.kind = item["kind"].get<std::string>();
            t.text = item.value("text", "");
            t.group = item.value("group", 0);
            if (item.contains("rect")) t.rect = rectOf(item["rect"], at);
            dialog.items.push_back(std::move(t));
        }
    }
    return dialog;
}

std::set<int32_t> numbersOf(const json& root, const char* section, const std::string& where) {
    std::set<int32_t> numbers;
    if (!root.contains(section)) return numbers;
    const json& entries = root[section];
    if (!entries.is_object()) throw Error(where + ": \"" + section + "\" is not an object");
    for (const auto& [key, value] : entries.items()) numbers.insert(resourceNumber(key, where + "." + section));
    return numbers;
}

}  // namespace

ResourceBundle readResourceBundle(const std::filesystem::path& modulePath) {
    ResourceBundle bundle;
    bundle.path = modulePath.parent_path() / (modulePath.stem().string() + ".resources.json");
    std::error_code error;
    if (!std::filesystem::exists(bundle.path, error)) return bundle;
    std::ifstream in(bundle.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string where = bundle.path.string();
    json root;
    try {
        root = json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw Error("resource bundle " + where + " is not JSON: " + e.what());
    }
    if (!root.is_object()) throw Error("resource bundle " + where + ": the top level is not an object");
    try {
        if (root.contains("dialogs")) {
            const json& dialogs = root["dialogs"];
            if (!dialogs.is_object()) throw Error(where + ": \"dialogs\" is not an object");
            for (const auto& [key, value] : dialogs.items())
                bundle.dialogs[resourceNumber(key, where + ".dialogs")] = dialogOf(value, where + ".dialogs." + key);
        }
        bundle.cursors = numbersOf(root, "cursors", where);
        bundle.icons = numbersOf(root, "icons", where);
        bundle.pictures = numbersOf(root, "pictures", where);
    } catch (const json::exception& e) {
        throw Error("resource bundle " + where + ": " + e.what());
    }
    bundle.present = true;
    return bundle;
}

}  // namespace wb

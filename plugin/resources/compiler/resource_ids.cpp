// Names the module's resource numbers for the code that uses them, from the one resource source:
// a C++ header for the module, the workbench and the command line, and a JSON file for the web
// page. Every dialog is named by its "name", every item, cursor, icon and picture by its
// "symbol" (icons and pictures, whose entries are plain file names, in "symbols").
//
//   resource_ids RESOURCES.json OUT_HEADER OUT_JSON
//
// Exit code 1 with a message naming the file and the entry when a name is missing, is not an
// identifier, or is given twice in one scope.
#include "cw_adm_suites.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Named {
    std::string symbol;
    int number;
};

struct NamedDialog {
    std::string name;
    int number;
    std::vector<Named> items;
};

struct Names {
    std::vector<NamedDialog> dialogs;
    std::vector<Named> cursors;
    int iconBase = 0;
    std::vector<Named> icons;
    std::vector<Named> pictures;
};

int Number(const std::string& key, const std::string& where) {
    size_t used = 0;
    int number = 0;
    try {
        number = std::stoi(key, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (key.empty() || used != key.size()) throw SourceError(where + ": \"" + key + "\" is not a resource number");
    return number;
}

// The name becomes part of a C++ and a JavaScript identifier: letters and digits, a letter first.
std::string Symbol(const json& value, const std::string& where, std::set<std::string>& taken) {
    if (!value.is_string()) throw SourceError(where + " has no name");
    const std::string symbol = value.get<std::string>();
    bool valid = !symbol.empty() && std::isalpha(static_cast<unsigned char>(symbol[0])) != 0;
    for (const char c : symbol) valid = valid && std::isalnum(static_cast<unsigned char>(c)) != 0;
    if (!valid) throw SourceError(where + ": \"" + symbol + "\" is not a name of letters and digits");
    if (!taken.insert(symbol).second) throw SourceError(where + ": the name \"" + symbol + "\" is given twice");
    return symbol;
}

Names Read(const json& root) {
    Names names;
    std::set<std::string> dialogNames;
    for (const auto& [key, dialog] : root.at("dialogs").items()) {
        const std::string where = "dialogs." + key;
        NamedDialog named{Symbol(dialog.at("name"), where, dialogNames), Number(key, "dialogs"), {}};
        std::set<std::string> itemNames;
        for (const json& item : dialog.at("items")) {
            // Items without a number of their own (-1) are never addressed.
            if (!item.contains("symbol")) continue;
            const std::string at = where + " item " + std::to_string(item.at("id").get<int>());
            named.items.push_back({Symbol(item["symbol"], at, itemNames), item.at("id").get<int>()});
        }
        names.dialogs.push_back(std::move(named));
    }
    std::set<std::string> cursorNames;
    for (const auto& [key, cursor] : root.at("cursors").items()) {
        names.cursors.push_back(
            {Symbol(cursor.value("symbol", json()), "cursors." + key, cursorNames), Number(key, "cursors")});
    }
    names.iconBase = root.at("iconBase").get<int>();
    const json& symbols = root.at("symbols");
    for (const auto& [section, list] : {std::pair{"icons", &names.icons}, std::pair{"pictures", &names.pictures}}) {
        std::set<std::string> taken;
        for (const auto& [key, file] : root.at(section).items()) {
            const json& symbol = symbols.at(section).contains(key) ? symbols[section][key] : json();
            list->push_back({Symbol(symbol, std::string(section) + "." + key, taken), Number(key, section)});
        }
    }
    return names;
}

std::string Constant(const std::string& name, int number) {
    return "inline constexpr int32_t k" + name + " = " + std::to_string(number) + ";\n";
}

std::string Header(const Names& names) {
    std::string h =
        "// The module's resource numbers by name, written by the build from plugin/resources/resources.json\n"
        "// (plugin/resources/compiler/resource_ids.cpp): a number is changed there, never here.\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace resources {\n\n"
        "// Each dialog: its resource number, the name it is shown by, and its items.\n";
    for (const NamedDialog& dialog : names.dialogs) {
        h += "namespace " + dialog.name + " {\n" + Constant("Resource", dialog.number) +
             "inline constexpr const char* kName = \"" + dialog.name + "\";\n";
        for (const Named& item : dialog.items) h += Constant(item.symbol, item.number);
        h += "}  // namespace " + dialog.name + "\n\n";
    }
    h += "// Cursors.\n";
    for (const Named& cursor : names.cursors) h += Constant("Cursor" + cursor.symbol, cursor.number);
    h += "\n// Icons: the host is asked for icon n of kIconBase, which shows the resource kIconBase + n.\n" +
         Constant("IconBase", names.iconBase);
    for (const Named& icon : names.icons) h += Constant("Icon" + icon.symbol, icon.number);
    h += "\n// Pictures.\n";
    for (const Named& picture : names.pictures) h += Constant("Picture" + picture.symbol, picture.number);
    h += "\n}  // namespace resources\n";
    return h;
}

ordered_json Table(const std::vector<Named>& list) {
    ordered_json table = ordered_json::object();
    for (const Named& entry : list) table[entry.symbol] = entry.number;
    return table;
}

// The page's copy, with the host's own item numbers that close any dialog.
std::string PageJson(const Names& names) {
    ordered_json page;
    page["hostItems"] = {{"ok", CW_ITEM_OK}, {"cancel", CW_ITEM_CANCEL}};
    page["dialogs"] = ordered_json::object();
    for (const NamedDialog& dialog : names.dialogs)
        page["dialogs"][dialog.name] = {{"resource", dialog.number}, {"items", Table(dialog.items)}};
    page["cursors"] = Table(names.cursors);
    page["iconBase"] = names.iconBase;
    page["icons"] = Table(names.icons);
    page["pictures"] = Table(names.pictures);
    return page.dump(2) + "\n";
}

// Written only when changed, so that an unchanged header recompiles nothing.
void Write(const fs::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in && old == text) return;
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw SourceError(path.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: resource_ids RESOURCES.json OUT_HEADER OUT_JSON\n";
        return 2;
    }
    const fs::path source = argv[1];
    try {
        std::ifstream in(source);
        if (!in) throw SourceError("cannot read");
        const Names names = Read(json::parse(in));
        Write(argv[2], Header(names));
        Write(argv[3], PageJson(names));
    } catch (const std::exception& error) {
        std::cerr << "resource_ids: " << source.string() << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

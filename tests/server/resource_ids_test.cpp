// The resource numbers the build names from resources.json: the header the module is compiled
// with and the copy the server hands the page give each name the number the source gives it, and
// the page's copy has every name of the source.
#include "resource_ids.h"
#include "cw_adm_suites.h"
#include "server_fixture.h"

#include <fstream>

namespace cwtest {
namespace {

// A name as the code uses it: its section, its dialog for a dialog or an item (no symbol: the
// dialog itself), and the header's number.
struct Named {
    // Top-level key in both JSON documents; the lookups use at(), so a section missing from either
    // one throws instead of reading as an absent name.
    const char* section;
    // Null for cursors, icons and pictures, whose names sit directly under their section.
    const char* dialog;
    // Null only together with a set dialog, and then the number wanted is the dialog's own
    // resource number.
    const char* symbol;
    // Taken from the constants at compile time, so a name dropped from the header stops this table
    // from compiling.
    int32_t header;
};

// Written by hand, so a name added to the source has to be added here before its number is
// compared. Until then only the name counts at the end of the test cover it.
const Named kNamed[] = {
    {"dialogs", "TTRFilletOptions", nullptr, resources::TTRFilletOptions::kResource},
    {"dialogs", "TTRFilletOptions", "Radius", resources::TTRFilletOptions::kRadius},
    {"dialogs", "TTRFilletOptions", "Ask", resources::TTRFilletOptions::kAsk},
    {"dialogs", "TTRFilletOptions", "Preview", resources::TTRFilletOptions::kPreview},
    {"dialogs", "JoinPathsDialog", nullptr, resources::JoinPathsDialog::kResource},
    {"dialogs", "JoinPathsDialog", "WeldThreshold", resources::JoinPathsDialog::kWeldThreshold},
    {"dialogs", "JoinPathsDialog", "ConnectActive", resources::JoinPathsDialog::kConnectActive},
    {"dialogs", "JoinPathsDialog", "ConnectThresholdLabel", resources::JoinPathsDialog::kConnectThresholdLabel},
    {"dialogs", "JoinPathsDialog", "ConnectThreshold", resources::JoinPathsDialog::kConnectThreshold},
    {"dialogs", "JoinPathsDialog", "LineSegment", resources::JoinPathsDialog::kLineSegment},
    {"dialogs", "JoinPathsDialog", "SmoothJoin", resources::JoinPathsDialog::kSmoothJoin},
    {"dialogs", "JoinPathsDialog", "Preview", resources::JoinPathsDialog::kPreview},
    {"dialogs", "AboutDialog", nullptr, resources::AboutDialog::kResource},
    {"dialogs", "AboutDialog", "Ok", resources::AboutDialog::kOk},
    {"dialogs", "AboutDialog", "Version", resources::AboutDialog::kVersion},
    {"dialogs", "AboutDialog", "Maker", resources::AboutDialog::kMaker},
    {"dialogs", "AboutDialog", "WebAddress", resources::AboutDialog::kWebAddress},
    {"dialogs", "ToolOrientOptions", nullptr, resources::ToolOrientOptions::kResource},
    {"dialogs", "ToolOrientOptions", "ScaleArtwork", resources::ToolOrientOptions::kScaleArtwork},
    {"cursors", nullptr, "Tool", resources::kCursorTool},
    {"cursors", nullptr, "OnPath", resources::kCursorOnPath},
    {"cursors", nullptr, "Radius", resources::kCursorRadius},
    {"cursors", nullptr, "ThirdPointPie", resources::kCursorThirdPointPie},
    {"cursors", nullptr, "StraightenNoMode", resources::kCursorStraightenNoMode},
    {"cursors", nullptr, "StraightenRotate", resources::kCursorStraightenRotate},
    {"cursors", nullptr, "CannotEdit", resources::kCursorCannotEdit},
    {"icons", nullptr, "TangentCircle", resources::kIconTangentCircle},
    {"icons", nullptr, "Circle23", resources::kIconCircle23},
    {"icons", nullptr, "Straighten", resources::kIconStraighten},
    {"pictures", nullptr, "About", resources::kPictureAbout},
};

// Parsed afresh from the path the build defines. A file that cannot be opened or is not valid JSON
// makes parse throw, which fails the test.
json Source() {
    std::ifstream in(CW_RESOURCES_JSON);
    return json::parse(in);
}

// The number the source gives the name; -1 when it has none.
int SourceNumber(const json& source, const Named& named) {
    // An absent symbol becomes the empty string, which the dialog branch below reads as a request
    // for the dialog itself.
    const std::string symbol = named.symbol != nullptr ? named.symbol : "";
    // The source is keyed by number, with the number as text, so a name is found by walking the
    // entries. A dialog's number is its key, while an item's number is the id inside the dialog's
    // items array.
    for (const auto& [key, entry] : source.at(named.section).items()) {
        if (named.dialog != nullptr) {
            if (entry.at("name") != named.dialog) continue;
            if (symbol.empty()) return std::stoi(key);
            // Items without a symbol read as an empty string here and cannot match, because an
            // empty symbol has already returned above.
            for (const json& item : entry.at("items"))
                if (item.value("symbol", "") == symbol) return item.at("id").get<int>();
        } else if (entry.is_object() ? entry.value("symbol", "") == symbol
                                     : source.at("symbols").at(named.section).value(key, "") == symbol) {
            // Outside dialogs an object entry carries its own symbol; any other kind of entry has
            // its name in the separate symbols table, under the same section and key. Either way
            // the key is the number.
            return std::stoi(key);
        }
    }
    // Returned rather than thrown, so the test reports a mismatch under the name's trace and goes
    // on to the next name.
    return -1;
}

// The page's copy is keyed by name, the reverse of the source, so this is a direct lookup. An
// absent symbol gives -1, but an absent dialog throws.
int PageNumber(const json& page, const Named& named) {
    const json& entries = page.at(named.section);
    if (named.dialog == nullptr) return entries.value(named.symbol, -1);
    const json& dialog = entries.at(named.dialog);
    return named.symbol == nullptr ? dialog.value("resource", -1) : dialog.at("items").value(named.symbol, -1);
}

// How many names the source gives in a section.
size_t SourceNames(const json& source, const std::string& section) {
    // Counts by the same two layouts that SourceNumber reads, so that the total can be set against
    // PageNames.
    size_t names = 0;
    for (const auto& [key, entry] : source.at(section).items()) {
        if (section == "dialogs") {
            ++names;
            // An item with no symbol has no name for the page to carry and is left out.
            for (const json& item : entry.at("items")) names += item.contains("symbol") ? 1 : 0;
        } else {
            // Both arms are bools, adding 1 for a named entry and 0 for an unnamed one.
            names += entry.is_object() ? entry.contains("symbol") : source.at("symbols").at(section).contains(key);
        }
    }
    return names;
}

size_t PageNames(const json& page, const std::string& section) {
    if (section != "dialogs") return page.at(section).size();
    size_t names = 0;
    // One for the dialog and one for each of its items: a dialog with three named items adds 4.
    for (const auto& [name, dialog] : page.at(section).items()) names += 1 + dialog.at("items").size();
    return names;
}

using ResourceIds = WebServerTest;

TEST_F(ResourceIds, TheHeaderAndThePagesCopyGiveEveryNameTheSourcesNumber) {
    Start();
    httplib::Client client = Client();
    const httplib::Result result = client.Get("/api/resource-ids");
    // Must stop the test here, since the lines below dereference the result.
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    const json page = json::parse(result->body);
    const json source = Source();
    for (const Named& named : kNamed) {
        // The null checks matter: adding a null char pointer to a std::string is undefined.
        SCOPED_TRACE(std::string(named.section) + " " + (named.dialog ? named.dialog : "") + " " +
                     (named.symbol ? named.symbol : ""));
        EXPECT_EQ(SourceNumber(source, named), named.header);
        EXPECT_EQ(PageNumber(page, named), named.header);
    }
    // Catches what the table cannot: a name in the source that is in neither kNamed nor the page
    // makes the counts differ.
    for (const char* section : {"dialogs", "cursors", "icons", "pictures"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(PageNames(page, section), SourceNames(source, section));
    }
    EXPECT_EQ(source.at("iconBase"), resources::kIconBase);
    EXPECT_EQ(page.at("iconBase"), resources::kIconBase);
    // Compares the whole object, so an extra key fails as well as a wrong number.
    EXPECT_EQ(page.at("hostItems"), json({{"ok", CW_ITEM_OK}, {"cancel", CW_ITEM_CANCEL}}));
}

}  // namespace
}  // namespace cwtest

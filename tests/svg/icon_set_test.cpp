// The real-world check: every icon of a public icon set (Debian's bootstrap-icons, installed by
// scripts/setup.sh) is read, written with all of its art rewritten, and read again without losing
// or moving any geometry beyond single-precision rounding.
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "svg_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace cwtest {

using namespace wb;
namespace {

// The set has about two thousand icons; far fewer means the wrong folder or a broken install.
constexpr size_t kLeastIcons = 1000;

std::filesystem::path IconFolder() {
    if (const char* folder = std::getenv("CW_ICON_SET_DIR")) return folder;
    return CW_ICON_SET_DIR;
}

TEST(IconSet, EveryIconSurvivesARewriteOfAllItsArt) {
    const std::filesystem::path folder = IconFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder))
        << folder << " is missing: install the bootstrap-icons package (scripts/setup.sh does)";
    std::vector<std::filesystem::path> icons;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".svg") icons.push_back(entry.path());
    std::sort(icons.begin(), icons.end());
    ASSERT_GE(icons.size(), kLeastIcons);

    size_t anchors = 0;
    for (const std::filesystem::path& icon : icons) {
        SCOPED_TRACE(icon.filename().string());
        const Document original = ReadSvgFile(icon);
        ASSERT_FALSE(original.art.empty());
        // Unchanged, the icon is written back as it was.
        ASSERT_EQ(WriteSvgText(original), original.source->text);
        Document rewritten = original;
        MarkAllChanged(rewritten);
        const Document back = ReadSvgText(WriteSvgText(rewritten), icon.filename().string());
        ExpectSameGeometry(original, back, icon.filename().string());
        EXPECT_EQ(back.page.right, original.page.right);
        EXPECT_EQ(back.page.top, original.page.top);
        for (const auto& [id, art] : back.art) anchors += art.segments.size();
        if (HasFailure()) break;  // one broken icon tells enough
    }
    EXPECT_GT(anchors, icons.size());
}

}  // namespace
}  // namespace cwtest

// The Help and About items through "AI Go": the pages they open are settings, and only web
// addresses are taken from them.
#include "tool_test.h"

namespace cwtest {
namespace {

constexpr const char* kHelpItem = "HelpCurvewright";
constexpr const char* kAboutItem = "HelpAboutCurvewright";
// The built-in pages are what the tests expect when a setting is absent or refused, compared as
// whole strings, trailing slash included.
constexpr const char* kBuiltInHelp = "https://curvewright.example.org/help/";
constexpr const char* kBuiltInProduct = "https://curvewright.example.org/";

using HelpAboutTest = ToolTest;

TEST_F(HelpAboutTest, HelpOpensTheAddressOfItsSetting) {
    // No address has been set yet, so this run must open the built-in page; the second run then
    // shows that a changed setting takes effect without a restart.
    ASSERT_EQ(bench().runMenu(kHelpItem), CW_OK);
    const std::string custom = "https://intranet.example.com/drawing-tools/help?page=1";
    bench().setPreference("Curvewright", "HelpPageAddress", custom);
    ASSERT_EQ(bench().runMenu(kHelpItem), CW_OK);
    // The list keeps every opened address in order, so comparing it whole also proves that each
    // run opened exactly one page.
    EXPECT_EQ(bench().openedUrls(), (std::vector<std::string>{kBuiltInHelp, custom}));
}

TEST_F(HelpAboutTest, TheAboutButtonOpensTheProductAddressOfItsSetting) {
    // The prefix has 19 characters, so the address is 319 long and must come back uncut; it also
    // shows that plain http is accepted.
    const std::string custom = "http://example.com/" + std::string(300, 'x');  // longer than a first read
    bench().setPreference("Curvewright", "ProductPageAddress", custom);
    // The presses are queued first because the dialog runs inside runMenu.
    bench().queueDialog("AboutDialog", {{wb::DialogStep::Kind::Press, resources::AboutDialog::kWebAddress, 0.0},
                                        {wb::DialogStep::Kind::Press, CW_ITEM_OK, 0.0}});
    ASSERT_EQ(bench().runMenu(kAboutItem), CW_OK);
    EXPECT_EQ(bench().openedUrls(), std::vector<std::string>{custom});
}

TEST_F(HelpAboutTest, ASettingThatIsNoWebAddressGivesTheBuiltInPage) {
    // A bare path, a non-web scheme, an address with a space in it, and a number where text is
    // expected.
    const wb::PrefValue settings[] = {std::string("/usr/bin/xterm"), std::string("file:///etc/passwd"),
                                      std::string("https://example.com/a b"), std::string(""), 3.0};
    for (const wb::PrefValue& setting : settings) {
        bench().setPreference("Curvewright", "HelpPageAddress", setting);
        ASSERT_EQ(bench().runMenu(kHelpItem), CW_OK);
        EXPECT_EQ(bench().openedUrls().back(), kBuiltInHelp);
    }
    bench().queueDialog("AboutDialog", {{wb::DialogStep::Kind::Press, resources::AboutDialog::kWebAddress, 0.0}});
    bench().setPreference("Curvewright", "ProductPageAddress", std::string("calc.exe"));
    ASSERT_EQ(bench().runMenu(kAboutItem), CW_OK);
    // The fallback is the product page, not the help page the loop opened.
    EXPECT_EQ(bench().openedUrls().back(), kBuiltInProduct);
}

}  // namespace
}  // namespace cwtest

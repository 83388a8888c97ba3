// The About item: a dialog with the product picture, the version, the maker and a button to the
// product's web page.
#pragma once

#include "commands/menu_command.h"

namespace MenuCommands {

class AboutMenuCommand final : public MenuCommand {
public:
    const char* menuText() override { return "About Curvewright"; }
    const char* menuName() override { return "HelpAboutCurvewright"; }
    const char* menuGroup() override { return "About"; }
    // Shows the About dialog; needs an active host call.
    void go(CWMenuMessage* message) override;
};

}  // namespace MenuCommands

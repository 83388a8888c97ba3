// The Help item: opens the help page in the user's browser.
#pragma once

#include "commands/menu_command.h"

namespace MenuCommands {

class HelpMenuCommand final : public MenuCommand {
public:
    const char* menuText() override { return "Curvewright Help"; }
    const char* menuName() override { return "HelpCurvewright"; }
    const char* menuGroup() override { return "Help Menu"; }
    void go(CWMenuMessage* message) override;
};

}  // namespace MenuCommands

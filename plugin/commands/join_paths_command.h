// The Join Paths menu item in the host's path menu, which is also an action of the host's action
// recorder.
#pragma once

#include "commands/menu_command.h"

namespace MenuCommands {

// Answers handlesActions with true so that the shell registers its action at startup and offers
// it every played-back action. The menu flow (go), the action registration and the playback
// (doAction) do nothing yet: they come with the join engine.
class JoinPathsCommand final : public MenuCommand {
public:
    const char* menuText() override { return "Join &Paths"; }
    const char* menuName() override { return "CurvewrightJoinPaths"; }
    const char* menuGroup() override { return "Objects Paths Popup"; }
    bool autoUpdateCriteria(int32_t (&criteria)[6]) override;
    void go(CWMenuMessage* message) override;
    bool handlesActions() override { return true; }
    void registerAction(CWHostMessage* message) override;
    void doAction(CWActionMessage* message) override;
};

}  // namespace MenuCommands

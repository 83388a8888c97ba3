// The Join Paths menu item in the host's path menu, which is also an action of the host's action
// recorder: a confirmed run is recorded with its four settings and can be played back with or
// without the dialog.
#pragma once

#include "commands/join_engine.h"
#include "commands/menu_command.h"
#include "host/preferences.h"

namespace MenuCommands {

// The dialog's settings, kept from one run to the next.
namespace prefs {
inline constexpr RealPreference kJoinWeldThreshold{"JoinWeldThreshold", 0.28};
inline constexpr BoolPreference kJoinConnectActive{"JoinConnectActive", false};
inline constexpr RealPreference kJoinConnectThreshold{"JoinConnectThreshold", 10.0};
inline constexpr BoolPreference kJoinConnectSmooth{"JoinConnectSmooth", true};
inline constexpr BoolPreference kJoinPreview{"JoinPreview", true};
}  // namespace prefs

// The settings as stored in the preferences (defaults for keys that cannot be read); all five
// are written together.
JoinOptions LoadJoinOptions() noexcept;
void SaveJoinOptions(const JoinOptions& options) noexcept;

class JoinPathsCommand final : public MenuCommand {
public:
    const char* menuText() override { return "Join &Paths"; }
    const char* menuName() override { return "CurvewrightJoinPaths"; }
    const char* menuGroup() override { return "Objects Paths Popup"; }
    bool autoUpdateCriteria(int32_t (&criteria)[6]) override;
    // Collects the selected open paths, asks with the dialog and live preview, and on OK
    // replaces them by the joined paths, saves the settings and records the action. A failing
    // selection query is thrown as ai::Error with the host's code.
    void go(CWMenuMessage* message) override;
    bool handlesActions() override { return true; }
    // Registers the action event with its four parameters; without an action recorder nothing
    // happens.
    void registerAction(CWHostMessage* message) override;
    // Plays back a recorded run; foreign events, a missing recorder and unreadable values are
    // ignored without an error.
    void doAction(CWActionMessage* message) override;

private:
    // The playback after the values are read: the dialog's answer decides, preferences are not
    // written and nothing is recorded.
    void ExecuteJoin(CWActionMessage* message, JoinOptions options, bool showDialog);

    JoinEngine engine_;
};

}  // namespace MenuCommands

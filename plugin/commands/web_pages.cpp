#include "commands/web_pages.h"

#include "platform/platform.h"
#include "host/host_services.h"

namespace MenuCommands {

void OpenWebPage(HostServices& host, CWPluginRef plugin, const char* url) noexcept {
    try {
        CWAccessRef access = nullptr;
        if (host.accessGetPluginAccess(plugin, &access) != CW_OK) return;
        CWModuleInstance instance = nullptr;
        if (host.accessGetModuleInstance(access, &instance) != CW_OK) return;
        platform::OpenUrl(instance, url);
    } catch (const ai::Error&) {
        // Without the access suite there is no way to the browser; that is no error of the
        // command.
    }
}

}  // namespace MenuCommands

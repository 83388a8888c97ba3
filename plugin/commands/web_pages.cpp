#include "commands/web_pages.h"

#include "host/host_services.h"
#include "host/preferences.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>

namespace MenuCommands {

namespace {

// The pages' addresses, the built-in pages as defaults.
namespace prefs {
inline constexpr TextPreference kHelpPageAddress{"HelpPageAddress", "https://curvewright.example.org/help/"};
inline constexpr TextPreference kProductPageAddress{"ProductPageAddress", "https://curvewright.example.org/"};
}  // namespace prefs

std::string AddressSetting(HostServices& host, const TextPreference& preference) {
    std::string address = getTextPref(host, preference);
    return IsWebAddress(address) ? address : std::string(preference.defaultValue);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::string& address) {
    const bool web = StartsWithNoCase(address, "https://") || StartsWithNoCase(address, "http://");
    // No blanks or control characters: nothing that could be read as a second argument.
    return web && std::all_of(address.begin(), address.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u > 0x20 && u != 0x7F;
           });
}

std::string HelpPageAddress(HostServices& host) { return AddressSetting(host, prefs::kHelpPageAddress); }
std::string ProductPageAddress(HostServices& host) { return AddressSetting(host, prefs::kProductPageAddress); }

void OpenWebPage(HostServices& host, CWPluginRef plugin, const std::string& url) noexcept {
    try {
        CWAccessRef access = nullptr;
        if (host.accessGetPluginAccess(plugin, &access) != CW_OK) return;
        CWModuleInstance instance = nullptr;
        if (host.accessGetModuleInstance(access, &instance) != CW_OK) return;
        platform::OpenUrl(instance, url.c_str());
    } catch (const ai::Error&) {
        // Without the access suite there is no way to the browser; that is no error of the
        // command.
    }
}

}  // namespace MenuCommands

/*
 * Holds the module's single pointer to the registration record; setting it also rebinds the
 * notifiers to that record's subscriber lists.
 */
#include "module/plugin_globals.h"

namespace {

PluginGlobals* gGlobals = nullptr;

}  // namespace

PluginGlobals* Globals() noexcept { return gGlobals; }

void SetGlobals(PluginGlobals* globals) noexcept {
    gGlobals = globals;
    if (globals == nullptr) {
        BindNotifiers({});
        return;
    }
    BindNotifiers({&globals->selectionSubscribers, &globals->modifierSubscribers, &globals->documentSubscribers});
}

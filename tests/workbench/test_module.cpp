// A small module for the workbench's own tests: registers a few of everything at Startup and
// forwards every other message to the handler the test installed (see test_module_protocol.h).
#include "cw_adm_suites.h"
#include "cw_ai_suites.h"
#include "cw_sp_suites.h"
#include "test_module_protocol.h"

#include <cstring>
#ifdef TM_PRINTS_DIAGNOSTICS
#include <unistd.h>
#include <cstdio>
#endif

namespace {

// Plays the part of a plug-in, so that tests can drive the host through real messages. PIMain
// sorts messages by caller: access messages move the module's state in and out, interface messages
// run startup and shutdown, the install message sets the test's handler, and the rest go to that
// handler. The file-level pointers are that state: startup fills g_globals, Unload hands it to the
// host and Reload takes it back. Unload also drops the handler, so a test must install it again
// after a reload.
const CWBasicSuite* g_keptBasic = nullptr;
// Points to a block allocated from the host's blocks suite; null before startup, between Unload
// and Reload, and after shutdown.
TMGlobals* g_globals = nullptr;
TMHandler g_handler = nullptr;
void* g_context = nullptr;

bool same(const CWBasicSuite* basic, const char* a, const char* b) { return basic->basicStringsEqual(a, b) != 0; }

// Returns null when the host refuses the suite. A suite obtained here must be given back with
// basicReleaseSuite under the same name and version, and Suite must be the type that belongs to
// the name, since the cast checks nothing.
template <class Suite>
const Suite* acquire(const CWBasicSuite* basic, const char* name, int32_t version) {
    const void* table = nullptr;
    if (basic->basicAcquireSuite(name, version, &table) != CW_OK) return nullptr;
    return static_cast<const Suite*>(table);
}

// Registers everything with suites borrowed for this call. Once something fails, the sections that
// follow are skipped and the first error is returned.
CWResult startup(CWHostMessage* message) {
    const CWBasicSuite* basic = message->basic;
    auto blocks = acquire<CWBlocksSuite>(basic, CW_BLOCKS_SUITE_NAME, CW_BLOCKS_SUITE_VERSION);
    auto tools = acquire<CWToolSuite>(basic, CW_TOOL_SUITE_NAME, CW_TOOL_SUITE_VERSION);
    auto icons = acquire<CWIconSuite>(basic, CW_ICON_SUITE_NAME, CW_ICON_SUITE_VERSION);
    auto menus = acquire<CWMenuSuite>(basic, CW_MENU_SUITE_NAME, CW_MENU_SUITE_VERSION);
    auto strings = acquire<CWUnicodeStringSuite>(basic, CW_USTR_SUITE_NAME, CW_USTR_SUITE_VERSION);
    auto annotators = acquire<CWAnnotatorSuite>(basic, CW_ANNOTATOR_SUITE_NAME, CW_ANNOTATOR_SUITE_VERSION);
    auto notifiers = acquire<CWNotifierSuite>(basic, CW_NOTIFIER_SUITE_NAME, CW_NOTIFIER_SUITE_VERSION);
    auto actions = acquire<CWActionManagerSuite>(basic, CW_ACTION_SUITE_NAME, CW_ACTION_SUITE_VERSION);
    CWResult result = CW_OK;
    // Keeps the first failure and tells whether this one call succeeded, so a later error cannot
    // hide an earlier one and a dependent call can be skipped.
    auto check = [&](CWResult r) {
        if (result == CW_OK && r != CW_OK) result = r;
        return r == CW_OK;
    };
    if (blocks == nullptr || tools == nullptr || icons == nullptr || menus == nullptr || strings == nullptr ||
        annotators == nullptr || notifiers == nullptr || actions == nullptr) {
        result = CW_ERR_BAD_PARAMETER;
    } else {
        void* block = nullptr;
        if (check(blocks->blockAllocate(sizeof(TMGlobals), "", &block))) {
            g_globals = static_cast<TMGlobals*>(block);
            *g_globals = TMGlobals{TM_GLOBALS_MAGIC, 0, 1};
        }
        const char* titles[] = {TM_TOOL_LINE, TM_TOOL_PROBE, TM_TOOL_LONER};
        // The first tool has no leader. Its number is asked for once it has been added, and the
        // second tool names it in both leader fields; the third stays apart with
        // CW_NO_TOOL_LEADER. The order of the titles therefore matters.
        int16_t leader = CW_NO_TOOL_LEADER;
        for (int i = 0; i < 3 && result == CW_OK; ++i) {
            CWIcon icon = nullptr;
            check(icons->iconCreate(message->plugin, TM_ICON_NAME, TM_ICON_BASE, i + 1, &icon));
            CWToolData data{titles[i],
                            titles[i],
                            0,
                            icon,
                            i == 1 ? leader : static_cast<int16_t>(CW_NO_TOOL_LEADER),
                            i == 1 ? leader : static_cast<int16_t>(CW_NO_TOOL_LEADER)};
            CWToolHandle tool = nullptr;
            if (check(tools->toolAdd(message->plugin, titles[i], &data, 1, &tool)) && i == 0)
                check(tools->toolGetNumber(tool, &leader));
            CWAnnotatorHandle annotator = nullptr;
            if (check(annotators->annotatorAdd(message->plugin, titles[i], &annotator)))
                check(annotators->annotatorSetActive(annotator, 0));
        }
        CWHostString text = nullptr;
        if (result == CW_OK &&
            check(strings->ustrFromText(&text, TM_MENU_TEXT, static_cast<int32_t>(std::strlen(TM_MENU_TEXT)),
                                        CW_ENCODING_UTF8))) {
            CWMenuData data{TM_MENU_GROUP, text};
            CWMenuItemHandle item = nullptr;
            if (check(menus->menuAddItem(message->plugin, TM_MENU_NAME, &data, 1, &item)))
                check(menus->menuSetAutoUpdate(item, 1, 0, 0, 0x18000000, 0, 0, 0));
            // The string was made here, so it is disposed here, whether or not the item was added.
            strings->ustrDispose(text);
        }
        CWNotifierHandle notifier = nullptr;
        if (result == CW_OK && check(notifiers->notifierAdd(message->plugin, TM_SELECTION_NOTIFIER,
                                                            CW_NOTIFY_SELECTION_CHANGED, &notifier)))
            check(notifiers->notifierSetActive(notifier, 0));
        if (result == CW_OK && check(notifiers->notifierAdd(message->plugin, TM_MODIFIER_NOTIFIER,
                                                            CW_NOTIFY_TOOL_MODIFIERS_CHANGED, &notifier)))
            check(notifiers->notifierSetActive(notifier, 0));
        CWActionParamType type = nullptr;
        if (result == CW_OK && check(actions->actionNewParamType(&type))) {
            check(actions->actionAddParamKey(type, CW_FOURCC('w', 't', 's', 'h'),
                                             "Weld: ", CW_FOURCC('u', 't', 'r', 'l'), 1));
            check(actions->actionAddParamKey(type, CW_FOURCC('c', 'o', 'n', 'n'),
                                             "Connect: ", CW_FOURCC('b', 'o', 'o', 'l'), 1));
            check(actions->actionAdd(TM_ACTION_NAME, "Test Action", 1, 0, 0, message->plugin, nullptr, type));
            actions->actionReleaseParamType(type);
        }
    }
    // Runs after success and failure alike. The three arrays are parallel: one index must give a
    // suite's name, version and table. A suite that could not be acquired is null and is skipped,
    // so releases match the acquisitions.
    const char* names[] = {CW_BLOCKS_SUITE_NAME, CW_TOOL_SUITE_NAME,      CW_ICON_SUITE_NAME,     CW_MENU_SUITE_NAME,
                           CW_USTR_SUITE_NAME,   CW_ANNOTATOR_SUITE_NAME, CW_NOTIFIER_SUITE_NAME, CW_ACTION_SUITE_NAME};
    const int32_t versions[] = {CW_BLOCKS_SUITE_VERSION,   CW_TOOL_SUITE_VERSION,  CW_ICON_SUITE_VERSION,
                                CW_MENU_SUITE_VERSION,     CW_USTR_SUITE_VERSION,  CW_ANNOTATOR_SUITE_VERSION,
                                CW_NOTIFIER_SUITE_VERSION, CW_ACTION_SUITE_VERSION};
    const void* tables[] = {blocks, tools, icons, menus, strings, annotators, notifiers, actions};
    for (int i = 0; i < 8; ++i)
        if (tables[i] != nullptr) basic->basicReleaseSuite(names[i], versions[i]);
    return result;
}

// Returns at once when there is no block, as after a Startup that could not allocate one. The
// blocks suite is acquired again because startup gave it back.
void shutdown(CWHostMessage* message) {
    if (g_globals == nullptr) return;
    if (auto blocks = acquire<CWBlocksSuite>(message->basic, CW_BLOCKS_SUITE_NAME, CW_BLOCKS_SUITE_VERSION)) {
        blocks->blockFree(g_globals);
        message->basic->basicReleaseSuite(CW_BLOCKS_SUITE_NAME, CW_BLOCKS_SUITE_VERSION);
    }
    g_globals = nullptr;
}

}  // namespace

// C linkage and default visibility keep the plain name visible to a host that looks it up in the
// loaded library. The message is first read as a CWHostMessage, so its struct must begin with one,
// as TMInstall does.
extern "C" __attribute__((visibility("default"))) CWResult PIMain(const char* caller, const char* selector,
                                                                  void* message) {
    auto* header = static_cast<CWHostMessage*>(message);
    const CWBasicSuite* basic = header->basic;
    if (same(basic, caller, CW_CALLER_ACCESS)) {
        if (same(basic, selector, CW_SEL_RELOAD)) {
            // The module holds its own reference to the basic suite from Reload on; the Unload
            // branch gives it back.
            const void* table = nullptr;
            if (basic->basicAcquireSuite(CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION, &table) != CW_OK)
                return CW_ERR_BAD_PARAMETER;
            g_keptBasic = static_cast<const CWBasicSuite*>(table);
            g_globals = static_cast<TMGlobals*>(header->globals);
            // With no saved globals there is nothing to count. After Startup, one Unload and one
            // Reload, the block reads reloads 1 and startups 1.
            if (g_globals != nullptr) ++g_globals->reloads;
        } else if (same(basic, selector, CW_SEL_UNLOAD)) {
            basic->basicReleaseSuite(CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION);
            g_keptBasic = nullptr;
            header->globals = g_globals;
            g_globals = nullptr;
            g_handler = nullptr;
        }
        return CW_OK;
    }
    if (same(basic, caller, CW_CALLER_INTERFACE)) {
#ifdef TM_PRINTS_DIAGNOSTICS
        if (same(basic, selector, CW_SEL_STARTUP)) std::printf("%s", TM_STARTUP_DIAGNOSTIC);
        if (same(basic, selector, CW_SEL_SHUTDOWN))
            (void)!::write(STDOUT_FILENO, TM_SHUTDOWN_DIAGNOSTIC, sizeof TM_SHUTDOWN_DIAGNOSTIC - 1);
#endif
        // Startup's result goes back to the host. Other interface messages, Shutdown included,
        // answer CW_OK and do not reach the handler.
        if (same(basic, selector, CW_SEL_STARTUP)) return startup(header);
        if (same(basic, selector, CW_SEL_SHUTDOWN)) shutdown(header);
        return CW_OK;
    }
    if (same(basic, caller, TM_CALLER) && same(basic, selector, TM_SEL_INSTALL)) {
        auto* install = static_cast<TMInstall*>(message);
        g_handler = install->handler;
        g_context = install->context;
        return CW_OK;
    }
    return g_handler != nullptr ? g_handler(g_context, caller, selector, message) : CW_OK;
}

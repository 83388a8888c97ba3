// The contract between the workbench tests and their small test module (test_module.cpp).
//
// The module registers a fixed set of tools, annotators, a menu item, notifiers and an action at
// Startup, keeps its globals in a host block across Unload/Reload, and forwards every other
// message to the handler a test installs with the "CW Test"/"Install" message. The handler runs
// in the test, but it is called from inside the module's PIMain, so everything it does through
// the message's basic suite is exactly what a real module does.
#pragma once

#include "cw_base.h"

#define TM_CALLER "CW Test"
#define TM_SEL_INSTALL "Install"

#define TM_TOOL_LINE "Test Line"
#define TM_TOOL_PROBE "Test Probe"
#define TM_TOOL_LONER "Test Loner"
#define TM_ICON_NAME "TestIcon"
#define TM_ICON_BASE 16050
#define TM_MENU_NAME "TestMenu"
#define TM_MENU_GROUP "Test Group"
#define TM_MENU_TEXT "Test &Menu"
#define TM_SELECTION_NOTIFIER "TestSelection"
#define TM_MODIFIER_NOTIFIER "TestModifiers"
#define TM_ACTION_NAME "TestAction"
#define TM_GLOBALS_MAGIC 0x544D474Cu /* 'TMGL' */
/* Built with TM_PRINTS_DIAGNOSTICS, the module prints these on its standard output, as modules may:
   the first left in the stdio buffer at Startup, the second written to descriptor 1 at Shutdown. */
#define TM_STARTUP_DIAGNOSTIC "test module: starting\n"
#define TM_SHUTDOWN_DIAGNOSTIC "test module: shutting down\n"

#ifdef __cplusplus
extern "C" {
#endif

typedef CWResult (*TMHandler)(void* context, const char* caller, const char* selector, void* message);

/* Message of "CW Test"/"Install"; handler null removes it. */
typedef struct TMInstall {
    CWHostMessage d;
    TMHandler handler;
    void* context;
} TMInstall;

/* The module's globals block, kept by the host across Unload/Reload. */
typedef struct TMGlobals {
    uint32_t magic;
    int32_t reloads; /* Reloads that found these globals */
    int32_t startups;
} TMGlobals;

#ifdef __cplusplus
}
#endif

/*
 * The module instance as our own host hands it out.
 *
 * On 32-bit Windows the module instance from accessGetModuleInstance is the module's instance
 * handle and the plug-in calls the operating system itself (load and set a cursor, open a web
 * address). Everywhere else there is no such system service, so the workbench answers
 * accessGetModuleInstance with a pointer to this record and the plug-in's portable platform layer
 * calls through it. The record is owned by the host and valid while the module is loaded.
 */
#ifndef CW_ABI_PLATFORM_H
#define CW_ABI_PLATFORM_H

#include "cw_base.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CW_PORTABLE_INSTANCE_MAGIC 0x43575049u /* 'CWPI' */

typedef struct CWPortableInstance {
    uint32_t magic; /* CW_PORTABLE_INSTANCE_MAGIC */
    void* host;     /* passed back unchanged */
    /* Shows the cursor resource `cursorId` of the module; non-zero when the module has such a
     * cursor (the plug-in then considers it set). */
    int32_t (*setCursor)(void* host, int32_t cursorId);
    /* Opens a web address in the user's browser; the result is ignored by the plug-in. */
    int32_t (*openUrl)(void* host, const char* url);
} CWPortableInstance;

#ifdef __cplusplus
}
#endif
#endif

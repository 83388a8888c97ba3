/*
 * The host's basic services: suite acquisition, host-heap blocks and plug-in access.
 * See cw_base.h for the rules every suite follows.
 */
#ifndef CW_ABI_SP_SUITES_H
#define CW_ABI_SP_SUITES_H

#include "cw_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "SP Basic Suite" 4: handed to the module in every message. */
#define CW_BASIC_SUITE_NAME "SP Basic Suite"
#define CW_BASIC_SUITE_VERSION 4
typedef struct CWBasicSuite {
    /* Looks up a suite by name and version. On success *suite points at a host-owned table that
     * stays valid until the matching basicReleaseSuite; a suite the host does not offer gives a
     * non-zero result and a null table. Every acquire counts: release each one once. */
    CWResult (*basicAcquireSuite)(const char* name, int32_t version, const void** suite);
    /* Hands back one acquisition. The result is informative only; callers ignore it. */
    CWResult (*basicReleaseSuite)(const char* name, int32_t version);
    /* Predicate: non-zero when the two strings are equal (the plug-in compares selectors only
     * through this). */
    int32_t (*basicStringsEqual)(const char* a, const char* b);
} CWBasicSuite;

/* "SP Blocks Suite" 2: the host heap. */
#define CW_BLOCKS_SUITE_NAME "SP Blocks Suite"
#define CW_BLOCKS_SUITE_VERSION 2
typedef struct CWBlocksSuite {
    /* Allocates `size` bytes, aligned for any C type. The block belongs to the caller until
     * blockFree; it survives unloading the module (the host keeps globals in one). */
    CWResult (*blockAllocate)(size_t size, const char* debugName, void** block);
    /* Frees a block from blockAllocate; null is ignored. Never fails. */
    CWResult (*blockFree)(void* block);
} CWBlocksSuite;

/* "SP Access Suite" 3. */
#define CW_ACCESS_SUITE_NAME "SP Access Suite"
#define CW_ACCESS_SUITE_VERSION 3
typedef struct CWAccessSuite {
    /* The access record of a plug-in reference; owned by the host, valid while the module is
     * loaded. */
    CWResult (*accessGetPluginAccess)(CWPluginRef plugin, CWAccessRef* access);
    /* The module instance through which the operating-system layer loads the module's own
     * resources (cursors) and reaches the desktop (see cw_platform.h). */
    CWResult (*accessGetModuleInstance)(CWAccessRef access, CWModuleInstance* instance);
} CWAccessSuite;

#ifdef __cplusplus
}
#endif
#endif

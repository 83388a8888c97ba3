// "SP Basic Suite", "SP Blocks Suite", "SP Access Suite", and the table of every suite the
// workbench offers.
#include "suites/host_state.h"

#include <cstring>

namespace wb {

namespace {

// Hands the plug-in its function tables by name and version, allocates memory blocks for it, and
// gives out the access reference and the module instance. Each entry point runs its body as a
// lambda through hostCall, which supplies the HostState they share. An acquire passes the refusal
// list in host.injection first and suiteTable() second, and a hit raises a count per name that
// later releases are checked against. Blocks are owned by host.objects.blocks, keyed by address,
// until blockFree erases them.
bool refused(const HostState& host, const char* name, int32_t version) {
    // A refusal stored with version -1 covers every version of that name; any other number must
    // match exactly. An entry for version 2 refuses a request for 2 and lets a request for 1
    // through.
    for (const auto& [suite, refusedVersion] : host.injection.refusedSuites)
        if (suite == name && (refusedVersion == -1 || refusedVersion == version)) return true;
    return false;
}

CWResult basicAcquireSuite(const char* name, int32_t version, const void** suite) {
    return hostCall("basicAcquireSuite", name, kAnywhere, [&](HostState& host) {
        if (suite == nullptr || name == nullptr) return CW_ERR_BAD_PARAMETER;
        *suite = nullptr;
        // *suite is already null here, so a failed acquire never leaves the caller with a stale
        // pointer. A refused suite gives the same answer as one that is not in the table.
        if (refused(host, name, version)) return CW_ERR_NOT_FOUND;
        for (const SuiteEntry& entry : suiteTable()) {
            // Both name and version must match exactly; there is no fallback to a neighbouring
            // version.
            if (std::strcmp(entry.name, name) == 0 && entry.version == version) {
                *suite = entry.table;
                // The count is kept by name alone, so acquires of different versions of one suite
                // add up together. Only a successful acquire is counted.
                ++host.injection.suites[name].acquired;
                return CW_OK;
            }
        }
        return CW_ERR_NOT_FOUND;
    });
}

// Checks the release against the acquire count and not against the table; the version serves only
// the diagnostic text.
CWResult basicReleaseSuite(const char* name, int32_t version) {
    return hostCall("basicReleaseSuite", name, kAnywhere, [&](HostState& host) {
        if (name == nullptr) return CW_ERR_BAD_PARAMETER;
        auto it = host.injection.suites.find(std::string_view(name));
        // Keeps released from ever passing acquired. After two acquires, two releases succeed and
        // a third is diagnosed, leaving the counts as they were.
        if (it == host.injection.suites.end() || it->second.released >= it->second.acquired) {
            host.diagnose("\"" + std::string(name) + "\" " + std::to_string(version) +
                          " released more often than acquired");
            return CW_ERR_BAD_PARAMETER;
        }
        ++it->second.released;
        return CW_OK;
    });
}

int32_t basicStringsEqual(const char* a, const char* b) {
    return hostCall("basicStringsEqual", nullptr, kAnywhere, [&](HostState&) -> CWResult {
        // strcmp must not be given a null pointer, so null is settled first: two nulls are equal,
        // and null differs from any text, even an empty one.
        if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
        return std::strcmp(a, b) == 0 ? 1 : 0;
    });
}

// make_unique value-initialises the array, so a new block arrives filled with zeros. A request for
// 0 bytes still allocates one, which gives it a real address to be found by.
CWResult blockAllocate(size_t size, const char* /*debugName*/, void** block) {
    return hostCall("blockAllocate", nullptr, kAnywhere, [&](HostState& host) {
        if (block == nullptr) return CW_ERR_BAD_PARAMETER;
        // operator new[] aligns for any C type (max_align_t), as the suite promises; a
        // failure is std::bad_alloc, which hostCall answers with CW_ERR_OUT_OF_MEMORY.
        auto memory = std::make_unique<std::byte[]>(size == 0 ? 1 : size);
        // The address has to be read before the move below, which leaves memory null. It becomes
        // both the map key and the pointer the caller gets.
        void* address = memory.get();
        host.objects.blocks.emplace(address, std::move(memory));
        *block = address;
        return CW_OK;
    });
}

CWResult blockFree(void* block) {
    return hostCall("blockFree", block, kAnywhere, [&](HostState& host) {
        if (block == nullptr) return CW_OK;
        auto it = host.objects.blocks.find(block);
        // The lookup needs the exact address blockAllocate returned: a pointer into the middle of
        // a block, or one already freed, is not found and nothing is released.
        if (it == host.objects.blocks.end()) {
            host.diagnose("blockFree of memory that is not a live host block");
            return CW_ERR_BAD_PARAMETER;
        }
        // Erasing the entry destroys its unique_ptr, and that is what frees the memory.
        host.objects.blocks.erase(it);
        return CW_OK;
    });
}

CWResult accessGetPluginAccess(CWPluginRef plugin, CWAccessRef* access) {
    return hostCall("accessGetPluginAccess", plugin, kAnywhere, [&](HostState&) {
        // The access reference is a fixed value and not an allocation, so repeated calls return
        // the same one.
        if (access == nullptr || handleValue(plugin) != kPluginRefValue) return CW_ERR_BAD_PARAMETER;
        *access = toHandle<CWAccessRef>(kAccessRefValue);
        return CW_OK;
    });
}

CWResult accessGetModuleInstance(CWAccessRef access, CWModuleInstance* instance) {
    return hostCall("accessGetModuleInstance", access, kAnywhere, [&](HostState& host) {
        // Accepts only the reference that accessGetPluginAccess hands out, so that call comes
        // first.
        if (instance == nullptr || handleValue(access) != kAccessRefValue) return CW_ERR_BAD_PARAMETER;
#ifdef _WIN32
        // The module's own instance handle: it loads its cursors from its resources itself.
        *instance = reinterpret_cast<CWModuleInstance>(host.library);
#else
        *instance = reinterpret_cast<CWModuleInstance>(&host.portable);
#endif
        return CW_OK;
    });
}

const CWBlocksSuite kBlocksSuite{blockAllocate, blockFree};
const CWAccessSuite kAccessSuite{accessGetPluginAccess, accessGetModuleInstance};

}  // namespace

// Tables like this one are filled by position, so the order here must follow the order of the
// struct's fields.
const CWBasicSuite kBasicSuite{basicAcquireSuite, basicReleaseSuite, basicStringsEqual};

// A suite can be acquired only if it is listed here, the basic suite included. The table is built
// on the first call and then kept; it stores only addresses, so it does not depend on the order in
// which the source files initialise their suites.
const std::vector<SuiteEntry>& suiteTable() {
    static const std::vector<SuiteEntry> table{
        {CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION, &kBasicSuite},
        {CW_BLOCKS_SUITE_NAME, CW_BLOCKS_SUITE_VERSION, &kBlocksSuite},
        {CW_ACCESS_SUITE_NAME, CW_ACCESS_SUITE_VERSION, &kAccessSuite},
        {CW_TOOL_SUITE_NAME, CW_TOOL_SUITE_VERSION, &kToolSuite},
        {CW_MENU_SUITE_NAME, CW_MENU_SUITE_VERSION, &kMenuSuite},
        {CW_ANNOTATOR_SUITE_NAME, CW_ANNOTATOR_SUITE_VERSION, &kAnnotatorSuite},
        {CW_NOTIFIER_SUITE_NAME, CW_NOTIFIER_SUITE_VERSION, &kNotifierSuite},
        {CW_USTR_SUITE_NAME, CW_USTR_SUITE_VERSION, &kUnicodeStringSuite},
        {CW_ICON_SUITE_NAME, CW_ICON_SUITE_VERSION, &kIconSuite},
        {CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION, &kArtSuite},
        {CW_PATH_SUITE_NAME, CW_PATH_SUITE_VERSION, &kPathSuite},
        {CW_MATCH_SUITE_NAME, CW_MATCH_SUITE_VERSION, &kMatchingArtSuite},
        {CW_MEMORY_SUITE_NAME, CW_MEMORY_SUITE_VERSION, &kMemorySuite},
        {CW_HIT_SUITE_NAME, CW_HIT_SUITE_VERSION, &kHitTestSuite},
        {CW_SNAP_SUITE_NAME, CW_SNAP_SUITE_VERSION, &kCursorSnapSuite},
        {CW_VIEW_SUITE_NAME, CW_VIEW_SUITE_VERSION, &kDocumentViewSuite},
        {CW_DOCUMENT_SUITE_NAME, CW_DOCUMENT_SUITE_VERSION, &kDocumentSuite},
        {CW_LAYER_SUITE_NAME, CW_LAYER_SUITE_VERSION, &kLayerSuite},
        {CW_UNDO_SUITE_NAME, CW_UNDO_SUITE_VERSION, &kUndoSuite},
        {CW_TRANSFORM_SUITE_NAME, CW_TRANSFORM_SUITE_VERSION, &kTransformArtSuite},
        {CW_SHAPE_SUITE_NAME, CW_SHAPE_SUITE_VERSION, &kShapeConstructionSuite},
        {CW_DICT_SUITE_NAME, CW_DICT_SUITE_VERSION, &kDictionarySuite},
        {CW_PREF_SUITE_NAME, CW_PREF_SUITE_VERSION, &kPreferenceSuite},
        {CW_ACTION_SUITE_NAME, CW_ACTION_SUITE_VERSION, &kActionManagerSuite},
        {CW_ADM_BASIC_SUITE_NAME, CW_ADM_BASIC_SUITE_VERSION, &kADMBasicSuite},
        {CW_DIALOG_SUITE_NAME, CW_DIALOG_SUITE_VERSION, &kDialogSuite},
        {CW_ITEM_SUITE_NAME, CW_ITEM_SUITE_VERSION, &kItemSuite},
        {CW_ADM_NOTIFIER_SUITE_NAME, CW_ADM_NOTIFIER_SUITE_VERSION, &kADMNotifierSuite},
        {CW_DRAWER_SUITE_NAME, CW_DRAWER_SUITE_VERSION, &kDrawerSuite},
    };
    return table;
}

}  // namespace wb

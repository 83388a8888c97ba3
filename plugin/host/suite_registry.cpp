/*
 * Acquires host suites by name and version, keeps each table in a slot of its registry and gives
 * it back on release. Both access and the constructor go through tryAcquire, which fills a slot at
 * most once until releaseAll empties it. The constructor also points the module-wide tables read
 * by blocks() and unicodeStrings() at its own acquisitions, after saving the earlier pointers.
 * Registries can therefore nest, and must be released in the reverse order of their building.
 */
#include "host/suite_registry.h"

// Rows must stand in the order of SuiteId, since the enum value is the index: UnicodeString is 2
// and finds the third row. A row left out would still compile and leave a null name at the end.
const std::array<SuiteName, static_cast<size_t>(SuiteId::Count)> kSuiteNames = {{
    {CW_BLOCKS_SUITE_NAME, CW_BLOCKS_SUITE_VERSION},
    {CW_MENU_SUITE_NAME, CW_MENU_SUITE_VERSION},
    {CW_USTR_SUITE_NAME, CW_USTR_SUITE_VERSION},
    {CW_ICON_SUITE_NAME, CW_ICON_SUITE_VERSION},
    {CW_TOOL_SUITE_NAME, CW_TOOL_SUITE_VERSION},
    {CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION},
    {CW_PATH_SUITE_NAME, CW_PATH_SUITE_VERSION},
    {CW_SNAP_SUITE_NAME, CW_SNAP_SUITE_VERSION},
    {CW_VIEW_SUITE_NAME, CW_VIEW_SUITE_VERSION},
    {CW_SHAPE_SUITE_NAME, CW_SHAPE_SUITE_VERSION},
    {CW_ACCESS_SUITE_NAME, CW_ACCESS_SUITE_VERSION},
    {CW_ANNOTATOR_SUITE_NAME, CW_ANNOTATOR_SUITE_VERSION},
    {CW_DRAWER_SUITE_NAME, CW_DRAWER_SUITE_VERSION},
    {CW_LAYER_SUITE_NAME, CW_LAYER_SUITE_VERSION},
    {CW_DIALOG_SUITE_NAME, CW_DIALOG_SUITE_VERSION},
    {CW_ITEM_SUITE_NAME, CW_ITEM_SUITE_VERSION},
    {CW_DOCUMENT_SUITE_NAME, CW_DOCUMENT_SUITE_VERSION},
    {CW_PREF_SUITE_NAME, CW_PREF_SUITE_VERSION},
    {CW_ADM_NOTIFIER_SUITE_NAME, CW_ADM_NOTIFIER_SUITE_VERSION},
    {CW_HIT_SUITE_NAME, CW_HIT_SUITE_VERSION},
    {CW_ADM_BASIC_SUITE_NAME, CW_ADM_BASIC_SUITE_VERSION},
    {CW_MATCH_SUITE_NAME, CW_MATCH_SUITE_VERSION},
    {CW_MEMORY_SUITE_NAME, CW_MEMORY_SUITE_VERSION},
    {CW_NOTIFIER_SUITE_NAME, CW_NOTIFIER_SUITE_VERSION},
    {CW_UNDO_SUITE_NAME, CW_UNDO_SUITE_VERSION},
    {CW_TRANSFORM_SUITE_NAME, CW_TRANSFORM_SUITE_VERSION},
    {CW_DICT_SUITE_NAME, CW_DICT_SUITE_VERSION},
    {CW_ACTION_SUITE_NAME, CW_ACTION_SUITE_VERSION},
}};

namespace {

// The module-wide tables. The newest registry's tables are current; when it is released the ones
// of the registry it was built inside come back, so that no table is used after its release
// (registries are scoped and therefore end in the reverse order of their building).
const CWBlocksSuite* gBlocks = nullptr;
const CWUnicodeStringSuite* gUnicodeStrings = nullptr;

const SuiteName& nameOf(SuiteId id) { return kSuiteNames[static_cast<size_t>(id)]; }

}  // namespace

SuiteRegistry::SuiteRegistry(const CWBasicSuite* basic)
    : basic_(basic), previousBlocks_(gBlocks), previousUnicodeStrings_(gUnicodeStrings) {
    gBlocks = static_cast<const CWBlocksSuite*>(tryAcquire(SuiteId::Blocks));
    gUnicodeStrings = static_cast<const CWUnicodeStringSuite*>(tryAcquire(SuiteId::UnicodeString));
}

SuiteRegistry::~SuiteRegistry() { releaseAll(); }

const void* SuiteRegistry::tryAcquire(SuiteId id) noexcept {
    const void*& table = tables_[static_cast<size_t>(id)];
    // A filled slot answers without asking the host, so an entry holds one acquisition at a time
    // and one release balances it.
    if (table != nullptr || basic_ == nullptr) return table;
    const SuiteName& suite = nameOf(id);
    const void* acquired = nullptr;
    if (basic_->basicAcquireSuite(suite.name, suite.version, &acquired) != CW_OK) return nullptr;
    // A success without a table cannot be used, yet it still counts as an acquisition.
    if (acquired == nullptr) {
        basic_->basicReleaseSuite(suite.name, suite.version);
        return nullptr;
    }
    table = acquired;
    return table;
}

const void* SuiteRegistry::access(SuiteId id) {
    const void* table = tryAcquire(id);
    if (table == nullptr) throw ai::Error(errBadParameter);
    return table;
}

void SuiteRegistry::releaseAll() noexcept {
    // The index is tested before it is decremented, so the body sees 27 down to 0 and never a
    // wrapped value.
    for (size_t i = tables_.size(); i-- > 0;) {
        if (tables_[i] == nullptr) continue;
        // The global is put back only if it still points at this registry's table, and before the
        // host release, so that it is not left on a released table.
        if (i == static_cast<size_t>(SuiteId::Blocks) && gBlocks == tables_[i]) {
            gBlocks = previousBlocks_;
        }
        if (i == static_cast<size_t>(SuiteId::UnicodeString) && gUnicodeStrings == tables_[i]) {
            gUnicodeStrings = previousUnicodeStrings_;
        }
        const SuiteName& suite = kSuiteNames[i];
        basic_->basicReleaseSuite(suite.name, suite.version);
        // The emptied slot makes a second call, such as the destructor's after an explicit
        // releaseAll, skip this entry.
        tables_[i] = nullptr;
    }
}

const CWBlocksSuite& blocks() {
    if (gBlocks == nullptr) throw ai::Error(errBadParameter);
    return *gBlocks;
}

const CWUnicodeStringSuite& unicodeStrings() {
    if (gUnicodeStrings == nullptr) throw ai::Error(errBadParameter);
    return *gUnicodeStrings;
}

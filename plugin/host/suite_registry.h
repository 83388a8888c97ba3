// The host suites by name and version, acquired on first use and released together. The shared
// registry lives from the outermost host call's entry to its return; temporary registries live
// for one operation (preferences, measuring annotations) and are built from the basic suite kept
// since Reload.
#pragma once

#include "cw_adm_suites.h"
#include "cw_ai_suites.h"
#include "cw_sp_suites.h"
#include "host/error.h"

#include <array>

// Registry entries in their fixed order; suites are released from the last to the first.
enum class SuiteId : int {
    Blocks,
    Menu,
    UnicodeString,
    Icon,
    Tool,
    Art,
    Path,
    CursorSnap,
    DocumentView,
    ShapeConstruction,
    Access,
    Annotator,
    Drawer,
    Layer,
    Dialog,
    Item,
    Document,
    Preference,
    ADMNotifier,
    HitTest,
    ADMBasic,
    MatchingArt,
    MdMemory,
    Notifier,
    Undo,
    TransformArt,
    Dictionary,
    ActionManager,
    Count
};

struct SuiteName {
    const char* name;
    int32_t version;
};
// Name and version of each entry, indexed by SuiteId.
extern const std::array<SuiteName, static_cast<size_t>(SuiteId::Count)> kSuiteNames;

class SuiteRegistry {
public:
    // Builds the registry over `basic` and at once acquires the blocks and Unicode string suites
    // into the module-wide pointers (an entry that does not come stays null; no error here).
    explicit SuiteRegistry(const CWBasicSuite* basic);
    // Releases every acquired entry, last to first.
    ~SuiteRegistry();
    SuiteRegistry(const SuiteRegistry&) = delete;
    SuiteRegistry& operator=(const SuiteRegistry&) = delete;

    // The suite's table, acquired on first use. Throws ai::Error(errBadParameter) when the host
    // does not offer it; a failed entry is tried again on its next use.
    const void* access(SuiteId id);
    template <class Table>
    const Table& get(SuiteId id) {
        return *static_cast<const Table*>(access(id));
    }

    // Releases every acquired entry from the last to the first and sets it to null.
    void releaseAll() noexcept;

    const CWBasicSuite* basic() const noexcept { return basic_; }

private:
    // The entry's table, acquiring it if needed; null when the host does not give it.
    const void* tryAcquire(SuiteId id) noexcept;

    const CWBasicSuite* basic_;
    std::array<const void*, static_cast<size_t>(SuiteId::Count)> tables_{};
    // The module-wide tables that were current before this registry was built; they become
    // current again when it releases its own.
    const CWBlocksSuite* previousBlocks_;
    const CWUnicodeStringSuite* previousUnicodeStrings_;
};

// The module-wide blocks and Unicode string tables, refreshed by every registry that is built and
// never used past the release of the registry that acquired them. Throw
// ai::Error(errBadParameter) while no registry holds them.
const CWBlocksSuite& blocks();
const CWUnicodeStringSuite& unicodeStrings();

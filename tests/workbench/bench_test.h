// Fixture of the workbench's own tests: a Workbench with a temporary preference store and the
// test module loaded; the test installs a handler that the module calls for every message.
#pragma once

#include "test_module_protocol.h"
#include "workbench_fixture.h"

#include "cw_adm_suites.h"
#include "cw_ai_suites.h"
#include "cw_sp_suites.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cwtest {

std::filesystem::path testModulePath();

// Suites acquired through a basic suite on first use and released together at the end of the
// scope, as a module does within one message.
class Suites {
public:
    explicit Suites(const CWBasicSuite* basic) : basic_(basic) {}
    ~Suites();
    Suites(const Suites&) = delete;
    Suites& operator=(const Suites&) = delete;

    // Null when the host refuses the suite.
    const void* get(const char* name, int32_t version);
    template <class Suite>
    const Suite& need(const char* name, int32_t version) {
        const void* table = get(name, version);
        if (table == nullptr) throw std::runtime_error(std::string("the host refused ") + name);
        return *static_cast<const Suite*>(table);
    }

    const CWArtSuite& art() { return need<CWArtSuite>(CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION); }
    const CWPathSuite& path() { return need<CWPathSuite>(CW_PATH_SUITE_NAME, CW_PATH_SUITE_VERSION); }
    const CWHitTestSuite& hit() { return need<CWHitTestSuite>(CW_HIT_SUITE_NAME, CW_HIT_SUITE_VERSION); }
    const CWCursorSnapSuite& snap() { return need<CWCursorSnapSuite>(CW_SNAP_SUITE_NAME, CW_SNAP_SUITE_VERSION); }
    const CWDocumentViewSuite& view() { return need<CWDocumentViewSuite>(CW_VIEW_SUITE_NAME, CW_VIEW_SUITE_VERSION); }
    const CWUndoSuite& undo() { return need<CWUndoSuite>(CW_UNDO_SUITE_NAME, CW_UNDO_SUITE_VERSION); }
    const CWPreferenceSuite& prefs() { return need<CWPreferenceSuite>(CW_PREF_SUITE_NAME, CW_PREF_SUITE_VERSION); }
    const CWDialogSuite& dialog() { return need<CWDialogSuite>(CW_DIALOG_SUITE_NAME, CW_DIALOG_SUITE_VERSION); }
    const CWItemSuite& item() { return need<CWItemSuite>(CW_ITEM_SUITE_NAME, CW_ITEM_SUITE_VERSION); }
    const CWADMNotifierSuite& admNotifier() {
        return need<CWADMNotifierSuite>(CW_ADM_NOTIFIER_SUITE_NAME, CW_ADM_NOTIFIER_SUITE_VERSION);
    }
    const CWADMBasicSuite& admBasic() {
        return need<CWADMBasicSuite>(CW_ADM_BASIC_SUITE_NAME, CW_ADM_BASIC_SUITE_VERSION);
    }
    const CWDrawerSuite& drawer() { return need<CWDrawerSuite>(CW_DRAWER_SUITE_NAME, CW_DRAWER_SUITE_VERSION); }
    const CWAnnotatorSuite& annotator() {
        return need<CWAnnotatorSuite>(CW_ANNOTATOR_SUITE_NAME, CW_ANNOTATOR_SUITE_VERSION);
    }
    const CWNotifierSuite& notifier() {
        return need<CWNotifierSuite>(CW_NOTIFIER_SUITE_NAME, CW_NOTIFIER_SUITE_VERSION);
    }
    const CWMatchingArtSuite& match() { return need<CWMatchingArtSuite>(CW_MATCH_SUITE_NAME, CW_MATCH_SUITE_VERSION); }
    const CWMemorySuite& memory() { return need<CWMemorySuite>(CW_MEMORY_SUITE_NAME, CW_MEMORY_SUITE_VERSION); }
    const CWShapeConstructionSuite& shape() {
        return need<CWShapeConstructionSuite>(CW_SHAPE_SUITE_NAME, CW_SHAPE_SUITE_VERSION);
    }
    const CWActionManagerSuite& action() {
        return need<CWActionManagerSuite>(CW_ACTION_SUITE_NAME, CW_ACTION_SUITE_VERSION);
    }
    const CWBlocksSuite& blocks() { return need<CWBlocksSuite>(CW_BLOCKS_SUITE_NAME, CW_BLOCKS_SUITE_VERSION); }
    const CWDictionarySuite& dict() { return need<CWDictionarySuite>(CW_DICT_SUITE_NAME, CW_DICT_SUITE_VERSION); }
    const CWDocumentSuite& document() {
        return need<CWDocumentSuite>(CW_DOCUMENT_SUITE_NAME, CW_DOCUMENT_SUITE_VERSION);
    }
    const CWLayerSuite& layer() { return need<CWLayerSuite>(CW_LAYER_SUITE_NAME, CW_LAYER_SUITE_VERSION); }
    const CWTransformArtSuite& transform() {
        return need<CWTransformArtSuite>(CW_TRANSFORM_SUITE_NAME, CW_TRANSFORM_SUITE_VERSION);
    }

private:
    const CWBasicSuite* basic_;
    std::vector<std::pair<std::string, int32_t>> held_;
    std::map<std::string, const void*> tables_;
};

// What a handler sees of one message.
struct Message {
    std::string caller;
    std::string selector;
    void* record;  // the message record
    CWHostMessage& header() const { return *static_cast<CWHostMessage*>(record); }
    CWToolMessage& tool() const { return *static_cast<CWToolMessage*>(record); }
    bool is(const char* c, const char* s) const { return caller == c && selector == s; }
};
using Handler = std::function<CWResult(const Message&, Suites&)>;

// The title of the tool whose handle a message targets ("" when none).
std::string toolTitle(const wb::Workbench& bench, const void* handle);

class BenchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    wb::Workbench& bench() { return *workbench_; }
    CWArt toHandle(wb::ArtId id) { return bench().artHandle(id); }
    wb::ArtId idOf(CWArt art) { return bench().artIdOf(art); }
    // Installs the handler the module forwards every message to (after Startup).
    void handle(Handler handler);
    // A document with one empty layer, given to the workbench after `build` filled it.
    void setDocument(const std::function<void(wb::Document&)>& build);

    TempDir temp_;
    std::filesystem::path preferencesFile_;
    std::vector<std::string> diagnostics_;
    std::unique_ptr<wb::Workbench> workbench_;
    Handler handler_;
};

}  // namespace cwtest

#include "bench_test.h"

namespace cwtest {

std::filesystem::path testModulePath() { return CW_TEST_MODULE_PATH; }

Suites::~Suites() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) basic_->basicReleaseSuite(it->first.c_str(), it->second);
}

const void* Suites::get(const char* name, int32_t version) {
    const std::string key = std::string(name) + "#" + std::to_string(version);
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
    const void* table = nullptr;
    if (basic_->basicAcquireSuite(name, version, &table) != CW_OK) return nullptr;
    held_.emplace_back(name, version);
    tables_[key] = table;
    return table;
}

std::string toolTitle(const wb::Workbench& bench, const void* handle) {
    for (const wb::ToolInfo& tool : bench.tools())
        if (tool.handle == handle) return tool.title;
    return "";
}

namespace {

CWResult trampoline(void* context, const char* caller, const char* selector, void* message) {
    auto* handler = static_cast<Handler*>(context);
    if (!*handler) return CW_OK;
    Suites suites(static_cast<CWHostMessage*>(message)->basic);
    try {
        return (*handler)(Message{caller, selector, message}, suites);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "handler of " << caller << "/" << selector << " threw: " << e.what();
        return CW_ERR_BAD_PARAMETER;
    }
}

}  // namespace

void BenchTest::SetUp() {
    preferencesFile_ = temp_.path() / "preferences.json";
    workbench_ = std::make_unique<wb::Workbench>(testOptions(preferencesFile_, &diagnostics_));
    workbench_->loadModule(testModulePath());
}

void BenchTest::TearDown() { workbench_.reset(); }

void BenchTest::handle(Handler handler) {
    handler_ = std::move(handler);
    TMInstall install{};
    install.d = bench().hostMessage();
    install.handler = trampoline;
    install.context = &handler_;
    ASSERT_EQ(bench().callPIMain(TM_CALLER, TM_SEL_INSTALL, &install), CW_OK);
}

void BenchTest::setDocument(const std::function<void(wb::Document&)>& build) {
    wb::Document document = wb::newDocument();
    build(document);
    bench().setDocument(std::move(document));
}

}  // namespace cwtest

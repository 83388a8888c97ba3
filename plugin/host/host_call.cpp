#include "host/host_call.h"

#include <optional>

namespace {

int gEntryDepth = 0;
const CWBasicSuite* gKeptBasicSuite = nullptr;

// The shared registry and the services over it, alive from the outermost enterHost to its
// leaveHost.
std::optional<SuiteRegistry> gSharedRegistry;
std::optional<HostServices> gSharedHost;

}  // namespace

void enterHost(const CWBasicSuite* basic) {
    if (gEntryDepth == 0) {
        gSharedRegistry.emplace(basic);
        gSharedHost.emplace(*gSharedRegistry);
    }
    ++gEntryDepth;
}

void leaveHost() noexcept {
    if (gEntryDepth == 0) return;
    if (--gEntryDepth == 0) {
        gSharedHost.reset();
        gSharedRegistry.reset();  // releases every suite, last to first
    }
}

int entryDepth() noexcept { return gEntryDepth; }

const CWBasicSuite* keptBasicSuite() noexcept { return gKeptBasicSuite; }

void setKeptBasicSuite(const CWBasicSuite* basic) noexcept { gKeptBasicSuite = basic; }

HostServices& Host() {
    if (gEntryDepth == 0 || !gSharedHost) throw ai::Error(errBadParameter);
    return *gSharedHost;
}

namespace {

const CWBasicSuite* requireKeptBasicSuite() {
    if (gKeptBasicSuite == nullptr) throw ai::Error(errBadParameter);
    return gKeptBasicSuite;
}

}  // namespace

TemporaryHost::TemporaryHost() : registry_(requireKeptBasicSuite()), services_(registry_) {}

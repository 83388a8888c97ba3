// The bracket around every entry from the host, and the ways plug-in code reaches the host.
#pragma once

#include "host/host_services.h"

// Entry and exit of a host call (PIMain, dialog callbacks). The outermost enterHost builds the
// shared registry from `basic`; the matching outermost leaveHost releases it.
void enterHost(const CWBasicSuite* basic);
void leaveHost() noexcept;
// Number of host calls currently active; 0 when idle.
int entryDepth() noexcept;

// The basic suite kept from Reload to Unload (null outside that span).
const CWBasicSuite* keptBasicSuite() noexcept;
void setKeptBasicSuite(const CWBasicSuite* basic) noexcept;

// The host through the shared registry. Throws ai::Error(errBadParameter) when no host call is
// active.
HostServices& Host();

// enterHost / leaveHost as a scope.
class HostCall {
public:
    explicit HostCall(const CWBasicSuite* basic) { enterHost(basic); }
    ~HostCall() { leaveHost(); }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;
};

// A registry of its own, built from the kept basic suite and released at the end of the scope
// whatever happens; usable whether or not a host call is active. Throws
// ai::Error(errBadParameter) when no basic suite is kept.
class TemporaryHost {
public:
    TemporaryHost();
    HostServices& services() noexcept { return services_; }

private:
    SuiteRegistry registry_;
    HostServices services_;
};

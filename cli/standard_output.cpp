#include "standard_output.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <iostream>

namespace cli {

namespace {

// The descriptors are the process's, so their state is too. Descriptors above the standard three,
// closed on exec: a program the module starts gets neither.
constexpr int kFirstPrivateDescriptor = 3;
bool g_aside = false;
int g_kept = -1;       // the program's standard output; -1 when it was closed from the start
int g_elsewhere = -1;  // where descriptor 1 leads meanwhile: standard error, else /dev/null
int g_programOutputs = 0;

void FlushBoth() {
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

StandardOutputAside::StandardOutputAside() {
    FlushBoth();
    g_kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, kFirstPrivateDescriptor);
    g_elsewhere = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, kFirstPrivateDescriptor);
    // Without standard error the module's prints go nowhere; descriptor 1 is never left free, or
    // the next file opened would receive them.
    if (g_elsewhere < 0) g_elsewhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (g_elsewhere >= 0) ::dup2(g_elsewhere, STDOUT_FILENO);
    g_aside = true;
}

StandardOutputAside::~StandardOutputAside() {
    FlushBoth();
    if (g_kept >= 0) {
        ::dup2(g_kept, STDOUT_FILENO);
        ::close(g_kept);
    } else {
        ::close(STDOUT_FILENO);
    }
    if (g_elsewhere >= 0) ::close(g_elsewhere);
    g_kept = g_elsewhere = -1;
    g_aside = false;
}

ProgramOutput::ProgramOutput() {
    if (!g_aside || g_programOutputs++ > 0) return;
    FlushBoth();
    // A standard output closed from the start stays closed: writing to it fails as it would have.
    if (g_kept >= 0)
        ::dup2(g_kept, STDOUT_FILENO);
    else
        ::close(STDOUT_FILENO);
}

ProgramOutput::~ProgramOutput() {
    if (!g_aside || --g_programOutputs > 0) return;
    FlushBoth();
    if (g_elsewhere >= 0) ::dup2(g_elsewhere, STDOUT_FILENO);
}

bool WriteProgramOutput(std::span<const std::string_view> pieces) {
    const ProgramOutput output;
    for (const std::string_view piece : pieces) std::cout << piece;
    std::cout.flush();
    return static_cast<bool>(std::cout);
}

}  // namespace cli

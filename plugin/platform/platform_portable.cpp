#ifndef _WIN32

#include "platform/platform.h"

#include "cw_platform.h"

namespace platform {

namespace {

// The host's record, or null when the instance is not one (a host that hands out something else
// gets no cursors rather than a crash).
const CWPortableInstance* portable(CWModuleInstance instance) noexcept {
    const auto* record = reinterpret_cast<const CWPortableInstance*>(instance);
    if (record == nullptr || record->magic != CW_PORTABLE_INSTANCE_MAGIC) return nullptr;
    return record;
}

}  // namespace

bool SetCursor(CWModuleInstance instance, int cursorId) noexcept {
    const CWPortableInstance* record = portable(instance);
    if (record == nullptr || record->setCursor == nullptr) return false;
    return record->setCursor(record->host, cursorId) != 0;
}

void OpenUrl(CWModuleInstance instance, const char* url) noexcept {
    const CWPortableInstance* record = portable(instance);
    if (record == nullptr || record->openUrl == nullptr || url == nullptr) return;
    record->openUrl(record->host, url);
}

}  // namespace platform

#endif

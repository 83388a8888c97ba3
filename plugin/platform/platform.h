// The operating-system calls the plug-in makes itself: showing one of the module's cursors and
// opening a web address in the user's browser. On Windows they go to the system; elsewhere the
// module instance is the host's CWPortableInstance record and they go through it.
#pragma once

#include "cw_base.h"

namespace platform {

// Shows the module's cursor resource `cursorId`; false when it could not be shown (the cursor
// then stays as it was).
bool SetCursor(CWModuleInstance instance, int cursorId) noexcept;

// Opens `url` with the system's "open" verb; a failure is not reported.
void OpenUrl(CWModuleInstance instance, const char* url) noexcept;

}  // namespace platform

#ifdef _WIN32

#include "platform/platform.h"

#include <windows.h>
// After windows.h, whose macros it needs.
#include <shellapi.h>

#include <string>

namespace platform {

namespace {

std::wstring Widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));  // without the terminating zero
    return wide;
}

}  // namespace

bool SetCursor(CWModuleInstance instance, int cursorId) noexcept {
    HCURSOR cursor = LoadCursorW(reinterpret_cast<HINSTANCE>(instance), MAKEINTRESOURCEW(cursorId));
    if (cursor == nullptr) return false;
    ::SetCursor(cursor);
    return true;
}

void OpenUrl(CWModuleInstance /*instance*/, const char* url) noexcept {
    if (url == nullptr) return;
    try {
        const std::wstring wide = Widen(url);
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } catch (...) {
        // Opening the browser is a courtesy; running out of memory for the address is not fatal.
    }
}

}  // namespace platform

#endif

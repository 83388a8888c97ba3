// The one exception type of the plug-in and the result codes PIMain hands back to the host.
#pragma once

#include "cw_base.h"

#include <exception>
#include <new>

namespace ai {

// A host operation failed (or a needed suite was missing): carries the 32-bit code that PIMain
// returns to the host unchanged.
class Error : public std::exception {
public:
    explicit Error(CWResult code) noexcept : code_(code) {}
    CWResult code() const noexcept { return code_; }
    const char* what() const noexcept override { return "host error"; }

private:
    CWResult code_;
};

// Throws unless the host reported success.
inline void Check(CWResult result) {
    if (result != CW_OK) throw Error(result);
}

}  // namespace ai

inline constexpr CWResult errBadParameter = CW_ERR_BAD_PARAMETER;
inline constexpr CWResult errOutOfMemory = CW_ERR_OUT_OF_MEMORY;

namespace ai {

// Runs body and returns its result, or the code of what it threw: an Error's own code,
// std::bad_alloc as errOutOfMemory, anything else as errBadParameter. Nothing escapes, so it is
// what stands between the plug-in's code and the host.
template <class Body>
CWResult ResultOf(Body&& body) noexcept {
    try {
        return body();
    } catch (const Error& error) {
        return error.code();
    } catch (const std::bad_alloc&) {
        return errOutOfMemory;
    } catch (...) {
        return errBadParameter;
    }
}

}  // namespace ai

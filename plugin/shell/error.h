// The one exception type of the plug-in and the result codes PIMain hands back to the host.
#pragma once

#include "cw_base.h"

#include <exception>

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

// Host operations that failure injection leaves alone, shared by the tests that fail host calls
// at large (the fault sweep, the message fuzzer).
#pragma once

#include <set>
#include <string>

namespace cwtest {

// They answer a value (a count, yes or no) instead of a result code: they cannot fail.
inline const std::set<std::string, std::less<>> kAnswerOperations = {
    "basicStringsEqual", "matchIsSomeArtSelected", "hitIsHit",  "snapQuery", "dictIsKnown",
    "actionIsRecording", "admNotifierIsType",      "setCursor", "openUrl",
};

// Releases: their answer is not looked at (there is nothing the plug-in could do about it), and a
// refused one only leaves the host's object alive, which the host then reports itself.
inline const std::set<std::string, std::less<>> kReleaseOperations = {
    "basicReleaseSuite",       "blockFree",   "ustrDispose",   "hitRelease",
    "memDisposeHandle",        "dictRelease", "drawerDestroy", "actionReleaseParamType",
    "actionReleaseParamValue",
};

}  // namespace cwtest

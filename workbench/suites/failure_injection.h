// Failure injection and the counts of calls: what the tests set to make host operations fail,
// and what they read back about the calls made.
//
// Invariants:
// - Every suite entry is counted under its operation name once per call, before its hook runs
//   and before any rule can answer it.
// - A rule counts only the calls that match it (operation, and subject when set) from when it was
//   set; the first rule that hits answers the call and nothing is done.
#pragma once

#include "host_records.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wb {

struct FailureState {
    FailureRule rule;
    int calls = 0;
};

class FailureInjection {
public:
    // Counts the call, runs its hook and applies the rules: the answer of a rule that hits.
    std::optional<CWResult> enter(const char* operation, const void* subject);

    std::vector<FailureState> failures;
    std::vector<std::pair<std::string, int32_t>> refusedSuites;  // (suite name, version)
    std::map<std::string, std::function<void()>, std::less<>> hooks;
    std::map<std::string, int, std::less<>> calls;
    int injectedFailures = 0;  // calls that failure injection answered
    std::map<std::string, SuiteCounts, std::less<>> suites;

private:
    // The counter in calls of each operation name the suites pass, by the name's address, so
    // that counting a call compares no strings (map nodes stay put: the pointers hold).
    std::unordered_map<const char*, int*> callCounters_;
};

}  // namespace wb

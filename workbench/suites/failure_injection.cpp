/*
 * Answers the entry of a host operation: it counts the call, runs the operation's hook, then tries
 * the failure rules in order, returning the first hit's code or nullopt to let the operation go
 * on.
 */
#include "suites/failure_injection.h"

namespace wb {

std::optional<CWResult> FailureInjection::enter(const char* operation, const void* subject) {
    int*& counter = callCounters_[operation];
    if (counter == nullptr) counter = &calls[operation];
    ++*counter;
    if (auto hook = hooks.empty() ? hooks.end() : hooks.find(std::string_view(operation));
        hook != hooks.end() && hook->second) {
        auto run = hook->second;  // the hook may replace itself
        run();
    }
    for (FailureState& failure : failures) {
        if (failure.rule.operation != operation) continue;
        if (failure.rule.subject != nullptr && failure.rule.subject != subject) continue;
        ++failure.calls;
        // With nth 3, a once rule hits its third matching call alone; otherwise the third and
        // every later one hit.
        const bool hit = failure.rule.once ? failure.calls == failure.rule.nth : failure.calls >= failure.rule.nth;
        if (hit) {
            ++injectedFailures;
            return failure.rule.code;
        }
    }
    return std::nullopt;
}

}  // namespace wb

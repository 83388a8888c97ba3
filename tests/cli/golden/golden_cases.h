// The golden cases: every script in the cases folder, by name (file name without ".cws"), in
// order, for the golden test and the failure sweep alike.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace cwtest {

inline std::vector<std::string> GoldenCaseNames(const std::filesystem::path& cases) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cases, error))
        if (entry.path().extension() == ".cws") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace cwtest

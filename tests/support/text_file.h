// Whole files as text, for tests that compare what a program wrote. A missing file reads as empty,
// so a comparison shows what is missing instead of throwing.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cwtest {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

}  // namespace cwtest

// The `curvewright` program run end to end in a scratch folder: the real program, the real module.
#pragma once

#include "support/text_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace cwtest {

namespace fs = std::filesystem;

struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

class CurvewrightRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("cw-cli-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Tests never touch the user's preferences.
        ::setenv("CURVEWRIGHT_PREFERENCES", (folder_ / "preferences.json").c_str(), 1);
        fs::copy_file(fs::path(CW_CLI_FIXTURES) / "lines.svg", folder_ / "lines.svg");
        fs::copy_file(fs::path(CW_CLI_FIXTURES) / "arcs.cws", folder_ / "arcs.cws");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Path(const std::string& name) const { return folder_ / name; }

    // Runs the program in the scratch folder with the arguments as given (no shell words in them);
    // `before` goes in front of the program (a command it runs under, variables), `after` behind
    // the arguments (a redirection of standard input).
    Outcome Run(const std::string& arguments, const std::string& before = "", const std::string& after = "") const {
        const std::string command = "cd '" + folder_.string() + "' && " + before + " '" + CW_CURVEWRIGHT + "' " +
                                    arguments + " " + after + " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        Outcome outcome;
        outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = cwtest::ReadText(Path("stdout.txt"));
        outcome.err = cwtest::ReadText(Path("stderr.txt"));
        fs::remove(Path("stdout.txt"));
        fs::remove(Path("stderr.txt"));
        return outcome;
    }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder_;
};

inline size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

inline size_t Lines(const std::string& text) { return Count(text, "\n"); }

}  // namespace cwtest

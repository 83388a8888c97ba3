// A save that a signal interrupts leaves neither a half-written target nor its temporary file.
#include "io/file_io.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace wb {
namespace {

namespace fs = std::filesystem;

// Large enough that the signal lands while the temporary file is being written.
constexpr size_t kSavedBytes = 64u << 20;
constexpr auto kPollInterval = std::chrono::microseconds(200);
constexpr auto kPatience = std::chrono::seconds(20);

bool HasTemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

TEST(SaveFile, ASignalDuringTheWriteRemovesTheTemporaryFileAndKeepsTheTarget) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // The process id keeps test processes running at the same time out of each other's
        // folders; within one process the three signals reuse the same path, so it is emptied
        // first.
        const fs::path folder = fs::temp_directory_path() / ("cw-save-signal-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path target = folder / "o.svg";
        cwtest::WriteText(target, "old");

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string bytes(kSavedBytes, 'x');
            // The loop is endless because a single save could finish before the parent's poll sees
            // its temporary file, and the child would then run on into the rest of the test.
            for (;;) SaveFile(target, bytes);
        }
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!HasTemporaryFile(folder) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollInterval);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Death by the signal itself is required: a child that cleaned up and then called exit
        // would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(HasTemporaryFile(folder));
        const auto size = fs::file_size(target);
        // 3 is the length of "old", and the full size is right too, since an earlier pass of the
        // child's loop may have completed; any size between means a half-written target.
        EXPECT_TRUE(size == 3 || size == kSavedBytes) << size;
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace wb

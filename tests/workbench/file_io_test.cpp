// Saving where a server's thread may not wait, and telling whether another program changed a file.
#include "io/file_io.h"
#include "text_file.h"
#include "workbench_fixture.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <thread>

namespace cwtest {
namespace {

using ::testing::HasSubstr;

// Only a wb::FileError becomes text; other exceptions pass through. The placeholder for a save
// that threw nothing contains none of the expected messages, so a HasSubstr check on it fails and
// prints it.
std::string ThrownBy(const std::function<void()>& save) {
    try {
        save();
    } catch (const wb::FileError& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(BoundedSave, AFifoNoProgramReadsIsRefusedAtOnce) {
    TempDir temp;
    const auto fifo = temp.path() / "drawing.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THAT(ThrownBy([&] { wb::SaveFile(fifo, "<svg/>", wb::SaveWait::Bounded); }),
                HasSubstr("no program is reading this FIFO"));
    // The refused save must not have put a regular file in the FIFO's place.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(BoundedSave, AReaderThatGoesAwayFailsTheSaveAndLeavesTheProcessRunning) {
    TempDir temp;
    const auto fifo = temp.path() / "drawing.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open for reading would wait for a writer, and the writer starts only further
    // down; with O_NONBLOCK it returns at once.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string drawing(1 << 20, 'x');  // more than a pipe holds
    std::string thrown;
    std::thread saving([&] { thrown = ThrownBy([&] { wb::SaveFile(fifo, drawing, wb::SaveWait::Bounded); }); });
    // The timeout of -1 waits until the first bytes arrive. Closing sooner could let the save find
    // no reader at all, which is the refusal tested above.
    pollfd arrived{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, -1), 1);  // the save has begun
    ::close(reader);
    // The saving thread writes to thrown, so it is read only after the join.
    saving.join();
    EXPECT_THAT(thrown, HasSubstr("the reader went away"));
}

TEST(ChangedFile, OnlyOtherBytesInARegularFileCount) {
    TempDir temp;
    const auto file = temp.path() / "drawing.svg";
    const std::string loaded = "<svg>one</svg>";
    const wb::FileContent content = wb::ContentOf(loaded);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
    };
    // The loaded text and its "two" variant are 14 bytes each, so comparing sizes alone would miss
    // that case.
    const Case cases[] = {
        {"the same bytes written again", [&] { WriteText(file, loaded); }, false},
        {"other bytes of the same size", [&] { WriteText(file, "<svg>two</svg>"); }, true},
        {"more bytes", [&] { WriteText(file, loaded + "\n"); }, true},
        {"fewer bytes", [&] { WriteText(file, "<svg/>"); }, true},
        {"no file any more", [&] { std::filesystem::remove(file); }, false},
        {"a FIFO instead", [&] { ::mkfifo(file.c_str(), 0600); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a regular file with the loaded bytes, whatever the one before
        // left; remove on a missing path just returns false.
        std::filesystem::remove(file);
        WriteText(file, loaded);
        c.change();
        EXPECT_EQ(wb::HoldsOtherThan(file, content), c.changed) << c.what;
    }
}

}  // namespace
}  // namespace cwtest

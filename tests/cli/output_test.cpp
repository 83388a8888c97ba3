// Where `curvewright run` writes: whatever --out and --trace name keeps being what it was (a link
// stays a link, a FIFO a FIFO, a device a device), a file the user may not write is refused, and
// the trace is written whether the run went well or not.
#include "cli/cli_fixture.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace cwtest {
namespace {

constexpr const char* kRun = "run arcs.cws --in lines.svg";

fs::file_type TypeOf(const fs::path& path) { return fs::symlink_status(path).type(); }

bool IsSvg(const std::string& text) {
    return text.rfind("<?xml", 0) == 0 && text.size() > 7 && text.substr(text.size() - 7) == "</svg>\n";
}

bool RunningAsRoot() { return ::geteuid() == 0; }

TEST_F(CurvewrightRun, AnOutputNamingALinkReplacesItsTargetAndKeepsTheLink) {
    WriteText(Path("real.svg"), "old");
    fs::permissions(Path("real.svg"), fs::perms(0640));
    fs::create_symlink("real.svg", Path("link.svg"));
    fs::create_symlink("later.svg", Path("dangling.svg"));
    fs::create_symlink("real-trace.jsonl", Path("trace-link.jsonl"));

    const Outcome run = Run(std::string(kRun) + " --out link.svg --trace trace-link.jsonl");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(TypeOf(Path("link.svg")), fs::file_type::symlink);
    EXPECT_TRUE(IsSvg(ReadText(Path("real.svg"))));
    EXPECT_EQ(fs::status(Path("real.svg")).permissions(), fs::perms(0640));
    EXPECT_EQ(TypeOf(Path("trace-link.jsonl")), fs::file_type::symlink);
    EXPECT_NE(ReadText(Path("real-trace.jsonl")), "");

    const Outcome dangling = Run(std::string(kRun) + " --out dangling.svg");
    ASSERT_EQ(dangling.exit, 0) << dangling.err;
    EXPECT_EQ(TypeOf(Path("dangling.svg")), fs::file_type::symlink);
    EXPECT_TRUE(IsSvg(ReadText(Path("later.svg"))));
    // No temporary file is left behind.
    EXPECT_EQ(Files(), (std::set<std::string>{"arcs.cws", "dangling.svg", "later.svg", "lines.svg", "link.svg",
                                              "real-trace.jsonl", "real.svg", "trace-link.jsonl"}));
}

TEST_F(CurvewrightRun, AnOutputNamingAFifoOrADeviceIsWrittenStraightThrough) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadText(Path("fifo")); });
    const Outcome fifo = Run(std::string(kRun) + " --out fifo");
    reader.join();
    EXPECT_EQ(fifo.exit, 0) << fifo.err;
    EXPECT_EQ(TypeOf(Path("fifo")), fs::file_type::fifo);
    EXPECT_TRUE(IsSvg(received)) << received;

    // A character device of our own (the null device's numbers) where we may make one; the
    // system's /dev/null otherwise, which an unprivileged run could not replace anyway.
    std::string device = "/dev/null";
    if (RunningAsRoot() && ::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) device = "null";
    const Outcome null = Run(std::string(kRun) + " --out " + device + " --trace " + device);
    EXPECT_EQ(null.exit, 0) << null.err;
    EXPECT_EQ(TypeOf(device[0] == '/' ? fs::path(device) : Path(device)), fs::file_type::character);

    // Standard output by a name (through /proc rather than /dev/stdout, so that a fault here
    // could never replace a file the whole machine uses), and by "-".
    for (const char* out : {"/proc/self/fd/1", "-"}) {
        const Outcome standard = Run(std::string(kRun) + " --out " + out);
        EXPECT_EQ(standard.exit, 0) << out << ": " << standard.err;
        EXPECT_TRUE(IsSvg(standard.out)) << out;
    }
}

TEST_F(CurvewrightRun, AnOutputThatIsNotAFileOrThatTheUserMayNotWriteIsRefused) {
    fs::create_directory(Path("folder"));
    WriteText(Path("locked.svg"), "old");
    fs::permissions(Path("locked.svg"), fs::perms(0444));
    // The file belongs to someone else than the user running the program; root may write any
    // file, so it runs as nobody in a folder everyone may write.
    std::string as;
    if (RunningAsRoot()) {
        fs::permissions(Path(""), fs::perms::all);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    struct Case {
        std::string out;
        std::string message;
        std::string before;
    };
    const std::vector<Case> cases = {
        {"folder", "curvewright: folder: is a folder, not a file\n", ""},
        {"folder/", "curvewright: folder/: names a folder (it ends with '/'); give the name of a file\n", ""},
        {"missing/x.svg", "curvewright: missing/x.svg: the folder missing does not exist\n", ""},
        {"locked.svg", "curvewright: locked.svg: cannot write: Permission denied\n", as},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const Outcome run = Run(std::string(kRun) + " --out " + c.out, c.before);
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(ReadText(Path("locked.svg")), "old");
    EXPECT_EQ(fs::status(Path("locked.svg")).permissions(), fs::perms(0444));
    EXPECT_TRUE(fs::is_empty(Path("folder")));
    EXPECT_EQ(Files(), (std::set<std::string>{"arcs.cws", "folder", "lines.svg", "locked.svg"}));
}

// A `pref` step with the store pointing at something that is not a small regular file: the run
// does not hang or read without end, says what the path is, and leaves it as it was.
TEST_F(CurvewrightRun, APreferenceStoreThatIsNotARegularFileIsLeftAlone) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    fs::create_symlink("/dev/zero", Path("zero"));
    WriteText(Path("secret.json"), "{}");
    fs::permissions(Path("secret.json"), fs::perms::none);
    std::string as;
    if (RunningAsRoot()) {
        fs::permissions(Path(""), fs::perms::all);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    WriteText(Path("pref.cws"), "pref FilletAsk false\n");
    struct Case {
        const char* store;
        const char* why;
        std::string as;
    };
    const std::vector<Case> cases = {
        {"fifo", "not a regular file", ""},
        {"folder", "is a folder, not a file", ""},
        {"zero", "not a regular file", ""},
        {"secret.json", "cannot open: Permission denied", as},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const auto type = fs::symlink_status(Path(c.store)).type();
        const Outcome run = Run("run pref.cws --preferences " + std::string(c.store), c.as);
        EXPECT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(run.err, "curvewright: preference store " + std::string(c.store) + ": " + c.why +
                               ": settings are kept in memory only\n");
        EXPECT_EQ(fs::symlink_status(Path(c.store)).type(), type);
    }
    EXPECT_EQ(Files(),
              (std::set<std::string>{"arcs.cws", "fifo", "folder", "lines.svg", "pref.cws", "secret.json", "zero"}));
}

// The trace of a run that failed before any step ends with the error, and replaces an old one.
TEST_F(CurvewrightRun, TheTraceIsWrittenWithTheErrorWhenTheInputsDoNotLoad) {
    WriteText(Path("bad.cws"), "select all\nclik 10 10\n");
    WriteText(Path("bad.svg"), "<svg");
    WriteText(Path("step.cws"), "select nobody\n");
    struct Case {
        std::string arguments;
        std::string error;
        bool hasLine;
    };
    const std::vector<Case> cases = {
        {"run bad.cws --in lines.svg", "bad.cws:2:1: unknown step 'clik'", false},
        {"run arcs.cws --in bad.svg", "bad.svg:1:", false},
        {"run arcs.cws --module missing.so", "missing.so", false},
        {"run step.cws --in lines.svg", "step.cws:1: 'select nobody': no art with id 'nobody'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        WriteText(Path("trace.jsonl"), "{\"stale\": true}\n");
        const Outcome run = Run(c.arguments + " --trace trace.jsonl --out result.svg");
        EXPECT_EQ(run.exit, 1);
        const std::string trace = ReadText(Path("trace.jsonl"));
        ASSERT_EQ(Lines(trace), 1u) << trace;
        const nlohmann::json record = nlohmann::json::parse(trace);
        EXPECT_NE(record["error"].get<std::string>().find(c.error), std::string::npos) << trace;
        EXPECT_EQ(record.contains("line"), c.hasLine) << trace;
        EXPECT_FALSE(fs::exists(Path("result.svg")));
    }
}

TEST_F(CurvewrightRun, TheInputMayComeFromStandardInput) {
    const Outcome run = Run("run arcs.cws --in - --out result.svg", "", "< lines.svg");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(IsSvg(ReadText(Path("result.svg"))));
    const Outcome bad = Run("run arcs.cws --in -", "", "< arcs.cws");
    EXPECT_EQ(bad.exit, 1);
    EXPECT_EQ(bad.err.rfind("curvewright: (standard input):", 0), 0u) << bad.err;
}

}  // namespace
}  // namespace cwtest

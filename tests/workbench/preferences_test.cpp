// The preference store: what one run writes the next one reads; a damaged store reads as empty,
// is reported once and is never overwritten.
#include "bench_test.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace cwtest {
namespace {

using ::testing::HasSubstr;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string and no error, so a comparison with expected text fails in the test itself.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops blanks and line breaks, inside strings too, so that a search for a key and its value does
// not depend on how the store lays out its JSON.
std::string withoutSpace(std::string text) {
    std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
    return text;
}

// Lists the names directly in the folder, without descending into subfolders. They are sorted
// because directory_iterator promises no order, and the tests compare whole lists to notice
// leftover files.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Collects what the getters return and write inside the handler, for checking after the menu
// command has run. The values start at -1, which none of the stored ones equals, so a getter that
// wrote nothing can be told from one that did.
struct Read {
    CWResult realResult = 0, boolResult = 0, intResult = 0, missingResult = 0;
    double real = -1;
    int32_t boolean = -1;
    int32_t integer = -1;
    double untouched = -1;
};

// The store's file holds finite numbers only: a real that is not one is refused, so the store
// is never written in a form the next run reads as damaged.
TEST_F(BenchTest, ARealThatIsNotFiniteIsRefusedAndTheStoreStaysReadable) {
    std::vector<CWResult> results;
    handle([&](const Message& m, Suites& s) {
        if (!m.is(CW_CALLER_MENU, CW_SEL_GO)) return CW_OK;
        // A good value goes in first, so the test can show that the refused ones leave it
        // standing.
        results.push_back(s.prefs().prefPutReal("Curvewright", "JoinWeldThreshold", 2));
        for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()})
            results.push_back(s.prefs().prefPutReal("Curvewright", "JoinWeldThreshold", value));
        return CW_OK;
    });
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(results,
              (std::vector<CWResult>{CW_OK, CW_ERR_BAD_PARAMETER, CW_ERR_BAD_PARAMETER, CW_ERR_BAD_PARAMETER}));
    // The first workbench must be gone before the second is built. Assigning alone would construct
    // the new one, and read the file, while the old one was still alive.
    workbench_.reset();
    workbench_ = std::make_unique<wb::Workbench>(testOptions(preferencesFile_, &diagnostics_));
    // Compared as a real: the 2 put through prefPutReal must not return from the file as an
    // integer.
    EXPECT_EQ(bench().preference("Curvewright", "JoinWeldThreshold"), wb::PrefValue(2.0));
    EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(BenchTest, PreferencesWrittenInOneRunAreReadInTheNext) {
    handle([&](const Message& m, Suites& s) {
        if (!m.is(CW_CALLER_MENU, CW_SEL_GO)) return CW_OK;
        EXPECT_EQ(s.prefs().prefPutReal("Curvewright", "FilletRadius", 12.5), CW_OK);
        EXPECT_EQ(s.prefs().prefPutBoolean("Curvewright", "FilletAsk", 0), CW_OK);
        return CW_OK;
    });
    bench().runMenu(TM_MENU_NAME);
    // An empty plugin name addresses the host's own settings. The module reaches the same entry
    // below by passing nullptr as the plugin.
    bench().setPreference("", "rulerType", int32_t{2});
    bench().setPreference("Curvewright", "Stored", int32_t{2});
    workbench_.reset();
    // Written atomically: only the store is left in the folder.
    EXPECT_EQ(filesIn(temp_.path()), std::vector<std::string>{"preferences.json"});

    workbench_ = std::make_unique<wb::Workbench>(testOptions(preferencesFile_, &diagnostics_));
    // A new workbench starts without a module, and the getters are called from the module's
    // handler, so it has to be loaded again.
    workbench_->loadModule(testModulePath());
    Read read;
    handle([&](const Message& m, Suites& s) {
        if (!m.is(CW_CALLER_MENU, CW_SEL_GO)) return CW_OK;
        read.realResult = s.prefs().prefGetReal("Curvewright", "FilletRadius", &read.real);
        read.boolResult = s.prefs().prefGetBoolean("Curvewright", "Stored", &read.boolean);
        read.intResult = s.prefs().prefGetInteger(nullptr, "rulerType", &read.integer);
        read.missingResult = s.prefs().prefGetReal("Curvewright", "Missing", &read.untouched);
        return CW_OK;
    });
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(read.realResult, CW_OK);
    EXPECT_EQ(read.real, 12.5);
    EXPECT_EQ(read.boolResult, CW_OK);
    EXPECT_EQ(read.boolean, 2);  // an integer reads back as it is: non-zero is true
    EXPECT_EQ(read.intResult, CW_OK);
    EXPECT_EQ(read.integer, 2);
    EXPECT_EQ(read.missingResult, CW_ERR_NOT_FOUND);
    // A getter that finds nothing must leave the caller's variable alone, so that a default put
    // there beforehand survives.
    EXPECT_EQ(read.untouched, -1);
    EXPECT_EQ(bench().preference("Curvewright", "FilletAsk"), wb::PrefValue(false));
    EXPECT_TRUE(diagnostics_.empty());
}

// A getter hands a stored value out only when its type holds it exactly, and a real that is not
// a finite number is never stored: the file could not read it back.
TEST_F(BenchTest, PreferencesAreReadExactlyAndOnlyFiniteRealsAreStored) {
    // One stored value with what the integer getter and the real getter should each return and
    // write. An expected integer of -1 means the variable was left as it was.
    struct Case {
        const char* name;
        wb::PrefValue stored;
        CWResult integerResult;
        int32_t integer;
        CWResult realResult;
        double real;
    };
    // The rows sit on both sides of the limit. INT32_MAX is 2147483647, so 2147483648.0 is refused
    // as an integer although it is a whole number, and 2.5 is refused rather than cut to 2. A
    // double holds every 32-bit integer exactly, so the real getter succeeds in all rows.
    const Case cases[] = {
        {"the largest integer", int32_t{INT32_MAX}, CW_OK, INT32_MAX, CW_OK, 2147483647.0},
        {"the smallest integer", int32_t{INT32_MIN}, CW_OK, INT32_MIN, CW_OK, -2147483648.0},
        {"a whole real", 3.0, CW_OK, 3, CW_OK, 3.0},
        {"a real with a fraction", 2.5, CW_ERR_BAD_PARAMETER, -1, CW_OK, 2.5},
        {"a real beyond 32 bits", 1e20, CW_ERR_BAD_PARAMETER, -1, CW_OK, 1e20},
        {"a real just beyond 32 bits", 2147483648.0, CW_ERR_BAD_PARAMETER, -1, CW_OK, 2147483648.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench().setPreference("Curvewright", "Stored", c.stored);
        CWResult integerResult = -1, realResult = -1;
        int32_t integer = -1;
        double real = -1;
        // The handler refers to variables of this pass of the loop, so each pass installs a new
        // one before it runs the menu command.
        handle([&](const Message& m, Suites& s) {
            if (!m.is(CW_CALLER_MENU, CW_SEL_GO)) return CW_OK;
            integerResult = s.prefs().prefGetInteger("Curvewright", "Stored", &integer);
            realResult = s.prefs().prefGetReal("Curvewright", "Stored", &real);
            return CW_OK;
        });
        bench().runMenu(TM_MENU_NAME);
        EXPECT_EQ(integerResult, c.integerResult);
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(realResult, c.realResult);
        EXPECT_EQ(real, c.real);
    }

    bench().setPreference("Curvewright", "FilletRadius", 12.5);
    std::vector<CWResult> puts;
    handle([&](const Message& m, Suites& s) {
        if (!m.is(CW_CALLER_MENU, CW_SEL_GO)) return CW_OK;
        for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()})
            puts.push_back(s.prefs().prefPutReal("Curvewright", "FilletRadius", bad));
        return CW_OK;
    });
    bench().runMenu(TM_MENU_NAME);
    // Round brackets matter here: they make a vector of three equal results, one for each refused
    // value.
    EXPECT_EQ(puts, std::vector<CWResult>(3, CW_ERR_BAD_PARAMETER));
    EXPECT_EQ(bench().preference("Curvewright", "FilletRadius"), wb::PrefValue(12.5));
    // The suite answers a bad real with an error code, while the workbench's own setter throws;
    // both leave 12.5 in the store.
    EXPECT_THROW(bench().setPreference("Curvewright", "FilletRadius", std::numeric_limits<double>::infinity()),
                 wb::Error);
    // The workbench is still alive at this point, so the value must have reached the file when it
    // was set and not at the end of the run.
    EXPECT_THAT(contents(preferencesFile_), HasSubstr("\"FilletRadius\": 12.5"));
}

// One unusable store: the bytes to put in the file and the part of the report that must say what
// is wrong with them.
struct DamagedCase {
    const char* name;
    const char* text;
    const char* why;
};

TEST(PreferenceStore, ADamagedStoreReadsAsEmptyIsReportedOnceAndIsKept) {
    // Each row gets one step further before it is rejected: the first does not parse, the second
    // parses but is no object, the third has a plugin section of the wrong type, and the fourth
    // names a different format.
    const DamagedCase cases[] = {
        {"not JSON", "{\"plugins\": {\"Curvewright\": ", "parse error"},
        {"not an object", "[1, 2]", "top level is not an object"},
        {"a section that is not one", "{\"plugins\": {\"Curvewright\": [12]}}", "plugins.Curvewright is not an object"},
        {"another program's file", "{\"format\": \"something else\"}", "not a preference store"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const auto file = temp.path() / "preferences.json";
        // The unnamed stream closes the file at the end of the statement, before the workbench
        // opens it.
        std::ofstream(file, std::ios::binary) << c.text;
        std::vector<std::string> reported;
        {
            wb::Workbench bench(testOptions(file, &reported));
            // Nothing has been asked for yet, so the store is read, and the damage reported, while
            // the workbench is constructed.
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_THAT(reported[0], HasSubstr(file.string()));
            EXPECT_THAT(reported[0], HasSubstr("damaged"));
            EXPECT_THAT(reported[0], HasSubstr(c.why));
            EXPECT_FALSE(bench.preference("Curvewright", "FilletRadius"));
            EXPECT_EQ(contents(file), c.text);  // reading changes nothing
            // The first save is what moves the damaged file aside and starts a fresh one. It must
            // not report the damage a second time.
            bench.setPreference("Curvewright", "FilletRadius", 7.0);
            EXPECT_EQ(reported.size(), 1u);
        }
        std::filesystem::path aside = file;
        // Appends to the whole name without a separator, giving preferences.json.damaged next to
        // the store.
        aside += ".damaged";
        EXPECT_EQ(contents(aside), c.text);  // the damaged store is kept aside
        wb::Workbench next(testOptions(file, &reported));
        // Both workbenches report into the same list, so a count still at 1 means the second one
        // found nothing wrong with the rewritten store.
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(next.preference("Curvewright", "FilletRadius"), wb::PrefValue(7.0));
    }
}

// One entry the program cannot read costs only that entry: the others are read, the entry is
// reported once, reads as unset, and stays in the file as it stood through later saves.
TEST(PreferenceStore, AnEntryThatCannotBeReadIsReportedAndKeptWhileTheOthersAreRead) {
    // The value is raw JSON text that is pasted into the store, which allows entries the setters
    // could not write.
    struct Case {
        const char* name;
        const char* value;  // as JSON
        const char* why;
    };
    // The last two rows lie one step outside the 32-bit range of -2147483648 to 2147483647. The
    // unsigned one, 2 to the power of 64 less 1, does not fit a signed 64-bit integer either, so a
    // reader that narrows it carelessly could take it for a small number.
    const Case cases[] = {
        {"an array", "[12]", "is not a boolean, integer, real or text"},
        {"null", "null", "is not a boolean, integer, real or text"},
        {"the largest unsigned 64-bit integer", "18446744073709551615", "is an integer beyond 32 bits"},
        {"one past the largest 32-bit integer", "2147483648", "is an integer beyond 32 bits"},
        {"one below the smallest 32-bit integer", "-2147483649", "is an integer beyond 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const auto file = temp.path() / "preferences.json";
        // Good entries surround the bad one in the same section and another stands in the host
        // section, so the test shows that neither the section nor the store is given up.
        const std::string text = std::string(
                                     "{\"host\": {\"rulerType\": 2}, \"plugins\": {\"Curvewright\": "
                                     "{\"FilletAsk\": false, \"JoinWeldThreshold\": ") +
                                 c.value + ", \"FilletRadius\": 12.5}}}";
        std::ofstream(file, std::ios::binary) << text;
        std::vector<std::string> reported;
        {
            wb::Workbench bench(testOptions(file, &reported));
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_THAT(reported[0], HasSubstr(file.string()));
            EXPECT_THAT(reported[0], HasSubstr(std::string("plugins.Curvewright.JoinWeldThreshold ") + c.why));
            // That word belongs to a store that is unusable as a whole and gets moved aside; a
            // single bad entry must not be announced in the same way.
            EXPECT_THAT(reported[0], ::testing::Not(HasSubstr("damaged")));
            EXPECT_FALSE(bench.preference("Curvewright", "JoinWeldThreshold"));
            EXPECT_EQ(bench.preference("Curvewright", "FilletAsk"), wb::PrefValue(false));
            EXPECT_EQ(bench.preference("Curvewright", "FilletRadius"), wb::PrefValue(12.5));
            EXPECT_EQ(bench.preference("", "rulerType"), wb::PrefValue(int32_t{2}));
            EXPECT_EQ(contents(file), text);  // reading changes nothing
            // Changing another key rewrites the file, which is when an entry known only as
            // unreadable could get lost.
            bench.setPreference("Curvewright", "FilletRadius", 7.0);
            EXPECT_EQ(reported.size(), 1u);
        }
        EXPECT_EQ(filesIn(temp.path()), std::vector<std::string>{"preferences.json"});  // nothing moved aside
        // The entry must come back digit for digit. 18446744073709551615 passed through a double,
        // for example, would be rounded.
        EXPECT_THAT(withoutSpace(contents(file)), HasSubstr(std::string("\"JoinWeldThreshold\":") + c.value));
        // Cleared so that the count below belongs to the next workbench alone. The entry is still
        // in the file, so each new run reports it once.
        reported.clear();
        wb::Workbench next(testOptions(file, &reported));
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(next.preference("Curvewright", "FilletRadius"), wb::PrefValue(7.0));
        EXPECT_EQ(next.preference("Curvewright", "FilletAsk"), wb::PrefValue(false));
        // A new setting of the key replaces what could not be read.
        next.setPreference("Curvewright", "JoinWeldThreshold", 0.5);
        wb::Workbench last(testOptions(file, &reported));
        // The list was not cleared after the previous report, so 1 means the last workbench had
        // nothing to add: the entry is readable now.
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(last.preference("Curvewright", "JoinWeldThreshold"), wb::PrefValue(0.5));
    }
}

// What stands at the store's path is not a store this program may read: it is reported as what
// it is, settings live in memory, and the path is never read without end, moved or replaced.
TEST(PreferenceStore, AnythingButAReadableRegularFileIsReportedAndLeftAlone) {
    // The function make puts the obstacle at the given path, and why is the part of the report
    // that names it.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a store
    // that simply opened its path would hang. The oversized file holds 2u << 20, or 2097152,
    // blanks, and must be refused for its size and not for failing to parse.
    const std::vector<Case> cases = {
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); }, "is a folder"},
        {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        // A link to the endless device: reading it must not run out of memory, nor may a save
        // move the link aside or replace it.
        {"an endless device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a file far too large", [](const auto& p) { std::ofstream(p) << std::string(2u << 20, ' '); },
         "file too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const auto file = temp.path() / "preferences.json";
        c.make(file);
        // symlink_status does not follow links, so the device row records a link. Were a save to
        // replace that link with a regular file, the comparison below would show it.
        const auto type = std::filesystem::symlink_status(file).type();
        std::vector<std::string> reported;
        wb::Workbench bench(testOptions(file, &reported));
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_THAT(reported[0], HasSubstr(file.string()));
        EXPECT_THAT(reported[0], HasSubstr(c.why));
        EXPECT_THAT(reported[0], ::testing::Not(HasSubstr("damaged")));
        // The setter must neither fail nor touch the path: the value is kept in memory and read
        // back from there.
        bench.setPreference("Curvewright", "FilletRadius", 7.0);
        EXPECT_EQ(bench.preference("Curvewright", "FilletRadius"), wb::PrefValue(7.0));
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);
        // The list rules out leftovers as well, such as a copy moved aside or a temporary file
        // from an attempted save.
        EXPECT_EQ(filesIn(temp.path()), std::vector<std::string>{"preferences.json"});
    }
}

TEST(PreferenceStore, TypesSurviveTheFileAndAMemoryStoreWritesNothing) {
    TempDir temp;
    // The folder sub is not created here, so the values can only be read back if the workbench
    // makes it when it saves.
    const auto file = temp.path() / "sub" / "preferences.json";
    {
        wb::Workbench bench(testOptions(file));
        bench.setPreference("Curvewright", "A", true);
        bench.setPreference("Curvewright", "B", int32_t{-3});
        bench.setPreference("Curvewright", "C", 50.0);
        bench.setPreference("", "rulerType", int32_t{4});
        // Removal has to reach the file too; otherwise B would be back when the second workbench
        // reads the store.
        bench.removePreference("Curvewright", "B");
    }
    wb::Workbench bench(testOptions(file));
    // The comparisons cover type as well as value: true must not return as 1, nor the whole real
    // 50.0 as the integer 50.
    EXPECT_EQ(bench.preference("Curvewright", "A"), wb::PrefValue(true));
    EXPECT_FALSE(bench.preference("Curvewright", "B"));
    EXPECT_EQ(bench.preference("Curvewright", "C"), wb::PrefValue(50.0));  // stays a real
    EXPECT_EQ(bench.preference("", "rulerType"), wb::PrefValue(int32_t{4}));

    wb::Options memory;
    // No path is set along with the flag, and the store reports an empty one, yet a value that was
    // set can still be read back.
    memory.preferencesInMemory = true;
    wb::Workbench inMemory(memory);
    inMemory.setPreference("Curvewright", "A", false);
    EXPECT_EQ(inMemory.preference("Curvewright", "A"), wb::PrefValue(false));
    EXPECT_TRUE(inMemory.preferencesPath().empty());
}

}  // namespace
}  // namespace cwtest

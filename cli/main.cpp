// curvewright: runs gesture scripts on SVG files through the plug-in module, and lists what the
// module registers.
//
// Exit codes: 0 success, 1 the work failed (bad input, a step that went wrong, a file that could
// not be written), 2 bad usage. Nothing is written when a run fails (with --keep-going, a run
// whose steps all ran is written even so), outputs are replaced atomically and the input file is
// never touched.

#include "io/file_io.h"
#include "io/user_text.h"
#include "join_command.h"
#include "script/script.h"
#include "script/trace.h"
#include "serve_command.h"
#include "standard_output.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "tool_guide.h"
#include "workbench.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace {

// Turns the command line into one option structure per subcommand and hands it to the function
// that does the work, whose return value becomes the exit code. Before that hand-over main puts
// standard output aside, so the functions here print inside a cli::ProgramOutput and finish with
// WriteStandardOutput, which tells whether the output got through. Run checks the file names,
// parses script and drawing, loads the module, plays the steps, then writes the drawing and last
// the trace. Info and Help load the module the same way to read what it registered. Work that
// throws is caught inside these functions and becomes a message on standard error and exit code 1.
constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The page a run starts from without an input file, in points.
constexpr double kBlankPageSize = 1000;
// serve_command.cpp has a constant of its own with the same value, so a new module name has to go
// into both.
constexpr const char* kModuleFileName = "curvewright-plugin.so";

namespace fs = std::filesystem;

// Goes to standard error because standard output may be carrying the drawing or a trace, which a
// message in the middle would spoil.
void Complain(const std::string& message) { std::cerr << "curvewright: " << message << "\n"; }

// The module beside this program: <folder of the executable>/curvewright-plugin.so.
fs::path ModuleBesideProgram() {
    std::error_code error;
    // The link names the real executable, so the module is found even when the program was started
    // through PATH or a symbolic link elsewhere. If the link cannot be read, the current folder
    // stands in.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (error ? fs::current_path() : self.parent_path()) / kModuleFileName;
}

// An empty string means the option was not given. Run, info and help each hold their own copy,
// filled by AddCommonOptions.
struct CommonOptions {
    std::string module;
    std::string preferences;
};

// The path is passed on even when empty, so choosing the default store is left to the workbench.
wb::Options WorkbenchOptions(const CommonOptions& common) {
    wb::Options options;
    options.preferencesPath = common.preferences;
    return options;
}

// A module given with --module wins over the one beside the program. Callers keep this inside
// their try block, since finding or loading the module may throw.
void LoadModule(wb::Workbench& workbench, const CommonOptions& common) {
    const fs::path module = common.module.empty() ? ModuleBesideProgram() : fs::path(common.module);
    workbench.loadModule(module);
}

// ---- run --------------------------------------------------------------------------------------

struct RunOptions {
    CommonOptions common;
    std::string script;
    std::string in;
    std::string out;
    std::string trace;
    bool keepGoing = false;  // a step the module answered with an error still lets the drawing be written
};

// The name that stands for standard input (--in) or standard output (--out).
constexpr std::string_view kStandardStream = "-";

// The match is on the exact name, so a real file called "-" can still be given as "./-".
bool IsStandardStream(const std::string& name) { return name == kStandardStream; }

// Both name one file, whether it exists yet or not. Devices such as /dev/null may take both.
bool SameFile(const std::string& a, const std::string& b) {
    // Options left out arrive here as empty strings and must not match each other; a stream is no
    // file to compare.
    if (a.empty() || b.empty() || IsStandardStream(a) || IsStandardStream(b)) return false;
    std::error_code error;
    if (fs::is_character_file(a, error)) return false;
    // Compares the files themselves, so two hard links, or a symbolic link and its target, count
    // as one file although their paths differ. It cannot answer for a file that does not exist
    // yet; the path comparison below does.
    if (fs::equivalent(a, b, error) && !error) return true;
    // Resolves the part of the path that exists and tidies the rest. In the folder /work,
    // "new.svg" and "./new.svg" both become /work/new.svg before the file is there. Making the
    // path absolute first matters because a relative path with no existing part could otherwise
    // stay relative.
    const fs::path x = fs::weakly_canonical(fs::absolute(a), error);
    if (error) return false;
    const fs::path y = fs::weakly_canonical(fs::absolute(b), error);
    return !error && x == y;
}

wb::Document ReadInput(const std::string& in) {
    // A blank page is made as SVG text and parsed like any other, so a run without input gets its
    // document by the same reader.
    if (in.empty()) return wb::ReadSvgText(wb::BlankSvgText(kBlankPageSize, kBlankPageSize), "(new page)");
    if (!IsStandardStream(in)) return wb::ReadSvgFile(in);
    constexpr const char* kName = "(standard input)";
    try {
        // The limit applies while reading, because a stream has no size to check beforehand.
        return wb::ReadSvgText(wb::ReadStandardInputLimited(wb::kMaxSvgFileBytes), kName);
    } catch (const wb::FileError& error) {
        // The message is kept and the type changes, so a stream that cannot be read is reported as
        // a bad SVG input.
        throw wb::SvgError(error.what());
    }
}

// Success is judged by the state of std::cout after a flush, and a stream keeps its error state. A
// false result therefore also covers text sent to std::cout earlier, which is why the listings end
// with a call that writes an empty text.
bool WriteStandardOutput(std::span<const std::string_view> pieces) {
    if (cli::WriteProgramOutput(pieces)) return true;
    Complain("cannot write to standard output");
    return false;
}

// The span points at the parameter itself, which lives until the call returns.
bool WriteStandardOutput(std::string_view text) { return WriteStandardOutput(std::span(&text, 1)); }

// The trace of a run: one JSON object per message, then one per error (with the script line
// when a step caused it), so a trace is never mistaken for that of a run that went well.
class TraceText {
public:
    // When no trace is wanted both Add methods return at once and the text stays empty, so Run can
    // report errors without asking first.
    explicit TraceText(bool wanted) : wanted_(wanted) {}
    // The selection is given by the art's ids in the file; art made during the run has none yet
    // (it gets one when the file is written) and is given by its number instead.
    void AddMessage(int line, const wb::TraceRecord& record, const wb::Document& document) {
        if (!wanted_) return;
        // The ordered type keeps keys in the order they were added, so "line" comes first in each
        // entry and the record's own keys follow.
        nlohmann::ordered_json entry = {{"line", line}};
        entry.update(nlohmann::ordered_json::parse(wb::traceRecordJson(record)));
        nlohmann::ordered_json selection = nlohmann::ordered_json::array();
        for (const wb::ArtId id : record.selection) {
            // The lookup uses the document as it stands when the message is recorded. Art that is
            // no longer found is given by number too, so one list may mix both forms, such as
            // ["path1", 12].
            const wb::Art* art = wb::findArt(document, id);
            if (art != nullptr && !art->svgId.empty())
                selection.push_back(art->svgId);
            else
                selection.push_back(id);
        }
        // Replaces any "selection" the record's own JSON brought along, so this has to come after
        // the update above.
        entry["selection"] = selection;
        text_ += entry.dump() + "\n";
    }
    // Without a line the key is left out altogether: a failed step gives {"line":7,"error":"..."},
    // a file that cannot be saved just {"error":"..."}.
    void AddError(std::optional<int> line, const std::string& message) {
        if (!wanted_) return;
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        if (line) entry["line"] = *line;
        entry["error"] = message;
        // Messages name files, and a file's name may be any bytes: the trace stays JSON.
        text_ += entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    const std::string& text() const { return text_; }

private:
    bool wanted_;
    std::string text_;
};

int Run(const RunOptions& options) {
    // These name checks come before any file is opened, so a usage error leaves everything as it
    // was.
    if (SameFile(options.in, options.out) || SameFile(options.script, options.out)) {
        Complain("--out names the input file " + options.out + "; inputs are never overwritten, write elsewhere");
        return kExitUsage;
    }
    // An empty --out also means standard output, so it clashes with "--trace -" just as an
    // explicit "-" does.
    if (IsStandardStream(options.trace) && (options.out.empty() || IsStandardStream(options.out))) {
        Complain("--trace - and the drawing would both go to standard output; give --out FILE.svg");
        return kExitUsage;
    }
    // With no trace asked for, the name is empty and SameFile answers false to all three.
    if (SameFile(options.trace, options.in) || SameFile(options.trace, options.script) ||
        SameFile(options.trace, options.out)) {
        Complain("--trace names a file the run reads or writes otherwise: " + options.trace);
        return kExitUsage;
    }
    TraceText trace(!options.trace.empty());
    // Starts as success and can only turn to failure; nothing below sets it back.
    int exit = kExitSuccess;
    // Keeps the three results of a failure together: the message on standard error, the entry in
    // the trace and the exit code.
    const auto fail = [&](std::optional<int> line, const std::string& message) {
        Complain(message);
        trace.AddError(line, message);
        exit = kExitFailed;
    };
    try {
        // A target that can never take the drawing or the trace is refused before the run, so
        // that a run that cannot write one of them writes neither.
        for (const std::string* target : {&options.out, &options.trace})
            if (!target->empty() && !IsStandardStream(*target)) wb::CheckSaveTarget(*target);
        // Script and drawing are both parsed before the module is loaded, so a mistake in either
        // ends the run without starting the module.
        const wb::Script script = wb::ReadScriptFile(options.script);
        wb::Document document = ReadInput(options.in);
        // A document may come without a source. Warnings are shown but leave the exit code alone.
        if (document.source)
            for (const std::string& warning : document.source->warnings) Complain("warning: " + warning);
        // Lives inside the try block, so it is gone before the trace is written below and anything
        // printed during its teardown still goes to standard error.
        wb::Workbench workbench(WorkbenchOptions(options.common));
        LoadModule(workbench, options.common);
        // The document is moved away here; from now on the drawing is reached through
        // workbench.document().
        workbench.setDocument(std::move(document));

        wb::ScriptObserver observer;
        // The callback refers to trace and workbench by reference, so the observer must not be
        // used after this block. Without a trace it stays unset.
        if (!options.trace.empty())
            observer.trace = [&](int line, const wb::TraceRecord& record) {
                trace.AddMessage(line, record, workbench.document());
            };
        const std::vector<wb::StepProblem> problems = wb::RunScript(workbench, script, observer);
        // Every problem makes the run fail, so with --keep-going the drawing may be written and
        // the exit code is still 1.
        for (const wb::StepProblem& problem : problems) fail(problem.line, problem.message);
        const bool runEnded = std::any_of(problems.begin(), problems.end(),
                                          [](const wb::StepProblem& problem) { return problem.endedRun; });
        // Two failed steps with --keep-going, neither of which ended the run, still lead to the
        // drawing being written. One problem that ended the run prevents it whatever the option
        // says.
        if (!problems.empty() && (runEnded || !options.keepGoing)) {
            Complain("the run failed; " + std::string(options.out.empty() || IsStandardStream(options.out)
                                                          ? "nothing was written"
                                                          : options.out + " was not written"));
        } else {
            // Must stay alive until the pieces are written, since they are passed on as views and
            // not as copies. It is built before standard output is given back to the program.
            const wb::SvgPieces svg = wb::WriteSvgPieces(workbench.document());
            // Covers the branch that saves to a file as well: an --out of /dev/stdout follows
            // descriptor 1, which has to be the program's own output when that path is opened.
            const cli::ProgramOutput output;
            if (options.out.empty() || IsStandardStream(options.out)) {
                if (!WriteStandardOutput(svg.pieces)) {
                    // Not done through fail, because WriteStandardOutput has already printed the
                    // message and it would appear twice.
                    trace.AddError(std::nullopt, "cannot write to standard output");
                    exit = kExitFailed;
                }
            } else {
                wb::SaveFile(options.out, svg.pieces);
            }
        }
    } catch (const std::exception& error) {
        // The workbench has already been destroyed when this runs. The error has no script line,
        // so its trace entry has none either.
        fail(std::nullopt, error.what());
    }
    // The trace tells what happened, so it is written whether the run went well or not.
    const cli::ProgramOutput output;
    // Reached only with the drawing going to a named file, as the check at the top refuses the
    // other case.
    if (IsStandardStream(options.trace)) {
        if (!WriteStandardOutput(trace.text())) exit = kExitFailed;
    } else if (!options.trace.empty()) {
        // The trace cannot record its own failed save, so this goes to standard error and the exit
        // code directly. A drawing saved before it stays in place.
        try {
            wb::SaveFile(options.trace, trace.text());
        } catch (const wb::FileError& error) {
            Complain(error.what());
            exit = kExitFailed;
        }
    }
    return exit;
}

// Prints nothing for a tool without a guide. It writes to std::cout directly, so the caller must
// already hold a ProgramOutput.
void PrintGuide(std::string_view title, std::string_view indent) {
    const wb::ToolGuide* guide = wb::FindToolGuide(title);
    if (guide == nullptr) return;
    const std::string keys = wb::KeysText(title);
    std::cout << indent << "clicks: " << guide->clicks << "\n";
    std::cout << indent << "keys: " << (keys.empty() ? "none change what it does" : keys) << "\n";
}

// ---- info -------------------------------------------------------------------------------------

struct InfoOptions {
    CommonOptions common;
    bool json = false;
};

// Gives an empty string when no tool has the number. Callers test for CW_NO_TOOL_LEADER first,
// since that value means the tool leads its own set.
std::string Leader(const std::vector<wb::ToolInfo>& tools, int16_t number) {
    for (const wb::ToolInfo& tool : tools)
        if (tool.number == number) return tool.title;
    return {};
}

int Info(const InfoOptions& options) {
    try {
        wb::Workbench workbench(WorkbenchOptions(options.common));
        LoadModule(workbench, options.common);
        const auto& tools = workbench.tools();
        // Filled in both modes, though the plain listing takes only the two paths from it. The
        // ordered type prints the keys in the order they are set here.
        nlohmann::ordered_json out;
        out["module"] = workbench.modulePath().string();
        out["preferences"] = workbench.preferencesPath().string();
        for (const wb::ToolInfo& tool : tools) {
            // A tool without a leader names its own set. If tool 5 has tool 3 as its leader, the
            // set carries the title of tool 3.
            const std::string set =
                tool.toolsetLeader == CW_NO_TOOL_LEADER ? tool.title : Leader(tools, tool.toolsetLeader);
            nlohmann::ordered_json entry = {
                {"number", tool.number}, {"title", tool.title}, {"tooltip", tool.tooltip}, {"toolSet", set}};
            if (const wb::ToolGuide* guide = wb::FindToolGuide(tool.title)) {
                entry["clicks"] = guide->clicks;
                entry["modifiers"] = wb::KeysText(tool.title);
            }
            // The first push_back turns the missing key into an array, so a kind of item the
            // module did not register has no key in the JSON at all. The lists below work the same
            // way.
            out["tools"].push_back(entry);
        }
        for (const wb::MenuItemInfo& item : workbench.menuItems())
            out["menuItems"].push_back({{"name", item.name}, {"text", item.text}, {"group", item.group}});
        for (const wb::NotifierInfo& notifier : workbench.notifiers())
            out["notifiers"].push_back({{"name", notifier.name}, {"type", notifier.type}});
        for (const wb::ActionInfo& action : workbench.actions()) {
            nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
            for (const wb::ActionParamKey& key : action.keys) parameters.push_back(key.label);
            out["actions"].push_back(
                {{"name", action.name}, {"localizedName", action.localizedName}, {"parameters", parameters}});
        }
        // Declared after the workbench and so destroyed before it: descriptor 1 is set aside again
        // by the time the module is shut down.
        const cli::ProgramOutput output;
        if (options.json) {
            std::cout << out.dump(2) << "\n";
            // Writes no text of its own; it flushes the listing and reports whether all of it
            // could be written. The ProgramOutput it opens nests in the one above.
            return WriteStandardOutput("") ? kExitSuccess : kExitFailed;
        }
        std::cout << "module: " << out["module"].get<std::string>() << "\n";
        std::cout << "preferences: " << out["preferences"].get<std::string>() << "\n";
        std::cout << "tools (" << tools.size() << "):\n";
        for (const wb::ToolInfo& tool : tools) {
            const std::string set =
                tool.toolsetLeader == CW_NO_TOOL_LEADER ? tool.title : Leader(tools, tool.toolsetLeader);
            std::cout << "  " << tool.title << "  [tool set: " << set << "]\n";
            PrintGuide(tool.title, "      ");
        }
        std::cout << "menu items (" << workbench.menuItems().size() << "):\n";
        for (const wb::MenuItemInfo& item : workbench.menuItems())
            std::cout << "  " << item.name << "  \"" << item.text << "\" in " << item.group << "\n";
        std::cout << "notifiers (" << workbench.notifiers().size() << "):\n";
        for (const wb::NotifierInfo& notifier : workbench.notifiers())
            std::cout << "  " << notifier.name << "  " << notifier.type << "\n";
        std::cout << "actions (" << workbench.actions().size() << "):\n";
        for (const wb::ActionInfo& action : workbench.actions()) {
            std::cout << "  " << action.name << "  \"" << action.localizedName << "\"";
            for (size_t i = 0; i < action.keys.size(); ++i)
                std::cout << (i == 0 ? "  parameters: " : ", ") << action.keys[i].label;
            std::cout << "\n";
        }
        return WriteStandardOutput("") ? kExitSuccess : kExitFailed;
    } catch (const std::exception& error) {
        Complain(error.what());
        return kExitFailed;
    }
}

// ---- help -------------------------------------------------------------------------------------

struct HelpOptions {
    CommonOptions common;
    // The shell splits an unquoted title into words, so they are collected here and joined again
    // by Help.
    std::vector<std::string> topic;  // words of a step name or a tool title
};

// Ignores case, so "cwr fillet" finds "CWR Fillet". The sizes are compared first because
// std::equal takes no end for b and would read past a shorter one. The casts are needed because
// std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void PrintStep(const wb::StepReference& step, size_t width) {
    std::string usage = std::string(step.name) + (step.arguments.empty() ? "" : " " + std::string(step.arguments));
    // Taking the larger of the two sizes means resize can pad but never cut. "click X Y" has 9
    // characters, so a width of 20 adds 11 spaces.
    usage.resize(std::max(usage.size(), width), ' ');
    std::cout << "  " << usage << "  " << step.meaning << "\n";
}

// Looks among the steps first, which needs no module, and loads the module only when no step
// matches. A step therefore wins over a tool of the same name, and help on steps works even where
// the module cannot be loaded.
int Help(const HelpOptions& options) {
    std::string topic;
    for (const std::string& word : options.topic) topic += (topic.empty() ? "" : " ") + word;
    const auto& steps = wb::ScriptStepReference();
    if (topic.empty()) {
        const cli::ProgramOutput output;
        // The widest name and arguments with the space between them. That space is counted for
        // steps without arguments too, which at most makes the column one wider.
        size_t width = 0;
        for (const wb::StepReference& step : steps)
            width = std::max(width, step.name.size() + 1 + step.arguments.size());
        std::cout << "Steps of a gesture script (one per line, '#' starts a comment):\n";
        for (const wb::StepReference& step : steps) PrintStep(step, width);
        std::cout
            << "\nX Y are artwork points: SVG user units of the viewBox, x to the right and y up from its\n"
               "bottom-left corner. MODS are shift, option, command, capslock joined by '+', or a number (0x200).\n"
               "Clicks snap to anchors, outlines and the page within 4 view pixels unless 'snap off'.\n"
               "curvewright help STEP tells more of a step; curvewright help TOOL of a tool (curvewright info lists "
               "them).\n";
        return WriteStandardOutput("") ? kExitSuccess : kExitFailed;
    }
    for (const wb::StepReference& step : steps) {
        // Step names must match exactly, case included, unlike the tool titles below.
        if (step.name != topic) continue;
        const cli::ProgramOutput output;
        std::cout << step.name << (step.arguments.empty() ? "" : " " + std::string(step.arguments)) << "\n  "
                  << step.meaning << "\n  example: " << step.example << "\n";
        return WriteStandardOutput("") ? kExitSuccess : kExitFailed;
    }
    try {
        wb::Workbench workbench(WorkbenchOptions(options.common));
        LoadModule(workbench, options.common);
        for (const wb::ToolInfo& tool : workbench.tools()) {
            if (!SameLetters(tool.title, topic)) continue;
            // Opened once the tool is found, after the module was loaded, and closed before the
            // workbench is destroyed.
            const cli::ProgramOutput output;
            const std::string set =
                tool.toolsetLeader == CW_NO_TOOL_LEADER ? tool.title : Leader(workbench.tools(), tool.toolsetLeader);
            std::cout << tool.title << "\n  " << tool.tooltip << "\n  tool set: " << set << "\n  in a script: tool "
                      << tool.title << "\n";
            PrintGuide(tool.title, "  ");
            return WriteStandardOutput("") ? kExitSuccess : kExitFailed;
        }
    } catch (const std::exception& error) {
        // A module that cannot be loaded ends the command here, because without its tools nothing
        // can be said about whether the topic exists.
        Complain(error.what());
        return kExitFailed;
    }
    // Reached when the topic is neither a step nor a tool. That counts as a usage error, so the
    // message offers the step names to choose from.
    std::string names;
    for (const wb::StepReference& step : steps) names += (names.empty() ? "" : ", ") + std::string(step.name);
    Complain("no step or tool named \"" + wb::Echoed(topic) + "\" (the steps are " + names +
             "; curvewright info lists the tools)");
    return kExitUsage;
}

// The parser keeps references to the two strings and fills them while parsing, so the structure
// has to outlive the parse.
void AddCommonOptions(CLI::App& command, CommonOptions& common) {
    command.add_option("--module", common.module,
                       "The plug-in module (default: curvewright-plugin.so beside this program)");
    command.add_option(
        "--preferences", common.preferences,
        "The preference store (default: $CURVEWRIGHT_PREFERENCES, else the user's configuration folder)");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Curvewright: precision construction and path-editing tools on SVG files", "curvewright"};
    // Exactly one subcommand is required, and the dispatch at the end of main relies on it.
    app.require_subcommand(1);

    // This and the other option structures are declared in main itself because the parser writes
    // into them by reference and they are read after parsing.
    RunOptions run;
    CLI::App* runCommand = app.add_subcommand("run", "Run a gesture script on an SVG file");
    runCommand->add_option("SCRIPT", run.script, "The gesture script")->required();
    runCommand->add_option("--in", run.in,
                           "The SVG file to start from (default: an empty page of 1000 by 1000 points)");
    runCommand->add_option("--out", run.out, "Where to write the result (default: standard output)");
    runCommand->add_option("--trace", run.trace,
                           "Write every message with its result to this file (- for standard output, with --out FILE), "
                           "one JSON object per line");
    runCommand->add_flag(
        "--keep-going", run.keepGoing,
        "Go on after a step the module answers with an error and write the drawing (the run still exits 1)");
    AddCommonOptions(*runCommand, run.common);

    InfoOptions info;
    CLI::App* infoCommand = app.add_subcommand("info", "Load the module and list what it registers");
    infoCommand->add_flag("--json", info.json, "Print JSON");
    AddCommonOptions(*infoCommand, info.common);

    HelpOptions help;
    CLI::App* helpCommand = app.add_subcommand("help", "The steps of gesture scripts, or one step or tool");
    helpCommand->add_option("TOPIC", help.topic, "A step (click) or a tool title (CWR Fillet)");
    AddCommonOptions(*helpCommand, help.common);
    app.set_version_flag("--version", std::string("curvewright ") + CW_VERSION);
    const cli::JoinSubcommand join = cli::AddJoinSubcommand(app);
    cli::ServeOptions serve;
    CLI::App* serveCommand = cli::AddServeCommand(app, serve);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Requests for help and for the version also arrive as a ParseError, with code 0, and
        // app.exit prints their text. The library's various error codes all become 2. This happens
        // before standard output is put aside, so the text goes to the real one.
        const int code = app.exit(error);
        return code == 0 ? kExitSuccess : kExitUsage;
    }
    // Whatever the module prints goes to standard error from here on.
    const cli::StandardOutputAside moduleOutput;
    // Each result is computed while moduleOutput still lives, so the module is loaded, used and
    // shut down with descriptor 1 leading elsewhere.
    if (runCommand->parsed()) return Run(run);
    if (helpCommand->parsed()) return Help(help);
    if (join.command->parsed()) return join.run();
    // Taking the parent drops the module's file name and leaves the program's folder. Serve looks
    // there for its web files and resources even when --module names a module in another place.
    if (serveCommand->parsed()) return cli::Serve(serve, ModuleBesideProgram().parent_path());
    // One subcommand must have been parsed and the other four were ruled out above, so this is
    // info.
    return Info(info);
}

// curvewright: runs gesture scripts on SVG files through the plug-in module, and lists what the
// module registers.
//
// Exit codes: 0 success, 1 the work failed (bad input, a step that went wrong, a file that could
// not be written), 2 bad usage. Nothing is written when a run fails, outputs are replaced
// atomically and the input file is never touched.
#include "io/file_io.h"
#include "join_command.h"
#include "serve_command.h"
#include "script/script.h"
#include "script/trace.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "workbench.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The page a run starts from without an input file, in points.
constexpr double kBlankPageSize = 1000;
constexpr const char* kModuleFileName = "curvewright-plugin.so";

namespace fs = std::filesystem;

void Complain(const std::string& message) { std::cerr << "curvewright: " << message << "\n"; }

// The module beside this program: <folder of the executable>/curvewright-plugin.so.
fs::path ModuleBesideProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (error ? fs::current_path() : self.parent_path()) / kModuleFileName;
}

struct CommonOptions {
    std::string module;
    std::string preferences;
};

wb::Options WorkbenchOptions(const CommonOptions& common) {
    wb::Options options;
    options.preferencesPath = common.preferences;
    return options;
}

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
};

// Both name one file, whether it exists yet or not.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    if (fs::equivalent(a, b, error) && !error) return true;
    const fs::path x = fs::weakly_canonical(fs::absolute(a), error);
    if (error) return false;
    const fs::path y = fs::weakly_canonical(fs::absolute(b), error);
    return !error && x == y;
}

int Run(const RunOptions& options) {
    if (SameFile(options.in, options.out) || SameFile(options.script, options.out)) {
        Complain("--out names the input file " + options.out + "; inputs are never overwritten, write elsewhere");
        return kExitUsage;
    }
    if (SameFile(options.trace, options.in) || SameFile(options.trace, options.script) ||
        SameFile(options.trace, options.out)) {
        Complain("--trace names a file the run reads or writes otherwise: " + options.trace);
        return kExitUsage;
    }
    try {
        const wb::Script script = wb::ReadScriptFile(options.script);
        wb::Document document = options.in.empty()
                                    ? wb::ReadSvgText(wb::BlankSvgText(kBlankPageSize, kBlankPageSize), "(new page)")
                                    : wb::ReadSvgFile(options.in);
        wb::Workbench workbench(WorkbenchOptions(options.common));
        LoadModule(workbench, options.common);
        workbench.setDocument(std::move(document));

        std::string trace;
        wb::ScriptObserver observer;
        if (!options.trace.empty()) {
            observer.trace = [&](int line, const wb::TraceRecord& record) {
                nlohmann::ordered_json entry = {{"line", line}};
                entry.update(nlohmann::ordered_json::parse(wb::traceRecordJson(record)));
                trace += entry.dump() + "\n";
            };
        }
        const std::vector<wb::StepProblem> problems = wb::RunScript(workbench, script, observer);
        for (const wb::StepProblem& problem : problems) Complain(problem.message);
        // The trace tells what happened, so it is kept even when the run failed.
        if (!options.trace.empty()) wb::WriteFileAtomically(options.trace, trace);
        if (!problems.empty()) {
            Complain("the run failed; " + std::string(options.out.empty() ? "nothing was written" : options.out + " was not written"));
            return kExitFailed;
        }
        const std::string svg = wb::WriteSvgText(workbench.document());
        if (options.out.empty()) {
            std::cout << svg << std::flush;
            if (!std::cout) {
                Complain("cannot write to standard output");
                return kExitFailed;
            }
        } else {
            wb::WriteFileAtomically(options.out, svg);
        }
        return kExitSuccess;
    } catch (const std::exception& error) {
        Complain(error.what());
        return kExitFailed;
    }
}

// ---- info -------------------------------------------------------------------------------------

struct InfoOptions {
    CommonOptions common;
    bool json = false;
};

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
        nlohmann::ordered_json out;
        out["module"] = workbench.modulePath().string();
        out["preferences"] = workbench.preferencesPath().string();
        for (const wb::ToolInfo& tool : tools) {
            const std::string set = tool.toolsetLeader == CW_NO_TOOL_LEADER ? tool.title : Leader(tools, tool.toolsetLeader);
            out["tools"].push_back({{"number", tool.number}, {"title", tool.title}, {"tooltip", tool.tooltip}, {"toolSet", set}});
        }
        for (const wb::MenuItemInfo& item : workbench.menuItems())
            out["menuItems"].push_back({{"name", item.name}, {"text", item.text}, {"group", item.group}});
        for (const wb::NotifierInfo& notifier : workbench.notifiers())
            out["notifiers"].push_back({{"name", notifier.name}, {"type", notifier.type}});
        for (const wb::ActionInfo& action : workbench.actions()) {
            nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
            for (const wb::ActionParamKey& key : action.keys) parameters.push_back(key.label);
            out["actions"].push_back({{"name", action.name}, {"localizedName", action.localizedName}, {"parameters", parameters}});
        }
        if (options.json) {
            std::cout << out.dump(2) << "\n";
            return kExitSuccess;
        }
        std::cout << "module: " << out["module"].get<std::string>() << "\n";
        std::cout << "preferences: " << out["preferences"].get<std::string>() << "\n";
        std::cout << "tools (" << tools.size() << "):\n";
        for (const wb::ToolInfo& tool : tools) {
            const std::string set = tool.toolsetLeader == CW_NO_TOOL_LEADER ? tool.title : Leader(tools, tool.toolsetLeader);
            std::cout << "  " << tool.title << "  [tool set: " << set << "]\n";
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
            for (size_t i = 0; i < action.keys.size(); ++i) std::cout << (i == 0 ? "  parameters: " : ", ") << action.keys[i].label;
            std::cout << "\n";
        }
        return kExitSuccess;
    } catch (const std::exception& error) {
        Complain(error.what());
        return kExitFailed;
    }
}

void AddCommonOptions(CLI::App& command, CommonOptions& common) {
    command.add_option("--module", common.module, "The plug-in module (default: curvewright-plugin.so beside this program)");
    command.add_option("--preferences", common.preferences,
                       "The preference store (default: $CURVEWRIGHT_PREFERENCES, else the user's configuration folder)");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Curvewright: precision construction and path-editing tools on SVG files", "curvewright"};
    app.require_subcommand(1);

    RunOptions run;
    CLI::App* runCommand = app.add_subcommand("run", "Run a gesture script on an SVG file");
    runCommand->add_option("SCRIPT", run.script, "The gesture script")->required();
    runCommand->add_option("--in", run.in, "The SVG file to start from (default: an empty page of 1000 by 1000 points)");
    runCommand->add_option("--out", run.out, "Where to write the result (default: standard output)");
    runCommand->add_option("--trace", run.trace, "Write every message with its result to this file, one JSON object per line");
    AddCommonOptions(*runCommand, run.common);

    InfoOptions info;
    CLI::App* infoCommand = app.add_subcommand("info", "Load the module and list what it registers");
    infoCommand->add_flag("--json", info.json, "Print JSON");
    AddCommonOptions(*infoCommand, info.common);

    const cli::JoinSubcommand join = cli::AddJoinSubcommand(app);
    cli::ServeOptions serve;
    CLI::App* serveCommand = cli::AddServeCommand(app, serve);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kExitSuccess : kExitUsage;
    }
    if (runCommand->parsed()) return Run(run);
    if (join.command->parsed()) return join.run();
    if (serveCommand->parsed()) return cli::Serve(serve, ModuleBesideProgram().parent_path());
    return Info(info);
}

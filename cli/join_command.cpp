// `curvewright join IN.svg -o OUT.svg [--weld PT] [--connect PT | --no-connect]
//  [--smooth | --straight] [--select all | ID...]`
//
// Runs the real Join Paths command of the module on the file, its dialog answered from the
// options; settings not given come from the stored preferences, which the run leaves as they
// were. Exit codes as for `run`: 0 success, 1 the work failed or joined nothing (nothing is
// written), 2 bad usage.
#include "join_command.h"

#include "standard_output.h"

#include "io/file_io.h"
#include "io/user_text.h"
#include "model/units.h"
#include "resource_ids.h"
#include "svg/svg_reader.h"
#include "svg/svg_writer.h"
#include "workbench.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr const char* kModuleFileName = "curvewright-plugin.so";
constexpr std::string_view kStandardOutput = "-";

constexpr const char* kJoinItem = "CurvewrightJoinPaths";
constexpr const char* kPrefix = "Curvewright";
// The dialog and its items.
namespace ids = resources::JoinPathsDialog;
// The settings the command reads; the preview is switched off for the batch run.
constexpr const char* kJoinKeys[] = {"JoinWeldThreshold", "JoinConnectActive", "JoinConnectThreshold",
                                     "JoinConnectSmooth"};
constexpr const char* kPreviewKey = "JoinPreview";
// The dialog's number fields hold single-precision values.
constexpr double kLargestDistance = std::numeric_limits<float>::max();
// Progress is shown once a run has taken this long, and redrawn at most this often.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

struct JoinOptions {
    std::string module;
    std::string preferences;
    std::string in;
    std::string out;
    std::optional<double> weld;
    std::optional<double> connect;
    bool noConnect = false;
    bool smooth = false;
    bool straight = false;
    std::vector<std::string> select{"all"};
};

void Complain(const std::string& message) { std::cerr << "curvewright join: " << message << "\n"; }

fs::path ModuleBesideProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (error ? fs::current_path() : self.parent_path()) / kModuleFileName;
}

// The stored settings the command would read, from the user's store.
std::map<std::string, wb::PrefValue> StoredSettings(const std::string& preferences) {
    wb::Options options;
    options.preferencesPath = preferences;
    const wb::Workbench store(options);
    std::map<std::string, wb::PrefValue> settings;
    for (const char* key : kJoinKeys) {
        if (std::optional<wb::PrefValue> value = store.preference(kPrefix, key)) settings[key] = *value;
    }
    return settings;
}

bool Connecting(const JoinOptions& options, const std::map<std::string, wb::PrefValue>& stored) {
    if (options.connect) return true;
    if (options.noConnect) return false;
    const auto active = stored.find("JoinConnectActive");
    if (active == stored.end()) return false;
    if (const bool* on = std::get_if<bool>(&active->second)) return *on;
    if (const int32_t* number = std::get_if<int32_t>(&active->second)) return *number != 0;
    if (const double* number = std::get_if<double>(&active->second)) return *number != 0;
    return false;
}

// Paths that take part: selected, open, two anchors or more.
std::vector<wb::ArtId> SelectedOpenPaths(const wb::Workbench& workbench) {
    // Read art is all placed, so the selected art of the document is the selection.
    std::vector<wb::ArtId> paths;
    const wb::Document& document = workbench.document();
    for (const auto& [id, art] : document.art) {
        if ((document.art.mark(id).bits & CW_ATTR_SELECTED) != 0 && art.type == CW_ART_PATH && !art.closed &&
            art.segments.size() > 1)
            paths.push_back(id);
    }
    return paths;
}

// "1 open path", "3 open paths".
std::string Counted(size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::vector<wb::ArtId> ArtNamed(const wb::Document& document, const std::vector<std::string>& ids,
                                const std::string& file) {
    std::map<std::string, wb::ArtId> byId;
    for (const auto& [id, art] : document.art) {
        if (!art.svgId.empty()) byId.emplace(art.svgId, id);
    }
    std::vector<wb::ArtId> found;
    for (const std::string& name : ids) {
        const auto it = byId.find(name);
        if (it == byId.end())
            throw std::runtime_error(file + " has no path, group or shape with id \"" + wb::Echoed(name) + "\"");
        found.push_back(it->second);
    }
    return found;
}

// The dialog's answer: the given settings typed in, then OK. Lengths are typed in the units
// the field shows.
wb::DialogDriver AnswerFor(const JoinOptions& options) {
    return [options](wb::DialogSession& session) {
        const auto typed = [&session](int32_t item, double points) {
            int32_t unit = CW_UNIT_POINTS;
            for (const wb::DialogItemState& state : session.items()) {
                if (state.id == item) unit = state.unit;
            }
            return points / wb::pointsPerDisplayUnit(unit);
        };
        using Kind = wb::DialogStep::Kind;
        if (options.weld) session.apply({Kind::Set, ids::kWeldThreshold, typed(ids::kWeldThreshold, *options.weld)});
        if (options.connect || options.noConnect)
            session.apply({Kind::Check, ids::kConnectActive, options.connect ? 1.0 : 0.0});
        if (options.connect)
            session.apply({Kind::Set, ids::kConnectThreshold, typed(ids::kConnectThreshold, *options.connect)});
        if (options.smooth) session.apply({Kind::Check, ids::kSmoothJoin, 1.0});
        if (options.straight) session.apply({Kind::Check, ids::kLineSegment, 1.0});
        session.apply({Kind::Press, CW_ITEM_OK, 0.0});
    };
}

// "joining 45%" on the terminal while a long run goes on, measured by the host calls the command
// makes per path: it reads both ends when it collects the paths and all anchors when it joins
// them (three reads), compares paint order about twice while sorting, and deletes each source
// when it is done.
constexpr const char* kCountedOperations[] = {"pathGetSegments", "artGetOrder", "artDispose"};
constexpr size_t kCountedCallsPerPath = 6;

class Progress {
public:
    Progress(wb::Workbench& workbench, size_t paths) : workbench_(workbench), expected_(kCountedCallsPerPath * paths) {
        if (!::isatty(STDERR_FILENO) || paths == 0) return;
        for (const char* operation : kCountedOperations) workbench_.setOperationHook(operation, [this] { step(); });
        hooked_ = true;
    }
    ~Progress() {
        if (!hooked_) return;
        for (const char* operation : kCountedOperations) workbench_.setOperationHook(operation, {});
        if (shown_) std::cerr << "\r\033[K" << std::flush;
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    void step() {
        ++calls_;
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < kProgressDelay || now - shownAt_ < kProgressInterval) return;
        shownAt_ = now;
        shown_ = true;
        const size_t percent = std::min<size_t>(99, calls_ * 100 / expected_);
        std::cerr << "\rjoining " << percent << "%" << std::flush;
    }

    wb::Workbench& workbench_;
    size_t expected_;
    size_t calls_ = 0;
    bool hooked_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shownAt_{};
};

int RunJoin(const JoinOptions& options) {
    for (const auto& [name, value] : {std::pair{"--weld", options.weld}, std::pair{"--connect", options.connect}}) {
        if (value && !(*value >= 0 && *value <= kLargestDistance)) {
            char text[80];
            std::snprintf(text, sizeof text, "a distance from 0 to %g points, not %g", kLargestDistance, *value);
            Complain(std::string(name) + " needs " + text);
            return kExitUsage;
        }
    }
    std::error_code same;
    if (fs::equivalent(options.in, options.out, same)) {
        Complain("-o names the input file " + options.out + "; inputs are never overwritten, write elsewhere");
        return kExitUsage;
    }
    try {
        std::map<std::string, wb::PrefValue> settings = StoredSettings(options.preferences);
        if ((options.smooth || options.straight) && !Connecting(options, settings)) {
            Complain(std::string(options.smooth ? "--smooth" : "--straight") +
                     " shapes the bridges of wider gaps: connect them with --connect PT");
            return kExitUsage;
        }
        wb::Document document = wb::ReadSvgFile(options.in);
        if (document.source)
            for (const std::string& warning : document.source->warnings) Complain("warning: " + warning);

        wb::Options benchOptions;
        benchOptions.preferencesInMemory = true;  // the command saves its settings; the user's stay
        wb::Workbench workbench(benchOptions);
        workbench.loadModule(options.module.empty() ? ModuleBesideProgram() : fs::path(options.module));
        for (const auto& [key, value] : settings) workbench.setPreference(kPrefix, key, value);
        workbench.setPreference(kPrefix, kPreviewKey, false);
        workbench.setDocument(std::move(document));

        if (options.select.size() == 1 && options.select[0] == "all") {
            workbench.selectAll();
        } else {
            workbench.select(ArtNamed(workbench.document(), options.select, options.in));
        }
        const std::vector<wb::ArtId> candidates = SelectedOpenPaths(workbench);
        std::vector<wb::ArtId> selectedBefore = workbench.selection();
        std::sort(selectedBefore.begin(), selectedBefore.end());
        if (candidates.empty()) {
            Complain("no open path of two or more anchors is selected in " + options.in +
                     "; nothing was joined or written");
            return kExitFailed;
        }
        workbench.setDialogDriver(AnswerFor(options));
        CWResult result = CW_OK;
        {
            const Progress progress(workbench, candidates.size());
            result = workbench.runMenu(kJoinItem);
        }
        if (result != CW_OK) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
            Complain("Join Paths failed with host code " + std::string(code) + "; nothing was written");
            return kExitFailed;
        }
        // The joined paths are the new art among the selection; a path joined to nothing is
        // still there as it was.
        size_t joined = 0;
        for (const wb::ArtId id : workbench.selection()) {
            if (!std::binary_search(selectedBefore.begin(), selectedBefore.end(), id)) ++joined;
        }
        const size_t alone = static_cast<size_t>(std::count_if(candidates.begin(), candidates.end(), [&](wb::ArtId id) {
            return wb::findArt(workbench.document(), id) != nullptr;
        }));
        if (joined == 0) {
            Complain("the " + Counted(candidates.size(), "open path") + (candidates.size() == 1 ? " has" : " have") +
                     " no ends close enough to join; nothing was joined or written");
            return kExitFailed;
        }
        const wb::SvgPieces svg = wb::WriteSvgPieces(workbench.document());
        if (options.out == kStandardOutput) {
            if (!WriteProgramOutput(svg.pieces)) {
                Complain("cannot write to standard output");
                return kExitFailed;
            }
        } else {
            const ProgramOutput output;
            wb::SaveFile(options.out, svg.pieces);
        }
        std::cerr << "curvewright join: " << Counted(candidates.size(), "open path") << " in, "
                  << Counted(joined + alone, "path") << " out\n";
        return kExitSuccess;
    } catch (const std::exception& error) {
        Complain(error.what());
        return kExitFailed;
    }
}

// An id never starts with '-' (XML names do not), so such a word after --select is the next
// option, which CLI11 would otherwise take as the id it needs.
const CLI::Validator NotAnOption(
    [](const std::string& word) {
        return word.starts_with('-') ? "needs at least one id before the next option, not " + word : std::string();
    },
    "ID");

}  // namespace

JoinSubcommand AddJoinSubcommand(CLI::App& app) {
    auto options = std::make_shared<JoinOptions>();
    CLI::App* join = app.add_subcommand("join", "Join the open paths of an SVG file whose ends lie close together");
    join->add_option("IN", options->in, "The SVG file to read")->required()->check(CLI::ExistingFile);
    join->add_option("-o,--out", options->out, "Where to write the result (replaced atomically; - for standard output)")
        ->required();
    join->add_option("--weld", options->weld, "Weld ends at most this many points apart (default: the stored setting)");
    CLI::Option* connect =
        join->add_option("--connect", options->connect, "Bridge gaps up to this many points with a new segment");
    join->add_flag("--no-connect", options->noConnect, "Weld only, bridge nothing")->excludes(connect);
    CLI::Option* smooth = join->add_flag("--smooth", options->smooth, "Bridge with curves along the path ends");
    join->add_flag("--straight", options->straight, "Bridge with straight lines")->excludes(smooth);
    join->add_option("--select", options->select, "The paths to join: 'all' (default) or their ids")
        ->expected(1, -1)
        ->check(NotAnOption);
    join->add_option("--module", options->module,
                     "The plug-in module (default: curvewright-plugin.so beside this program)");
    join->add_option(
        "--preferences", options->preferences,
        "The stored settings to start from (default: $CURVEWRIGHT_PREFERENCES, else the user's configuration folder)");
    return {join, [options] { return RunJoin(*options); }};
}

}  // namespace cli

#include "commands/join_paths_command.h"

#include "commands/join_dialog.h"
#include "host/error.h"
#include "host/host_call.h"
#include "host/preferences.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace MenuCommands {

namespace {

// The host enables the item by these words; their meaning is the host's.
constexpr int32_t kAutoUpdateCriteria[6] = {0, 0, 0x18000000, 0, 0, 0};

// ---- the action event, a wire format shared with the host's action recorder ----------------

constexpr const char* kEventName = "CWR01JoinPathsAction";
constexpr const char* kEventTitle = "Join Paths";
constexpr int32_t kEventVersion = 1;
// The private data handed over at registration: a host block holding the event name.
constexpr size_t kEventBlockSize = 36;
// sizeof counts the closing null as well: the name's 20 characters take 21 bytes, which fit the 36
// of the block. A longer name that did not fit would stop the build instead of overrunning the
// block.
static_assert(sizeof("CWR01JoinPathsAction") <= kEventBlockSize);
// The recording's dialog argument; its meaning is the host's.
constexpr int32_t kRecordedDialogStatus = 1;
constexpr int32_t kShowParameter = 1;

constexpr uint32_t kUnitReal = CW_FOURCC('u', 't', 'r', 'l');
constexpr uint32_t kBoolean = CW_FOURCC('b', 'o', 'o', 'l');
constexpr uint32_t kPixelUnit = CW_FOURCC('#', 'P', 'x', 'l');

constexpr uint32_t kWeldThresholdKey = CW_FOURCC('w', 't', 's', 'h');
constexpr uint32_t kConnectActiveKey = CW_FOURCC('c', 'o', 'n', 'n');
constexpr uint32_t kConnectThresholdKey = CW_FOURCC('c', 't', 's', 'h');
constexpr uint32_t kConnectSmoothKey = CW_FOURCC('c', 's', 'm', 't');

// One entry of the table that registerAction walks. The type given here has to match the call that
// later writes and reads the key, real or boolean.
struct ParameterKey {
    uint32_t key;
    const char* label;  // as the action palette shows it
    uint32_t type;
};
constexpr ParameterKey kParameterKeys[] = {
    {kWeldThresholdKey, "Weld threshold: ", kUnitReal},
    {kConnectActiveKey, "Connect points: ", kBoolean},
    {kConnectThresholdKey, "Connect threshold: ", kUnitReal},
    {kConnectSmoothKey, "Connect smoothly: ", kBoolean},
};

// The action recorder is optional: a host without it simply records and plays nothing.
bool HasActionRecorder(HostServices& host) {
    // Access to the suite throws when the host does not offer it; the exception is turned into a
    // plain answer here, and the suite itself is not kept.
    try {
        host.registry().access(SuiteId::ActionManager);
        return true;
    } catch (const ai::Error&) {
        return false;
    }
}

// The answers of the recording calls are ignored: a lost recording is no failure of the join.
void RecordJoinAction(HostServices& host, const JoinOptions& options) {
    if (!HasActionRecorder(host) || host.actionIsRecording() == 0) return;
    CWActionParamValue values = nullptr;
    if (host.actionNewParamValue(&values) != CW_OK || values == nullptr) return;  // nothing to release
    (void)host.actionSetUnitReal(values, kWeldThresholdKey, kPixelUnit, static_cast<float>(options.weldThreshold));
    (void)host.actionSetBoolean(values, kConnectActiveKey, options.connectActive ? 1 : 0);
    (void)host.actionSetUnitReal(values, kConnectThresholdKey, kPixelUnit,
                                 static_cast<float>(options.connectThreshold));
    (void)host.actionSetBoolean(values, kConnectSmoothKey, options.connectSmooth ? 1 : 0);
    (void)host.actionRecordEvent(kEventName, kRecordedDialogStatus, values);
    host.actionReleaseParamValue(values);
}

double ReadReal(HostServices& host, CWActionParamValue values, uint32_t key) {
    uint32_t unit = 0;  // recorded in pixels, which are points here: not looked at
    float value = 0;
    ai::Check(host.actionGetUnitReal(values, key, &unit, &value));
    return value;
}

bool ReadBoolean(HostServices& host, CWActionParamValue values, uint32_t key) {
    int32_t value = 0;
    ai::Check(host.actionGetBoolean(values, key, &value));
    return value != 0;
}

}  // namespace

JoinOptions LoadJoinOptions() noexcept {
    // The values are given by position and must follow the order of the fields in JoinOptions.
    // Swapping the two thresholds or two of the flags would still compile.
    return {getRealPref(prefs::kJoinWeldThreshold), getBoolPref(prefs::kJoinConnectActive),
            getRealPref(prefs::kJoinConnectThreshold), getBoolPref(prefs::kJoinConnectSmooth),
            getBoolPref(prefs::kJoinPreview)};
}

void SaveJoinOptions(const JoinOptions& options) noexcept {
    putRealPref(prefs::kJoinWeldThreshold, options.weldThreshold);
    putBoolPref(prefs::kJoinConnectActive, options.connectActive);
    putRealPref(prefs::kJoinConnectThreshold, options.connectThreshold);
    putBoolPref(prefs::kJoinConnectSmooth, options.connectSmooth);
    putBoolPref(prefs::kJoinPreview, options.preview);
}

bool JoinPathsCommand::autoUpdateCriteria(int32_t (&criteria)[6]) {
    std::copy(std::begin(kAutoUpdateCriteria), std::end(kAutoUpdateCriteria), criteria);
    return true;
}

void JoinPathsCommand::go(CWMenuMessage* message) {
    HostServices& host = Host();
    SelectionAnswer answer;
    ai::Check(engine_.CollectCandidates(host, answer));
    if (engine_.hasSources()) {
        JoinOptions options = LoadJoinOptions();
        const int32_t closedBy = RunJoinDialog(host, engine_, message->d.plugin, options);
        if (closedBy == CW_ITEM_OK) {
            SaveJoinOptions(options);
            engine_.RunJoin(host, options);
            engine_.Commit(host);
            RecordJoinAction(host, options);
        }
    }
    answer.release();
}

void JoinPathsCommand::registerAction(CWHostMessage* message) {
    HostServices& host = Host();
    if (!HasActionRecorder(host)) return;
    CWActionParamType type = nullptr;
    if (host.actionNewParamType(&type) != CW_OK) return;
    for (const ParameterKey& key : kParameterKeys) {
        // A key the recorder refused only shows less in the action's list.
        (void)host.actionAddParamKey(type, key.key, key.label, key.type, kShowParameter);
    }
    void* block = nullptr;
    if (host.blockAllocate(kEventBlockSize, "", &block) == CW_OK && block != nullptr) {
        std::memcpy(block, kEventName, std::strlen(kEventName) + 1);
        // Refused, the command cannot be recorded; it works as ever from its menu item.
        (void)host.actionAdd(kEventName, kEventTitle, kEventVersion, 0, 0, message->plugin, block, type);
    }
    host.actionReleaseParamType(type);
}

void JoinPathsCommand::doAction(CWActionMessage* message) {
    if (message->eventName == nullptr || std::strcmp(message->eventName, kEventName) != 0) return;
    HostServices& host = Host();
    // The preview is no part of the action: it starts as the user last left it. A host playing
    // the action back has the recorder, so a setting it cannot hand over fails the playback
    // rather than letting it answer success for a join it never made.
    JoinOptions options = LoadJoinOptions();
    const CWActionParamValue values = message->params;
    options.weldThreshold = ReadReal(host, values, kWeldThresholdKey);
    options.connectActive = ReadBoolean(host, values, kConnectActiveKey);
    options.connectThreshold = ReadReal(host, values, kConnectThresholdKey);
    options.connectSmooth = ReadBoolean(host, values, kConnectSmoothKey);
    ExecuteJoin(message, options, message->showDialog != 0);
}

void JoinPathsCommand::ExecuteJoin(CWActionMessage* message, JoinOptions options, bool showDialog) {
    HostServices& host = Host();
    SelectionAnswer answer;
    ai::Check(engine_.CollectCandidates(host, answer));
    if (engine_.hasSources()) {
        if (showDialog) {
            JoinOptions edited = options;
            const int32_t closedBy = RunJoinDialog(host, engine_, message->d.plugin, edited);
            if (closedBy == CW_ITEM_OK) {
                engine_.RunJoin(host, edited);
                engine_.Commit(host);
            }
        } else {
            engine_.RunJoin(host, options);
            engine_.Commit(host);
        }
    }
    answer.release();
}

}  // namespace MenuCommands

// The Join Paths engine on host art: which selected paths take part, the joined paths it builds
// beside them, the live preview while the dialog is open and the final replacement.
//
// The sources are never changed while joining: each chain is a duplicate of its first path that
// takes on the others' anchors, so a preview can be thrown away and a failure leaves the
// document's own paths as they were. A path that joins nothing and does not close is left
// alone (no copy takes its place), so a run that joins nothing changes nothing.
#pragma once

#include "cw_base.h"
#include "geometry/chaining.h"
#include "geometry/path_join.h"

#include <vector>

class HostServices;

namespace MenuCommands {

// The parameters of one run.
struct JoinOptions {
    double weldThreshold = 0;  // points
    bool connectActive = false;
    double connectThreshold = 0;  // points
    bool connectSmooth = false;
    bool preview = false;  // the dialog shows the result live; not used by the joining

    geometry::GapRules gapRules() const { return {weldThreshold, connectActive, connectThreshold, connectSmooth}; }
};

// One selected open path.
struct JoinCandidate {
    CWArt art = nullptr;
    geometry::ChainEnds ends;  // its first and last anchor
};

// The host's answer to the selection query, released when the command is done with it.
class SelectionAnswer {
public:
    SelectionAnswer() = default;
    ~SelectionAnswer();  // releases a list still held, ignoring the host's answer
    SelectionAnswer(const SelectionAnswer&) = delete;
    SelectionAnswer& operator=(const SelectionAnswer&) = delete;

    CWArt** out() noexcept { return &list_; }
    // Releases the list; the host's failure is thrown as ai::Error.
    void release();

private:
    CWArt* list_ = nullptr;
};

class JoinEngine {
public:
    // Forgets the lists (no art is touched) and takes the selected open paths of two anchors or
    // more, topmost first. Returns the selection query's code (nothing is collected when it
    // failed); the failure of any later host call is thrown as ai::Error.
    CWResult CollectCandidates(HostServices& host, SelectionAnswer& answer);
    bool hasSources() const noexcept { return !sources_.empty(); }
    const std::vector<JoinCandidate>& sources() const noexcept { return sources_; }

    // Removes the preview, then, when options.preview is set, joins again and hides the sources
    // that went into a joined path.
    void RefreshPreview(HostServices& host, const JoinOptions& options);
    // Deletes the joined paths; the sources are shown and selected again.
    void ClearPreview(HostServices& host);
    // Builds the joined paths beside the sources and selects them. On failure the paths built so
    // far are deleted before the error goes on.
    void RunJoin(HostServices& host, const JoinOptions& options);
    // Deletes the sources that went into a joined path and keeps the joined paths, selected; the
    // paths left alone stay as they are. All lists are emptied.
    void Commit(HostServices& host);

private:
    void BuildChains(HostServices& host, const geometry::JoinPlan& plan, const geometry::GapRules& rules);

    std::vector<JoinCandidate> sources_;  // in chaining order
    std::vector<CWArt> results_;          // one per chain that changed, in the order they were started
    std::vector<CWArt> joined_;           // the sources that went into results_
};

}  // namespace MenuCommands

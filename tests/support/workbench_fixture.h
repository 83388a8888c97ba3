// What tests share to drive the module in the workbench: a temporary folder, a Workbench whose
// preference store lives there (nothing is read from the user's home), the built module, and
// small builders for documents.
#pragma once

#include "workbench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace cwtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The built module (curvewright-plugin); empty when the build has none.
std::filesystem::path modulePath();

// Options for a test Workbench: preferences in `preferencesFile`, diagnostics collected in
// `diagnostics` (when given) instead of printed.
wb::Options testOptions(const std::filesystem::path& preferencesFile, std::vector<std::string>* diagnostics = nullptr);

// A Workbench with a temporary preference store and the built module loaded. Tests that derive
// from it are skipped when the build has no module.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    wb::Workbench& bench() { return *workbench_; }
    const std::filesystem::path& preferencesFile() const { return preferencesFile_; }
    // Diagnostics the workbench reported (damaged store, misuse of the host API).
    const std::vector<std::string>& reported() const { return diagnostics_; }
    // A new Workbench on the same preference store, e.g. to check what a second run reads.
    // The current one must have unloaded its module first (only one may hold it).
    std::unique_ptr<wb::Workbench> secondWorkbench();

    TempDir temp_;
    std::filesystem::path preferencesFile_;
    std::vector<std::string> diagnostics_;
    std::unique_ptr<wb::Workbench> workbench_;
};

// ---- document builders ----

// An anchor with retracted handles (a corner).
CWPathSegment corner(float x, float y);
// A smooth anchor with the given handles.
CWPathSegment smooth(CWRealPoint anchor, CWRealPoint in, CWRealPoint out);

// A path through the points (corners) on the current layer, or on `layer` when not 0; returns
// its id.
wb::ArtId addPath(wb::Document& document, const std::vector<CWRealPoint>& points, bool closed = false,
                  wb::LayerId layer = 0);
// A path of the given anchors.
wb::ArtId addSegments(wb::Document& document, const std::vector<CWPathSegment>& segments, bool closed = false,
                      wb::LayerId layer = 0);
// A group or compound path holding the given art (moved into it, keeping their order).
wb::ArtId addContainer(wb::Document& document, int16_t type, const std::vector<wb::ArtId>& members);

const wb::Art& artOf(const wb::Workbench& bench, wb::ArtId id);
// What is selected of art: its selection bits and its anchors' states.
const wb::SelectionMark& markOf(const wb::Workbench& bench, wb::ArtId id);
// The states of a path's anchors, one for each (those without a state of their own: none).
std::vector<int16_t> anchorStates(const wb::Document& document, wb::ArtId id);

}  // namespace cwtest

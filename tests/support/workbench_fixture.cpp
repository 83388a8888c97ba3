/*
 * Sets up what a module test runs in and builds the documents it works on. SetUp finds the built
 * module, then makes a workbench with its preferences in the test's temporary folder and loads the
 * module; TearDown destroys the workbench while that folder still exists. The builders rest on one
 * another: addPath turns points into corners for addSegments, and addContainer moves art that is
 * already stored under a new parent.
 */
#include "workbench_fixture.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace cwtest {

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("cw-test-" + std::to_string(random()));
        // create_directory answers false when the name is taken, so a folder that already exists
        // is never adopted and later deleted; the loop then draws another number.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder under " + base.string());
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path modulePath() {
#ifdef CW_MODULE_PATH
    return CW_MODULE_PATH;
#else
    return {};
#endif
}

wb::Options testOptions(const std::filesystem::path& preferencesFile, std::vector<std::string>* diagnostics) {
    wb::Options options;
    options.preferencesPath = preferencesFile;
    // The callback keeps the bare pointer, so the list must outlive the workbench; in ModuleTest
    // it is declared before workbench_ and so destroyed after it.
    if (diagnostics != nullptr)
        options.diagnostic = [diagnostics](const std::string& text) { diagnostics->push_back(text); };
    return options;
}

void ModuleTest::SetUp() {
    const std::filesystem::path module = modulePath();
    // The skip returns from SetUp with workbench_ still null; TearDown runs all the same, and
    // resetting null does nothing.
    if (module.empty() || !std::filesystem::exists(module)) GTEST_SKIP() << "the build has no plug-in module";
    preferencesFile_ = temp_.path() / "preferences.json";
    workbench_ = std::make_unique<wb::Workbench>(testOptions(preferencesFile_, &diagnostics_));
    workbench_->loadModule(module);
}

void ModuleTest::TearDown() { workbench_.reset(); }

std::unique_ptr<wb::Workbench> ModuleTest::secondWorkbench() {
    return std::make_unique<wb::Workbench>(testOptions(preferencesFile_, &diagnostics_));
}

CWPathSegment corner(float x, float y) { return wb::cornerSegment(x, y); }

CWPathSegment smooth(CWRealPoint anchor, CWRealPoint in, CWRealPoint out) {
    CWPathSegment segment{};
    segment.anchor = anchor;
    segment.in = in;
    segment.out = out;
    segment.corner = 0;
    return segment;
}

wb::ArtId addSegments(wb::Document& document, const std::vector<CWPathSegment>& segments, bool closed,
                      wb::LayerId layer) {
    wb::Art path;
    path.type = CW_ART_PATH;
    path.segments = segments;
    path.closed = closed;
    path.paint = wb::defaultPaint();
    const wb::ArtId id = wb::addArt(document, path, layer != 0 ? layer : document.currentLayer);
    wb::Art& stored = document.art.at(id);
    stored.svgId = wb::freshSvgId(document, stored);
    return id;
}

wb::ArtId addPath(wb::Document& document, const std::vector<CWRealPoint>& points, bool closed, wb::LayerId layer) {
    std::vector<CWPathSegment> segments;
    for (const CWRealPoint& p : points) segments.push_back(corner(p.x, p.y));
    return addSegments(document, segments, closed, layer);
}

wb::ArtId addContainer(wb::Document& document, int16_t type, const std::vector<wb::ArtId>& members) {
    if (members.empty()) throw std::invalid_argument("addContainer needs members");
    const wb::Art& first = document.art.at(members.front());
    // Layer and parent are copied out, so nothing reads through `first` once addArt has inserted
    // the container.
    const wb::LayerId layer = first.layer;
    const wb::ArtId parent = first.parent;
    wb::Art container;
    container.type = type;
    container.paint = wb::defaultPaint();
    const wb::ArtId id = wb::addArt(document, container, layer, parent);
    wb::Art& stored = document.art.at(id);
    stored.svgId = wb::freshSvgId(document, stored);
    for (wb::ArtId member : members) {
        wb::Art& art = document.art.at(member);
        // Asked for while art.parent still names the old parent, so the member is erased from the
        // list it is leaving.
        std::vector<wb::ArtId>* siblings = wb::siblingsOf(document, art);
        siblings->erase(std::remove(siblings->begin(), siblings->end(), member), siblings->end());
        art.parent = id;
        document.art.at(id).children.push_back(member);
    }
    return id;
}

const wb::Art& artOf(const wb::Workbench& bench, wb::ArtId id) {
    const wb::Art* art = wb::findArt(bench.document(), id);
    if (art == nullptr) throw std::runtime_error("no art " + std::to_string(id));
    return *art;
}

const wb::SelectionMark& markOf(const wb::Workbench& bench, wb::ArtId id) {
    // Called for its exception on an unknown id.
    artOf(bench, id);
    return bench.document().art.mark(id);
}

std::vector<int16_t> anchorStates(const wb::Document& document, wb::ArtId id) {
    std::vector<int16_t> states = document.art.mark(id).anchors;
    // A mark with two states for four anchors gets two more CW_SEGSEL_NONE.
    states.resize(document.art.at(id).segments.size(), CW_SEGSEL_NONE);
    return states;
}

}  // namespace cwtest

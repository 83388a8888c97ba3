// Golden files of tool behaviour, through the real `curvewright` program and the real module.
//
// Every case in cases/ is a gesture script NAME.cws, optionally the drawing it starts from
// (NAME.in.svg; otherwise the empty page), the drawing it must write (NAME.out.svg, compared byte
// for byte) and what it must send (NAME.trace.txt: per script line, each message's selector,
// result, cursor and undo texts, taken from the JSONL trace so that trace fields nobody looks at
// here can change without touching the goldens).
//
//   CURVEWRIGHT_UPDATE_GOLDEN=1   rewrite the expected files from what the runs produced
//
// A byte comparison only says "as before"; the GoldenMeaning tests say what is right: the
// anchors lie on the circle the gesture defines, the arc turns the way it should, and so on.
#include "golden_cases.h"
#include "script/script.h"
#include "support/text_file.h"
#include "svg/svg_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCases = CW_GOLDEN_CASES;

// Lines of unchanged text shown around each difference.
constexpr size_t kDiffContext = 2;
// Width of the message column of a trace summary, so the numbers line up.
constexpr size_t kSelectorColumn = 18;

// ---- files and the program --------------------------------------------------------------------

using cwtest::ReadText;
using cwtest::WriteText;

// One word for /bin/sh, whatever the path holds.
std::string ShellWord(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Updating() {
    const char* value = std::getenv("CURVEWRIGHT_UPDATE_GOLDEN");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::vector<std::string> CaseNames() { return cwtest::GoldenCaseNames(kCases); }

struct Outcome {
    int exit = -1;
    std::string err;
    std::string svg;    // what --out received
    std::string trace;  // what --trace received, JSONL
};

// Runs cases/NAME.cws (on NAME.in.svg when there is one) in a scratch folder of its own, with a
// preference file of its own, so that parallel tests and the user's settings stay apart.
Outcome RunCase(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("cw-golden-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path input = kCases / (name + ".in.svg");
    std::string command = ShellWord(CW_CURVEWRIGHT) + " run " + ShellWord((kCases / (name + ".cws")).string());
    if (fs::exists(input)) command += " --in " + ShellWord(input.string());
    command += " --out " + ShellWord((folder / "out.svg").string()) + " --trace " +
               ShellWord((folder / "trace.jsonl").string()) + " --preferences " +
               ShellWord((folder / "preferences.json").string()) + " >/dev/null 2>" +
               ShellWord((folder / "stderr.txt").string());
    const int status = std::system(command.c_str());
    Outcome run;
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadText(folder / "stderr.txt");
    run.svg = ReadText(folder / "out.svg");
    run.trace = ReadText(folder / "trace.jsonl");
    fs::remove_all(folder);
    return run;
}

// ---- the trace summary ------------------------------------------------------------------------

// A heading per script line that sent messages, then one line per message, for example
//   line 13: click 400 300
//     AI Mouse Up       result 0  cursor 16011  undo "Undo Arc" / "Redo Arc"  undo step "Undo Arc"
// The undo texts and the undo step appear only when the message set them or made one. Records of
// what the workbench did on its own (undo, redo, select) carry their caller: "Workbench Undo".
std::string TraceSummary(const std::string& jsonl, const wb::Script& script) {
    std::map<int, std::string> steps;
    for (const wb::ScriptStep& step : script.steps) steps[step.line] = step.source;
    std::ostringstream out;
    std::istringstream records(jsonl);
    std::string text;
    int lastLine = -1;
    while (std::getline(records, text)) {
        const nlohmann::json record = nlohmann::json::parse(text);
        const int line = record.at("line").get<int>();
        if (line != lastLine) {
            const auto step = steps.find(line);
            out << "line " << line << ": " << (step == steps.end() ? std::string("?") : step->second) << "\n";
            lastLine = line;
        }
        const std::string caller = record.at("caller").get<std::string>();
        std::string label = (caller == "AI Tool" ? "" : caller + " ") + record.at("selector").get<std::string>();
        label.resize(std::max(label.size() + 2, kSelectorColumn), ' ');
        out << "  " << label << "result " << record.at("resultText").get<std::string>() << "  cursor "
            << record.at("cursor").get<int>();
        const std::string undo = record.at("undoText").get<std::string>();
        const std::string redo = record.at("redoText").get<std::string>();
        if (!undo.empty() || !redo.empty()) out << "  undo \"" << undo << "\" / \"" << redo << "\"";
        const std::string undoStep = record.at("undoStep").get<std::string>();
        if (!undoStep.empty()) out << "  undo step \"" << undoStep << "\"";
        out << "\n";
    }
    return out.str();
}

// ---- differences ------------------------------------------------------------------------------

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A unified diff of two small texts (longest common subsequence, kDiffContext lines around each
// change), "-" for the expected lines, "+" for the actual ones.
std::string LineDiff(const std::string& expectedText, const std::string& actualText) {
    const std::vector<std::string> a = SplitLines(expectedText), b = SplitLines(actualText);
    std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    struct Edit {
        char kind;    // ' ', '-', '+'
        size_t i, j;  // positions in a and b before this edit
    };
    std::vector<Edit> edits;
    for (size_t i = 0, j = 0; i < a.size() || j < b.size();) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            edits.push_back({' ', i++, j++});
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            edits.push_back({'-', i++, j});
        } else {
            edits.push_back({'+', i, j++});
        }
    }
    std::ostringstream out;
    for (size_t k = 0; k < edits.size();) {
        if (edits[k].kind == ' ') {
            ++k;
            continue;
        }
        // A hunk: from kDiffContext before this change to kDiffContext after the last change that
        // lies within 2 * kDiffContext unchanged lines of the previous one.
        const size_t first = k >= kDiffContext ? k - kDiffContext : 0;
        size_t last = k, quiet = 0;
        for (size_t m = k; m < edits.size() && quiet <= 2 * kDiffContext; ++m) {
            if (edits[m].kind == ' ') {
                ++quiet;
            } else {
                quiet = 0;
                last = m;
            }
        }
        const size_t end = std::min(edits.size(), last + kDiffContext + 1);
        size_t fromA = 0, fromB = 0;
        for (size_t m = first; m < end; ++m) {
            fromA += edits[m].kind != '+';
            fromB += edits[m].kind != '-';
        }
        out << "@@ -" << edits[first].i + 1 << "," << fromA << " +" << edits[first].j + 1 << "," << fromB << " @@\n";
        for (size_t m = first; m < end; ++m) {
            const Edit& e = edits[m];
            out << e.kind << (e.kind == '+' ? b[e.j] : a[e.i]) << "\n";
        }
        k = end;
    }
    return out.str();
}

// Compares a produced text with its expected file, or (updating) writes the file.
void Compare(const fs::path& expectedFile, const std::string& actual) {
    const bool present = fs::exists(expectedFile);
    const std::string expected = present ? ReadText(expectedFile) : std::string();
    if (present && expected == actual) return;
    if (Updating()) {
        WriteText(expectedFile, actual);
        std::cout << "updated " << expectedFile.string() << "\n";
        return;
    }
    if (!present) {
        ADD_FAILURE() << expectedFile.string() << " does not exist; CURVEWRIGHT_UPDATE_GOLDEN=1 writes it";
        return;
    }
    std::string diff = LineDiff(expected, actual);
    if (diff.empty()) diff = "(the lines agree: the texts differ in line endings or the final newline)\n";
    ADD_FAILURE() << expectedFile.string() << " differs from what the run produced:\n--- expected\n+++ actual\n"
                  << diff << "(CURVEWRIGHT_UPDATE_GOLDEN=1 accepts the change.)";
}

// ---- the golden comparison --------------------------------------------------------------------

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesItsGoldenFiles) {
    const std::string name = GetParam();
    const Outcome run = RunCase(name);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const wb::Script script = wb::ReadScriptFile(kCases / (name + ".cws"));
    Compare(kCases / (name + ".out.svg"), run.svg);
    Compare(kCases / (name + ".trace.txt"), TraceSummary(run.trace, script));
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, ::testing::ValuesIn(CaseNames()), TestName);

// ---- by meaning -------------------------------------------------------------------------------

// Coordinates are single precision: below 1024 points one step is 2^-14 (6.1e-5 points), and a
// point on a curve computed from them may be off by about as much again. Two steps.
const double kCoordinateSlack = 2.0 * std::ldexp(1.0, -14);
// Angles between anchors measured from those coordinates, at a radius of 100 points.
constexpr double kAngleSlack = 1e-5;
constexpr double kPi = std::numbers::pi;

struct Point {
    double x = 0, y = 0;
};
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Length(Point a) { return std::hypot(a.x, a.y); }
Point Of(CWRealPoint p) { return {p.x, p.y}; }

struct Piece {
    Point p0, p1, p2, p3;
    Point Middle() const { return {(p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8}; }
};

// The cubic pieces of a path, the closing one last.
std::vector<Piece> Pieces(const wb::Art& path) {
    std::vector<Piece> pieces;
    const auto& s = path.segments;
    const size_t count = path.closed ? s.size() : s.size() - 1;
    for (size_t k = 0; k < count && s.size() > 1; ++k) {
        const CWPathSegment& from = s[k];
        const CWPathSegment& to = s[(k + 1) % s.size()];
        pieces.push_back({Of(from.anchor), Of(from.out), Of(to.in), Of(to.anchor)});
    }
    return pieces;
}

// The angle from a to b as seen from the centre, in (-pi, pi]: positive counter-clockwise.
double Turn(Point centre, Point a, Point b) {
    return std::atan2(Cross(a - centre, b - centre), Dot(a - centre, b - centre));
}

struct Circle {
    Point centre;
    double radius = 0;
};

// Every anchor and the middle of every piece lies on the circle; each piece turns by at most a
// quarter (plus the 0.01 the arc splitting allows), and always the same way. Returns the whole turn.
double ExpectArcOn(const wb::Art& path, Circle circle) {
    double total = 0;
    const std::vector<Piece> pieces = Pieces(path);
    EXPECT_FALSE(pieces.empty());
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        SCOPED_TRACE("piece " + std::to_string(k));
        EXPECT_NEAR(Length(piece.p0 - circle.centre), circle.radius, kCoordinateSlack);
        EXPECT_NEAR(Length(piece.p3 - circle.centre), circle.radius, kCoordinateSlack);
        EXPECT_NEAR(Length(piece.Middle() - circle.centre), circle.radius, kCoordinateSlack);
        const double turn = Turn(circle.centre, piece.p0, piece.p3);
        EXPECT_LE(std::abs(turn), kPi / 2 + 0.01 + kAngleSlack);
        if (k > 0) {
            EXPECT_EQ(turn > 0, total > 0) << "the arc changes its turning direction";
        }
        total += turn;
    }
    return total;
}

bool HasAnchorNear(const wb::Art& path, Point p) {
    for (const CWPathSegment& s : path.segments)
        if (Length(Of(s.anchor) - p) <= kCoordinateSlack) return true;
    return false;
}

// The paths of the case's output that its input did not have.
std::vector<wb::Art> NewPaths(const std::string& name, const Outcome& run) {
    std::set<std::string> old;
    const fs::path input = kCases / (name + ".in.svg");
    if (fs::exists(input))
        for (const auto& [id, art] : wb::ReadSvgFile(input).art) old.insert(art.svgId);
    std::vector<wb::Art> paths;
    for (const auto& [id, art] : wb::ReadSvgText(run.svg, name + " output").art)
        if (art.type == CW_ART_PATH && !old.contains(art.svgId)) paths.push_back(art);
    return paths;
}

std::vector<wb::Art> NewPathsOf(const std::string& name) {
    const Outcome run = RunCase(name);
    EXPECT_EQ(run.exit, 0) << run.err;
    return NewPaths(name, run);
}

bool Equal(CWRealPoint a, CWRealPoint b) { return a.x == b.x && a.y == b.y; }

const Circle kUnitTimes100{{400, 400}, 100};

TEST(GoldenMeaning, AnArcByThreePointsRunsCounterClockwiseFromTheStartThroughTheThirdPointToTheEnd) {
    for (const char* name : {"arc-three-points-clicks", "arc-three-points-drag"}) {
        SCOPED_TRACE(name);
        const std::vector<wb::Art> paths = NewPathsOf(name);
        ASSERT_EQ(paths.size(), 1u);
        const wb::Art& arc = paths[0];
        EXPECT_FALSE(arc.closed);
        ASSERT_GE(arc.segments.size(), 2u);
        // The ends are the points placed, exactly, with their outer handles retracted.
        const CWPathSegment& first = arc.segments.front();
        const CWPathSegment& last = arc.segments.back();
        EXPECT_TRUE(Equal(first.anchor, {300, 400}));
        EXPECT_TRUE(Equal(last.anchor, {500, 400}));
        EXPECT_TRUE(Equal(first.in, first.anchor));
        EXPECT_TRUE(Equal(last.out, last.anchor));
        // Half a circle counter-clockwise from (300, 400): through (400, 300), a quarter on.
        EXPECT_NEAR(ExpectArcOn(arc, kUnitTimes100), kPi, kAngleSlack);
        EXPECT_NEAR(Turn(kUnitTimes100.centre, {300, 400}, {400, 300}), kPi / 2, kAngleSlack);
    }
}

TEST(GoldenMeaning, AnArcStartEndDirectionLeavesTheStartTowardsTheDirectionPoint) {
    const std::vector<wb::Art> paths = NewPathsOf("arc-start-end-direction");
    ASSERT_EQ(paths.size(), 1u);
    const wb::Art& arc = paths[0];
    EXPECT_FALSE(arc.closed);
    ASSERT_GE(arc.segments.size(), 2u);
    EXPECT_TRUE(Equal(arc.segments.front().anchor, {300, 400}));
    EXPECT_TRUE(Equal(arc.segments.back().anchor, {500, 400}));
    EXPECT_NEAR(ExpectArcOn(arc, kUnitTimes100), kPi, kAngleSlack);
    // The first handle points from the start at (300, 300), straight down.
    const Point start = Of(arc.segments.front().anchor);
    const Point handle = Of(arc.segments.front().out) - start;
    const Point direction = Point{300, 300} - start;
    EXPECT_NEAR(Cross(handle, direction) / (Length(handle) * Length(direction)), 0.0, kAngleSlack);
    EXPECT_GT(Dot(handle, direction), 0.0);
}

TEST(GoldenMeaning, ACircleByTwoPointsHasFourAnchorsOnTheCircleOfThatDiameter) {
    const std::vector<wb::Art> paths = NewPathsOf("circle-two-points");
    ASSERT_EQ(paths.size(), 1u);
    const wb::Art& circle = paths[0];
    EXPECT_TRUE(circle.closed);
    EXPECT_EQ(circle.segments.size(), 4u);
    EXPECT_NEAR(ExpectArcOn(circle, kUnitTimes100), 2 * kPi, kAngleSlack);
    EXPECT_TRUE(HasAnchorNear(circle, {300, 400}));
    EXPECT_TRUE(HasAnchorNear(circle, {500, 400}));
}

TEST(GoldenMeaning, ACircleByThreePointsHasAnAnchorAtEachPointAndAtMostAQuarterTurnBetweenAnchors) {
    const std::vector<wb::Art> paths = NewPathsOf("circle-three-points");
    ASSERT_EQ(paths.size(), 1u);
    const wb::Art& circle = paths[0];
    EXPECT_TRUE(circle.closed);
    // Gaps of 73.7, 143.1 and 143.1 degrees: the two wide ones get a quarter-turn anchor each.
    EXPECT_EQ(circle.segments.size(), 5u);
    EXPECT_NEAR(ExpectArcOn(circle, kUnitTimes100), 2 * kPi, kAngleSlack);
    for (const Point p : {Point{460, 480}, Point{340, 480}, Point{400, 300}})
        EXPECT_TRUE(HasAnchorNear(circle, p)) << p.x << ", " << p.y;
}

TEST(GoldenMeaning, TheCurvatureCircleOfACircularArcIsThatArcsCircle) {
    const std::vector<wb::Art> paths = NewPathsOf("curvature-circle-on-arc");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].closed);
    EXPECT_NEAR(ExpectArcOn(paths[0], Circle{{100, 100}, 100}), 2 * kPi, kAngleSlack);
}

TEST(GoldenMeaning, AClickOnAStraightLineWithTheCurvatureToolLeavesTheDrawingAsItWas) {
    const Outcome run = RunCase("curvature-circle-on-line");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.svg, ReadText(kCases / "curvature-circle-on-line.in.svg"));
}

TEST(GoldenMeaning, UndoTakesTheArcAwayAndRedoBringsTheSameArcBack) {
    const Outcome undone = RunCase("arc-undo");
    ASSERT_EQ(undone.exit, 0) << undone.err;
    EXPECT_TRUE(wb::ReadSvgText(undone.svg, "arc-undo output").art.empty()) << undone.svg;
    const Outcome redone = RunCase("arc-undo-redo");
    ASSERT_EQ(redone.exit, 0) << redone.err;
    const Outcome drawn = RunCase("arc-three-points-clicks");
    ASSERT_EQ(drawn.exit, 0) << drawn.err;
    EXPECT_EQ(redone.svg, drawn.svg);
}

// The centres of the trim highlight's end markers (its outer squares) drawn after the step on
// script line `line`, in view pixels; on these pages view y = page height − artwork y.
std::vector<Point> TrimMarkersAfterLine(const Outcome& run, int line) {
    std::vector<Point> centres;
    std::istringstream records(run.trace);
    std::string text;
    while (std::getline(records, text)) {
        const nlohmann::json record = nlohmann::json::parse(text);
        if (record.at("line").get<int>() != line) continue;
        centres.clear();
        const auto drawn = record.at("annotations").find("CWR Trim");
        if (drawn == record.at("annotations").end()) continue;
        for (const nlohmann::json& primitive : *drawn) {
            if (primitive.at("kind") != "rect" || primitive.at("colorCode").get<int>() != 0) continue;
            const auto& r = primitive.at("rect");
            centres.push_back(
                {(r[0].get<double>() + r[2].get<double>()) / 2, (r[1].get<double>() + r[3].get<double>()) / 2});
        }
    }
    return centres;
}

TEST(GoldenMeaning, TheTrimHighlightRunsFromTheCrossingToTheEndUnderThePointer) {
    const Outcome run = RunCase("trim-line-crossed-once");
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::vector<Point> markers = TrimMarkersAfterLine(run, 6);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_NEAR(Length(markers[0] - Point{400, 200}), 0, 1);
    EXPECT_NEAR(Length(markers[1] - Point{500, 200}), 0, 1);
}

TEST(GoldenMeaning, AClosedPathCrossedOnceIsNeverHighlightedNorChanged) {
    const Outcome run = RunCase("trim-closed-crossed-once");
    ASSERT_EQ(run.exit, 0) << run.err;
    for (const int line : {6, 7, 8, 9}) EXPECT_TRUE(TrimMarkersAfterLine(run, line).empty()) << line;
    EXPECT_EQ(run.svg, ReadText(kCases / "trim-closed-crossed-once.in.svg"));
}

// Both pieces keep the red line's paint; their new ends lie on the cutters.
TEST(GoldenMeaning, ALineCutInTwoKeepsItsPaintOnBothPieces) {
    const Outcome run = RunCase("trim-line-crossed-twice");
    ASSERT_EQ(run.exit, 0) << run.err;
    const wb::Document out = wb::ReadSvgText(run.svg, "trim-line-crossed-twice output");
    std::vector<const wb::Art*> red;
    for (const auto& [id, art] : out.art)
        if (art.paint == out.art.begin()->second.paint) red.push_back(&art);
    ASSERT_EQ(red.size(), 2u);
    std::vector<double> ends;
    for (const wb::Art* piece : red) {
        ASSERT_EQ(piece->segments.size(), 2u);
        for (const CWPathSegment& s : piece->segments) {
            EXPECT_EQ(s.anchor.y, 200);
            ends.push_back(s.anchor.x);
        }
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<double>{100, 200, 400, 500}));
}

}  // namespace

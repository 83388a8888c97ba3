// The orient tool tests' fixture: the stored axis in the document's dictionary, the worked
// example's square and the gestures the tests play.
#pragma once

#include "script_case.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cwtest {

inline constexpr const char* kOrient = "CWR Orient";
inline constexpr const char* kOptionsDialog = "ToolOrientOptions";
inline constexpr const char* kStartX = "Curvewright_Orient_Axis_Start_X";
inline constexpr const char* kStartY = "Curvewright_Orient_Axis_Start_Y";
inline constexpr const char* kEndX = "Curvewright_Orient_Axis_End_X";
inline constexpr const char* kEndY = "Curvewright_Orient_Axis_End_Y";

// Modifier keys of the workbench's event record.
inline constexpr uint16_t kCapsLock = CW_MOD_CAPSLOCK;
inline constexpr uint16_t kCommand = CW_MOD_COMMAND;
inline constexpr uint16_t kShift = CW_MOD_SHIFT;
inline constexpr uint16_t kOption = CW_MOD_OPTION;

struct Axis {
    P start;
    P end;
};

using Map = std::function<P(P)>;

inline P Identity(P p) { return p; }

inline const std::vector<P> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class Orient : public ToolTest {
protected:
    void setAxis(Axis axis) {
        std::map<std::string, double>& entries = bench().mutableDocument().dictionary;
        entries[kStartX] = axis.start.x;
        entries[kStartY] = axis.start.y;
        entries[kEndX] = axis.end.x;
        entries[kEndY] = axis.end.y;
    }

    std::optional<Axis> axis() {
        const std::map<std::string, double>& entries = bench().document().dictionary;
        for (const char* key : {kStartX, kStartY, kEndX, kEndY}) {
            if (entries.count(key) == 0) return std::nullopt;
        }
        return Axis{{entries.at(kStartX), entries.at(kStartY)}, {entries.at(kEndX), entries.at(kEndY)}};
    }

    void expectAxis(Axis expected) {
        const std::optional<Axis> stored = axis();
        ASSERT_TRUE(stored.has_value()) << "no axis stored";
        EXPECT_NEAR(stored->start.x, expected.start.x, kFloatSlack);
        EXPECT_NEAR(stored->start.y, expected.start.y, kFloatSlack);
        EXPECT_NEAR(stored->end.x, expected.end.x, kFloatSlack);
        EXPECT_NEAR(stored->end.y, expected.end.y, kFloatSlack);
    }

    wb::ArtId addPolygon(const std::vector<P>& points, P offset = {0, 0}) {
        std::vector<CWPathSegment> segments;
        for (const P point : points) segments.push_back(Corner(point + offset));
        return addPath(segments, true);
    }

    // Every anchor and handle of the path is the image of the original points under `map`.
    void expectPath(wb::ArtId id, const std::vector<P>& original, const Map& map) {
        const wb::Art& path = art(id);
        ASSERT_EQ(path.segments.size(), original.size());
        for (size_t k = 0; k < original.size(); ++k) {
            SCOPED_TRACE("anchor " + std::to_string(k));
            const P expected = map(original[k]);
            for (const CWRealPoint point : {path.segments[k].anchor, path.segments[k].in, path.segments[k].out}) {
                EXPECT_NEAR(point.x, expected.x, kFloatSlack);
                EXPECT_NEAR(point.y, expected.y, kFloatSlack);
            }
        }
    }

    // A press, drags along the way and the release at the last point.
    void gesture(const std::vector<P>& points, uint16_t modifiers = 0) {
        move(points.front());
        down(points.front(), modifiers);
        for (size_t k = 1; k < points.size(); ++k) drag(points[k], modifiers);
        up(points.back(), modifiers);
    }

    // The axis (0, 0)→(10, 0), the square selected and the tool chosen: the worked example's
    // start. Returns the square.
    wb::ArtId startWithSelectedSquare() {
        setAxis({{0, 0}, {10, 0}});
        const wb::ArtId square = addPolygon(kSquare);
        bench().select({square});
        select(kOrient);
        return square;
    }

    // Two squares side by side, both selected, on the worked example's axis, the tool chosen.
    std::vector<wb::ArtId> startWithTwoSelectedSquares() {
        setAxis({{0, 0}, {10, 0}});
        const std::vector<wb::ArtId> squares{addPolygon(kSquare), addPolygon(kSquare, {20, 0})};
        bench().select(squares);
        select(kOrient);
        return squares;
    }

    // The pointer brought to `at` and pressed there: the start of every drag.
    void press(P at, uint16_t modifiers = 0) {
        move(at, modifiers);
        down(at, modifiers);
    }

    // The same on a new document, with "Scale artwork" as given: one case of a table.
    wb::ArtId startAnewWithSelectedSquare(bool scale = true) {
        bench().newDocument();
        bench().setSnapping(false);
        setScaleArtwork(scale);
        return startWithSelectedSquare();
    }

    // The axis lines the annotation drew in the last draw round.
    size_t linesDrawn() { return OfKind(drawn(kOrient), wb::Primitive::Kind::Line).size(); }

    void setScaleArtwork(bool on) { bench().setPreference("Curvewright", "OrientScaleArtwork", on); }
};

}  // namespace cwtest

/*
 * Turns SVG path data into subpaths of nodes, each an anchor with an incoming and an outgoing
 * handle, and elliptical arcs into cubic pieces. PathBuilder makes one pass over the text: Run
 * picks the command, RunCommand reads one set of arguments, and LineTo, CubicTo and Close build up
 * the last subpath. Quadratics and arcs both end as calls of CubicTo. The current point, the
 * subpath's start and the last control points carry over between commands, so the order of their
 * updates matters.
 */
#include "path_data.h"

#include "svg_numbers.h"

#include <cmath>
#include <cstdlib>

namespace wb {

namespace {

const double kPi = std::acos(-1.0);
// An arc is cut into pieces of at most a quarter turn: the cubic approximation of a quarter
// circle is off by less than 0.03 % of the radius.
const double kMaxArcPieceAngle = kPi / 2;
// A sweep this much over a whole number of quarter turns still fits that many pieces (rounding
// of the centre computation must not add a sliver piece).
constexpr double kArcPieceSlack = 1e-9;

bool IsCommandLetter(char ch) {
    switch (ch) {
        case 'M': case 'm': case 'Z': case 'z': case 'L': case 'l': case 'H': case 'h':
        case 'V': case 'v': case 'C': case 'c': case 'S': case 's': case 'Q': case 'q':
        case 'T': case 't': case 'A': case 'a':
            return true;
        default:
            return false;
    }
}

// Signed angle from u to v in radians, between -pi and pi, out of their cross and dot products, so
// the vectors need no unit length. It is positive from +x towards +y: (1,0) to (0,1) gives
// atan2(1, 0), a quarter turn.
double AngleBetween(Point2d u, Point2d v) {
    return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
}

// Walks the data once, building subpaths; the first problem stops it.
class PathBuilder {
public:
    explicit PathBuilder(std::string_view data) : data_(data) {}

    // Good for one call, since Finish moves the result out. Blank data gives no subpaths and no
    // error. Otherwise the first letter is known to be M or m when the loop starts, so arguments
    // never arrive before a command.
    PathData Run() {
        SkipSpaces(data_, pos_);
        if (pos_ < data_.size() && data_[pos_] != 'M' && data_[pos_] != 'm') {
            Fail(pos_, "path data must begin with a move-to (M or m)");
            return Finish();
        }
        char command = 0;
        while (true) {
            SkipSpaces(data_, pos_);
            if (pos_ >= data_.size()) break;
            const char ch = data_[pos_];
            if (IsCommandLetter(ch)) {
                command = ch;
                ++pos_;
                if (!RunCommand(command, true)) return Finish();
            } else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
                Fail(pos_, std::string("unknown command '") + ch + "'");
                return Finish();
            } else if (command == 'Z' || command == 'z') {
                Fail(pos_, "expected a command letter after Z");
                return Finish();
            } else {
                // Implicit repeat: more numbers after a complete set of arguments. A repeated
                // move-to draws lines.
                if (command == 'M') command = 'L';
                if (command == 'm') command = 'l';
                if (!RunCommand(command, false)) return Finish();
            }
        }
        return Finish();
    }

private:
    void Fail(size_t at, std::string message) {
        if (!result_.error) result_.error = PathDataError{at, std::move(message)};
    }

    PathData Finish() {
        // Subpaths built before the failure are dropped, so a result never holds both an error and
        // a partial path.
        if (result_.error) result_.subpaths.clear();
        return std::move(result_);
    }

    bool Number(double& out) {
        SkipCommaSpaces(data_, pos_);
        // Taken after the separators, so the error points at the offending character and not at
        // the gap before it.
        const size_t at = pos_;
        const auto value = ScanNumber(data_, pos_);
        if (!value) {
            Fail(at, at < data_.size() ? "expected a number" : "expected a number, found the end");
            return false;
        }
        out = *value;
        return true;
    }

    // Arc flags are single characters '0' or '1' and need no separator after them ("a1 1 0 01 5 5").
    bool Flag(bool& out) {
        SkipCommaSpaces(data_, pos_);
        if (pos_ < data_.size() && (data_[pos_] == '0' || data_[pos_] == '1')) {
            out = data_[pos_] == '1';
            ++pos_;
            return true;
        }
        Fail(pos_, "expected an arc flag (0 or 1)");
        return false;
    }

    bool Point(bool relative, Point2d& out) {
        double x = 0, y = 0;
        if (!Number(x) || !Number(y)) return false;
        // current_ stays put until the piece is appended, so all three points of a relative C are
        // offsets from the start of the piece, not from each other.
        out = relative ? Point2d{current_.x + x, current_.y + y} : Point2d{x, y};
        return true;
    }

    SubPath& Open() {
        // A drawing command after Z starts a new subpath at the closed one's start.
        if (result_.subpaths.empty() || result_.subpaths.back().closed) StartSubpath(start_);
        return result_.subpaths.back();
    }

    void StartSubpath(Point2d p) {
        SubPath sub;
        sub.nodes.push_back({p, p, p});
        sub.writtenPoints = 1;
        result_.subpaths.push_back(std::move(sub));
        start_ = p;
        current_ = p;
    }

    void LineTo(Point2d p) {
        SubPath& sub = Open();
        sub.nodes.push_back({p, p, p});
        ++sub.writtenPoints;
        current_ = p;
    }

    void CubicTo(Point2d c1, Point2d c2, Point2d p) {
        SubPath& sub = Open();
        // The first handle belongs to the node before the piece, so Open must run first: after a Z
        // it supplies a fresh node at start_, and the closed subpath stays unchanged.
        sub.nodes.back().out = c1;
        sub.nodes.push_back({p, c2, p});
        ++sub.writtenPoints;
        current_ = p;
    }

    void Close() {
        if (result_.subpaths.empty() || result_.subpaths.back().closed) return;
        SubPath& sub = result_.subpaths.back();
        sub.closed = true;
        // When the data draws back to its start before Z, the last node repeats the first. Its
        // incoming handle moves to the first node and the duplicate goes: M0 0 L10 0 L10 10 L0 0 Z
        // keeps 3 nodes while writtenPoints stays 4. The size test keeps the node of a lone
        // move-to.
        if (sub.nodes.size() > 1 && sub.nodes.back().anchor == sub.nodes.front().anchor) {
            sub.nodes.front().in = sub.nodes.back().in;
            sub.nodes.pop_back();
            sub.foldedClosingPoint = true;
        }
        current_ = start_;
    }

    // Runs one set of arguments of `command`; false after a failure.
    bool RunCommand(char command, bool explicitLetter) {
        const bool rel = command >= 'a' && command <= 'z';
        const char upper = static_cast<char>(rel ? command - 'a' + 'A' : command);
        Point2d p, c1, c2;
        double v = 0;
        switch (upper) {
            case 'M':
                if (!Point(rel, p)) return false;
                StartSubpath(p);
                lastCubicControl_.reset();
                lastQuadControl_.reset();
                return true;
            case 'Z':
                if (!explicitLetter) {
                    Fail(pos_, "expected a command letter");
                    return false;
                }
                Close();
                lastCubicControl_.reset();
                lastQuadControl_.reset();
                return true;
            case 'L':
                if (!Point(rel, p)) return false;
                LineTo(p);
                break;
            case 'H':
                if (!Number(v)) return false;
                // The coordinate that isn't written stays that of the current point: after M10 20,
                // h5 goes to (15,20) and H5 to (5,20).
                LineTo({rel ? current_.x + v : v, current_.y});
                break;
            case 'V':
                if (!Number(v)) return false;
                LineTo({current_.x, rel ? current_.y + v : v});
                break;
            case 'C':
                if (!Point(rel, c1) || !Point(rel, c2) || !Point(rel, p)) return false;
                CubicTo(c1, c2, p);
                lastQuadControl_.reset();
                lastCubicControl_ = c2;
                return true;
            case 'S': {
                if (!Point(rel, c2) || !Point(rel, p)) return false;
                // Mirrors the previous second handle through the current point for a smooth join:
                // at (10,0) after a handle (8,3), c1 is (12,-3). After anything but C or S there
                // is no such handle and c1 sits on the current point. Must come before CubicTo,
                // which moves current_.
                c1 = lastCubicControl_
                         ? Point2d{2 * current_.x - lastCubicControl_->x,
                                   2 * current_.y - lastCubicControl_->y}
                         : current_;
                CubicTo(c1, c2, p);
                lastQuadControl_.reset();
                lastCubicControl_ = c2;
                return true;
            }
            case 'Q': {
                Point2d q;
                if (!Point(rel, q) || !Point(rel, p)) return false;
                QuadTo(q, p);
                return true;
            }
            case 'T': {
                if (!Point(rel, p)) return false;
                // QuadTo stores the mirrored point in its turn, so a chain of T commands
                // alternates: M0 0 Q5 10 10 0 T20 0 uses (15,-10), and a further T30 0 uses
                // (25,10).
                const Point2d q = lastQuadControl_
                                      ? Point2d{2 * current_.x - lastQuadControl_->x,
                                                2 * current_.y - lastQuadControl_->y}
                                      : current_;
                QuadTo(q, p);
                return true;
            }
            case 'A': {
                double rx = 0, ry = 0, rotation = 0;
                bool large = false, sweep = false;
                if (!Number(rx) || !Number(ry) || !Number(rotation) || !Flag(large) ||
                    !Flag(sweep) || !Point(rel, p))
                    return false;
                // The pieces are computed from current_ before the loop starts, so CubicTo may
                // move it meanwhile. An arc to the current point yields no pieces and adds no
                // node.
                for (const CubicPiece& piece :
                     ArcToCubicPieces(current_, rx, ry, rotation, large, sweep, p))
                    CubicTo(piece.c1, piece.c2, piece.end);
                current_ = p;
                break;
            }
            default:
                Fail(pos_, "unknown command");
                return false;
        }
        lastCubicControl_.reset();
        lastQuadControl_.reset();
        return true;
    }

    // A quadratic piece is exactly the cubic whose handles lie two thirds of the way from each end
    // to the quadratic's control point.
    void QuadTo(Point2d q, Point2d p) {
        // Computed before CubicTo moves current_ to p. From (0,0) by (3,3) to (6,0) the handles
        // are (2,2) and (4,2).
        const Point2d c1{current_.x + 2.0 / 3.0 * (q.x - current_.x),
                         current_.y + 2.0 / 3.0 * (q.y - current_.y)};
        const Point2d c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
        CubicTo(c1, c2, p);
        lastCubicControl_.reset();
        lastQuadControl_ = q;
    }

    std::string_view data_;
    size_t pos_ = 0;
    PathData result_;
    Point2d current_;
    Point2d start_;
    std::optional<Point2d> lastCubicControl_;  // for S: the previous C or S piece's second handle
    std::optional<Point2d> lastQuadControl_;   // for T: the previous Q or T piece's control point
};

}  // namespace

PathData ParsePathData(std::string_view data) { return PathBuilder(data).Run(); }

// Finds the centre from the end points, then cuts the sweep into equal pieces. Equal end points
// give nothing, the sign of a radius is ignored, and a zero radius gives one piece with its
// handles on its ends, a straight line.
std::vector<CubicPiece> ArcToCubicPieces(Point2d from, double rx, double ry, double rotationDeg,
                                         bool largeArc, bool sweep, Point2d to) {
    if (from == to) return {};
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) return {CubicPiece{from, to, to}};

    const double phi = rotationDeg * kPi / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // The end points in the ellipse's own axes, relative to their midpoint.
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // Above 1 when the radii are too small to span the end points; both then grow by one factor
    // until they just do. From (0,0) to (10,0) with radii 1, x1 is -5, lambda is 25 and the radii
    // become 5: a half circle about (5,0).
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    double radicand = denominator > 0 ? (rx2 * ry2 - denominator) / denominator : 0;
    if (radicand < 0) radicand = 0;  // radii just scaled up: the centre is the midpoint
    // Two ellipses with these radii can pass through both points; the flags pick the centre, equal
    // flags taking the negative root.
    const double coefficient = (largeArc != sweep ? 1 : -1) * std::sqrt(radicand);
    const double cxp = coefficient * rx * y1 / ry;
    const double cyp = -coefficient * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x + to.x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y + to.y) / 2;

    const Point2d u{(x1 - cxp) / rx, (y1 - cyp) / ry};
    const Point2d v{(-x1 - cxp) / rx, (-y1 - cyp) / ry};
    const double theta1 = AngleBetween({1, 0}, u);
    double sweepAngle = AngleBetween(u, v);
    // AngleBetween gives the shorter way round, but the flag fixes the direction. A turn of the
    // wrong sign is replaced by the rest of the circle: -90 degrees with sweep set becomes 270.
    if (!sweep && sweepAngle > 0) sweepAngle -= 2 * kPi;
    if (sweep && sweepAngle < 0) sweepAngle += 2 * kPi;

    // A sweep of 200 degrees makes ceil(2.22) = 3 pieces of about 66.7 degrees. The minimum of 1
    // keeps a tiny sweep from dividing by zero and from leaving pieces.back() without an element.
    const int count = std::max(
        1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / kMaxArcPieceAngle - kArcPieceSlack)));
    const double step = sweepAngle / count;
    // Handle length on the unit circle, about 0.552 for a quarter turn. It takes the sign of step,
    // so the handles point along the path in both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // A point of the unit circle mapped onto the ellipse.
    const auto onEllipse = [&](double ux, double uy) {
        return Point2d{cx + rx * cosPhi * ux - ry * sinPhi * uy,
                       cy + rx * sinPhi * ux + ry * cosPhi * uy};
    };

    std::vector<CubicPiece> pieces;
    pieces.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t1 = theta1 + step * i;
        const double t2 = theta1 + step * (i + 1);
        const double c1x = std::cos(t1), s1 = std::sin(t1);
        const double c2x = std::cos(t2), s2 = std::sin(t2);
        CubicPiece piece{onEllipse(c1x - k * s1, s1 + k * c1x), onEllipse(c2x + k * s2, s2 - k * c2x),
                         onEllipse(c2x, s2)};
        pieces.push_back(piece);
    }
    // The arc ends exactly where the data says, not where the rounding of the centre puts it.
    pieces.back().end = to;
    return pieces;
}

}  // namespace wb

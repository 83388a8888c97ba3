#include "svg/path_data.h"

#include "svg/svg_numbers.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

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
        case 'M':
        case 'm':
        case 'Z':
        case 'z':
        case 'L':
        case 'l':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
        case 'C':
        case 'c':
        case 'S':
        case 's':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'A':
        case 'a':
            return true;
        default:
            return false;
    }
}

double AngleBetween(Point2d u, Point2d v) { return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y); }

// Walks the data once, building subpaths; the first problem stops it.
class PathBuilder {
public:
    explicit PathBuilder(std::string_view data) : data_(data) {}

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

    // After an error the subpaths keep every command before it, as SVG renderers draw them.
    PathData Finish() { return std::move(result_); }

    bool Number(double& out) {
        SkipCommaSpaces(data_, pos_);
        const size_t at = pos_;
        const auto value = ScanNumber(data_, pos_);
        if (!value) {
            Fail(at, WhyNotANumber(data_, at));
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

    // A coordinate relative to the current point, which may add up to more than a double holds.
    bool Offset(double base, double offset, size_t at, double& out) {
        out = base + offset;
        if (std::isfinite(out)) return true;
        Fail(at, "the coordinate is out of range");
        return false;
    }

    // Where the next argument begins (Number skips what lies before it).
    size_t NextArgument() const {
        size_t at = pos_;
        SkipCommaSpaces(data_, at);
        return at;
    }

    bool Point(bool relative, Point2d& out) {
        double x = 0, y = 0;
        const size_t at = NextArgument();
        if (!Number(x) || !Number(y)) return false;
        if (!relative) {
            out = {x, y};
            return true;
        }
        return Offset(current_.x, x, at, out.x) && Offset(current_.y, y, at, out.y);
    }

    // Handles the data does not name (reflected or raised from a quadratic) are computed, and
    // far out they may leave the double range.
    bool Finite(std::initializer_list<Point2d> points) {
        for (const Point2d p : points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                Fail(commandAt_, "the coordinate is out of range");
                return false;
            }
        }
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
        sub.nodes.back().out = c1;
        sub.nodes.push_back({p, c2, p});
        ++sub.writtenPoints;
        current_ = p;
    }

    void Close() {
        if (result_.subpaths.empty() || result_.subpaths.back().closed) return;
        SubPath& sub = result_.subpaths.back();
        sub.closed = true;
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
        commandAt_ = NextArgument();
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
                if (rel && !Offset(current_.x, v, commandAt_, v)) return false;
                LineTo({v, current_.y});
                break;
            case 'V':
                if (!Number(v)) return false;
                if (rel && !Offset(current_.y, v, commandAt_, v)) return false;
                LineTo({current_.x, v});
                break;
            case 'C':
                if (!Point(rel, c1) || !Point(rel, c2) || !Point(rel, p)) return false;
                CubicTo(c1, c2, p);
                lastQuadControl_.reset();
                lastCubicControl_ = c2;
                return true;
            case 'S': {
                if (!Point(rel, c2) || !Point(rel, p)) return false;
                c1 = lastCubicControl_
                         ? Point2d{2 * current_.x - lastCubicControl_->x, 2 * current_.y - lastCubicControl_->y}
                         : current_;
                if (!Finite({c1})) return false;
                CubicTo(c1, c2, p);
                lastQuadControl_.reset();
                lastCubicControl_ = c2;
                return true;
            }
            case 'Q': {
                Point2d q;
                if (!Point(rel, q) || !Point(rel, p)) return false;
                return QuadTo(q, p);
            }
            case 'T': {
                if (!Point(rel, p)) return false;
                const Point2d q = lastQuadControl_ ? Point2d{2 * current_.x - lastQuadControl_->x,
                                                             2 * current_.y - lastQuadControl_->y}
                                                   : current_;
                return Finite({q}) && QuadTo(q, p);
            }
            case 'A': {
                double rx = 0, ry = 0, rotation = 0;
                bool large = false, sweep = false;
                if (!Number(rx) || !Number(ry) || !Number(rotation) || !Flag(large) || !Flag(sweep) || !Point(rel, p))
                    return false;
                for (const CubicPiece& piece : ArcToCubicPieces(current_, rx, ry, rotation, large, sweep, p))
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
    bool QuadTo(Point2d q, Point2d p) {
        const Point2d c1{current_.x + 2.0 / 3.0 * (q.x - current_.x), current_.y + 2.0 / 3.0 * (q.y - current_.y)};
        const Point2d c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
        if (!Finite({c1, c2})) return false;
        CubicTo(c1, c2, p);
        lastCubicControl_.reset();
        lastQuadControl_ = q;
        return true;
    }

    std::string_view data_;
    size_t pos_ = 0;
    size_t commandAt_ = 0;  // where the arguments of the command being run begin
    PathData result_;
    Point2d current_;
    Point2d start_;
    std::optional<Point2d> lastCubicControl_;  // for S: the previous C or S piece's second handle
    std::optional<Point2d> lastQuadControl_;   // for T: the previous Q or T piece's control point
};

}  // namespace

PathData ParsePathData(std::string_view data) { return PathBuilder(data).Run(); }

std::vector<CubicPiece> ArcToCubicPieces(Point2d from, double rx, double ry, double rotationDeg, bool largeArc,
                                         bool sweep, Point2d to) {
    if (from == to) return {};
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const std::vector<CubicPiece> straight{CubicPiece{from, to, to}};
    if (rx == 0 || ry == 0) return straight;

    // Whole turns off first, exactly, so that a huge angle cannot overflow on the way to radians.
    const double phi = std::fmod(rotationDeg, 360.0) * kPi / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // The end points in the ellipse's own axes, relative to their midpoint.
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // The half chord measured in radii, kept as ratios: squaring radii far beyond the chord
    // overflows. reach ≥ 1: the radii cannot span the chord and are scaled up to just span it,
    // which puts the centre on the midpoint.
    double ux = x1 / rx, uy = y1 / ry;
    const double reach = std::hypot(ux, uy);
    // The chord is nothing next to the radii: to double precision the arc is its chord.
    if (!(reach > 0)) return straight;
    double coefficient = 0;
    if (reach >= 1) {
        rx *= reach;
        ry *= reach;
        ux /= reach;
        uy /= reach;
    } else {
        coefficient = (largeArc != sweep ? 1 : -1) * std::sqrt((1 - reach) * (1 + reach)) / reach;
    }
    // The centre relative to the midpoint, in radii, and the directions to the two end points.
    const Point2d centre{coefficient * uy, -coefficient * ux};
    const Point2d u{ux - centre.x, uy - centre.y};
    const Point2d v{-ux - centre.x, -uy - centre.y};
    const double cxp = centre.x * rx, cyp = centre.y * ry;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x + to.x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y + to.y) / 2;

    const double theta1 = AngleBetween({1, 0}, u);
    double sweepAngle = AngleBetween(u, v);
    if (!sweep && sweepAngle > 0) sweepAngle -= 2 * kPi;
    if (sweep && sweepAngle < 0) sweepAngle += 2 * kPi;
    if (!std::isfinite(sweepAngle)) return straight;

    const int count =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / kMaxArcPieceAngle - kArcPieceSlack)));
    const double step = sweepAngle / count;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // A point of the ellipse at angle t, and its derivative by t.
    const auto onEllipse = [&](double t) {
        const double c = std::cos(t), s = std::sin(t);
        return Point2d{cx + rx * cosPhi * c - ry * sinPhi * s, cy + rx * sinPhi * c + ry * cosPhi * s};
    };
    const auto tangent = [&](double t) {
        const double c = std::cos(t), s = std::sin(t);
        return Point2d{-rx * cosPhi * s - ry * sinPhi * c, -rx * sinPhi * s + ry * cosPhi * c};
    };

    // Each handle is laid off from its own end point: with radii far beyond the chord the centre
    // lies far away, and points taken from it would carry its rounding onto the handles. The arc
    // starts and ends exactly where the data says.
    std::vector<CubicPiece> pieces;
    pieces.reserve(count);
    Point2d start = from;
    for (int i = 0; i < count; ++i) {
        const double t1 = theta1 + step * i;
        const double t2 = theta1 + step * (i + 1);
        const Point2d end = i + 1 == count ? to : onEllipse(t2);
        const Point2d d1 = tangent(t1), d2 = tangent(t2);
        const CubicPiece piece{{start.x + k * d1.x, start.y + k * d1.y}, {end.x - k * d2.x, end.y - k * d2.y}, end};
        for (const Point2d p : {piece.c1, piece.c2, piece.end})
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return straight;  // beyond double range
        pieces.push_back(piece);
        start = end;
    }
    return pieces;
}

}  // namespace wb

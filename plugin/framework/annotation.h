// Annotation surfaces: a tool draws its preview once, on IAnnoSurface, and the same drawing code
// either paints on the host's drawer (AnnoRenderDraw) or only measures the area it would cover
// (AnnoRenderArea), which becomes the area to invalidate. So the drawn and the invalidated areas
// agree by construction.
#pragma once

#include "cw_base.h"
#include "geometry/point.h"

#include <array>

class HostServices;

namespace geometry {
struct CubicSegment;
}

namespace Tools {
class BaseTool;
}

namespace AII {

using geometry::Point2;

// The view point `dx`, `dy` pixels away. The host gives art far outside the view coordinates at
// the ends of the 32-bit range; the offset stops there rather than wrapping round to the other
// side of the view.
CWViewPoint OffsetView(CWViewPoint point, int dx, int dy) noexcept;

// Artwork points are document points; view points and marker sizes are window pixels.
class IAnnoSurface {
public:
    virtual void drawViewLine(CWViewPoint a, CWViewPoint b) = 0;
    virtual void drawLine(Point2 a, Point2 b) = 0;
    virtual void drawCircle(Point2 centre, double radius) = 0;
    virtual void drawCubic(const geometry::CubicSegment& segment) = 0;
    // Upright cross marker of half-size `halfSize` pixels.
    virtual void drawPlus(Point2 point, int halfSize) = 0;
    // Diagonal cross marker.
    virtual void drawCross(Point2 point, int halfSize) = 0;
    virtual void drawSquare(Point2 point, int halfSize) = 0;
    // A filled triangle with its point at tip, reaching `length` pixels towards `towards` and
    // `width` pixels wide at its base, whatever the zoom.
    virtual void drawArrowHead(Point2 tip, Point2 towards, int width, int length) = 0;
    // Text with the left end of its base line at `at`.
    virtual void drawText(CWViewPoint at, const char* text) = 0;
    virtual void setColorCode(int code) = 0;
    virtual int getColorCode() = 0;
    virtual void setColor(CWRGBColor color) = 0;
    virtual void useCurrentLayerColor() = 0;
    virtual void useArtLayerColor(CWArt art) = 0;
    virtual CWViewPoint toView(Point2 point) = 0;
    virtual double zoom() = 0;

protected:
    ~IAnnoSurface() = default;
};

// A readout beside the view point `at` (a length, a radius): its base line starts this many
// pixels right of and above it.
inline constexpr int kReadoutOffset = 5;
void DrawReadout(IAnnoSurface& surface, CWViewPoint at, const char* text);

// The view conversions both surfaces share; host errors are thrown as ai::Error. Lines and the
// two cross markers are made of view lines here, once, so that what one surface draws is exactly
// what the other measures.
class AnnoRenderBase : public IAnnoSurface {
public:
    AnnoRenderBase(HostServices& host, CWDocumentView view) noexcept : host_(host), view_(view) {}

    void drawLine(Point2 a, Point2 b) override;
    void drawPlus(Point2 point, int halfSize) override;
    void drawCross(Point2 point, int halfSize) override;
    CWViewPoint toView(Point2 point) override;
    double zoom() override;

protected:
    ~AnnoRenderBase() = default;
    // Tip, left and right corner of an arrow head in view pixels.
    std::array<CWViewPoint, 3> arrowHeadCorners(Point2 tip, Point2 towards, int width, int length);

    HostServices& host_;
    CWDocumentView view_;
};

// Paints on the host's drawer.
class AnnoRenderDraw final : public AnnoRenderBase {
public:
    AnnoRenderDraw(HostServices& host, CWDocumentView view, CWDrawer drawer) noexcept
        : AnnoRenderBase(host, view), drawer_(drawer) {}

    void drawViewLine(CWViewPoint a, CWViewPoint b) override;
    void drawCircle(Point2 centre, double radius) override;
    void drawCubic(const geometry::CubicSegment& segment) override;
    void drawSquare(Point2 point, int halfSize) override;
    void drawArrowHead(Point2 tip, Point2 towards, int width, int length) override;
    void drawText(CWViewPoint at, const char* text) override;
    void setColorCode(int code) override;
    int getColorCode() override;
    void setColor(CWRGBColor color) override;
    void useCurrentLayerColor() override;
    void useArtLayerColor(CWArt art) override;

private:
    CWDrawer drawer_;
};

// Draws nothing; accumulates the bounding box, in view pixels, of everything that would be
// drawn. A text readout is taken to reach 20 pixels above its base line and as far as the
// view's right edge.
class AnnoRenderArea final : public AnnoRenderBase {
public:
    using AnnoRenderBase::AnnoRenderBase;

    void drawViewLine(CWViewPoint a, CWViewPoint b) override;
    void drawCircle(Point2 centre, double radius) override;
    void drawCubic(const geometry::CubicSegment& segment) override;
    void drawSquare(Point2 point, int halfSize) override;
    void drawArrowHead(Point2 tip, Point2 towards, int width, int length) override;
    void drawText(CWViewPoint at, const char* text) override;
    void setColorCode(int /*code*/) override {}
    int getColorCode() override { return 0; }
    void setColor(CWRGBColor /*color*/) override {}
    void useCurrentLayerColor() override {}
    void useArtLayerColor(CWArt /*art*/) override {}

    // Whether anything was drawn, and the box {min.x, min.y, max.x, max.y} of it.
    bool hasArea() const noexcept { return min_.set && max_.set; }
    CWViewRect area() const noexcept { return {min_.x, min_.y, max_.x, max_.y}; }

private:
    struct Accumulator {
        int32_t x = 0;
        int32_t y = 0;
        bool set = false;
    };
    void add(CWViewPoint point) noexcept;

    Accumulator min_;
    Accumulator max_;
};

// Redraws the whole current view's annotations.
void invalidateWholeView();

}  // namespace AII

namespace Tools {

// The tool's answer to "AI Draw": renders its preview on a drawer over the message's port.
// Throws ai::Error(errBadParameter) outside a host call or when the host gives no drawer.
void drawAnnotations(BaseTool& tool, CWAnnotationMessage* message);

// Measures the tool's preview and asks the host to redraw that area plus a 2-pixel margin;
// nothing drawn, nothing invalidated. Uses a temporary registry of its own.
void invalidateToolAnnotations(BaseTool& tool);

}  // namespace Tools

// The interface every tool offers the host, in the order of its table of virtual operations.
#pragma once

#include "cw_base.h"

#include <cstddef>

class SuiteRegistry;
namespace AII {
class IAnnoSurface;
}

// What the host's annotator messages reach.
class IAnnotator {
public:
    virtual bool hasAnnotator() = 0;
    virtual void drawAnnotations(CWAnnotationMessage* message) = 0;
    virtual void invalidateAnnotations(CWAnnotationMessage* message) = 0;
    virtual const char* annotatorName() = 0;

protected:
    ~IAnnotator() = default;
};

// Objects that live on the host's heap (blockAllocate / blockFree), so that their memory is
// accounted to the host like the globals that point at them. A failed allocation throws
// std::bad_alloc.
class AIHeapObject {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};

namespace Tools {

class BaseTool : public IAnnotator, public AIHeapObject {
public:
    bool hasAnnotator() override { return false; }
    // Renders on a drawing surface over the host's drawer.
    void drawAnnotations(CWAnnotationMessage* message) override;
    // Measures the preview and invalidates that area.
    void invalidateAnnotations(CWAnnotationMessage* message) override;
    const char* annotatorName() override { return title(); }

    virtual ~BaseTool() = default;

    virtual void mouseDown(CWToolMessage* message) = 0;
    virtual void mouseDrag(CWToolMessage* message) = 0;
    virtual void mouseUp(CWToolMessage* message) = 0;
    virtual void trackCursor(CWToolMessage* message) = 0;
    virtual void select(CWToolMessage* message) = 0;
    virtual void deselect(CWToolMessage* message) = 0;
    virtual void reselect(CWToolMessage* message) = 0;
    virtual void editOptions(CWToolMessage* /*message*/) {}
    virtual CWIcon createIcon(CWHostMessage* message) = 0;
    virtual const char* title() = 0;
    virtual const char* tooltip() = 0;
    virtual int toolOptions() = 0;
    // Tools with the same key other than -1 share one palette slot / form one tool set.
    virtual int groupKey(SuiteRegistry& /*registry*/) { return -1; }
    virtual int toolsetKey(SuiteRegistry& /*registry*/) { return -1; }
    // Draws the preview on surface; forArea is 1 when the surface only measures.
    virtual void renderAnnotations(AII::IAnnoSurface& /*surface*/, int /*forArea*/) {}

    // The host's handle of this tool's annotator, bound by the module when it registers the
    // annotator or rebuilds the tool at reload; 0 when the host refused it.
    CWAnnotatorHandle annotator() const noexcept { return annotator_; }
    void bindAnnotator(CWAnnotatorHandle handle) noexcept { annotator_ = handle; }

private:
    CWAnnotatorHandle annotator_ = nullptr;
};

}  // namespace Tools

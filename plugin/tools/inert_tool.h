// A tool that is registered with the host but answers every message by doing nothing: the
// stand-in for tools whose behaviour is still to come, so that all fourteen keep their places
// in the palette and in PluginGlobals.
#pragma once

#include "framework/base_tool.h"

namespace Tools {

class InertTool : public BaseTool {
public:
    bool hasAnnotator() override { return true; }
    void mouseDown(CWToolMessage* /*message*/) override {}
    void mouseDrag(CWToolMessage* /*message*/) override {}
    void mouseUp(CWToolMessage* /*message*/) override {}
    void trackCursor(CWToolMessage* /*message*/) override {}
    void select(CWToolMessage* /*message*/) override {}
    void deselect(CWToolMessage* /*message*/) override {}
    void reselect(CWToolMessage* /*message*/) override {}
};

}  // namespace Tools

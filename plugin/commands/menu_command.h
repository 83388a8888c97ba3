// The interface every menu item of the plug-in is backed by, in the order of its table of virtual
// operations. Command objects live on the ordinary heap.
#pragma once

#include "cw_base.h"

namespace MenuCommands {

class MenuCommand {
public:
    virtual const char* menuText() = 0;   // "&" marks the mnemonic
    virtual const char* menuName() = 0;   // unique name for the host
    virtual const char* menuGroup() = 0;  // host menu group the item goes into
    // True when the host should enable the item itself by the six criteria written here.
    virtual bool autoUpdateCriteria(int32_t (&/*criteria*/)[6]) { return false; }
    virtual void update(CWMenuMessage* /*message*/) {}
    virtual void go(CWMenuMessage* message) = 0;
    virtual bool handlesActions() { return false; }
    virtual void registerAction(CWHostMessage* /*message*/) {}
    virtual void doAction(CWActionMessage* /*message*/) {}
    virtual ~MenuCommand() = default;
};

}  // namespace MenuCommands

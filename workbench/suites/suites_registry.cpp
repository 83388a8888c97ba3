// What the module registers with the host: "AI Tool Suite", "AI Menu Suite", "AI Annotator
// Suite", "AI Notifier Suite", "ADM Icon Suite".
#include "suites/host_state.h"

namespace wb {

namespace {

// Records the tools, menu items, annotators and notifiers that the plug-in adds in lists of the
// HostState, and its icons in a map. An add to a list checks its arguments and the capacity, then
// appends a record whose handle is a base constant plus its index. Later calls turn the handle
// back into that index with registryIndex. Nothing here removes or reorders records, and the
// handles depend on that. An icon must exist before the tool that uses it, since toolAdd looks it
// up on the spot.
bool isPluginRef(CWPluginRef plugin) { return handleValue(plugin) == kPluginRefValue; }

// Used for texts that may be left out: a std::string must not be built from a null pointer, so
// null becomes an empty string.
std::string textOf(const char* text) { return text != nullptr ? text : ""; }

CWResult toolAdd(CWPluginRef plugin, const char* title, const CWToolData* data, int32_t options, CWToolHandle* tool) {
    return hostCall("toolAdd", plugin, kInsideCall, [&](HostState& host) {
        if (!isPluginRef(plugin) || title == nullptr || data == nullptr || tool == nullptr) return CW_ERR_BAD_PARAMETER;
        // Tested before a handle is derived, so the index stays below kRegistryCapacity and the
        // handle within that distance of its base.
        if (host.tools.size() >= kRegistryCapacity) return CW_ERR_OUT_OF_MEMORY;
        ToolInfo info;
        // The size before the append is the index the new record will get. With three tools
        // present, the fourth gets kToolHandleBase + 3 and the number 3.
        info.handle = toHandle<CWToolHandle>(kToolHandleBase + host.tools.size());
        info.title = title;
        info.tooltip = textOf(data->tooltip);
        // The icon is optional: if the handle is not in the map, the icon fields keep their
        // defaults and the tool is still added.
        if (auto icon = host.icons.find(handleValue(data->icon)); icon != host.icons.end()) {
            info.iconName = icon->second.name;
            info.iconBase = icon->second.base;
            info.iconNumber = icon->second.number;
        }
        info.number = static_cast<int16_t>(host.tools.size());
        // The two leaders are stored as given, without a check that such tools are registered.
        info.groupLeader = data->sameGroupAs;
        info.toolsetLeader = data->sameToolsetAs;
        info.options = options;
        host.tools.push_back(info);
        *tool = info.handle;
        return CW_OK;
    });
}

CWResult toolGetNumber(CWToolHandle tool, int16_t* number) {
    return hostCall("toolGetNumber", tool, kInsideCall, [&](HostState& host) {
        const int index = registryIndex(tool, kToolHandleBase, host.tools.size());
        // A negative index means the handle belongs to no registered tool. It must be caught
        // before the cast to size_t, which would turn it into a huge subscript.
        if (index < 0 || number == nullptr) return CW_ERR_BAD_PARAMETER;
        *number = host.tools[static_cast<size_t>(index)].number;
        return CW_OK;
    });
}

CWResult menuAddItem(CWPluginRef plugin, const char* name, const CWMenuData* data, int32_t options,
                     CWMenuItemHandle* item) {
    return hostCall("menuAddItem", plugin, kInsideCall, [&](HostState& host) {
        if (!isPluginRef(plugin) || name == nullptr || data == nullptr || item == nullptr) return CW_ERR_BAD_PARAMETER;
        // The item text comes as a host string handle, unlike the plain C text of the name, so it
        // must be live at this moment. This is checked ahead of the capacity, so a dead string is
        // a bad parameter even when the list is full.
        const std::string* text = host.objects.strings.find(data->itemText);
        if (text == nullptr) return CW_ERR_BAD_PARAMETER;
        if (host.menus.size() >= kRegistryCapacity) return CW_ERR_OUT_OF_MEMORY;
        MenuItemInfo info;
        info.handle = toHandle<CWMenuItemHandle>(kMenuHandleBase + host.menus.size());
        info.name = name;
        info.group = textOf(data->groupName);
        info.text = *text;
        info.options = options;
        host.menus.push_back(info);
        *item = info.handle;
        return CW_OK;
    });
}

CWResult menuSetAutoUpdate(CWMenuItemHandle item, int32_t action, int32_t ifObjectIsInArtwork,
                           int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected, int32_t ifObjectIsNotSelected,
                           int32_t ifIsTrue, int32_t ifIsNotTrue) {
    return hostCall("menuSetAutoUpdate", item, kInsideCall, [&](HostState& host) {
        const int index = registryIndex(item, kMenuHandleBase, host.menus.size());
        if (index < 0) return CW_ERR_BAD_PARAMETER;
        MenuItemInfo& info = host.menus[static_cast<size_t>(index)];
        // Only records the request; no criterion is evaluated here. A second call for the same
        // item replaces the earlier action and criteria.
        info.autoUpdate = true;
        info.autoUpdateAction = action;
        // The order of the six values follows the parameters, and whoever reads criteria by index
        // relies on it.
        info.criteria = {
            ifObjectIsInArtwork, ifObjectIsNotInArtwork, ifObjectIsSelected, ifObjectIsNotSelected, ifIsTrue,
            ifIsNotTrue};
        return CW_OK;
    });
}

CWResult annotatorAdd(CWPluginRef plugin, const char* name, CWAnnotatorHandle* annotator) {
    return hostCall("annotatorAdd", plugin, kInsideCall, [&](HostState& host) {
        if (!isPluginRef(plugin) || name == nullptr || annotator == nullptr) return CW_ERR_BAD_PARAMETER;
        if (host.annotators.size() >= kRegistryCapacity) return CW_ERR_OUT_OF_MEMORY;
        AnnotatorInfo info;
        info.handle = toHandle<CWAnnotatorHandle>(kAnnotatorHandleBase + host.annotators.size());
        info.name = name;
        // A new annotator is active at once, without a call to annotatorSetActive.
        info.active = true;
        host.annotators.push_back(info);
        *annotator = info.handle;
        return CW_OK;
    });
}

CWResult annotatorSetActive(CWAnnotatorHandle annotator, int32_t active) {
    return hostCall("annotatorSetActive", annotator, kInsideCall, [&](HostState& host) {
        const int index = registryIndex(annotator, kAnnotatorHandleBase, host.annotators.size());
        if (index < 0) return CW_ERR_BAD_PARAMETER;
        // Any nonzero value switches it on. An inactive annotator keeps its place in the list, so
        // the handles of the others still fit.
        host.annotators[static_cast<size_t>(index)].active = active != 0;
        return CW_OK;
    });
}

CWResult annotatorInvalidateRect(CWDocumentView view, const CWViewRect* rect) {
    return hostCall("annotatorInvalidateRect", view, kInsideCall, [&](HostState& host) {
        // Only one view handle value is accepted.
        if (handleValue(view) != kViewHandleValue || rect == nullptr) return CW_ERR_BAD_PARAMETER;
        // Rectangles are collected in the order of the calls, neither merged nor clipped.
        host.records.invalidated.push_back(*rect);
        return CW_OK;
    });
}

CWResult notifierAdd(CWPluginRef plugin, const char* name, const char* type, CWNotifierHandle* notifier) {
    return hostCall("notifierAdd", plugin, kInsideCall, [&](HostState& host) {
        if (!isPluginRef(plugin) || name == nullptr || type == nullptr || notifier == nullptr)
            return CW_ERR_BAD_PARAMETER;
        if (host.notifiers.size() >= kRegistryCapacity) return CW_ERR_OUT_OF_MEMORY;
        NotifierInfo info;
        info.handle = toHandle<CWNotifierHandle>(kNotifierHandleBase + host.notifiers.size());
        info.name = name;
        // The type is stored as text and not compared with a list of known types, so a misspelt
        // one is accepted too.
        info.type = type;
        info.active = true;
        host.notifiers.push_back(info);
        *notifier = info.handle;
        return CW_OK;
    });
}

CWResult notifierSetActive(CWNotifierHandle notifier, int32_t active) {
    return hostCall("notifierSetActive", notifier, kInsideCall, [&](HostState& host) {
        const int index = registryIndex(notifier, kNotifierHandleBase, host.notifiers.size());
        if (index < 0) return CW_ERR_BAD_PARAMETER;
        host.notifiers[static_cast<size_t>(index)].active = active != 0;
        return CW_OK;
    });
}

CWResult iconCreate(CWPluginRef plugin, const char* name, int32_t baseResource, int32_t number, CWIcon* icon) {
    return hostCall("iconCreate", plugin, kInsideCall, [&](HostState& host) {
        // Unlike the other adds, this one accepts a null name, which is stored as empty text.
        if (!isPluginRef(plugin) || icon == nullptr) return CW_ERR_BAD_PARAMETER;
        // Icons take a handle from newHandle and are found by it in a map, not by base and index,
        // so kRegistryCapacity does not limit them.
        const uintptr_t handle = host.newHandle();
        host.icons[handle] = IconRecord{textOf(name), baseResource, number};
        *icon = toHandle<CWIcon>(handle);
        return CW_OK;
    });
}

}  // namespace

const CWToolSuite kToolSuite{toolAdd, toolGetNumber};
const CWMenuSuite kMenuSuite{menuAddItem, menuSetAutoUpdate};
const CWAnnotatorSuite kAnnotatorSuite{annotatorAdd, annotatorSetActive, annotatorInvalidateRect};
const CWNotifierSuite kNotifierSuite{notifierAdd, notifierSetActive};
const CWIconSuite kIconSuite{iconCreate};

// Translates the modifier bits of an event into those of a notification, one by one, as the two
// sets are defined separately. Shift with option gives CW_NOTIFY_MOD_SHIFT | CW_NOTIFY_MOD_OPTION;
// bits other than the three tested are dropped, and with none of them set the result is 0.
uint32_t notificationModifiers(uint16_t eventModifiers) {
    uint32_t word = 0;
    if (eventModifiers & CW_MOD_SHIFT) word |= CW_NOTIFY_MOD_SHIFT;
    if (eventModifiers & CW_MOD_COMMAND) word |= CW_NOTIFY_MOD_COMMAND;
    if (eventModifiers & CW_MOD_OPTION) word |= CW_NOTIFY_MOD_OPTION;
    return word;
}

}  // namespace wb

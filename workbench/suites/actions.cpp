// The action recorder: "AI Action Manager Suite".
#include "suites/host_state.h"

namespace wb {

std::string fourCharCode(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        // Where char is signed, a byte from 0x80 up is negative here and fails the first test;
        // where it is unsigned, it fails the second. Either way it becomes '?'.
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

namespace {

// Registers an action under a name, which must not be null; a null localizedName is stored as an
// empty string. Both refusals come before anything in the host changes, so after a failed call a
// block passed as userData still counts as the module's.
CWResult actionAdd(const char* name, const char* localizedName, int32_t version, int32_t flags, int32_t /*reserved*/,
                   CWPluginRef plugin, void* userData, CWActionParamType paramType) {
    return hostCall("actionAdd", plugin, kInsideCall, [&](HostState& host) {
        if (name == nullptr || handleValue(plugin) != kPluginRefValue) return CW_ERR_BAD_PARAMETER;
        ActionInfo info;
        info.name = name;
        info.localizedName = localizedName != nullptr ? localizedName : "";
        info.version = version;
        info.flags = flags;
        info.userData = userData;
        if (paramType != nullptr) {
            // A null paramType means an action without keys, while a handle that is not live is an
            // error.
            const std::vector<ActionParamKey>* keys = host.objects.paramTypes.find(paramType);
            if (keys == nullptr) return CW_ERR_BAD_PARAMETER;
            // The keys are copied, so the module may release the parameter type after this call,
            // and keys it adds to the type later do not reach this action.
            info.keys = *keys;
        }
        // A block from the host heap given as private data is the host's from now on: it lives as
        // long as the workbench and no longer counts as held by the module.
        if (auto block = host.objects.blocks.find(userData); block != host.objects.blocks.end()) {
            // Moving the owning pointer leaves the bytes where they are, so the address already
            // stored in info.userData stays valid. The move has to come before the erase, which
            // destroys the map's entry.
            host.recorder.actionData.push_back(std::move(block->second));
            host.objects.blocks.erase(block);
        }
        host.actions.push_back(std::move(info));
        return CW_OK;
    });
}

CWResult actionNewParamType(CWActionParamType* type) {
    return hostCall("actionNewParamType", nullptr, kInsideCall, [&](HostState& host) {
        // Tested before the add, since an entry made without a place to return its handle could
        // never be released.
        if (type == nullptr) return CW_ERR_BAD_PARAMETER;
        *type = toHandle<CWActionParamType>(host.objects.paramTypes.add({}));
        return CW_OK;
    });
}

CWResult actionReleaseParamType(CWActionParamType type) {
    return hostCall("actionReleaseParamType", type, kInsideCall, [&](HostState& host) {
        // The removal itself tells whether the handle was live, so releasing the same type twice
        // gets a diagnosis and an error the second time.
        if (!host.objects.paramTypes.remove(type)) {
            host.diagnose("actionReleaseParamType of a parameter type that is not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

CWResult actionAddParamKey(CWActionParamType type, uint32_t key, const char* label, uint32_t valueType, int32_t show) {
    return hostCall("actionAddParamKey", type, kInsideCall, [&](HostState& host) {
        std::vector<ActionParamKey>* keys = host.objects.paramTypes.find(type);
        if (keys == nullptr) return CW_ERR_BAD_PARAMETER;
        // Keys keep the order of the calls, and a key given twice is listed twice. A null label
        // becomes an empty one.
        keys->push_back(ActionParamKey{key, label != nullptr ? label : "", valueType, show});
        return CW_OK;
    });
}

// The arguments are checked whether or not recording is on, so a bad handle fails the same way in
// both cases. With recording off, a valid call returns CW_OK and stores nothing. Null values are
// allowed and record an event with an empty set.
CWResult actionRecordEvent(const char* name, int32_t dialogStatus, CWActionParamValue values) {
    return hostCall("actionRecordEvent", values, kInsideCall, [&](HostState& host) {
        if (name == nullptr) return CW_ERR_BAD_PARAMETER;
        ActionValues copied;
        if (values != nullptr) {
            const ActionValues* given = host.objects.paramValues.find(values);
            if (given == nullptr) return CW_ERR_BAD_PARAMETER;
            // The event gets its own copy, so the module can go on to change or release its set
            // without altering what was recorded.
            copied = *given;
        }
        // Only a recording the user is making takes events.
        if (host.recorder.recording)
            host.recorder.recorded.push_back(RecordedEvent{name, dialogStatus, std::move(copied)});
        return CW_OK;
    });
}

int32_t actionIsRecording() {
    // The answer, 1 or 0, travels as the CWResult that the other callbacks use for their status.
    return hostCall("actionIsRecording", nullptr, kInsideCall,
                    [&](HostState& host) -> CWResult { return host.recorder.recording ? 1 : 0; });
}

CWResult actionNewParamValue(CWActionParamValue* values) {
    return hostCall("actionNewParamValue", nullptr, kInsideCall, [&](HostState& host) {
        if (values == nullptr) return CW_ERR_BAD_PARAMETER;
        *values = toHandle<CWActionParamValue>(host.objects.paramValues.add({}));
        return CW_OK;
    });
}

CWResult actionReleaseParamValue(CWActionParamValue values) {
    return hostCall("actionReleaseParamValue", values, kInsideCall, [&](HostState& host) {
        const uintptr_t handle = handleValue(values);
        // Checked before the removal below, so a refused release leaves the host's set in place.
        if (host.objects.hostOwnedValues.count(handle) != 0) {
            host.diagnose(
                "actionReleaseParamValue of the values of a \"Do Action\" message, "
                "which the host owns");
            return CW_ERR_BAD_PARAMETER;
        }
        if (!host.objects.paramValues.remove(handle)) {
            host.diagnose("actionReleaseParamValue of parameter values that are not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

// Gives null for a handle that is not live. The pointer leads into the host's own table, so the
// setters change the stored set directly; it must not be kept past a release of that set.
ActionValues* liveValues(HostState& host, CWActionParamValue values) { return host.objects.paramValues.find(values); }

// An absent key gives CW_ERR_NOT_FOUND, but a key holding another kind gives CW_ERR_BAD_PARAMETER:
// a value stored by actionSetBoolean is not converted here. The outputs are written only on
// success.
CWResult actionGetUnitReal(CWActionParamValue values, uint32_t key, uint32_t* unit, float* value) {
    return hostCall("actionGetUnitReal", values, kInsideCall, [&](HostState& host) {
        ActionValues* v = liveValues(host, values);
        if (v == nullptr || unit == nullptr || value == nullptr) return CW_ERR_BAD_PARAMETER;
        auto it = v->find(key);
        if (it == v->end()) return CW_ERR_NOT_FOUND;
        if (it->second.kind != ActionValue::Kind::UnitReal) return CW_ERR_BAD_PARAMETER;
        *unit = it->second.unit;
        *value = it->second.real;
        return CW_OK;
    });
}

CWResult actionSetUnitReal(CWActionParamValue values, uint32_t key, uint32_t unit, float value) {
    return hostCall("actionSetUnitReal", values, kInsideCall, [&](HostState& host) {
        ActionValues* v = liveValues(host, values);
        if (v == nullptr) return CW_ERR_BAD_PARAMETER;
        // Built afresh and assigned whole, so setting a key again replaces its former value, kind
        // included. A key that held a Boolean reads as a UnitReal afterwards, and actionGetBoolean
        // then refuses it.
        ActionValue entry;
        entry.kind = ActionValue::Kind::UnitReal;
        entry.unit = unit;
        entry.real = value;
        (*v)[key] = entry;
        return CW_OK;
    });
}

CWResult actionGetBoolean(CWActionParamValue values, uint32_t key, int32_t* value) {
    return hostCall("actionGetBoolean", values, kInsideCall, [&](HostState& host) {
        ActionValues* v = liveValues(host, values);
        if (v == nullptr || value == nullptr) return CW_ERR_BAD_PARAMETER;
        auto it = v->find(key);
        if (it == v->end()) return CW_ERR_NOT_FOUND;
        // The kind is tested before the field is read, because an entry set as a UnitReal carries
        // no Boolean of its own.
        if (it->second.kind != ActionValue::Kind::Boolean) return CW_ERR_BAD_PARAMETER;
        *value = it->second.boolean;
        return CW_OK;
    });
}

CWResult actionSetBoolean(CWActionParamValue values, uint32_t key, int32_t value) {
    return hostCall("actionSetBoolean", values, kInsideCall, [&](HostState& host) {
        ActionValues* v = liveValues(host, values);
        if (v == nullptr) return CW_ERR_BAD_PARAMETER;
        ActionValue entry;
        entry.kind = ActionValue::Kind::Boolean;
        entry.boolean = value;
        (*v)[key] = entry;
        return CW_OK;
    });
}

}  // namespace

// The entries are matched to the suite's members by position, so their order must follow the
// struct's declaration. The functions above are local to this source file, and other code reaches
// them through this table.
const CWActionManagerSuite kActionManagerSuite{actionAdd,           actionNewParamType,      actionReleaseParamType,
                                               actionAddParamKey,   actionRecordEvent,       actionIsRecording,
                                               actionNewParamValue, actionReleaseParamValue, actionGetUnitReal,
                                               actionSetUnitReal,   actionGetBoolean,        actionSetBoolean};

}  // namespace wb

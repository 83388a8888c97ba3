// The action recorder: what the module records while recording is on.
//
// Invariant: events are kept in the order they were added, with their values copied; the private
// blocks handed over with them are the host's from then on and live until the recorder is reset.
#pragma once

#include "host_records.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace wb {

struct ActionRecorder {
    bool recording = false;
    std::vector<RecordedEvent> recorded;
    std::vector<std::unique_ptr<std::byte[]>> actionData;  // private blocks handed over by actionAdd
};

}  // namespace wb

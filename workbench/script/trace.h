// Text forms of what the host records: trace records as JSON lines, modifier words, primitive
// kinds.
#pragma once

#include "host_records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

const char* primitiveKindName(Primitive::Kind kind);

// One JSON object on one line (no trailing newline): the command line writes these as JSONL.
std::string traceRecordJson(const TraceRecord& record);

// Modifier words: event bits (CW_MOD_*) from names joined by '+' (shift, option, command, capslock)
// or a number ("0x200"); throws wb::Error for anything else.
uint16_t parseModifiers(std::string_view text);

}  // namespace wb

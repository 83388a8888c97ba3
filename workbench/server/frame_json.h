// The parts of a frame as JSON: paint, primitives, snaps, dialogs, the selection's anchors, layers.
#pragma once

#include "host_records.h"
#include "server/shown_document.h"
#include "workbench.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace wb {

using nlohmann::json;

json ColorJson(const CWRGBColor& c);

// A tool's guide as the page shows it: its clicks, what each held key changes, and what it
// expects at each of its cursors (the rows every tool shares filled in where it has none).
json GuideJson(std::string_view title);

json PrimitiveJson(const Primitive& p);

// What the tool snapped the pointer to: null when nothing; a constraint's label comes with it.
json SnapJson(const SnapResult& snap);

json DialogJson(const DialogSession& dialog);

// A name for the downloaded drawing: the last part of what the page says its file was called,
// without control characters (AttachmentDisposition quotes the rest for the header).
std::string DownloadName(const std::string& given);

// The selected paths' anchors by page id, {closed, anchors: [[x, y, inX, inY, outX, outY, state]]},
// or null when they are more than kSelectionAnchorsSent.
json SelectedAnchorsJson(const Document& document, const std::vector<ArtId>& selected, PageIds& pageIds);

// The layers, top first as a layers panel lists them, and which is current.
json LayersJson(const Document& document);

}  // namespace wb

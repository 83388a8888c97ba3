// The document as a whole: "AI Document Suite", "AI Layer Suite", "AI Undo Suite", "AI Dictionary
// Suite", "AI Unicode String Suite"; undo steps.
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wb {

// ---- undo ---------------------------------------------------------------------------------------

namespace {

bool sameSegments(const std::vector<CWPathSegment>& a, const std::vector<CWPathSegment>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CWPathSegment& x = a[i];
        const CWPathSegment& y = b[i];
        if (x.anchor.x != y.anchor.x || x.anchor.y != y.anchor.y || x.in.x != y.in.x ||
            x.in.y != y.in.y || x.out.x != y.out.x || x.out.y != y.out.y || x.corner != y.corner)
            return false;
    }
    return true;
}

// Equal artwork: everything but the selection, the export bookkeeping and the id counters.
bool sameArtwork(const Document& a, const Document& b)
{
    if (a.layers.size() != b.layers.size() || a.art.size() != b.art.size() ||
        a.dictionary != b.dictionary || a.currentLayer != b.currentLayer)
        return false;
    for (size_t i = 0; i < a.layers.size(); ++i) {
        const Layer& x = a.layers[i];
        const Layer& y = b.layers[i];
        if (x.id != y.id || x.name != y.name || x.locked != y.locked || x.visible != y.visible ||
            x.art != y.art || x.color.red != y.color.red || x.color.green != y.color.green ||
            x.color.blue != y.color.blue)
            return false;
    }
    // Art the two documents share is the same object: only the rest is compared.
    return forEachDifference(a.art, b.art, [](ArtId, const Art* x, const Art* y) {
        return x != nullptr && y != nullptr && x->type == y->type && x->layer == y->layer &&
               x->parent == y->parent && x->children == y->children && x->closed == y->closed &&
               x->userAttributes == y->userAttributes &&
               x->paint == y->paint && x->name == y->name &&
               x->centerPointVisible == y->centerPointVisible && sameSegments(x->segments, y->segments);
    });
}

const std::string kGenericUndoText = "Undo";
const std::string kGenericRedoText = "Redo";

}  // namespace

void HostState::beginChange(bool content)
{
    // One copy serves both when the first change of the message is also the transaction's.
    keptSelection.stale();  // whatever changes may touch the selection
    std::shared_ptr<const Document> now;
    auto snapshot = [&] {
        if (!now) {
            settleRemovals();
            now = std::make_shared<const Document>(doc);
        }
        return now;
    };
    if (transaction.open && !transaction.before)
        transaction.before = snapshot();
    if (depth > 0 && !messageState.before)
        messageState.before = snapshot();
    if (content) {
        transaction.contentChanged = true;
        messageState.contentChanged = true;
    }
}

void HostState::restore(const Document& snapshot)
{
    settleRemovals();  // they name lists of the document being left
    // Ids keep growing, so a handle to art made after the snapshot never names other art later.
    const ArtId nextArt = std::max(doc.nextArtId, snapshot.nextArtId);
    const LayerId nextLayer = std::max(doc.nextLayerId, snapshot.nextLayerId);
    index.touchDifferences(doc, snapshot);
    keptSelection.stale();
    recountSvgIdUses(snapshot);
    doc = snapshot;
    doc.nextArtId = nextArt;
    doc.nextLayerId = nextLayer;
}

std::string HostState::closeTransaction()
{
    if (!transaction.open)
        return "";
    std::string name;
    if (transaction.contentChanged && transaction.before) {
        if (!sameArtwork(*transaction.before, doc)) {
            // A tool's gesture the module left unnamed is named after the tool, as the user knows it.
            std::string tool;
            if (transaction.gesture && currentTool >= 0) {
                const ToolInfo& info = tools[static_cast<size_t>(currentTool)];
                tool = " " + (info.tooltip.empty() ? info.title : info.tooltip);
            }
            UndoStep step{transaction.before, std::make_shared<const Document>(doc),
                          transaction.undoText.empty() ? kGenericUndoText + tool : transaction.undoText,
                          transaction.redoText.empty() ? kGenericRedoText + tool : transaction.redoText};
            name = step.undoText;
            undoStack.push_back(std::move(step));
            redoStack.clear();
        } else {
            forgetRevertedEdits(*transaction.before);
        }
    }
    transaction = Transaction{};
    return name;
}

void HostState::forgetRevertedEdits(const Document& before)
{
    // sameArtwork has found every art the two do not share alike, so each is what it was.
    std::vector<ArtId> reverted;
    forEachDifference(before.art, doc.art, [&](ArtId id, const Art* was, const Art* now) {
        if (was != nullptr && now != nullptr && !was->changed && now->changed)
            reverted.push_back(id);
        return true;
    });
    for (const ArtId id : reverted)
        doc.art.at(id).changed = false;
    for (size_t i = 0; i < doc.layers.size() && i < before.layers.size(); ++i)
        if (!before.layers[i].changed)
            doc.layers[i].changed = false;
}

// ---- the suites ---------------------------------------------------------------------------------

namespace {

CWResult docGetRulerUnits(int16_t* units)
{
    return hostCall("docGetRulerUnits", nullptr, kInsideCall, [&](HostState& host) {
        if (units == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *units = host.doc.rulerUnits;
        return CW_OK;
    });
}

CWResult docRedraw()
{
    return hostCall("docRedraw", nullptr, kInsideCall, [&](HostState& host) {
        ++host.redraws;
        return CW_OK;
    });
}

CWResult docGetDictionary(CWDictionary* dictionary)
{
    return hostCall("docGetDictionary", nullptr, kInsideCall, [&](HostState& host) {
        if (dictionary == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const uintptr_t handle = host.newHandle();
        host.dictionaries[handle] = 1;
        *dictionary = toHandle<CWDictionary>(handle);
        return CW_OK;
    });
}

CWResult layerGetCurrent(CWLayer* out)
{
    return hostCall("layerGetCurrent", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr)
            return CW_ERR_BAD_PARAMETER;
        if (findLayer(host.doc, host.doc.currentLayer) == nullptr)
            return CW_ERR_NOT_FOUND;
        *out = layerHandle(host.doc.currentLayer);
        return CW_OK;
    });
}

CWResult layerGetFirst(CWLayer* out)
{
    return hostCall("layerGetFirst", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr)
            return CW_ERR_BAD_PARAMETER;
        if (host.doc.layers.empty())
            return CW_ERR_NOT_FOUND;
        *out = layerHandle(host.doc.layers.back().id);  // the top-most
        return CW_OK;
    });
}

CWResult layerGetNext(CWLayer current, CWLayer* next)
{
    return hostCall("layerGetNext", current, kInsideCall, [&](HostState& host) {
        if (next == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const auto& layers = host.doc.layers;
        auto it = std::find_if(layers.begin(), layers.end(),
                               [&](const Layer& l) { return l.id == layerIdOf(current); });
        if (it == layers.end())
            return CW_ERR_NOT_FOUND;
        *next = it == layers.begin() ? nullptr : layerHandle((it - 1)->id);  // going down
        return CW_OK;
    });
}

CWResult layerGetColor(CWLayer handle, CWRGBColor* color)
{
    return hostCall("layerGetColor", handle, kInsideCall, [&](HostState& host) {
        Layer* l = host.layer(handle);
        if (l == nullptr)
            return CW_ERR_NOT_FOUND;
        if (color == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *color = l->color;
        return CW_OK;
    });
}

CWResult undoSetText(const char* undoText, const char* redoText)
{
    return hostCall("undoSetText", nullptr, kInsideCall, [&](HostState& host) {
        if (undoText == nullptr || redoText == nullptr)
            return CW_ERR_BAD_PARAMETER;
        host.messageUndoText = undoText;
        host.messageRedoText = redoText;
        host.transaction.undoText = undoText;
        host.transaction.redoText = redoText;
        return CW_OK;
    });
}

CWResult undoChanges()
{
    return hostCall("undoChanges", nullptr, kInsideCall, [&](HostState& host) {
        if (host.messageState.before)
            host.restore(*host.messageState.before);
        return CW_OK;
    });
}

// ---- dictionary ----

bool liveDictionary(const HostState& host, CWDictionary d)
{
    return host.dictionaries.count(handleValue(d)) != 0;
}

const std::string* keyName(const HostState& host, CWDictKey key)
{
    const auto* name = reinterpret_cast<const std::string*>(key);
    for (const auto& [text, stored] : host.dictKeys)
        if (stored.get() == name)
            return name;
    return nullptr;
}

CWResult dictRelease(CWDictionary dictionary)
{
    return hostCall("dictRelease", dictionary, kInsideCall, [&](HostState& host) {
        if (host.dictionaries.erase(handleValue(dictionary)) == 0) {
            host.diagnose("dictRelease of a dictionary reference that is not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

CWResult dictKey(const char* name, CWDictKey* key)
{
    return hostCall("dictKey", nullptr, kInsideCall, [&](HostState& host) {
        if (name == nullptr || key == nullptr)
            return CW_ERR_BAD_PARAMETER;
        auto& interned = host.dictKeys[name];
        if (!interned)
            interned = std::make_unique<std::string>(name);
        *key = reinterpret_cast<CWDictKey>(interned.get());
        return CW_OK;
    });
}

int32_t dictIsKnown(CWDictionary dictionary, CWDictKey key)
{
    return hostCall("dictIsKnown", dictionary, kInsideCall, [&](HostState& host) -> CWResult {
        const std::string* name = keyName(host, key);
        return liveDictionary(host, dictionary) && name != nullptr &&
                       host.doc.dictionary.count(*name) != 0
                   ? 1
                   : 0;
    });
}

CWResult dictDeleteEntry(CWDictionary dictionary, CWDictKey key)
{
    return hostCall("dictDeleteEntry", dictionary, kInsideCall, [&](HostState& host) {
        const std::string* name = keyName(host, key);
        if (!liveDictionary(host, dictionary) || name == nullptr)
            return CW_ERR_BAD_PARAMETER;
        if (host.doc.dictionary.count(*name) == 0)
            return CW_ERR_NOT_FOUND;
        host.beginChange(true);
        host.doc.dictionary.erase(*name);
        return CW_OK;
    });
}

CWResult dictGetReal(CWDictionary dictionary, CWDictKey key, float* value)
{
    return hostCall("dictGetReal", dictionary, kInsideCall, [&](HostState& host) {
        const std::string* name = keyName(host, key);
        if (!liveDictionary(host, dictionary) || name == nullptr || value == nullptr)
            return CW_ERR_BAD_PARAMETER;
        auto it = host.doc.dictionary.find(*name);
        if (it == host.doc.dictionary.end())
            return CW_ERR_NOT_FOUND;
        *value = static_cast<float>(it->second);
        return CW_OK;
    });
}

CWResult dictSetReal(CWDictionary dictionary, CWDictKey key, float value)
{
    return hostCall("dictSetReal", dictionary, kInsideCall, [&](HostState& host) {
        const std::string* name = keyName(host, key);
        // The document holds finite numbers only: the writer could not write any other.
        if (!liveDictionary(host, dictionary) || name == nullptr || !std::isfinite(value))
            return CW_ERR_BAD_PARAMETER;
        auto it = host.doc.dictionary.find(*name);
        if (it == host.doc.dictionary.end() || it->second != static_cast<double>(value)) {
            host.beginChange(true);
            host.doc.dictionary[*name] = value;
        }
        return CW_OK;
    });
}

// ---- host strings ----

CWResult ustrFromText(CWHostString* string, const char* text, int32_t length, int32_t encoding)
{
    return hostCall("ustrFromText", nullptr, kAnywhere, [&](HostState& host) {
        if (string == nullptr || encoding != CW_ENCODING_UTF8 || (text == nullptr && length != 0))
            return CW_ERR_BAD_PARAMETER;
        const size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        const uintptr_t handle = host.newHandle();
        host.strings[handle] = std::string(text != nullptr ? text : "", size);
        *string = toHandle<CWHostString>(handle);
        return CW_OK;
    });
}

CWResult ustrDispose(CWHostString string)
{
    return hostCall("ustrDispose", string, kAnywhere, [&](HostState& host) {
        if (string == nullptr)
            return CW_OK;
        if (host.strings.erase(handleValue(string)) == 0) {
            host.diagnose("ustrDispose of a host string that is not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

CWResult ustrCopy(CWHostString* dest, CWHostString source)
{
    return hostCall("ustrCopy", source, kAnywhere, [&](HostState& host) {
        auto it = host.strings.find(handleValue(source));
        if (dest == nullptr || it == host.strings.end())
            return CW_ERR_BAD_PARAMETER;
        const std::string text = it->second;
        const uintptr_t handle = host.newHandle();
        host.strings[handle] = text;
        *dest = toHandle<CWHostString>(handle);
        return CW_OK;
    });
}

CWResult ustrToText(CWHostString string, int32_t encoding, char* buffer, int32_t bufferSize,
                    int32_t* length)
{
    return hostCall("ustrToText", string, kAnywhere, [&](HostState& host) {
        auto it = host.strings.find(handleValue(string));
        if (it == host.strings.end() || encoding != CW_ENCODING_UTF8 || bufferSize < 0 ||
            (bufferSize > 0 && buffer == nullptr))
            return CW_ERR_BAD_PARAMETER;
        const std::string& text = it->second;
        if (bufferSize > 0) {
            const size_t n = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        if (length != nullptr)
            *length = static_cast<int32_t>(text.size());
        return CW_OK;
    });
}

}  // namespace

const CWDocumentSuite kDocumentSuite{docGetRulerUnits, docRedraw, docGetDictionary};
const CWLayerSuite kLayerSuite{layerGetCurrent, layerGetFirst, layerGetNext, layerGetColor};
const CWUndoSuite kUndoSuite{undoSetText, undoChanges};
const CWDictionarySuite kDictionarySuite{dictRelease, dictKey, dictIsKnown, dictDeleteEntry,
                                         dictGetReal, dictSetReal};
const CWUnicodeStringSuite kUnicodeStringSuite{ustrFromText, ustrDispose, ustrCopy, ustrToText};

}  // namespace wb

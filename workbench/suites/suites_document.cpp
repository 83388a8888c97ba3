// The document as a whole: "AI Document Suite", "AI Layer Suite", "AI Undo Suite", "AI Dictionary
// Suite", "AI Unicode String Suite".
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wb {

// ---- the suites ---------------------------------------------------------------------------------

namespace {

// Lets the plug-in read the ruler units and layers of the document, change its named real values,
// set undo texts, roll back changes and keep host strings. Dictionary and string handles are
// looked up in host.objects on each call, so one that is no longer live is turned down. A
// dictionary handle is only a pass: whichever live one is used, the values come from the single
// map host.document.doc.dictionary. Keys come from dictKey, which interns the name, and keyName
// turns them back into text. An edit of the map calls beginChange before it touches anything.
CWResult docGetRulerUnits(int16_t* units) {
    return hostCall("docGetRulerUnits", nullptr, kInsideCall, [&](HostState& host) {
        if (units == nullptr) return CW_ERR_BAD_PARAMETER;
        *units = host.document.doc.rulerUnits;
        return CW_OK;
    });
}

CWResult docRedraw() {
    return hostCall("docRedraw", nullptr, kInsideCall, [&](HostState& host) {
        // A redraw is only counted; nothing is drawn here.
        ++host.records.redraws;
        return CW_OK;
    });
}

// Every call registers a new entry and returns its own handle, which stays live until dictRelease.
// The entry itself is empty, because the values live in the document.
CWResult docGetDictionary(CWDictionary* dictionary) {
    return hostCall("docGetDictionary", nullptr, kInsideCall, [&](HostState& host) {
        if (dictionary == nullptr) return CW_ERR_BAD_PARAMETER;
        *dictionary = toHandle<CWDictionary>(host.objects.dictionaries.add({}));
        return CW_OK;
    });
}

CWResult layerGetCurrent(CWLayer* out) {
    return hostCall("layerGetCurrent", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr) return CW_ERR_BAD_PARAMETER;
        // The stored id is checked against the layer list, so a handle is given out only for a
        // layer that exists.
        if (findLayer(host.document.doc, host.document.doc.currentLayer) == nullptr) return CW_ERR_NOT_FOUND;
        *out = layerHandle(host.document.doc.currentLayer);
        return CW_OK;
    });
}

CWResult layerGetFirst(CWLayer* out) {
    return hostCall("layerGetFirst", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr) return CW_ERR_BAD_PARAMETER;
        // Layers are stored from bottom to top, which is why the first one is at the back. The
        // test must come first, as back() on an empty vector is undefined.
        if (host.document.doc.layers.empty()) return CW_ERR_NOT_FOUND;
        *out = layerHandle(host.document.doc.layers.back().id);  // the top-most
        return CW_OK;
    });
}

// Steps towards the front of the list. With layers stored as A, B, C, layerGetFirst gives C, and
// repeated calls here give B, then A, then null. The null comes with CW_OK, so a caller must end
// its loop on the handle and not on the result.
CWResult layerGetNext(CWLayer current, CWLayer* next) {
    return hostCall("layerGetNext", current, kInsideCall, [&](HostState& host) {
        if (next == nullptr) return CW_ERR_BAD_PARAMETER;
        const auto& layers = host.document.doc.layers;
        auto it =
            std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.id == layerIdOf(current); });
        // An unknown layer is an error, which keeps it apart from the regular end of the walk.
        if (it == layers.end()) return CW_ERR_NOT_FOUND;
        *next = it == layers.begin() ? nullptr : layerHandle((it - 1)->id);  // going down
        return CW_OK;
    });
}

CWResult layerGetColor(CWLayer handle, CWRGBColor* color) {
    return hostCall("layerGetColor", handle, kInsideCall, [&](HostState& host) {
        Layer* l = host.layer(handle);
        // The layer is tested before the output pointer, so a bad layer gives CW_ERR_NOT_FOUND
        // even when color is null.
        if (l == nullptr) return CW_ERR_NOT_FOUND;
        if (color == nullptr) return CW_ERR_BAD_PARAMETER;
        *color = l->color;
        return CW_OK;
    });
}

CWResult undoSetText(const char* undoText, const char* redoText) {
    return hostCall("undoSetText", nullptr, kInsideCall, [&](HostState& host) {
        if (undoText == nullptr || redoText == nullptr) return CW_ERR_BAD_PARAMETER;
        // Both texts are stored twice, once for the message and once in the transaction, and the
        // two places are kept in step here.
        host.document.messageUndoText = undoText;
        host.document.messageRedoText = redoText;
        host.document.transaction.undoText = undoText;
        host.document.transaction.redoText = redoText;
        return CW_OK;
    });
}

CWResult undoChanges() {
    return hostCall("undoChanges", nullptr, kInsideCall, [&](HostState& host) {
        // Without a saved state there is nothing to go back to, and the call still succeeds.
        if (host.document.messageState.before) host.document.restore(*host.document.messageState.before);
        return CW_OK;
    });
}

// ---- dictionary ----

bool liveDictionary(const HostState& host, CWDictionary d) { return host.objects.dictionaries.contains(d); }

// Compares the key as a bare pointer with each interned name and never reads through it before a
// match, so an arbitrary value just yields null. The search takes time in proportion to the number
// of interned names.
const std::string* keyName(const HostState& host, CWDictKey key) {
    const auto* name = reinterpret_cast<const std::string*>(key);
    for (const auto& [text, stored] : host.objects.dictKeys)
        if (stored.get() == name) return name;
    return nullptr;
}

CWResult dictRelease(CWDictionary dictionary) {
    return hostCall("dictRelease", dictionary, kInsideCall, [&](HostState& host) {
        // remove tells whether the handle was live, so a second release of the same one is
        // diagnosed. Only the handle goes; the document's values stay.
        if (!host.objects.dictionaries.remove(dictionary)) {
            host.diagnose("dictRelease of a dictionary reference that is not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

CWResult dictKey(const char* name, CWDictKey* key) {
    return hostCall("dictKey", nullptr, kInsideCall, [&](HostState& host) {
        if (name == nullptr || key == nullptr) return CW_ERR_BAD_PARAMETER;
        // operator[] makes an empty slot the first time a name is seen, and the slot is filled
        // once. Asking again for the same name therefore returns the same key. The string sits
        // behind a unique_ptr, so its address, which is the key, holds even if the map moves its
        // slots.
        auto& interned = host.objects.dictKeys[name];
        if (!interned) interned = std::make_unique<std::string>(name);
        *key = reinterpret_cast<CWDictKey>(interned.get());
        return CW_OK;
    });
}

int32_t dictIsKnown(CWDictionary dictionary, CWDictKey key) {
    return hostCall("dictIsKnown", dictionary, kInsideCall, [&](HostState& host) -> CWResult {
        const std::string* name = keyName(host, key);
        // A dead handle or an unknown key answers 0, just like a missing entry; the caller cannot
        // tell these cases apart.
        return liveDictionary(host, dictionary) && name != nullptr && host.document.doc.dictionary.count(*name) != 0
                   ? 1
                   : 0;
    });
}

CWResult dictDeleteEntry(CWDictionary dictionary, CWDictKey key) {
    return hostCall("dictDeleteEntry", dictionary, kInsideCall, [&](HostState& host) {
        const std::string* name = keyName(host, key);
        if (!liveDictionary(host, dictionary) || name == nullptr) return CW_ERR_BAD_PARAMETER;
        if (host.document.doc.dictionary.count(*name) == 0) return CW_ERR_NOT_FOUND;
        // Comes after all the checks, so a delete that fails starts no change, and before the
        // erase, so the change is open when the map is altered.
        host.document.beginChange(true);
        host.document.doc.dictionary.erase(*name);
        return CW_OK;
    });
}

CWResult dictGetReal(CWDictionary dictionary, CWDictKey key, float* value) {
    return hostCall("dictGetReal", dictionary, kInsideCall, [&](HostState& host) {
        const std::string* name = keyName(host, key);
        if (!liveDictionary(host, dictionary) || name == nullptr || value == nullptr) return CW_ERR_BAD_PARAMETER;
        // find is used because operator[] would add a zero entry to the document on a mere read.
        auto it = host.document.doc.dictionary.find(*name);
        if (it == host.document.doc.dictionary.end()) return CW_ERR_NOT_FOUND;
        *value = static_cast<float>(it->second);
        return CW_OK;
    });
}

CWResult dictSetReal(CWDictionary dictionary, CWDictKey key, float value) {
    return hostCall("dictSetReal", dictionary, kInsideCall, [&](HostState& host) {
        const std::string* name = keyName(host, key);
        // The document holds finite numbers only: the writer could not write any other.
        if (!liveDictionary(host, dictionary) || name == nullptr || !std::isfinite(value)) return CW_ERR_BAD_PARAMETER;
        auto it = host.document.doc.dictionary.find(*name);
        // The comparison is made in double, where a float widens exactly, so setting the same
        // float again starts no change. A stored double 0.1 does differ from the float 0.1, which
        // widens to about 0.1000000015, and is replaced. A missing entry is added even when the
        // value is 0.
        if (it == host.document.doc.dictionary.end() || it->second != static_cast<double>(value)) {
            host.document.beginChange(true);
            host.document.doc.dictionary[*name] = value;
        }
        return CW_OK;
    });
}

// ---- host strings ----

CWResult ustrFromText(CWHostString* string, const char* text, int32_t length, int32_t encoding) {
    return hostCall("ustrFromText", nullptr, kAnywhere, [&](HostState& host) {
        // Null text is allowed only with length 0 and gives an empty string. A negative length
        // with null text stops here, so strlen below never sees null.
        if (string == nullptr || encoding != CW_ENCODING_UTF8 || (text == nullptr && length != 0))
            return CW_ERR_BAD_PARAMETER;
        // A negative length means the text ends at its terminator: "abc" with -1 takes 3 bytes,
        // with 2 it takes "ab". An explicit length may span zero bytes.
        const size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        *string = toHandle<CWHostString>(host.objects.strings.add(std::string(text != nullptr ? text : "", size)));
        return CW_OK;
    });
}

CWResult ustrDispose(CWHostString string) {
    return hostCall("ustrDispose", string, kAnywhere, [&](HostState& host) {
        // Disposing of null is allowed and does nothing; any other handle must be live.
        if (string == nullptr) return CW_OK;
        if (!host.objects.strings.remove(string)) {
            host.diagnose("ustrDispose of a host string that is not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

// The copy has a handle of its own, so source and copy are disposed of separately.
CWResult ustrCopy(CWHostString* dest, CWHostString source) {
    return hostCall("ustrCopy", source, kAnywhere, [&](HostState& host) {
        const std::string* text = host.objects.strings.find(source);
        if (dest == nullptr || text == nullptr) return CW_ERR_BAD_PARAMETER;
        *dest = toHandle<CWHostString>(host.objects.strings.add(*text));
        return CW_OK;
    });
}

CWResult ustrToText(CWHostString string, int32_t encoding, char* buffer, int32_t bufferSize, int32_t* length) {
    return hostCall("ustrToText", string, kAnywhere, [&](HostState& host) {
        const std::string* found = host.objects.strings.find(string);
        // A null buffer is fine as long as bufferSize is 0, which lets a caller ask for the length
        // alone.
        if (found == nullptr || encoding != CW_ENCODING_UTF8 || bufferSize < 0 || (bufferSize > 0 && buffer == nullptr))
            return CW_ERR_BAD_PARAMETER;
        const std::string& text = *found;
        if (bufferSize > 0) {
            // One byte is held back for the terminator. "hello" with a bufferSize of 4 copies 3
            // bytes and leaves "hel" in the buffer.
            const size_t n = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        // Reports the full length without the terminator, even when the copy was cut. A length
        // equal to or above bufferSize tells the caller that the text did not fit.
        if (length != nullptr) *length = static_cast<int32_t>(text.size());
        return CW_OK;
    });
}

}  // namespace

// These tables stand outside the unnamed namespace because suiteTable() takes their addresses from
// another source file.
const CWDocumentSuite kDocumentSuite{docGetRulerUnits, docRedraw, docGetDictionary};
const CWLayerSuite kLayerSuite{layerGetCurrent, layerGetFirst, layerGetNext, layerGetColor};
const CWUndoSuite kUndoSuite{undoSetText, undoChanges};
const CWDictionarySuite kDictionarySuite{dictRelease, dictKey, dictIsKnown, dictDeleteEntry, dictGetReal, dictSetReal};
const CWUnicodeStringSuite kUnicodeStringSuite{ustrFromText, ustrDispose, ustrCopy, ustrToText};

}  // namespace wb

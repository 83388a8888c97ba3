/*
 * Carries the operations of HostServices to the host functions behind them. For most calls the
 * suite's table is fetched from registry_ by type and SuiteId, then the arguments go on unchanged
 * and in the same order. What the host returns and what it writes through the out parameters reach
 * the caller untouched. Nothing is remembered between calls and no argument is checked here, so
 * preconditions are the caller's business. A lookup that fails throws before the host function is
 * reached, so callers must be ready for an exception as well as for a failing result.
 */
#include "host/host_services.h"

// Each operation forwards to its suite's table; blocks and host strings go through the
// module-wide pointers without a registry lookup.

// CWBlocksSuite
CWResult HostServices::blockAllocate(size_t size, const char* debugName, void** block) {
    // The table comes from blocks() and not from registry_, so allocation does not depend on which
    // SuiteRegistry this object was built on. The new address arrives through block; the return
    // value is only the status.
    return blocks().blockAllocate(size, debugName, block);
}
// Goes to the same table as blockAllocate whichever HostServices object is asked, so a block may
// be allocated through one object and freed through another.
CWResult HostServices::blockFree(void* block) { return blocks().blockFree(block); }

// CWAccessSuite
CWResult HostServices::accessGetPluginAccess(CWPluginRef plugin, CWAccessRef* access) {
    // The type in angle brackets and the SuiteId are written separately and have to name the same
    // suite. That holds for every registry lookup below, so an operation copied from another
    // suite's section needs both changed.
    return registry_.get<CWAccessSuite>(SuiteId::Access).accessGetPluginAccess(plugin, access);
}
CWResult HostServices::accessGetModuleInstance(CWAccessRef access, CWModuleInstance* instance) {
    // Second step of a two-step query: the CWAccessRef taken here is what accessGetPluginAccess
    // writes, so that call has to succeed first.
    return registry_.get<CWAccessSuite>(SuiteId::Access).accessGetModuleInstance(access, instance);
}

// CWToolSuite
CWResult HostServices::toolAdd(CWPluginRef plugin, const char* title, const CWToolData* data, int32_t options,
                               CWToolHandle* tool) {
    // data points at the caller's own structure and is not copied on the way, so it has to stay
    // valid at least until the call returns. The handle written through tool is the one
    // toolGetNumber takes.
    return registry_.get<CWToolSuite>(SuiteId::Tool).toolAdd(plugin, title, data, options, tool);
}
CWResult HostServices::toolGetNumber(CWToolHandle tool, int16_t* number) {
    return registry_.get<CWToolSuite>(SuiteId::Tool).toolGetNumber(tool, number);
}

// CWMenuSuite
CWResult HostServices::menuAddItem(CWPluginRef plugin, const char* name, const CWMenuData* data, int32_t options,
                                   CWMenuItemHandle* item) {
    // The handle written through item is what menuSetAutoUpdate expects, so an item is added first
    // and its update rule set afterwards.
    return registry_.get<CWMenuSuite>(SuiteId::Menu).menuAddItem(plugin, name, data, options, item);
}
CWResult HostServices::menuSetAutoUpdate(CWMenuItemHandle item, int32_t action, int32_t ifObjectIsInArtwork,
                                         int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected,
                                         int32_t ifObjectIsNotSelected, int32_t ifIsTrue, int32_t ifIsNotTrue) {
    // Six int32_t conditions follow the action, and the compiler cannot notice two of them
    // swapped. The order is in artwork, not in artwork, selected, not selected, true, not true.
    return registry_.get<CWMenuSuite>(SuiteId::Menu)
        .menuSetAutoUpdate(item, action, ifObjectIsInArtwork, ifObjectIsNotInArtwork, ifObjectIsSelected,
                           ifObjectIsNotSelected, ifIsTrue, ifIsNotTrue);
}

// CWAnnotatorSuite
CWResult HostServices::annotatorAdd(CWPluginRef plugin, const char* name, CWAnnotatorHandle* annotator) {
    return registry_.get<CWAnnotatorSuite>(SuiteId::Annotator).annotatorAdd(plugin, name, annotator);
}
CWResult HostServices::annotatorSetActive(CWAnnotatorHandle annotator, int32_t active) {
    // active is an int32_t and not a bool; a bool argument widens to 0 or 1 on the way in.
    return registry_.get<CWAnnotatorSuite>(SuiteId::Annotator).annotatorSetActive(annotator, active);
}
CWResult HostServices::annotatorInvalidateRect(CWDocumentView view, const CWViewRect* rect) {
    // Takes a rectangle of the view type, CWViewRect, and not a CWRealRect. Artwork positions have
    // to pass through viewArtworkToView before such a rectangle is built from them.
    return registry_.get<CWAnnotatorSuite>(SuiteId::Annotator).annotatorInvalidateRect(view, rect);
}

// CWNotifierSuite
CWResult HostServices::notifierAdd(CWPluginRef plugin, const char* name, const char* type, CWNotifierHandle* notifier) {
    // name and type are neighbouring strings, so swapping them compiles. The name comes first.
    return registry_.get<CWNotifierSuite>(SuiteId::Notifier).notifierAdd(plugin, name, type, notifier);
}
CWResult HostServices::notifierSetActive(CWNotifierHandle notifier, int32_t active) {
    return registry_.get<CWNotifierSuite>(SuiteId::Notifier).notifierSetActive(notifier, active);
}

// CWUnicodeStringSuite
CWResult HostServices::ustrFromText(CWHostString* string, const char* text, int32_t length, int32_t encoding) {
    // length travels beside text and is passed on as given; nothing here measures the text or
    // looks for a terminator.
    return unicodeStrings().ustrFromText(string, text, length, encoding);
}
CWResult HostServices::ustrDispose(CWHostString string) { return unicodeStrings().ustrDispose(string); }
CWResult HostServices::ustrCopy(CWHostString* dest, CWHostString source) {
    // Destination first, then source. artTransferAttributes has them the other way round, so check
    // the order when moving between the two.
    return unicodeStrings().ustrCopy(dest, source);
}
CWResult HostServices::ustrToText(CWHostString string, int32_t encoding, char* buffer, int32_t bufferSize,
                                  int32_t* length) {
    // encoding follows the string directly here, while ustrFromText has it last. Both lists mix it
    // with other int32_t values, so arguments copied from one call to the other can compile and
    // still be wrong. bufferSize goes in, length comes out.
    return unicodeStrings().ustrToText(string, encoding, buffer, bufferSize, length);
}

// CWArtSuite
CWResult HostServices::artNew(int16_t type, int16_t paintOrder, CWArt reference, CWArt* art) {
    // paintOrder and reference together say where the new art goes. artGetInsertionPoint supplies
    // such a pair, but writes reference first and paintOrder second.
    return registry_.get<CWArtSuite>(SuiteId::Art).artNew(type, paintOrder, reference, art);
}
CWResult HostServices::artDispose(CWArt art) { return registry_.get<CWArtSuite>(SuiteId::Art).artDispose(art); }
CWResult HostServices::artDuplicate(CWArt art, int16_t paintOrder, CWArt reference, CWArt* copy) {
    // Uses the same placement pair as artNew. art is the original and stays the first argument;
    // the handle of the new object is written through copy.
    return registry_.get<CWArtSuite>(SuiteId::Art).artDuplicate(art, paintOrder, reference, copy);
}
CWResult HostServices::artFirstOfLayer(CWLayer layer, CWArt* first) {
    // Gives a walk over a layer's art its starting handle; artFirstChild then goes down a level
    // and artNextSibling goes along it. The position lives in the caller's variables, since
    // nothing here remembers it.
    return registry_.get<CWArtSuite>(SuiteId::Art).artFirstOfLayer(layer, first);
}
CWResult HostServices::artGetLayer(CWArt art, CWLayer* layer) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artGetLayer(art, layer);
}
CWResult HostServices::artGetType(CWArt art, int16_t* type) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artGetType(art, type);
}
CWResult HostServices::artGetUserAttr(CWArt art, int32_t mask, int32_t* attributes) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artGetUserAttr(art, mask, attributes);
}
CWResult HostServices::artSetUserAttr(CWArt art, int32_t mask, int32_t value) {
    // mask and value are both int32_t and stand side by side, mask first. The mask has the same
    // position in artGetUserAttr, where the third argument is an output instead.
    return registry_.get<CWArtSuite>(SuiteId::Art).artSetUserAttr(art, mask, value);
}
CWResult HostServices::artFirstChild(CWArt art, CWArt* child) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artFirstChild(art, child);
}
CWResult HostServices::artNextSibling(CWArt art, CWArt* sibling) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artNextSibling(art, sibling);
}
CWResult HostServices::artSetCenterPointVisible(CWArt art, int32_t visible) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artSetCenterPointVisible(art, visible);
}
CWResult HostServices::artGetOrder(CWArt art, CWArt other, int16_t* order) {
    // The relation is written through order as an int16_t code. Both handles have the same type,
    // so exchanging them compiles but asks the question from the other side.
    return registry_.get<CWArtSuite>(SuiteId::Art).artGetOrder(art, other, order);
}
CWResult HostServices::artGetInsertionPoint(CWArt* reference, int16_t* paintOrder, int32_t* editable) {
    // All three parameters are outputs. The first two feed artNew or artDuplicate; editable is a
    // separate answer that a successful result code does not include.
    return registry_.get<CWArtSuite>(SuiteId::Art).artGetInsertionPoint(reference, paintOrder, editable);
}
CWResult HostServices::artGetName(CWArt art, CWHostString* name, int32_t* isDefaultName) {
    // The name arrives as a CWHostString and not as characters, so reading it takes ustrToText
    // with an encoding. Whether it is a default name is reported separately through isDefaultName.
    return registry_.get<CWArtSuite>(SuiteId::Art).artGetName(art, name, isDefaultName);
}
CWResult HostServices::artGroupQuery(CWArt group, int32_t* answer) {
    // The answer goes through the pointer and the return value is only the status, unlike
    // hitIsHit, which returns its answer directly.
    return registry_.get<CWArtSuite>(SuiteId::Art).artGroupQuery(group, answer);
}
CWResult HostServices::artTransferAttributes(CWArt source, CWArt destination, int32_t which) {
    // Source before destination, the reverse of ustrCopy. Both are CWArt, so a swapped call
    // compiles and changes the wrong object.
    return registry_.get<CWArtSuite>(SuiteId::Art).artTransferAttributes(source, destination, which);
}
CWResult HostServices::artBeginCopyScope(int32_t kind, CWCopyScope* scope) {
    // Writes the CWCopyScope that artEndCopyScope needs. This layer does not keep it, so the
    // caller has to hold it and end the scope on each way out, including when an exception is
    // thrown in between.
    return registry_.get<CWArtSuite>(SuiteId::Art).artBeginCopyScope(kind, scope);
}
CWResult HostServices::artEndCopyScope(CWCopyScope scope) {
    return registry_.get<CWArtSuite>(SuiteId::Art).artEndCopyScope(scope);
}

// CWPathSuite
CWResult HostServices::pathGetSegmentCount(CWArt path, int16_t* count) {
    // Counts and indexes in this suite are int16_t, so 32767 is the largest that fits. A wider
    // count has to be checked before the conversion: 40000 cut to 16 bits becomes -25536.
    return registry_.get<CWPathSuite>(SuiteId::Path).pathGetSegmentCount(path, count);
}
CWResult HostServices::pathSetSegmentCount(CWArt path, int16_t count) {
    return registry_.get<CWPathSuite>(SuiteId::Path).pathSetSegmentCount(path, count);
}
CWResult HostServices::pathGetSegments(CWArt path, int16_t first, int16_t count, CWPathSegment* segments) {
    // first and count describe a run of segments. With first 2 and count 3 the run is segments 2,
    // 3 and 4, and the caller's array needs room for three entries.
    return registry_.get<CWPathSuite>(SuiteId::Path).pathGetSegments(path, first, count, segments);
}
CWResult HostServices::pathSetSegments(CWArt path, int16_t first, int16_t count, const CWPathSegment* segments) {
    // The same run as in pathGetSegments, with the data going the other way: the array is const
    // and has to hold count entries.
    return registry_.get<CWPathSuite>(SuiteId::Path).pathSetSegments(path, first, count, segments);
}
CWResult HostServices::pathInsertSegments(CWArt path, int16_t first, int16_t count, const CWPathSegment* segments) {
    // The parameter list is identical to that of pathSetSegments, so the compiler does not catch
    // one being called for the other. Only the host function reached differs.
    return registry_.get<CWPathSuite>(SuiteId::Path).pathInsertSegments(path, first, count, segments);
}
CWResult HostServices::pathGetClosed(CWArt path, int32_t* closed) {
    // closed must point at an int32_t; the address of a bool does not convert. Read the value into
    // an int32_t and compare it with 0.
    return registry_.get<CWPathSuite>(SuiteId::Path).pathGetClosed(path, closed);
}
CWResult HostServices::pathSetClosed(CWArt path, int32_t closed) {
    return registry_.get<CWPathSuite>(SuiteId::Path).pathSetClosed(path, closed);
}
CWResult HostServices::pathGetSegmentSelected(CWArt path, int16_t index, int16_t* state) {
    return registry_.get<CWPathSuite>(SuiteId::Path).pathGetSegmentSelected(path, index, state);
}
CWResult HostServices::pathSetSegmentSelected(CWArt path, int16_t index, int16_t state) {
    // index and state are both int16_t, index first. One call covers one segment, so changing
    // several takes a loop.
    return registry_.get<CWPathSuite>(SuiteId::Path).pathSetSegmentSelected(path, index, state);
}

// CWMatchingArtSuite
CWResult HostServices::matchGetArt(const CWMatchSpec* specs, int16_t specCount, CWArt** matches, int32_t* count) {
    // specs and specCount describe the search; matches and count carry the outcome. The caller
    // passes the address of a CWArt pointer and receives an array through it, instead of supplying
    // a buffer to be filled.
    return registry_.get<CWMatchingArtSuite>(SuiteId::MatchingArt).matchGetArt(specs, specCount, matches, count);
}
int32_t HostServices::matchIsSomeArtSelected() {
    // Returns the host's int32_t answer and not a CWResult, so a value other than zero is no error
    // code and does not belong in ai::Check.
    return registry_.get<CWMatchingArtSuite>(SuiteId::MatchingArt).matchIsSomeArtSelected();
}
CWResult HostServices::matchDeselectAll() {
    return registry_.get<CWMatchingArtSuite>(SuiteId::MatchingArt).matchDeselectAll();
}

// CWMemorySuite
CWResult HostServices::memDisposeHandle(void* handle) {
    // The id is SuiteId::MdMemory although the type is CWMemorySuite. Handles go back here and
    // blocks from blockAllocate go to blockFree; the two kinds must not be exchanged, because they
    // belong to different suites.
    return registry_.get<CWMemorySuite>(SuiteId::MdMemory).memDisposeHandle(handle);
}

// CWHitTestSuite
CWResult HostServices::hitTest(CWArt art, const CWRealPoint* point, int32_t request, CWHitRef* hit) {
    // The CWHitRef written through hit is the input of the other operations of this suite. The
    // caller keeps it and ends its use with hitRelease.
    return registry_.get<CWHitTestSuite>(SuiteId::HitTest).hitTest(art, point, request, hit);
}
CWResult HostServices::hitRelease(CWHitRef hit) {
    // The lookup can throw when the suite is not offered. A destructor that calls this has to
    // catch the exception, because destructors are noexcept by default and an escaping one ends
    // the program.
    return registry_.get<CWHitTestSuite>(SuiteId::HitTest).hitRelease(hit);
}
CWResult HostServices::hitGetData(CWHitRef hit, CWHitData* data) {
    // Copies nothing out of hit by itself: the host fills the caller's CWHitData, so this has to
    // come before hitRelease.
    return registry_.get<CWHitTestSuite>(SuiteId::HitTest).hitGetData(hit, data);
}
int32_t HostServices::hitIsHit(CWHitRef hit) { return registry_.get<CWHitTestSuite>(SuiteId::HitTest).hitIsHit(hit); }

// CWCursorSnapSuite
int32_t HostServices::snapQuery(CWDocumentView view) {
    return registry_.get<CWCursorSnapSuite>(SuiteId::CursorSnap).snapQuery(view);
}
CWResult HostServices::snapClearCustom() {
    return registry_.get<CWCursorSnapSuite>(SuiteId::CursorSnap).snapClearCustom();
}
CWResult HostServices::snapSetCustom(int32_t count, const CWSnapConstraint* constraints) {
    // The count comes first and the array second, opposite to matchGetArt and drawerFillPolygon,
    // where the array leads.
    return registry_.get<CWCursorSnapSuite>(SuiteId::CursorSnap).snapSetCustom(count, constraints);
}
CWResult HostServices::snapTrack(CWDocumentView view, const CWRealPoint* cursor, const CWEvent* event,
                                 const char* control, CWRealPoint* snapped) {
    // cursor is const and the resulting position goes into snapped, so the caller still has the
    // raw point for comparison afterwards.
    return registry_.get<CWCursorSnapSuite>(SuiteId::CursorSnap).snapTrack(view, cursor, event, control, snapped);
}

// CWDocumentViewSuite
CWResult HostServices::viewGetBounds(CWDocumentView view, CWRealRect* bounds) {
    return registry_.get<CWDocumentViewSuite>(SuiteId::DocumentView).viewGetBounds(view, bounds);
}
CWResult HostServices::viewGetZoom(CWDocumentView view, float* zoom) {
    return registry_.get<CWDocumentViewSuite>(SuiteId::DocumentView).viewGetZoom(view, zoom);
}
CWResult HostServices::viewArtworkToView(CWDocumentView view, const CWRealPoint* artwork, CWViewPoint* viewPoint) {
    // Crosses from the real point type to the view point type that the drawing operations take. It
    // handles one point per call, so the corners of a rectangle are converted one by one.
    return registry_.get<CWDocumentViewSuite>(SuiteId::DocumentView).viewArtworkToView(view, artwork, viewPoint);
}
CWResult HostServices::viewGetCurrent(CWDocument document, CWDocumentView* view) {
    // The view written here is what the other operations of this suite take, as do snapQuery,
    // snapTrack and annotatorInvalidateRect.
    return registry_.get<CWDocumentViewSuite>(SuiteId::DocumentView).viewGetCurrent(document, view);
}

// CWDocumentSuite
CWResult HostServices::docGetRulerUnits(int16_t* units) {
    // The unit code is an int16_t, while admValueToText and itemSetUnits take an int32_t unit. No
    // translation between the codes happens here, so do not assume that they share a numbering.
    return registry_.get<CWDocumentSuite>(SuiteId::Document).docGetRulerUnits(units);
}
CWResult HostServices::docRedraw() { return registry_.get<CWDocumentSuite>(SuiteId::Document).docRedraw(); }
CWResult HostServices::docGetDictionary(CWDictionary* dictionary) {
    return registry_.get<CWDocumentSuite>(SuiteId::Document).docGetDictionary(dictionary);
}

// CWLayerSuite
CWResult HostServices::layerGetCurrent(CWLayer* layer) {
    return registry_.get<CWLayerSuite>(SuiteId::Layer).layerGetCurrent(layer);
}
CWResult HostServices::layerGetFirst(CWLayer* layer) {
    return registry_.get<CWLayerSuite>(SuiteId::Layer).layerGetFirst(layer);
}
CWResult HostServices::layerGetNext(CWLayer layer, CWLayer* next) {
    // One step of a walk that layerGetFirst begins. The caller feeds the layer it has and receives
    // the following one through next.
    return registry_.get<CWLayerSuite>(SuiteId::Layer).layerGetNext(layer, next);
}
CWResult HostServices::layerGetColor(CWLayer layer, CWRGBColor* color) {
    return registry_.get<CWLayerSuite>(SuiteId::Layer).layerGetColor(layer, color);
}

// CWUndoSuite
CWResult HostServices::undoSetText(const char* undoText, const char* redoText) {
    // Both texts are plain strings side by side, undo first and redo second; a swap would compile.
    return registry_.get<CWUndoSuite>(SuiteId::Undo).undoSetText(undoText, redoText);
}
CWResult HostServices::undoChanges() { return registry_.get<CWUndoSuite>(SuiteId::Undo).undoChanges(); }

// CWTransformArtSuite
CWResult HostServices::transformArt(CWArt art, const CWRealMatrix* matrix, float lineScale, int32_t flags) {
    // lineScale is passed on beside the matrix and is not derived from it here, so a caller whose
    // matrix scales the art has to choose a fitting line scale itself.
    return registry_.get<CWTransformArtSuite>(SuiteId::TransformArt).transformArt(art, matrix, lineScale, flags);
}

// CWShapeConstructionSuite
CWResult HostServices::shapeNewOval(float x0, float y0, float x1, float y1, int32_t w0, int32_t w1, int32_t w2,
                                    int32_t w3, int32_t w4, int32_t* reserved, CWArt* art) {
    // Four floats, then five int32_t values, then the reserved pointer, all sent on as they are.
    // Types alone do not guard the positions within each group, so keep the order when editing.
    return registry_.get<CWShapeConstructionSuite>(SuiteId::ShapeConstruction)
        .shapeNewOval(x0, y0, x1, y1, w0, w1, w2, w3, w4, reserved, art);
}

// CWDictionarySuite
CWResult HostServices::dictRelease(CWDictionary dictionary) {
    return registry_.get<CWDictionarySuite>(SuiteId::Dictionary).dictRelease(dictionary);
}
CWResult HostServices::dictKey(const char* name, CWDictKey* key) {
    // Turns a name into the CWDictKey that the other entry operations take instead of text. Check
    // its result before using the key.
    return registry_.get<CWDictionarySuite>(SuiteId::Dictionary).dictKey(name, key);
}
int32_t HostServices::dictIsKnown(CWDictionary dictionary, CWDictKey key) {
    return registry_.get<CWDictionarySuite>(SuiteId::Dictionary).dictIsKnown(dictionary, key);
}
CWResult HostServices::dictDeleteEntry(CWDictionary dictionary, CWDictKey key) {
    return registry_.get<CWDictionarySuite>(SuiteId::Dictionary).dictDeleteEntry(dictionary, key);
}
CWResult HostServices::dictGetReal(CWDictionary dictionary, CWDictKey key, float* value) {
    // Dictionary reals are float while preference reals are double. A double stored through
    // dictSetReal is narrowed, so 0.1 comes back as about 0.100000001 and an exact comparison with
    // the original fails.
    return registry_.get<CWDictionarySuite>(SuiteId::Dictionary).dictGetReal(dictionary, key, value);
}
CWResult HostServices::dictSetReal(CWDictionary dictionary, CWDictKey key, float value) {
    return registry_.get<CWDictionarySuite>(SuiteId::Dictionary).dictSetReal(dictionary, key, value);
}

// CWPreferenceSuite
CWResult HostServices::prefGetBoolean(const char* prefix, const char* key, int32_t* value) {
    return registry_.get<CWPreferenceSuite>(SuiteId::Preference).prefGetBoolean(prefix, key, value);
}
CWResult HostServices::prefPutBoolean(const char* prefix, const char* key, int32_t value) {
    return registry_.get<CWPreferenceSuite>(SuiteId::Preference).prefPutBoolean(prefix, key, value);
}
CWResult HostServices::prefGetInteger(const char* prefix, const char* key, int32_t* value) {
    // The output has the same type as in prefGetBoolean, so the compiler does not notice when a
    // preference is read with the wrong one of the two.
    return registry_.get<CWPreferenceSuite>(SuiteId::Preference).prefGetInteger(prefix, key, value);
}
CWResult HostServices::prefGetReal(const char* prefix, const char* key, double* value) {
    return registry_.get<CWPreferenceSuite>(SuiteId::Preference).prefGetReal(prefix, key, value);
}
CWResult HostServices::prefPutReal(const char* prefix, const char* key, double value) {
    return registry_.get<CWPreferenceSuite>(SuiteId::Preference).prefPutReal(prefix, key, value);
}
CWResult HostServices::prefGetString(const char* prefix, const char* key, char* buffer, int32_t bufferSize,
                                     int32_t* length) {
    // The text goes into a buffer the caller supplies, with its capacity in bufferSize and a
    // length reported back. No CWHostString is involved, so there is nothing to dispose of.
    return registry_.get<CWPreferenceSuite>(SuiteId::Preference).prefGetString(prefix, key, buffer, bufferSize, length);
}

// CWActionManagerSuite
CWResult HostServices::actionAdd(const char* name, const char* localizedName, int32_t version, int32_t flags,
                                 int32_t reserved, CWPluginRef plugin, void* userData, CWActionParamType paramType) {
    // paramType is the handle actionNewParamType writes, so that type has to exist before the
    // action is added. version, flags and reserved are three int32_t in a row and can be swapped
    // unnoticed.
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager)
        .actionAdd(name, localizedName, version, flags, reserved, plugin, userData, paramType);
}
CWResult HostServices::actionNewParamType(CWActionParamType* type) {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionNewParamType(type);
}
CWResult HostServices::actionReleaseParamType(CWActionParamType type) {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionReleaseParamType(type);
}
CWResult HostServices::actionAddParamKey(CWActionParamType type, uint32_t key, const char* label, uint32_t valueType,
                                         int32_t show) {
    // key and valueType are both uint32_t with the label between them, so exchanging the two
    // compiles.
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager)
        .actionAddParamKey(type, key, label, valueType, show);
}
CWResult HostServices::actionRecordEvent(const char* name, int32_t dialogStatus, CWActionParamValue values) {
    // values is a set made by actionNewParamValue. Fill it through the setters before this call
    // and release it after, not earlier.
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionRecordEvent(name, dialogStatus, values);
}
int32_t HostServices::actionIsRecording() {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionIsRecording();
}
CWResult HostServices::actionNewParamValue(CWActionParamValue* values) {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionNewParamValue(values);
}
CWResult HostServices::actionReleaseParamValue(CWActionParamValue values) {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionReleaseParamValue(values);
}
CWResult HostServices::actionGetUnitReal(CWActionParamValue values, uint32_t key, uint32_t* unit, float* value) {
    // The outcome has two parts, a unit and a number, and the number can only be read correctly
    // together with its unit.
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionGetUnitReal(values, key, unit, value);
}
CWResult HostServices::actionSetUnitReal(CWActionParamValue values, uint32_t key, uint32_t unit, float value) {
    // key and unit are both uint32_t, key first; swapping them compiles and files the value under
    // the wrong key.
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionSetUnitReal(values, key, unit, value);
}
CWResult HostServices::actionGetBoolean(CWActionParamValue values, uint32_t key, int32_t* value) {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionGetBoolean(values, key, value);
}
CWResult HostServices::actionSetBoolean(CWActionParamValue values, uint32_t key, int32_t value) {
    return registry_.get<CWActionManagerSuite>(SuiteId::ActionManager).actionSetBoolean(values, key, value);
}

// CWIconSuite
CWResult HostServices::iconCreate(CWPluginRef plugin, const char* name, int32_t baseResource, int32_t number,
                                  CWIcon* icon) {
    return registry_.get<CWIconSuite>(SuiteId::Icon).iconCreate(plugin, name, baseResource, number, icon);
}

// CWADMBasicSuite
CWResult HostServices::admValueToText(float value, char* text, int32_t bufferSize, int32_t unit, int32_t precision,
                                      int32_t appendUnits) {
    // bufferSize, unit, precision and appendUnits are four int32_t in a row, so their order needs
    // care. Unlike ustrToText, no length is reported back.
    return registry_.get<CWADMBasicSuite>(SuiteId::ADMBasic)
        .admValueToText(value, text, bufferSize, unit, precision, appendUnits);
}
CWResult HostServices::admValueToText2(float value, char* text, int32_t bufferSize, int32_t unit, int32_t precision,
                                       int32_t appendUnits) {
    // Takes the same arguments as admValueToText but reaches another entry of the table. Changing
    // a caller from one to the other may change its text, so treat that as a change of behaviour.
    return registry_.get<CWADMBasicSuite>(SuiteId::ADMBasic)
        .admValueToText2(value, text, bufferSize, unit, precision, appendUnits);
}

// CWDialogSuite
CWResult HostServices::dialogModal(CWPluginRef plugin, const char* name, int32_t resourceId, int32_t style,
                                   CWDialogInitProc init, void* userData, int32_t options, int32_t* itemHit) {
    // A dialog callback is a host entry of its own. One that runs during this call nests inside
    // the active host call, so its leaveHost is not the outermost and the shared registry stays in
    // place.
    return registry_.get<CWDialogSuite>(SuiteId::Dialog)
        .dialogModal(plugin, name, resourceId, style, init, userData, options, itemHit);
}
CWResult HostServices::dialogSetDrawProc(CWDialog dialog, CWDialogDrawProc draw) {
    // The host calls draw, so the function needs its own HostCall around any use of Host().
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogSetDrawProc(dialog, draw);
}
CWResult HostServices::dialogDefaultDraw(CWDialog dialog, CWDrawer drawer) {
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogDefaultDraw(dialog, drawer);
}
CWResult HostServices::dialogSetNotifyProc(CWDialog dialog, CWDialogNotifyProc notify) {
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogSetNotifyProc(dialog, notify);
}
CWResult HostServices::dialogDefaultNotify(CWDialog dialog, CWADMNotifier notifier) {
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogDefaultNotify(dialog, notifier);
}
CWResult HostServices::dialogGetUserData(CWDialog dialog, void** userData) {
    // The data comes back as a bare void*, so the cast has to match the type that was handed over
    // as userData; nothing checks it.
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogGetUserData(dialog, userData);
}
CWResult HostServices::dialogSetLocalRect(CWDialog dialog, const CWViewRect* rect) {
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogSetLocalRect(dialog, rect);
}
CWResult HostServices::dialogSetText(CWDialog dialog, const char* text) {
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogSetText(dialog, text);
}
CWResult HostServices::dialogGetItem(CWDialog dialog, int32_t itemId, CWItem* item) {
    // Goes from a numeric id to the CWItem that the item operations take. itemGetId goes the
    // opposite way.
    return registry_.get<CWDialogSuite>(SuiteId::Dialog).dialogGetItem(dialog, itemId, item);
}

// CWItemSuite
CWResult HostServices::itemGetId(CWItem item, int32_t* itemId) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemGetId(item, itemId);
}
CWResult HostServices::itemSetStyleCode(CWItem item, int32_t style) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetStyleCode(item, style);
}
CWResult HostServices::itemEnable(CWItem item, int32_t enabled) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemEnable(item, enabled);
}
CWResult HostServices::itemSetFlag148(CWItem item, int32_t on) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetFlag148(item, on);
}
CWResult HostServices::itemSetLocalRect(CWItem item, const CWViewRect* rect) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetLocalRect(item, rect);
}
CWResult HostServices::itemGetTextLength(CWItem item, int32_t* length) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemGetTextLength(item, length);
}
CWResult HostServices::itemSetSelectionRange(CWItem item, int32_t start, int32_t end) {
    // start and end are plain int32_t positions, start first, and are not compared or limited
    // here.
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetSelectionRange(item, start, end);
}
CWResult HostServices::itemSetJustify(CWItem item, int32_t justify) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetJustify(item, justify);
}
CWResult HostServices::itemSetUnits(CWItem item, int32_t unit) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetUnits(item, unit);
}
CWResult HostServices::itemSetPrecision(CWItem item, int32_t places) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetPrecision(item, places);
}
CWResult HostServices::itemSetBoolean(CWItem item, int32_t value) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetBoolean(item, value);
}
CWResult HostServices::itemGetBoolean(CWItem item, int32_t* value) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemGetBoolean(item, value);
}
CWResult HostServices::itemSetFloat(CWItem item, float value) {
    return registry_.get<CWItemSuite>(SuiteId::Item).itemSetFloat(item, value);
}
CWResult HostServices::itemGetFloat(CWItem item, float* value) {
    // Writes a bare float. The unit and the precision are set by calls of their own, so they have
    // to be known from elsewhere when the number is interpreted.
    return registry_.get<CWItemSuite>(SuiteId::Item).itemGetFloat(item, value);
}

// CWADMNotifierSuite
CWResult HostServices::admNotifierGetItem(CWADMNotifier notifier, CWItem* item) {
    // Leads from a notification to the item it concerns; itemGetId then gives the number by which
    // a handler can tell items apart.
    return registry_.get<CWADMNotifierSuite>(SuiteId::ADMNotifier).admNotifierGetItem(notifier, item);
}
int32_t HostServices::admNotifierIsType(CWADMNotifier notifier, const char* type) {
    return registry_.get<CWADMNotifierSuite>(SuiteId::ADMNotifier).admNotifierIsType(notifier, type);
}

// CWDrawerSuite
CWResult HostServices::drawerSetClipRect(CWDrawer drawer, const CWViewRect* rect) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerSetClipRect(drawer, rect);
}
CWResult HostServices::drawerSetColor(CWDrawer drawer, const CWRGBColor* color) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerSetColor(drawer, color);
}
CWResult HostServices::drawerGetColorCode(CWDrawer drawer, int32_t* code) {
    // Lets a caller keep the current code and put it back with drawerSetColorCode after drawing in
    // another colour. Nothing here saves or restores it.
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerGetColorCode(drawer, code);
}
CWResult HostServices::drawerSetColorCode(CWDrawer drawer, int32_t code) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerSetColorCode(drawer, code);
}
CWResult HostServices::drawerDrawLine(CWDrawer drawer, const CWViewPoint* a, const CWViewPoint* b) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDrawLine(drawer, a, b);
}
CWResult HostServices::drawerFillPolygon(CWDrawer drawer, const CWViewPoint* points, int32_t count) {
    // points has to hold count entries. They are view points, so artwork positions need converting
    // first.
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerFillPolygon(drawer, points, count);
}
CWResult HostServices::drawerDrawEllipse(CWDrawer drawer, const CWViewRect* rect) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDrawEllipse(drawer, rect);
}
CWResult HostServices::drawerDrawRect(CWDrawer drawer, const CWViewRect* rect) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDrawRect(drawer, rect);
}
CWResult HostServices::drawerDrawPicture(CWDrawer drawer, CWPluginRef plugin, int32_t resourceId,
                                         const CWViewPoint* topLeft) {
    // Needs the plug-in reference besides the drawer, because the picture is named by a resource
    // id and not passed as data.
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDrawPicture(drawer, plugin, resourceId, topLeft);
}
CWResult HostServices::drawerDrawText(CWDrawer drawer, const char* text, const CWViewPoint* at) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDrawText(drawer, text, at);
}
CWResult HostServices::drawerDrawTextAlt(CWDrawer drawer, const char* text, const CWViewPoint* at) {
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDrawTextAlt(drawer, text, at);
}
CWResult HostServices::drawerCreate(CWDrawPort port, const CWViewRect* bounds, int32_t font, int32_t flag,
                                    CWDrawer* drawer) {
    // font and flag are neighbouring int32_t values, font first. The drawer arrives through the
    // last parameter and is later given to drawerDestroy.
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerCreate(port, bounds, font, flag, drawer);
}
CWResult HostServices::drawerDestroy(CWDrawer drawer) {
    // The handle is passed by value, so the caller's variable still holds it afterwards and must
    // not be used for drawing again.
    return registry_.get<CWDrawerSuite>(SuiteId::Drawer).drawerDestroy(drawer);
}

// HostServices: the plug-in's one interface to the host, one operation per host function the
// plug-in uses, named with its suite's prefix. Every operation passes the host's result code
// through; callers turn a failure they do not tolerate into ai::Error with ai::Check. An
// operation of a suite the host does not offer throws ai::Error(errBadParameter).
//
// The operations are virtual so that plug-in logic can run against any object that implements
// them; the plug-in itself always uses the registry-backed implementation below.
//
// A result that is dropped must be dropped on purpose: every operation is [[nodiscard]] but the
// releases (a release that fails leaves the plug-in nothing to do) and the drawer's drawing
// primitives (a preview drawn short of a line only looks wrong for a moment). GCC 12 does not
// warn for calls of virtual functions; the test host_results_checked (tests/shell) asks clang.
#pragma once

#include "host/suite_registry.h"

// The operations are virtual but not pure. A derived object that leaves one out inherits the
// registry-backed version, which then goes to the registry given to the constructor. A new
// operation needs a declaration here and a definition in host_services.cpp, under the same suite
// heading in both, and any object that replaces the host needs an override for it.
class HostServices {
public:
    // Only binds the reference: no suite is looked up, so a suite the host lacks shows up at the
    // first operation that needs it. The registry must outlive this object. TemporaryHost meets
    // that by declaring its registry before its services, since members are destroyed in reverse
    // order.
    explicit HostServices(SuiteRegistry& registry) : registry_(registry) {}
    // Virtual because other implementations derive from this class, and deleting one through a
    // HostServices pointer has to run its own destructor.
    virtual ~HostServices() = default;
    // Copying a derived object into a plain HostServices would drop its overrides and quietly send
    // calls to the registry. Declaring the copy as deleted also leaves the class without a move
    // constructor, so pass it by reference.
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // Not virtual: an object that overrides the operations still returns the registry it was
    // constructed with. The caller gets a reference and does not own it.
    SuiteRegistry& registry() noexcept { return registry_; }

    // CWBlocksSuite
    [[nodiscard]] virtual CWResult blockAllocate(size_t size, const char* debugName, void** block);
    // The result may be dropped, but the block stays with the caller until this is called. Each
    // successful blockAllocate needs one matching call.
    virtual CWResult blockFree(void* block);

    // CWAccessSuite
    [[nodiscard]] virtual CWResult accessGetPluginAccess(CWPluginRef plugin, CWAccessRef* access);
    // Both steps of the access query keep [[nodiscard]], because a handle from a failed first step
    // must not go into the second.
    [[nodiscard]] virtual CWResult accessGetModuleInstance(CWAccessRef access, CWModuleInstance* instance);

    // CWToolSuite
    [[nodiscard]] virtual CWResult toolAdd(CWPluginRef plugin, const char* title, const CWToolData* data,
                                           int32_t options, CWToolHandle* tool);
    // Works on a handle from toolAdd, so a tool has to be added before its number can be asked
    // for.
    [[nodiscard]] virtual CWResult toolGetNumber(CWToolHandle tool, int16_t* number);

    // CWMenuSuite
    [[nodiscard]] virtual CWResult menuAddItem(CWPluginRef plugin, const char* name, const CWMenuData* data,
                                               int32_t options, CWMenuItemHandle* item);
    // An override has to repeat this long parameter list exactly. Mark it override, so that a
    // differing type is an error and not a new, unrelated function.
    [[nodiscard]] virtual CWResult menuSetAutoUpdate(CWMenuItemHandle item, int32_t action, int32_t ifObjectIsInArtwork,
                                                     int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected,
                                                     int32_t ifObjectIsNotSelected, int32_t ifIsTrue,
                                                     int32_t ifIsNotTrue);

    // CWAnnotatorSuite
    [[nodiscard]] virtual CWResult annotatorAdd(CWPluginRef plugin, const char* name, CWAnnotatorHandle* annotator);
    // Adding and activating are separate operations, so code that adds an annotator also has to
    // decide when it becomes active.
    [[nodiscard]] virtual CWResult annotatorSetActive(CWAnnotatorHandle annotator, int32_t active);
    [[nodiscard]] virtual CWResult annotatorInvalidateRect(CWDocumentView view, const CWViewRect* rect);

    // CWNotifierSuite
    [[nodiscard]] virtual CWResult notifierAdd(CWPluginRef plugin, const char* name, const char* type,
                                               CWNotifierHandle* notifier);
    // Takes the handle that notifierAdd writes; keep that handle for as long as the notifier may
    // have to be switched.
    [[nodiscard]] virtual CWResult notifierSetActive(CWNotifierHandle notifier, int32_t active);

    // CWUnicodeStringSuite
    [[nodiscard]] virtual CWResult ustrFromText(CWHostString* string, const char* text, int32_t length,
                                                int32_t encoding);
    // Host strings are handles without a destructor of their own here, so whoever owns one has to
    // call this on every path, early returns and exceptions included.
    virtual CWResult ustrDispose(CWHostString string);
    [[nodiscard]] virtual CWResult ustrCopy(CWHostString* dest, CWHostString source);
    [[nodiscard]] virtual CWResult ustrToText(CWHostString string, int32_t encoding, char* buffer, int32_t bufferSize,
                                              int32_t* length);

    // CWArtSuite
    [[nodiscard]] virtual CWResult artNew(int16_t type, int16_t paintOrder, CWArt reference, CWArt* art);
    // Unlike the disposal of a string or a block, this result is [[nodiscard]]: art that could not
    // be removed is still in the document, and the caller has to know.
    [[nodiscard]] virtual CWResult artDispose(CWArt art);
    [[nodiscard]] virtual CWResult artDuplicate(CWArt art, int16_t paintOrder, CWArt reference, CWArt* copy);
    [[nodiscard]] virtual CWResult artFirstOfLayer(CWLayer layer, CWArt* first);
    [[nodiscard]] virtual CWResult artGetLayer(CWArt art, CWLayer* layer);
    [[nodiscard]] virtual CWResult artGetType(CWArt art, int16_t* type);
    // A failed call gives no reason to trust attributes, so test the result before testing bits.
    [[nodiscard]] virtual CWResult artGetUserAttr(CWArt art, int32_t mask, int32_t* attributes);
    [[nodiscard]] virtual CWResult artSetUserAttr(CWArt art, int32_t mask, int32_t value);
    [[nodiscard]] virtual CWResult artFirstChild(CWArt art, CWArt* child);
    [[nodiscard]] virtual CWResult artNextSibling(CWArt art, CWArt* sibling);
    [[nodiscard]] virtual CWResult artSetCenterPointVisible(CWArt art, int32_t visible);
    [[nodiscard]] virtual CWResult artGetOrder(CWArt art, CWArt other, int16_t* order);
    [[nodiscard]] virtual CWResult artGetInsertionPoint(CWArt* reference, int16_t* paintOrder, int32_t* editable);
    [[nodiscard]] virtual CWResult artGetName(CWArt art, CWHostString* name, int32_t* isDefaultName);
    [[nodiscard]] virtual CWResult artGroupQuery(CWArt group, int32_t* answer);
    [[nodiscard]] virtual CWResult artTransferAttributes(CWArt source, CWArt destination, int32_t which);
    [[nodiscard]] virtual CWResult artBeginCopyScope(int32_t kind, CWCopyScope* scope);
    // Ends what artBeginCopyScope began. Its result is [[nodiscard]] although it closes something,
    // so a destructor that calls it has to deal with the value explicitly.
    [[nodiscard]] virtual CWResult artEndCopyScope(CWCopyScope scope);

    // CWPathSuite
    [[nodiscard]] virtual CWResult pathGetSegmentCount(CWArt path, int16_t* count);
    // Takes the new count by value, where pathGetSegmentCount takes a pointer to receive one.
    [[nodiscard]] virtual CWResult pathSetSegmentCount(CWArt path, int16_t count);
    [[nodiscard]] virtual CWResult pathGetSegments(CWArt path, int16_t first, int16_t count, CWPathSegment* segments);
    // Writes a run of segments from the caller's array. Keep first and count in step with the
    // array: an offset into the path is not an offset into segments, whose first entry belongs to
    // segment first.
    [[nodiscard]] virtual CWResult pathSetSegments(CWArt path, int16_t first, int16_t count,
                                                   const CWPathSegment* segments);
    [[nodiscard]] virtual CWResult pathInsertSegments(CWArt path, int16_t first, int16_t count,
                                                      const CWPathSegment* segments);
    [[nodiscard]] virtual CWResult pathGetClosed(CWArt path, int32_t* closed);
    [[nodiscard]] virtual CWResult pathSetClosed(CWArt path, int32_t closed);
    [[nodiscard]] virtual CWResult pathGetSegmentSelected(CWArt path, int16_t index, int16_t* state);
    [[nodiscard]] virtual CWResult pathSetSegmentSelected(CWArt path, int16_t index, int16_t state);

    // CWMatchingArtSuite
    [[nodiscard]] virtual CWResult matchGetArt(const CWMatchSpec* specs, int16_t specCount, CWArt** matches,
                                               int32_t* count);
    // One of the few operations whose return value is the answer itself. There is no separate
    // status, so the only failure a caller can tell apart is the exception for a suite that is not
    // offered.
    [[nodiscard]] virtual int32_t matchIsSomeArtSelected();
    [[nodiscard]] virtual CWResult matchDeselectAll();

    // CWMemorySuite
    virtual CWResult memDisposeHandle(void* handle);

    // CWHitTestSuite
    [[nodiscard]] virtual CWResult hitTest(CWArt art, const CWRealPoint* point, int32_t request, CWHitRef* hit);
    // To be called once for each CWHitRef obtained from hitTest, after the last hitGetData or
    // hitIsHit on it.
    virtual CWResult hitRelease(CWHitRef hit);
    [[nodiscard]] virtual CWResult hitGetData(CWHitRef hit, CWHitData* data);
    [[nodiscard]] virtual int32_t hitIsHit(CWHitRef hit);

    // CWCursorSnapSuite
    [[nodiscard]] virtual int32_t snapQuery(CWDocumentView view);
    // Takes no view, unlike snapQuery and snapTrack, so neither this nor snapSetCustom can be
    // limited to one view by its arguments.
    [[nodiscard]] virtual CWResult snapClearCustom();
    [[nodiscard]] virtual CWResult snapSetCustom(int32_t count, const CWSnapConstraint* constraints);
    [[nodiscard]] virtual CWResult snapTrack(CWDocumentView view, const CWRealPoint* cursor, const CWEvent* event,
                                             const char* control, CWRealPoint* snapped);

    // CWDocumentViewSuite
    [[nodiscard]] virtual CWResult viewGetBounds(CWDocumentView view, CWRealRect* bounds);
    [[nodiscard]] virtual CWResult viewGetZoom(CWDocumentView view, float* zoom);
    [[nodiscard]] virtual CWResult viewArtworkToView(CWDocumentView view, const CWRealPoint* artwork,
                                                     CWViewPoint* viewPoint);
    [[nodiscard]] virtual CWResult viewGetCurrent(CWDocument document, CWDocumentView* view);

    // CWDocumentSuite
    [[nodiscard]] virtual CWResult docGetRulerUnits(int16_t* units);
    [[nodiscard]] virtual CWResult docRedraw();
    // Provides the dictionary for the dict operations; dictRelease is the operation that gives one
    // back.
    [[nodiscard]] virtual CWResult docGetDictionary(CWDictionary* dictionary);

    // CWLayerSuite
    [[nodiscard]] virtual CWResult layerGetCurrent(CWLayer* layer);
    [[nodiscard]] virtual CWResult layerGetFirst(CWLayer* layer);
    [[nodiscard]] virtual CWResult layerGetNext(CWLayer layer, CWLayer* next);
    [[nodiscard]] virtual CWResult layerGetColor(CWLayer layer, CWRGBColor* color);

    // CWUndoSuite
    [[nodiscard]] virtual CWResult undoSetText(const char* undoText, const char* redoText);
    // Takes no handle or count, so the extent of what is undone is up to the host and cannot be
    // narrowed by the caller.
    [[nodiscard]] virtual CWResult undoChanges();

    // CWTransformArtSuite
    [[nodiscard]] virtual CWResult transformArt(CWArt art, const CWRealMatrix* matrix, float lineScale, int32_t flags);

    // CWShapeConstructionSuite
    [[nodiscard]] virtual CWResult shapeNewOval(float x0, float y0, float x1, float y1, int32_t w0, int32_t w1,
                                                int32_t w2, int32_t w3, int32_t w4, int32_t* reserved, CWArt* art);

    // CWDictionarySuite
    virtual CWResult dictRelease(CWDictionary dictionary);
    [[nodiscard]] virtual CWResult dictKey(const char* name, CWDictKey* key);
    // Returns a plain int32_t answer. Asking this before dictGetReal lets a caller tell an absent
    // entry from a read that failed.
    [[nodiscard]] virtual int32_t dictIsKnown(CWDictionary dictionary, CWDictKey key);
    [[nodiscard]] virtual CWResult dictDeleteEntry(CWDictionary dictionary, CWDictKey key);
    [[nodiscard]] virtual CWResult dictGetReal(CWDictionary dictionary, CWDictKey key, float* value);
    [[nodiscard]] virtual CWResult dictSetReal(CWDictionary dictionary, CWDictKey key, float value);

    // CWPreferenceSuite
    [[nodiscard]] virtual CWResult prefGetBoolean(const char* prefix, const char* key, int32_t* value);
    // value is an int32_t here and an int32_t pointer in prefGetBoolean. prefix and key must be
    // the same in both calls for the stored value to be found again.
    [[nodiscard]] virtual CWResult prefPutBoolean(const char* prefix, const char* key, int32_t value);
    [[nodiscard]] virtual CWResult prefGetInteger(const char* prefix, const char* key, int32_t* value);
    [[nodiscard]] virtual CWResult prefGetReal(const char* prefix, const char* key, double* value);
    [[nodiscard]] virtual CWResult prefPutReal(const char* prefix, const char* key, double value);
    [[nodiscard]] virtual CWResult prefGetString(const char* prefix, const char* key, char* buffer, int32_t bufferSize,
                                                 int32_t* length);

    // CWActionManagerSuite
    [[nodiscard]] virtual CWResult actionAdd(const char* name, const char* localizedName, int32_t version,
                                             int32_t flags, int32_t reserved, CWPluginRef plugin, void* userData,
                                             CWActionParamType paramType);
    [[nodiscard]] virtual CWResult actionNewParamType(CWActionParamType* type);
    // Counterpart of actionNewParamType. The type is still needed while keys are added and while
    // it is passed to actionAdd, so release it only after those calls.
    virtual CWResult actionReleaseParamType(CWActionParamType type);
    [[nodiscard]] virtual CWResult actionAddParamKey(CWActionParamType type, uint32_t key, const char* label,
                                                     uint32_t valueType, int32_t show);
    [[nodiscard]] virtual CWResult actionRecordEvent(const char* name, int32_t dialogStatus, CWActionParamValue values);
    // Answers directly, so it can guard the work of building a value set that is wanted only while
    // recording.
    [[nodiscard]] virtual int32_t actionIsRecording();
    [[nodiscard]] virtual CWResult actionNewParamValue(CWActionParamValue* values);
    // Counterpart of actionNewParamValue. If a setter fails and the caller throws, the set still
    // has to be released on that path.
    virtual CWResult actionReleaseParamValue(CWActionParamValue values);
    [[nodiscard]] virtual CWResult actionGetUnitReal(CWActionParamValue values, uint32_t key, uint32_t* unit,
                                                     float* value);
    [[nodiscard]] virtual CWResult actionSetUnitReal(CWActionParamValue values, uint32_t key, uint32_t unit,
                                                     float value);
    [[nodiscard]] virtual CWResult actionGetBoolean(CWActionParamValue values, uint32_t key, int32_t* value);
    [[nodiscard]] virtual CWResult actionSetBoolean(CWActionParamValue values, uint32_t key, int32_t value);

    // CWIconSuite
    [[nodiscard]] virtual CWResult iconCreate(CWPluginRef plugin, const char* name, int32_t baseResource,
                                              int32_t number, CWIcon* icon);

    // CWADMBasicSuite
    [[nodiscard]] virtual CWResult admValueToText(float value, char* text, int32_t bufferSize, int32_t unit,
                                                  int32_t precision, int32_t appendUnits);
    [[nodiscard]] virtual CWResult admValueToText2(float value, char* text, int32_t bufferSize, int32_t unit,
                                                   int32_t precision, int32_t appendUnits);

    // CWDialogSuite
    [[nodiscard]] virtual CWResult dialogModal(CWPluginRef plugin, const char* name, int32_t resourceId, int32_t style,
                                               CWDialogInitProc init, void* userData, int32_t options,
                                               int32_t* itemHit);
    [[nodiscard]] virtual CWResult dialogSetDrawProc(CWDialog dialog, CWDialogDrawProc draw);
    [[nodiscard]] virtual CWResult dialogDefaultDraw(CWDialog dialog, CWDrawer drawer);
    // Only registers the function. The host calls it later with a dialog and a notifier, which
    // admNotifierGetItem and admNotifierIsType can examine.
    [[nodiscard]] virtual CWResult dialogSetNotifyProc(CWDialog dialog, CWDialogNotifyProc notify);
    [[nodiscard]] virtual CWResult dialogDefaultNotify(CWDialog dialog, CWADMNotifier notifier);
    [[nodiscard]] virtual CWResult dialogGetUserData(CWDialog dialog, void** userData);
    [[nodiscard]] virtual CWResult dialogSetLocalRect(CWDialog dialog, const CWViewRect* rect);
    [[nodiscard]] virtual CWResult dialogSetText(CWDialog dialog, const char* text);
    [[nodiscard]] virtual CWResult dialogGetItem(CWDialog dialog, int32_t itemId, CWItem* item);

    // CWItemSuite
    [[nodiscard]] virtual CWResult itemGetId(CWItem item, int32_t* itemId);
    [[nodiscard]] virtual CWResult itemSetStyleCode(CWItem item, int32_t style);
    [[nodiscard]] virtual CWResult itemEnable(CWItem item, int32_t enabled);
    // The name carries a number and not a meaning, so what the flag does cannot be learned from
    // this interface; keep the values existing callers pass.
    [[nodiscard]] virtual CWResult itemSetFlag148(CWItem item, int32_t on);
    [[nodiscard]] virtual CWResult itemSetLocalRect(CWItem item, const CWViewRect* rect);
    [[nodiscard]] virtual CWResult itemGetTextLength(CWItem item, int32_t* length);
    [[nodiscard]] virtual CWResult itemSetSelectionRange(CWItem item, int32_t start, int32_t end);
    [[nodiscard]] virtual CWResult itemSetJustify(CWItem item, int32_t justify);
    [[nodiscard]] virtual CWResult itemSetUnits(CWItem item, int32_t unit);
    [[nodiscard]] virtual CWResult itemSetPrecision(CWItem item, int32_t places);
    [[nodiscard]] virtual CWResult itemSetBoolean(CWItem item, int32_t value);
    [[nodiscard]] virtual CWResult itemGetBoolean(CWItem item, int32_t* value);
    // Takes a float, so a double argument is narrowed on the way in; a value read back with
    // itemGetFloat may differ from the original double.
    [[nodiscard]] virtual CWResult itemSetFloat(CWItem item, float value);
    [[nodiscard]] virtual CWResult itemGetFloat(CWItem item, float* value);

    // CWADMNotifierSuite
    [[nodiscard]] virtual CWResult admNotifierGetItem(CWADMNotifier notifier, CWItem* item);
    [[nodiscard]] virtual int32_t admNotifierIsType(CWADMNotifier notifier, const char* type);

    // CWDrawerSuite
    virtual CWResult drawerSetClipRect(CWDrawer drawer, const CWViewRect* rect);
    virtual CWResult drawerSetColor(CWDrawer drawer, const CWRGBColor* color);
    // The only reading operation among the drawer's colour calls, hence [[nodiscard]]: restoring a
    // code that was never read would set an arbitrary colour.
    [[nodiscard]] virtual CWResult drawerGetColorCode(CWDrawer drawer, int32_t* code);
    virtual CWResult drawerSetColorCode(CWDrawer drawer, int32_t code);
    virtual CWResult drawerDrawLine(CWDrawer drawer, const CWViewPoint* a, const CWViewPoint* b);
    virtual CWResult drawerFillPolygon(CWDrawer drawer, const CWViewPoint* points, int32_t count);
    virtual CWResult drawerDrawEllipse(CWDrawer drawer, const CWViewRect* rect);
    virtual CWResult drawerDrawRect(CWDrawer drawer, const CWViewRect* rect);
    virtual CWResult drawerDrawPicture(CWDrawer drawer, CWPluginRef plugin, int32_t resourceId,
                                       const CWViewPoint* topLeft);
    virtual CWResult drawerDrawText(CWDrawer drawer, const char* text, const CWViewPoint* at);
    virtual CWResult drawerDrawTextAlt(CWDrawer drawer, const char* text, const CWViewPoint* at);
    // Creates an object, so it is checked, unlike the drawing calls around it. After a failure
    // there is no drawer to draw with or to destroy.
    [[nodiscard]] virtual CWResult drawerCreate(CWDrawPort port, const CWViewRect* bounds, int32_t font, int32_t flag,
                                                CWDrawer* drawer);
    virtual CWResult drawerDestroy(CWDrawer drawer);

private:
    // A reference and not an owner: destroying this object leaves the registry alone. It is
    // private, so derived classes reach it through registry().
    SuiteRegistry& registry_;
};

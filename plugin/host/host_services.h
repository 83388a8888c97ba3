// HostServices: the plug-in's one interface to the host, one operation per host function the
// plug-in uses, named with its suite's prefix. Every operation passes the host's result code
// through; callers turn a failure they do not tolerate into ai::Error with ai::Check. An
// operation of a suite the host does not offer throws ai::Error(errBadParameter).
//
// The operations are virtual so that plug-in logic can run against any object that implements
// them; the plug-in itself always uses the registry-backed implementation below.
#pragma once

#include "host/suite_registry.h"

// Objects of this class hold a reference to a registry and no other state, so they are cheap to
// build for each registry. The class is concrete: a subclass may override a few operations and
// inherit the forwarding for the rest, but an inherited operation that needs a suite still goes to
// the registry. Method order follows the suites, and the definitions keep the same grouping.
class HostServices {
public:
    // Stores the reference and asks for no suite yet, so construction succeeds even when a suite
    // is absent; the failure shows at the first call that needs it. explicit prevents a
    // SuiteRegistry from turning silently into a temporary HostServices.
    explicit HostServices(SuiteRegistry& registry) : registry_(registry) {}
    // Virtual so that a replacement implementation can be deleted through a HostServices pointer.
    // It releases no suites, since the registry is not owned here.
    virtual ~HostServices() = default;
    // Copying is blocked because a copy of a derived object into a HostServices would lose its
    // overrides and quietly talk to the real registry. Pass the object by reference.
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // Not virtual, unlike the operations, so it yields the registry given to the constructor even
    // for a subclass. The reference is good for as long as that registry lives, which for Host()
    // ends with the outermost leaveHost.
    SuiteRegistry& registry() noexcept { return registry_; }

    // CWBlocksSuite
    virtual CWResult blockAllocate(size_t size, const char* debugName, void** block);
    // Takes blocks from blockAllocate. Handles meant for memDisposeHandle belong to another suite,
    // although both parameters are void* and the compiler sees no difference.
    virtual CWResult blockFree(void* block);

    // CWAccessSuite
    virtual CWResult accessGetPluginAccess(CWPluginRef plugin, CWAccessRef* access);
    virtual CWResult accessGetModuleInstance(CWAccessRef access, CWModuleInstance* instance);

    // CWToolSuite
    virtual CWResult toolAdd(CWPluginRef plugin, const char* title, const CWToolData* data, int32_t options, CWToolHandle* tool);
    virtual CWResult toolGetNumber(CWToolHandle tool, int16_t* number);

    // CWMenuSuite
    virtual CWResult menuAddItem(CWPluginRef plugin, const char* name, const CWMenuData* data, int32_t options, CWMenuItemHandle* item);
    // The six values after action form three pairs, each a condition followed by its opposite. An
    // override must repeat the full parameter list; writing override on it makes a mismatch a
    // compile error instead of a separate function.
    virtual CWResult menuSetAutoUpdate(CWMenuItemHandle item, int32_t action, int32_t ifObjectIsInArtwork, int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected, int32_t ifObjectIsNotSelected, int32_t ifIsTrue, int32_t ifIsNotTrue);

    // CWAnnotatorSuite
    virtual CWResult annotatorAdd(CWPluginRef plugin, const char* name, CWAnnotatorHandle* annotator);
    virtual CWResult annotatorSetActive(CWAnnotatorHandle annotator, int32_t active);
    // Takes const CWViewRect*, so a rectangle in CWRealRect, as viewGetBounds delivers it, has to
    // be converted before it can be passed.
    virtual CWResult annotatorInvalidateRect(CWDocumentView view, const CWViewRect* rect);

    // CWNotifierSuite
    virtual CWResult notifierAdd(CWPluginRef plugin, const char* name, const char* type, CWNotifierHandle* notifier);
    virtual CWResult notifierSetActive(CWNotifierHandle notifier, int32_t active);

    // CWUnicodeStringSuite
    virtual CWResult ustrFromText(CWHostString* string, const char* text, int32_t length, int32_t encoding);
    virtual CWResult ustrDispose(CWHostString string);
    virtual CWResult ustrCopy(CWHostString* dest, CWHostString source);
    // Reports the length through an int32_t and not through the return value, which stays free for
    // the result code. Check the code before trusting either output.
    virtual CWResult ustrToText(CWHostString string, int32_t encoding, char* buffer, int32_t bufferSize, int32_t* length);

    // CWArtSuite
    virtual CWResult artNew(int16_t type, int16_t paintOrder, CWArt reference, CWArt* art);
    virtual CWResult artDispose(CWArt art);
    virtual CWResult artDuplicate(CWArt art, int16_t paintOrder, CWArt reference, CWArt* copy);
    virtual CWResult artFirstOfLayer(CWLayer layer, CWArt* first);
    virtual CWResult artGetLayer(CWArt art, CWLayer* layer);
    virtual CWResult artGetType(CWArt art, int16_t* type);
    virtual CWResult artGetUserAttr(CWArt art, int32_t mask, int32_t* attributes);
    virtual CWResult artSetUserAttr(CWArt art, int32_t mask, int32_t value);
    virtual CWResult artFirstChild(CWArt art, CWArt* child);
    virtual CWResult artNextSibling(CWArt art, CWArt* sibling);
    virtual CWResult artSetCenterPointVisible(CWArt art, int32_t visible);
    virtual CWResult artGetOrder(CWArt art, CWArt other, int16_t* order);
    // Supplies two of the arguments that artNew needs: reference and paintOrder can be passed on
    // to it directly, because the types agree. editable should be looked at before artwork is
    // created there.
    virtual CWResult artGetInsertionPoint(CWArt* reference, int16_t* paintOrder, int32_t* editable);
    virtual CWResult artGetName(CWArt art, CWHostString* name, int32_t* isDefaultName);
    virtual CWResult artGroupQuery(CWArt group, int32_t* answer);
    virtual CWResult artTransferAttributes(CWArt source, CWArt destination, int32_t which);
    virtual CWResult artBeginCopyScope(int32_t kind, CWCopyScope* scope);
    virtual CWResult artEndCopyScope(CWCopyScope scope);

    // CWPathSuite
    virtual CWResult pathGetSegmentCount(CWArt path, int16_t* count);
    virtual CWResult pathSetSegmentCount(CWArt path, int16_t count);
    virtual CWResult pathGetSegments(CWArt path, int16_t first, int16_t count, CWPathSegment* segments);
    virtual CWResult pathSetSegments(CWArt path, int16_t first, int16_t count, const CWPathSegment* segments);
    // The segments pointer is const here and in pathSetSegments, but not in pathGetSegments, which
    // writes through it. That difference shows the direction of the data.
    virtual CWResult pathInsertSegments(CWArt path, int16_t first, int16_t count, const CWPathSegment* segments);
    virtual CWResult pathGetClosed(CWArt path, int32_t* closed);
    virtual CWResult pathSetClosed(CWArt path, int32_t closed);
    virtual CWResult pathGetSegmentSelected(CWArt path, int16_t index, int16_t* state);
    virtual CWResult pathSetSegmentSelected(CWArt path, int16_t index, int16_t state);

    // CWMatchingArtSuite
    virtual CWResult matchGetArt(const CWMatchSpec* specs, int16_t specCount, CWArt** matches, int32_t* count);
    // One of the operations that return int32_t instead of CWResult, because the answer itself is
    // the return value. Failure can then be signalled by an exception alone, which a replacement
    // implementation should keep to as well.
    virtual int32_t matchIsSomeArtSelected();
    virtual CWResult matchDeselectAll();

    // CWMemorySuite
    virtual CWResult memDisposeHandle(void* handle);

    // CWHitTestSuite
    virtual CWResult hitTest(CWArt art, const CWRealPoint* point, int32_t request, CWHitRef* hit);
    virtual CWResult hitRelease(CWHitRef hit);
    virtual CWResult hitGetData(CWHitRef hit, CWHitData* data);
    // Meant to be asked between hitTest and hitRelease. A replacement implementation has to accept
    // whatever reference its own hitTest produced, so the four hit operations should be overridden
    // together.
    virtual int32_t hitIsHit(CWHitRef hit);

    // CWCursorSnapSuite
    virtual int32_t snapQuery(CWDocumentView view);
    virtual CWResult snapClearCustom();
    virtual CWResult snapSetCustom(int32_t count, const CWSnapConstraint* constraints);
    // The const inputs come first and the single output last, the usual order in this interface.
    // ustrFromText, ustrCopy and artGetInsertionPoint are among those that put an output first.
    virtual CWResult snapTrack(CWDocumentView view, const CWRealPoint* cursor, const CWEvent* event, const char* control, CWRealPoint* snapped);

    // CWDocumentViewSuite
    virtual CWResult viewGetBounds(CWDocumentView view, CWRealRect* bounds);
    virtual CWResult viewGetZoom(CWDocumentView view, float* zoom);
    // Converts one point per call. For a rectangle or a polygon the corners are converted one by
    // one, and the result code has to be checked for each.
    virtual CWResult viewArtworkToView(CWDocumentView view, const CWRealPoint* artwork, CWViewPoint* viewPoint);
    virtual CWResult viewGetCurrent(CWDocument document, CWDocumentView* view);

    // CWDocumentSuite
    virtual CWResult docGetRulerUnits(int16_t* units);
    virtual CWResult docRedraw();
    virtual CWResult docGetDictionary(CWDictionary* dictionary);

    // CWLayerSuite
    virtual CWResult layerGetCurrent(CWLayer* layer);
    virtual CWResult layerGetFirst(CWLayer* layer);
    virtual CWResult layerGetNext(CWLayer layer, CWLayer* next);
    virtual CWResult layerGetColor(CWLayer layer, CWRGBColor* color);

    // CWUndoSuite
    virtual CWResult undoSetText(const char* undoText, const char* redoText);
    virtual CWResult undoChanges();

    // CWTransformArtSuite
    virtual CWResult transformArt(CWArt art, const CWRealMatrix* matrix, float lineScale, int32_t flags);

    // CWShapeConstructionSuite
    virtual CWResult shapeNewOval(float x0, float y0, float x1, float y1, int32_t w0, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t* reserved, CWArt* art);

    // CWDictionarySuite
    virtual CWResult dictRelease(CWDictionary dictionary);
    virtual CWResult dictKey(const char* name, CWDictKey* key);
    virtual int32_t dictIsKnown(CWDictionary dictionary, CWDictKey key);
    virtual CWResult dictDeleteEntry(CWDictionary dictionary, CWDictKey key);
    virtual CWResult dictGetReal(CWDictionary dictionary, CWDictKey key, float* value);
    // Reals are float in dictionaries and double in preferences. For example, 0.1 kept as float
    // and read back into a double is about 0.10000000149, so compare such values with a tolerance.
    virtual CWResult dictSetReal(CWDictionary dictionary, CWDictKey key, float value);

    // CWPreferenceSuite
    virtual CWResult prefGetBoolean(const char* prefix, const char* key, int32_t* value);
    virtual CWResult prefPutBoolean(const char* prefix, const char* key, int32_t value);
    virtual CWResult prefGetInteger(const char* prefix, const char* key, int32_t* value);
    virtual CWResult prefGetReal(const char* prefix, const char* key, double* value);
    virtual CWResult prefPutReal(const char* prefix, const char* key, double value);
    // The preference group has no operation to write a string or an integer, whereas booleans and
    // reals can be both read and written.
    virtual CWResult prefGetString(const char* prefix, const char* key, char* buffer, int32_t bufferSize, int32_t* length);

    // CWActionManagerSuite
    virtual CWResult actionAdd(const char* name, const char* localizedName, int32_t version, int32_t flags, int32_t reserved, CWPluginRef plugin, void* userData, CWActionParamType paramType);
    virtual CWResult actionNewParamType(CWActionParamType* type);
    // The type is released by handle, separately from actionReleaseParamValue. Types describe the
    // keys and values carry the data, and each needs the release operation of its own kind.
    virtual CWResult actionReleaseParamType(CWActionParamType type);
    virtual CWResult actionAddParamKey(CWActionParamType type, uint32_t key, const char* label, uint32_t valueType, int32_t show);
    virtual CWResult actionRecordEvent(const char* name, int32_t dialogStatus, CWActionParamValue values);
    // Not a result code: do not compare it with an error constant. A caller can use the answer to
    // avoid building a value set that would not be recorded.
    virtual int32_t actionIsRecording();
    virtual CWResult actionNewParamValue(CWActionParamValue* values);
    virtual CWResult actionReleaseParamValue(CWActionParamValue values);
    virtual CWResult actionGetUnitReal(CWActionParamValue values, uint32_t key, uint32_t* unit, float* value);
    virtual CWResult actionSetUnitReal(CWActionParamValue values, uint32_t key, uint32_t unit, float value);
    virtual CWResult actionGetBoolean(CWActionParamValue values, uint32_t key, int32_t* value);
    virtual CWResult actionSetBoolean(CWActionParamValue values, uint32_t key, int32_t value);

    // CWIconSuite
    virtual CWResult iconCreate(CWPluginRef plugin, const char* name, int32_t baseResource, int32_t number, CWIcon* icon);

    // CWADMBasicSuite
    virtual CWResult admValueToText(float value, char* text, int32_t bufferSize, int32_t unit, int32_t precision, int32_t appendUnits);
    virtual CWResult admValueToText2(float value, char* text, int32_t bufferSize, int32_t unit, int32_t precision, int32_t appendUnits);

    // CWDialogSuite
    virtual CWResult dialogModal(CWPluginRef plugin, const char* name, int32_t resourceId, int32_t style, CWDialogInitProc init, void* userData, int32_t options, int32_t* itemHit);
    virtual CWResult dialogSetDrawProc(CWDialog dialog, CWDialogDrawProc draw);
    virtual CWResult dialogDefaultDraw(CWDialog dialog, CWDrawer drawer);
    virtual CWResult dialogSetNotifyProc(CWDialog dialog, CWDialogNotifyProc notify);
    virtual CWResult dialogDefaultNotify(CWDialog dialog, CWADMNotifier notifier);
    // The counterpart on the reading side of the userData given to dialogModal. The object behind
    // it must outlive the dialog if callbacks use it; a local variable of the function calling
    // dialogModal does, because that call returns after the dialog has ended.
    virtual CWResult dialogGetUserData(CWDialog dialog, void** userData);
    virtual CWResult dialogSetLocalRect(CWDialog dialog, const CWViewRect* rect);
    virtual CWResult dialogSetText(CWDialog dialog, const char* text);
    virtual CWResult dialogGetItem(CWDialog dialog, int32_t itemId, CWItem* item);

    // CWItemSuite
    virtual CWResult itemGetId(CWItem item, int32_t* itemId);
    virtual CWResult itemSetStyleCode(CWItem item, int32_t style);
    virtual CWResult itemEnable(CWItem item, int32_t enabled);
    virtual CWResult itemSetFlag148(CWItem item, int32_t on);
    virtual CWResult itemSetLocalRect(CWItem item, const CWViewRect* rect);
    virtual CWResult itemGetTextLength(CWItem item, int32_t* length);
    virtual CWResult itemSetSelectionRange(CWItem item, int32_t start, int32_t end);
    virtual CWResult itemSetJustify(CWItem item, int32_t justify);
    virtual CWResult itemSetUnits(CWItem item, int32_t unit);
    virtual CWResult itemSetPrecision(CWItem item, int32_t places);
    virtual CWResult itemSetBoolean(CWItem item, int32_t value);
    virtual CWResult itemGetBoolean(CWItem item, int32_t* value);
    virtual CWResult itemSetFloat(CWItem item, float value);
    virtual CWResult itemGetFloat(CWItem item, float* value);

    // CWADMNotifierSuite
    virtual CWResult admNotifierGetItem(CWADMNotifier notifier, CWItem* item);
    // The type is compared by the host, not here, so the string has to be spelled as the host
    // defines it. An override used in place of the host decides by its own rules and should return
    // nonzero for a match.
    virtual int32_t admNotifierIsType(CWADMNotifier notifier, const char* type);

    // CWDrawerSuite
    virtual CWResult drawerSetClipRect(CWDrawer drawer, const CWViewRect* rect);
    virtual CWResult drawerSetColor(CWDrawer drawer, const CWRGBColor* color);
    virtual CWResult drawerGetColorCode(CWDrawer drawer, int32_t* code);
    virtual CWResult drawerSetColorCode(CWDrawer drawer, int32_t code);
    virtual CWResult drawerDrawLine(CWDrawer drawer, const CWViewPoint* a, const CWViewPoint* b);
    virtual CWResult drawerFillPolygon(CWDrawer drawer, const CWViewPoint* points, int32_t count);
    virtual CWResult drawerDrawEllipse(CWDrawer drawer, const CWViewRect* rect);
    virtual CWResult drawerDrawRect(CWDrawer drawer, const CWViewRect* rect);
    virtual CWResult drawerDrawPicture(CWDrawer drawer, CWPluginRef plugin, int32_t resourceId, const CWViewPoint* topLeft);
    virtual CWResult drawerDrawText(CWDrawer drawer, const char* text, const CWViewPoint* at);
    virtual CWResult drawerDrawTextAlt(CWDrawer drawer, const char* text, const CWViewPoint* at);
    virtual CWResult drawerCreate(CWDrawPort port, const CWViewRect* bounds, int32_t font, int32_t flag, CWDrawer* drawer);
    // For drawers obtained from drawerCreate. Since this operation can throw when the suite is
    // absent, a scope guard that calls it from its destructor needs to handle the exception there.
    virtual CWResult drawerDestroy(CWDrawer drawer);

private:
    // Not owned: the registry must outlive this object. TemporaryHost meets this by declaring
    // registry_ before services_, because members are built in that order and destroyed in
    // reverse; swapping the two declarations would break it.
    SuiteRegistry& registry_;
};

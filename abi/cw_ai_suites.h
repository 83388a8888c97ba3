/*
 * The drawing host's document and user-interface suites. One C table per suite name; each entry
 * returns a CWResult (0 success) unless its comment calls it a predicate. Out parameters are
 * written only on success. Unless an entry says otherwise it may be called only inside a host
 * call (a PIMain message or a dialog callback), and handles it returns stay valid until the
 * document changes them (an art handle until the art is disposed of or an undo removes it).
 */
#ifndef CW_ABI_AI_SUITES_H
#define CW_ABI_AI_SUITES_H

#include "cw_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- "AI Tool Suite" 9 ----------------------------------------------------------------------- */
#define CW_TOOL_SUITE_NAME "AI Tool Suite"
#define CW_TOOL_SUITE_VERSION 9
typedef struct CWToolSuite {
    /* Adds a tool to the toolbox. The host copies title, tooltip and data; *tool identifies the
     * tool in the target field of later "AI Tool" messages until the host ends. */
    CWResult (*toolAdd)(CWPluginRef plugin, const char* title, const CWToolData* data,
                        int32_t options, CWToolHandle* tool);
    /* The number by which later CWToolData records name this tool as a leader. */
    CWResult (*toolGetNumber)(CWToolHandle tool, int16_t* number);
} CWToolSuite;

/* ---- "AI Menu Suite" 8 ----------------------------------------------------------------------- */
#define CW_MENU_SUITE_NAME "AI Menu Suite"
#define CW_MENU_SUITE_VERSION 8
typedef struct CWMenuSuite {
    /* Adds an item to the menu group data->groupName. The host copies name and text; *item is the
     * target of later "AI Menu" messages. options 1: the host updates the item itself. */
    CWResult (*menuAddItem)(CWPluginRef plugin, const char* name, const CWMenuData* data,
                            int32_t options, CWMenuItemHandle* item);
    /* Sets the host's automatic enabling rule: action code 1 and six criteria words. */
    CWResult (*menuSetAutoUpdate)(CWMenuItemHandle item, int32_t action, int32_t ifObjectIsInArtwork,
                                  int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected,
                                  int32_t ifObjectIsNotSelected, int32_t ifIsTrue,
                                  int32_t ifIsNotTrue);
} CWMenuSuite;

/* ---- "AI Annotator Suite" 3 ------------------------------------------------------------------ */
#define CW_ANNOTATOR_SUITE_NAME "AI Annotator Suite"
#define CW_ANNOTATOR_SUITE_VERSION 3
typedef struct CWAnnotatorSuite {
    /* Adds an annotator (initially active); *annotator is the target of "AI Annotation"
     * messages. The name is copied. */
    CWResult (*annotatorAdd)(CWPluginRef plugin, const char* name, CWAnnotatorHandle* annotator);
    /* Only active annotators are asked to draw. */
    CWResult (*annotatorSetActive)(CWAnnotatorHandle annotator, int32_t active);
    /* Asks the host to redraw the annotations inside rect (view pixels) of view; the host sends
     * "AI Draw" to the active annotators afterwards. */
    CWResult (*annotatorInvalidateRect)(CWDocumentView view, const CWViewRect* rect);
} CWAnnotatorSuite;

/* ---- "AI Notifier Suite" 2 ------------------------------------------------------------------- */
#define CW_NOTIFIER_SUITE_NAME "AI Notifier Suite"
#define CW_NOTIFIER_SUITE_VERSION 2
typedef struct CWNotifierSuite {
    /* Adds a notifier (initially active) for one notification type; the strings are copied.
     * *notifier is the target of "AI Notifier"/"AI Notify" messages. */
    CWResult (*notifierAdd)(CWPluginRef plugin, const char* name, const char* type,
                            CWNotifierHandle* notifier);
    /* Inactive notifiers receive nothing. */
    CWResult (*notifierSetActive)(CWNotifierHandle notifier, int32_t active);
} CWNotifierSuite;

/* ---- "AI Unicode String Suite" 5 ------------------------------------------------------------- */
#define CW_USTR_SUITE_NAME "AI Unicode String Suite"
#define CW_USTR_SUITE_VERSION 5
#define CW_ENCODING_UTF8 1
typedef struct CWUnicodeStringSuite {
    /* Makes a new host string from `length` bytes of text in `encoding`; the caller disposes of
     * it with ustrDispose. May be called outside a host call. */
    CWResult (*ustrFromText)(CWHostString* string, const char* text, int32_t length,
                             int32_t encoding);
    /* Frees a host string; null is ignored. */
    CWResult (*ustrDispose)(CWHostString string);
    /* Makes *dest an independent copy of source (a new string, disposed of by the caller). */
    CWResult (*ustrCopy)(CWHostString* dest, CWHostString source);
    /* Writes the text, zero-terminated and cut to bufferSize - 1 bytes, into buffer; *length is
     * the full length in bytes. */
    CWResult (*ustrToText)(CWHostString string, int32_t encoding, char* buffer,
                           int32_t bufferSize, int32_t* length);
} CWUnicodeStringSuite;

/* ---- "AI Art Suite" 12 ----------------------------------------------------------------------- */
#define CW_ART_SUITE_NAME "AI Art Suite"
#define CW_ART_SUITE_VERSION 12
typedef struct CWArtSuite {
    /* New empty art of `type` placed by paintOrder relative to reference (null: the current
     * layer). It gets the host's current paint and belongs to the document. */
    CWResult (*artNew)(int16_t type, int16_t paintOrder, CWArt reference, CWArt* art);
    /* Removes art (and its children) from the document; the handle is dead afterwards. */
    CWResult (*artDispose)(CWArt art);
    /* A deep copy of art placed by paintOrder relative to reference. */
    CWResult (*artDuplicate)(CWArt art, int16_t paintOrder, CWArt reference, CWArt* copy);
    /* The bottom-most art of the layer, the root of a walk with artNextSibling; null when the
     * layer is empty. */
    CWResult (*artFirstOfLayer)(CWLayer layer, CWArt* first);
    CWResult (*artGetLayer)(CWArt art, CWLayer* layer);
    /* CW_ART_GROUP, CW_ART_PATH or CW_ART_COMPOUND_PATH. */
    CWResult (*artGetType)(CWArt art, int16_t* type);
    /* *attributes = the CW_ATTR_* bits of art under mask. */
    CWResult (*artGetUserAttr)(CWArt art, int32_t mask, int32_t* attributes);
    /* Sets the bits under mask to value. Selecting art selects all its anchors; deselecting
     * clears them. */
    CWResult (*artSetUserAttr)(CWArt art, int32_t mask, int32_t value);
    /* The bottom-most child of a group or compound path; null when there is none. */
    CWResult (*artFirstChild)(CWArt art, CWArt* child);
    /* The next art above in paint order within the same parent; null at the end. */
    CWResult (*artNextSibling)(CWArt art, CWArt* sibling);
    CWResult (*artSetCenterPointVisible)(CWArt art, int32_t visible);
    /* The paint order of art relative to other: CW_PLACE_ABOVE when art is painted above other,
     * CW_PLACE_BELOW when below, CW_PLACE_INSIDE_ON_TOP when other contains art. */
    CWResult (*artGetOrder)(CWArt art, CWArt other, int16_t* order);
    /* Where new art goes: reference art (may be null), paint order, and whether the document
     * accepts new art there (0 when the current layer is locked or hidden). */
    CWResult (*artGetInsertionPoint)(CWArt* reference, int16_t* paintOrder, int32_t* editable);
    /* *name = a new host string (caller disposes) with the art's name; *isDefaultName, when not
     * null, tells whether the art has no name of its own. */
    CWResult (*artGetName)(CWArt art, CWHostString* name, int32_t* isDefaultName);
    /* *answer non-zero when a walk over the selection should always descend into the group
     * rather than take it as one object when it is fully selected (a clipping group); 0 for an
     * ordinary group. */
    CWResult (*artGroupQuery)(CWArt group, int32_t* answer);
    /* Copies the paint (and name when which has bit 2) of source to destination; -1 = all. */
    CWResult (*artTransferAttributes)(CWArt source, CWArt destination, int32_t which);
    /* Brackets a series of artDuplicate calls made on behalf of one user action. */
    CWResult (*artBeginCopyScope)(int32_t kind, CWCopyScope* scope);
    CWResult (*artEndCopyScope)(CWCopyScope scope);
} CWArtSuite;

/* ---- "AI Path Suite" 6 ----------------------------------------------------------------------- */
#define CW_PATH_SUITE_NAME "AI Path Suite"
#define CW_PATH_SUITE_VERSION 6
typedef struct CWPathSuite {
    CWResult (*pathGetSegmentCount)(CWArt path, int16_t* count);
    /* Grows (new anchors at the origin, unselected) or cuts the anchor array. */
    CWResult (*pathSetSegmentCount)(CWArt path, int16_t count);
    /* Copies anchors [first, first + count) out; fails unless the range lies inside the path. */
    CWResult (*pathGetSegments)(CWArt path, int16_t first, int16_t count, CWPathSegment* segments);
    /* Overwrites anchors [first, first + count); fails unless the range lies inside the path.
     * Here and in pathInsertSegments a coordinate that is not finite fails with
     * CW_ERR_BAD_PARAMETER and changes nothing. */
    CWResult (*pathSetSegments)(CWArt path, int16_t first, int16_t count,
                                const CWPathSegment* segments);
    /* Inserts count anchors so that the first new one gets index `first` (0 prepends, the
     * anchor count appends); the following anchors move up by count. */
    CWResult (*pathInsertSegments)(CWArt path, int16_t first, int16_t count,
                                   const CWPathSegment* segments);
    CWResult (*pathGetClosed)(CWArt path, int32_t* closed);
    CWResult (*pathSetClosed)(CWArt path, int32_t closed);
    /* CW_SEGSEL_* state of one anchor. */
    CWResult (*pathGetSegmentSelected)(CWArt path, int16_t index, int16_t* state);
    CWResult (*pathSetSegmentSelected)(CWArt path, int16_t index, int16_t state);
} CWPathSuite;

/* ---- "AI Matching Art Suite" 5 --------------------------------------------------------------- */
#define CW_MATCH_SUITE_NAME "AI Matching Art Suite"
#define CW_MATCH_SUITE_VERSION 5
typedef struct CWMatchingArtSuite {
    /* All art matching any of the rules, in paint order from the bottom. *matches is a
     * host memory block holding *count art handles; release it with memDisposeHandle (also when
     * *count is 0). */
    CWResult (*matchGetArt)(const CWMatchSpec* specs, int16_t specCount, CWArt** matches,
                            int32_t* count);
    /* Predicate: non-zero when any art is selected. */
    int32_t (*matchIsSomeArtSelected)(void);
    CWResult (*matchDeselectAll)(void);
} CWMatchingArtSuite;

/* ---- "AI MdMemory Suite" 1 ------------------------------------------------------------------- */
#define CW_MEMORY_SUITE_NAME "AI MdMemory Suite"
#define CW_MEMORY_SUITE_VERSION 1
typedef struct CWMemorySuite {
    /* Frees a memory block the host handed out (matchGetArt); null is ignored. */
    CWResult (*memDisposeHandle)(void* handle);
} CWMemorySuite;

/* ---- "AI Hit Test Suite" 3 ------------------------------------------------------------------- */
#define CW_HIT_SUITE_NAME "AI Hit Test Suite"
#define CW_HIT_SUITE_VERSION 3
typedef struct CWHitTestSuite {
    /* Tests art (null: the whole document, topmost first) at an artwork point. *hit is always a
     * new reference on success, hit or not; release it with hitRelease. */
    CWResult (*hitTest)(CWArt art, const CWRealPoint* point, int32_t request, CWHitRef* hit);
    CWResult (*hitRelease)(CWHitRef hit);
    CWResult (*hitGetData)(CWHitRef hit, CWHitData* data);
    /* Predicate: non-zero when something was hit. */
    int32_t (*hitIsHit)(CWHitRef hit);
} CWHitTestSuite;

/* ---- "AI Cursor Snap Suite" 1 ---------------------------------------------------------------- */
#define CW_SNAP_SUITE_NAME "AI Cursor Snap Suite"
#define CW_SNAP_SUITE_VERSION 1
typedef struct CWCursorSnapSuite {
    /* Predicate: non-zero when snapping is switched on in view. */
    int32_t (*snapQuery)(CWDocumentView view);
    /* Removes every custom constraint. */
    CWResult (*snapClearCustom)(void);
    /* Replaces the custom constraints with `count` new ones (copied, labels included); they stay
     * until the next snapClearCustom or snapSetCustom. */
    CWResult (*snapSetCustom)(int32_t count, const CWSnapConstraint* constraints);
    /* Snaps cursor to the nearest target within the host's snap radius. Each letter of control
     * turns on one kind of target (the host documents them); *snapped is the cursor itself when
     * nothing is near. */
    CWResult (*snapTrack)(CWDocumentView view, const CWRealPoint* cursor, const CWEvent* event,
                          const char* control, CWRealPoint* snapped);
} CWCursorSnapSuite;

/* ---- "AI Document View Suite" 8 -------------------------------------------------------------- */
#define CW_VIEW_SUITE_NAME "AI Document View Suite"
#define CW_VIEW_SUITE_VERSION 8
typedef struct CWDocumentViewSuite {
    /* The artwork rectangle the view shows. */
    CWResult (*viewGetBounds)(CWDocumentView view, CWRealRect* bounds);
    /* View pixels per point; 1.0 is 100 %. */
    CWResult (*viewGetZoom)(CWDocumentView view, float* zoom);
    CWResult (*viewArtworkToView)(CWDocumentView view, const CWRealPoint* artwork,
                                  CWViewPoint* viewPoint);
    /* The view the user works in; document null means the current document. */
    CWResult (*viewGetCurrent)(CWDocument document, CWDocumentView* view);
} CWDocumentViewSuite;

/* ---- "AI Document Suite" 9 ------------------------------------------------------------------- */
#define CW_DOCUMENT_SUITE_NAME "AI Document Suite"
#define CW_DOCUMENT_SUITE_VERSION 9
typedef struct CWDocumentSuite {
    /* CW_RULER_* code of the document. */
    CWResult (*docGetRulerUnits)(int16_t* units);
    CWResult (*docRedraw)(void);
    /* The document dictionary, a new reference released with dictRelease. */
    CWResult (*docGetDictionary)(CWDictionary* dictionary);
} CWDocumentSuite;

/* ---- "AI Layer Suite" 11 --------------------------------------------------------------------- */
#define CW_LAYER_SUITE_NAME "AI Layer Suite"
#define CW_LAYER_SUITE_VERSION 11
typedef struct CWLayerSuite {
    CWResult (*layerGetCurrent)(CWLayer* layer);
    /* The top-most layer; a walk with layerGetNext goes down. */
    CWResult (*layerGetFirst)(CWLayer* layer);
    /* null after the last layer. */
    CWResult (*layerGetNext)(CWLayer layer, CWLayer* next);
    CWResult (*layerGetColor)(CWLayer layer, CWRGBColor* color);
} CWLayerSuite;

/* ---- "AI Undo Suite" 4 ----------------------------------------------------------------------- */
#define CW_UNDO_SUITE_NAME "AI Undo Suite"
#define CW_UNDO_SUITE_VERSION 4
typedef struct CWUndoSuite {
    /* Names the undo step of the current message (texts copied). */
    CWResult (*undoSetText)(const char* undoText, const char* redoText);
    /* Reverts every change made to the document since the current message began. */
    CWResult (*undoChanges)(void);
} CWUndoSuite;

/* ---- "AI Transform Art Suite" 1 -------------------------------------------------------------- */
#define CW_TRANSFORM_SUITE_NAME "AI Transform Art Suite"
#define CW_TRANSFORM_SUITE_VERSION 1
#define CW_TRANSFORM_OBJECTS 1 /* flag: transform the geometry */
typedef struct CWTransformArtSuite {
    /* Applies matrix to art (its children too); lineScale scales stroke widths. */
    CWResult (*transformArt)(CWArt art, const CWRealMatrix* matrix, float lineScale, int32_t flags);
} CWTransformArtSuite;

/* ---- "AI Shape Construction Suite" 4 --------------------------------------------------------- */
#define CW_SHAPE_SUITE_NAME "AI Shape Construction Suite"
#define CW_SHAPE_SUITE_VERSION 4
typedef struct CWShapeConstructionSuite {
    /* A new closed circle or ellipse path inscribed in the box with corners (x0, y0) and (x1, y1),
     * given in any order, placed where new art goes. The five words are reserved (0). *reserved
     * receives an unspecified word; *art the new path. */
    CWResult (*shapeNewOval)(float x0, float y0, float x1, float y1, int32_t w0, int32_t w1,
                             int32_t w2, int32_t w3, int32_t w4, int32_t* reserved, CWArt* art);
} CWShapeConstructionSuite;

/* ---- "AI Dictionary Suite" 6 ----------------------------------------------------------------- */
#define CW_DICT_SUITE_NAME "AI Dictionary Suite"
#define CW_DICT_SUITE_VERSION 6
typedef struct CWDictionarySuite {
    CWResult (*dictRelease)(CWDictionary dictionary);
    /* The interned key object for a string; valid while the module is loaded. */
    CWResult (*dictKey)(const char* name, CWDictKey* key);
    /* Predicate: non-zero when the entry exists. */
    int32_t (*dictIsKnown)(CWDictionary dictionary, CWDictKey key);
    CWResult (*dictDeleteEntry)(CWDictionary dictionary, CWDictKey key);
    /* Fails when the entry is missing or not a real. */
    CWResult (*dictGetReal)(CWDictionary dictionary, CWDictKey key, float* value);
    /* A value that is not finite fails with CW_ERR_BAD_PARAMETER. */
    CWResult (*dictSetReal)(CWDictionary dictionary, CWDictKey key, float value);
} CWDictionarySuite;

/* ---- "AI Preference Suite" 4 ----------------------------------------------------------------- */
#define CW_PREF_SUITE_NAME "AI Preference Suite"
#define CW_PREF_SUITE_VERSION 4
typedef struct CWPreferenceSuite {
    /* All five may be called outside a host call. prefix null means the host's own
     * preferences. A missing key fails with CW_ERR_NOT_FOUND and leaves the out value alone. */
    CWResult (*prefGetBoolean)(const char* prefix, const char* key, int32_t* value);
    CWResult (*prefPutBoolean)(const char* prefix, const char* key, int32_t value);
    CWResult (*prefGetInteger)(const char* prefix, const char* key, int32_t* value);
    CWResult (*prefGetReal)(const char* prefix, const char* key, double* value);
    CWResult (*prefPutReal)(const char* prefix, const char* key, double value);
    /* The text stored under key, copied into buffer (bufferSize bytes, always terminated, cut to
     * fit); *length receives the text's whole length in bytes without the terminator, so a
     * longer text can be read again with a larger buffer. A key that holds no text fails with
     * CW_ERR_BAD_PARAMETER. May be called outside a host call. */
    CWResult (*prefGetString)(const char* prefix, const char* key, char* buffer, int32_t bufferSize,
                              int32_t* length);
} CWPreferenceSuite;

/* ---- "AI Action Manager Suite" 3 ------------------------------------------------------------- */
#define CW_ACTION_SUITE_NAME "AI Action Manager Suite"
#define CW_ACTION_SUITE_VERSION 3
/* Four-character codes read big-endian, e.g. CW_FOURCC('w','t','s','h'). */
#define CW_FOURCC(a, b, c, d) \
    (((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d))
typedef struct CWActionManagerSuite {
    /* Registers an action event. The host copies the names and keeps userData (a host block the
     * plug-in allocated) and the parameter type's description. */
    CWResult (*actionAdd)(const char* name, const char* localizedName, int32_t version,
                          int32_t flags, int32_t reserved, CWPluginRef plugin, void* userData,
                          CWActionParamType paramType);
    CWResult (*actionNewParamType)(CWActionParamType* type);
    CWResult (*actionReleaseParamType)(CWActionParamType type);
    /* Declares one parameter key with its palette label (copied) and value type code. */
    CWResult (*actionAddParamKey)(CWActionParamType type, uint32_t key, const char* label,
                                  uint32_t valueType, int32_t show);
    /* Adds an event to the recording the user is making; the values are copied. */
    CWResult (*actionRecordEvent)(const char* name, int32_t dialogStatus, CWActionParamValue values);
    /* Predicate: non-zero while the user records actions. */
    int32_t (*actionIsRecording)(void);
    CWResult (*actionNewParamValue)(CWActionParamValue* values);
    CWResult (*actionReleaseParamValue)(CWActionParamValue values);
    CWResult (*actionGetUnitReal)(CWActionParamValue values, uint32_t key, uint32_t* unit, float* value);
    CWResult (*actionSetUnitReal)(CWActionParamValue values, uint32_t key, uint32_t unit, float value);
    CWResult (*actionGetBoolean)(CWActionParamValue values, uint32_t key, int32_t* value);
    CWResult (*actionSetBoolean)(CWActionParamValue values, uint32_t key, int32_t value);
} CWActionManagerSuite;

#ifdef __cplusplus
}
#endif
#endif

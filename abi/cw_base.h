/*
 * The host/plug-in contract: result codes, opaque handles, the records both sides exchange and
 * the message records the host hands to PIMain. Plain C; no C++ types cross the boundary.
 *
 * Rules that hold for everything declared under abi/:
 *  - Every handle is owned by the host. The plug-in never frees one except through the suite
 *    operation that names it (artDispose, hitRelease, memDisposeHandle, ustrDispose, ...).
 *  - Pointers inside a message record are valid only while the PIMain call that carries the
 *    message is running.
 *  - Strings are UTF-8, zero-terminated, owned by whoever passes them, and only read during the
 *    call.
 *  - On a 32-bit build the message records sit at the byte offsets given beside each field (the
 *    host's documented layout; checked below). A 64-bit build uses the natural layout of the same
 *    structs.
 */
#ifndef CW_ABI_BASE_H
#define CW_ABI_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define CW_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define CW_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* ---- result codes ---------------------------------------------------------------------------- */

/* Every suite operation returns a 32-bit result: 0 is success, anything else the host's error
 * code. Predicates (hitIsHit, basicStringsEqual, ...) return their answer instead, non-zero for
 * yes; their comment says so. */
typedef int32_t CWResult;

#define CW_OK 0
#define CW_ERR_BAD_PARAMETER ((CWResult)0x5041524D) /* 'PARM' */
#define CW_ERR_OUT_OF_MEMORY ((CWResult)0x214D454D) /* '!MEM' */
/* Codes of our own host; the plug-in passes them through like any other host code. */
#define CW_ERR_NOT_FOUND ((CWResult)0x214E4F46)     /* '!NOF': unknown handle, key or name */
#define CW_ERR_CANT_EDIT ((CWResult)0x21454454)     /* '!EDT': locked or hidden target */

/* ---- opaque handles (all owned by the host) -------------------------------------------------- */

#define CW_HANDLE(name) typedef struct name##Opaque* name
CW_HANDLE(CWPluginRef);        /* the host's record of this module */
CW_HANDLE(CWAccessRef);        /* access record of a plug-in (SP Access Suite) */
CW_HANDLE(CWModuleInstance);   /* see cw_platform.h */
CW_HANDLE(CWArt);              /* an art object of the current document */
CW_HANDLE(CWLayer);
CW_HANDLE(CWDocument);
CW_HANDLE(CWDocumentView);
CW_HANDLE(CWToolHandle);
CW_HANDLE(CWMenuItemHandle);
CW_HANDLE(CWAnnotatorHandle);
CW_HANDLE(CWNotifierHandle);
CW_HANDLE(CWHitRef);           /* result of hitTest, released with hitRelease */
CW_HANDLE(CWHostString);       /* a host (Unicode) string, released with ustrDispose */
CW_HANDLE(CWIcon);
CW_HANDLE(CWDictionary);       /* released with dictRelease */
CW_HANDLE(CWDictKey);          /* interned by the host; never released */
CW_HANDLE(CWCopyScope);
CW_HANDLE(CWActionParamType);  /* released with actionReleaseParamType */
CW_HANDLE(CWActionParamValue); /* released with actionReleaseParamValue */
CW_HANDLE(CWDialog);           /* valid only while the modal dialog is open */
CW_HANDLE(CWItem);             /* a dialog item; valid as long as its dialog */
CW_HANDLE(CWADMNotifier);      /* valid only during the notify callback that carries it */
CW_HANDLE(CWDrawer);           /* created with drawerCreate, destroyed with drawerDestroy */
CW_HANDLE(CWDrawPort);         /* the drawing port of an annotation message */
#undef CW_HANDLE

/* ---- records --------------------------------------------------------------------------------- */

/* Artwork coordinates: document points, y up. */
typedef struct CWRealPoint { float x, y; } CWRealPoint;
/* Artwork rectangle; top > bottom because y points up. */
typedef struct CWRealRect { float left, top, right, bottom; } CWRealRect;
/* View (window) coordinates: integer pixels, y down. */
typedef struct CWViewPoint { int32_t x, y; } CWViewPoint;
typedef struct CWViewRect { int32_t left, top, right, bottom; } CWViewRect;
typedef struct CWRGBColor { uint16_t red, green, blue; } CWRGBColor;
/* Affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty. */
typedef struct CWRealMatrix { float a, b, c, d, tx, ty; } CWRealMatrix;

/* One anchor of a path with its two handles; a retracted handle equals its anchor. 28 bytes,
 * exchanged byte for byte. */
typedef struct CWPathSegment {
    CWRealPoint anchor; /*  0 */
    CWRealPoint in;     /*  8: handle towards the previous anchor */
    CWRealPoint out;    /* 16: handle towards the next anchor */
    uint8_t corner;     /* 24: 0 smooth, otherwise a corner */
    uint8_t pad[3];
} CWPathSegment;
CW_STATIC_ASSERT(sizeof(CWPathSegment) == 28, "path segment record is 28 bytes");

/* Art types (artGetType, artNew, matching rules). */
#define CW_ART_ANY 0
#define CW_ART_GROUP 1
#define CW_ART_PATH 2
#define CW_ART_COMPOUND_PATH 3

/* Paint orders: where new or duplicated art goes relative to the reference art. */
#define CW_PLACE_ABOVE 1
#define CW_PLACE_BELOW 2
#define CW_PLACE_INSIDE_ON_TOP 3
#define CW_PLACE_INSIDE_ON_BOTTOM 4

/* User attribute bits (artGetUserAttr / artSetUserAttr / matching rules). */
#define CW_ATTR_SELECTED 0x1
#define CW_ATTR_LOCKED 0x2
#define CW_ATTR_HIDDEN 0x4
#define CW_ATTR_FULLY_SELECTED 0x8

/* Anchor selection states (pathGetSegmentSelected / pathSetSegmentSelected). */
#define CW_SEGSEL_NONE 0
#define CW_SEGSEL_ANCHOR 1   /* the anchor point itself */
#define CW_SEGSEL_IN 2       /* only the in handle */
#define CW_SEGSEL_OUT 3      /* only the out handle */
#define CW_SEGSEL_IN_OUT 4   /* both handles, not the anchor */

/* Modifier word of the event record. */
#define CW_MOD_CAPSLOCK 0x10
#define CW_MOD_COMMAND 0x100
#define CW_MOD_SHIFT 0x200  /* constrain */
#define CW_MOD_OPTION 0x800 /* alternate */
/* Modifier word of the tool-modifiers notification. */
#define CW_NOTIFY_MOD_SHIFT 0x20
#define CW_NOTIFY_MOD_COMMAND 0x40
#define CW_NOTIFY_MOD_OPTION 0x80

/* The host's event record for mouse and cursor messages. Fixed-size fields only, so both word
 * sizes share the layout. */
typedef struct CWEvent {
    uint32_t kind;        /*  0: host's own event code */
    uint32_t time;        /*  4: milliseconds */
    CWViewPoint where;    /*  8: pointer in view pixels */
    uint32_t clicks;      /* 16 */
    uint16_t modifiers;   /* 20: CW_MOD_* bits held */
    uint16_t pad;
} CWEvent;
CW_STATIC_ASSERT(offsetof(CWEvent, modifiers) == 20, "event modifier word at 20");

/* Hit data filled by hitGetData. */
#define CW_HIT_ANCHOR 0
#define CW_HIT_SEGMENT 3
typedef struct CWHitData {
    int32_t present;     /* 0: no hit */
    int16_t kind;        /* CW_HIT_ANCHOR or CW_HIT_SEGMENT */
    int16_t index;       /* anchor index; for a segment hit the segment k ending at anchor k
                            (segment 0 is the closing segment of a closed path) */
    CWArt art;
    int32_t unused;
    CWRealPoint point;   /* the point hit, artwork coordinates */
    float t;             /* parameter on the segment for a segment hit */
} CWHitData;

/* Hit requests (hitTest). */
#define CW_HIT_REQUEST_PATHS 2 /* anchors and outlines of path art only */
#define CW_HIT_REQUEST_ALL 8   /* anchors, then outlines, of any art */

/* A custom snapping constraint (snapSetCustom): 24 bytes on 32-bit builds. */
#define CW_SNAP_POINT 1 /* snap to `point` */
#define CW_SNAP_LINE 3  /* snap to the line through `point` at `angle` degrees */
typedef struct CWSnapConstraint {
    int32_t kind;        /*  0 */
    int32_t flags;       /*  4 */
    CWRealPoint point;   /*  8 */
    float angle;         /* 16: degrees counter-clockwise from the x axis */
    const char* label;   /* 20: shown by the host next to the snapped pointer; copied */
} CWSnapConstraint;

/* One matching rule of matchGetArt: art of `type` whose user attributes under `mask`
 * equal `value`. */
typedef struct CWMatchSpec {
    int16_t type;
    int16_t pad;
    int32_t mask;
    int32_t value;
} CWMatchSpec;

/* Tool data for toolAdd. */
typedef struct CWToolData {
    const char* title;
    const char* tooltip;
    uint32_t reserved;      /* 0 */
    CWIcon icon;
    int16_t sameGroupAs;    /* tool number of the group leader, or -2 */
    int16_t sameToolsetAs;  /* tool number of the tool-set leader, or -2 */
} CWToolData;
#define CW_NO_TOOL_LEADER (-2)

/* Menu data for menuAddItem. */
typedef struct CWMenuData {
    const char* groupName;
    CWHostString itemText;  /* the host copies the text; the caller still disposes of it */
} CWMenuData;

/* Display unit codes understood by admValueToText and itemSetUnits. */
#define CW_UNIT_NONE 0
#define CW_UNIT_POINTS 1
#define CW_UNIT_INCHES 2
#define CW_UNIT_MILLIMETERS 3
#define CW_UNIT_CENTIMETERS 4
#define CW_UNIT_PICAS 5
#define CW_UNIT_PIXELS 10
#define CW_UNIT_PERCENT 8 /* not a length; shown as a plain number */

/* Ruler unit codes of docGetRulerUnits. */
#define CW_RULER_INCHES 1
#define CW_RULER_CENTIMETERS 2
#define CW_RULER_POINTS 3
#define CW_RULER_PICAS 4
#define CW_RULER_MILLIMETERS 5
#define CW_RULER_PIXELS 6
#define CW_RULER_OTHER 7

/* ---- message records ------------------------------------------------------------------------- */

struct CWBasicSuite;

/* The first five words of every message. */
typedef struct CWHostMessage {
    uint32_t reserved;                /*  0 */
    CWPluginRef plugin;               /*  4: passed to every registration operation */
    void* globals;                    /*  8: read at Reload, written at Unload */
    const struct CWBasicSuite* basic; /* 12: the basic suite for this call */
    void* target;                     /* 16: tool, annotator, notifier or menu item handle */
} CWHostMessage;

/* "AI Tool" messages. */
typedef struct CWToolMessage {
    CWHostMessage d;                  /*  0 */
    CWRealPoint cursor;               /* 20: pointer, artwork coordinates; the plug-in may
                                               overwrite it with the snapped point */
    uint32_t pressure;                /* 28 */
    const CWEvent* event;             /* 32 */
} CWToolMessage;

/* "AI Annotation" messages. */
typedef struct CWAnnotationMessage {
    CWHostMessage d;                  /*  0 */
    CWDocumentView view;              /* 20 */
    uint32_t reserved[3];             /* 24 */
    CWDrawPort port;                  /* 36: for drawerCreate; only for "AI Draw" */
} CWAnnotationMessage;

/* "AI Notifier"/"AI Notify" messages; d.target is the notifier handle. */
typedef struct CWNotifierMessage {
    CWHostMessage d;                  /*  0 */
    const char* type;                 /* 20: the notification type string */
    uintptr_t data;                   /* 24: for the tool-modifiers notification the
                                               CW_NOTIFY_MOD_* word */
} CWNotifierMessage;

/* "AI Menu" messages ("AI Go", "AI Update"); d.target is the menu item handle. */
typedef struct CWMenuMessage {
    CWHostMessage d;
} CWMenuMessage;

/* "Action Manager"/"Do Action": play back one recorded event. */
typedef struct CWActionMessage {
    CWHostMessage d;                  /*  0 */
    const char* eventName;            /* 20: null when the host has none */
    int32_t showDialog;               /* 24: non-zero: let the user edit the values */
    CWActionParamValue params;        /* 28: owned by the host */
} CWActionMessage;

#if UINTPTR_MAX == 0xFFFFFFFFu
CW_STATIC_ASSERT(offsetof(CWHostMessage, plugin) == 4, "plug-in reference at 4");
CW_STATIC_ASSERT(offsetof(CWHostMessage, globals) == 8, "globals at 8");
CW_STATIC_ASSERT(offsetof(CWHostMessage, basic) == 12, "basic suite at 12");
CW_STATIC_ASSERT(offsetof(CWHostMessage, target) == 16, "target handle at 16");
CW_STATIC_ASSERT(offsetof(CWToolMessage, cursor) == 20, "cursor point at 20");
CW_STATIC_ASSERT(offsetof(CWToolMessage, event) == 32, "event record at 32");
CW_STATIC_ASSERT(offsetof(CWAnnotationMessage, view) == 20, "annotation view at 20");
CW_STATIC_ASSERT(offsetof(CWAnnotationMessage, port) == 36, "drawing port at 36");
CW_STATIC_ASSERT(offsetof(CWNotifierMessage, data) == 24, "notification data at 24");
CW_STATIC_ASSERT(sizeof(CWSnapConstraint) == 24, "snap constraint is 24 bytes");
#endif

/* Caller and selector strings of the messages the module answers. */
#define CW_CALLER_ACCESS "SP Access"
#define CW_CALLER_INTERFACE "SP Interface"
#define CW_CALLER_TOOL "AI Tool"
#define CW_CALLER_ANNOTATION "AI Annotation"
#define CW_CALLER_NOTIFIER "AI Notifier"
#define CW_CALLER_MENU "AI Menu"
#define CW_CALLER_ACTION "Action Manager"

#define CW_SEL_RELOAD "Reload"
#define CW_SEL_UNLOAD "Unload"
#define CW_SEL_STARTUP "Startup"
#define CW_SEL_SHUTDOWN "Shutdown"
#define CW_SEL_TRACK_CURSOR "AI Track Cursor"
#define CW_SEL_MOUSE_DOWN "AI Mouse Down"
#define CW_SEL_MOUSE_DRAG "AI Mouse Drag"
#define CW_SEL_MOUSE_UP "AI Mouse Up"
#define CW_SEL_SELECT "AI Select"
#define CW_SEL_DESELECT "AI Deselect"
#define CW_SEL_RESELECT "AI Reselect"
#define CW_SEL_EDIT_OPTIONS "AI Edit Options"
#define CW_SEL_DRAW "AI Draw"
#define CW_SEL_INVALIDATE "AI Invalidate"
#define CW_SEL_NOTIFY "AI Notify"
#define CW_SEL_GO "AI Go"
#define CW_SEL_UPDATE "AI Update"
#define CW_SEL_DO_ACTION "Do Action"

/* Notification types. */
#define CW_NOTIFY_SELECTION_CHANGED "AI Art Selection Changed Notifier"
#define CW_NOTIFY_TOOL_MODIFIERS_CHANGED "AI Tool Modifiers Changed Notifier"
#define CW_NOTIFY_DOCUMENT_CHANGED "AI Document Changed Notifier"

/* The module's one export. Returns a CWResult. */
typedef CWResult (*CWPIMainProc)(const char* caller, const char* selector, void* message);
#define CW_ENTRY_POINT_NAME "PIMain"

#ifdef __cplusplus
}
#endif
#endif

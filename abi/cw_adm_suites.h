/*
 * The host's dialog and drawing services: modal dialogs built from the module's dialog resources,
 * their items and notifications, tool icons, value formatting in ruler units, and the drawer that
 * paints annotations. See cw_base.h for the rules every suite follows.
 */
#ifndef CW_ABI_ADM_SUITES_H
#define CW_ABI_ADM_SUITES_H

#include "cw_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- "ADM Icon Suite" 2 ---------------------------------------------------------------------- */
#define CW_ICON_SUITE_NAME "ADM Icon Suite"
#define CW_ICON_SUITE_VERSION 2
typedef struct CWIconSuite {
    /* An icon showing the module's image resource base + number; owned by the host for as long
     * as the tool that uses it. */
    CWResult (*iconCreate)(CWPluginRef plugin, const char* name, int32_t baseResource,
                           int32_t number, CWIcon* icon);
} CWIconSuite;

/* ---- "ADM Basic Suite" 9 --------------------------------------------------------------------- */
#define CW_ADM_BASIC_SUITE_NAME "ADM Basic Suite"
#define CW_ADM_BASIC_SUITE_VERSION 9
typedef struct CWADMBasicSuite {
    /* Formats a length given in points in display unit `unit` (CW_UNIT_*) with `precision`
     * decimals, followed by the unit's suffix when appendUnits is non-zero. The text is
     * zero-terminated and cut to bufferSize - 1 bytes. */
    CWResult (*admValueToText)(float value, char* text, int32_t bufferSize, int32_t unit,
                               int32_t precision, int32_t appendUnits);
    /* The same conversion by the host's second formatter (same result in our host). */
    CWResult (*admValueToText2)(float value, char* text, int32_t bufferSize, int32_t unit,
                                int32_t precision, int32_t appendUnits);
} CWADMBasicSuite;

/* ---- "ADM Dialog Suite" 9 -------------------------------------------------------------------- */
#define CW_DIALOG_SUITE_NAME "ADM Dialog Suite"
#define CW_DIALOG_SUITE_VERSION 9

/* Dialog callbacks run inside dialogModal, on the host's thread. They must not let a C++
 * exception escape. The init callback's non-zero result closes the dialog at once. */
typedef CWResult (*CWDialogInitProc)(CWDialog dialog);
typedef void (*CWDialogNotifyProc)(CWDialog dialog, CWADMNotifier notifier);
typedef void (*CWDialogDrawProc)(CWDialog dialog, CWDrawer drawer);

#define CW_ITEM_OK 1
#define CW_ITEM_CANCEL 2
#define CW_NOTIFY_USER_CHANGED "ADM User Changed Notifier"
/* The text of an edit field changed while the user types (before the change is committed). */
#define CW_NOTIFY_TEXT_SELECTION_CHANGED "ADM Text Selection Change Notification"

typedef struct CWDialogSuite {
    /* Shows the module's dialog resource `resourceId` modally and returns when it closes;
     * *itemHit (may be null) receives the number of the item that closed it. The init callback
     * runs before the dialog is shown; userData is handed back by dialogGetUserData. */
    CWResult (*dialogModal)(CWPluginRef plugin, const char* name, int32_t resourceId, int32_t style,
                            CWDialogInitProc init, void* userData, int32_t options,
                            int32_t* itemHit);
    CWResult (*dialogSetDrawProc)(CWDialog dialog, CWDialogDrawProc draw);
    CWResult (*dialogDefaultDraw)(CWDialog dialog, CWDrawer drawer);
    CWResult (*dialogSetNotifyProc)(CWDialog dialog, CWDialogNotifyProc notify);
    /* The host's own handling: a user change of the OK or Cancel button closes the dialog with
     * that item's number. */
    CWResult (*dialogDefaultNotify)(CWDialog dialog, CWADMNotifier notifier);
    CWResult (*dialogGetUserData)(CWDialog dialog, void** userData);
    CWResult (*dialogSetLocalRect)(CWDialog dialog, const CWViewRect* rect);
    /* Sets the title; copied. */
    CWResult (*dialogSetText)(CWDialog dialog, const char* text);
    /* The item with the resource's item number; fails for an unknown number. */
    CWResult (*dialogGetItem)(CWDialog dialog, int32_t itemId, CWItem* item);
} CWDialogSuite;

/* ---- "ADM Item Suite" 9 ---------------------------------------------------------------------- */
#define CW_ITEM_SUITE_NAME "ADM Item Suite"
#define CW_ITEM_SUITE_VERSION 9
/* itemSetStyleCode: a text field that takes numbers. */
#define CW_ITEM_STYLE_NUMERIC 2
typedef struct CWItemSuite {
    CWResult (*itemGetId)(CWItem item, int32_t* itemId);
    CWResult (*itemSetStyleCode)(CWItem item, int32_t style);
    CWResult (*itemEnable)(CWItem item, int32_t enabled);
    /* Host flag 148 (select the whole text when the field gets the focus). */
    CWResult (*itemSetFlag148)(CWItem item, int32_t on);
    CWResult (*itemSetLocalRect)(CWItem item, const CWViewRect* rect);
    CWResult (*itemGetTextLength)(CWItem item, int32_t* length);
    CWResult (*itemSetSelectionRange)(CWItem item, int32_t start, int32_t end);
    CWResult (*itemSetJustify)(CWItem item, int32_t justify);
    /* The field shows and parses values in display unit `unit`; values stay in points. */
    CWResult (*itemSetUnits)(CWItem item, int32_t unit);
    CWResult (*itemSetPrecision)(CWItem item, int32_t places);
    CWResult (*itemSetBoolean)(CWItem item, int32_t value);
    CWResult (*itemGetBoolean)(CWItem item, int32_t* value);
    CWResult (*itemSetFloat)(CWItem item, float value);
    /* The value in points. */
    CWResult (*itemGetFloat)(CWItem item, float* value);
} CWItemSuite;

/* ---- "ADM Notifier Suite" 2 ------------------------------------------------------------------ */
#define CW_ADM_NOTIFIER_SUITE_NAME "ADM Notifier Suite"
#define CW_ADM_NOTIFIER_SUITE_VERSION 2
typedef struct CWADMNotifierSuite {
    CWResult (*admNotifierGetItem)(CWADMNotifier notifier, CWItem* item);
    /* Predicate: non-zero when the notification is of that type. */
    int32_t (*admNotifierIsType)(CWADMNotifier notifier, const char* type);
} CWADMNotifierSuite;

/* ---- "ADM Drawer Suite" 5 -------------------------------------------------------------------- */
#define CW_DRAWER_SUITE_NAME "ADM Drawer Suite"
#define CW_DRAWER_SUITE_VERSION 5
typedef struct CWDrawerSuite {
    CWResult (*drawerSetClipRect)(CWDrawer drawer, const CWViewRect* rect);
    CWResult (*drawerSetColor)(CWDrawer drawer, const CWRGBColor* color);
    /* The palette colour code currently set (0 after drawerSetColor with an explicit colour). */
    CWResult (*drawerGetColorCode)(CWDrawer drawer, int32_t* code);
    CWResult (*drawerSetColorCode)(CWDrawer drawer, int32_t code);
    CWResult (*drawerDrawLine)(CWDrawer drawer, const CWViewPoint* a, const CWViewPoint* b);
    CWResult (*drawerFillPolygon)(CWDrawer drawer, const CWViewPoint* points, int32_t count);
    CWResult (*drawerDrawEllipse)(CWDrawer drawer, const CWViewRect* rect);
    CWResult (*drawerDrawRect)(CWDrawer drawer, const CWViewRect* rect);
    /* Draws the module's picture resource with its top left corner at topLeft. */
    CWResult (*drawerDrawPicture)(CWDrawer drawer, CWPluginRef plugin, int32_t resourceId,
                                  const CWViewPoint* topLeft);
    /* Text with the left end of its base line at `at`. */
    CWResult (*drawerDrawText)(CWDrawer drawer, const char* text, const CWViewPoint* at);
    CWResult (*drawerDrawTextAlt)(CWDrawer drawer, const char* text, const CWViewPoint* at);
    /* A drawer on the drawing port of an annotation message; *drawer is null on failure. Destroy
     * it with drawerDestroy before the message returns. */
    CWResult (*drawerCreate)(CWDrawPort port, const CWViewRect* bounds, int32_t font, int32_t flag,
                             CWDrawer* drawer);
    CWResult (*drawerDestroy)(CWDrawer drawer);
} CWDrawerSuite;

#ifdef __cplusplus
}
#endif
#endif

#include "commands/about_command.h"

#include "commands/web_pages.h"
#include "framework/modal_dialog.h"
#include "resource_ids.h"

#include <iterator>

namespace MenuCommands {

namespace {

// The dialog resource and its items.
namespace ids = resources::AboutDialog;
constexpr CWViewPoint kPictureTopLeft{50, 0};
constexpr CWViewRect kDialogArea{0, 0, 400, 344};
// The host's justification code for the two text lines.
constexpr int32_t kTextJustify = 1;

struct ItemPlace {
    int item;
    CWViewRect rect;  // dialog pixels: left, top, right, bottom
    bool isText;
};
constexpr ItemPlace kItemPlaces[] = {
    {ids::kOk, {170, 312, 230, 332}, false},
    {ids::kVersion, {4, 204, 396, 220}, true},
    {ids::kMaker, {4, 224, 396, 240}, true},
    {ids::kWebAddress, {120, 284, 280, 306}, false},  // the product's web address
};

// The dialog lays out its items at init, draws the picture over the host's own drawing and
// opens the product page from its button without closing.
class AboutDialog final : public AII::ModalDialog {
public:
    explicit AboutDialog(CWPluginRef plugin) noexcept : ModalDialog(plugin, ids::kName, ids::kResource) {}

    int onInit() override {
        HostServices& host = Host();
        (void)host.dialogSetLocalRect(dialog(), &kDialogArea);  // layout only: a refused place keeps the template's
        CWItem controls[std::size(kItemPlaces)];
        for (size_t i = 0; i < std::size(kItemPlaces); ++i) controls[i] = item(kItemPlaces[i].item);
        for (size_t i = 0; i < std::size(kItemPlaces); ++i) {
            if (kItemPlaces[i].isText) (void)host.itemSetJustify(controls[i], kTextJustify);  // layout only
        }
        for (size_t i = 0; i < std::size(kItemPlaces); ++i) {
            (void)host.itemSetLocalRect(controls[i], &kItemPlaces[i].rect);  // layout only
        }
        return 0;
    }

    int onNotify(CWADMNotifier notifier) override {
        HostServices& host = Host();
        CWItem sender = nullptr;
        int32_t id = 0;
        if (host.admNotifierGetItem(notifier, &sender) == CW_OK && host.itemGetId(sender, &id) == CW_OK &&
            id == ids::kWebAddress && host.admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) != 0) {
            OpenWebPage(host, pluginRef(), ProductPageAddress(host));
        }
        return ModalDialog::onNotify(notifier);
    }

    void onDraw(CWDrawer drawer) override {
        ModalDialog::onDraw(drawer);
        Host().drawerDrawPicture(drawer, pluginRef(), resources::kPictureAbout, &kPictureTopLeft);
    }
};

}  // namespace

void AboutMenuCommand::go(CWMenuMessage* message) {
    AboutDialog dialog(message->d.plugin);
    dialog.run();
}

}  // namespace MenuCommands

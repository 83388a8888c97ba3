#include "commands/about_command.h"

#include "commands/web_pages.h"
#include "framework/modal_dialog.h"

#include <iterator>

namespace MenuCommands {

namespace {

constexpr int kAboutDialogResource = 16002;
constexpr const char* kAboutDialogName = "AboutDialog";
constexpr int kAboutPictureResource = 16100;
constexpr CWViewPoint kPictureTopLeft{50, 0};
constexpr CWViewRect kDialogArea{0, 0, 400, 344};
// The host's justification code for the two text lines.
constexpr int32_t kTextJustify = 1;

constexpr int kWebAddressItem = 6;

struct ItemPlace {
    int item;
    CWViewRect rect;  // dialog pixels: left, top, right, bottom
    bool isText;
};
constexpr ItemPlace kItemPlaces[] = {
    {1, {170, 312, 230, 332}, false},                // OK
    {2, {4, 204, 396, 220}, true},                   // version
    {3, {4, 224, 396, 240}, true},                   // maker
    {kWebAddressItem, {120, 284, 280, 306}, false},  // the product's web address
};

// The dialog lays out its items at init, draws the picture over the host's own drawing and
// opens the product page from its button without closing.
class AboutDialog final : public AII::ModalDialog {
public:
    explicit AboutDialog(CWPluginRef plugin) noexcept
        : ModalDialog(plugin, kAboutDialogName, kAboutDialogResource) {}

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
        if (host.admNotifierGetItem(notifier, &sender) == CW_OK &&
            host.itemGetId(sender, &id) == CW_OK && id == kWebAddressItem &&
            host.admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) != 0) {
            OpenWebPage(host, pluginRef(), ProductPageAddress(host));
        }
        return ModalDialog::onNotify(notifier);
    }

    void onDraw(CWDrawer drawer) override {
        ModalDialog::onDraw(drawer);
        Host().drawerDrawPicture(drawer, pluginRef(), kAboutPictureResource, &kPictureTopLeft);
    }
};

}  // namespace

void AboutMenuCommand::go(CWMenuMessage* message) {
    AboutDialog dialog(message->d.plugin);
    dialog.run();
}

}  // namespace MenuCommands

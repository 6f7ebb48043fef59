/*
 * Sends the player out of the game to a mail composer or a store page, with addresses and names
 * taken from the build settings. Mail goes through the phone plugin where the bridge is available
 * and through a mailto link elsewhere.
 */
#include "shell/FeedbackAndStoreLinks.hpp"

#include "platform/Device.hpp"
#include "platform/Scenes.hpp"
#include "platform/UrlText.hpp"
#include "platform/packages/AndroidBridge.hpp"
#include "shell/BuildIdentifiers.hpp"

using namespace swim;

std::string FeedbackAndStoreLinks::EMAIL_SUBJECT() { return BuildIdentifiers::ids().APP_NAME; }
std::string FeedbackAndStoreLinks::EMAIL_ID() { return build::setting("feedbackEmail"); }

void FeedbackAndStoreLinks::describe(ClassBuilder<FeedbackAndStoreLinks>& c) {
    c.operation("rateUsLink", &FeedbackAndStoreLinks::rateUsLink);
}
SWIM_COMPONENT(FeedbackAndStoreLinks);

void FeedbackAndStoreLinks::SendFeedbackMail() {
    auto ids = BuildIdentifiers::ids();
    // The order matters: subject, package, version, address. The plugin receives the list as it
    // stands, and the desktop branch below picks the same values by index.
    std::vector<std::string> args = {EMAIL_SUBJECT(), ids.PACKAGE_NAME, ids.EMAIL_VERSION, EMAIL_ID()};
    if (android::available()) {
        android::PluginClass plugin(kEmailPlugin);
        plugin.callStatic("instance").call("sendEmail", args);
        return;
    }
    // No phone plugin here: the desktop's mail program composes the same mail.
    std::string body = "Package: " + args[1] + "\nVersion: " + args[2] + "\n\n";
    device::openUrl(url_text::mailtoLink(args[3], args[0], body));
}

// The address is already encoded where BuildIdentifiers builds it, so encoding it again here would
// corrupt it.
void FeedbackAndStoreLinks::moreAppsLink() { device::openUrl(BuildIdentifiers::ids().MORE_APPS_URL); }

void FeedbackAndStoreLinks::rateUsLink() {
    std::string host = build::setting("storeHost");
    device::openUrl("https://" + url_text::percentEncode(host) + "/store/apps/details?id=" +
                    url_text::percentEncode(BuildIdentifiers::ids().PACKAGE_NAME) + "&hl=en");
}

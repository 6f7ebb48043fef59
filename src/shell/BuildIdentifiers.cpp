#include "shell/BuildIdentifiers.hpp"

#include "platform/Scenes.hpp"
#include "platform/UrlText.hpp"

// The build settings are fixed for a program run, so reading them on each use gives the same
// values as reading them once.
BuildIdentifiers BuildIdentifiers::ids() {
    BuildIdentifiers a;
    a.BANNER_UNIT_ID = swim::build::setting("adBannerUnitId");
    a.INTERSTITIAL_UNIT_ID = swim::build::setting("adInterstitialUnitId");
    a.appId = swim::build::setting("adAppId");
    a.NETWORK3_PUBLISHER_ID = swim::build::setting("network3PublisherId");
    a.PACKAGE_NAME = swim::build::setting("packageName");
    a.APP_NAME = swim::build::setting("appName");
    // The maker's store page, built from the store's host and the maker's name.
    a.MORE_APPS_URL = "https://" + swim::url_text::percentEncode(swim::build::setting("storeHost")) +
                      "/store/apps/developer?id=" + swim::url_text::formEncode(swim::build::setting("makerName"));
    a.EMAIL_VERSION = "1 , 1.0";
    a.EMAIL_SUBJECT = "Issues with" + a.APP_NAME;
    a.EMAIL_ID = swim::build::setting("feedbackEmail");
    return a;
}

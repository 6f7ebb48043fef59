#include "shell/AdNetworkID_Android.hpp"

#include "platform/Scenes.hpp"

// The build settings are fixed for a program run, so reading them on each use gives the same
// values as reading them once.
AdNetworkID_Android AdNetworkID_Android::ids() {
    AdNetworkID_Android a;
    a.AD_MOB_ID = swim::build::setting("adBannerUnitId");
    a.AD_MOB_INTERSTITIAL_ID = swim::build::setting("adInterstitialUnitId");
    a.appId = swim::build::setting("adAppId");
    a.HEYZAP_PUBLISHER_ID = swim::build::setting("heyzapPublisherId");
    a.PACKAGE_NAME = swim::build::setting("packageName");
    a.APP_NAME = swim::build::setting("appName");
    a.MORE_APPS_URL = swim::build::setting("moreAppsUrl");
    a.EMAIL_VERSION = "1 , 1.0";
    a.EMAIL_SUBJECT = "Issues with" + a.APP_NAME;
    a.EMAIL_ID = swim::build::setting("feedbackEmail");
    return a;
}

#pragma once
// Every identifier the game's advertising, store links and feedback mail use. The publisher's and
// the build's own identifiers are build settings of the manifest, read when first asked for.
#include <string>

class BuildIdentifiers {
public:
    std::string BANNER_UNIT_ID;               // banner ad unit
    std::string INTERSTITIAL_UNIT_ID;  // interstitial ad unit
    std::string appId;                   // the ads package's application identifier
    std::string NETWORK2_ALERT_ID, NETWORK2_APPWALL_ID, NETWORK2_INTERSTITIAL_ID, NETWORK2_EFFECTS_APIKEY;
    std::string NETWORK3_PUBLISHER_ID;
    std::string NETWORK4_DEV_ID, NETWORK4_APP_ID;
    std::string PACKAGE_NAME;
    std::string APP_NAME;
    std::string ANALYTICS_ID, INAPP_ID;
    std::string MORE_APPS_URL;
    std::string EMAIL_VERSION;
    std::string EMAIL_SUBJECT;
    std::string EMAIL_ID;

    // The identifiers of this build.
    static BuildIdentifiers ids();
};

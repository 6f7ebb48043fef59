#pragma once
// Every identifier the game's advertising, store links and feedback mail use. The publisher's and
// the build's own identifiers are build settings of the manifest, read when first asked for.
#include <string>

class AdNetworkID_Android {
public:
    std::string AD_MOB_ID;               // banner ad unit
    std::string AD_MOB_INTERSTITIAL_ID;  // interstitial ad unit
    std::string appId;                   // the ads package's application identifier
    std::string LEADBOLT_ALERT_ID, LEADBOLT_APPWALL_ID, LEADBOLT_INTERSTITIAL_ID, LEADBOLT_FIREWORKS_APIKEY;
    std::string HEYZAP_PUBLISHER_ID;
    std::string STARTAPP_DEV_ID, STARTAPP_APP_ID;
    std::string PACKAGE_NAME;
    std::string APP_NAME;
    std::string FLURRY_ID, INAPP_ID;
    std::string MORE_APPS_URL;
    std::string EMAIL_VERSION;
    std::string EMAIL_SUBJECT;
    std::string EMAIL_ID;

    // The identifiers of this build.
    static AdNetworkID_Android ids();
};

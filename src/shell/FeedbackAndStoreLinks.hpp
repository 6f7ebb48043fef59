#pragma once
// The feedback mail and the store links of the main menu.
#include <string>

#include "platform/Describe.hpp"

class FeedbackAndStoreLinks : public swim::Component {
public:
    // The game's display name and the address that receives feedback mail (build settings).
    static std::string EMAIL_SUBJECT();
    static std::string EMAIL_ID();

    static void describe(swim::ClassBuilder<FeedbackAndStoreLinks>& c);

    // Composes the feedback mail: through the phone's e-mail plugin, or a mailto: link elsewhere.
    static void SendFeedbackMail();
    // Opens the maker's page in the store.
    static void moreAppsLink();
    // Opens the game's page in the store.
    void rateUsLink();

    // The e-mail plugin's class on the phone.
    static constexpr const char* kEmailPlugin = "org.swimrace.plugins.EmailComposer";
};

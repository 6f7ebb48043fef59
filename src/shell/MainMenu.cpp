#include "shell/MainMenu.hpp"

#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Ads.hpp"
#include "shell/FeedbackAndStoreLinks.hpp"
#include "shell/BuildIdentifiers.hpp"
#include "shell/AdService.hpp"

using namespace swim;

void mainmenu::describe(ClassBuilder<mainmenu>& c) {
    c.field("dialogexit", &mainmenu::dialogexit);
    c.field("fb", &mainmenu::fb);
    c.field("exit", &mainmenu::exit);
    c.field("play", &mainmenu::play);
    c.field("moreapps", &mainmenu::moreapps);
    c.field("yes", &mainmenu::yes);
    c.field("no", &mainmenu::no);
}
SWIM_COMPONENT(mainmenu);

void MainButtons::describe(ClassBuilder<MainButtons>& c) { c.operation("Btn_Play", &MainButtons::Btn_Play); }
SWIM_COMPONENT(MainButtons);

void mainmenu::start() {
    ads::initialize(AdNetworkID_Android::ids().appId);
    AdsDemoScript::RequestBanner();
    AdsDemoScript::RequestInterstitial();
}

// The confirmation the phone's back key opens; the menu's own exit button opens it too.
void mainmenu::openExitConfirmation() {
    dialogexit->setActive(true);
    fb->setActive(false);
    play->setActive(false);
    moreapps->setActive(false);
}

void mainmenu::update() {
    if (input::backKeyWentUp() && device::platform() == device::Platform::Android) openExitConfirmation();
    Camera* main = Camera::main();
    if (!main) throw MissingReference(nullptr, "the scene has no main camera");
    ray = main->rayThroughScreenPoint(input::pointerPosition());
    if (!physics::raycast(ray, hit) || !input::pointerWentDown(0)) return;

    SceneObject* h = hit.object;
    log(h->name());
    if (h->name() == "play") scenes::load(2);
    if (h->name() == "moreapps" || h == moreapps.get()) AdNetwork::moreAppsLink();
    if (h->name() == "feedback") AdNetwork::SendFeedbackMail();
    // A button the player can see must do something: exit asks first, on every platform.
    if (h == exit.get()) openExitConfirmation();
    if (h == yes.get()) device::quit();
    if (h == no.get()) {
        log("quit");
        dialogexit->setActive(false);
        fb->setActive(true);
        play->setActive(true);
        moreapps->setActive(true);
    }
}

/*
 * Runs the main menu by casting a ray from the pointer into the scene every frame and acting on
 * the object hit when the pointer goes down. Some buttons are recognised by object name and others
 * by comparing with the referenced objects, so renaming an object in the scene can disconnect it.
 * The exit confirmation swaps visibility: opening it hides three buttons, and "no" brings them
 * back.
 */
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

void MainMenu::describe(ClassBuilder<MainMenu>& c) {
    c.field("dialogexit", &MainMenu::dialogexit);
    c.field("fb", &MainMenu::fb);
    c.field("exit", &MainMenu::exit);
    c.field("play", &MainMenu::play);
    c.field("moreapps", &MainMenu::moreapps);
    c.field("yes", &MainMenu::yes);
    c.field("no", &MainMenu::no);
}
SWIM_COMPONENT(MainMenu);

void InertMenuButtons::describe(ClassBuilder<InertMenuButtons>& c) {
    c.operation("Btn_Play", &InertMenuButtons::Btn_Play);
}
SWIM_COMPONENT(InertMenuButtons);

// The ads library gets its app id before the first banner and interstitial are requested.
void MainMenu::start() {
    ads::initialize(BuildIdentifiers::ids().appId);
    AdService::RequestBanner();
    AdService::RequestInterstitial();
}

// The confirmation the phone's back key opens; the menu's own exit button opens it too.
void MainMenu::openExitConfirmation() {
    dialogexit->setActive(true);
    fb->setActive(false);
    play->setActive(false);
    moreapps->setActive(false);
}

void MainMenu::update() {
    // Comes before the ray test, whose early return would otherwise swallow the back key whenever
    // nothing is pressed.
    if (input::backKeyWentUp() && device::platform() == device::Platform::Android) openExitConfirmation();
    Camera* main = Camera::main();
    if (!main) throw MissingReference(nullptr, "the scene has no main camera");
    ray = main->rayThroughScreenPoint(input::pointerPosition());
    // The ray is cast before the press is checked, so hit.object is read below only after a
    // successful cast.
    if (!physics::raycast(ray, hit) || !input::pointerWentDown(0)) return;

    SceneObject* h = hit.object;
    log(h->name());
    if (h->name() == "play") scenes::load(2);
    if (h->name() == "moreapps" || h == moreapps.get()) FeedbackAndStoreLinks::moreAppsLink();
    if (h->name() == "feedback") FeedbackAndStoreLinks::SendFeedbackMail();
    // A button the player can see must do something: exit asks first, on every platform.
    if (h == exit.get()) openExitConfirmation();
    if (h == yes.get()) device::quit();
    // Undoes openExitConfirmation() object by object; whatever is hidden there has to be shown
    // again here.
    if (h == no.get()) {
        log("quit");
        dialogexit->setActive(false);
        fb->setActive(true);
        play->setActive(true);
        moreapps->setActive(true);
    }
}

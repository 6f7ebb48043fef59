// Handles are typed by kind: a handle made from a slot of another kind (a component's slot in an
// ObjectRef, a scene object's or another class's slot in a Ref<T>) resolves as missing, never as
// a pointer of the wrong type.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "components": [{"type": "UiText", "text": "hi"}]}]}
]})";

// Every handle of the table resolves exactly when its kind and class fit what it points at.
TEST(HandleKinds, AHandleResolvesOnlyToWhatItsKindStandsFor) {
    TestGame game({{0, kScene}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    swim::SceneObject& cam = *game.find("Cam");
    swim::SceneObject& label = *game.find("UI/Label");
    swim::Camera& camera = cam.require<swim::Camera>();
    swim::UiText& text = label.require<swim::UiText>();
    swim::AudioSource& speaker = game.find("Speaker")->require<swim::AudioSource>();

    struct Row {
        const char* what;
        std::function<const void*()> resolve;  // what the handle gives, null when missing
        const void* expected;
    };
    const std::vector<Row> rows = {
        {"object ref of an object", [&] { return cam.ref().get(); }, &cam},
        {"object ref from a component's slot",
         [&] { return swim::ObjectRef(camera.slot(), camera.generation()).get(); }, nullptr},
        {"component ref of its own class", [&] { return camera.refAs<swim::Camera>().get(); }, &camera},
        {"component ref of a base class", [&] { return text.refAs<swim::UiElement>().get(); }, &text},
        {"any component", [&] { return speaker.refAs<swim::Component>().get(); }, &speaker},
        {"component ref of another class", [&] { return speaker.refAs<swim::Camera>().get(); }, nullptr},
        {"component ref of a sibling class", [&] { return text.refAs<swim::UiButton>().get(); }, nullptr},
        {"component ref from an object's slot",
         [&] { return swim::Ref<swim::Camera>(cam.slot(), cam.ref().generation()).get(); }, nullptr},
        {"any component from an object's slot",
         [&] { return swim::Ref<swim::Component>(cam.slot(), cam.ref().generation()).get(); }, nullptr},
    };
    for (const auto& r : rows) EXPECT_EQ(r.resolve(), r.expected) << r.what;

    // Used, the wrong kind throws the missing-reference error and names what the slot holds.
    try {
        swim::ObjectRef(speaker.slot(), speaker.generation())->name();
        ADD_FAILURE() << "an object ref to a component was used";
    } catch (const swim::MissingReference& e) {
        EXPECT_STREQ(e.what(), "reference to the AudioSource component on \"Speaker\", not a scene object");
    }
    try {
        speaker.refAs<swim::Camera>()->fieldOfView = 10;
        ADD_FAILURE() << "a camera ref to a sound source was used";
    } catch (const swim::MissingReference& e) {
        EXPECT_STREQ(e.what(), "reference to the AudioSource component on \"Speaker\", not a component of the handle's type");
    }
    try {
        swim::Ref<swim::Camera>(cam.slot(), cam.ref().generation())->fieldOfView = 10;
        ADD_FAILURE() << "a camera ref to a scene object was used";
    } catch (const swim::MissingReference& e) {
        EXPECT_STREQ(e.what(), "reference to the scene object \"Cam\", not a component of the handle's type");
    }
}

// A script that holds a handle of the wrong kind gets the usual one-line error naming its field,
// and the game goes on.
class CoreTestWrongKindUser : public swim::Component {
public:
    swim::ObjectRef target;
    int frames = 0;
    static void describe(swim::ClassBuilder<CoreTestWrongKindUser>& c) { c.field("target", &CoreTestWrongKindUser::target); }
    void update() override {
        ++frames;
        target->setActive(false);
    }
};
SWIM_COMPONENT(CoreTestWrongKindUser);

TEST(HandleKinds, AWrongKindInAFieldEndsTheHookWithOneLine) {
    TestGame game({{0, R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera"}]},
      {"name": "User", "components": [{"type": "CoreTestWrongKindUser"}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto& user = game.find("User")->require<CoreTestWrongKindUser>();
    auto& camera = game.find("Cam")->require<swim::Camera>();
    user.target = swim::ObjectRef(camera.slot(), camera.generation());
    game.frames(2);
    EXPECT_EQ(user.frames, 2);
    EXPECT_TRUE(game.find("Cam")->activeSelf());
    EXPECT_EQ(game.errorTimes("[error] CoreTestWrongKindUser on \"User\", update: field target: reference to the Camera "
                            "component on \"Cam\", not a scene object"),
              2)
        << game.logText();
}

}  // namespace

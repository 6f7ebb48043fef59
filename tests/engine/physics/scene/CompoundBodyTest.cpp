// Bodies made of colliders on child objects (a cart on four wheels), and the touches between
// solid colliders that the physics layer hands to its listeners after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

swim::engine::PhysicsScene& sceneOf(TestGame& game) {
    return *dynamic_cast<swim::engine::PhysicsScene*>(game.rt().physics());
}

// A 20 x 1 x 20 floor whose top is at y = 0, and a cart: a 2 x 0.5 x 1 hull with four wheels of
// radius 0.25 on child objects, a bumper and a trigger flag, dropped from y = 2.
std::string cartScene(const std::string& extra = "") {
    auto wheel = [](const char* name, float x, float z) {
        return std::string(R"({"name": ")") + name + R"(", "tag": "Wheel", "position": [)" + std::to_string(x) +
               ", -0.5, " + std::to_string(z) + R"(], "components": [{"type": "SphereCollider", "radius": 0.25}]})";
    };
    return R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Cart", "position": [0, 2, 0], "components": [
            {"type": "BoxCollider", "size": [2, 0.5, 1]}, {"type": "RigidBody"}],
         "children": [)" +
           wheel("WheelFL", -1, 0.4f) + ", " + wheel("WheelFR", 1, 0.4f) + ", " + wheel("WheelBL", -1, -0.4f) +
           ", " + wheel("WheelBR", 1, -0.4f) + R"(,
            {"name": "Bumper", "position": [1.2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.4, 0.3, 1]}]},
            {"name": "Flag", "position": [0, 1, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.5, 0.2]}]})" +
           extra + "]}]}";
}

TEST(PhysCompoundBody, CollidersOnChildrenJoinTheParentsBody) {
    TestGame game({{0, cartScene()}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto& scene = sceneOf(game);
    swim::SceneObject* cart = game.find("Cart");
    swim::SceneObject* wheel = game.find("Cart/WheelFL");
    ASSERT_TRUE(cart && wheel);
    auto& rb = cart->require<swim::RigidBody>();
    // The floor, the cart's hull, wheels and bumper as one body, and the flag's trigger of its own.
    EXPECT_EQ(scene.world()->bodyCount(), 3u);
    EXPECT_NE(scene.bodyOf(rb), 0u);
    EXPECT_EQ(scene.bodyOf(wheel->require<swim::SphereCollider>()), scene.bodyOf(rb));
    EXPECT_EQ(scene.bodyOf(game.find("Cart/Bumper")->require<swim::BoxCollider>()), scene.bodyOf(rb));
    auto flag = scene.bodyOf(game.find("Cart/Flag")->require<swim::BoxCollider>());
    EXPECT_NE(flag, scene.bodyOf(rb));
    EXPECT_EQ(scene.world()->kind(flag), swim::engine::BodyKind::Kinematic) << "the flag moves with the cart";

    // It comes to rest on its wheels: hull centre 0.5 above the wheels' centres, 0.25 above the floor.
    game.frames(150);
    Vec3 p = cart->transform().position();
    EXPECT_NEAR(p.y, 0.75f, 0.02f);
    EXPECT_GT(cart->transform().up().y, 0.999f) << "level on four wheels";
    EXPECT_LT(rb.velocity().length(), 0.05f);

    // Rays name the wheel that was hit, on the wheel's own object (below the hull, from the side).
    swim::RayHit hit;
    Vec3 w = wheel->transform().position();
    ASSERT_TRUE(swim::physics::raycast({w + Vec3{-5, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.collider, &wheel->require<swim::SphereCollider>());
    EXPECT_EQ(hit.object, wheel);
    EXPECT_NEAR(hit.point.x, w.x - 0.25f, 0.01f);
}

TEST(PhysCompoundBody, ChildrenMovingWithinTheBodyOrLeavingItAreFollowed) {
    TestGame game({{0, cartScene()}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto& scene = sceneOf(game);
    game.frames(150);
    swim::SceneObject* cart = game.find("Cart");
    swim::SceneObject* bumper = game.find("Cart/Bumper");
    auto& rb = cart->require<swim::RigidBody>();
    Vec3 c = cart->transform().position();

    // The bumper slides out to the front: rays meet it there, and no longer where it was.
    swim::RayHit hit;
    Vec3 out = c + Vec3{0, 0, 2.5f};
    ASSERT_TRUE(swim::physics::raycast({out + Vec3{0, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.object, game.find("Floor"));
    bumper->transform().setLocalPosition({0, 0, 2.5f});
    bumper->transform().setLocalRotation(swim::Quat::axisAngle({0, 1, 0}, 90));
    game.frames(1);
    out = cart->transform().position() + Vec3{0, 0, 2.5f};
    ASSERT_TRUE(swim::physics::raycast({out + Vec3{0.4f, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.object, bumper) << "turned a quarter, the bumper is 1 long along x";
    EXPECT_EQ(scene.bodyOf(bumper->require<swim::BoxCollider>()), scene.bodyOf(rb));

    // A wheel taken off the cart becomes scenery of its own where it is.
    swim::SceneObject* wheel = game.find("Cart/WheelFL");
    size_t before = scene.world()->bodyCount();
    wheel->setParent(nullptr);
    game.frames(1);
    EXPECT_EQ(scene.world()->bodyCount(), before + 1);
    EXPECT_NE(scene.bodyOf(wheel->require<swim::SphereCollider>()), scene.bodyOf(rb));
    EXPECT_EQ(scene.world()->kind(scene.bodyOf(wheel->require<swim::SphereCollider>())),
              swim::engine::BodyKind::Static);
    // And put back on, it joins the body again.
    wheel->setParent(cart);
    game.frames(1);
    EXPECT_EQ(scene.world()->bodyCount(), before);
    EXPECT_EQ(scene.bodyOf(wheel->require<swim::SphereCollider>()), scene.bodyOf(rb));

    // Without its rigid body the cart's colliders are scenery, each of its own.
    rb.setEnabled(false);
    EXPECT_EQ(scene.bodyOf(rb), 0u);
    EXPECT_EQ(scene.world()->bodyCount(), 1u + 7u);
    rb.setEnabled(true);
    EXPECT_EQ(scene.world()->bodyCount(), 3u);
}

TEST(PhysCompoundBody, AChildWithARigidBodyOfItsOwnCarriesItsOwnColliders) {
    TestGame game({{0, cartScene(R"(, {"name": "Trailer", "position": [-3, 0, 0], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody"}], "children": [
        {"name": "Hitch", "position": [1, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.2}]}]})")}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto& scene = sceneOf(game);
    auto trailer = scene.bodyOf(game.find("Cart/Trailer")->require<swim::RigidBody>());
    EXPECT_NE(trailer, 0u);
    EXPECT_NE(trailer, scene.bodyOf(game.find("Cart")->require<swim::RigidBody>()));
    EXPECT_EQ(scene.bodyOf(game.find("Cart/Trailer/Hitch")->require<swim::SphereCollider>()), trailer);
    EXPECT_EQ(scene.world()->bodyCount(), 4u);
}

// Records every touch as "began Cart/WheelFL on Floor/Floor" (object/collider's object).
class TouchLog : public swim::engine::ContactListener {
public:
    void contactsAfterStep(const std::vector<swim::engine::SceneContact>& contacts) override {
        for (const auto& c : contacts) {
            auto name = [](const swim::engine::ContactSide& s) {
                std::string out = s.object ? s.object->name() : "?";
                out += "/";
                out += s.collider ? s.collider->object().name() + "#" + s.collider->object().tag() : "-";
                return out;
            };
            lines.push_back(std::string(c.began ? "began " : "ended ") + name(c.a) + " on " + name(c.b));
            normals.push_back(c.normal);
        }
    }
    bool saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
    std::vector<Vec3> normals;
};

TEST(PhysContacts, TouchesNameTheTouchedColliderAndTheTouchedObject) {
    TestGame game({{0, cartScene()}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    auto& scene = sceneOf(game);
    TouchLog log;
    scene.addContactListener(log);
    game.frames(150);
    // The floor was made first, so it is side a; the touching side b is the cart (the object) and
    // its wheel (the collider, with its object's tag).
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelBL", "WheelBR"})
        EXPECT_TRUE(log.saw(std::string("began Floor/Floor# on Cart/") + wheel + "#Wheel")) << wheel;
    EXPECT_FALSE(log.saw("began Floor/Floor# on Cart/Cart#")) << "the hull rests above the floor";
    EXPECT_FALSE(log.saw("began Floor/Floor# on Cart/Flag#")) << "triggers do not touch";
    for (const Vec3& n : log.normals) EXPECT_LT(n.y, -0.9f) << "from the cart down to the floor";
    EXPECT_EQ(scene.contacts().size(), 0u) << "nothing began or ended in the last, resting step";

    // Lifted off the floor, the wheels stop touching it.
    log.lines.clear();
    game.find("Cart")->transform().setPosition({0, 5, 0});
    game.frames(2);
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelBL", "WheelBR"})
        EXPECT_TRUE(log.saw(std::string("ended Floor/Floor# on Cart/") + wheel + "#Wheel")) << wheel;

    // A listener that leaves hears nothing more.
    scene.removeContactListener(log);
    log.lines.clear();
    game.frames(120);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace

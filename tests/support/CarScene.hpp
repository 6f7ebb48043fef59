#pragma once
// A small driving scene for the car tests: flat ground, a main camera and the game's car prefab
// (the car, its wheels and models, the HUD camera with the pads, the steering wheel).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"
#include "platform/Wheels.hpp"
#include "support/TestGame.hpp"
#include "vehicles/CarController.hpp"
#include "vehicles/SteeringWheel.hpp"

namespace car_test {

inline std::string assetText(const std::string& name) {
    std::ifstream in(std::string(SWIM_SOURCE_DIR) + "/assets/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string carScene(const std::string& extraObjects = "") {
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -14], "rotation": [15, 0, 0],
       "components": [{"type": "Camera"}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
      {"prefab": "prefabs/car.json", "name": "CarRig",
       "components": [{"type": "VehicleCameraSettings", "distance": 9, "height": 3.6, "damping": 5}]})" +
           extraObjects + R"(
    ]})";
}

struct CarGame {
    std::unique_ptr<swim::test_support::TestGame> game;
    CarController* car = nullptr;
    SteeringWheel* wheel = nullptr;
    swim::Camera* hud = nullptr;

    // Stored settings are written before the scene starts, as a previous run would have left them.
    explicit CarGame(swim::device::Platform platform, const std::map<std::string, int>& stored = {},
                     int screenWidth = 800, int screenHeight = 480, const std::string& extraObjects = "") {
        swim::test_support::TestGame::Options o;
        o.platform = platform;
        o.screenWidth = screenWidth;
        o.screenHeight = screenHeight;
        o.files.emplace("prefabs/car.json", assetText("prefabs/car.json"));
        game = std::make_unique<swim::test_support::TestGame>(std::map<int, swim::test_support::FileText>{{0, carScene(extraObjects)}}, o);
        for (const auto& [k, v] : stored) swim::store::setInt(k, v);
        EXPECT_TRUE(game->load(0)) << game->logText();
        swim::SceneObject* c = game->find("CarRig/Car");
        if (!c) {
            ADD_FAILURE() << "no car";
            return;
        }
        car = c->get<CarController>();
        wheel = c->get<SteeringWheel>();
        hud = game->find("CarRig/HUD")->get<swim::Camera>();
        game->frames(1);
    }
    swim::SceneObject& obj(const std::string& path) const { return *game->find("CarRig/" + path); }
    // Where a pad shows on the screen (bottom-left origin).
    swim::Vec2 padAt(const std::string& pad) const {
        swim::Vec3 p = hud->screenPointOf(obj("HUD/" + pad).transform().position());
        return {p.x, p.y};
    }
    swim::CarWheel& wheelCollider(int n) const { return *car->GetCollider(n); }
    void frames(int n) { game->frames(n); }
    void touch(int id, swim::input::TouchPhase phase, swim::Vec2 at) { game->touch(id, phase, at); }
};

}  // namespace car_test

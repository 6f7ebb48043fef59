#pragma once
// The pizza boy at the counter window: 10.7 s after he appears the closed box turns into the
// pizza and he plays his hand-over clip "idlebaba"; 10.7 s later he leaves (his object goes).
#include "platform/Describe.hpp"

class PizzaBoyHandover : public swim::Component {
public:
    swim::ObjectRef pizzaboyBox;
    swim::ObjectRef pizza;
    swim::ObjectRef animationBaba;

    static void describe(swim::ClassBuilder<PizzaBoyHandover>& c);
    void start() override;
    swim::Sequence pizzaboy();

    static constexpr float kHandOver = 10.7f;
    static constexpr float kLeave = 10.7f;
};

#pragma once
// Starts its object's "idle" animation once.
#include "platform/Describe.hpp"

class chek : public swim::Component {
public:
    static void describe(swim::ClassBuilder<chek>& c);
    void start() override;
};

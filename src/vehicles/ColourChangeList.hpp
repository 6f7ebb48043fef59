#pragma once
// Holds an object and a list of material names for a colour change that the game never makes;
// it has no behaviour.
#include <string>
#include <vector>

#include "platform/Describe.hpp"

class ColourChangeList : public swim::Component {
public:
    swim::ObjectRef t;
    std::vector<std::string> materials;

    static void describe(swim::ClassBuilder<ColourChangeList>& c);
};

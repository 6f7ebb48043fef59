#pragma once
// Stored settings: integers by string key that survive program runs.
#include <string_view>

namespace swim::store {

int getInt(std::string_view key, int defaultValue);
void setInt(std::string_view key, int value);

}  // namespace swim::store

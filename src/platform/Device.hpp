#pragma once
// What the scripts ask of the device: the platform, the screen, quitting, opening links.
#include <string>
#include <string_view>

namespace swim::device {

enum class Platform { Desktop, Editor, Android, IPhone };

Platform platform();
int screenWidth();
int screenHeight();
void quit();
void openUrl(std::string_view url);
void vibrate();

}  // namespace swim::device

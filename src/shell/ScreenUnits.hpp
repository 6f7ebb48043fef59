#pragma once
// Lengths laid out for an 800 x 480 screen, in pixels of the actual screen.
class ScreenUnits {
public:
    static float getX(float valX);
    static float getY(float valY);
};

#pragma once
// Twips: the unit in which windows keep the positions and sizes of controls (1440 per inch).
// One helper turns them into pixels and back: at 96 dots per inch a pixel is 15 twips.
#include <cmath>

namespace twips {

// Twips per pixel of the screen (horizontal and vertical are the same here); 15 without a screen.
double ProPixel();

inline int ZuPixel(double tw) { return int(std::lround(tw / ProPixel())); }
inline double AusPixel(int px) { return px * ProPixel(); }

}  // namespace twips

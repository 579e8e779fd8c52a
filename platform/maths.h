// Sine and cosine with the same results on every platform the game runs on. The C library's
// own differ in their last bits from one system to another (glibc on the desktop, musl in the
// browser), and a run recorded in the browser must play the same on the server: these use
// only the four basic operations, which IEEE arithmetic rounds alike everywhere (the build
// turns off fused multiply-adds, -ffp-contract=off). Square roots, floor, fmod and round are
// exact by the same standard and may come from <cmath>.
#pragma once

namespace sky {

float Sin(float radians);
float Cos(float radians);

}  // namespace sky

// skyhen-png-to-qoi: re-encodes a picture (as rsvg-convert writes it) as QOI, for the game to
// decode quickly. A picture of one colour throughout is written as a single pixel of it: the
// game draws such a picture as a filled rectangle at whatever size it is shown.
// Usage: skyhen-png-to-qoi IN.png OUT.qoi
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "tools/artbake/qoi_encode.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: skyhen-png-to-qoi IN.png OUT.qoi\n";
        return 2;
    }
    SDL_Surface* in = IMG_Load(argv[1]);
    if (!in) {
        std::cerr << "skyhen-png-to-qoi: " << argv[1] << ": cannot be read as a picture (" << IMG_GetError() << ")\n";
        return 1;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(in, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(in);
    if (!rgba) {
        std::cerr << "skyhen-png-to-qoi: " << argv[1] << ": " << SDL_GetError() << "\n";
        return 1;
    }
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    bool flat = true;
    for (int y = 0; y < rgba->h && flat; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (std::memcmp(px + static_cast<size_t>(y) * rgba->pitch + x * 4, px, 4) != 0) {
                flat = false;
                break;
            }
    std::vector<uint8_t> qoi = flat ? sky::art::EncodeQoi(px, 1, 1, 4) : sky::art::EncodeQoi(px, rgba->w, rgba->h, rgba->pitch);
    SDL_FreeSurface(rgba);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(qoi.data()), static_cast<std::streamsize>(qoi.size()));
    if (!out.flush()) {
        std::cerr << "skyhen-png-to-qoi: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

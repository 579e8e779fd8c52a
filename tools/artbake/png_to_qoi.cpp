// skyhen-png-to-qoi: re-encodes a picture (as rsvg-convert writes it) as QOI, for the game to
// decode quickly. Usage: skyhen-png-to-qoi IN.png OUT.qoi
#include <cstdio>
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
    std::vector<uint8_t> qoi =
        sky::art::EncodeQoi(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_FreeSurface(rgba);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(qoi.data()), static_cast<std::streamsize>(qoi.size()));
    if (!out.flush()) {
        std::cerr << "skyhen-png-to-qoi: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

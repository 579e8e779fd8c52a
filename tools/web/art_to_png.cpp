// skyhen-art-to-png: writes a baked picture (QOI, or anything SDL_image reads) as PNG. The
// browser build ships its art as PNG brought to a palette by pngquant: a third of the download
// of the QOI files, which only pay off where decoding time matters more than bytes.
// Usage: skyhen-art-to-png IN OUT.png
#include <iostream>

#include <SDL.h>
#include <SDL_image.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: skyhen-art-to-png IN OUT.png\n";
        return 2;
    }
    SDL_Surface* in = IMG_Load(argv[1]);
    if (!in) {
        std::cerr << "skyhen-art-to-png: " << argv[1] << ": cannot be read as a picture (" << IMG_GetError() << ")\n";
        return 1;
    }
    int rc = IMG_SavePNG(in, argv[2]);
    SDL_FreeSurface(in);
    if (rc != 0) {
        std::cerr << "skyhen-art-to-png: cannot write " << argv[2] << " (" << IMG_GetError() << ")\n";
        return 1;
    }
    return 0;
}

// The browser page's pictures (tools/web/art.js): each of the game's SVG drawn by the browser at
// the size asked for, then copied into an SDL texture. Where SDL renders with WebGL the page
// copies the drawing straight into the texture, so its pixels never pass through the program's
// memory (which a browser never gives back); SDL's software renderer gets the pixels.
// Browser builds only.
#pragma once
#ifdef __EMSCRIPTEN__
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace sky::sdl {

struct PageArtFacts {
    int width = 0, height = 0;  // at 1x
    bool flat = false;          // one colour throughout: no drawing, just the colour
    bool pending = false;       // a drawing the page has not made ready yet (ask again later)
    uint32_t colour = 0;        // that colour, 0xAARRGGBB
};

// What the page knows of the picture; false when it has no such picture.
bool FindPageArt(const std::string& name, PageArtFacts& facts);

// A new texture of `name` drawn at `w` x `h` (made smaller, in its own shape, where the renderer
// cannot hold a texture that large); null with `problem` set when it cannot be made. `scratch`
// holds the pixels on their way for a renderer that is not WebGL.
SDL_Texture* DrawPageArt(SDL_Renderer* renderer, const std::string& name, int w, int h, std::string& problem,
                         std::vector<uint32_t>& scratch);

}  // namespace sky::sdl
#endif

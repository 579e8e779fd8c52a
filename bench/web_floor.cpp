// The floor of the browser's stack: the least a page can do to show what the game shows. A
// minimal SDL2 program (no engine, no text, no sound, no settings) that draws the pictures of its
// art pack (40 of the game's, the first the play scene draws, made by the browser build as the
// game's are: tools/web/art.js draws each SVG at the size it is shown) into a canvas of the
// game's shape at the page's pixel ratio, and moves them across it every animation frame.
// bench/web_floor.py measures the game's page against it, side by side.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/page_art.h"

namespace {

// The names of the pictures the page holds, one a line.
EM_JS(char*, floor_picture_names, (), {
    var text = Module['artNames'] ? Module['artNames']().join("\n") : "";
    var bytes = lengthBytesUTF8(text) + 1;
    var out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});

// What the page (and bench/web_floor.py) reads of the floor.
EM_JS(void, floor_tell, (const char* key, int value), { Module[UTF8ToString(key)] = value; });
EM_JS(void, floor_failed, (const char* what), { Module['floorFailed'] = UTF8ToString(what); });

struct Sprite {
    SDL_Texture* texture = nullptr;
    float w = 0, h = 0;  // canvas pixels
    float x = 0, y = 0, vx = 0, vy = 0;
    bool flat = false;
    uint32_t colour = 0;
};

struct Floor {
    SDL_Renderer* renderer = nullptr;
    std::vector<Sprite> sprites;
    float scale = 1;  // output pixels per canvas pixel
    long frames = 0;
};

void Step(void* arg) {
    auto& f = *static_cast<Floor*>(arg);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_SetRenderDrawColor(f.renderer, 85, 195, 240, 255);
    SDL_RenderClear(f.renderer);
    for (Sprite& s : f.sprites) {
        s.x += s.vx;
        s.y += s.vy;
        if (s.x + s.w < 0) s.x += 700 + s.w;
        if (s.y + s.h < 0 || s.y > 1280) s.vy = -s.vy;
        SDL_FRect d{s.x * f.scale, s.y * f.scale, s.w * f.scale, s.h * f.scale};
        if (s.flat) {
            SDL_SetRenderDrawColor(f.renderer, s.colour >> 16 & 0xff, s.colour >> 8 & 0xff, s.colour & 0xff, s.colour >> 24);
            SDL_SetRenderDrawBlendMode(f.renderer, SDL_BLENDMODE_BLEND);
            SDL_RenderFillRectF(f.renderer, &d);
        } else {
            SDL_RenderCopyF(f.renderer, s.texture, nullptr, &d);
        }
    }
    SDL_RenderPresent(f.renderer);
    floor_tell("floorFrames", static_cast<int>(++f.frames));
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "skyhen-floor: %s\n", what.c_str());
    floor_failed(what.c_str());
    return 1;
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("Skyhen floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 700, 1280,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return Fail(SDL_GetError());
    static Floor f;
    f.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!f.renderer) return Fail(SDL_GetError());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(f.renderer, &ow, &oh);
    f.scale = std::min(ow / 700.f, oh / 1280.f);

    char* names = floor_picture_names();
    std::istringstream list(names);
    std::free(names);
    std::vector<uint32_t> scratch;
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xffff; };
    for (std::string name; std::getline(list, name);) {
        sky::sdl::PageArtFacts facts;
        if (!sky::sdl::FindPageArt(name, facts)) return Fail("the page has no picture " + name);
        Sprite sp;
        sp.w = static_cast<float>(facts.width);
        sp.h = static_cast<float>(facts.height);
        sp.flat = facts.flat;
        sp.colour = facts.colour;
        if (!facts.flat) {
            std::string problem;
            sp.texture = sky::sdl::DrawPageArt(f.renderer, name, std::max(1, static_cast<int>(std::lround(sp.w * f.scale))),
                                               std::max(1, static_cast<int>(std::lround(sp.h * f.scale))), problem, scratch);
            if (!sp.texture) return Fail(problem);
        }
        sp.x = static_cast<float>(next() % 700) - sp.w / 2.f;
        sp.y = static_cast<float>(next() % 1280) - sp.h / 2.f;
        sp.vx = -1.f - static_cast<float>(next() % 400) / 100.f;
        sp.vy = (static_cast<float>(next() % 200) - 100.f) / 100.f;
        f.sprites.push_back(sp);
    }
    floor_tell("floorPictures", static_cast<int>(f.sprites.size()));
    emscripten_set_main_loop_arg(Step, &f, 0, 1);
    return 0;
}

// The floor of this stack: the least a program can do to show what the game shows. It opens
// the same 700 x 1280 window with the same renderer choice, decodes 40 of the game's baked
// pictures (the first 40 the play scene draws, backgrounds included) and moves them across the
// window at 60 frames a second, with nothing else: no engine, no text, no sound. bench/run
// measures the game against it, side by side.
//
//   skyhen-floor [--frames N] [--art DIR]
//
// With SKYHEN_FIRST_FRAME_STAMP set it prints the moment its first frame is presented, as the
// game does.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/renderer_choice.h"

namespace {

// In the order the play scene first draws them.
const char* const kPictures[] = {
    "sky_1",          "bg_panel_1_a",     "city_1",        "buildings_bg_1",    "ground_1",      "fade_white",
    "chicken_fly_1",  "life_bar_3",       "life_icon",     "fever_piece",       "score_panel",   "egg_golden",
    "sp_gauge_frame", "sp_gauge_fill",    "fever_gauge_frame", "fever_gauge_fill", "btn_jump",  "tutorial_1",
    "btn_next",       "chicken_fly_2",    "chicken_fly_3", "tutorial_2",        "tutorial_3",    "tutorial_4",
    "count_ready",    "count_3",          "count_2",       "count_1",           "count_go",      "item_life",
    "item_sp",        "egg_score_big",    "btn_pause",     "egg_score",         "fx_pickup_1",   "fx_pickup_2",
    "fx_pickup_3",    "chicken_jump_1",   "btn_jump_pressed", "chicken_jump_2",
};

struct Sprite {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "skyhen-floor: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    std::string art = SKYHEN_FLOOR_ART;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--art" && i + 1 < argc) art = argv[++i];
        else return Fail("unknown argument '" + a + "' (expected --frames N or --art DIR)");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("Skyhen floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 700, 1280,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) return Fail(SDL_GetError());
    sky::sdl::RendererChoice choice = sky::sdl::DecideRenderer(sky::sdl::ReadMachineFacts(window));
    SDL_Renderer* renderer = nullptr;
    if (choice.gpu) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) return Fail(SDL_GetError());
    SDL_ShowWindow(window);

    std::vector<Sprite> sprites;
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xffff; };
    for (const char* name : kPictures) {
        std::string file = art + "/1x/" + name + ".qoi";
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) return Fail(file + ": " + IMG_GetError());
        Sprite sp;
        sp.texture = SDL_CreateTextureFromSurface(renderer, s);
        sp.w = s->w;
        sp.h = s->h;
        SDL_FreeSurface(s);
        if (!sp.texture) return Fail(file + ": " + SDL_GetError());
        SDL_SetTextureBlendMode(sp.texture, SDL_BLENDMODE_BLEND);
        sp.x = static_cast<float>(next() % 700) - sp.w / 2.f;
        sp.y = static_cast<float>(next() % 1280) - sp.h / 2.f;
        sp.vx = -1.f - static_cast<float>(next() % 400) / 100.f;
        sp.vy = (static_cast<float>(next() % 200) - 100.f) / 100.f;
        sprites.push_back(sp);
    }

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    auto due = Clock::now();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        SDL_Event ev;
        bool quit = false;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) quit = true;
        if (quit) break;
        SDL_SetRenderDrawColor(renderer, 85, 195, 240, 255);
        SDL_RenderClear(renderer);
        for (Sprite& s : sprites) {
            s.x += s.vx;
            s.y += s.vy;
            if (s.x + s.w < 0) s.x += 700 + s.w;
            if (s.y + s.h < 0 || s.y > 1280) s.vy = -s.vy;
            SDL_Rect d{static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)), s.w, s.h};
            SDL_RenderCopy(renderer, s.texture, nullptr, &d);
        }
        SDL_RenderPresent(renderer);
        if (frame == 0 && std::getenv("SKYHEN_FIRST_FRAME_STAMP")) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
            std::fprintf(stderr, "skyhen: first frame presented at %lld\n", static_cast<long long>(ns));
        }
        // Paced as the game's desktop loop is: asleep until a millisecond before the frame is due.
        due += period;
        auto now = Clock::now();
        if (now > due + period) due = now;
        if (due - now > std::chrono::milliseconds(1)) std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
    }
    for (Sprite& s : sprites) SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The floor of this stack: the least a program can do to show what the game shows. It opens
// the same 700 x 1280 window with the same renderer choice, draws the sky as the gradient it is,
// decodes 39 more of the game's baked pictures (the first the play scene draws after the sky)
// straight into their textures, and moves them across the window at 60 frames a second, with
// nothing else: no engine, no text, no sound, no image library. bench/run measures the game
// against it, side by side.
//
//   skyhen-floor [--frames N] [--art DIR]
//
// With SKYHEN_FIRST_FRAME_STAMP set it prints the moment its first frame is presented, as the
// game does.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/qoi_decode.h"
#include "platform/sdl/renderer_choice.h"

namespace {

// In the order the play scene first draws them, after the sky.
const char* const kPictures[] = {
    "bg_panel_1_a",     "city_1",        "buildings_bg_1",    "ground_1",      "fade_white",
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

// A baked picture decoded once, where it is kept: into the software renderer's own pixels, or
// through one passing buffer into a GPU texture.
SDL_Texture* LoadPicture(SDL_Renderer* renderer, bool software, const std::string& file, int& w, int& h,
                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sky::sdl::QoiInfo info;
    sky::sdl::QoiFacts facts;
    if (!in.eof() && !in) error = "cannot be read";
    if (!error.empty() || !sky::sdl::ReadQoiInfo(data.data(), data.size(), info, error)) return nullptr;
    w = info.width;
    h = info.height;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                       software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        error = SDL_GetError();
        return nullptr;
    }
    bool ok = false;
    if (software) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            ok = sky::sdl::DecodeQoi(data.data(), data.size(), info, static_cast<uint32_t*>(pixels), pitch, facts, error);
            SDL_UnlockTexture(t);
        }
    } else {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        ok = sky::sdl::DecodeQoi(data.data(), data.size(), info, pixels.data(), w * 4, facts, error) &&
             SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4) == 0;
    }
    if (!ok) {
        if (error.empty()) error = SDL_GetError();
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, facts.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

// The day sky (assets/sprites/sky_1.svg) top to bottom, as a column of its colours: stretched
// across the window (a plain copy of each row), it is the whole sky's gradient for 5 KB.
SDL_Texture* MakeSky(SDL_Renderer* renderer) {
    constexpr int kRows = 1280;
    const int top[3] = {0x55, 0xC3, 0xF0}, bottom[3] = {0xC6, 0xF0, 0xFF};
    std::vector<uint32_t> column(kRows);
    for (int y = 0; y < kRows; ++y) {
        uint32_t px = 0xff000000u;
        for (int c = 0; c < 3; ++c)
            px |= static_cast<uint32_t>(top[c] + (bottom[c] - top[c]) * y / (kRows - 1)) << (16 - 8 * c);
        column[static_cast<size_t>(y)] = px;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, kRows);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, column.data(), 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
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
    bool software = false;
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!renderer) return Fail(SDL_GetError());
    SDL_ShowWindow(window);

    SDL_Texture* sky = MakeSky(renderer);
    if (!sky) return Fail(SDL_GetError());
    std::vector<Sprite> sprites;
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xffff; };
    for (const char* name : kPictures) {
        std::string file = art + "/1x/" + name + ".qoi", error;
        Sprite sp;
        sp.texture = LoadPicture(renderer, software, file, sp.w, sp.h, error);
        if (!sp.texture) return Fail(file + ": " + error);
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
        SDL_RenderCopy(renderer, sky, nullptr, nullptr);  // covers the window: no clear under it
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
    SDL_DestroyTexture(sky);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

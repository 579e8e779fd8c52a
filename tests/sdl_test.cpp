// The SDL backend: what lands on screen (offscreen, software renderer), how SDL input reaches
// the on-screen controls, and frame pacing rules (sound is in mixer_test).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/games_service.h"
#include "platform/headless/runner.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/tiled_picture.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11_probe.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/harness.h"
#include "tools/artbake/qoi_encode.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// What the fixture's controls call.
class InputProbe : public Component {
public:
    int jumpDown = 0, jumpUp = 0, feverJumpDown = 0, feverJumpUp = 0, fever = 0, pause = 0, back = 0;
    int letGo = 0;
    float scrolled = 0;
    std::vector<bool> appPauses;
    void Scrolled(float pixels) { scrolled += pixels; }
    void LetGo() { ++letGo; }
    void JumpDown() { ++jumpDown; }
    void JumpUp() { ++jumpUp; }
    void FeverJumpDown() { ++feverJumpDown; }
    void FeverJumpUp() { ++feverJumpUp; }
    void Fever() { ++fever; }
    void Pause() { ++pause; }
    void Back() { ++back; }
    void OnApplicationPause(bool paused) override { appPauses.push_back(paused); }
    static void Reflect(TypeBuilder<InputProbe>& t) {
        SKY_OPS(t, JumpDown, JumpUp, FeverJumpDown, FeverJumpUp, Fever, Pause, Back, Scrolled, LetGo);
    }
};

const fs::path kData = fs::path(SKYHEN_TEST_DATA) / "sdl";

// An engine over a fixture scene whose art comes from tests/data/sdl/assets (or `assets`).
struct Fixture {
    test::TempDir dir;
    Registry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineScope> scope;
    explicit Fixture(const std::string& scene, fs::path assets = kData) {
        RegisterPlatformComponents(registry);
        registry.add<InputProbe>("InputProbe");
        EngineConfig cfg;
        cfg.contentRoot = SKYHEN_SOURCE_DIR;
        // The game's own face for labels (assets/fonts) and its baked art after the fixture's.
        cfg.assetRoots = {assets, SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};
        cfg.dataDir = dir.path();
        cfg.quiet = true;
        engine = std::make_unique<Engine>(cfg, registry);
        scope = std::make_unique<EngineScope>(*engine);
        LoadError e;
        if (!scene.empty()) {
            EXPECT_TRUE(engine->LoadSceneFile(kData / scene, 2, &e)) << e.message;
        }
    }
    GameObject& Find(const std::string& path) {
        GameObject* o = engine->world().FindPath(path).get();
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    InputProbe& probe() { return *Find("Probe").Get<InputProbe>(); }
};

struct Rgb {
    int r, g, b;
};
Rgb At(const sdl::OffscreenRenderer& out, int x, int y) {
    uint32_t p = out.Pixel(x, y);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}
::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 10) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The fixture's camera: 20 units tall, so 64 canvas pixels a unit, centred on the origin.
int CanvasX(float worldX) { return static_cast<int>(std::lround((worldX + 10.f * 700 / 1280) * 64)); }
int CanvasY(float worldY) { return static_cast<int>(std::lround((10.f - worldY) * 64)); }

// ---- drawing --------------------------------------------------------------------------------

TEST(SdlDraw, SpritesLandWhereTheCameraPutsThemWithColourOpacityOrderAndTurn) {
    Fixture f("scene.json");
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    out.Render();
    // Red at half opacity over black, 128 px wide around (2, 5).
    EXPECT_TRUE(Near(At(out, CanvasX(2), CanvasY(5)), {128, 0, 0}));
    EXPECT_TRUE(Near(At(out, CanvasX(2) + 60, CanvasY(5) - 60), {128, 0, 0}));
    EXPECT_TRUE(Near(At(out, CanvasX(2) + 70, CanvasY(5)), kBlack));
    EXPECT_TRUE(Near(At(out, CanvasX(2), CanvasY(5) + 70), kBlack));
    // The higher sortingOrder wins although it was made first.
    EXPECT_TRUE(Near(At(out, CanvasX(-3), CanvasY(5)), {0, 0, 255}));
    // Turned 45 degrees: a diamond, reaching 90 px up but not into the square's corners.
    int tx = CanvasX(0), ty = CanvasY(-5);
    EXPECT_TRUE(Near(At(out, tx, ty), kWhite));
    EXPECT_TRUE(Near(At(out, tx, ty - 80), kWhite));
    EXPECT_TRUE(Near(At(out, tx + 55, ty - 55), kBlack));
    // Inactive objects are not drawn.
    EXPECT_TRUE(Near(At(out, CanvasX(3), CanvasY(-5)), kBlack));

    // The camera moves: so does the picture.
    f.Find("Camera").setPosition({1, 0, -10});
    out.Render();
    EXPECT_TRUE(Near(At(out, CanvasX(1), CanvasY(5)), {128, 0, 0}));
    EXPECT_TRUE(Near(At(out, CanvasX(2) + 40, CanvasY(5)), kBlack));
}

TEST(SdlDraw, FillAmountsCoverTheirShare) {
    Fixture f("scene.json");
    auto& img = *f.Find("Canvas/Gauge").Get<Image>();
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    // The gauge covers canvas x 0..200 and the bottom 100 px (output rows 1180..1279).
    struct Case {
        const char* method;
        int origin;
        float amount;
        bool topLeft, topRight, bottomLeft, bottomRight;  // which quarters are filled
    } cases[] = {
        {"horizontal", 0, 0.5f, true, false, true, false}, {"horizontal", 1, 0.5f, false, true, false, true},
        {"vertical", 0, 0.5f, false, false, true, true},   {"vertical", 1, 0.5f, true, true, false, false},
        // Radial: clockwise from the bottom, so half is the left side; three quarters add the top right.
        {"radial", 0, 0.5f, true, false, true, false},     {"radial", 0, 0.75f, true, true, true, false},
        {"radial", 0, 0.f, false, false, false, false},     {"none", 0, 0.2f, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " origin " + std::to_string(c.origin) + " amount " + std::to_string(c.amount));
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        out.Render();
        auto filled = [&](int x, int y) { return At(out, x, y).r > 200; };
        EXPECT_EQ(filled(40, 1195), c.topLeft);
        EXPECT_EQ(filled(160, 1195), c.topRight);
        EXPECT_EQ(filled(40, 1265), c.bottomLeft);
        EXPECT_EQ(filled(160, 1265), c.bottomRight);
    }
}

TEST(SdlDraw, TextLabelSitsCentredInItsRectangleInsideItsOutline) {
    Fixture f("scene.json");
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_TRUE(out.scene().text().available()) << out.scene().text().error();
    auto& label = *f.Find("Canvas/Label").Get<Text>();
    label.outline = {1, 0, 0, 1};
    out.Render();
    // The label: 400 x 100 around canvas (350, 1180), i.e. output rows 50..150.
    int faceN = 0, edgeN = 0, x0 = 9999, x1 = -1, y0 = 9999, y1 = -1, ex0 = 9999, ex1 = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 700; ++x) {
            Rgb c = At(out, x, y);
            if (Near(c, kWhite, 40)) {
                ++faceN;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            } else if (Near(c, {255, 0, 0}, 40)) {
                ++edgeN;
                ex0 = std::min(ex0, x), ex1 = std::max(ex1, x);
            }
        }
    EXPECT_GT(faceN, 300);
    EXPECT_GT(edgeN, 300);
    EXPECT_NEAR((x0 + x1) / 2.f, 350, 3);
    EXPECT_NEAR((y0 + y1) / 2.f, 100, 3);  // the capitals' middle on the rectangle's middle
    EXPECT_GE(x0, 150);
    EXPECT_LE(x1, 550);
    // The outline hugs the letters: a few pixels out, never more than its thickness.
    EXPECT_LT(ex0, x0);
    EXPECT_GE(ex0, x0 - 6);
    EXPECT_GT(ex1, x1);
    EXPECT_LE(ex1, x1 + 6);
    label.text = "";
    out.Render();
    int lit = 0;
    for (int y = 50; y < 150; ++y)
        for (int x = 150; x < 550; ++x) lit += Near(At(out, x, y), kWhite, 40) || Near(At(out, x, y), {255, 0, 0}, 40);
    EXPECT_EQ(lit, 0);
}

TEST(SdlDraw, TheServicesScreenIsAPanelInTheGamesLookOverTheScene) {
    Fixture f("scene.json");
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    f.Find("Camera").Get<OrthoCamera>()->background = {0, 0, 1, 1};
    out.Render();
    EXPECT_TRUE(Near(At(out, 350, 700), {0, 0, 255}));
    f.engine->games().ShowAchievementsUI();
    out.Render();
    // The cream panel of STYLE.md (#FFF8EC) where the scene was; dimmed scene at the sides.
    EXPECT_TRUE(Near(At(out, 350, 1140), {0xFF, 0xF8, 0xEC}, 12));
    Rgb side = At(out, 10, 700);
    EXPECT_LT(side.b, 120) << "the scene beside the panel is dimmed";
    f.engine->games().CloseOverlay();
    out.Render();
    EXPECT_TRUE(Near(At(out, 350, 700), {0, 0, 255}));
}

TEST(SdlDraw, AnUnlockedAwardShowsTheDayItWasFirstReported) {
    const char* was = std::getenv("TZ");
    std::string keep = was ? was : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(sdl::UnlockedOn(1798156800 - 3600), "Unlocked 24 Dec 2026");  // 23:00 on the 24th
    EXPECT_EQ(sdl::UnlockedOn(0), "Unlocked");
    if (was) setenv("TZ", keep.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(SdlDraw, LandscapeOutputGetsLetterboxBars) {
    Fixture f("scene.json");
    f.Find("Camera").Get<OrthoCamera>()->background = {0, 0, 1, 1};
    sdl::OffscreenRenderer out(*f.engine, 1000, 640);
    ASSERT_TRUE(out.ok()) << out.error();
    out.Render();
    // The canvas is 350 x 640 in the middle (scale 0.5): bars at both sides.
    sdl::Letterbox box = sdl::FitCanvas(1000, 640);
    EXPECT_FLOAT_EQ(box.scale, 0.5f);
    EXPECT_FLOAT_EQ(box.x, 325);
    for (int x : {5, 320, 680, 995}) EXPECT_TRUE(Near(At(out, x, 320), kBlack)) << "x " << x;
    EXPECT_TRUE(Near(At(out, 330, 5), {0, 0, 255}));
    EXPECT_TRUE(Near(At(out, 670, 5), {0, 0, 255}));
    // The red sprite, at half size, inside the canvas.
    EXPECT_TRUE(Near(At(out, 325 + CanvasX(2) / 2, CanvasY(5) / 2), {128, 0, 128}, 12));
}

TEST(SdlDraw, MissingOrBrokenArtDrawsAPlaceholderAndSaysSoOnce) {
    Fixture f("scene.json");
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    std::vector<std::string> lines;
    out.scene().sprites().setLog([&](const std::string& l) { lines.push_back(l); });
    for (const char* name : {"no_such_sprite", "broken"}) {
        SCOPED_TRACE(name);
        lines.clear();
        auto& sr = *f.Find("Red").Get<SpriteRenderer>();
        sr.sprite = name;
        sr.color = {1, 1, 1, 1};
        out.Render();
        out.Render();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string(name) + sdl::kArtExtension), std::string::npos) << lines[0];
        // A magenta and black checker across the sprite's square.
        int magenta = 0, black = 0;
        for (int y = CanvasY(5) - 60; y < CanvasY(5) + 60; y += 3)
            for (int x = CanvasX(2) - 60; x < CanvasX(2) + 60; x += 3) {
                Rgb c = At(out, x, y);
                magenta += Near(c, {255, 0, 255}, 30);
                black += Near(c, kBlack, 30);
            }
        EXPECT_GT(magenta, 200);
        EXPECT_GT(black, 200);
    }
}

// The fixture's "level" picture is red at 1x (128 px, the Red sprite's size) and green at 2x, both
// in a black frame one pixel wide (a picture of one colour is sharp at any level: it is a fill);
// "only2x" is baked at 2x only (blue).
TEST(SdlDraw, PicturesComeFromTheLevelTheOutputNeeds) {
    struct Case {
        int outW, outH;
        const char* sprite;
        float grow;  // the sprite's scale
        Rgb want;
        int level;  // the output's level
    } cases[] = {
        {700, 1280, "level", 1, {255, 0, 0}, 1},
        {350, 640, "level", 1, {255, 0, 0}, 1},    // no smaller level: 1x, scaled down
        {1400, 2560, "level", 1, {0, 255, 0}, 2},
        {800, 1463, "level", 1, {0, 255, 0}, 2},   // just over 1x
        {700, 1280, "level", 1.5f, {0, 255, 0}, 1}, // drawn larger than 1x holds it
        {700, 1280, "only2x", 1, {0, 0, 255}, 1},  // missing at its level: another one, said once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + " x " + std::to_string(c.outH) + " " + c.sprite);
        Fixture f("scene.json");
        auto& red = f.Find("Red");
        red.Get<SpriteRenderer>()->sprite = c.sprite;
        red.Get<SpriteRenderer>()->color = {1, 1, 1, 1};
        red.transform().localScale = {c.grow, c.grow, 1};
        sdl::OffscreenRenderer out(*f.engine, c.outW, c.outH);
        ASSERT_TRUE(out.ok()) << out.error();
        std::vector<std::string> lines;
        out.scene().sprites().setLog([&](const std::string& l) { lines.push_back(l); });
        out.Render();
        out.Render();
        float k = sdl::FitCanvas(c.outW, c.outH).scale;
        EXPECT_TRUE(Near(At(out, static_cast<int>(CanvasX(2) * k), static_cast<int>(CanvasY(5) * k)), c.want));
        EXPECT_EQ(out.scene().sprites().level(), c.level);
        if (std::string(c.sprite) == "only2x") {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("1x/only2x.qoi"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
    }
}

// ---- pictures held once ----------------------------------------------------------------------

// The fixture's art plus pictures made here: "grad" (128 x 128 at 1x, 256 x 256 at 2x), a
// diagonal colour ramp with a see-through border; "flat", one colour throughout.
struct MadeArt {
    test::TempDir dir;
    MadeArt() {
        fs::copy(kData / "assets", dir.path() / "assets", fs::copy_options::recursive);
        for (int level : {1, 2}) {
            int n = 128 * level;
            std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
                    bool edge = x < 4 * level || y < 4 * level || x >= n - 4 * level || y >= n - 4 * level;
                    p[0] = static_cast<uint8_t>(x * 255 / (n - 1));
                    p[1] = static_cast<uint8_t>(y * 255 / (n - 1));
                    p[2] = 90;
                    p[3] = edge ? 0 : 255;
                }
            Write(level, "grad", art::EncodeQoi(rgba.data(), n, n, n * 4));
            if (level == 1) {
                // "big": the ramp without its border at 520 x 520 (over a megabyte as a texture).
                const int b = 520;
                std::vector<uint8_t> big(static_cast<size_t>(b) * b * 4);
                for (int y = 0; y < b; ++y)
                    for (int x = 0; x < b; ++x) {
                        uint8_t* p = &big[(static_cast<size_t>(y) * b + x) * 4];
                        p[0] = static_cast<uint8_t>(x * 255 / (b - 1)), p[1] = static_cast<uint8_t>(y * 255 / (b - 1));
                        p[2] = 90, p[3] = 255;
                    }
                Write(level, "big", art::EncodeQoi(big.data(), b, b, b * 4));
            }
            std::vector<uint8_t> one(16 * 16 * 4);
            for (size_t i = 0; i < one.size(); i += 4) one[i] = 200, one[i + 1] = 100, one[i + 2] = 50, one[i + 3] = 255;
            Write(level, "flat", art::EncodeQoi(one.data(), 16, 16, 16 * 4));
        }
    }
    void Write(int level, const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir.path() / "assets/art" / (std::to_string(level) + "x") / (name + ".qoi"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path assets() const { return dir.path(); }  // the asset root: assets/art/... under it
};

TEST(SdlDraw, APictureIsHeldOnceAtTheSizeItIsShownAndNoCopyOfItIsMade) {
    struct Case {
        int outW, outH;
        int held;  // texture side of "grad", drawn 128 canvas pixels wide
    } cases[] = {{700, 1280, 128}, {568, 1039, 104}, {1050, 1920, 192}, {1400, 2560, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + " x " + std::to_string(c.outH));
        MadeArt art;
        Fixture f("scene.json", art.assets());
        auto& red = *f.Find("Red").Get<SpriteRenderer>();
        red.sprite = "grad";
        red.color = {1, 1, 1, 1};
        sdl::OffscreenRenderer out(*f.engine, c.outW, c.outH);
        ASSERT_TRUE(out.ok()) << out.error();
        for (int i = 0; i < 3; ++i) out.Render();
        sdl::SpriteCache& cache = out.scene().sprites();
        const sdl::SpriteImage& img = cache.Get("grad");
        EXPECT_EQ(img.width, c.held);
        EXPECT_EQ(img.height, c.held);
        EXPECT_FALSE(img.opaque);
        // The squares of the scene are one colour: filled, no texture.
        EXPECT_TRUE(cache.Get("square").flat);
        EXPECT_EQ(cache.Get("square").texture, nullptr);
        EXPECT_EQ(cache.bytes(), static_cast<size_t>(c.held) * c.held * 4);
        // Shown at the size it is held: a plain copy, so no scaled copy was made of anything.
        EXPECT_EQ(out.scene().variants().made(), 0);
        // The ramp lands where the camera puts it, in its colours (the middle: about half red,
        // half green).
        float k = sdl::FitCanvas(c.outW, c.outH).scale;
        int cx = static_cast<int>(sdl::FitCanvas(c.outW, c.outH).x + CanvasX(2) * k);
        int cy = static_cast<int>(sdl::FitCanvas(c.outW, c.outH).y + CanvasY(5) * k);
        EXPECT_TRUE(Near(At(out, cx, cy), {128, 128, 90}, 8));
        EXPECT_TRUE(Near(At(out, cx + static_cast<int>(40 * k), cy), {208, 128, 90}, 10));
        // Its see-through border does not darken what is under it into a dark frame.
        EXPECT_TRUE(Near(At(out, cx, cy - static_cast<int>(62 * k)), kBlack, 6));
    }
}

// Drawn straight into a letterboxed output at a scale that is not 1 (no canvas in between), a
// turned picture lands where it does on the canvas, scaled and moved into the letterbox.
TEST(SdlDraw, TurnedPicturesLandInPlaceAtAnyScaleAndOffset) {
    for (auto [w, h] : {std::pair{700, 1280}, std::pair{1000, 640}, std::pair{568, 1039}, std::pair{900, 1300}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        MadeArt art;
        Fixture f("scene.json", art.assets());
        auto& turned = *f.Find("Turned").Get<SpriteRenderer>();
        turned.sprite = "grad";
        sdl::OffscreenRenderer out(*f.engine, w, h);
        ASSERT_TRUE(out.ok()) << out.error();
        out.Render();
        out.Render();  // the second frame: with the turned look's copy
        sdl::Letterbox box = sdl::FitCanvas(w, h);
        auto at = [&](float cx, float cy) {
            return At(out, static_cast<int>(std::lround(box.x + cx * box.scale)), static_cast<int>(std::lround(box.y + cy * box.scale)));
        };
        // A diamond around canvas (CanvasX(0), CanvasY(-5)): its ramp runs from dark at the left
        // corner (x 4 px in) to bright red at the right one, its see-through border all round.
        float cx = CanvasX(0), cy = CanvasY(-5);
        EXPECT_TRUE(Near(at(cx, cy), {128, 128, 90}, 12));
        EXPECT_GT(at(cx + 55, cy).r, 200);   // towards the right corner: red
        EXPECT_LT(at(cx - 55, cy).r, 60);    // towards the left corner: little red
        EXPECT_GT(at(cx, cy + 55).g, 200);   // towards the bottom corner: green
        EXPECT_TRUE(Near(at(cx + 60, cy - 60), kBlack));  // outside the diamond
        EXPECT_TRUE(Near(at(cx, cy - 100), kBlack));
    }
}

// Scaled up and reaching past the output's edges, a picture shows the part of it that is on
// screen, in place (only that part is copied).
TEST(SdlDraw, AScaledPictureReachingPastTheEdgesIsDrawnInPlace) {
    for (int outW : {700, 568}) {
        SCOPED_TRACE(std::to_string(outW) + " wide");
        MadeArt art;
        Fixture f("scene.json", art.assets());
        GameObject& red = f.Find("Red");
        red.Get<SpriteRenderer>()->sprite = "grad";
        red.Get<SpriteRenderer>()->color = {1, 1, 1, 1};
        red.Get<SpriteRenderer>()->sortingOrder = 5;
        red.transform().localScale = {6, 6, 1};  // 768 canvas pixels a side
        red.setPosition({-4, 0, 0});              // centred at canvas x 93: the left 291 px off screen
        sdl::OffscreenRenderer out(*f.engine, outW, outW * 1280 / 700);
        ASSERT_TRUE(out.ok()) << out.error();
        out.Render();
        sdl::Letterbox box = sdl::FitCanvas(out.width(), out.height());
        const float left = CanvasX(-4) - 384.f, top = CanvasY(0) - 384.f;
        for (float cx : {5.f, 200.f, 450.f}) {
            for (float cy : {300.f, 640.f, 950.f}) {
                // The ramp's colour at that point of the 768-pixel square (its inner 760).
                int r = static_cast<int>(std::lround((cx - left) / 768 * 255));
                int g = static_cast<int>(std::lround((cy - top) / 768 * 255));
                Rgb got = At(out, static_cast<int>(box.x + cx * box.scale), static_cast<int>(box.y + cy * box.scale));
                EXPECT_TRUE(Near(got, {r, std::clamp(g, 0, 255), 90}, 6)) << cx << ", " << cy;
            }
        }
    }
}

TEST(SdlDraw, AOneColourPictureIsAFillOfItsColourTimesTheTint) {
    MadeArt art;
    Fixture f("scene.json", art.assets());
    auto& red = *f.Find("Red").Get<SpriteRenderer>();
    red.sprite = "flat";
    red.color = {0.5f, 1, 1, 0.5f};
    f.Find("Red").transform().localRotation = 30;
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    out.Render();
    // (200, 100, 50) x (0.5, 1, 1), half over black.
    EXPECT_TRUE(Near(At(out, CanvasX(2), CanvasY(5)), {50, 50, 25}, 3));
    // Turned 30 degrees: the square's corner is bare, the middle of its edge covered.
    EXPECT_TRUE(Near(At(out, CanvasX(2) + 62, CanvasY(5) - 62), kBlack));
    EXPECT_TRUE(Near(At(out, CanvasX(2) + 30, CanvasY(5) - 52), {50, 50, 25}, 3));
    EXPECT_EQ(out.scene().sprites().bytes(), 0u);
}

// A frame whose first layer is an opaque picture over the whole output starts without a clear;
// the picture drawn is the same. Anything less (see-through, faded, turned, short of an edge)
// keeps the clear.
TEST(SdlDraw, NoClearUnderAnOpaqueBackdropThatCoversTheOutput) {
    MadeArt art;
    Fixture f("scene.json", art.assets());
    GameObject& back = f.engine->world().CreateObject("Backdrop");
    auto& sr = f.engine->world().Add<SpriteRenderer>(back);
    sr.sprite = "big";
    sr.size = {30, 30};
    sr.sortingOrder = -10;
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    out.Render();
    EXPECT_FALSE(out.scene().stats().cleared);
    // The backdrop shows where nothing else is drawn, and the half-red square blends over it.
    const Rgb bare = At(out, 20, 640), underRed = At(out, CanvasX(2), CanvasY(5));
    EXPECT_GT(bare.g, 60);
    EXPECT_GT(underRed.g, 30);
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"faded", [&] { sr.color.a = 0.99f; }},
        {"turned", [&] { back.transform().localRotation = 5; }},
        {"short of the left edge", [&] { back.setPosition({16, 0, 0}); }},
        {"see-through", [&] { sr.sprite = "grad"; }},
    };
    for (const Case& c : cases) {
        sr.color.a = 1;
        sr.sprite = "big";
        back.transform().localRotation = 0;
        back.setPosition({0, 0, 0});
        c.change();
        out.Render();
        EXPECT_TRUE(out.scene().stats().cleared) << c.what;
    }
}

// A picture held in tiles draws the very pixels the whole picture does, keeps its open gradient
// as columns and its air not at all, and blends only where it is see-through.
TEST(SdlDraw, APictureInTilesDrawsTheSamePixelsAsTheWholePicture) {
    // 600 x 300: clear air, a band of half-clear rows, then an opaque gradient with a cloud.
    const int w = 600, h = 300;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const bool cloud = x >= 200 && x < 260 && y >= 150 && y < 180;
            p[0] = cloud ? 255 : static_cast<uint8_t>(40 + y / 3);
            p[1] = cloud ? 255 : static_cast<uint8_t>(120 + y / 4);
            p[2] = cloud ? 255 : 230;
            p[3] = y < 100 ? 0 : y < 110 ? 128 : 255;
        }
    const std::vector<uint8_t> qoi = art::EncodeQoi(rgba.data(), w, h, w * 4);
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 700, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* tiled = SDL_CreateRGBSurfaceWithFormat(0, 700, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(whole && tiled);
    SDL_Renderer* rw = SDL_CreateSoftwareRenderer(whole);
    SDL_Renderer* rt = SDL_CreateSoftwareRenderer(tiled);
    ASSERT_TRUE(rw && rt);

    sdl::QoiInfo info;
    std::string error;
    ASSERT_TRUE(sdl::ReadQoiInfo(qoi.data(), qoi.size(), info, error)) << error;
    auto tiles = sdl::TiledPicture::Make(rt, qoi.data(), qoi.size(), info, error);
    ASSERT_TRUE(tiles) << error;
    EXPECT_FALSE(tiles->opaque());
    int columns = 0;
    for (const auto& p : tiles->pieces()) {
        EXPECT_GE(p.area.y + p.area.h, 100) << "the clear air is not held";
        columns += p.column ? 1 : 0;
        SDL_BlendMode blend;
        SDL_GetTextureBlendMode(p.texture, &blend);
        EXPECT_EQ(blend, p.area.y >= 128 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND) << p.area.y;
    }
    EXPECT_GT(columns, 0);
    // Held: the half-clear band and the cloud's tile; the rest is columns or nothing.
    EXPECT_LT(tiles->bytes(), static_cast<size_t>(w) * h * 4 * 2 / 5);

    SDL_Texture* one = SDL_CreateTexture(rw, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    sdl::QoiFacts facts;
    ASSERT_TRUE(sdl::DecodeQoi(qoi.data(), qoi.size(), info, argb.data(), w * 4, facts, error)) << error;
    SDL_UpdateTexture(one, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(one, SDL_BLENDMODE_BLEND);
    struct Case {
        SDL_Rect src;
        int x, y;
    } cases[] = {{{0, 0, w, h}, 13, 7}, {{170, 95, 300, 120}, 0, 250}, {{0, 0, w, h}, -40, 150}};
    for (const Case& c : cases) {
        for (SDL_Renderer* r : {rw, rt}) {
            SDL_SetRenderDrawColor(r, 90, 30, 60, 255);
            SDL_RenderClear(r);
        }
        const SDL_Rect to{c.x, c.y, c.src.w, c.src.h};
        SDL_RenderCopy(rw, one, &c.src, &to);
        tiles->Draw(rt, c.src, c.x, c.y, SDL_Color{255, 255, 255, 255});
        SDL_RenderPresent(rw);
        SDL_RenderPresent(rt);
        EXPECT_EQ(std::memcmp(whole->pixels, tiled->pixels, static_cast<size_t>(whole->pitch) * whole->h), 0)
            << "at " << c.x << ", " << c.y;
    }
    SDL_DestroyTexture(one);
    tiles.reset();
    SDL_DestroyRenderer(rw);
    SDL_DestroyRenderer(rt);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(tiled);
}

TEST(SdlDraw, APictureNotDrawnForAWhileIsLetGoAndComesBackWhenDrawnAgain) {
    // A small picture after ten seconds; a large one (a sky, a city) after two.
    struct Case {
        const char* sprite;
        int side;
        long idle;
    } cases[] = {{"grad", 128, sdl::SpriteCache::kIdleFrames}, {"big", 520, sdl::SpriteCache::kLargeIdleFrames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        MadeArt art;
        Fixture f("scene.json", art.assets());
        GameObject& red = f.Find("Red");
        red.Get<SpriteRenderer>()->sprite = c.sprite;
        red.Get<SpriteRenderer>()->color = {1, 1, 1, 1};
        red.Get<SpriteRenderer>()->size = {c.side / 64.f, c.side / 64.f};
        sdl::OffscreenRenderer out(*f.engine);
        ASSERT_TRUE(out.ok()) << out.error();
        sdl::SpriteCache& cache = out.scene().sprites();
        const size_t held = static_cast<size_t>(c.side) * c.side * 4;
        out.Render();
        const int decoded = cache.decoded();
        EXPECT_EQ(cache.bytes(), held);
        red.SetActive(false);
        for (long i = 0; i < c.idle - 60; ++i) out.Render();
        EXPECT_EQ(cache.bytes(), held);  // a short absence keeps it
        for (int i = 0; i < 120; ++i) out.Render();
        EXPECT_EQ(cache.bytes(), 0u);
        red.SetActive(true);
        out.Render();
        EXPECT_EQ(cache.decoded(), decoded + 1);
        EXPECT_EQ(cache.bytes(), held);
        EXPECT_TRUE(Near(At(out, CanvasX(2), CanvasY(5)), {128, 128, 90}, 8));
    }
}

TEST(SdlDraw, PicturesMadeReadyBeforeTheirSceneAreNotDecodedAgainWhenItIsDrawn) {
    MadeArt art;
    Fixture f("scene.json", art.assets());
    f.Find("Red").Get<SpriteRenderer>()->sprite = "grad";
    f.Find("Red").Get<SpriteRenderer>()->color = {1, 1, 1, 1};
    f.Find("Canvas/Label").Get<Text>()->text = "";  // the letters' own pictures apart
    sdl::OffscreenRenderer out(*f.engine);
    ASSERT_TRUE(out.ok()) << out.error();
    sdl::SpriteCache& cache = out.scene().sprites();
    const std::vector<std::string> first{"grad", "square", "flat"};
    // No time to spare: one picture all the same, so a long list still gets done.
    EXPECT_FALSE(cache.Prefetch(first, 0));
    EXPECT_EQ(cache.decoded(), 1);
    EXPECT_TRUE(cache.Prefetch(first, 1.0));
    EXPECT_EQ(cache.decoded(), 3);
    EXPECT_TRUE(cache.Prefetch(first, 1.0));  // nothing left to do
    out.Render();
    EXPECT_EQ(cache.decoded(), 3);
    EXPECT_TRUE(Near(At(out, CanvasX(2), CanvasY(5)), {128, 128, 90}, 8));
}

// A tinted picture fades to black, stays black (the look then has a copy of its own), and comes
// back: every frame shows the tint it has in that frame, at the window's scale and flipped too.
TEST(SdlDraw, ATintDarkeningAndBrighteningShowsItsOwnValueInEveryFrame) {
    for (bool flip : {false, true})
        for (int outW : {700, 568}) {
            SCOPED_TRACE(std::string(flip ? "flipped, " : "") + std::to_string(outW) + " wide");
            MadeArt art;
            Fixture f("scene.json", art.assets());
            auto& red = *f.Find("Red").Get<SpriteRenderer>();
            red.sprite = "grad";
            red.flipX = flip;
            sdl::OffscreenRenderer out(*f.engine, outW, outW * 1280 / 700);
            ASSERT_TRUE(out.ok()) << out.error();
            sdl::Letterbox box = sdl::FitCanvas(out.width(), out.height());
            int cx = static_cast<int>(box.x + CanvasX(2) * box.scale), cy = static_cast<int>(box.y + CanvasY(5) * box.scale);
            std::vector<float> tints;
            for (int i = 0; i <= 30; ++i) tints.push_back(1 - i / 30.f);
            tints.insert(tints.end(), 60, 0.f);
            for (int i = 0; i <= 30; ++i) tints.push_back(i / 30.f);
            tints.insert(tints.end(), 10, 1.f);
            for (size_t i = 0; i < tints.size(); ++i) {
                float t = tints[i];
                red.color = {t, t, t, 1};
                out.Render();
                int want = static_cast<int>(std::lround(128 * t));
                ASSERT_TRUE(Near(At(out, cx, cy), {want, want, static_cast<int>(std::lround(90 * t))}, 8))
                    << "frame " << i << ", tint " << t;
            }
            const sdl::VariantCache& v = out.scene().variants();
            EXPECT_GT(v.made(), 0);  // the held black had a copy of its own
            EXPECT_LE(v.pixels(), v.budget());
        }
}

TEST(SdlDraw, HeadlessShotWritesAPng) {
    Fixture f("scene.json");
    fs::path png = f.dir.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(RenderShot(*f.engine, png.string(), error)) << error;
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(RenderShot(*f.engine, (f.dir.path() / "no/such/folder/x.png").string(), error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

// ---- input ----------------------------------------------------------------------------------

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Pushes the event through SDL's queue and hands it to the router, as the window loop does.
    static sdl::WindowAction Send(sdl::InputRouter& router, SDL_Event ev) {
        EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        sdl::WindowAction last = sdl::WindowAction::None;
        SDL_Event got;
        while (SDL_PollEvent(&got))
            if (auto a = router.Handle(got); a != sdl::WindowAction::None) last = a;
        return last;
    }
    static sdl::WindowAction Key(sdl::InputRouter& r, SDL_Keycode k, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = k;
        return Send(r, ev);
    }
    static void Pad(sdl::InputRouter& r, Uint8 button, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.which = 3;
        ev.cbutton.button = button;
        ev.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        Send(r, ev);
    }
    // A canvas point (y up) as a window point, with the canvas at 1:1 in the window.
    static void Mouse(sdl::InputRouter& r, float canvasX, float canvasY, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.which = 0;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = static_cast<int>(canvasX);
        ev.button.y = static_cast<int>(1280 - canvasY);
        Send(r, ev);
    }
    static void MouseMove(sdl::InputRouter& r, float canvasX, float canvasY) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = static_cast<int>(canvasX);
        ev.motion.y = static_cast<int>(1280 - canvasY);
        Send(r, ev);
    }
    static void Wheel(sdl::InputRouter& r, float canvasX, float canvasY, float notches) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.y = static_cast<Sint32>(notches);
        ev.wheel.preciseY = notches;
        ev.wheel.mouseX = static_cast<Sint32>(canvasX);
        ev.wheel.mouseY = static_cast<Sint32>(1280 - canvasY);
        Send(r, ev);
    }
    static void Finger(sdl::InputRouter& r, Uint32 type, float canvasX, float canvasY) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = 4;
        ev.tfinger.x = canvasX / 700;
        ev.tfinger.y = (1280 - canvasY) / 1280;
        Send(r, ev);
    }
    static void Window(sdl::InputRouter& r, Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        Send(r, ev);
    }
};

TEST_F(SdlInput, KeysAndGamepadHoldAndPressTheControlsOnScreen) {
    Fixture f("buttons.json");
    sdl::InputRouter router(*f.engine);
    InputProbe& p = f.probe();

    // Two jump keys on one control: it goes down with the first and up with the last.
    Key(router, SDLK_SPACE, true);
    Key(router, SDLK_UP, true);
    EXPECT_EQ(p.jumpDown, 1);
    Key(router, SDLK_SPACE, false);
    EXPECT_EQ(p.jumpUp, 0);
    Key(router, SDLK_UP, false);
    EXPECT_EQ(p.jumpUp, 1);

    struct Case {
        SDL_Keycode key;
        Uint8 pad;
        int InputProbe::*counter;
    } cases[] = {
        {SDLK_w, SDL_CONTROLLER_BUTTON_A, &InputProbe::jumpUp},
        {SDLK_f, SDL_CONTROLLER_BUTTON_Y, &InputProbe::fever},
        {SDLK_p, SDL_CONTROLLER_BUTTON_START, &InputProbe::pause},
        {SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_B, &InputProbe::back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        int before = p.*c.counter;
        Key(router, c.key, true);
        Key(router, c.key, false);
        EXPECT_EQ(p.*c.counter, before + 1);
        Pad(router, c.pad, true);
        Pad(router, c.pad, false);
        EXPECT_EQ(p.*c.counter, before + 2);
    }

    // Escape is also the game's Back key, and O its test key.
    Key(router, SDLK_ESCAPE, true);
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    Key(router, SDLK_o, true);
    EXPECT_TRUE(Input::GetKeyDown(Key::O));

    // In the Fever phase the jump keys hold the Fever jump control instead.
    f.Find("Canvas/Jump Button").SetActive(false);
    f.Find("Canvas/Fever Jump Button").SetActive(true);
    Key(router, SDLK_SPACE, true);
    Key(router, SDLK_SPACE, false);
    EXPECT_EQ(p.feverJumpDown, 1);
    EXPECT_EQ(p.feverJumpUp, 1);
    // A control that is not shown is not pressed.
    f.Find("Canvas/Fever Button").SetActive(false);
    Key(router, SDLK_f, true);
    Key(router, SDLK_f, false);
    EXPECT_EQ(p.fever, 2);

    // Window keys come back to the window.
    EXPECT_EQ(Key(router, SDLK_F11, true), sdl::WindowAction::ToggleFullscreen);
    EXPECT_EQ(Key(router, SDLK_F12, true), sdl::WindowAction::Screenshot);
    EXPECT_EQ(Key(router, SDLK_m, true), sdl::WindowAction::ToggleMute);
}

TEST_F(SdlInput, PointersPressTheTopmostControlUnderThem) {
    Fixture f("buttons.json");
    sdl::InputRouter router(*f.engine);
    InputProbe& p = f.probe();

    Mouse(router, 560, 160, true);  // on the jump control
    EXPECT_EQ(p.jumpDown, 1);
    EXPECT_TRUE(f.Find("Canvas/Jump Button").Get<Button>()->held());
    Mouse(router, 560, 160, false);
    EXPECT_EQ(p.jumpUp, 1);

    Mouse(router, 350, 700, true);  // a panel drawn over a button takes the touch
    Mouse(router, 350, 700, false);
    EXPECT_EQ(p.pause, 0);
    Mouse(router, 50, 650, true);  // a button drawn over the panel gets it
    Mouse(router, 50, 650, false);
    EXPECT_EQ(p.fever, 1);
    Mouse(router, 350, 1000, true);  // nothing there
    Mouse(router, 350, 1000, false);
    EXPECT_EQ(p.fever + p.pause + p.jumpDown, 2);

    // A finger comes as a fraction of the window.
    sdl::PointerMap m;
    m.outputW = 700;
    m.outputH = 1280;
    router.setMap(m);
    SDL_Event ev{};
    ev.type = SDL_FINGERDOWN;
    ev.tfinger.fingerId = 7;
    ev.tfinger.x = 560.f / 700;
    ev.tfinger.y = (1280 - 160.f) / 1280;
    Send(router, ev);
    EXPECT_EQ(p.jumpDown, 2);
    // The keyboard lets go of its hold, the finger still holds the control.
    Key(router, SDLK_SPACE, true);
    Key(router, SDLK_SPACE, false);
    EXPECT_EQ(p.jumpUp, 1);
    ev.type = SDL_FINGERUP;
    Send(router, ev);
    EXPECT_EQ(p.jumpUp, 2);
}

TEST_F(SdlInput, LosingFocusIsTheApplicationPauseAndLetsGoOfHeldControls) {
    Fixture f("buttons.json");
    sdl::InputRouter router(*f.engine);
    InputProbe& p = f.probe();
    Key(router, SDLK_SPACE, true);
    Window(router, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(p.jumpUp, 1);
    Window(router, SDL_WINDOWEVENT_MINIMIZED);  // still away: no second notice
    Window(router, SDL_WINDOWEVENT_RESTORED);   // not focused yet
    Window(router, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(p.appPauses, (std::vector<bool>{true, false}));
    Key(router, SDLK_SPACE, false);  // the key-up of a hold already let go changes nothing
    EXPECT_EQ(p.jumpUp, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Send(router, quit), sdl::WindowAction::Quit);
}

TEST_F(SdlInput, TheServicesOverlayTakesTheFirstBackOrClick) {
    Fixture f("buttons.json");
    sdl::InputRouter router(*f.engine);
    InputProbe& p = f.probe();
    f.engine->games().ShowAchievementsUI();
    Key(router, SDLK_ESCAPE, true);
    Key(router, SDLK_ESCAPE, false);
    EXPECT_EQ(f.engine->games().overlay(), "");
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    EXPECT_EQ(p.back, 0);
    f.engine->games().ShowLeaderboardUI();
    Mouse(router, 560, 160, true);
    Mouse(router, 560, 160, false);
    EXPECT_EQ(f.engine->games().overlay(), "");
    EXPECT_EQ(p.jumpDown + p.jumpUp, 0);
}

TEST_F(SdlInput, TheWheelAndADragScrollTheListUnderThem) {
    Fixture f("buttons.json");
    sdl::InputRouter router(*f.engine);
    InputProbe& p = f.probe();
    sdl::PointerMap m;
    router.setMap(m);

    // A mouse drag on a row: the list follows the pointer, and is let go with the button.
    Mouse(router, 200, 850, true);
    MouseMove(router, 200, 900);
    MouseMove(router, 210, 870);
    EXPECT_FLOAT_EQ(p.scrolled, 20);
    EXPECT_EQ(p.letGo, 0);
    Mouse(router, 210, 870, false);
    EXPECT_EQ(p.letGo, 1);
    MouseMove(router, 210, 990);  // no longer held: nothing moves
    EXPECT_FLOAT_EQ(p.scrolled, 20);

    // A finger does the same; up the screen is positive.
    Finger(router, SDL_FINGERDOWN, 300, 1000);
    Finger(router, SDL_FINGERMOTION, 300, 1060);
    Finger(router, SDL_FINGERUP, 300, 1060);
    EXPECT_NEAR(p.scrolled, 80, 0.5f);
    EXPECT_EQ(p.letGo, 2);

    // Each whole notch of the wheel is a step; towards the player goes down the list.
    p.scrolled = 0;
    Wheel(router, 300, 900, -1);
    EXPECT_FLOAT_EQ(p.scrolled, 50);
    Wheel(router, 300, 900, 0.5f);
    EXPECT_FLOAT_EQ(p.scrolled, 50) << "half a notch waits for the other half";
    Wheel(router, 300, 900, 0.5f);
    EXPECT_FLOAT_EQ(p.scrolled, 0);
    EXPECT_EQ(p.letGo, 4);

    // Outside the list, or on a button in it, nothing scrolls; the button still takes its click.
    Wheel(router, 300, 700, 1);
    Mouse(router, 620, 1020, true);
    MouseMove(router, 620, 1100);
    Mouse(router, 620, 1100, false);
    EXPECT_FLOAT_EQ(p.scrolled, 0);
    EXPECT_EQ(p.pause, 1);
    EXPECT_EQ(p.letGo, 4);
}

TEST_F(SdlInput, RecordingWritesTheInputAsAHeadlessScript) {
    Fixture f("buttons.json");
    fs::path file = f.dir.path() / "session.txt";
    Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(file, 5, 2, error)) << error;
    sdl::InputRouter router(*f.engine);
    rec.Listen(*f.engine);
    f.engine->Frame(1.f / 60);
    Key(router, SDLK_SPACE, true);
    f.engine->Frame(1.f / 60);
    Key(router, SDLK_SPACE, false);
    Key(router, SDLK_ESCAPE, true);
    Key(router, SDLK_F3, true);  // the window's own keys stay out
    Wheel(router, 300, 900, 1);   // a scroll replays as the same call
    rec.Finish(3);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "# skyhen recording seed=5 scene=2\n"
              "1 key Space\n"
              "1 press Canvas/Jump Button\n"
              "2 release Canvas/Jump Button\n"
              "2 key Escape\n"
              "2 press Canvas/Back Button\n"
              "2 call List/ScrollArea.Scroll -50\n"
              "2 call List/ScrollArea.Release\n"
              "3 quit\n");
}

// ---- the window ------------------------------------------------------------------------------

// The window loop on SDL's dummy video driver, over the controls fixture as the play scene.
struct WindowRun {
    test::TempDir content;
    std::unique_ptr<Fixture> f;
    WindowRun() {
        fs::create_directories(content.path() / "scenes");
        fs::copy_file(kData / "buttons.json", content.path() / "scenes" / "play.json");
        f = std::make_unique<Fixture>("");
        EngineConfig cfg = f->engine->config();
        cfg.contentRoot = content.path();
        f->scope.reset();
        f->engine.reset();
        f->engine = std::make_unique<Engine>(cfg, f->registry);
        f->scope = std::make_unique<EngineScope>(*f->engine);
    }
};

void WithEnv(const char* name, const char* value, const std::function<void()>& fn) {
    const char* was = std::getenv(name);
    std::string keep = was ? was : "";
    if (value) setenv(name, value, 1);
    else unsetenv(name);
    fn();
    if (was) setenv(name, keep.c_str(), 1);
    else unsetenv(name);
}

TEST(SdlWindow, ReplaysARecordingInTheWindowAndRecordsWhatItPlays) {
    WindowRun run;
    fs::path replay = run.content.path() / "replay.txt", record = run.content.path() / "again.txt";
    std::ofstream(replay) << "# skyhen recording seed=1 scene=2\n2 press Jump Button\n4 release Jump Button\n"
                             "5 key Escape\n5 press Back Button\n5 release Back Button\n6 quit\n";
    WindowOptions o;
    o.scene = 2;
    o.replay = replay.string();
    int status = -1;
    WithEnv("SDL_VIDEODRIVER", "dummy", [&] { status = RunWindow(*run.f->engine, o); });
    ASSERT_EQ(status, 0);
    InputProbe& p = run.f->probe();
    EXPECT_EQ(p.jumpDown, 1);
    EXPECT_EQ(p.jumpUp, 1);
    EXPECT_EQ(p.back, 1);
    EXPECT_EQ(run.f->engine->frameCount(), 6);

    // A bounded live session writes a recording that ends where it stopped.
    WindowRun live;
    WindowOptions lo;
    lo.scene = 2;
    lo.frames = 3;
    lo.record = record.string();
    WithEnv("SDL_VIDEODRIVER", "dummy", [&] { status = RunWindow(*live.f->engine, lo); });
    EXPECT_EQ(status, 0);
    std::ifstream in(record);
    std::string first, last, line;
    std::getline(in, first);
    while (std::getline(in, line)) last = line;
    EXPECT_EQ(first, "# skyhen recording seed=1 scene=2");
    EXPECT_EQ(last, "3 quit");
}

TEST(SdlWindow, AHostLoopDrivesTheSessionOneStepAFrame) {
    // As a browser's main loop would: no waiting between the steps, each at its own time.
    WindowRun run;
    WindowOptions o;
    o.scene = 2;
    o.frames = 5;
    int steps = 0, status = -1;
    bool again = true;
    WithEnv("SDL_VIDEODRIVER", "dummy", [&] {
        GameWindow w(*run.f->engine, o);
        ASSERT_TRUE(w.Start());
        while (w.Step(100.0 + steps / 60.0)) ++steps;
        again = w.Step(200.0);
        status = w.Finish();
        EXPECT_EQ(w.Finish(), status);  // a second Finish changes nothing
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(steps, 4);  // the fifth frame ends the session
    EXPECT_FALSE(again);
    EXPECT_EQ(run.f->engine->frameCount(), 5);

    // A session that cannot start says so and steps no frame.
    WindowRun broken;
    WindowOptions bo;
    bo.scene = 2;
    bo.replay = (broken.content.path() / "missing.txt").string();
    WithEnv("SDL_VIDEODRIVER", "dummy", [&] {
        GameWindow w(*broken.f->engine, bo);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(w.Start());
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("missing.txt"), std::string::npos) << said;
        EXPECT_FALSE(w.Step());
        EXPECT_EQ(w.Finish(), 2);
    });
    EXPECT_EQ(broken.f->engine->frameCount(), 0);
}

TEST(SdlWindow, TheGameRunsSixtyFramesASecondOfRealTimeAtAnyRateTheHostIsCalled) {
    // A browser calls the step on every animation frame: 120 and 144 Hz screens, a 30 Hz one,
    // and timestamps as uneven as a busy page gives.
    struct Case {
        const char* what;
        std::function<double(int)> interval;  // seconds before call i
    } cases[] = {
        {"120 Hz", [](int) { return 1.0 / 120; }},
        {"144 Hz", [](int) { return 1.0 / 144; }},
        {"30 Hz", [](int) { return 1.0 / 30; }},
        {"uneven", [](int i) { return (i * 7919 % 23 + 3) / 1000.0; }},  // 3 to 25 ms
    };
    for (const Case& c : cases) {
        WindowRun run;
        WindowOptions o;
        o.scene = 2;
        const double seconds = 3;
        double t = 50, end = t + seconds;
        long calls = 0, drawnless = 0;
        WithEnv("SDL_VIDEODRIVER", "dummy", [&] {
            GameWindow w(*run.f->engine, o);
            ASSERT_TRUE(w.Start());
            ASSERT_TRUE(w.Step(t));  // the first call runs the first frame
            while (t < end) {
                t += c.interval(static_cast<int>(calls++));
                long before = run.f->engine->frameCount();
                ASSERT_TRUE(w.Step(t));
                if (run.f->engine->frameCount() == before) ++drawnless;
            }
            w.Finish();
        });
        // One frame at the start, then sixty a second of the host's time, within half a step.
        EXPECT_NEAR(run.f->engine->frameCount(), 1 + 60 * (t - 50), 1.0) << c.what;
        if (std::string(c.what) == "120 Hz") {
            EXPECT_NEAR(drawnless, calls / 2, 1) << c.what;  // every other call shows the last frame again
        }
        if (std::string(c.what) == "30 Hz") {
            EXPECT_EQ(drawnless, 0) << c.what;
        }
    }
}

TEST(SdlWindow, WithNoDisplayItSaysHowToRunHeadlessAndFails) {
    WindowRun run;
    int status = -1;
    std::string said;
    WithEnv("SDL_VIDEODRIVER", nullptr, [&] {
        WithEnv("DISPLAY", nullptr, [&] {
            WithEnv("WAYLAND_DISPLAY", nullptr, [&] {
                ::testing::internal::CaptureStderr();
                status = RunWindow(*run.f->engine, WindowOptions{});
                said = ::testing::internal::GetCapturedStderr();
            });
        });
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
}

// ---- on an X server ----------------------------------------------------------------------------

// Run by the SdlX11.UnderXvfb test (a virtual X display with no window manager).
TEST(SdlX11, FullScreenWithNoWindowManagerCoversTheDisplayAndComesBack) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || (driver && std::string(driver) != "x11")) GTEST_SKIP() << "needs an X display";
    WindowRun run;
    WindowOptions o;
    o.scene = 2;
    o.frames = 40;
    struct Seen {
        SDL_Rect x{};       // where the server has the window
        int outW = 0, outH = 0;  // what the renderer draws into
    };
    std::vector<Seen> seen;
    SDL_Rect display{};
    o.beforeFrame = [&](Engine& e) {
        SDL_Window* w = SDL_GetWindowFromID(1);
        if (!w) return;
        if (e.frameCount() == 5 || e.frameCount() == 20) {  // F11, as a player presses it
            SDL_Event ev{};
            ev.type = SDL_KEYDOWN;
            ev.key.windowID = SDL_GetWindowID(w);
            ev.key.keysym.sym = SDLK_F11;
            ev.key.keysym.scancode = SDL_SCANCODE_F11;
            SDL_PushEvent(&ev);
            ev.type = SDL_KEYUP;
            SDL_PushEvent(&ev);
        }
        if (e.frameCount() == 4 || e.frameCount() == 15 || e.frameCount() == 30) {
            Seen s;
            sdl::XWindowGeometry(w, s.x);
            SDL_GetRendererOutputSize(SDL_GetRenderer(w), &s.outW, &s.outH);
            seen.push_back(s);
            SDL_GetDisplayBounds(0, &display);
        }
    };
    int status = RunWindow(*run.f->engine, o);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        // The picture is drawn into the window as it is: never larger, so never cropped.
        EXPECT_EQ(s.outW, s.x.w);
        EXPECT_EQ(s.outH, s.x.h);
    }
    EXPECT_LT(seen[0].x.w, display.w);  // a window first
    EXPECT_EQ(seen[1].x.x, display.x);  // then the whole display
    EXPECT_EQ(seen[1].x.y, display.y);
    EXPECT_EQ(seen[1].x.w, display.w);
    EXPECT_EQ(seen[1].x.h, display.h);
    EXPECT_EQ(seen[2].x.w, seen[0].x.w);  // and the window again, where it was
    EXPECT_EQ(seen[2].x.h, seen[0].x.h);
    EXPECT_EQ(seen[2].x.x, seen[0].x.x);
    EXPECT_EQ(seen[2].x.y, seen[0].x.y);
}

// ---- the renderer that fits the machine -------------------------------------------------------

TEST(SdlRenderer, ChosenFromTheMachinesFactsWithoutMakingAGlRenderer) {
    using Nodes = std::optional<std::vector<std::string>>;
    struct Case {
        const char* what;
        sdl::MachineFacts facts;
        bool gpu;
        bool warns;
    };
    auto x11 = [](std::optional<bool> direct, Nodes nodes) {
        sdl::MachineFacts f;
        f.videoDriver = "x11";
        f.xDirectRendering = direct;
        f.renderNodeDrivers = nodes;
        return f;
    };
    auto with = [](sdl::MachineFacts f, auto change) {
        change(f);
        return f;
    };
    const Nodes intel = std::vector<std::string>{"i915"}, none = std::vector<std::string>{};
    const sdl::MachineFacts desktop = x11(true, intel);
    const Case cases[] = {
        {"a desktop with an Intel GPU", desktop, true, false},
        {"Xvfb: no DRI on the server", x11(false, none), false, false},
        {"a remote X display, a GPU in the box", x11(false, intel), false, false},
        {"NVIDIA's own driver, no render node", x11(true, none), true, false},
        {"Wayland on amdgpu", with(sdl::MachineFacts{}, [](auto& f) { f.videoDriver = "wayland"; f.renderNodeDrivers = std::vector<std::string>{"amdgpu"}; }), true, false},
        {"Wayland with no GPU device", with(sdl::MachineFacts{}, [&](auto& f) { f.videoDriver = "wayland"; f.renderNodeDrivers = none; }), false, false},
        {"only a virtual GEM device", x11(true, std::vector<std::string>{"vgem"}), false, false},
        {"the dummy video driver", with(desktop, [](auto& f) { f.videoDriver = "dummy"; }), false, false},
        {"LIBGL_ALWAYS_SOFTWARE=1", with(desktop, [](auto& f) { f.libglAlwaysSoftware = "1"; }), false, false},
        {"LIBGL_ALWAYS_SOFTWARE=0", with(desktop, [](auto& f) { f.libglAlwaysSoftware = "0"; }), true, false},
        {"GALLIUM_DRIVER=llvmpipe", with(desktop, [](auto& f) { f.galliumDriver = "llvmpipe"; }), false, false},
        {"SKYHEN_RENDERER=gpu under Xvfb", with(x11(false, none), [](auto& f) { f.skyhenRenderer = "gpu"; }), true, false},
        {"SKYHEN_RENDERER=software on a desktop", with(desktop, [](auto& f) { f.skyhenRenderer = "software"; }), false, false},
        {"SKYHEN_RENDERER=fast: warned, then chosen", with(x11(false, none), [](auto& f) { f.skyhenRenderer = "fast"; }), false, true},
        {"SDL_RENDER_DRIVER=opengl under Xvfb", with(x11(false, none), [](auto& f) { f.renderDriver = "opengl"; }), true, false},
        {"SDL_RENDER_DRIVER=software", with(desktop, [](auto& f) { f.renderDriver = "software"; }), false, false},
        {"a system that says nothing", sdl::MachineFacts{}, true, false},
    };
    for (const Case& c : cases) {
        sdl::RendererChoice got = sdl::DecideRenderer(c.facts);
        EXPECT_EQ(got.gpu, c.gpu) << c.what << ": " << got.reason;
        EXPECT_FALSE(got.reason.empty()) << c.what;
        EXPECT_EQ(!got.warning.empty(), c.warns) << c.what << ": " << got.warning;
    }
    std::string warning = sdl::DecideRenderer(cases[13].facts).warning;
    EXPECT_NE(warning.find("SKYHEN_RENDERER"), std::string::npos) << warning;
    EXPECT_NE(warning.find("software or gpu"), std::string::npos) << warning;
    EXPECT_NE(warning.find("'fast'"), std::string::npos) << warning;

    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "SWR (LLVM)"})
        EXPECT_TRUE(sdl::SoftwareGlName(name)) << name;
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
                             "NVIDIA GeForce GTX 1060/PCIe/SSE2"})
        EXPECT_FALSE(sdl::SoftwareGlName(name)) << name;
}

TEST(SdlRenderer, AnUnknownOverrideIsOneLineAndTheGameStillRuns) {
    WindowRun run;
    WindowOptions o;
    o.scene = 2;
    o.frames = 2;
    int status = -1;
    std::string said;
    WithEnv("SDL_VIDEODRIVER", "dummy", [&] {
        WithEnv("SDL_AUDIODRIVER", "dummy", [&] {
            WithEnv("SKYHEN_RENDERER", "vulkan", [&] {
                ::testing::internal::CaptureStderr();
                status = RunWindow(*run.f->engine, o);
                said = ::testing::internal::GetCapturedStderr();
            });
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("SKYHEN_RENDERER: expected software or gpu, got 'vulkan'"), std::string::npos) << said;
    EXPECT_EQ(run.f->engine->frameCount(), 2);
}

// ---- pacing ---------------------------------------------------------------------------------

TEST(SdlPacing, FramesDueKeepSixtyASecondOfRealTimeAtEveryScreenRateForMinutes) {
    struct Case {
        const char* what;
        double hz;
        double jitter;    // each interval off by up to this much, either way
        int most, least;  // frames one call may run
    } cases[] = {
        {"30 Hz", 30, 0, 2, 2},        {"60 Hz", 60, 0, 1, 1},        {"60 Hz, 3 ms jitter", 60, 0.003, 1, 1},
        {"90 Hz", 90, 0, 1, 0},        {"120 Hz", 120, 0, 1, 0},      {"144 Hz", 144, 0.001, 1, 0},
        {"240 Hz", 240, 0.0005, 1, 0}, {"50 Hz", 50, 0.002, 2, 1},
    };
    for (const Case& c : cases) {
        sdl::FrameClock clock(60);
        const double minutes = 10, period = 1 / c.hz;
        long frames = 0, calls = 0;
        double t = 0;
        int most = 0, least = 99;
        while (t < minutes * 60) {
            // A zigzag of jitter that sums to nothing, as a vsync'd clock's timestamps do.
            double dt = period + (calls % 2 ? c.jitter : -c.jitter);
            t += dt;
            int due = clock.Due(dt);
            frames += due;
            most = std::max(most, due);
            least = std::min(least, due);
            ++calls;
        }
        EXPECT_NEAR(frames, 60 * t, 0.5 + 1e-6) << c.what;  // no drift, after minutes
        EXPECT_LE(most, c.most) << c.what;
        EXPECT_GE(least, c.least) << c.what;
        EXPECT_LE(std::abs(clock.owed()), clock.step() / 2 + 1e-9) << c.what;
    }

    // A stall (a hidden tab, a slow load) is not caught up beyond a few frames.
    sdl::FrameClock clock(60);
    EXPECT_EQ(clock.Due(1.0 / 60), 1);
    EXPECT_EQ(clock.Due(0.05), 3);
    EXPECT_EQ(clock.Due(2.0), sdl::FrameClock::kMostPerCall);
    EXPECT_EQ(clock.owed(), 0);
    // A call whose time went on loading counts one step, and a clock that ran backwards too.
    clock.Forgive();
    EXPECT_EQ(clock.Due(0.4), 1);
    EXPECT_EQ(clock.Due(-5), 1);
    EXPECT_EQ(clock.Due(0.001), 0);
}

// At the assist speed the game runs three of its frames for every four of real time, each still
// one step long, at any host rate; back at full speed it is 60 a second again.
TEST(SdlPacing, TheAssistSpeedRunsFortyFiveFramesASecond) {
    for (double hz : {60.0, 120.0, 30.0}) {
        sdl::FrameClock clock(60);
        clock.setSpeed(0.75);
        long frames = 0;
        for (int call = 0; call < hz * 60; ++call) frames += clock.Due(1 / hz);
        EXPECT_NEAR(frames, 45 * 60, 1) << hz << " Hz";
        EXPECT_DOUBLE_EQ(clock.step(), 1.0 / 60);
        clock.setSpeed(1);
        frames = 0;
        for (int call = 0; call < hz * 10; ++call) frames += clock.Due(1 / hz);
        EXPECT_NEAR(frames, 60 * 10, 1) << hz << " Hz";
    }
}

TEST(SdlPacing, WhenVsyncPaces) {
    EXPECT_TRUE(sdl::FramePacer::VsyncFits(60, 60));
    EXPECT_TRUE(sdl::FramePacer::VsyncFits(59, 60));
    EXPECT_FALSE(sdl::FramePacer::VsyncFits(120, 60));
    EXPECT_FALSE(sdl::FramePacer::VsyncFits(144, 60));
    EXPECT_FALSE(sdl::FramePacer::VsyncFits(0, 60));

    // A vsync that lets frames through at 144 a second is overruled.
    sdl::FramePacer pacer(60);
    pacer.setVsync(true);
    for (int i = 0; i < 30; ++i) pacer.Observe(1.0 / 144);
    EXPECT_TRUE(pacer.vsyncOverruled());
    pacer.setVsync(true);
    for (int i = 0; i < 30; ++i) pacer.Observe(1.0 / 60);
    EXPECT_FALSE(pacer.vsyncOverruled());
}

TEST(SdlPacing, TheNextFrameIsDueAPeriodAfterTheLastDeadlineAndTheHostWakesAMillisecondEarly) {
    sdl::FramePacer pacer(60);
    const uint64_t f = pacer.ticksPerSecond(), period = f / 60, ms = f / 1000;
    const double step = static_cast<double>(period) / static_cast<double>(f), early = sdl::FramePacer::kWakeEarly;
    const uint64_t t0 = 1000 * f;
    EXPECT_DOUBLE_EQ(pacer.BeginFrameAt(t0), 1.0 / 60);  // the first frame counts one step
    EXPECT_NEAR(pacer.SecondsToWake(t0), step - early, 1e-6);
    EXPECT_NEAR(pacer.SecondsToWake(t0 + 5 * ms), step - early - 0.005, 1e-6);
    EXPECT_EQ(pacer.SecondsToWake(t0 + period), 0);  // due: no sleep
    // Woken a millisecond early, the frame starts; the deadline after it does not move.
    uint64_t t1 = t0 + period - ms;
    EXPECT_NEAR(pacer.BeginFrameAt(t1), step - 0.001, 1e-6);
    EXPECT_NEAR(pacer.SecondsToWake(t1), step, 1e-6);
    // Three frames late: no hurrying to catch up, the next is a period after this one.
    uint64_t t2 = t1 + 4 * period;
    EXPECT_NEAR(pacer.BeginFrameAt(t2), 4 * step, 1e-6);
    EXPECT_NEAR(pacer.SecondsToWake(t2), step - early, 1e-6);
    // The display's vsync paces: the host does not wait at all.
    pacer.setVsync(true);
    pacer.BeginFrameAt(t2 + period);
    EXPECT_EQ(pacer.SecondsToWake(t2 + period), 0);
}

}  // namespace
}  // namespace sky

// The art baked at build time: the sizes the bake plan finds (on a fixture with one of each way
// a picture is drawn), and the game's own baked pictures, checked against the scenes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/register_all.h"
#include "platform/reflect.h"
#include "platform/sdl/qoi_decode.h"
#include "platform/sdl/sprite_cache.h"
#include "support/harness.h"
#include "tools/artbake/drawn_sizes.h"
#include "tools/artbake/qoi_encode.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A component that puts another look on its own renderer, and names art meant elsewhere.
class LookSwitch : public Component {
public:
    std::string Look, Elsewhere;
    static void Reflect(TypeBuilder<LookSwitch>& t) { SKY_FIELDS(t, Look, Elsewhere); }
};
// A component that copies a template at run time.
class SparkSpawner : public Component {
public:
    TemplateRef Spark;
    static void Reflect(TypeBuilder<SparkSpawner>& t) { SKY_FIELDS(t, Spark); }
};

const fs::path kFixture = fs::path(SKYHEN_TEST_DATA) / "art";

std::map<std::string, art::Size> NaturalSizes(const fs::path& sprites) {
    std::map<std::string, art::Size> natural;
    for (const auto& entry : fs::directory_iterator(sprites)) {
        art::Size s;
        std::string error;
        EXPECT_TRUE(art::ReadSvgSize(entry.path(), s, error)) << error;
        natural[entry.path().stem().string()] = s;
    }
    return natural;
}

TEST(ArtPlan, EachPictureIsSizedAsTheScenesDrawIt) {
    Registry registry;
    RegisterPlatformComponents(registry);
    registry.add<LookSwitch>("LookSwitch");
    registry.add<SparkSpawner>("SparkSpawner");
    auto natural = NaturalSizes(kFixture / "assets" / "sprites");
    std::map<std::string, art::Size> drawn;
    std::string error;
    ASSERT_TRUE(art::MeasureScenes(registry, kFixture, {2}, natural, drawn, error)) << error;
    std::map<std::string, art::Picture> plan;
    for (const art::Picture& p : art::PlanPictures(natural, drawn)) plan[p.name] = p;
    ASSERT_EQ(plan.size(), natural.size());

    struct Case {
        const char* name;
        int w, h;  // canvas pixels at 1x; the fixture's camera shows 64 a world unit
        const char* source;
    } cases[] = {
        // Scaled by its parent and flipped; the larger of two uses on each side (one inactive).
        {"crate", 192, 128, "drawn"},
        {"strip", 128, 256, "drawn"},       // one repeat of a material tiled 2 x 0.5
        {"bird_1", 64, 64, "drawn"},        // animation frames, on a renderer showing none yet
        {"bird_2", 64, 64, "drawn"},
        {"spark", 64, 64, "drawn"},         // a template a component copies, scaled 2
        {"tower_1", 64, 320, "drawn"},      // a template no scene names, measured in the play scene
        {"tower_2", 64, 320, "set"},        // never drawn, sized like tower_1 of its set
        {"tower_3", 50, 300, "natural"},    // of the set, but another shape
        {"flag_down", 64, 64, "drawn"},     // a look a component of the flag switches to
        {"banner", 500, 30, "natural"},     // named by that component, but not the flag's shape
        {"panel", 150, 50, "drawn"},        // a rectangle in a box scaled 0.5
        {"panel_pressed", 150, 50, "drawn"},
        {"unused", 33, 44, "natural"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(plan.count(c.name));
        const art::Picture& p = plan[c.name];
        EXPECT_EQ(p.width[0], c.w);
        EXPECT_EQ(p.height[0], c.h);
        EXPECT_EQ(p.source, c.source);
        for (size_t i = 1; i < std::size(art::kLevels); ++i) {
            EXPECT_EQ(p.width[i], c.w * art::kLevels[i]);
            EXPECT_EQ(p.height[i], c.h * art::kLevels[i]);
        }
    }
}

TEST(ArtPlan, SizesSetsAndBrokenInput) {
    struct Pixels {
        art::Size size;
        int level, w, h;
    } pixels[] = {
        {{100.4f, 50.6f}, 1, 100, 51}, {{100.4f, 50.6f}, 2, 201, 101},
        {{3000, 1000}, 2, 4096, 1365},  // shrunk evenly to the largest side
        {{0.2f, 10}, 1, 1, 10},        // never empty
    };
    for (const Pixels& p : pixels) {
        int w = 0, h = 0;
        art::PixelsAt(p.size, p.level, w, h);
        EXPECT_EQ(w, p.w) << p.size.w << " at " << p.level;
        EXPECT_EQ(h, p.h) << p.size.h << " at " << p.level;
    }
    EXPECT_EQ(art::SetOf("bg_panel_12_a"), "bg_panel_#_a");
    EXPECT_EQ(art::SetOf("sky"), "sky");

    test::TempDir dir;
    struct Svg {
        const char* root;
        float w, h;  // 0: no size
    } svgs[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' width='12.5' height='7px'>", 12.5f, 7},
        {"<svg viewBox=\"0 0 30 40\" width=\"100%\" height=\"100%\">", 30, 40},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">", 0, 0},
        {"<html>", 0, 0},
    };
    for (const Svg& s : svgs) {
        SCOPED_TRACE(s.root);
        fs::path file = dir.path() / "p.svg";
        std::ofstream(file) << s.root << "</svg>";
        art::Size size;
        std::string error;
        bool ok = art::ReadSvgSize(file, size, error);
        EXPECT_EQ(ok, s.w > 0);
        if (ok) {
            EXPECT_FLOAT_EQ(size.w, s.w);
            EXPECT_FLOAT_EQ(size.h, s.h);
        } else {
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        }
    }

    // A scene that does not load stops the plan with the loader's message.
    fs::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "scenes" / "play.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    Registry registry;
    RegisterPlatformComponents(registry);
    std::map<std::string, art::Size> drawn;
    std::string error;
    EXPECT_FALSE(art::MeasureScenes(registry, dir.path(), {2}, {}, drawn, error));
    EXPECT_NE(error.find("play.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
}

// Every kind of chunk the format has (runs, short and long runs, repeats from the index, small
// and larger steps, alpha changes), read back by the decoder the game uses.
TEST(ArtQoi, WhatIsWrittenDecodesToTheSamePixels) {
    const int w = 97, h = 23, stride = w * 4 + 8;
    std::vector<uint8_t> rgba(static_cast<size_t>(stride) * h, 0xee);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<uint8_t>(seed >> 16); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>(y) * stride + x * 4];
            uint8_t v[4];
            switch (y % 6) {
            case 0: v[0] = 10, v[1] = 20, v[2] = 30, v[3] = 255; break;                            // one long run
            case 1: v[0] = static_cast<uint8_t>(x), v[1] = static_cast<uint8_t>(x), v[2] = 5, v[3] = 255; break;  // small steps
            case 2: v[0] = static_cast<uint8_t>(x * 9), v[1] = static_cast<uint8_t>(x * 7), v[2] = static_cast<uint8_t>(x * 8), v[3] = 255; break;
            case 3: v[0] = next(), v[1] = next(), v[2] = next(), v[3] = next(); break;            // noise, alpha too
            case 4: v[0] = (x % 3) * 100, v[1] = 0, v[2] = 0, v[3] = (x % 3) ? 128 : 0; break;   // from the index
            default: v[0] = 250 + x % 6, v[1] = 3, v[2] = 255, v[3] = 255; break;               // steps that wrap
            }
            std::memcpy(p, v, 4);
        }
    std::vector<uint8_t> file = art::EncodeQoi(rgba.data(), w, h, stride);
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* got = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_EQ(got->w, w);
    ASSERT_EQ(got->h, h);
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(got->pixels) + static_cast<size_t>(y) * got->pitch,
                              &rgba[static_cast<size_t>(y) * stride], static_cast<size_t>(w) * 4),
                  0)
            << "row " << y;
    SDL_FreeSurface(got);
    EXPECT_EQ(file[12], 4);  // channels: some pixels see through
    uint8_t solid[8] = {1, 2, 3, 255, 1, 2, 3, 255};
    EXPECT_EQ(art::EncodeQoi(solid, 2, 1, 8)[12], 3);

    // The game's own decoder reads the same pixels, as 0xAARRGGBB words, into rows of any pitch.
    sdl::QoiInfo info;
    std::string error;
    ASSERT_TRUE(sdl::ReadQoiInfo(file.data(), file.size(), info, error)) << error;
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, h);
    const int pitch = (w + 3) * 4;
    std::vector<uint32_t> argb(static_cast<size_t>(pitch / 4) * h);
    sdl::QoiFacts facts;
    ASSERT_TRUE(sdl::DecodeQoi(file.data(), file.size(), info, argb.data(), pitch, facts, error)) << error;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[static_cast<size_t>(y) * stride + x * 4];
            uint32_t want = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            ASSERT_EQ(argb[static_cast<size_t>(y) * (pitch / 4) + x], want) << x << ", " << y;
        }
    EXPECT_FALSE(facts.opaque);
    EXPECT_FALSE(facts.flat);

    // One colour throughout, and opaque: said so, with the colour.
    std::vector<uint8_t> one(static_cast<size_t>(64) * 4 * 3);
    for (size_t i = 0; i < one.size(); i += 4) std::memcpy(&one[i], solid, 4);
    std::vector<uint8_t> flat = art::EncodeQoi(one.data(), 64, 3, 64 * 4);
    ASSERT_TRUE(sdl::ReadQoiInfo(flat.data(), flat.size(), info, error)) << error;
    std::vector<uint32_t> out(64 * 3);
    ASSERT_TRUE(sdl::DecodeQoi(flat.data(), flat.size(), info, out.data(), 64 * 4, facts, error)) << error;
    EXPECT_TRUE(facts.flat);
    EXPECT_TRUE(facts.opaque);
    EXPECT_EQ(facts.first, 0xff010203u);
    EXPECT_EQ(out.back(), 0xff010203u);

    // Cut short anywhere, or not a picture at all: refused with a reason, never read past.
    for (size_t n = 0; n + 8 < file.size(); n += 7) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
        cut.insert(cut.end(), {0, 0, 0, 0, 0, 0, 0, 1});  // a well-formed end, too early
        error.clear();
        bool ok = sdl::ReadQoiInfo(cut.data(), cut.size(), info, error) &&
                  sdl::DecodeQoi(cut.data(), cut.size(), info, argb.data(), pitch, facts, error);
        EXPECT_FALSE(ok) << n << " bytes";
        EXPECT_FALSE(error.empty()) << n << " bytes";
    }
    const uint8_t huge[22] = {'q', 'o', 'i', 'f', 0, 1, 0, 0, 0, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_FALSE(sdl::ReadQoiInfo(huge, sizeof huge, info, error));
    EXPECT_NE(error.find("65536 x 65536"), std::string::npos) << error;
    const uint8_t png[22] = {0x89, 'P', 'N', 'G'};
    EXPECT_FALSE(sdl::ReadQoiInfo(png, sizeof png, info, error));
}

// ---- the game's own art, as the build baked it ---------------------------------------------

struct ManifestLine {
    int w[sdl::kArtLevelCount] = {}, h[sdl::kArtLevelCount] = {};
    std::string source;
};

std::map<std::string, ManifestLine> ReadManifest(const fs::path& file) {
    std::map<std::string, ManifestLine> out;
    std::ifstream in(file);
    EXPECT_TRUE(in) << file << " is missing: the build bakes it";
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, size;
        ManifestLine m;
        fields >> name;
        for (int i = 0; i < sdl::kArtLevelCount; ++i) {
            fields >> size;
            EXPECT_EQ(std::sscanf(size.c_str(), "%dx%d", &m.w[i], &m.h[i]), 2) << line;
        }
        fields >> m.source;
        out[name] = m;
    }
    return out;
}

// Every string in a scene, template or animation file.
void StringsIn(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) out.insert(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (const auto& v : j) StringsIn(v, out);
}

TEST(BakedArt, EveryPictureTheScenesNameIsBakedAtItsDrawnSizeAndDecodes) {
    const fs::path source = SKYHEN_SOURCE_DIR, art = fs::path(SKYHEN_BINARY_DIR) / "assets" / "art";
    auto manifest = ReadManifest(art / "manifest.txt");
    std::set<std::string> svgs;
    for (const auto& entry : fs::directory_iterator(source / "assets" / "sprites"))
        if (entry.path().extension() == ".svg") svgs.insert(entry.path().stem().string());
    ASSERT_FALSE(svgs.empty());
    for (const std::string& s : svgs) EXPECT_TRUE(manifest.count(s)) << s << " has no line in the manifest";

    // Pictures a scene, template or animation names must have been found drawn (or sized by a
    // picture of their set), not left at their natural size.
    std::set<std::string> named;
    for (const fs::path& dir : {source / "scenes", source / "assets" / "anim"})
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            nlohmann::json j;
            std::ifstream in(entry.path());
            ASSERT_NO_THROW(j = nlohmann::json::parse(in)) << entry.path();
            StringsIn(j, named);
        }
    int checked = 0;
    for (const std::string& n : named) {
        if (!svgs.count(n)) continue;
        ++checked;
        EXPECT_NE(manifest[n].source, "natural") << "'" << n << "' is named by the scenes but was not found drawn";
    }
    EXPECT_GT(checked, 0);

    // Each baked file decodes at the size the manifest gives it.
    for (const auto& [name, m] : manifest)
        for (int i = 0; i < sdl::kArtLevelCount; ++i) {
            fs::path file = art / (std::to_string(sdl::kArtLevels[i]) + "x") / (name + sdl::kArtExtension);
            SDL_Surface* loaded = IMG_Load(file.c_str());
            ASSERT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
            SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
            // A picture of one colour throughout is baked as one pixel of it.
            if (s->w != 1 || s->h != 1) {
                EXPECT_EQ(s->w, m.w[i]) << file;
                EXPECT_EQ(s->h, m.h[i]) << file;
            }
            // The game's decoder reads what SDL_image reads.
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            sdl::QoiInfo info;
            sdl::QoiFacts facts;
            std::string error;
            std::vector<uint32_t> px(static_cast<size_t>(s->w) * s->h);
            ASSERT_TRUE(sdl::ReadQoiInfo(bytes.data(), bytes.size(), info, error) &&
                        sdl::DecodeQoi(bytes.data(), bytes.size(), info, px.data(), s->w * 4, facts, error))
                << file << ": " << error;
            for (int y = 0; y < s->h; ++y)
                ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                                      &px[static_cast<size_t>(y) * s->w], static_cast<size_t>(s->w) * 4),
                          0)
                    << file << " row " << y;
            SDL_FreeSurface(s);
        }
}

}  // namespace
}  // namespace sky

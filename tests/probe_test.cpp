// The outside test hook: the browser test reads a running page through it, so its answers must
// match what a headless script would dump, and its faults must come back as JSON, not crashes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/probe.h"
#include "support/harness.h"

namespace sky {
namespace {

using nlohmann::json;

TEST(Probe, DumpsWhatAScriptDumpsAtTheCurrentFrame) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(30);
    json j = json::parse(Probe(h.engine(), "dump @scene Player Character/Transform.position"));
    EXPECT_EQ(j["frame"], h.engine().frameCount());
    EXPECT_EQ(j["@scene"], 2);
    ASSERT_TRUE(j["Player Character/Transform.position"].is_array());
    EXPECT_FLOAT_EQ(j["Player Character/Transform.position"][1].get<float>(),
                    h.Find("Player Character")->position().y);
}

TEST(Probe, GivesTheCanvasRectangleOfAControl) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(2);
    json j = json::parse(Probe(h.engine(), "rect Canvas/Jump Button"));
    ASSERT_FALSE(j.contains("error")) << j.dump();
    auto r = h.Find("Canvas/Jump Button")->Get<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(j["x"].get<float>(), r.x);
    EXPECT_FLOAT_EQ(j["h"].get<float>(), r.h);
    EXPECT_GT(r.w, 0);
    EXPECT_TRUE(j["active"].get<bool>());
    EXPECT_TRUE(j.contains("interactable"));
}

TEST(Probe, FaultsComeBackAsJsonErrors) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    for (const char* q : {"", "jump", "rect Nobody Here", "rect Player Character", "dump Nobody/Transform.position",
                          "dump Player Character/Player.NoSuchField", "dump \"unterminated"}) {
        json j = json::parse(Probe(h.engine(), q));
        EXPECT_TRUE(j.contains("error")) << "query '" << q << "' gave " << j.dump();
    }
}

}  // namespace
}  // namespace sky

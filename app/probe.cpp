/*
 * Answers one text query about the running engine with JSON text. The first space splits the verb
 * from its argument: dump goes to DumpNow, while rect looks the object up in the world. Failures
 * found on the way become an object with an error field.
 */
#include "app/probe.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/headless/runner.h"
#include "platform/ui.h"

namespace sky {

namespace {

std::string Error(const std::string& what) { return nlohmann::json{{"error", what}}.dump(); }

// The result is a view into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Probe(Engine& engine, std::string_view query) {
    query = Trim(query);
    auto space = query.find(' ');
    // With no space, npos takes the whole query as the verb: "dump" alone leaves rest empty.
    std::string_view verb = query.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(query.substr(space + 1));
    if (verb == "dump") {
        std::string error;
        std::string line = DumpNow(engine, rest, error);
        if (!error.empty()) return Error(error);
        // Copied into a string because the trimmed view points into line, which dies on return.
        return std::string(Trim(line));
    }
    if (verb == "rect") {
        GameObject* obj = engine.world().FindPath(rest).get();
        if (!obj) return Error("no object named '" + std::string(rest) + "'");
        auto* rt = obj->Get<RectTransform>();
        if (!rt) return Error("object '" + std::string(rest) + "' has no component 'RectTransform'");
        RectTransform::Rect r = rt->canvasRect();
        nlohmann::json j{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}, {"active", obj->activeInHierarchy()}};
        // The key is left out for an object without a Button.
        if (auto* b = obj->Get<Button>()) j["interactable"] = b->interactable && b->enabled;
        return j.dump();
    }
    return Error("unknown query '" + std::string(verb) + "' (expected dump or rect)");
}

}  // namespace sky

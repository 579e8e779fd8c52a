// Scene and template files: parsing, validation and building objects from them.
//
// The loader works on one world with one registry of component types, and keeps the templates
// it has read; each engine owns one (Engine::loader()). It knows nothing of the engine itself.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object.h"
#include "platform/scenes.h"

namespace sky {

class World;
class Registry;

struct TemplateData {
    std::string name;
    std::filesystem::path file;
    nlohmann::json root;  // an object spec
    uint32_t engine = 0;  // the engine whose loader read it; a copy is made there only
};

// Reads a JSON file; on failure returns false and sets `error` to "file:line: what".
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

class Loader {
public:
    // `contentRoot` holds scenes/ (and scenes/templates/); `logOnce` hears errors met while
    // copying templates at run time. `engine` stamps the templates this loader gives out.
    Loader(World& world, Registry& registry, std::filesystem::path contentRoot, uint32_t engine,
           std::function<void(const std::string&)> logOnce);
    ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Builds the scene of `file` into the world. On any error nothing of it stays and `error`
    // names the file, the object and the field. On success the previous scene's objects (all but
    // survivors) are destroyed and the new ones are woken.
    bool BuildScene(const std::filesystem::path& file, std::string& error);

    // Loads (and validates, once) a template by name from scenes/templates/<name>.json.
    TemplateRef LoadTemplate(const std::string& name, std::string& error);

    // A copy of the template, woken. Errors are logged once and give an empty handle, and so
    // does a template of another engine (a programmer's mistake, also an assertion).
    ObjectRef Instantiate(const TemplateRef& t, const Vec3* position, ObjectRef parent);

    World& world() { return world_; }
    Registry& registry() { return registry_; }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    // Whether an error message comes from inside a template file (and so names it already).
    bool NamesATemplateFile(const std::string& error) const;

private:
    World& world_;
    Registry& registry_;
    const std::filesystem::path contentRoot_;
    const uint32_t engine_;
    std::function<void(const std::string&)> logOnce_;
    std::unordered_map<std::string, std::shared_ptr<const TemplateData>> templates_;
    std::vector<std::string> loading_;  // the templates being checked, outermost first
};

}  // namespace sky

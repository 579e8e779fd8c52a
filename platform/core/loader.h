// Scene and template files: parsing, validation and building objects from them.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/object.h"
#include "platform/scenes.h"

namespace sky {

class Engine;

struct TemplateData {
    std::string name;
    std::filesystem::path file;
    nlohmann::json root;  // an object spec
};

// Reads a JSON file; on failure returns false and sets `error` to "file:line: what".
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

// Builds the scene of `file` into the engine's world. On any error nothing of it stays and
// `error` names the file, the object and the field. On success the previous scene's objects
// (all but survivors) are destroyed and the new ones are woken.
bool BuildScene(Engine& e, const std::filesystem::path& file, std::string& error);

// Loads (and validates, once) a template by name from scenes/templates/<name>.json.
TemplateRef LoadTemplate(Engine& e, const std::string& name, std::string& error);

// A copy of the template, woken. Errors are logged once and give an empty handle.
ObjectRef InstantiateTemplate(Engine& e, const TemplateRef& t, const Vec3* position, ObjectRef parent);

}  // namespace sky

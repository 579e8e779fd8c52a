// Set-up lookups by object name, shared by the pick-up and score components.
#pragma once
#include <string_view>

#include "platform/object.h"

namespace game {

// The component T on the scene object of that name; empty when either is missing.
template <class T>
sky::Ref<T> FindComponentOn(std::string_view objectName) {
    if (sky::GameObject* obj = sky::Objects::Find(objectName).get()) return obj->GetRef<T>();
    return {};
}

}  // namespace game

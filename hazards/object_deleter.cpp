/*
 * Compares the tag of each object that enters with fixed names, matched exactly, and deactivates
 * the object on a match.
 */
#include "hazards/object_deleter.h"

namespace game {

void ObjectDeleter::OnTriggerEnter2D(sky::GameObject& other) {
    const std::string& tag = other.tag();
    if (tag == "Obstacles" || tag == "Enemy" || tag == "Obstacles2" || tag == "Enemy2") other.SetActive(false);
    if (tag == "Item1" || tag == "Item2" || tag == "Item3" || tag == "SPItem" || tag == "LifeItem")
        other.SetActive(false);
}

}  // namespace game

// A marker for item-removal areas; it carries no data and does nothing by itself.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class ItemDelete : public sky::Component {
public:
    static void Reflect(sky::TypeBuilder<ItemDelete>&) {}
};

}  // namespace game

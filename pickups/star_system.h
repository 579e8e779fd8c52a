// The result panel's star rating: a star for 5000 points, one for five golden eggs, one for
// at most two hits. A star once earned stays for the rest of the scene.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class GameManeger;

class StarSystem : public sky::Component {
public:
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    sky::ObjectRef Star1;
    sky::ObjectRef Star2;
    sky::ObjectRef Star3;
    bool StarCheck1 = false;  // the star is still open to be awarded
    bool StarCheck2 = false;
    bool StarCheck3 = false;
    int StarCount = 0;
    sky::Ref<sky::Text> FinalScore;
    float GoldEggCount = 0;
    sky::Ref<sky::Text> GoldEggCountText;
    int HitCount = 0;
    sky::Ref<sky::Text> HitCountText;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<StarSystem>& t);
};

}  // namespace game

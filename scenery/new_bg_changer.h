// A stage gate. When the chicken flies through it the run moves to the Normal or Hard stage,
// the stage reached is recorded, and the city and building backgrounds fade out to the sky and
// back in with the next picture set: fading from 1 s after the passage, changed and coming
// back from 3 s, and the gate is gone at 5 s.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "run/run_fwd.h"

namespace game {

class AchievementCounter;

class NewBGChanger : public sky::Component {
public:
    static constexpr float kFadeInAfter = 1.f;
    static constexpr float kChangeAfter = 3.f;
    static constexpr float kEndAfter = 5.f;

    bool Easy = false;
    bool Normal = false;
    bool Hard = false;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::AchievementCounter> AchievementCounter;  // found at start
    bool BackGround1 = false;
    bool BackGround2 = false;
    bool BackGround3 = false;
    sky::Ref<sky::SpriteRenderer> BG;
    sky::Ref<sky::SpriteRenderer> BG2;
    sky::Ref<sky::SpriteRenderer> BulidngBG1;
    sky::Ref<sky::SpriteRenderer> BulidngBG2;
    sky::Ref<sky::SpriteRenderer> BulidngBG3;
    std::string City1;  // sprite names of the three picture sets
    std::string City2;
    std::string City3;
    std::string Buliding1;
    std::string Buliding2;
    std::string Buliding3;
    int CycleNumber = 0;
    float movespeed = 0;
    float movespeed3 = 0;
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    bool GameStart = false;
    float ChangeDelayTime = 0;
    float ChangeTime = 0;
    float CountTime = 0;  // seconds since the chicken passed
    bool CanCountTime = false;
    float Red = 0;
    float Green = 0;
    float Blue = 0;
    bool FadeIn = false;
    bool FadeOut = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::GameObject& other) override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<NewBGChanger>& t);

private:
    void ShowPictureSet();
    void ApplyTint();
};

}  // namespace game

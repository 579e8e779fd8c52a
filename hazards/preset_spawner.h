// A trigger that switches on the hand-made sections it is set up for when the chicken reaches it.
#pragma once
#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class PresetSpawner : public sky::Component {
public:
    sky::Ref<game::Player> Player;  // references and tuning kept for the scenes; nothing reads them
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    float DelayTime = 0;
    bool DealyOK = false;
    float movespeed = 0;
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    float movespeed3 = 0;
    bool GameStart = false;
    bool Preset1 = false, Preset2 = false, Preset3 = false, Preset4 = false, Preset5 = false,
         Preset6 = false, Preset7 = false, Preset8 = false, Preset9 = false, Preset10 = false,
         Preset11 = false, Preset12 = false, Preset13 = false, Preset14 = false, Preset15 = false,
         Preset16 = false, Preset17 = false, Preset18 = false;
    sky::ObjectRef PresetA, PresetB, PresetC, PresetD, PresetE, PresetF, PresetG, PresetH, PresetI,
        PresetJ, PresetK, PresetL, PresetM, PresetN, PresetO, PresetP, PresetQ, PresetR;

    static constexpr int kSections = 18;

    void Start() override;
    void Update() override {}
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<PresetSpawner>& t);

private:
    MemoryPool Mpool;  // never filled
};

}  // namespace game

// A plainer games-service manager: signs in when its scene starts and keeps the result of the
// last attempt in bLogin. No scene needs it today; it is kept for scenes that want sign-in
// without the main menu's manager. One instance survives scene loads.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GPGSMng : public sky::Component {
public:
    // The surviving instance (one per engine); reads empty once its object is gone.
    static inline const sky::SingleInstance<GPGSMng> Instance;

    bool bLogin = false;  // the result of the last sign-in attempt

    GPGSMng() = default;

    void Awake() override;
    void Start() override;

    void InitGPGS();
    void LoginGPGS();
    void LoginCallbackGPGS(bool result);

    static void Reflect(sky::TypeBuilder<GPGSMng>& t);
};

}  // namespace game

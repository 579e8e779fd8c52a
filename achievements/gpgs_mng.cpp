#include "achievements/gpgs_mng.h"

#include "platform/games_service.h"

namespace game {

void GPGSMng::Awake() {
    Instance.Claim(*this);
}

void GPGSMng::Start() {
    InitGPGS();
    LoginGPGS();
}

// The local client keeps saved games whatever it is told and has no debug logging, so
// configuring it comes down to activating it.
void GPGSMng::InitGPGS() {
    bLogin = false;
    sky::GamesService::Get().Activate();
}

void GPGSMng::LoginGPGS() {
    auto& service = sky::GamesService::Get();
    if (service.IsAuthenticated()) return;
    sky::Ref<GPGSMng> self(this);
    service.Authenticate([self](bool result) {
        if (GPGSMng* m = self.get()) m->LoginCallbackGPGS(result);
    });
}

void GPGSMng::LoginCallbackGPGS(bool result) { bLogin = result; }

void GPGSMng::Reflect(sky::TypeBuilder<GPGSMng>& t) {
    SKY_FIELDS(t, bLogin);
    SKY_OPS(t, InitGPGS, LoginGPGS, LoginCallbackGPGS);
}

}  // namespace game

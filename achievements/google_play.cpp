/*
 * Passes sign-in, sign-out and the achievements screen on to the games service. Start activates
 * the service before asking for a sign-in, and the login button repeats only the second step. The
 * answer arrives through a callback that stores it in bLogin, whereas GetTokens asks the service
 * itself whether the player is signed in.
 */
#include "achievements/google_play.h"

#include "platform/games_service.h"

namespace game {

void GooglePlay::Awake() {
    Instance.Claim(*this);
}

void GooglePlay::Start() {
    InitGPGS();
    LoginGPGS();
}

void GooglePlay::InitGPGS() {
    bLogin = false;
    sky::GamesService::Get().Activate();
}

void GooglePlay::LoginGPGS() {
    auto& service = sky::GamesService::Get();
    if (service.IsAuthenticated()) return;
    // The callback holds a reference instead of the raw this pointer, so an answer that comes
    // after the manager is gone is dropped.
    sky::Ref<GooglePlay> self(this);
    service.Authenticate([self](bool result) {
        if (GooglePlay* m = self.get()) m->LoginCallbackGPGS(result);
    });
}

void GooglePlay::LoginCallbackGPGS(bool result) { bLogin = result; }

std::optional<std::string> GooglePlay::GetTokens() const {
    auto& service = sky::GamesService::Get();
    if (!service.IsAuthenticated()) return std::nullopt;
    return service.GetIdToken();
}

void GooglePlay::OnBtnLoginClicked() { LoginGPGS(); }

void GooglePlay::OnBtnLogoutClicked() { sky::GamesService::Get().SignOut(); }

void GooglePlay::AuthenticateCallback(bool sucess) { (void)sucess; }

void GooglePlay::ShowGooglePlayAchievements() { sky::GamesService::Get().ShowAchievementsUI(); }

void GooglePlay::Reflect(sky::TypeBuilder<GooglePlay>& t) {
    SKY_FIELDS(t, bWaitingForAuth, bLogin);
    SKY_OPS(t,
        InitGPGS, LoginGPGS, LoginCallbackGPGS, OnBtnLoginClicked, OnBtnLogoutClicked, AuthenticateCallback,
        ShowGooglePlayAchievements);
}

}  // namespace game

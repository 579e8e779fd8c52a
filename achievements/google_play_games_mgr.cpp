#include "achievements/google_play_games_mgr.h"

#include "platform/games_service.h"

namespace game {

void GooglePlayGamesMgr::Awake() {
    Instance.Claim(*this);
}

void GooglePlayGamesMgr::Start() {
    Initialize();
    SignInToGooglePlay();
}

// The local client has no debug logging to switch off; activation is all it needs.
void GooglePlayGamesMgr::Initialize() { sky::GamesService::Get().Activate(); }

void GooglePlayGamesMgr::SignInToGooglePlay() {
    if (Authenticated() || _authenticating) return;
    // Set before the request so that a second press while the answer is pending returns at the
    // check above.
    _authenticating = true;
    // The answer comes on a later frame; by then this manager may be gone.
    sky::Ref<GooglePlayGamesMgr> self(this);
    sky::GamesService::Get().Authenticate([self](bool success) {
        GooglePlayGamesMgr* m = self.get();
        if (!m) return;
        // Cleared on failure as well as success; otherwise one failed attempt would block every
        // later one.
        m->_authenticating = false;
        // A failed attempt leaves `login` unchanged.
        if (success) m->login = true;
    });
}

bool GooglePlayGamesMgr::Authenticated() const { return sky::GamesService::Get().IsAuthenticated(); }

void GooglePlayGamesMgr::SignInGooglePlayButton() {
    Initialize();
    SignInToGooglePlay();
}

void GooglePlayGamesMgr::SignOutFromGooglePlay() {
    sky::GamesService::Get().SignOut();
    login = false;
}

void GooglePlayGamesMgr::ShowGooglePlayAchievements() {
    // While signed out the press does nothing; it does not start a sign-in.
    if (Authenticated()) sky::GamesService::Get().ShowAchievementsUI();
}

void GooglePlayGamesMgr::ShowLeaderboardUI() {
    if (Authenticated()) sky::GamesService::Get().ShowLeaderboardUI();
}

void GooglePlayGamesMgr::Reflect(sky::TypeBuilder<GooglePlayGamesMgr>& t) {
    SKY_FIELDS(t, login, _authenticating);
    SKY_OPS(t,
        Initialize, SignInToGooglePlay, SignInGooglePlayButton, SignOutFromGooglePlay,
        ShowGooglePlayAchievements, ShowLeaderboardUI);
}

}  // namespace game

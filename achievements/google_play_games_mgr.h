// The games-service manager the main menu talks to: signs in once per application start,
// and serves the menu's sign-in, sign-out, achievements and leaderboard buttons. One instance
// survives scene loads.
#pragma once
#include <map>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GooglePlayGamesMgr : public sky::Component {
public:
    // The surviving instance (one per engine); reads empty once its object is gone.
    static inline const sky::SingleInstance<GooglePlayGamesMgr> Instance;

    bool login = false;            // signed in; only a sign-out clears it
    bool _authenticating = false;  // a sign-in request is outstanding
    std::map<std::string, bool> _unlockedAchievements;
    std::map<std::string, int> _pendingIncrements;

    GooglePlayGamesMgr() = default;

    void Awake() override;
    void Start() override;

    void Initialize();
    void SignInToGooglePlay();
    bool Authenticated() const;
    void SignInGooglePlayButton();
    void SignOutFromGooglePlay();
    void ShowGooglePlayAchievements();
    void ShowLeaderboardUI();

    static void Reflect(sky::TypeBuilder<GooglePlayGamesMgr>& t);
};

}  // namespace game

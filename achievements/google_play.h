// The games-service manager with buttons of its own: sign-in and sign-out, the achievements
// screen, and the player's identity token. Signs in when its scene starts, like GPGSMng.
// One instance survives scene loads.
#pragma once
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class GooglePlay : public sky::Component {
public:
    // The surviving instance (one per engine); reads empty once its object is gone.
    static inline const sky::SingleInstance<GooglePlay> Instance;

    bool bWaitingForAuth = false;
    bool bLogin = false;  // the result of the last sign-in attempt; sign-out leaves it

    GooglePlay() = default;

    void Awake() override;
    void Start() override;

    void InitGPGS();
    void LoginGPGS();
    void LoginCallbackGPGS(bool result);
    // The signed-in player's identity token, or nothing while signed out. Never log it.
    std::optional<std::string> GetTokens() const;
    void OnBtnLoginClicked();
    void OnBtnLogoutClicked();
    void AuthenticateCallback(bool sucess);
    void ShowGooglePlayAchievements();

    static void Reflect(sky::TypeBuilder<GooglePlay>& t);
};

}  // namespace game

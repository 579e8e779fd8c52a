/*
 * Enters the menu component classes in the registry it is given, each under a string name. It is a
 * single flat function with no state of its own, and the includes above it supply the classes it
 * names.
 */
#include "menus/components.h"

#include "menus/cut_scene.h"
#include "menus/cut_scene_ani_time.h"
#include "menus/ending.h"
#include "menus/ending_bg.h"
#include "menus/ending_text.h"
#include "menus/game_clear_screen.h"
#include "menus/game_clear_system.h"
#include "menus/game_over_screen.h"
#include "menus/leaderboard_name.h"
#include "menus/leaderboard_screen.h"
#include "menus/leaderboard_verdict.h"
#include "menus/main_menu.h"
#include "menus/main_menu_cam.h"
#include "menus/main_menu_cam2.h"
#include "menus/main_menu_chicken.h"
#include "menus/main_menu_reset.h"
#include "menus/main_menu_ufo.h"
#include "menus/options_panel.h"
#include "menus/new_best_moment.h"
#include "menus/opening_story.h"
#include "menus/pop_in.h"
#include "menus/scene_changer.h"
#include "menus/show_while.h"
#include "menus/scroll_fade.h"
#include "menus/tutorial_card.h"
#include "platform/reflect.h"

namespace sky {

// Each string repeats its class name without the namespace. Code can look a component up by such a
// string, as GameClearSystem does for BGSpawner, so a name changed here must also be changed
// wherever it is used. A new menu component needs both its include and its own entry here.
void RegisterMenuComponents(Registry& r) {
    r.add<game::MainMenu>("MainMenu");
    r.add<game::MainMenuCam>("MainMenuCam");
    r.add<game::MainMenuCam2>("MainMenuCam2");
    r.add<game::MainMenuChicken>("MainMenuChicken");
    r.add<game::MainMenuReset>("MainMenuReset");
    r.add<game::MainMenuUFO>("MainMenuUFO");
    r.add<game::GameOverScreen>("GameOverScreen");
    r.add<game::GameClearSystem>("GameClearSystem");
    r.add<game::GameClearScreen>("GameClearScreen");
    r.add<game::SceneChanger>("SceneChanger");
    r.add<game::CutScene>("CutScene");
    r.add<game::CutSceneAniTime>("CutSceneAniTime");
    r.add<game::Ending>("Ending");
    r.add<game::EndingBG>("EndingBG");
    r.add<game::EndingText>("EndingText");
    r.add<game::OptionsPanel>("OptionsPanel");
    r.add<game::ShowWhile>("ShowWhile");
    r.add<game::TutorialCard>("TutorialCard");
    r.add<game::NewBestMoment>("NewBestMoment");
    r.add<game::PopIn>("PopIn");
    r.add<game::OpeningStory>("OpeningStory");
    r.add<game::ScrollFade>("ScrollFade");
    r.add<game::LeaderboardScreen>("LeaderboardScreen");
    r.add<game::LeaderboardName>("LeaderboardName");
    // The one entry whose header is not named after its class: it comes from
    // menus/leaderboard_verdict.h.
    r.add<game::RunVerdict>("RunVerdict");
}

}  // namespace sky

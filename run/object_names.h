// The names of the scene objects that components look up or recognise at run time. The scenes
// give these objects their names; code spells them only through this list, so a typo is a
// compile error instead of a reference that quietly stays empty.
#pragma once
#include <string_view>

namespace game::names {

// Run control: carries GameManeger and PauseSystem.
inline constexpr std::string_view kGameManager = "Game Manager";
// The chicken, carrying Player (its tag is "Player").
inline constexpr std::string_view kPlayerCharacter = "Player Character";
// The start count, carrying Countdown.
inline constexpr std::string_view kCountdownSystem = "Countdown System";
inline constexpr std::string_view kScoreManager = "Score Manager";
inline constexpr std::string_view kSceneChanger = "Scene Changer";
// The play scene's AchievementCounter.
inline constexpr std::string_view kAchievementCounter = "Achievement Counter";
// The surviving AchievementSystem2.
inline constexpr std::string_view kAchievementSystem = "Achievement System";
// The surviving GooglePlayGamesMgr.
inline constexpr std::string_view kGPGSManager = "GPGS Manager";
// The main menu, carrying MainMenu.
inline constexpr std::string_view kCanvas = "Canvas";
// The first chicken icon of the life display.
inline constexpr std::string_view kLife1 = "Life 1";
// The fading enemy that Enemy2Distance watches.
inline constexpr std::string_view kEnemy2 = "Enemy 2";
// The area that sends a waiting Enemy on its way.
inline constexpr std::string_view kEnemySpeedBoostArea = "Enemy Speed Boost Area";

}  // namespace game::names

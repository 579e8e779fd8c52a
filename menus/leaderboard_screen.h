// The leaderboard screen of the main menu: the boards of the games service (all time, today's
// run, the UFO stage), the player's own rank, and a seal on every score the service replayed and
// computed itself. Without an online service it shows the best score kept on this device. Its
// rows are copies of a template made afresh when the board changes; the list scrolls like the
// awards panel (an AchievementScroll over the rows, with the wheel and a dragging finger).
// The games service's own "show the leaderboard" request opens it too.
#pragma once
#include <string>

#include "platform/games_service.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class AchievementScroll;
class MainMenu;

class LeaderboardScreen : public sky::Component {
public:
    sky::ObjectRef Panel;        // shown while the screen is open
    sky::ObjectRef Content;      // parent of the rows (the scrolled list's content)
    sky::Ref<game::AchievementScroll> List;
    sky::TemplateRef RowTemplate;
    sky::Ref<sky::Text> YouText;     // the player's own place
    sky::Ref<sky::Text> StatusText;  // loading, unreachable, an empty board
    sky::Ref<sky::Text> NoteText;    // what the board is, under the list
    sky::ObjectRef AllTimeTab, TodayTab, UfoTab;
    sky::ObjectRef PlayTodayButton;
    sky::Ref<game::MainMenu> Menu;   // today's run leaves through the menu's departure
    sky::ObjectRef Options;          // the options panel: the board gives way to it
    std::string Mode = "main";       // the board shown: main, daily or ufo
    float RowHeight = 72;            // canvas px from one row to the next
    float RefreshTime = 30;          // while open, the board is asked for again this often (s)

    void Update() override;

    void Open();
    void Close();
    void ShowAllTime();
    void ShowToday();
    void ShowUfo();
    void PlayToday();

    static void Reflect(sky::TypeBuilder<LeaderboardScreen>& t);

private:
    void Choose(const std::string& mode);
    void Rebuild(const sky::BoardView& view);
    void Refresh();
    std::string Signature(const sky::BoardView& view) const;

    std::string shown_;        // what the rows show now
    float sinceRefresh_ = 0;
};

}  // namespace game

/*
 * Shows one board of the games service at a time and keeps it fresh while its panel is open.
 * Choosing a tab sets Mode, forgets what the rows show and asks for the board; Update then reads
 * the service's view each frame and rebuilds the rows only when their signature changes. The
 * texts, tabs and the button for today's run are set every frame instead, since they can change
 * while the entries stay the same.
 */
#include "menus/leaderboard_screen.h"

#include <string_view>

#include "achievements/achievement_scroll.h"
#include "menus/leaderboard_text.h"
#include "menus/main_menu.h"
#include "platform/fields.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "run/play_rules.h"

namespace game {

namespace {

// Looks at direct children only and returns the first with that name, or null; the callers skip a
// part the row lacks.
sky::GameObject* Child(sky::GameObject& row, std::string_view name) {
    for (const sky::ObjectRef& c : row.children())
        if (sky::GameObject* o = c.get(); o && o->name() == name) return o;
    return nullptr;
}

void SetText(sky::GameObject& row, std::string_view child, const std::string& text) {
    if (sky::GameObject* o = Child(row, child))
        if (auto* t = o->Get<sky::Text>()) t->text = text;
}

void SetSprite(sky::GameObject* o, const std::string& sprite) {
    if (!o) return;
    if (auto* i = o->Get<sky::Image>()) i->sprite = sprite;
}

const char* PlateFor(int rank) {
    switch (rank) {
    case 1: return "board_rank_gold";
    case 2: return "board_rank_silver";
    case 3: return "board_rank_bronze";
    default: return nullptr;
    }
}

}  // namespace

void LeaderboardScreen::Update() {
    sky::GamesService& g = sky::GamesService::Get();
    // The service's own leaderboard screen is this one, here in the menu.
    if (g.overlay() == "leaderboard") {
        g.CloseOverlay();
        Open();
    }
    sky::GameObject* panel = Panel.get();
    if (!panel || !panel->activeInHierarchy()) return;
    if (sky::GameObject* o = Options.get(); o && o->activeInHierarchy()) {
        Close();
        return;
    }
    // Unscaled time keeps the refresh interval independent of the game's time scale.
    sinceRefresh_ += sky::Time::unscaledDeltaTime();
    if (sinceRefresh_ >= RefreshTime) Refresh();

    const sky::BoardView view = g.Board(Mode);
    if (std::string s = Signature(view); s != shown_) {
        shown_ = s;
        Rebuild(view);
    }
    const board_text::Lines lines = board_text::Describe(view, Mode, g.Online());
    if (auto* t = YouText.get()) t->text = lines.you;
    if (auto* t = StatusText.get()) t->text = lines.status;
    if (auto* t = NoteText.get()) t->text = lines.note;
    SetSprite(AllTimeTab.get(), Mode == "main" ? "board_tab_alltime_on" : "board_tab_alltime_off");
    SetSprite(TodayTab.get(), Mode == "daily" ? "board_tab_today_on" : "board_tab_today_off");
    SetSprite(UfoTab.get(), Mode == "ufo" ? "board_tab_ufo_on" : "board_tab_ufo_off");
    play_rules::Show(PlayTodayButton, Mode == "daily" && g.Online() && g.IsAuthenticated());
}

// Joins all that a row displays, so a new rank, name, score, owner or seal forces a rebuild. Mode
// comes first so that two boards with equal entries still differ. Anything new drawn in a row must
// be added here, or its change would not show.
std::string LeaderboardScreen::Signature(const sky::BoardView& view) const {
    std::string s = Mode;
    for (const auto& e : view.entries)
        s += "|" + std::to_string(e.rank) + ":" + e.name + ":" + std::to_string(e.score) + (e.mine ? "m" : "") +
             (e.verified ? "v" : "");
    return s;
}

// Replaces all rows and returns the list to the top, so a refresh that changes an entry also
// resets the scroll. Rows are destroyed while walking a copy of the child list, which keeps the
// loop independent of changes to the original.
void LeaderboardScreen::Rebuild(const sky::BoardView& view) {
    sky::GameObject* content = Content.get();
    if (!content) return;
    // Copies go at once (their handles read empty), and new ones take their place.
    for (const sky::ObjectRef& row : std::vector<sky::ObjectRef>(content->children())) sky::Objects::Destroy(row);
    if (!RowTemplate) return;
    for (size_t i = 0; i < view.entries.size(); ++i) {
        const sky::BoardEntry& e = view.entries[i];
        sky::ObjectRef copy = sky::Scenes::Instantiate(RowTemplate, content->position(), Content);
        sky::GameObject* row = copy.get();
        if (!row) return;
        sky::Vec3 p = row->localPosition();
        p.x = 0;
        // With 10 visible rows of 72 px, row 0 sits at 360 - 36 = 324, row 1 at 252 and row 9 at
        // -324; later rows fall below the window.
        p.y = board_text::RowY(i, RowHeight, List.get() ? static_cast<float>(List.get()->VisibleRows) : 10.f);
        row->setLocalPosition(p);
        SetSprite(row, e.mine ? "board_row_mine" : "board_row");
        // Only a verified score earns a plate: an entry still being checked gets none even at rank
        // 1.
        const char* plate = e.verified ? PlateFor(e.rank) : nullptr;
        if (sky::GameObject* o = Child(*row, "Board Rank Plate")) {
            o->SetActive(plate != nullptr);
            if (plate) SetSprite(o, plate);
        }
        SetText(*row, "Board Rank", e.rank > 0 ? std::to_string(e.rank) : std::string("-"));
        SetText(*row, "Board Name", e.verified ? e.name : e.name + " (checking)");
        SetText(*row, "Board Score", board_text::Thousands(e.score));
        if (sky::GameObject* seal = Child(*row, "Board Verified")) seal->SetActive(e.verified);
    }
    if (auto* list = List.get()) list->ScrollTop();
}

void LeaderboardScreen::Refresh() {
    // Restarting the wait here means that a tab choice also puts off the next timed refresh by a
    // full RefreshTime.
    sinceRefresh_ = 0;
    sky::GamesService::Get().RefreshBoard(Mode);
}

void LeaderboardScreen::Choose(const std::string& mode) {
    Mode = mode;
    // With the signature cleared, the next Update rebuilds the rows even when the same tab is
    // chosen again, which also scrolls the list to the top.
    shown_.clear();
    Refresh();
}

void LeaderboardScreen::Open() {
    play_rules::Show(Panel, true);
    Choose(Mode.empty() ? "main" : Mode);
}

void LeaderboardScreen::Close() { play_rules::Show(Panel, false); }

void LeaderboardScreen::ShowAllTime() { Choose("main"); }
void LeaderboardScreen::ShowToday() { Choose("daily"); }
void LeaderboardScreen::ShowUfo() { Choose("ufo"); }

void LeaderboardScreen::PlayToday() {
    sky::GamesService& g = sky::GamesService::Get();
    if (!g.Online()) return;
    // The service must know the kind of run before the menu starts its departure. From there
    // today's run leaves the way a normal one does, through MainMenu::NormalMode and its
    // countdown.
    g.ChooseNextRun("daily");
    Close();
    if (auto* m = Menu.get()) m->NormalMode();
}

void LeaderboardScreen::Reflect(sky::TypeBuilder<LeaderboardScreen>& t) {
    SKY_FIELDS(t, Panel, Content, List, RowTemplate, YouText, StatusText, NoteText, AllTimeTab, TodayTab, UfoTab,
               PlayTodayButton, Menu, Options, Mode, RowHeight, RefreshTime);
    SKY_OPS(t, Open, Close, ShowAllTime, ShowToday, ShowUfo, PlayToday);
}

}  // namespace game

/*
 * Draws the games service's awards and best-score screens, and short fading notices, over the game
 * through the scene renderer. DrawServiceOverlay asks the service which overlay is up and hands
 * over to one of two screens, which both lay down the dimmed backdrop and panel first and then
 * place their own rows on it. Nothing is kept between calls: awards, reports and scores are read
 * from the service on each draw. Layout is in canvas units throughout.
 */
#include "platform/sdl/overlays.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "platform/core/local_games_service.h"
#include "platform/games_service.h"
#include "platform/render.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/types.h"

namespace sky::sdl {

namespace {
// The palette of STYLE.md.
constexpr Color kPlum{0.169f, 0.129f, 0.251f, 1};
constexpr Color kMuted{0.54f, 0.51f, 0.59f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGoldText{0.72f, 0.48f, 0.02f, 1};
constexpr Color kBlue{0.18f, 0.47f, 0.78f, 1};

// The panel covers x 30 to 670 and y 60 to 1220. Many positions below are plain canvas numbers
// chosen to fit inside it (columns at 56 and 356, first rows at 230 and 250), so moving or
// resizing the panel means adjusting those too.
constexpr float kPanelX = 30, kPanelY = 60, kPanelW = 640, kPanelH = 1160;
// The smallest text: 22 canvas px (em) is 11 CSS px on a 360 px wide phone, 13 at 412.
constexpr float kSmallText = 22;

// Must run before a screen draws its contents, since the dimming and the panel picture paint over
// whatever is already there.
void Panel(SceneRenderer& r, const std::string& heading) {
    r.FillCanvas(0, 0, Render::kCanvasWidth, Render::kCanvasHeight, Color{0.1f, 0.06f, 0.18f, 0.72f});
    r.SpriteCanvas("overlay_panel", kPanelX, kPanelY, kPanelW, kPanelH);
    // The banner of the panel picture: 560 x 110 from (40, 10) inside it.
    r.TextCanvas(heading, kPanelX + 40, kPanelY + 10, 560, 110, 62, kWhite, Align::Center, false, kPlum, true, true);
    r.TextCanvas("Tap or press Escape to close", kPanelX, kPanelY + kPanelH - 70, kPanelW, 40, kSmallText, kMuted,
                 Align::Center, false, Color{0, 0, 0, 0}, false);
}

void Achievements(SceneRenderer& r, GamesService& g) {
    const auto& list = g.Achievements();
    std::map<std::string, AchievementReport> reported;
    // Indexed by id for the lookups below; if an id is reported twice, the later report wins.
    for (auto& rep : g.Reports()) reported[rep.id] = rep;
    int unlocked = 0;
    // Counts over the list, not the reports, so a report whose id is not listed cannot push the
    // count past the total.
    for (auto& a : list)
        if (auto it = reported.find(a.id); it != reported.end() && it->second.progress >= 100) ++unlocked;
    Panel(r, "AWARDS");
    r.TextCanvas(std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked", kPanelX, 196, kPanelW,
                 40, 28, kPlum, Align::Center, false);
    // Two columns, the left one first; each entry a light cell with its badge, its name and
    // what the service was told of it.
    const int rows = static_cast<int>((list.size() + 1) / 2);
    const float top = 250, bottom = kPanelY + kPanelH - 80;
    // Rows shrink only when they would run into the closing hint. The space is 1140 - 250 = 890:
    // 15 rows fit at the full 58, while 16 are squeezed to about 55.6.
    const float pitch = rows > 0 ? std::min(58.f, (bottom - top) / static_cast<float>(rows)) : 58;
    const float cellH = pitch - 5, cellW = 288;
    for (size_t i = 0; i < list.size(); ++i) {
        const AchievementInfo& a = list[i];
        const float x = i < static_cast<size_t>(rows) ? 56.f : 356.f;
        // The remainder restarts the right column at the top: with 4 rows, entry 4 lands in row 0.
        const float y = top + pitch * static_cast<float>(i % static_cast<size_t>(std::max(1, rows)));
        auto it = reported.find(a.id);
        const double p = it != reported.end() ? std::clamp(it->second.progress, 0.0, 100.0) : 0.0;
        const bool done = p >= 100;
        r.SpriteCanvas("overlay_cell", x, y, cellW, cellH);
        const float icon = cellH - 6;
        // Badge pictures go by position in the list, counted from 1, not by id, so reordering the
        // awards changes which badge each one shows.
        r.SpriteCanvas("achievement_" + std::to_string(i + 1) + (done ? "" : "_locked"), x + 4, y + 3, icon, icon);
        const float tx = x + icon + 9, tw = cellW - icon - 14;
        const std::string name = a.name.empty() ? "Award " + std::to_string(i + 1) : a.name;
        r.TextCanvas(name, tx, y + 2, tw, cellH * 0.5f, kSmallText, kPlum, Align::Left, false, Color{0, 0, 0, 0}, true, true);
        const float sy = y + cellH * 0.5f + 1, sh = cellH * 0.5f - 4;
        if (done) {
            // Reading the report is sound here: without one, progress is 0 and this branch is not
            // reached.
            r.TextCanvas(UnlockedOn(it->second.firstReport), tx, sy, tw, sh, kSmallText, kGoldText, Align::Left, false,
                         Color{0, 0, 0, 0}, true, true);
        } else if (p > 0) {
            // Part of the way, as far as the service was told.
            const float barW = tw - 56;
            r.SpriteCanvas("achievement_gauge_frame", tx, sy + 2, barW, sh - 4);
            r.SpriteCanvas("achievement_gauge_fill", tx + 3, sy + 4, barW - 6, sh - 8, Color{1, 1, 1, 1},
                           static_cast<float>(p / 100));
            // The cast cuts the fraction off, so 99.9 reads 99% and an award still locked does not
            // show 100%.
            r.TextCanvas(std::to_string(static_cast<int>(p)) + "%", tx + barW + 6, sy, 50, sh, kSmallText, kPlum, Align::Left,
                         false);
        } else {
            r.TextCanvas("Locked", tx, sy, tw, sh, kSmallText, kMuted, Align::Left, false, Color{0, 0, 0, 0}, false);
        }
    }
}

void Leaderboard(SceneRenderer& r, GamesService& g) {
    Panel(r, "BEST SCORES");
    std::vector<std::pair<std::string, long long>> boards;
    // Scores come only from the local service; with another kind the cast gives null and the
    // screen says there are none.
    if (auto* local = dynamic_cast<LocalGamesService*>(&g))
        for (auto& [board, score] : local->scores()) boards.emplace_back(board, score);
    if (boards.empty()) {
        r.TextCanvas("No scores yet", kPanelX, 420, kPanelW, 60, 40, kPlum, Align::Center, false);
        r.TextCanvas("Finish a run to set one.", kPanelX, 480, kPanelW, 40, 26, kMuted, Align::Center, false,
                     Color{0, 0, 0, 0}, false);
        return;
    }
    float y = 230;
    for (auto& [board, score] : boards) {
        // Boards start at y 230, 410, 590, 770 and 950, so at most five are drawn; the fifth's
        // plate ends at 1090, above the closing hint at 1150.
        if (y > 1000) break;
        r.TextCanvas(boards.size() > 1 ? board : std::string("Your best"), kPanelX, y, kPanelW, 40, 28, kBlue,
                     Align::Center, false, Color{0, 0, 0, 0}, true, true);
        // The score plate of the play screen, with the number where its label goes.
        r.SpriteCanvas("score_panel", 170, y + 50, 360, 90);
        r.TextCanvas(std::to_string(score), 250, y + 54, 260, 80, 44, kPlum, Align::Center, false,
                     Color{0, 0, 0, 0}, true, true);
        y += 180;
    }
}
}  // namespace

std::string UnlockedOn(long long unixSeconds) {
    if (unixSeconds <= 0) return "Unlocked";
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "Unlocked";
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_mon counts from 0 and so indexes the names directly; tm_year counts from 1900, so 126
    // gives 2026.
    return "Unlocked " + std::to_string(local.tm_mday) + " " + kMonths[std::clamp(local.tm_mon, 0, 11)] + " " +
           std::to_string(local.tm_year + 1900);
}

void DrawServiceOverlay(SceneRenderer& r, GamesService& service) {
    // With any other name, an empty one included, nothing is drawn.
    const std::string which = service.overlay();
    if (which == "achievements") Achievements(r, service);
    else if (which == "leaderboard") Leaderboard(r, service);
}

void DrawNotice(SceneRenderer& r, const std::string& text, float alpha) {
    if (text.empty() || alpha <= 0) return;
    // Below the play screen's score and gauges, away from the controls at the bottom.
    const float w = 380, h = 72, x = (Render::kCanvasWidth - w) / 2, y = 190;
    r.SpriteCanvas("notice_pill", x, y, w, h, Color{1, 1, 1, alpha});
    // The text takes the same alpha as the pill, so both fade together.
    r.TextCanvas(text, x + 24, y + 4, w - 48, h - 12, 32, Color{kPlum.r, kPlum.g, kPlum.b, alpha}, Align::Center,
                 false, Color{0, 0, 0, 0}, true, true);
}

}  // namespace sky::sdl

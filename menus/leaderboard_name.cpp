/*
 * Edits the player's name as a fixed row of characters and hands it to the games service. Open
 * fills letters_ from the current name, the arrows move Cursor or turn the character under it, and
 * Show copies the result to the slot objects. Save sends the trimmed name and keeps it in asked_,
 * which Update compares with the service's name on later frames until it is taken or refused. An
 * empty asked_ means no answer is awaited.
 */
#include "menus/leaderboard_name.h"

#include <algorithm>

#include "platform/games_service.h"
#include "platform/input.h"
#include "run/play_rules.h"

namespace game {

namespace {
// The letters a slot turns through, the space (an empty slot) last, so that up from an empty
// slot is "A".
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_. ";
}  // namespace

int LeaderboardName::Slots() const {
    const sky::GameObject* l = Letters.get();
    return l ? static_cast<int>(l->children().size()) : 0;
}

// Spaces between letters stay; a row of nothing but spaces gives an empty string.
std::string LeaderboardName::Spelled() const {
    std::string s = letters_;
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void LeaderboardName::Update() {
    sky::GamesService& g = sky::GamesService::Get();
    // This runs before the panel check because the button has to follow the sign-in state while
    // the panel is closed.
    play_rules::Show(OpenButton, g.Online() && g.IsAuthenticated());
    sky::GameObject* panel = Panel.get();
    if (!panel || !panel->activeInHierarchy()) return;
    if (sky::Input::GetKeyDown(sky::Key::Left)) Left();
    if (sky::Input::GetKeyDown(sky::Key::Right)) Right();
    if (sky::Input::GetKeyDown(sky::Key::Up)) Up();
    if (sky::Input::GetKeyDown(sky::Key::Down)) Down();
    if (sky::Input::GetKeyDown(sky::Key::Enter)) Save();
    if (!asked_.empty()) {
        // The service answers on a later frame: taken, or refused with its reason.
        if (g.PlayerName() == asked_) {
            asked_.clear();
            Close();
            return;
        }
        // A refusal ends the wait but leaves the panel and its letters as they are, so the player
        // can change the name and save again.
        if (auto note = g.PlayerNameNote(); !note.empty()) {
            asked_.clear();
            if (auto* t = NoteText.get()) t->text = "Not taken: " + note;
        }
    }
    Show();
}

void LeaderboardName::Open() {
    const int n = Slots();
    // The name is cut to the slot count and padded with spaces, so letters_ has one character for
    // each slot. With 8 slots, "Sky" becomes "Sky" and five spaces, and Cursor lands on slot 3,
    // the first free one; a name that fills the row puts it on the last slot.
    std::string name = sky::GamesService::Get().PlayerName().substr(0, static_cast<size_t>(std::max(0, n)));
    letters_ = name + std::string(static_cast<size_t>(std::max(0, n)) - name.size(), ' ');
    Cursor = std::clamp(static_cast<int>(name.size()), 0, std::max(0, n - 1));
    asked_.clear();
    if (auto* t = NoteText.get()) t->text = "";
    play_rules::Show(Panel, true);
    Show();
}

void LeaderboardName::Close() {
    asked_.clear();
    play_rules::Show(Panel, false);
}

void LeaderboardName::Left() { Cursor = std::max(0, Cursor - 1); }

void LeaderboardName::Right() { Cursor = std::min(std::max(0, Slots() - 1), Cursor + 1); }

void LeaderboardName::Up() { Turn(1); }

void LeaderboardName::Down() { Turn(-1); }

void LeaderboardName::Turn(int by) {
    if (Cursor < 0 || Cursor >= static_cast<int>(letters_.size())) return;
    const auto at = kAlphabet.find(letters_[static_cast<size_t>(Cursor)]);
    const int n = static_cast<int>(kAlphabet.size());
    // A character outside kAlphabet counts as the space, so turning it up gives "A".
    const int i = at == std::string_view::npos ? n - 1 : static_cast<int>(at);
    // Adding n before the second remainder keeps the index positive, since C++ remainders can be
    // negative: down from "A" is -1, which becomes n - 1, the space.
    letters_[static_cast<size_t>(Cursor)] = kAlphabet[static_cast<size_t>(((i + by) % n + n) % n)];
}

void LeaderboardName::Save() {
    sky::GamesService& g = sky::GamesService::Get();
    const std::string name = Spelled();
    // An unchanged name needs no request, so saving it just closes the panel.
    if (name == g.PlayerName()) {
        Close();
        return;
    }
    std::string why = g.SetPlayerName(name);
    if (auto* t = NoteText.get()) t->text = why.empty() ? "Sending..." : "Not taken: " + why;
    if (why.empty()) {
        asked_ = name;
        // A name taken at once (no account yet) closes the panel at the next frame.
    }
}

void LeaderboardName::Show() {
    sky::GameObject* l = Letters.get();
    if (!l) return;
    int i = 0;
    for (const sky::ObjectRef& slot : l->children()) {
        if (sky::GameObject* s = slot.get()) {
            if (auto* t = s->Get<sky::Text>())
                t->text = i < static_cast<int>(letters_.size()) ? std::string(1, letters_[static_cast<size_t>(i)]) : "";
            if (auto* img = s->Get<sky::Image>()) img->sprite = i == Cursor ? "name_slot_on" : "name_slot";
        }
        // Counts empty handles too, so slot numbers stay in step with letters_.
        ++i;
    }
}

}  // namespace game

// The player's name on the boards, set in the leaderboard screen the way an arcade cabinet
// takes one: a row of letter slots, a cursor moved by the left and right arrows, the letter
// under it changed by the up and down arrows (the keyboard's arrows and Enter do the same), and
// SAVE. The games service checks the name (1 to 16 letters, digits, single inner spaces, '-',
// '_' and '.') and the online service takes it; what either refuses is said under the slots.
#pragma once
#include <string>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class LeaderboardName : public sky::Component {
public:
    sky::ObjectRef Panel;           // shown while the name is being set
    sky::ObjectRef Letters;         // parent of the slots, left first; each has an Image and a Text
    sky::Ref<sky::Text> NoteText;   // the rule a name broke, or what the service said
    sky::ObjectRef OpenButton;      // shown only when an online service can take a name
    int Cursor = 0;                 // the slot being changed

    void Update() override;

    void Open();
    void Close();
    void Left();
    void Right();
    void Up();
    void Down();
    void Save();
    // The name the slots spell, without the spaces at either end.
    std::string Spelled() const;

    static void Reflect(sky::TypeBuilder<LeaderboardName>& t) {
        SKY_FIELDS(t, Panel, Letters, NoteText, OpenButton, Cursor);
        SKY_OPS(t, Open, Close, Left, Right, Up, Down, Save);
    }

private:
    void Turn(int by);
    void Show();
    int Slots() const;

    std::string letters_;    // one character a slot
    std::string asked_;      // the name sent to the service, until it answers
};

}  // namespace game

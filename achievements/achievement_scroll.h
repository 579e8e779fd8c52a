// Scrolls the rows of the achievements panel: the content object moves up by whole rows and
// only the rows inside the panel's window are shown (the canvas does not clip), so nothing
// slides over the panel's title or buttons on a phone-sized screen.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class AchievementScroll : public sky::Component {
public:
    sky::ObjectRef Content;     // parent of the rows, first row first
    sky::ObjectRef UpButton;    // hidden at the top of the list
    sky::ObjectRef DownButton;  // hidden at the bottom of the list
    float RowHeight = 140;      // canvas px from one row to the next
    int VisibleRows = 6;
    int Step = 3;               // rows moved by one press
    int FirstRow = 0;           // the top row shown

    void Start() override;
    void Update() override;

    void ScrollUp();
    void ScrollDown();
    void ScrollTop();

    static void Reflect(sky::TypeBuilder<AchievementScroll>& t);

private:
    int RowCount() const;
    int LastFirstRow() const;
    void Apply();

    float contentTop_ = 0;  // content's local y with the first row at the top
    bool placed_ = false;
};

}  // namespace game

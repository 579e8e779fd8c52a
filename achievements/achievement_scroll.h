// Scrolls the rows of the achievements panel. The buttons move the list by whole rows; the
// wheel and a dragging finger move it by pixels (the panel's ScrollArea passes them on) and,
// once let go, it glides to the nearest whole row. The list window is a RectMask, so a row
// half out of it is cut at the window's edge; rows wholly outside are switched off.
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
    int FirstRow = 0;           // the top row shown (the nearest whole row while it moves)
    float Offset = 0;           // canvas px the list has moved up from its first row
    float SettleSpeed = 14;     // how fast it glides to a whole row (per second, exponential)

    void Start() override;
    void Update() override;

    void ScrollUp();
    void ScrollDown();
    void ScrollTop();
    // By a distance in canvas pixels (positive: towards the last row); held where it is put.
    void ScrollBy(float pixels);
    // Let go: glide to the nearest whole row.
    void Settle();

    static void Reflect(sky::TypeBuilder<AchievementScroll>& t);

private:
    int RowCount() const;
    int LastFirstRow() const;
    float MaxOffset() const { return static_cast<float>(LastFirstRow()) * RowHeight; }
    void JumpToRow(int row);
    void Apply();

    float contentTop_ = 0;  // content's local y with the first row at the top
    bool placed_ = false;
    bool settling_ = false;
    float target_ = 0;
    int shownRow_ = 0;      // FirstRow as last applied, to notice a value set from outside
};

}  // namespace game

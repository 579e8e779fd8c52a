/*
 * Keeps a scrolling list in step with one value, Offset. Buttons jump by rows, ScrollBy moves by
 * pixels, and Settle picks a target that Update then glides to. All of these paths end in Apply,
 * which limits Offset, derives FirstRow from it, moves the content and switches rows and buttons.
 */
#include "achievements/achievement_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "run/play_rules.h"

namespace game {

int AchievementScroll::RowCount() const {
    const sky::GameObject* c = Content.get();
    return c ? static_cast<int>(c->children().size()) : 0;
}

// With 31 rows and 6 visible the last first row is 25; a list shorter than the window gives 0 and
// cannot scroll.
int AchievementScroll::LastFirstRow() const { return std::max(0, RowCount() - std::max(1, VisibleRows)); }

void AchievementScroll::Start() {
    if (sky::GameObject* c = Content.get()) {
        contentTop_ = c->localPosition().y;
        placed_ = true;
    }
    JumpToRow(FirstRow);
}

void AchievementScroll::Update() {
    // Apply leaves both values equal, so a difference means that someone else wrote FirstRow.
    if (FirstRow != shownRow_) {
        // A value set from outside (scene, runner) is brought back into the list as well.
        JumpToRow(FirstRow);
        return;
    }
    if (settling_) {
        const float dt = sky::Time::deltaTime();
        // The factor is capped at 1 so that a long frame lands on the target instead of passing
        // it: at speed 14, 0.1 s would give 1.4.
        Offset += (target_ - Offset) * std::min(1.f, dt * std::max(0.f, SettleSpeed));
        if (std::abs(target_ - Offset) < 0.5f) {
            Offset = target_;
            settling_ = false;
        }
    }
    Apply();
}

void AchievementScroll::JumpToRow(int row) {
    FirstRow = std::clamp(row, 0, LastFirstRow());
    Offset = static_cast<float>(FirstRow) * RowHeight;
    settling_ = false;
    Apply();
}

void AchievementScroll::ScrollUp() { JumpToRow(FirstRow - std::max(1, Step)); }

void AchievementScroll::ScrollDown() { JumpToRow(FirstRow + std::max(1, Step)); }

void AchievementScroll::ScrollTop() { JumpToRow(0); }

void AchievementScroll::ScrollBy(float pixels) {
    // A NaN would pass through the clamp and stay in Offset.
    if (!std::isfinite(pixels)) return;
    Offset = std::clamp(Offset + pixels, 0.f, MaxOffset());
    settling_ = false;
    Apply();
}

void AchievementScroll::Settle() {
    if (RowHeight <= 0) return;
    // With rows of 140, an Offset of 500 is 3.57 rows, which rounds to 4 and gives a target of
    // 560.
    target_ = std::clamp(std::round(Offset / RowHeight) * RowHeight, 0.f, MaxOffset());
    settling_ = target_ != Offset;
}

void AchievementScroll::Apply() {
    Offset = std::clamp(Offset, 0.f, MaxOffset());
    FirstRow = RowHeight > 0 ? std::clamp(static_cast<int>(std::lround(Offset / RowHeight)), 0, LastFirstRow()) : 0;
    shownRow_ = FirstRow;
    sky::GameObject* c = Content.get();
    if (!c) return;
    // Covers a Content that was still empty in Start. The base height is taken before the move
    // below, or the offset would be counted into it.
    if (!placed_) {
        contentTop_ = c->localPosition().y;
        placed_ = true;
    }
    sky::Vec3 p = c->localPosition();
    p.y = contentTop_ + Offset;
    c->setLocalPosition(p);
    // A row is on while any of it is inside the window of VisibleRows rows.
    const float top = Offset, bottom = Offset + static_cast<float>(std::max(1, VisibleRows)) * RowHeight;
    int i = 0;
    for (const sky::ObjectRef& row : c->children()) {
        if (sky::GameObject* r = row.get()) {
            const float rowTop = static_cast<float>(i) * RowHeight, rowBottom = rowTop + RowHeight;
            // The half pixel keeps rows that only touch the edge switched off. With 6 rows of 140,
            // Offset 140 shows rows 1 to 6, and Offset 200 also shows row 7.
            const bool in = rowBottom > top + 0.5f && rowTop < bottom - 0.5f;
            if (r->activeSelf() != in) r->SetActive(in);
        }
        // Counted for empty references too, so the rows after them keep their places.
        ++i;
    }
    play_rules::Show(UpButton, Offset > 0.5f);
    play_rules::Show(DownButton, Offset < MaxOffset() - 0.5f);
}

void AchievementScroll::Reflect(sky::TypeBuilder<AchievementScroll>& t) {
    SKY_FIELDS(t, Content, UpButton, DownButton, RowHeight, VisibleRows, Step, FirstRow, Offset, SettleSpeed);
    SKY_OPS(t, ScrollUp, ScrollDown, ScrollTop, ScrollBy, Settle);
}

}  // namespace game

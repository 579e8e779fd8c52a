#include "achievements/achievement_scroll.h"

#include <algorithm>

namespace game {

int AchievementScroll::RowCount() const {
    const sky::GameObject* c = Content.get();
    return c ? static_cast<int>(c->children().size()) : 0;
}

int AchievementScroll::LastFirstRow() const { return std::max(0, RowCount() - std::max(1, VisibleRows)); }

void AchievementScroll::Start() {
    if (sky::GameObject* c = Content.get()) {
        contentTop_ = c->localPosition().y;
        placed_ = true;
    }
    Apply();
}

void AchievementScroll::Update() { Apply(); }

void AchievementScroll::ScrollUp() {
    FirstRow -= std::max(1, Step);
    Apply();
}

void AchievementScroll::ScrollDown() {
    FirstRow += std::max(1, Step);
    Apply();
}

void AchievementScroll::ScrollTop() {
    FirstRow = 0;
    Apply();
}

void AchievementScroll::Apply() {
    // A value set from outside (scene, runner) is brought back into the list as well.
    FirstRow = std::clamp(FirstRow, 0, LastFirstRow());
    sky::GameObject* c = Content.get();
    if (!c) return;
    if (!placed_) {
        contentTop_ = c->localPosition().y;
        placed_ = true;
    }
    sky::Vec3 p = c->localPosition();
    p.y = contentTop_ + static_cast<float>(FirstRow) * RowHeight;
    c->setLocalPosition(p);
    const int visible = std::max(1, VisibleRows);
    int i = 0;
    for (const sky::ObjectRef& row : c->children()) {
        if (sky::GameObject* r = row.get()) {
            const bool in = i >= FirstRow && i < FirstRow + visible;
            if (r->activeSelf() != in) r->SetActive(in);
        }
        ++i;
    }
    if (sky::GameObject* up = UpButton.get()) up->SetActive(FirstRow > 0);
    if (sky::GameObject* down = DownButton.get()) down->SetActive(FirstRow < LastFirstRow());
}

void AchievementScroll::Reflect(sky::TypeBuilder<AchievementScroll>& t) {
    using C = AchievementScroll;
    t.field("Content", &C::Content)
     .field("UpButton", &C::UpButton)
     .field("DownButton", &C::DownButton)
     .field("RowHeight", &C::RowHeight)
     .field("VisibleRows", &C::VisibleRows)
     .field("Step", &C::Step)
     .field("FirstRow", &C::FirstRow)
     .op("ScrollUp", &C::ScrollUp)
     .op("ScrollDown", &C::ScrollDown)
     .op("ScrollTop", &C::ScrollTop);
}

}  // namespace game

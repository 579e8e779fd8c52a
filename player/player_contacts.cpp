// What touching something does to the chicken, by the other object's tag.
#include "achievements/count_up.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "player/player_collaborators.h"

namespace game {

namespace {

void PlayHitSound() {
    if (auto* s = game::PlayerSound::instance.get()) s->hit();
}

enum class ItemSound { Egg, GoldenEgg, SP, Life };

void PlayItemSound(ItemSound which) {
    // Without a sound manager the pick-up is silent, but its score and effect still count.
    if (auto* s = game::SoundManager::instance.get()) {
        switch (which) {
        case ItemSound::Egg: s->item1(); break;
        case ItemSound::GoldenEgg: s->item2(); break;
        case ItemSound::SP: s->item3(); break;
        case ItemSound::Life: s->item4(); break;
        }
    }
}

void Effect(const sky::TemplateRef& t, const sky::GameObject& at) {
    // An unset template means no effect; a set one is placed where the touched object stands.
    if (t) sky::Scenes::Instantiate(t, at.position());
}

}  // namespace

bool Player::HitJustBy(const sky::GameObject& hazard) const {
    // All three tests are needed: hitBy_ and hitFrame_ keep their values after the recovery ends,
    // and the same object may touch again in a later frame.
    return hit && hitFrame_ == sky::Time::frameCount() && hitBy_.get() == &hazard;
}

void Player::OnTriggerEnter2D(sky::GameObject& other) {
    const std::string& tag = other.tag();
    // During Fever hazards do nothing, while the tag still goes on below, so pick-ups and the
    // stage end work in both phases.
    if (!FeverAble) TouchHazard(other, tag);
    if (tag == "Clear") ReachClear();
    else TakeItem(other, tag);
}

// Takes a pointer to member, so callers name a counter without first checking that Achieve is set.
void Player::Count(int game::AchievementCounter::*counter) {
    if (auto* achieve = Achieve.get()) CountUp(achieve->*counter);
}

// A hazard's touch, outside the Fever phase: a hit and its recovery, unless one is running.
void Player::TouchHazard(sky::GameObject& other, const std::string& tag) {
    auto* man = GameManeger.get();
    const bool hazard = tag == "Obstacles" || tag == "Enemy" || tag == "Obstacles2" || tag == "Enemy2";
    // Must come before the two blocks below: they set `hit`, after which this test would fail and
    // HitJustBy could not recognise the hazard.
    if ((hazard || tag == "DeathEnemy") && !hit) {
        hitBy_ = other.ref();
        hitFrame_ = sky::Time::frameCount();
    }
    if (hazard && !hit) {
        PlayHitSound();
        Count(&game::AchievementCounter::PlayerHitCount);
        if (auto* s = CamShaker.get()) s->Shake(duration);
        hit = true;
        // lifedown is 1 outside Fever, so a life of 3 becomes 2. RecoveryStep later clears `hit`,
        // and until then further hazards cost nothing.
        life -= lifedown;
    }
    if (tag == "DeathEnemy" && !hit) {
        PlayHitSound();
        if (man) man->Score += 100000;
        Count(&game::AchievementCounter::PlayerHitCount);
        Count(&game::AchievementCounter::DeathEnemyCount);
        if (auto* s = CamShaker.get()) s->Shake(duration);
        hit = true;
        // Five points equal a full life. From 3 this leaves -2, which LifeRule sets to 0 and
        // handles as a lost run.
        life -= 5;
    }
}

// A pick-up's touch: eggs, golden eggs, the drink and hearts.
void Player::TakeItem(sky::GameObject& other, const std::string& tag) {
    auto* man = GameManeger.get();
    if (tag == "Item1" || tag == "Item2") {
        if (man) man->Score += tag == "Item1" ? 100 : 200;
        Effect(ScoreItemParticle, other);
        PlayItemSound(ItemSound::Egg);
        other.SetActive(false);
    } else if (tag == "Item3") {
        if (man) {
            man->Score += 2000;
            man->SuperEggCount += 1;
        }
        Count(&game::AchievementCounter::GoldenEggCount);
        Count(&game::AchievementCounter::GoldenEggCount2);
        PlayItemSound(ItemSound::GoldenEgg);
        Effect(ScoreItemParticle, other);
        other.SetActive(false);
    } else if (tag == "SPItem") {
        // In Hard mode the item's own component applies it.
        if (!(man && man->HardMode)) {
            PlayItemSound(ItemSound::SP);
            // More than a full gauge: 200 becomes 5200, and LimitSteps brings it back to 3500.
            SP += 5000;
            other.SetActive(false);
            Count(&game::AchievementCounter::SPItemCount);
            Effect(ScoreItemParticle, other);
        }
    } else if (tag == "LifeItem") {
        if (!(man && man->HardMode)) {
            // With no life left a heart adds nothing. Otherwise 3 becomes 3.5 here, and LifeRule
            // rounds it up to 4 in the next update.
            if (life > 0) {
                PlayItemSound(ItemSound::Life);
                other.SetActive(false);
                life += 0.5f;
            }
            // Tested after the half point is added: a chicken at 5 reaches 5.5 and earns the
            // bonus, then LifeRule returns it to 5. One at 4 gets to 4.5 and earns none.
            if (life >= 5) {
                PlayItemSound(ItemSound::Life);
                other.SetActive(false);
                if (man) man->Score += 5000;
            }
            Count(&game::AchievementCounter::LifeItemCount);
            Effect(LifeItemParticle, other);
        }
    }
}

// The stage's end: the chicken stops falling and can no longer be hit or jump.
void Player::ReachClear() {
    auto* man = GameManeger.get();
    if (auto* body = rb.get()) {
        body->gravityScale = 0;
        body->constraints = sky::FreezePositionY;
    }
    // RecoveryStep turns this trigger back on only while Cleared is false.
    if (auto* box = Hitbox.get()) box->enabled = false;
    if (man) {
        if (man->EasyMode) man->Score += 50000;
        if (man->NormalMode) man->Score += 100000;
    }
    if (auto* clear = GameClearSystem.get()) clear->GameClear = true;
    // JumpAction and the hover step both require JumpAble.
    JumpAble = false;
    // Starts the fly-off in LookAndMotionSteps and shuts off the test key.
    Cleared = true;
}

}  // namespace game

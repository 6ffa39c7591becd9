/*
 * Moves launched battlers along a parabola and back to their home height. Each battler's arc in
 * launchState() holds its step, hover length and the frame it waits for, while the launch
 * condition's counter tells the stage of the flight. The update functions start an arc, advance it
 * and land it; steps run from -launchTime through 0 at the apex to positive values in the fall.
 * The timer functions prolong a flight under way. A launch condition id below 1 turns both kinds
 * off.
 */
#include "battle/Launch.h"

#include <cmath>
#include <limits>

#include "battle/Damage.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

constexpr int32_t kHoverLimit = 120;
constexpr int32_t kHeroApexHeight = 64;

bool launchOn() { return cfg().launchConditionId >= 1; }

// The parabola factor: launchCoefficient / 1000 as a 32-bit float.
float parabolaFactor() { return cfg().launchCoefficient / 1000.0f; }

// -launchTime: the step at the start of an arc.
int32_t startStep() { return saturated(-int64_t{cfg().launchTime}); }

int32_t frameNow() { return gameSystem()->frameCounter; }

// 0 or less means no launch, 1 a launch that has yet to start, and 2 a flight begun by startArc.
int16_t& launchCounter(Battler& battler) { return conditionCounter(&battler, cfg().launchConditionId); }
bool holdsDeath(Battler& battler) { return conditionCounter(&battler, kDeathConditionId) > 0; }

void launchFlash(Battler& battler) { flashBattler(&battler, 31, 31, 31, 33, cfg().launchFlashInterval); }

// apex + t² × k, truncated. The apex comes from a home position that may lie
// at the end of the 32-bit range, so it is taken in 64 bits.
int32_t arcHeight(int64_t apex, int32_t step) {
    // With launchCoefficient 250 and apex 136, steps -16 and 16 both give 136 + 256 × 0.25 = 200,
    // and step 0 gives 136.
    const double t = step;
    return truncatePixels(static_cast<double>(apex) + t * t * static_cast<double>(parabolaFactor()));
}

// The jump off: sounds, a new hover length, the step back at the start.
void startArc(Battler& battler, LaunchArc& arc) {
    stopSounds();
    playSound(sounds().launchJumpSound);
    const int32_t r = platformRand();
    arc.phase = r % kHoverLimit;
    arc.step = startStep();
    // Zero or below, so the rise starts without a wait; only the apex sets a frame ahead.
    arc.nextStepFrame = -(r % kHoverLimit);
    launchCounter(battler) = 2;
}

void land(Battler& battler) {
    launchCounter(battler) = 0;
    launchFlash(battler);
}

void playLandingSound() {
    stopSounds();
    playSound(sounds().launchHitSound);
}

// Falling turns the battler up again with a new hover; at the top the hover
// grows; rising it keeps rising.
void bounce(LaunchArc& arc) {
    if (arc.step > 0) {
        // The height depends on the squared step, so changing the sign turns the fall into a rise
        // without a jump in position.
        arc.step = -arc.step;
        arc.phase = platformRand() % kHoverLimit;
    } else if (arc.step == 0) {
        arc.nextStepFrame = static_cast<int32_t>(int64_t{arc.nextStepFrame} + arc.phase);
    }
}

}  // namespace

int32_t truncatePixels(double value) {
    // NaN fails both range tests below and must not reach the cast, which is undefined for it and
    // for values out of range.
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t launchLandingDamage(int32_t monsterSlot) {
    Monster* monster = monsterInSlot(monsterSlot);
    return monster != nullptr ? battlerMaxHp(&monster->battler) / 4 : 0;
}

void updateMonsterLaunch(int32_t monsterSlot) {
    Monster* monster = monsterInSlot(monsterSlot);
    if (!launchOn() || monster == nullptr) return;
    Battler& b = monster->battler;
    LaunchArc& arc = launchState().monsters[static_cast<size_t>(monsterSlot)];
    if (launchCounter(b) <= 0) return;
    if (b.y > b.homeY && arc.step > 0) {
        b.y = b.homeY;
        land(b);
        playLandingSound();
        damageMonster(monsterSlot, launchLandingDamage(monsterSlot));
        return;
    }
    if (launchCounter(b) == 1) {
        // The place where the launch catches the monster becomes its home, and the landing puts it
        // back at that height.
        b.homeY = b.y;
        b.homeX = b.x;
        startArc(b, arc);
        return;
    }
    if (holdsDeath(b) && monster->deathFade == 0) {
        launchCounter(b) = 0;
        return;
    }
    if (b.flashFrames == 0) launchFlash(b);
    const int32_t frame = frameNow();
    if (frame <= arc.nextStepFrame) return;
    const int32_t hover = arc.phase;
    arc.nextStepFrame = -hover;
    arc.step = saturatedAdd(arc.step, 1);
    const int64_t h = monster->sprite != nullptr ? monster->sprite->height : 0;
    int64_t apex = b.homeY - h;
    // Limits the rise near the top of the screen: height 80 and home 40 give apex -40, which
    // becomes -20.
    if (apex + h / 4 <= 0) apex = -(h / 4);
    b.y = arcHeight(apex, arc.step);
    if (arc.step == 0) arc.nextStepFrame = static_cast<int32_t>(int64_t{frame} + hover);
}

void updateHeroLaunch(int32_t partySlot) {
    Hero* hero = partyMember(partySlot);
    if (!launchOn() || hero == nullptr) return;
    Battler& b = hero->battler;
    LaunchArc& arc = launchState().heroes[static_cast<size_t>(partySlot)];
    // Taken from the step before this call advances it, so the drawn height follows the step by
    // one update.
    const int32_t flightY = arcHeight(int64_t{b.homeY} - kHeroApexHeight, arc.step);
    const bool dead = holdsDeath(b);
    if (launchCounter(b) <= 0) {
        // A hero that died in the air keeps falling.
        if (dead && arc.step < cfg().launchTime && b.y < b.homeY) {
            arc.nextStepFrame = -1;
            // Skips what is left of the rise and hover; the fall starts at step 1.
            arc.step = arc.step <= 0 ? 1 : saturatedAdd(arc.step, 1);
            b.y = flightY;
        }
        return;
    }
    if (flightY > b.homeY && arc.step > 0) {
        b.y = b.homeY;
        if (b.pose == kPoseBackToStand && b.hp > 0)
            b.pose = kPoseStand;
        else if (b.hp < 1)
            b.pose = kPoseDead;
        land(b);
        // The landing test comes before the start of a new arc, so a leftover positive step would
        // end the next launch at once.
        arc.step = startStep();
        playLandingSound();
        if (!dead) damageHero(b.id, battlerMaxHp(&b) / 10);
        return;
    }
    if (launchCounter(b) == 1) {
        hero->launchReset = 0;
        startArc(b, arc);
        return;
    }
    b.y = flightY;
    if (b.flashFrames == 0) launchFlash(b);
    const int32_t frame = frameNow();
    // A dead hero does not wait out the hover.
    if (frame <= arc.nextStepFrame && !dead) return;
    arc.step = saturatedAdd(arc.step, 1);
    arc.nextStepFrame = -1;
    // With phase 30 at frame 500 the hero hangs at the apex through frame 530 and moves on at 531.
    if (arc.step == 0 && !dead) arc.nextStepFrame = static_cast<int32_t>(int64_t{frame} + arc.phase);
}

void stepMonsterLaunchTimer(int32_t monsterSlot) {
    Monster* monster = monsterInSlot(monsterSlot);
    // At counter 1 the arc still holds values from an earlier flight, so there is nothing to
    // bounce yet.
    if (!launchOn() || monster == nullptr || launchCounter(monster->battler) <= 1) return;
    bounce(launchState().monsters[static_cast<size_t>(monsterSlot)]);
}

void stepHeroLaunchTimer(int32_t partySlot) {
    Hero* hero = partyMember(partySlot);
    if (!launchOn() || hero == nullptr || launchCounter(hero->battler) <= 0) return;
    bounce(launchState().heroes[static_cast<size_t>(partySlot)]);
}

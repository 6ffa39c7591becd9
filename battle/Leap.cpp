/*
 * Moves one hero through its leap as a state machine on leapPhase, one step per call.
 * stepLeapAttack holds the battle, lets updateLeapAttack run the current phase and releases the
 * hold once the phase is 0. Each phase prepares the line or arc of the next one, so they must run
 * in order. The drawn position lives in LeapState while the battler itself is parked below the
 * screen; both ways out of the leap put the battler back on its home.
 */
#include "battle/Leap.h"

#include "battle/BattleHold.h"
#include "battle/Launch.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"

namespace {

constexpr int32_t kCell = 48;
// The dive, the hop and the wait draw the images of the dead pose.
constexpr BattlerPose kPoseLeap = kPoseDead;
// The hero's own sprite leaves the 240-pixel-high screen while it leaps.
constexpr int32_t kOffScreenY = 368;

LeapState& leap() { return leapState(); }

int32_t frameNow() { return gameSystem()->frameCounter; }

// A monster without a sprite measures 0, so aim and landing then rest on its position and the
// fixed offsets.
int32_t spriteWidth(const Monster& m) { return m.sprite != nullptr ? m.sprite->width : 0; }
int32_t spriteHeight(const Monster& m) { return m.sprite != nullptr ? m.sprite->height : 0; }

// Positions are worked out in 64 bits and saturate where they are stored: a
// battler may stand at the end of the 32-bit range. A destination held in
// the range is one that a saturated position can still reach.
float destinationAt(int64_t x) { return static_cast<float>(saturated(x)); }
void move(int32_t& position, int64_t by) { position = saturatedAdd(position, by); }

// (x - b)² × a + c, evaluated in double precision.
int32_t arcY(const LeapState& s) {
    const double dx = s.x - static_cast<double>(s.vertexX);
    return truncatePixels(dx * dx * static_cast<double>(s.factor) + static_cast<double>(s.vertexY));
}

// a = rise / (x - b)²; an arc with no horizontal distance is flat at c.
float arcFactor(double rise, double x, double b) {
    const double d = (x - b) * (x - b);
    return d != 0.0 ? static_cast<float>(rise / d) : 0.0f;
}

// The dive follows the line through the target and an aim point 24 pixels to its side, extended up
// to y -16 for the start. With facing 0, a target at (100, 120) and a sprite 80 high, the aim is
// (76, 144), the slope 24 / -24 = -1 and the start x 100 + (-136 / -1) = 236.
void setUpDive(LeapState& s, const Battler& target, int32_t targetHeight, bool facingZero) {
    s.destinationX = destinationAt(facingZero ? int64_t{target.x} - 24 : int64_t{target.x} + 24);
    const int64_t aimY = int64_t{target.y} + targetHeight / 2 - 16;
    s.slope = static_cast<float>(static_cast<double>(aimY - target.y) /
                                 (static_cast<double>(s.destinationX) - target.x));
    // A sprite 32 or 33 pixels high puts the aim level with the target. A slope of 0 cannot be
    // divided by, so x starts at the target's.
    if (s.slope == 0.0f)
        s.x = target.x;
    else
        s.x = truncatePixels(target.x + (-16.0 - target.y) / static_cast<double>(s.slope));
    s.y = -16;
    s.leapPhase = 2;
}

void setUpHop(LeapState& s, const Battler& target, int32_t targetWidth, bool facingZero) {
    s.destinationX = destinationAt(facingZero ? int64_t{target.x} + targetWidth / 2 + 24
                                              : int64_t{target.x} - targetWidth / 2 - 24);
    // The apex lies one step past the midpoint and 64 pixels above the start. From x 76 to 148 the
    // midpoint is 112, the apex 115 and the factor 64 / 39², about 0.042; the landing, 33 pixels
    // past the apex, is about 18 pixels higher than the start.
    double b = s.x + (static_cast<double>(s.destinationX) - s.x) * 0.5;
    b += facingZero ? leapStep : -leapStep;
    s.vertexX = static_cast<float>(b);
    s.vertexY = static_cast<float>(int64_t{s.y} - 64);
    s.factor = arcFactor(s.y - static_cast<double>(s.vertexY), s.x, s.vertexX);
}

void setUpReturn(LeapState& s, const Battler& hero) {
    s.destinationX = static_cast<float>(hero.homeX);
    // A higher home is itself the apex, so the hero rises and levels out there. A lower home makes
    // the present position the apex, and the hero falls away from it.
    if (hero.homeY < s.y) {
        s.vertexY = static_cast<float>(hero.homeY);
        s.vertexX = static_cast<float>(hero.homeX);
        s.factor = arcFactor(s.y - static_cast<double>(hero.homeY), s.x, hero.homeX);
    } else if (s.y < hero.homeY) {
        s.vertexY = static_cast<float>(s.y);
        s.vertexX = static_cast<float>(s.x);
        s.factor = arcFactor(static_cast<double>(hero.homeY) - s.y, hero.homeX, s.x);
    } else {
        // Equal heights would give a rise of 0 and a flat slide, so the apex is put 32 pixels up,
        // halfway home.
        s.vertexY = static_cast<float>(int64_t{s.y} - 32);
        s.vertexX = static_cast<float>(s.x + (static_cast<double>(hero.homeX) - s.x) * 0.5);
        s.factor = arcFactor(s.y - static_cast<double>(s.vertexY), s.x, s.vertexX);
    }
}

bool arrived(const LeapState& s, bool facingZero) {
    // The test is not for equality, because steps of 3 or 8 pixels can pass the destination.
    return facingZero ? s.x >= s.destinationX : s.x <= s.destinationX;
}

void dive(LeapState& s, int32_t actorId, const Battler& target, const Monster& monster, bool facingZero) {
    // A slope between -1 and 1 truncates to 0 and takes the longer stride; on a steeper line y
    // changes more per pixel of x, and the stride is 8.
    const int32_t stride = truncatePixels(s.slope) == 0 ? 12 : 8;
    if (facingZero && s.x > s.destinationX)
        move(s.x, -stride);
    else if (!facingZero && s.x < s.destinationX)
        move(s.x, stride);
    else
        s.leapPhase = 3;
    if (s.slope == 0.0f)
        move(s.y, 12);
    else
        s.y = truncatePixels(target.y + (static_cast<double>(s.x) - target.x) * static_cast<double>(s.slope));
    drawActorPoseFrame(actorId, s.x, s.y, kPoseLeap);
    // The hop's arc starts at the position just drawn, so it is set up only after x and y have
    // moved for the last time.
    if (s.leapPhase == 3) setUpHop(s, target, spriteWidth(monster), facingZero);
}

void hop(LeapState& s, int32_t actorId, const Battler& hero, bool facingZero) {
    if (!facingZero && s.x > s.destinationX)
        move(s.x, -leapStep);
    else if (facingZero && s.x < s.destinationX)
        move(s.x, leapStep);
    s.y = arcY(s);
    drawActorPoseFrame(actorId, s.x, s.y, kPoseLeap);
    if (!arrived(s, facingZero)) return;
    s.leapPhaseEndFrame = frameNow();
    // This overwrites destinationX, so the arrival test has to come before it.
    setUpReturn(s, hero);
    s.leapPhase = 4;
}

void returnHome(LeapState& s, int32_t actorId, Battler& hero, bool facingZero) {
    // A hop that ended in frame 100 keeps the hero waiting through frame 120; it moves from 121
    // on. The 64-bit sum cannot overflow.
    if (int64_t{frameNow()} <= int64_t{s.leapPhaseEndFrame} + leapWaitFrames) {
        drawActorPoseFrame(actorId, s.x, s.y, kPoseLeap);
        return;
    }
    if (s.x > s.destinationX)
        move(s.x, -8);
    else if (s.x < s.destinationX)
        move(s.x, 8);
    s.y = arcY(s);
    drawActorPoseFrame(actorId, s.x, s.y, kPoseStand);
    if (!arrived(s, facingZero)) return;
    // The last step may overshoot, so the battler is set exactly on its home, which also undoes
    // the off-screen y.
    hero.x = hero.homeX;
    hero.y = hero.homeY;
    s.leapPhase = 0;
}

// The leap is over and the battle goes on.
void endLeap() {
    LeapState& s = leap();
    s.leapActive = 0;
    s.leapPhase = 0;
    s.leapPhaseEndFrame = -1;
    endBattleHold(BattleHoldOwner::Leap);
}

}  // namespace

void startLeapAttack(Battler* hero, const BattleAction& action) {
    if (hero == nullptr || monsterInSlot(action.targetIndex) == nullptr) return;
    LeapState& s = leap();
    s.leapActive = 1;
    s.leapPhase = 1;
    s.leapTargetIndex = action.targetIndex;
    // The position is copied before the battler's y is replaced below; the pose drawn here stands
    // in for the sprite that leaves the screen.
    s.x = hero->x;
    s.y = hero->y;
    drawActorPoseFrame(hero->id, s.x, s.y, kPoseStand);
    hero->y = kOffScreenY;
}

void updateLeapAttack(int32_t actorId, int32_t targetSlot) {
    Hero* hero = actor(actorId);
    Monster* monster = monsterInSlot(targetSlot);
    LeapState& s = leap();
    if (hero == nullptr) return;
    // Without its target, or with its hero fallen, the leap ends where it
    // stands: the hero goes home and nothing is drawn.
    if (monster == nullptr || hero->battler.hp <= 0) {
        hero->battler.x = hero->battler.homeX;
        hero->battler.y = hero->battler.homeY;
        s.leapPhase = 0;
        return;
    }
    Battler& h = hero->battler;
    const Battler& target = monster->battler;
    const bool facingZero = h.facing == 0;
    switch (s.leapPhase) {
        case 1:
            // From a home y of 160 the 30th step reaches -80, which is not yet past the limit; the
            // 31st reaches -88 and sets up the dive for the next call.
            move(s.y, -8);
            drawActorPoseFrame(actorId, s.x, s.y, kPoseRise);
            // Nothing lies below the lowest y: a rise that stops there has
            // left the screen too, whatever the home.
            if (int64_t{s.y} < int64_t{h.homeY} - 240 || s.y == INT32_MIN)
                setUpDive(s, target, spriteHeight(*monster), facingZero);
            break;
        case 2: dive(s, actorId, target, *monster, facingZero); break;
        case 3: hop(s, actorId, h, facingZero); break;
        case 4: returnHome(s, actorId, h, facingZero); break;
        default: break;
    }
}

void stepLeapAttack(const Hero& member) {
    LeapState& s = leap();
    const BattleScene* scene = battleScene();
    if (s.leapActive == 0 || scene == nullptr || scene->actingHeroId != member.battler.id)
        return;
    holdBattle(BattleHoldOwner::Leap);
    updateLeapAttack(scene->actingHeroId, s.leapTargetIndex);
    // Phase 0 stands for a finished leap and for one cut short, so this one test releases the hold
    // in both cases.
    if (s.leapPhase == 0) endLeap();
}

void drawActorPoseFrame(int32_t actorId, int32_t x, int32_t y, int32_t pose) {
    const Hero* hero = actor(actorId);
    // The pose is used directly as an index, so one outside the table is refused.
    if (hero == nullptr || pose < 0 || pose >= kBattlePoses) return;
    const Image* image = hero->poseImages[hero->battler.facing != 0 ? 1 : 0][pose];
    drawToScreen(screenCanvas(), saturatedAdd(x, -kCell / 2), saturatedAdd(y, -kCell / 2), image, 0, 0, kCell, kCell);
}

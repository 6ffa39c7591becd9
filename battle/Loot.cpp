/*
 * Works out what a monster gives up and hands it to the party: the draws and shares only compute,
 * while giveMoney and giveItems change the party and play a sound.
 */
#include "battle/Loot.h"

#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "shared/Config.h"
#include "shared/Resources.h"

int32_t drawBelowRating(int32_t rating) { return platformRand() % (rating != 0 ? rating : 1); }

int32_t goldShareOf(const MonsterTemplate* monster, int32_t scale, int32_t percent) {
    const int64_t gold = monster != nullptr ? monster->goldReward : 0;
    // Each division truncates: gold 250 at scale 1500 gives 375, and 10 percent of that gives 37.
    const int64_t scaled = saturated(gold * scale / 1000);
    return saturated(scaled * percent / 100);
}

int32_t spreadMoney(int32_t base, int32_t rating) {
    const int32_t spread = drawBelowRating(rating);
    const int32_t sign = platformRand() % 100;
    // Draws of 0 to 49 lower and 50 to 99 raise; base 200 with a spread of 15 becomes 170 or 230.
    const int64_t delta = sign <= 49 ? -int64_t{spread} : int64_t{spread};
    return saturated(base + delta * base / 100);
}

void giveMoney(int32_t amount) {
    Party* p = party();
    p->gold = saturatedAdd(p->gold, amount);
    playSound(sounds().moneySound);
}

int32_t giveItems(int32_t itemId, int32_t count) {
    const int32_t duplicator = cfg().duplicatorSwitch;
    if (duplicator >= 1 && switchOn(duplicator)) count = saturated(int64_t{count} * 2);
    if (itemId >= 1) addItems(party(), itemId, count);
    playSound(sounds().itemSound);
    return count;
}

std::string itemNameOf(int32_t itemId) {
    const ItemRecord* record = itemRecord(itemId);
    return record != nullptr ? textOf(record->name) : std::string();
}

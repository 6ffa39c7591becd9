// What a monster gives up to a steal or a morph: money, a share of its gold
// reward spread by a random percent, or items.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Records.h"

// A draw below a row's rating; a rating of 0 from data acts as 1, and the
// draw is still taken.
int32_t drawBelowRating(int32_t rating);
// percent of the monster's gold reward scaled by scale per mille (0 without
// a monster record).
int32_t goldShareOf(const MonsterTemplate* monster, int32_t scale, int32_t percent);
// base moved by a random percent either way: a spread below the rating is
// drawn, then its sign (a sign draw of 49 or below lowers it).
int32_t spreadMoney(int32_t base, int32_t rating);
// The party's gold grows by the amount; the money sound plays.
void giveMoney(int32_t amount);
// The items go to the party, twice as many under the duplicator switch (an
// item id below 1 names no item and never reaches the engine); the item
// sound plays. Returns the count given.
int32_t giveItems(int32_t itemId, int32_t count);
// The item's name, empty for an id without a record.
std::string itemNameOf(int32_t itemId);

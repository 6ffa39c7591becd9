/*
 * Applies what a party step does on the map, in a fixed order: nearby terrain first, then
 * equipment. Both parts work on shared engine records and keep no state here. A converted terrain
 * amount is written into the terrain record itself, so it holds for every tile that uses this
 * terrain.
 */
#include "field/FieldEffects.h"

#include <algorithm>

#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Resources.h"

namespace {

bool isMarker(int32_t damage) { return (damage >= 1 && damage <= 10) || (damage >= -10 && damage <= -1); }

// value + rate% of max, the product first, never past max; 64-bit so that no
// rate from the database overflows.
int32_t regenerated(int32_t value, int32_t rate, int32_t max) {
    // Value 50, rate 5 and max 300 give 50 + 1500 / 100 = 65.
    const int64_t gained = static_cast<int64_t>(value) + static_cast<int64_t>(rate) * max / 100;
    // A negative rate can lower the value, but not below 0.
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(gained, max), 0));
}

void regenerateParty() {
    const int32_t members = party()->memberCount;
    for (int32_t slot = 0; slot < kPartySlots && slot < members; ++slot) {
        Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        Battler& b = hero->battler;
        bool gained = false;
        // Each tagged item adds its own gain on top of the one before, until the maximum is
        // reached.
        for (int32_t equip = 0; equip < kEquipmentSlots; ++equip) {
            const int32_t item = equippedItem(b.id, equip);
            if (item <= 0) continue;
            const AttributeRecord* tag = attributeRecord(findItemAttributeTag(item, "!9!"));
            if (tag == nullptr) continue;
            if (const int32_t maxHp = battlerMaxHp(&b); b.hp < maxHp) {
                b.hp = regenerated(b.hp, tag->rates[0], maxHp);
                gained = true;
            }
            if (const int32_t maxMp = battlerMaxMp(&b); b.mp < maxMp) {
                b.mp = regenerated(b.mp, tag->rates[1], maxMp);
                gained = true;
            }
        }
        // Played at most once per hero, however many items gave something.
        if (gained) playSound(sounds().regenSound);
    }
}

}  // namespace

void scaleTileTerrainDamage(int32_t terrainId) {
    TerrainRecord* terrain = terrainRecord(terrainId);
    if (terrain == nullptr || !isMarker(terrain->damage)) return;
    // The division comes first and truncates: an average of 345 and a marker of 3 give 34 * 3 =
    // 102. That lies outside the marker range, so the next call leaves it alone.
    terrain->damage = partyAverageMaxHp() / 10 * terrain->damage;
}

void scaleTerrainDamage() {
    // With nobody in the party there is no average to scale to.
    if (party()->memberCount <= 0) return;
    CurrentMap* map = currentMap();
    const MapPlayer* player = mapPlayer();
    if (map == nullptr || player == nullptr) return;
    const int32_t x = player->tileX, y = player->tileY;
    const int32_t neighbours[4][2] = {{saturated(int64_t{x} + 1), y},
                                      {saturated(int64_t{x} - 1), y},
                                      {x, saturated(int64_t{y} + 1)},
                                      {x, saturated(int64_t{y} - 1)}};
    for (const auto& [nx, ny] : neighbours) {
        scaleTileTerrainDamage(chipsetTerrainId(map->chipset, currentMapTileIdA(map, nx, ny)));
        scaleTileTerrainDamage(chipsetTerrainId(map->chipset, currentMapTileIdB(map, nx, ny)));
    }
}

void runStepEffects() {
    scaleTerrainDamage();
    regenerateParty();
}

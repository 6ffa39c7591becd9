#include "core/Comments.h"

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "battle/BattleSetup.h"
#include "battle/HeroConditions.h"
#include "battle/SpecialEffects.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "screens/BattlePoses.h"
#include "screens/HeroInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"

namespace {
using Parameters = const ParsedComment&;

// A parameter's number as a 32-bit integer, truncated toward zero; a
// parameter the comment does not give reads 0. Values beyond the 32-bit range
// saturate and NaN reads 0, so no conversion is undefined.
int32_t numberParam(Parameters parsed, int32_t index) {
    if (parsed.parameters == nullptr || index >= parsed.parameterCount) return 0;
    const double number = parsed.parameters[index].number;
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (number <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(number);
}

// Whether a parameter's number is not 0, tested on the number itself; a
// parameter the comment does not give reads 0.
bool flagParam(Parameters parsed, int32_t index) {
    if (parsed.parameters == nullptr || index >= parsed.parameterCount) return false;
    return parsed.parameters[index].number != 0.0;
}

// A parameter's text; a parameter the comment does not give reads empty.
std::string textParam(Parameters parsed, int32_t index) {
    if (parsed.parameters == nullptr || index >= parsed.parameterCount) return {};
    const char* text = parsed.parameters[index].text;
    return text != nullptr ? std::string(text) : std::string();
}

// The battle monster of a 1-based monster number, or none.
Monster* monsterOfNumber(int32_t number) {
    if (number < 1 || number > kMonsterSlots) return nullptr;
    return monsterInSlot(number - 1);
}

MapEvent* mapEvent(int32_t id) {
    CurrentMap* map = currentMap();
    return map != nullptr ? recordOf<MapEvent>(map->events, id) : nullptr;
}

// x first, then y; an event that does not exist is left alone.
void moveEventTo(int32_t id, int32_t xVariable, int32_t yVariable) {
    MapEvent* event = mapEvent(id);
    if (event == nullptr) return;
    event->x = variableValue(xVariable);
    event->y = variableValue(yVariable);
}

// The leftmost column at or right of x on row y where an event of the
// current map stands, or none.
std::optional<int64_t> nextEventColumn(int64_t x, int32_t y) {
    CurrentMap* map = currentMap();
    const HostListData* list = map != nullptr && map->events != nullptr ? map->events->list : nullptr;
    if (list == nullptr) return std::nullopt;
    std::optional<int64_t> column;
    for (int32_t i = 0; i < list->count; ++i) {
        const auto* event = static_cast<const MapEvent*>(list->records[i]);
        if (event == nullptr || event->y != y || event->x < x) continue;
        if (!column || event->x < *column) column = event->x;
    }
    return column;
}

// variable first + slot := value of the slot, for every slot holding a monster.
void writePerMonsterSlot(int32_t first, const std::array<int32_t, kMonsterSlots>& values) {
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        if (first > std::numeric_limits<int32_t>::max() - slot) return;
        if (monsterInSlot(slot) != nullptr) variableRef(first + slot) = values[slot];
    }
}

void writeOneMonsterSlot(int32_t variable, int32_t number, const std::array<int32_t, kMonsterSlots>& values) {
    if (monsterOfNumber(number) != nullptr) variableRef(variable) = values[number - 1];
}

// ---- the commands ----------------------------------------------------------
void getEnemyLastHp(Parameters p) {
    writeOneMonsterSlot(numberParam(p, 0), numberParam(p, 1), frameTrackers().monsterLastHp);
}
void getEnemyLastHpAll(Parameters p) { writePerMonsterSlot(numberParam(p, 0), frameTrackers().monsterLastHp); }
void getEnemyHpDamage(Parameters p) {
    writeOneMonsterSlot(numberParam(p, 0), numberParam(p, 1), frameTrackers().monsterHpDamage);
}
void getEnemyHpDamageAll(Parameters p) {
    writePerMonsterSlot(numberParam(p, 0), frameTrackers().monsterHpDamage);
}

void monsterActionMessage(Parameters p) {
    const Monster* monster = monsterOfNumber(numberParam(p, 0));
    const SkillRecord* skill = skillRecord(numberParam(p, 1));
    if (monster == nullptr || skill == nullptr) return;
    battleMessageAddLine(battlerName(&monster->battler) + " prepares to use " + textOf(skill->name) + "!");
}

// The text follows the name directly, with nothing between them.
void monsterEffectMessage(Parameters p) {
    const Monster* monster = monsterOfNumber(numberParam(p, 0));
    if (monster != nullptr) battleMessageAddLine(battlerName(&monster->battler) + textParam(p, 1));
}

void bestiaryOpen(Parameters) { ::bestiaryOpen(); }
void bestiaryDisplay(Parameters p) { ::bestiaryDisplay(numberParam(p, 0)); }
void bestiaryClose(Parameters) { ::bestiaryClose(); }

void hideMonster(Parameters p) {
    if (Monster* monster = monsterOfNumber(numberParam(p, 0))) monster->battler.visible = 0;
}

void resetHeroTrackers(Parameters) { resetHeroBattleTrackers(); }
void resetMonsterTrackers(Parameters) { resetMonsterBattleTrackers(); }

void restoreMaxDiffs(Parameters) { restoreHeroMaxDiffs(); }

void getHeroHp(Parameters p) {
    const Hero* hero = actor(numberParam(p, 1));
    if (hero != nullptr) variableRef(numberParam(p, 0)) = hero->battler.hp;
}

void monsterNova(Parameters p) { ::monsterNova(numberParam(p, 0), numberParam(p, 1), numberParam(p, 2)); }
void monsterKamikaze(Parameters p) { ::monsterKamikaze(numberParam(p, 0)); }
void monsterCondemned(Parameters p) { ::monsterCondemned(numberParam(p, 0)); }
void monsterHexDamage(Parameters p) { ::monsterHexDamage(numberParam(p, 0), numberParam(p, 1), numberParam(p, 2)); }
void monstersHeal(Parameters) { ::monstersHeal(); }

void setAnim2(Parameters p) {
    const int32_t hero = numberParam(p, 0), set = numberParam(p, 1);
    for (int32_t pose = 0; pose < kBattlePoses; ++pose) loadBattlePose(hero, set, pose);
}

void setFloat(Parameters p) { buildFloatPoses(numberParam(p, 0)); }

void heroHasCondition(Parameters p) {
    Hero* hero = actor(numberParam(p, 0));
    const int32_t condition = numberParam(p, 1);
    if (hero == nullptr || condition < 1) return;
    switchRef(numberParam(p, 2)) = holdsCondition(&hero->battler, condition) ? 1 : 0;
}

void getEventId(Parameters p) { variableRef(numberParam(p, 0)) = eventIdAt(numberParam(p, 1), numberParam(p, 2)); }

void disableEvent(Parameters p) {
    if (MapEvent* event = mapEvent(variableValue(numberParam(p, 0)))) event->enabled = 0;
}

void deathSentenceTrigger(Parameters) { ::deathSentenceTrigger(); }
// The flag is tested on the number itself: 0.5 counts as set.
void deathSentence(Parameters p) { ::deathSentence(numberParam(p, 0), flagParam(p, 1)); }

void moveEvent(Parameters p) {
    MapEvent* event = mapEvent(numberParam(p, 0));
    if (event == nullptr) return;
    event->x = numberParam(p, 1);
    event->y = numberParam(p, 2);
}

// Fixed world-map events: the count in variable 3472, the tiles from (2, 5)
// rightwards, the target positions in pairs of variables from 3474; the
// eleventh event starts the second row at (2, 4). Event 223 always follows.
void moveWorldMapEvents(Parameters) {
    const int64_t count = variableValue(3472);
    int64_t x = 2;
    int64_t base = 3474;
    for (int64_t i = 1; i <= count && i <= 10; ++i) {
        if (i == 6) base = 3490;
        moveEventTo(eventIdAt(static_cast<int32_t>(x), 5), static_cast<int32_t>(base), static_cast<int32_t>(base + 1));
        base += 2;
        x += 1;
    }
    // The second row: a tile without an event moves nothing, so each step
    // goes straight to the next column where an event stands, with the
    // variables of that column. An event moved further along the row is
    // found again there, as a walk over every tile would find it.
    constexpr int32_t kSecondRow = 4;
    x = 2;
    base = 3531;
    for (int64_t i = 11; i <= count;) {
        const std::optional<int64_t> column = nextEventColumn(x, kSecondRow);
        if (!column) break;
        const int64_t skipped = *column - x;
        i += skipped;
        base += 2 * skipped;
        if (i > count || base + 1 > std::numeric_limits<int32_t>::max()) break;
        moveEventTo(eventIdAt(static_cast<int32_t>(*column), kSecondRow), static_cast<int32_t>(base),
                    static_cast<int32_t>(base + 1));
        x = *column + 1;
        i += 1;
        base += 2;
    }
    moveEventTo(223, 3564, 3565);
}

void eraseHeroInfo(Parameters) { hideHeroInfo(); }

void drawHeroInfo(Parameters p) { showHeroInfo(numberParam(p, 0), numberParam(p, 1)); }

struct CommentCommand {
    const char* name;
    void (*run)(Parameters);
};

// Compared in this order; the first equal name runs.
constexpr CommentCommand kCommands[] = {
    {"veskar_get_enemy_last_hp", getEnemyLastHp},
    {"veskar_get_enemy_last_hp_all", getEnemyLastHpAll},
    {"veskar_get_enemy_hp_damage", getEnemyHpDamage},
    {"veskar_get_enemy_hp_damage_all", getEnemyHpDamageAll},
    {"monster_action_message", monsterActionMessage},
    {"monster_effect_message", monsterEffectMessage},
    {"bestiary_open", bestiaryOpen},
    {"bestiary_display", bestiaryDisplay},
    {"bestiary_close", bestiaryClose},
    {"hide_monster", hideMonster},
    {"reset_hero_battle_trackers", resetHeroTrackers},
    {"reset_monster_battle_trackers", resetMonsterTrackers},
    {"restore_hero_max_diffs", restoreMaxDiffs},
    {"ves_kar_get_hero_hp", getHeroHp},
    {"monster_nova", monsterNova},
    {"monster_kamikaze", monsterKamikaze},
    {"monster_condemned", monsterCondemned},
    {"monster_hex_damage", monsterHexDamage},
    {"monsters_heal", monstersHeal},
    {"set_anim2", setAnim2},
    {"set_float", setFloat},
    {"hero_has_condition", heroHasCondition},
    {"get_event_id", getEventId},
    {"disable_event", disableEvent},
    {"death_sentence_trigger", deathSentenceTrigger},
    {"death_sentence", deathSentence},
    {"move_event", moveEvent},
    {"move_world_map_events", moveWorldMapEvents},
    {"erase_hero_info", eraseHeroInfo},
    {"draw_hero_info", drawHeroInfo},
};
static_assert(std::size(kCommands) == 30);
}  // namespace

std::vector<std::string> commentCommandNames() {
    std::vector<std::string> names;
    for (const CommentCommand& entry : kCommands) names.emplace_back(entry.name);
    return names;
}

bool runComment(const ParsedComment* parsed) {
    std::string& command = mod().comments.commentCommand;
    if (parsed == nullptr || parsed->command == nullptr) {
        command.clear();
        return true;
    }
    command = parsed->command;
    for (const CommentCommand& entry : kCommands) {
        if (command != entry.name) continue;
        entry.run(*parsed);
        return false;
    }
    return true;
}

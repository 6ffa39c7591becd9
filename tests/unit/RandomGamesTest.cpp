// Random games: configurations, game data, event comments and battles drawn
// from a fixed seed and played through the loader's callbacks on the
// stand-in engine. Every value of the configuration, the data and the
// comments may be anything; the module must never fault the engine (an index
// below an array's base, a block copy outside an image), throw, trip a
// sanitizer or wait for ever. A failing game names its number and its step.
// The last games are coherent: their configuration and data agree (distinct
// switches for every kind of row and trigger, tagged gear that the heroes
// wear, a leap skill), they visit the equipment screen and the shop, and a
// battle the module holds runs on until it is released, so that features
// behind several keys at once act. What a coherent game adds on top (steals
// until a monster's rows run out, scaled skills, dispelling weapons) comes
// from a second draw, so that the first one stays as it was.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/GameFolder.h"

namespace {

constexpr uint64_t kSeed = 0x5645534b41520012ull;
constexpr int kGames = 50;
// Games from this one on are coherent (below); the ones before are as they
// have always been drawn.
constexpr int kFirstCoherentGame = 40;
// Mixed into a game's seed for the coherent games' second draw.
constexpr uint64_t kMoreSeed = 0x6d6f726500000001ull;
constexpr int kStepsPerGame = 90;
// Battle frames a game may spend in a held battle on top of its steps.
constexpr int kHeldFramesPerGame = 130;
// A step that takes longer than this is taken as a loop that never ends.
constexpr auto kStuckAfter = std::chrono::seconds(60);

// splitmix64: the same sequence on every machine.
class Draw {
public:
    explicit Draw(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int32_t below(int32_t n) { return n > 0 ? static_cast<int32_t>(next() % static_cast<uint64_t>(n)) : 0; }
    int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }
    bool percent(int32_t chance) { return below(100) < chance; }
    template <class T>
    const T& pick(const std::vector<T>& values) {
        return values[static_cast<size_t>(below(static_cast<int32_t>(values.size())))];
    }

    // Any 32-bit value, weighted towards the ones that break arithmetic and
    // towards small ids and the fixed game numbers.
    int32_t integer() {
        static const std::vector<int32_t> edges = {0,          1,           -1,         2,         7,
                                                   100,        255,         256,        1000,      32767,
                                                   32768,      65535,       100000,     -100000,   1 << 30,
                                                   1073741825, INT32_MAX,   INT32_MAX - 1, INT32_MIN, INT32_MIN + 1};
        switch (below(10)) {
            case 0:
            case 1: return pick(edges);
            case 2:
            case 3: return between(0, 50);
            case 4: return between(-300, 300);
            case 5: return between(0, 6000);
            case 6: return between(4030, 4050);
            case 7: return between(5190, 5300);
            case 8: return static_cast<int32_t>(static_cast<uint32_t>(next()));
            default: return between(0, 120);
        }
    }
    // Game switch ids that the configured row markers and the rows share.
    int32_t switchId() { return percent(85) ? between(0, 12) : integer(); }
    int32_t conditionId() { return percent(80) ? between(0, 45) : integer(); }
    int32_t attributeId() { return percent(80) ? between(0, 120) : integer(); }
    int32_t slot() { return percent(85) ? between(-1, 8) : integer(); }
    double number() {
        static const std::vector<double> edges = {
            0.0,  2.9,    -1.5,   1e12, -1e12, std::numeric_limits<double>::quiet_NaN(),
            1e300, -1e300, INFINITY, 2147483647.5, -2147483648.5, 5214.0};
        return percent(25) ? pick(edges) : static_cast<double>(integer());
    }
    // A name or a comment's text: mostly one of the module's tags, which
    // switch its features on.
    std::string text() {
        static const std::vector<std::string> texts = {"", "Name", "$S", "!!", "!7", "!0!", "!-3!", "x!19!y",
                                                       "!4!!7!", "@", "Steal !7!", "Scan !4!"};
        const int32_t kind = below(100);
        if (kind < 35) return percent(50) ? "Steal !7!" : "Scan !4!";
        if (kind < 50) return "@";
        if (kind < 75) return "!" + std::to_string(between(1, 31)) + "!";
        return pick(texts);
    }

private:
    uint64_t state_;
};

const char* const kCommands[] = {
    "veskar_get_enemy_last_hp", "veskar_get_enemy_last_hp_all", "veskar_get_enemy_hp_damage",
    "veskar_get_enemy_hp_damage_all", "monster_action_message", "monster_effect_message", "bestiary_open",
    "bestiary_display", "bestiary_close", "hide_monster", "reset_hero_battle_trackers",
    "reset_monster_battle_trackers", "restore_hero_max_diffs", "ves_kar_get_hero_hp", "monster_nova",
    "monster_kamikaze", "monster_condemned", "monster_hex_damage", "monsters_heal", "set_anim2", "set_float",
    "hero_has_condition", "get_event_id", "disable_event", "death_sentence_trigger", "death_sentence",
    "move_event", "move_world_map_events", "erase_hero_info", "draw_hero_info", "not_a_command"};

// The keys of a coherent game: every row marker and every counter trigger a
// switch of its own, the lists naming the attributes and conditions that the
// game below tags and gives its gear, so that features behind several keys
// at once act.
const std::map<std::string, std::string> kCoherentKeys = {
    {"stealCommonSwitch", "1"}, {"stealRareSwitch", "2"}, {"stealMoneySwitch", "3"}, {"morphItemSwitch", "4"},
    {"morphMoneySwitch", "5"}, {"counterNextSwitch", "6"}, {"counterImmediateSwitch", "7"},
    {"counterReturnNextSwitch", "8"}, {"counterReturnImmediateSwitch", "9"}, {"counterSelfNextSwitch", "10"},
    {"counterSelfImmediateSwitch", "11"}, {"staggerSwitch", "12"}, {"counterSkillSwitch", "13"},
    {"counterResistDownSwitch", "14"}, {"counterItemSwitch", "15"}, {"counterConditionSwitch", "16"},
    {"counterResistSwitch", "17"}, {"counterRaspSwitch", "18"}, {"counterReviveSwitch", "19"},
    {"counterBoonSwitch", "20"}, {"counterHealSwitch", "21"}, {"counterPhysicalSwitch", "22"},
    {"counterSwitches", "23,24"}, {"counterAttributes", "1,3"}, {"counterMessageSwitch", "0"},
    {"counterMessageFrames", "12"}, {"scanDelay", "10"}, {"scanFadeSpeed", "51"}, {"counterPercentageGlobalVariable", "4050"}, {"healAttributeId", "5"}, {"boonList", "41,42"},
    {"conditionList", "43,44,2"}, {"physicalAttributeList", "11,12,13"}, {"elementList", "6,7"},
    {"symbolAttributeList", "8,5"}, {"namedAttributeList", "9"}, {"slayerList", "10"}, {"shellAttributeId", "25"},
    {"boostAttributeId", "26"}, {"staggerConditionId", "39"}, {"heroWeaponStyleStartVariable", "4101"},
    {"launchConditionId", "38"}, {"launchTime", "4"}, {"launchCoefficient", "3000"}};

// Condition names of a coherent game, from id 30 on: the tags that act
// through a skill's, an item's or the gear's condition sets.
constexpr int32_t kFirstCoherentCondition = 30;
constexpr int32_t kLeapCondition = 31, kScalingCondition = 32, kStyleCondition = 33;
const std::vector<std::string> kCoherentConditions = {"Chain !22!", "Jump !31!", "Scale !19!", "Style !24!",
                                                     "Boons !30!", "Immune !29!", "Power !11!", "Drain !10!",
                                                     "Launch", "Stagger", "Pace !23!"};

// What the watchdog reports when a step does not end.
std::atomic<uint64_t> gProgress{0};
std::string gStepName;

class RandomGames : public GameFolderTest {
protected:
    void writeGameFiles() override {
        writeStripedPicture("Picture/Black.png", 320, 240);
        writeStripedPicture("Picture/BA_Unknown.png", 24, 24);
        writeStripedPicture("Monster/Slime.png", 48, 40);
        writeStripedPicture("Monster/Huge.png", 700, 500);
        writeStripedPicture("BattleCharSet/Sheet.png", 144, 192);
        writeStripedPicture("BattleCharSet/Tiny.png", 10, 7);
        writeStripedPicture("BattleCharSet/Float_Template.png", 144, 48);
    }
    // A picture striped over colour indices 0..2.
    void writeStripedPicture(const std::string& file, int width, int height) {
        std::filesystem::create_directories(std::filesystem::path(folder() + "/" + file).parent_path());
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 3);
        std::vector<uint32_t> palette(256, 0x405060);
        ASSERT_TRUE(standin::writeIndexedPng(folder() + "/" + file, width, height, pixels, palette));
    }

    // The module's section of "DynRPG.ini": most keys with a value of their
    // kind (ids where the name says so), some left out, some in forms that
    // only the reading rules make a number of.
    void writeRandomConfiguration(Draw& d) {
        static const std::vector<std::string> oddForms = {"", " 12", "+7", "-", "12abc", "99999999999",
                                                         "-99999999999", "0x10", "1,2", "\t3"};
        std::string ini = "[Veskar]\n";
        for (const ConfigKey& key : kConfigurationKeys) {
            const std::string name(key.name);
            if (coherent_ && d.percent(95)) {
                if (auto found = kCoherentKeys.find(name); found != kCoherentKeys.end()) {
                    ini += name + "=" + found->second + "\n";
                    continue;
                }
            }
            if (d.percent(10)) continue;
            auto ends = [&](const std::string& suffix) {
                return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
            };
            std::string value;
            if (d.percent(5)) {
                value = d.pick(oddForms);
            } else if (key.type == ConfigType::Text) {
                value = d.text();
            } else if (key.type == ConfigType::List) {
                for (int i = d.below(5); i >= 0; --i)
                    value += std::to_string(d.percent(70) ? d.between(0, 60) : d.integer()) + (i > 0 ? "," : "");
            } else if (key.type == ConfigType::Flag) {
                value = d.percent(60) ? "1" : "0";
            } else {
                const int32_t number = ends("Switch")                                ? d.switchId()
                                       : ends("ConditionId")                         ? d.conditionId()
                                       : ends("AttributeId") || ends("Attribute")    ? d.attributeId()
                                                                                     : d.integer();
                value = std::to_string(number);
            }
            ini += name + "=" + value + "\n";
        }
        std::ofstream(folder() + "/DynRPG.ini", std::ios::binary) << ini;
    }

    static void holdSome(Draw& d, DArray<uint8_t>& set, int32_t largest) {
        for (int i = d.below(4); i > 0; --i) {
            const int32_t id = d.percent(60) ? d.between(1, 30) : d.percent(95) ? d.between(1, largest) : d.between(1, 3000);
            if (set.size < id) standin::setArraySize<uint8_t>(set, id, 0);
            set.entries[id - 1] = static_cast<uint8_t>(d.percent(90) ? 1 : d.below(256));
        }
    }

    void randomGame(Draw& d) {
        for (int i = d.below(40); i > 0; --i) {
            AttributeRecord* attribute = attributeRecord(d.percent(60) ? d.between(1, 30) : d.between(1, 119));
            standin::setText(attribute->name, d.text());
            for (int32_t& rate : attribute->rates) rate = d.percent(50) ? d.between(-50, 150) : d.integer();
        }
        for (int i = d.below(10); i > 0; --i) {
            ConditionRecord* condition = conditionRecord(d.between(1, 44));
            standin::setText(condition->name, d.text());
            condition->restriction = static_cast<ConditionRestriction>(d.below(3));
            for (int32_t& rate : condition->rates) rate = d.integer();
        }
        // Attributes 1 to 4 steal or scan, and most skills that the game
        // changes hold one of them.
        for (int32_t id = 1; id <= 4; ++id) {
            AttributeRecord* attribute = attributeRecord(id);
            standin::setText(attribute->name, id % 2 == 1 ? "Steal !7!" : "Scan !4!");
            for (int32_t& rate : attribute->rates) rate = d.percent(70) ? d.between(-20, 120) : d.integer();
        }
        skills_.clear();
        gear_.clear();
        for (int i = d.below(12); i > 0; --i) {
            skills_.push_back(d.between(1, 175));
            SkillRecord* skill = skillRecord(skills_.back());
            if (d.percent(70)) {
                const int32_t id = d.between(1, 4);
                if (skill->attributeSet.size < id) standin::setArraySize<uint8_t>(skill->attributeSet, id, 0);
                skill->attributeSet.entries[id - 1] = 1;
            }
            holdSome(d, skill->attributeSet, 125);
            holdSome(d, skill->conditionSet, 46);
            skill->mpCost = d.integer();
            skill->power = d.integer();
            skill->scope = static_cast<SkillScope>(d.between(-1, 5));
        }
        if (d.percent(10))
            for (int32_t id = 1; id <= itemCount(); ++id) itemRecord(id)->price = 0;
        for (int i = d.below(12); i > 0; --i) {
            ItemRecord* item = itemRecord(d.between(1, 876));
            item->price = d.integer();
            item->type = static_cast<ItemType>(d.between(0, 10));
            holdSome(d, item->attributeSet, 125);
            for (int32_t& value : item->recovery) value = d.integer();
        }
        for (int32_t id = 1; id <= 10; ++id) {
            MonsterTemplate* monster = monsterTemplate(id);
            if (d.percent(40)) standin::setText(monster->pictureFile, d.percent(20) ? "Huge" : d.text());
            if (d.percent(30)) {
                monster->maxHp = d.integer();
                monster->maxMp = d.integer();
                monster->goldReward = d.integer();
                monster->expReward = d.integer();
                monster->dropItemId = d.integer();
                monster->dropPercent = d.integer();
                monster->criticalsEnabled = static_cast<uint8_t>(d.below(2));
                monster->criticalChance = d.integer();
            }
            for (int i = d.below(6); i > 0; --i)
                monster->attributeRanks.entries[d.below(monster->attributeRanks.size)] = static_cast<uint8_t>(d.below(6));
            for (int i = d.below(8); i > 0; --i) {
                MonsterAction* row = standin::addMonsterAction(monster);
                row->switchOnFlag = static_cast<uint8_t>(d.percent(85) ? 1 : 0);
                row->switchOnId = coherent_ && d.percent(80) ? d.between(1, 12) : d.switchId();
                row->switchOffId = coherent_ && d.percent(80) ? d.between(13, 24) : d.switchId();
                row->skillId = d.percent(50) ? d.between(-5, 900) : d.integer();
                row->rating = coherent_ && d.percent(80) ? d.between(30, 100) : d.integer();
                row->kind = static_cast<ActionKind>(d.below(5));
                row->basicId = static_cast<BasicAction>(d.below(9));
            }
        }
        if (coherent_) coherentGame(d);
        std::vector<int32_t> members;
        for (int slot = 0; slot < 4; ++slot) members.push_back(d.percent(75) ? d.between(1, 13) : 0);
        standin::setParty(members);
        for (int32_t id = 1; id <= 12; ++id) {
            if (!d.percent(40)) continue;
            Hero* hero = standin::heroRecord(id);
            hero->battler.hp = d.integer();
            hero->battler.mp = d.integer();
            hero->level = d.integer();
            for (int32_t slot = 0; slot < 5; ++slot) {
                // Gear of the slot's type, mostly.
                std::vector<int32_t> fitting;
                for (int32_t id : gear_)
                    if (itemRecord(id)->type == slot + 1 || d.percent(10)) fitting.push_back(id);
                hero->equipment[slot] = static_cast<int16_t>(!fitting.empty() && d.percent(70) ? d.pick(fitting)
                                                             : d.percent(70)                   ? d.between(0, 900)
                                                                                               : d.integer());
            }
            if (coherent_) hero->twoWeapons = static_cast<uint8_t>(d.below(2));
            for (int i = d.below(3); i > 0; --i)
                hero->battler.conditions.entries[d.below(44)] = static_cast<int16_t>(d.between(-2, 3));
        }
        std::vector<int32_t> monsters;
        for (int i = d.below(10); i > 0; --i) monsters.push_back(d.percent(95) ? d.between(1, 10) : d.between(11, 20));
        standin::setMonsters(monsters);
        auto* group = static_cast<MonsterGroup*>(recordById(w().monsterGroupDatabase, 1));
        for (int32_t id = 1, count = d.below(11); id <= count; ++id) standin::addRecord(group->members, id, 0x10);
        for (int32_t slot = 0; slot < monsterPartyCount() && slot < kMonsterSlots; ++slot) {
            Battler& b = monsterInSlot(slot)->battler;
            if (d.percent(30)) b.hp = d.integer();
            if (d.percent(20)) b.conditions.entries[d.below(44)] = static_cast<int16_t>(d.between(-2, 3));
        }
        for (int i = d.below(16); i > 0; --i) {
            const int32_t id = d.percent(90) ? d.between(1, 40) : d.percent(50) ? 223 : d.between(1, INT32_MAX);
            const int32_t x = d.percent(85) ? d.between(0, 14) : d.integer();
            const int32_t y = d.percent(85) ? d.between(3, 6) : d.integer();
            standin::addMapEvent(id, x, y);
        }
        // Battle pose sheets of animation sets 1 to 13 (set_anim2, set_float).
        for (int32_t id = 1; id <= 13; ++id) {
            if (!d.percent(30)) continue;
            auto* set = standin::add<BattleAnimationSet>(w().battleAnimationDatabase, id);
            if (set->poses == nullptr) set->poses = standin::makeList();
            for (int32_t pose = 1, count = d.below(34); pose <= count; ++pose) {
                auto* record = standin::add<BattlePose>(set->poses, pose);
                standin::setText(record->sheetFile, d.pick(std::vector<std::string>{"Sheet", "Tiny", "Missing", ""}));
                record->stripRow = d.percent(70) ? d.between(0, 4) : d.integer();
            }
        }
        // Maps of the map tree, for the hero information overlay.
        for (int i = d.below(5); i > 0; --i) {
            MapInfo* info = standin::addMapInfo(d.percent(80) ? d.between(1, 70) : d.integer());
            info->parentMapId = d.percent(70) ? d.between(0, 70) : d.integer();
            info->nameMode = static_cast<MapNameMode>(d.between(-1, 3));
            info->unknownAreaFlag = static_cast<uint8_t>(d.below(2));
            info->areaLeft = d.integer();
            info->areaTop = d.integer();
            info->areaRight = d.integer();
            info->areaBottom = d.integer();
        }
        w().currentMapInfo->mapId = d.percent(70) ? d.between(1, 70) : d.integer();
        w().mapPlayer->tileX = d.integer();
        w().mapPlayer->tileY = d.integer();
        for (int i = d.below(30); i > 0; --i) {
            const int32_t id = d.percent(40) ? d.between(3472, 3565) : d.percent(50) ? d.between(4036, 4045) : d.between(1, 6000);
            variableRef(id) = d.integer();
        }
        for (int i = d.below(20); i > 0; --i) switchRef(d.between(1, 5400)) = 1;
        w().battleScene->phase = d.pick(std::vector<BattlePhase>{kPhaseRunning, kPhaseRunning, kPhaseRunning, kPhasePaused, kPhaseLeaving});
        w().party->stepCount = d.between(0, 5);
        if (coherent_) w().gameSystem->systemGraphic->tiledBackground = static_cast<uint8_t>(d.below(2));
        if (coherent_) coherentAdditions();
    }

    // From the second draw: steal rows of every kind on every monster, a
    // steal skill at one monster (scaled now and then) whose attribute takes
    // only some kinds of rows, each game the next choice, so that a monster
    // robbed of those has none left for it; gear with the scaling condition
    // and weapons that dispel.
    void coherentAdditions() {
        Draw& m = more_;
        for (int32_t id = 1; id <= 10; ++id) {
            for (int i = m.between(1, 2); i > 0; --i) {
                MonsterAction* row = standin::addMonsterAction(monsterTemplate(id));
                row->switchOnFlag = 1;
                row->switchOnId = m.between(1, 3);
                row->switchOffId = m.between(13, 24);
                row->skillId = m.between(1, 30);
                row->rating = m.between(1, 5);
            }
        }
        // A skill that the first draw left alone.
        std::vector<int32_t> free;
        for (int32_t id = 1; id <= 175; ++id)
            if (id != leapSkill_ && std::find(skills_.begin(), skills_.end(), id) == skills_.end()) free.push_back(id);
        stealSkill_ = m.pick(free);
        SkillRecord* steal = skillRecord(stealSkill_);
        const int32_t stealAttribute = m.percent(50) ? 1 : 3;
        mark(steal->attributeSet, stealAttribute);
        if (m.percent(40)) mark(steal->attributeSet, m.pick(std::vector<int32_t>{14, 57}));
        steal->scope = kScopeOneEnemy;
        static const std::array<std::array<bool, 3>, 4> takes = {
            {{false, true, false}, {true, true, false}, {true, false, false}, {false, false, true}}};
        const std::array<bool, 3>& kinds = takes[static_cast<size_t>(game_ % 4)];
        int32_t* rates = attributeRecord(stealAttribute)->rates;
        for (size_t kind = 0; kind < kinds.size(); ++kind) rates[kind] = kinds[kind] ? m.between(40, 100) : 0;
        taggedSkills_ = {stealSkill_};
        for (int32_t id : skills_)
            for (int32_t scaling : {14, 15, 57})
                if (arrayPeek<uint8_t>(skillRecord(id)->attributeSet, scaling) != 0) taggedSkills_.push_back(id);
        for (int32_t id : gear_) {
            ItemRecord* item = itemRecord(id);
            if (m.percent(25)) mark(item->conditionSet, kScalingCondition);
            if (item->type == kItemWeapon && item->conditionMode == 0 && m.percent(30)) {
                item->conditionMode = m.between(1, 2);
                item->conditionChance = m.between(1, 100);
            }
        }
    }

    // From the second draw, before a coherent game's drawn action: now and
    // then a hero uses the steal skill (mostly at the first monster, so that
    // its rows run out) or a skill with a scaling attribute.
    void moreAction() {
        Draw& m = more_;
        if (!m.percent(60)) return;
        Hero* hero = partyMember(m.below(4));
        if (hero == nullptr) return;
        Battler& battler = hero->battler;
        BattleAction& a = *battler.action;
        a.kind = kActionSkill;
        a.skillId = m.percent(70) ? stealSkill_ : m.pick(taggedSkills_);
        a.targetType = kTargetOneMonster;
        a.targetIndex = m.percent(60) ? 0 : m.below(std::max(monsterPartyCount(), 1));
        battler.hp = std::max(battler.hp, 1);
        w().battleScene->actingHeroId = battler.id;
        onDoBattlerAction(&battler, true);
        check("onDoBattlerAction");
        onBattlerActionDone(&battler, m.percent(85));
    }

    // Tagged attributes and conditions, gear that carries them, a leap skill,
    // and the variables the coherent keys name.
    void coherentGame(Draw& d) {
        for (size_t i = 0; i < kCoherentConditions.size(); ++i) {
            ConditionRecord* condition = conditionRecord(kFirstCoherentCondition + static_cast<int32_t>(i));
            standin::setText(condition->name, kCoherentConditions[i]);
            condition->modeOrFactor = d.between(0, 3);
            condition->powerFactor = d.percent(80) ? d.between(50, 300) : d.integer();
            for (int32_t& rate : condition->rates) rate = d.percent(70) ? d.between(0, 30) : d.integer();
        }
        // "!19!" of mode 1 scales skills with the scaling attributes.
        if (d.percent(60)) conditionRecord(kScalingCondition)->modeOrFactor = 1;
        for (int32_t id : {14, 15, 27, 28, 57}) standin::setText(attributeRecord(id)->name, id >= 27 ? "@" : "Scaled");
        for (int32_t id = 5; id <= 13; ++id) standin::setText(attributeRecord(id)->name, "Fire");
        for (int32_t hero = 1; hero <= 12; ++hero) variableRef(4100 + hero) = d.pick(std::vector<int32_t>{27, 28, 0});
        variableRef(4050) = d.percent(80) ? 100 : d.between(0, 100);
        for (int32_t id = 1; id <= 30; ++id) {
            ItemRecord* item = itemRecord(id);
            if (!d.percent(60)) continue;
            gear_.push_back(id);
            item->type = static_cast<ItemType>(d.between(kItemWeapon, kItemAccessory));
            item->conditionChance = d.percent(70) ? d.between(1, 100) : d.integer();
            item->conditionMode = d.percent(60) ? 0 : d.between(1, 2);
            item->attackBonus = d.between(-20, 40);
            item->defenseBonus = d.between(-20, 40);
            for (int i = d.between(1, 6); i > 0; --i) mark(item->attributeSet, d.between(1, 30));
            for (int i = d.between(1, 4); i > 0; --i) mark(item->conditionSet, d.between(30, 44));
            if (d.percent(50)) {
                for (int32_t id2 : {11, 12, 13}) mark(item->attributeSet, id2);
            }
            // Weapons with a style ("@") that "!24!" swaps.
            if (d.percent(item->type == kItemWeapon ? 80 : 30)) mark(item->attributeSet, 27);
            if (item->type == kItemWeapon && d.percent(50)) mark(item->conditionSet, kStyleCondition);
        }
        // Steal rates of 0 leave kinds of rows that no steal can take.
        for (int32_t id : {1, 3})
            for (int32_t& rate : attributeRecord(id)->rates)
                if (d.percent(30)) rate = 0;
        // A leap skill at one monster, and skills with tagged conditions and
        // the scaling attributes.
        leapSkill_ = d.between(1, 175);
        mark(skillRecord(leapSkill_)->conditionSet, kLeapCondition);
        skillRecord(leapSkill_)->scope = kScopeAllEnemies;
        for (int i = d.between(1, 3); i > 0; --i) {
            skills_.push_back(d.between(1, 175));
            SkillRecord* skill = skillRecord(skills_.back());
            mark(skill->conditionSet, d.between(30, 44));
            mark(skill->attributeSet, d.pick(std::vector<int32_t>{14, 15, 57, 1, 3}));
            skill->scope = d.percent(60) ? kScopeAllEnemies : static_cast<SkillScope>(d.between(0, 5));
            skill->power = d.between(0, 500);
        }
    }
    static void mark(DArray<uint8_t>& set, int32_t id) {
        if (set.size < id) standin::setArraySize<uint8_t>(set, id, 0);
        set.entries[id - 1] = 1;
    }

    // What holds the battle advances only in battle phase 0.
    bool battleHeld() {
        const auto& owners = mod().battle.hold.active;
        return w().battleScene->hold != 0 && w().battleScene->phase == 0 &&
               std::find(owners.begin(), owners.end(), true) != owners.end();
    }

    void check(const char* what) {
        ASSERT_TRUE(w().faults.empty()) << what << ": " << w().faults.front();
    }

    void battleFrame(Draw& d) {
        standin::engineFrame(kBattleScene);
        onFrame(kBattleScene);
        for (int slot = 0; slot < 4; ++slot)
            if (Hero* hero = partyMember(slot)) onBattlerDrawn(&hero->battler, false, hero->battler.id);
        for (int slot = 0; slot < monsterPartyCount() && slot < 8; ++slot)
            if (Monster* monster = monsterInSlot(slot); monster != nullptr && monster->battler.visible)
                onBattlerDrawn(&monster->battler, true, slot + 1);
        onBattleStatusWindowDrawn(d.integer(), d.between(-1, 7), d.percent(50), d.percent(50), d.percent(80));
    }

    void action(Draw& d) {
        Battler* battler = nullptr;
        if (d.percent(55)) {
            if (Hero* hero = partyMember(d.below(4))) battler = &hero->battler;
        } else if (Monster* monster = monsterInSlot(d.below(9))) {
            battler = &monster->battler;
        }
        if (battler == nullptr) return;
        BattleAction& a = *battler->action;
        a.kind = static_cast<ActionKind>(d.percent(90) ? d.below(4) : d.below(256));
        a.basicId = static_cast<BasicAction>(d.percent(90) ? d.below(8) : d.below(256));
        // Mostly a skill whose sets the game above filled, so that its tags act.
        a.skillId = !skills_.empty() && d.percent(70) ? d.pick(skills_) : d.percent(80) ? d.between(1, 175) : d.integer();
        a.itemId = d.percent(80) ? d.between(1, 876) : d.integer();
        a.transformId = d.integer();
        // Mostly aimed at a monster of the battle.
        a.targetType = static_cast<TargetType>(d.percent(60) ? d.between(3, 4) : d.percent(90) ? d.below(5) : d.below(256));
        a.targetIndex = d.percent(70) ? d.below(std::max(monsterPartyCount(), 1)) : d.slot();
        // A coherent game's hero attacks or leaps now and then, at a monster
        // of the battle.
        if (coherent_ && !isMonster(battler) && d.percent(25)) {
            a.kind = kActionBasic;
            a.basicId = kBasicAttack;
        } else if (coherent_ && !isMonster(battler) && d.percent(30)) {
            a.kind = kActionSkill;
            a.skillId = leapSkill_;
            a.targetType = kTargetOneMonster;
            a.targetIndex = d.below(std::max(monsterPartyCount(), 1));
            battler->hp = std::max(battler->hp, 1);
        }
        battler->busy = d.below(2);
        if (coherent_ && !isMonster(battler) && d.percent(80)) w().battleScene->actingHeroId = battler->id;
        onDoBattlerAction(battler, d.percent(70));
        check("onDoBattlerAction");
        if (d.percent(50)) {
            if (Monster* target = monsterInSlot(d.below(8))) target->battler.hp = d.percent(50) ? 0 : d.integer();
        }
        onBattlerActionDone(battler, d.percent(80));
    }

    void comment(Draw& d) {
        const char* name = kCommands[d.below(static_cast<int32_t>(std::size(kCommands)))];
        std::vector<std::string> texts;
        std::vector<CommentParameter> parameters;
        const int count = d.below(5);
        for (int i = 0; i < count; ++i) texts.push_back(d.text());
        for (int i = 0; i < count; ++i) parameters.push_back({d.number(), texts[i].c_str()});
        gStepName = std::string("comment ") + name;
        for (const CommentParameter& p : parameters) gStepName += " " + std::to_string(p.number);
        const ParsedComment parsed{name, count, parameters.empty() ? nullptr : parameters.data()};
        onComment("", &parsed);
    }

    // The main menu's and the shop's state, as their screens read it.
    void menuAndShop(Draw& d) {
        MenuScene& menu = *w().menuScene;
        menu.subScreen = static_cast<MenuSubScreen>(d.pick(std::vector<int32_t>{0, 2, 3, 4, 6, 8, 9}));
        menu.selectedInventoryLine = d.percent(70) ? d.between(-1, 5) : d.integer();
        menu.selectedSkillId = d.percent(70) ? d.between(0, 180) : d.integer();
        ShopScene& shop = *w().shopScene;
        shop.subState = static_cast<ShopSubState>(d.pick(std::vector<int32_t>{0, 1, 4, 2}));
        for (MenuWindow* window : {menu.itemWindow, menu.skillWindow, menu.equipmentWindow, menu.statusWindow,
                                   menu.targetWindow, shop.buyWindow, shop.sellWindow}) {
            window->entryCount = d.percent(70) ? d.between(0, 10) : d.integer();
            window->selectedEntry = d.percent(70) ? d.between(-1, 10) : d.integer();
            window->active = static_cast<uint8_t>(d.below(2));
            window->listActive = static_cast<uint8_t>(d.below(2));
            window->heroId = d.percent(70) ? d.between(0, 13) : d.integer();
            window->subWindow->selectedEntry = d.percent(80) ? d.between(-1, 5) : d.integer();
        }
        if (d.percent(50)) addItems(party(), d.between(1, 876), d.between(1, 99));
    }

    // A visit to the equipment screen or the shop as the engine runs them:
    // the slot phase, the item list with key [1] held now and then, back to
    // the slots; or the shop's top menu, buying and selling with the number
    // keys. The party's gear is what the screens show.
    void menuVisit(Draw& d) {
        MenuScene& menu = *w().menuScene;
        ShopScene& shop = *w().shopScene;
        MenuWindow& list = *menu.equipmentWindow;
        MenuWindow& slots = *list.subWindow;
        const bool inShop = d.percent(40);
        const int32_t scene = inShop ? kShopScene : kMenuScene;
        std::vector<int32_t> members;
        for (int32_t slot = 0; slot < 4; ++slot)
            if (const Hero* hero = partyMember(slot)) members.push_back(hero->battler.id);
        if (inShop) {
            w().goodsItemIds.clear();
            for (int i = d.between(1, 6); i > 0; --i)
                w().goodsItemIds.push_back(!gear_.empty() && d.percent(70) ? d.pick(gear_) : d.between(1, 876));
            shop.goods->itemIds = w().goodsItemIds.data();
            shop.buyWindow->entryCount = static_cast<int32_t>(w().goodsItemIds.size());
        } else {
            menu.subScreen = kMenuEquipmentScreen;
            list.heroId = members.empty() || d.percent(10) ? d.between(0, 13) : d.pick(members);
            list.entryCount = d.between(1, 6);
        }
        for (int frame = d.between(2, 5); frame > 0; --frame) {
            if (inShop) {
                shop.subState = static_cast<ShopSubState>(d.pick(std::vector<int32_t>{0, 1, 1, 4}));
                for (MenuWindow* window : {shop.buyWindow, shop.sellWindow}) {
                    window->listActive = static_cast<uint8_t>(d.percent(85));
                    window->selectedEntry = d.between(-1, 6);
                }
                standin::holdLogicalKey(d.between(7, 10), d.percent(50));
            } else {
                slots.listActive = static_cast<uint8_t>(d.percent(35));
                list.listActive = static_cast<uint8_t>(slots.listActive == 0 || d.percent(10));
                slots.selectedEntry = d.percent(40) ? 0 : d.percent(90) ? d.between(0, 4) : d.integer();
                list.selectedEntry = d.between(-1, list.entryCount);
                wearHighlighted(slots.listActive == 0 ? slots.selectedEntry : -1, list.heroId);
                standin::holdLogicalKey(d.percent(80) ? 7 : d.below(11), d.percent(50));
            }
            standin::engineFrame(scene);
            onFrame(scene);
            check("menu visit");
            if (HasFatalFailure()) return;
        }
    }

    // In the item list the engine wears the highlighted item (second draw).
    void wearHighlighted(int32_t slot, int32_t heroId) {
        if (slot < 0 || slot >= 5 || heroId < 1 || heroId > 12 || !more_.percent(70)) return;
        std::vector<int32_t> fitting;
        for (int32_t id : gear_)
            if (itemRecord(id)->type == slot + 1) fitting.push_back(id);
        Hero* hero = standin::heroRecord(heroId);
        if (hero != nullptr && !fitting.empty()) hero->equipment[slot] = static_cast<int16_t>(more_.pick(fitting));
    }

    void change(Draw& d) {
        switch (d.below(8)) {
            case 7: menuAndShop(d); break;
            case 0:
                if (Monster* monster = monsterInSlot(d.below(8))) monster->battler.busy = d.below(2);
                break;
            case 1: w().battleScene->phase = d.pick(std::vector<BattlePhase>{kPhaseRunning, kPhaseRunning, kPhaseRunning, kPhasePaused, kPhaseLeaving}); break;
            case 2: variableRef(d.percent(50) ? 3472 : d.between(4036, 4045)) = d.integer(); break;
            case 3: w().inputState->shiftHeld = static_cast<uint8_t>(d.below(2)); break;
            case 4: standin::holdLogicalKey(d.below(11), d.percent(50)); break;
            case 5: w().party->stepCount += d.below(3); break;
            default:
                if (Hero* hero = partyMember(d.below(4))) hero->battler.hp = d.integer();
                break;
        }
    }

    void playGame(int game, Draw& d) {
        coherent_ = game >= kFirstCoherentGame;
        game_ = game;
        writeRandomConfiguration(d);
        char module[] = "Veskar";
        onStartup(module);
        randomGame(d);
        onInitFinished();
        check("onInitFinished");
        int32_t heldFrames = 0;
        for (int step = 0; step < kStepsPerGame; ++step) {
            gStepName = "game " + std::to_string(game) + " step " + std::to_string(step);
            ++gProgress;
            const int32_t kind = d.below(100);
            if (kind < 35) {
                battleFrame(d);
            } else if (kind < 45) {
                if (coherent_ && d.percent(50)) {
                    menuVisit(d);
                } else {
                    const int32_t scene = d.pick(std::vector<int32_t>{0, 0, 0, 1, 3, 4, -1});
                    standin::engineFrame(scene);
                    onFrame(scene);
                }
            } else if (kind < 65 || (kind < 85 && coherent_ && d.percent(60))) {
                // A coherent game acts more and comments less.
                // The added action comes first, so that the drawn one is the
                // last action, whose hits the frames after it see.
                if (coherent_) moreAction();
                if (!HasFatalFailure()) action(d);
            } else if (kind < 85) {
                comment(d);
            } else if (kind < 96) {
                change(d);
            } else if (kind < 98) {
                onInitTitleScreen();
            } else {
                onExit();
                onInitFinished();
            }
            check(gStepName.c_str());
            if (HasFatalFailure()) return;
            // While the module holds the battle (a leap, a counter message, a
            // morph, the scan panel) the engine only runs its frames, and the
            // player may press a key.
            while (coherent_ && battleHeld() && heldFrames < kHeldFramesPerGame) {
                ++heldFrames;
                ++gProgress;
                if (d.percent(25)) standin::holdLogicalKey(d.below(11), d.percent(50));
                battleFrame(d);
                check(gStepName.c_str());
                if (HasFatalFailure()) return;
            }
        }
        onExit();
        check("onExit");
    }

    std::vector<int32_t> skills_;
    std::vector<int32_t> gear_;
    bool coherent_ = false;
    int32_t leapSkill_ = 0;
    // A coherent game's second draw and what it adds.
    Draw more_{0};
    int32_t game_ = 0;
    int32_t stealSkill_ = 0;
    std::vector<int32_t> taggedSkills_;
};

}  // namespace

TEST_F(RandomGames, NoGameFaultsTheEngineOrHangs) {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        uint64_t seen = gProgress;
        auto since = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (gProgress != seen) {
                seen = gProgress;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > kStuckAfter) {
                std::fprintf(stderr, "random games: stuck in %s\n", gStepName.c_str());
                std::_Exit(1);
            }
        }
    });
    // VESKAR_RANDOM_SEED and VESKAR_RANDOM_GAMES explore further by hand;
    // CI plays the fixed seed.
    const char* seedText = std::getenv("VESKAR_RANDOM_SEED");
    const char* gamesText = std::getenv("VESKAR_RANDOM_GAMES");
    Draw seeds(seedText != nullptr ? std::strtoull(seedText, nullptr, 0) : kSeed);
    const int games = gamesText != nullptr ? std::atoi(gamesText) : kGames;
    for (int game = 0; game < games && !HasFatalFailure(); ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        const uint64_t seed = seeds.next();
        Draw d(seed);
        more_ = Draw(seed ^ kMoreSeed);
        TearDown();
        SetUp();
        try {
            playGame(game, d);
        } catch (const std::exception& e) {
            ADD_FAILURE() << gStepName << ": " << e.what();
        }
    }
    done = true;
    watchdog.join();
}

// Engine records as the module reads and writes them. The layouts are shared
// with the engine: every offset, width and signedness below is binding, and
// each is checked after its struct, on both 32-bit targets.
#pragma once

#include <cstddef>
#include <cstdint>

#define VESKAR_FIELD(Rec, field, off) static_assert(offsetof(Rec, field) == (off), #Rec "." #field)
#define VESKAR_SIZE(Rec, min) static_assert(sizeof(Rec) >= (min), #Rec " size")

static_assert(sizeof(void*) == 4, "the engine's records hold 32-bit pointers: build with -m32 or for i686");

// Engine dynamic array: a signed size followed by the entries.
template <class T>
struct DArray {
    int32_t size;  // +0x00
    T* entries;    // +0x04
};
static_assert(sizeof(DArray<int32_t>) == 8);

// The list a holder points to at +0x08.
struct HostListData {
    void* classPointer;  // +0x00
    void** records;      // +0x04 array of record pointers
    int32_t count;       // +0x08
};
static_assert(offsetof(HostListData, records) == 0x04 && offsetof(HostListData, count) == 0x08);

// Database, monster party, map events and monster action lists.
struct HostList {
    void* classPointer;  // +0x00
    int32_t unused04;    // +0x04
    HostListData* list;  // +0x08
};
VESKAR_FIELD(HostList, list, 0x08);
VESKAR_SIZE(HostList, 0x0c);

// The engine's reference-counted 8-bit text. The module only passes the
// reference around and converts it through hostStringToStd.
struct HostText;

struct Image;

struct ColorRecord {
    uint8_t unused00[0x08];
    int32_t red;         // +0x08
    int32_t green;       // +0x0c
    int32_t blue;        // +0x10
    int32_t saturation;  // +0x14
};
VESKAR_FIELD(ColorRecord, red, 0x08);
VESKAR_FIELD(ColorRecord, green, 0x0c);
VESKAR_FIELD(ColorRecord, blue, 0x10);
VESKAR_FIELD(ColorRecord, saturation, 0x14);
VESKAR_SIZE(ColorRecord, 0x18);

struct Image {
    void* classPointer;     // +0x00
    uint8_t* pixels;        // +0x04 8-bit palette indices, width * height
    uint32_t palette[256];  // +0x08
    uint8_t unused408[0x200];
    int32_t width;          // +0x608
    int32_t height;         // +0x60c
    uint8_t useMask;        // +0x610 colour index 0 is transparent
    uint8_t unused611[3];
    int32_t alpha;          // +0x614 0..255
    uint8_t loaderFlag;     // +0x618 second loader flag of the last picture load
    uint8_t unused619[3];
    ColorRecord* tone;      // +0x61c
    ColorRecord* secondTone;  // +0x620 never set by the module; copyImage copies it
};
VESKAR_FIELD(Image, pixels, 0x04);
VESKAR_FIELD(Image, palette, 0x08);
VESKAR_FIELD(Image, width, 0x608);
VESKAR_FIELD(Image, height, 0x60c);
VESKAR_FIELD(Image, useMask, 0x610);
VESKAR_FIELD(Image, alpha, 0x614);
VESKAR_FIELD(Image, loaderFlag, 0x618);
VESKAR_FIELD(Image, tone, 0x61c);
VESKAR_FIELD(Image, secondTone, 0x620);
VESKAR_SIZE(Image, 0x624);

struct SystemGraphic {
    void* classPointer;    // +0x00
    Image* image;          // +0x04 window parts, font and system palette
    uint8_t unused08[0x08];
    uint8_t tiledBackground;  // +0x10 non-zero tiles window backgrounds, 0 stretches
    uint8_t unused11[3];
};
VESKAR_FIELD(SystemGraphic, image, 0x04);
VESKAR_FIELD(SystemGraphic, tiledBackground, 0x10);
VESKAR_SIZE(SystemGraphic, 0x14);

struct GameSystem {
    uint8_t unused00[0x08];
    int32_t frameCounter;          // +0x08
    uint8_t unused0c[0x0c];
    SystemGraphic* systemGraphic;  // +0x18
    DArray<uint8_t> switches;      // +0x1c size, +0x20 entries; 1-based
    DArray<int32_t> variables;     // +0x24 size, +0x28 entries; 1-based
};
VESKAR_FIELD(GameSystem, frameCounter, 0x08);
VESKAR_FIELD(GameSystem, systemGraphic, 0x18);
VESKAR_FIELD(GameSystem, switches, 0x1c);
VESKAR_FIELD(GameSystem, variables, 0x24);
VESKAR_SIZE(GameSystem, 0x2c);

struct Party {
    void* classPointer;               // +0x00
    int32_t memberCount;              // +0x04
    uint8_t unused08[0x04];
    DArray<int16_t> inventoryItemIds;  // +0x0c size, +0x10 entries; 0-based
    uint8_t* inventoryCounts;         // +0x14 parallel to the inventory
    uint8_t unused18[0x04];
    int32_t gold;                     // +0x1c
    Image* faceImages[4];             // +0x20
    uint8_t unused30[0x1c];
    int32_t stepCount;                // +0x4c
};
VESKAR_FIELD(Party, memberCount, 0x04);
VESKAR_FIELD(Party, inventoryItemIds, 0x0c);
VESKAR_FIELD(Party, inventoryCounts, 0x14);
VESKAR_FIELD(Party, gold, 0x1c);
VESKAR_FIELD(Party, faceImages, 0x20);
VESKAR_FIELD(Party, stepCount, 0x4c);
VESKAR_SIZE(Party, 0x50);

// The engine's codes in a battle action's fields.
enum ActionKind : uint8_t { kActionBasic = 0, kActionSkill = 1, kActionTransform = 2, kActionItem = 3 };
enum BasicAction : uint8_t { kBasicAttack = 0, kBasicDoubleAttack = 1, kBasicDefend = 2, kBasicNone = 7 };
enum TargetType : uint8_t {
    kTargetNone = 0,
    kTargetOneHero = 1,
    kTargetAllHeroes = 2,
    kTargetOneMonster = 3,
    kTargetAllMonsters = 4,
};
struct BattleAction {
    uint8_t unused00[0x04];
    ActionKind kind;      // +0x04
    BasicAction basicId;  // +0x05
    uint8_t unused06[0x02];
    int32_t skillId;      // +0x08
    int32_t transformId;  // +0x0c
    int32_t itemId;       // +0x10
    uint8_t unused14[0x0c];
    TargetType targetType;  // +0x20
    uint8_t unused21[0x03];
    int32_t targetIndex;  // +0x24 party slot or monster slot
};
VESKAR_FIELD(BattleAction, kind, 0x04);
VESKAR_FIELD(BattleAction, basicId, 0x05);
VESKAR_FIELD(BattleAction, skillId, 0x08);
VESKAR_FIELD(BattleAction, transformId, 0x0c);
VESKAR_FIELD(BattleAction, itemId, 0x10);
VESKAR_FIELD(BattleAction, targetType, 0x20);
VESKAR_FIELD(BattleAction, targetIndex, 0x24);
static_assert(sizeof(BattleAction) == 0x28);

inline bool targetsMonsters(const BattleAction& action) {
    return action.targetType == kTargetOneMonster || action.targetType == kTargetAllMonsters;
}
inline bool targetsHeroes(const BattleAction& action) {
    return action.targetType == kTargetOneHero || action.targetType == kTargetAllHeroes;
}
// A target type that names one battler by its slot.
inline bool targetsOne(TargetType targetType) { return targetType == kTargetOneHero || targetType == kTargetOneMonster; }

// Slots of a battle: four party slots, eight monster slots.
constexpr int32_t kPartySlots = 4;
constexpr int32_t kMonsterSlots = 8;
// The heroes the module knows have ids 1 to 12.
constexpr int32_t kHeroIds = 12;
// Condition 1 is death; an action gauge is full at this value.
constexpr int32_t kDeathConditionId = 1;
constexpr int32_t kFullAtb = 300000;

// A hero's battle pose (Battler.pose), which also indexes Hero.poseImages.
enum BattlerPose : int32_t {
    kPoseStand = 0,
    kPoseDead = 7,
    // A pose the module turns back into standing when a hero lands from a
    // launch or a condemn stage moves on; what the engine shows in it is not
    // known.
    kPoseBackToStand = 9,
    kPoseRise = 10,
};
// Pose images per facing of a hero.
constexpr int32_t kBattlePoses = 32;

// Heroes and monsters in battle; a hero record is also valid outside battle.
struct Battler {
    void* classPointer;         // +0x00 tells monsters from heroes
    int32_t id;                 // +0x04 hero id, or slot + 1 for a monster
    uint8_t unused08[0x04];
    uint8_t visible;            // +0x0c
    uint8_t unused0d[0x03];
    BattleAction* action;       // +0x10
    int32_t hp;                 // +0x14
    int32_t mp;                 // +0x18
    uint8_t unused1c[0x10];
    DArray<int16_t> attributeEntries;  // +0x2c size, +0x30 entries; 1-based by attribute id
    DArray<int16_t> conditions;        // +0x34 size, +0x38 entries; 1-based by condition id
    uint8_t unused3c[0x08];
    int32_t atb;                // +0x44 300000 is full
    uint8_t facing;             // +0x48
    uint8_t unused49[0x07];
    BattlerPose pose;           // +0x50 heroes
    int32_t x;                  // +0x54
    int32_t y;                  // +0x58
    int32_t homeX;              // +0x5c
    int32_t homeY;              // +0x60
    uint8_t unused64[0x10];
    int32_t heroZeroPhysicalBase;  // +0x74 heroes: 1 makes the physical damage base 0
    uint8_t unused78[0x20];
    int32_t flashFrames;        // +0x98
    uint8_t unused9c[0x14];
    int32_t turnCounter;        // +0xb0
    uint8_t unusedb4[0x04];
    int32_t busy;               // +0xb8
};
VESKAR_FIELD(Battler, id, 0x04);
VESKAR_FIELD(Battler, visible, 0x0c);
VESKAR_FIELD(Battler, action, 0x10);
VESKAR_FIELD(Battler, hp, 0x14);
VESKAR_FIELD(Battler, mp, 0x18);
VESKAR_FIELD(Battler, attributeEntries, 0x2c);
VESKAR_FIELD(Battler, conditions, 0x34);
VESKAR_FIELD(Battler, atb, 0x44);
VESKAR_FIELD(Battler, facing, 0x48);
VESKAR_FIELD(Battler, pose, 0x50);
VESKAR_FIELD(Battler, x, 0x54);
VESKAR_FIELD(Battler, y, 0x58);
VESKAR_FIELD(Battler, homeX, 0x5c);
VESKAR_FIELD(Battler, homeY, 0x60);
VESKAR_FIELD(Battler, heroZeroPhysicalBase, 0x74);
VESKAR_FIELD(Battler, flashFrames, 0x98);
VESKAR_FIELD(Battler, turnCounter, 0xb0);
VESKAR_FIELD(Battler, busy, 0xb8);
VESKAR_SIZE(Battler, 0xbc);

struct Hero {
    Battler battler;            // +0x00
    int32_t classId;            // +0xbc -1: the template's default class
    uint8_t unusedc0[0x34];
    int32_t level;              // +0xf4
    int32_t exp;                // +0xf8
    int32_t maxHpMod;           // +0xfc
    int32_t maxMpMod;           // +0x100
    int32_t attackMod;          // +0x104
    int32_t defenseMod;         // +0x108
    int32_t intelligenceMod;    // +0x10c
    int32_t agilityMod;         // +0x110
    uint8_t unused114[0x08];
    int16_t equipment[5];       // +0x11c weapon, shield, armour, helmet, accessory
    uint8_t twoWeapons;         // +0x126
    uint8_t unused127[0x31];
    Image* poseImages[2][kBattlePoses];  // +0x158 facing 0, +0x1d8 facing 1
    uint8_t unused258[0x9c];
    int32_t launchReset;        // +0x2f4 set to 0 by the hero launch
    uint8_t unused2f8[0x3c];
    // Two fields the engine reads for the hero's next action, of unknown
    // meaning; "!16!" equipment writes them before the action.
    int32_t unknownActionFieldA;  // +0x334
    int32_t unknownActionFieldB;  // +0x338
};
VESKAR_FIELD(Hero, classId, 0xbc);
VESKAR_FIELD(Hero, level, 0xf4);
VESKAR_FIELD(Hero, exp, 0xf8);
VESKAR_FIELD(Hero, maxHpMod, 0xfc);
VESKAR_FIELD(Hero, maxMpMod, 0x100);
VESKAR_FIELD(Hero, attackMod, 0x104);
VESKAR_FIELD(Hero, defenseMod, 0x108);
VESKAR_FIELD(Hero, intelligenceMod, 0x10c);
VESKAR_FIELD(Hero, agilityMod, 0x110);
VESKAR_FIELD(Hero, equipment, 0x11c);
VESKAR_FIELD(Hero, twoWeapons, 0x126);
VESKAR_FIELD(Hero, poseImages, 0x158);
static_assert(offsetof(Hero, poseImages) + sizeof(Image*) * kBattlePoses == 0x1d8, "second pose set");
VESKAR_FIELD(Hero, launchReset, 0x2f4);
VESKAR_FIELD(Hero, unknownActionFieldA, 0x334);
VESKAR_FIELD(Hero, unknownActionFieldB, 0x338);
VESKAR_SIZE(Hero, 0x33c);

// Hero.equipment: weapon, shield, armour, helmet, accessory.
constexpr int32_t kEquipmentSlots = 5;

struct Monster {
    Battler battler;    // +0x00
    uint8_t unusedbc[0x1c];
    int32_t templateId;  // +0xd8
    Image* sprite;       // +0xdc
    uint8_t unusede0[0x08];
    int32_t deathFade;   // +0xe8
};
VESKAR_FIELD(Monster, templateId, 0xd8);
VESKAR_FIELD(Monster, sprite, 0xdc);
VESKAR_FIELD(Monster, deathFade, 0xe8);
VESKAR_SIZE(Monster, 0xec);

// ItemRecord.type: common, weapon, the four kinds of armour (each worn in
// the equipment slot of its type - 1), medicine, and an item used for its
// attributes in battle.
enum ItemType : int32_t {
    kItemCommon = 0,
    kItemWeapon = 1,
    kItemShield = 2,
    kItemArmour = 3,
    kItemHelmet = 4,
    kItemAccessory = 5,
    kItemMedicine = 6,
    kItemSpecial = 9,
};

struct ItemRecord {
    void* classPointer;        // +0x00
    int32_t id;                // +0x04
    HostText* name;            // +0x08
    uint8_t unused0c[0x04];
    ItemType type;             // +0x10
    int32_t price;             // +0x14
    int32_t uses;              // +0x18
    int32_t attackBonus;       // +0x1c
    int32_t defenseBonus;      // +0x20
    int32_t intelligenceBonus;  // +0x24
    int32_t agilityBonus;      // +0x28
    uint8_t twoHanded;         // +0x2c
    uint8_t unused2d[0x03];
    int32_t weaponMpCost;      // +0x30
    int32_t weaponHitPercent;  // +0x34
    int32_t weaponCriticalPercent;  // +0x38
    int32_t animation;         // +0x3c
    uint8_t initiativeFlag;    // +0x40
    uint8_t doubleStrikeFlag;  // +0x41
    uint8_t cleaveFlag;        // +0x42
    uint8_t accuracyFlag;      // +0x43
    uint8_t criticalsFlag;     // +0x44
    uint8_t evadeFlag;         // +0x45
    uint8_t halfMpCostFlag;    // +0x46
    uint8_t noTerrainDamageFlag;  // +0x47
    int32_t wholeParty;        // +0x48 1: acts on the whole party
    int32_t recovery[4];       // +0x4c HP percent, HP amount, MP percent, MP amount
    uint8_t unused5c;
    uint8_t downedOnly;        // +0x5d recovery only for downed heroes
    uint8_t unused5e[0x1e];
    int32_t castSkillId;       // +0x7c
    uint8_t unused80[0x08];
    DArray<uint8_t> heroEquipable;  // +0x88 accessory: 0-based by hero id
    DArray<uint8_t> conditionSet;   // +0x90 1-based by condition id
    DArray<uint8_t> attributeSet;   // +0x98 1-based by attribute id
    int32_t conditionChance;   // +0xa0
    uint8_t unuseda4[0x04];
    HostList* weaponHeroEntries;  // +0xa8 per-hero entries; entry +0x1c the hero's animation
    uint8_t castsSkill;        // +0xac the item casts castSkillId
    uint8_t unusedad[0x03];
    DArray<uint8_t> classEquipable;  // +0xb0 types 1 to 4: 0-based by class id
    uint8_t unusedb8[0x04];
    int32_t conditionMode;     // +0xbc 0 inflicts the conditions, other values remove them
};
VESKAR_FIELD(ItemRecord, id, 0x04);
VESKAR_FIELD(ItemRecord, name, 0x08);
VESKAR_FIELD(ItemRecord, type, 0x10);
VESKAR_FIELD(ItemRecord, price, 0x14);
VESKAR_FIELD(ItemRecord, uses, 0x18);
VESKAR_FIELD(ItemRecord, attackBonus, 0x1c);
VESKAR_FIELD(ItemRecord, defenseBonus, 0x20);
VESKAR_FIELD(ItemRecord, intelligenceBonus, 0x24);
VESKAR_FIELD(ItemRecord, agilityBonus, 0x28);
VESKAR_FIELD(ItemRecord, twoHanded, 0x2c);
VESKAR_FIELD(ItemRecord, weaponMpCost, 0x30);
VESKAR_FIELD(ItemRecord, weaponHitPercent, 0x34);
VESKAR_FIELD(ItemRecord, weaponCriticalPercent, 0x38);
VESKAR_FIELD(ItemRecord, animation, 0x3c);
VESKAR_FIELD(ItemRecord, initiativeFlag, 0x40);
VESKAR_FIELD(ItemRecord, doubleStrikeFlag, 0x41);
VESKAR_FIELD(ItemRecord, cleaveFlag, 0x42);
VESKAR_FIELD(ItemRecord, accuracyFlag, 0x43);
VESKAR_FIELD(ItemRecord, criticalsFlag, 0x44);
VESKAR_FIELD(ItemRecord, evadeFlag, 0x45);
VESKAR_FIELD(ItemRecord, halfMpCostFlag, 0x46);
VESKAR_FIELD(ItemRecord, noTerrainDamageFlag, 0x47);
VESKAR_FIELD(ItemRecord, wholeParty, 0x48);
VESKAR_FIELD(ItemRecord, recovery, 0x4c);
VESKAR_FIELD(ItemRecord, downedOnly, 0x5d);
VESKAR_FIELD(ItemRecord, castSkillId, 0x7c);
VESKAR_FIELD(ItemRecord, heroEquipable, 0x88);
VESKAR_FIELD(ItemRecord, conditionSet, 0x90);
VESKAR_FIELD(ItemRecord, attributeSet, 0x98);
VESKAR_FIELD(ItemRecord, conditionChance, 0xa0);
VESKAR_FIELD(ItemRecord, weaponHeroEntries, 0xa8);
VESKAR_FIELD(ItemRecord, castsSkill, 0xac);
VESKAR_FIELD(ItemRecord, classEquipable, 0xb0);
VESKAR_FIELD(ItemRecord, conditionMode, 0xbc);
VESKAR_SIZE(ItemRecord, 0xc0);


// A weapon's per-hero entry (records of ItemRecord.weaponHeroEntries).
struct WeaponHeroEntry {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04 hero id
    uint8_t unused08[0x14];
    int32_t animation;   // +0x1c
};
VESKAR_FIELD(WeaponHeroEntry, id, 0x04);
VESKAR_FIELD(WeaponHeroEntry, animation, 0x1c);
VESKAR_SIZE(WeaponHeroEntry, 0x20);

// SkillRecord.scope.
enum SkillScope : int32_t {
    kScopeOneEnemy = 0,
    kScopeAllEnemies = 1,
    kScopeSelf = 2,
    kScopeOneAlly = 3,
    kScopeAllAllies = 4,
};

struct SkillRecord {
    void* classPointer;   // +0x00
    int32_t id;           // +0x04
    HostText* name;       // +0x08
    uint8_t unused0c[0x10];
    int32_t monsterScalingGate;  // +0x1c monster skill power scaling applies only when 0
    int32_t mpCost;       // +0x20
    SkillScope scope;     // +0x24
    uint8_t unused28[0x04];
    int32_t battleAnimation;  // +0x2c
    uint8_t unused30[0x08];
    int32_t physicalBlockable;  // +0x38
    int32_t magicBlockable;     // +0x3c
    uint8_t unused40[0x04];
    int32_t power;        // +0x44
    int32_t unknownSavedWithPower;  // +0x48 of unknown meaning; saved and restored with MP cost and power
    uint8_t unused4c;
    uint8_t raspCounterFlag;  // +0x4d makes the skill trigger a rasp counter
    uint8_t unused4e[0x06];
    DArray<uint8_t> conditionSet;  // +0x54 1-based by condition id
    DArray<uint8_t> attributeSet;  // +0x5c 1-based by attribute id
    uint8_t resistCounterFlag;  // +0x64 makes the skill trigger a resist counter
    uint8_t unused65[0x07];
    uint8_t reviveCounterFlag;  // +0x6c with death in the set, makes the skill trigger a revive counter
    uint8_t unused6d[0x03];
};
VESKAR_FIELD(SkillRecord, id, 0x04);
VESKAR_FIELD(SkillRecord, name, 0x08);
VESKAR_FIELD(SkillRecord, monsterScalingGate, 0x1c);
VESKAR_FIELD(SkillRecord, mpCost, 0x20);
VESKAR_FIELD(SkillRecord, scope, 0x24);
VESKAR_FIELD(SkillRecord, battleAnimation, 0x2c);
VESKAR_FIELD(SkillRecord, physicalBlockable, 0x38);
VESKAR_FIELD(SkillRecord, magicBlockable, 0x3c);
VESKAR_FIELD(SkillRecord, power, 0x44);
VESKAR_FIELD(SkillRecord, unknownSavedWithPower, 0x48);
VESKAR_FIELD(SkillRecord, raspCounterFlag, 0x4d);
VESKAR_FIELD(SkillRecord, conditionSet, 0x54);
VESKAR_FIELD(SkillRecord, attributeSet, 0x5c);
VESKAR_FIELD(SkillRecord, resistCounterFlag, 0x64);
VESKAR_FIELD(SkillRecord, reviveCounterFlag, 0x6c);
VESKAR_SIZE(SkillRecord, 0x70);

// ConditionRecord.restriction: what the holder of a condition may do; of the
// restrictions the module acts only on the one whose holder cannot act.
enum ConditionRestriction : uint8_t { kRestrictionNone = 0, kRestrictionNoAction = 1 };

struct ConditionRecord {
    void* classPointer;   // +0x00
    int32_t id;           // +0x04
    HostText* name;       // +0x08
    uint8_t unused0c[0x08];
    int32_t priority;     // +0x14
    ConditionRestriction restriction;  // +0x18
    uint8_t unused19[0x03];
    int32_t rates[5];     // +0x1c A..E
    int32_t priorityLow;  // +0x30 also the morph attribute of a "!27!" condition
    int32_t priorityHigh;  // +0x34
    uint8_t unused38[0x08];
    int32_t modeOrFactor;  // +0x40 a tagged condition's mode or factor
    uint8_t drainHpFlag;   // +0x44 a drain scales the HP it takes by drainHpFactor
    uint8_t unused45[0x03];
    int32_t drainHpFactor;  // +0x48
    uint8_t drainMpFlag;   // +0x4c a drain scales the MP it takes by drainMpFactor
    uint8_t unused4d[0x03];
    int32_t drainMpFactor;  // +0x50
    uint8_t unused54[0x14];
    int32_t baseAttackFactor;  // +0x68 "!12!": times powerFactor, the base attack
    int32_t powerFactor;       // +0x6c "!19!": the power percent; "!12!": see above
    uint8_t unused70[0x08];
    // "!12!": their product is the number of kills per attack point.
    int32_t killsPerPointFactor;  // +0x78
    int32_t killsPerPointScale;   // +0x7c
    uint8_t unused80[0x08];
    int32_t drainTransfer;  // +0x88
    uint8_t optionFlag;    // +0x8c a tagged condition's option: the formula keeps values above 100, "!20!" takes every condition
    uint8_t unused8d[0x03];
};
VESKAR_FIELD(ConditionRecord, id, 0x04);
VESKAR_FIELD(ConditionRecord, name, 0x08);
VESKAR_FIELD(ConditionRecord, priority, 0x14);
VESKAR_FIELD(ConditionRecord, restriction, 0x18);
VESKAR_FIELD(ConditionRecord, rates, 0x1c);
VESKAR_FIELD(ConditionRecord, priorityLow, 0x30);
VESKAR_FIELD(ConditionRecord, priorityHigh, 0x34);
VESKAR_FIELD(ConditionRecord, modeOrFactor, 0x40);
VESKAR_FIELD(ConditionRecord, drainHpFlag, 0x44);
VESKAR_FIELD(ConditionRecord, drainHpFactor, 0x48);
VESKAR_FIELD(ConditionRecord, drainMpFlag, 0x4c);
VESKAR_FIELD(ConditionRecord, drainMpFactor, 0x50);
VESKAR_FIELD(ConditionRecord, baseAttackFactor, 0x68);
VESKAR_FIELD(ConditionRecord, powerFactor, 0x6c);
VESKAR_FIELD(ConditionRecord, killsPerPointFactor, 0x78);
VESKAR_FIELD(ConditionRecord, killsPerPointScale, 0x7c);
VESKAR_FIELD(ConditionRecord, drainTransfer, 0x88);
VESKAR_FIELD(ConditionRecord, optionFlag, 0x8c);
VESKAR_SIZE(ConditionRecord, 0x90);

// AttributeRecord.kind: of the kinds the module names only the one whose
// entries "!11!" copies; what the engine means by it is not known.
enum AttributeKind : uint8_t { kAttributeKindCopied = 1 };

struct AttributeRecord {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    HostText* name;      // +0x08
    AttributeKind kind;  // +0x0c
    uint8_t unused0d[0x03];
    int32_t rates[5];    // +0x10 A..E
};
VESKAR_FIELD(AttributeRecord, id, 0x04);
VESKAR_FIELD(AttributeRecord, name, 0x08);
VESKAR_FIELD(AttributeRecord, kind, 0x0c);
VESKAR_FIELD(AttributeRecord, rates, 0x10);
VESKAR_SIZE(AttributeRecord, 0x24);

struct MonsterTemplate {
    void* classPointer;   // +0x00
    int32_t id;           // +0x04
    HostText* name;       // +0x08
    HostText* pictureFile;  // +0x0c under "Monster/"
    uint8_t unused10[0x04];
    int32_t maxHp;        // +0x14
    int32_t maxMp;        // +0x18
    int32_t attack;       // +0x1c
    int32_t defense;      // +0x20
    int32_t intelligence;  // +0x24
    int32_t agility;      // +0x28
    uint8_t unused2c[0x04];
    int32_t expReward;    // +0x30
    int32_t goldReward;   // +0x34
    int32_t dropItemId;   // +0x38
    int32_t dropPercent;  // +0x3c
    uint8_t criticalsEnabled;  // +0x40
    uint8_t unused41[0x03];
    int32_t criticalChance;  // +0x44 1 in N
    uint8_t unused48[0x04];
    DArray<uint8_t> conditionRanks;  // +0x4c 1-based, default 2
    DArray<uint8_t> attributeRanks;  // +0x54 1-based, default 2
    HostList* actions;    // +0x5c MonsterAction list
};
VESKAR_FIELD(MonsterTemplate, id, 0x04);
VESKAR_FIELD(MonsterTemplate, name, 0x08);
VESKAR_FIELD(MonsterTemplate, pictureFile, 0x0c);
VESKAR_FIELD(MonsterTemplate, maxHp, 0x14);
VESKAR_FIELD(MonsterTemplate, maxMp, 0x18);
VESKAR_FIELD(MonsterTemplate, attack, 0x1c);
VESKAR_FIELD(MonsterTemplate, defense, 0x20);
VESKAR_FIELD(MonsterTemplate, intelligence, 0x24);
VESKAR_FIELD(MonsterTemplate, agility, 0x28);
VESKAR_FIELD(MonsterTemplate, expReward, 0x30);
VESKAR_FIELD(MonsterTemplate, goldReward, 0x34);
VESKAR_FIELD(MonsterTemplate, dropItemId, 0x38);
VESKAR_FIELD(MonsterTemplate, dropPercent, 0x3c);
VESKAR_FIELD(MonsterTemplate, criticalsEnabled, 0x40);
VESKAR_FIELD(MonsterTemplate, criticalChance, 0x44);
VESKAR_FIELD(MonsterTemplate, conditionRanks, 0x4c);
VESKAR_FIELD(MonsterTemplate, attributeRanks, 0x54);
VESKAR_FIELD(MonsterTemplate, actions, 0x5c);
VESKAR_SIZE(MonsterTemplate, 0x60);

struct MonsterAction {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04 1-based position in the list
    uint8_t unused08[0x04];
    ActionKind kind;     // +0x0c
    BasicAction basicId;  // +0x0d
    uint8_t unused0e[0x02];
    int32_t skillId;     // +0x10 steal and morph entries: item id or gold percent
    int32_t transformId;  // +0x14
    uint8_t unused18[0x0c];
    uint8_t switchOnFlag;  // +0x24
    uint8_t unused25[0x07];
    int32_t switchOnId;  // +0x2c the row's role
    uint8_t unused30[0x04];
    int32_t switchOffId;  // +0x34 a role parameter
    int32_t rating;      // +0x38 a role parameter
};
VESKAR_FIELD(MonsterAction, id, 0x04);
VESKAR_FIELD(MonsterAction, kind, 0x0c);
VESKAR_FIELD(MonsterAction, basicId, 0x0d);
VESKAR_FIELD(MonsterAction, skillId, 0x10);
VESKAR_FIELD(MonsterAction, transformId, 0x14);
VESKAR_FIELD(MonsterAction, switchOnFlag, 0x24);
VESKAR_FIELD(MonsterAction, switchOnId, 0x2c);
VESKAR_FIELD(MonsterAction, switchOffId, 0x34);
VESKAR_FIELD(MonsterAction, rating, 0x38);
VESKAR_SIZE(MonsterAction, 0x3c);

struct HeroTemplate {
    void* classPointer;   // +0x00
    int32_t id;           // +0x04
    HostText* name;       // +0x08
    uint8_t unused0c[0x20];
    HostText* faceFile;   // +0x2c
    int32_t faceIndex;    // +0x30
    uint8_t unused34[0x02];
    int16_t baseMaxHp[100];  // +0x36 + 2 * level
    uint8_t unusedfe[0x3f6];
    int32_t unarmedAnimation;  // +0x4f4
    uint8_t unused4f8[0x1c];
    int32_t defaultClassId;    // +0x514
    uint8_t unused518[0x0c];
    int32_t unknownActionFieldSource;  // +0x524 of unknown meaning; "!16!" copies it into Hero.unknownActionFieldA
};
VESKAR_FIELD(HeroTemplate, id, 0x04);
VESKAR_FIELD(HeroTemplate, name, 0x08);
VESKAR_FIELD(HeroTemplate, faceFile, 0x2c);
VESKAR_FIELD(HeroTemplate, faceIndex, 0x30);
VESKAR_FIELD(HeroTemplate, baseMaxHp, 0x36);
VESKAR_FIELD(HeroTemplate, unarmedAnimation, 0x4f4);
VESKAR_FIELD(HeroTemplate, defaultClassId, 0x514);
VESKAR_FIELD(HeroTemplate, unknownActionFieldSource, 0x524);
VESKAR_SIZE(HeroTemplate, 0x528);

struct ClassRecord {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    uint8_t unused08[0x0a];
    // +0x12: curve k (0 max HP, 1 max MP, attack, defense, intelligence,
    // agility) at level L (1..99) is word 0x63 * k + L.
    int16_t statCurveWords[0x253];
    int32_t expBase;        // +0x4b8
    int32_t expInflation;   // +0x4bc
    int32_t expCorrection;  // +0x4c0
};
VESKAR_FIELD(ClassRecord, id, 0x04);
VESKAR_FIELD(ClassRecord, statCurveWords, 0x12);
VESKAR_FIELD(ClassRecord, expBase, 0x4b8);
VESKAR_FIELD(ClassRecord, expInflation, 0x4bc);
VESKAR_FIELD(ClassRecord, expCorrection, 0x4c0);
VESKAR_SIZE(ClassRecord, 0x4c4);

struct TerrainRecord {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    uint8_t unused08[0x04];
    int32_t damage;      // +0x0c
};
VESKAR_FIELD(TerrainRecord, id, 0x04);
VESKAR_FIELD(TerrainRecord, damage, 0x0c);
VESKAR_SIZE(TerrainRecord, 0x10);

struct MonsterGroup {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    uint8_t unused08[0x04];
    HostList* members;   // +0x0c
};
VESKAR_FIELD(MonsterGroup, members, 0x0c);
VESKAR_SIZE(MonsterGroup, 0x10);

struct BattleAnimationSet {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    uint8_t unused08[0x04];
    HostList* poses;     // +0x0c BattlePose records by pose
};
VESKAR_FIELD(BattleAnimationSet, poses, 0x0c);
VESKAR_SIZE(BattleAnimationSet, 0x10);

struct BattlePose {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    uint8_t unused08[0x04];
    HostText* sheetFile;  // +0x0c
    int32_t stripRow;    // +0x10 row of the pose's 144x48 strip
};
VESKAR_FIELD(BattlePose, sheetFile, 0x0c);
VESKAR_FIELD(BattlePose, stripRow, 0x10);
VESKAR_SIZE(BattlePose, 0x14);

struct SwitchNameRecord {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    HostText* name;      // +0x08
};
VESKAR_FIELD(SwitchNameRecord, name, 0x08);
VESKAR_SIZE(SwitchNameRecord, 0x0c);

// MapInfo.nameMode: a map shown by its own name; any other mode shows its
// parent's name.
enum MapNameMode : int32_t { kMapNameOfParent = 0, kMapNameOwn = 1 };

struct MapInfo {
    void* classPointer;  // +0x00
    int32_t mapId;       // +0x04
    HostText* name;      // +0x08
    uint8_t unused0c[0x04];
    int32_t parentMapId;  // +0x10
    MapNameMode nameMode;  // +0x14
    uint8_t unused18[0x0c];
    uint8_t unknownAreaFlag;  // +0x24 of unknown meaning; a world map area with it set is passed over
    uint8_t unused25[0x1b];
    int32_t areaLeft;    // +0x40
    int32_t areaTop;     // +0x44
    int32_t areaRight;   // +0x48
    int32_t areaBottom;  // +0x4c
};
VESKAR_FIELD(MapInfo, mapId, 0x04);
VESKAR_FIELD(MapInfo, name, 0x08);
VESKAR_FIELD(MapInfo, parentMapId, 0x10);
VESKAR_FIELD(MapInfo, nameMode, 0x14);
VESKAR_FIELD(MapInfo, unknownAreaFlag, 0x24);
VESKAR_FIELD(MapInfo, areaLeft, 0x40);
VESKAR_FIELD(MapInfo, areaBottom, 0x4c);
VESKAR_SIZE(MapInfo, 0x50);

struct MapTree {
    uint8_t unused00[0x10];
    HostListData* list;  // +0x10 the map information list
};
VESKAR_FIELD(MapTree, list, 0x10);
VESKAR_SIZE(MapTree, 0x14);

struct CurrentMapInfo {
    void* classPointer;  // +0x00
    int32_t mapId;       // +0x04
};
VESKAR_FIELD(CurrentMapInfo, mapId, 0x04);
VESKAR_SIZE(CurrentMapInfo, 0x08);

struct MapPlayer {
    uint8_t unused00[0x14];
    int32_t tileX;  // +0x14
    int32_t tileY;  // +0x18
};
VESKAR_FIELD(MapPlayer, tileX, 0x14);
VESKAR_FIELD(MapPlayer, tileY, 0x18);
VESKAR_SIZE(MapPlayer, 0x1c);

struct Chipset;

struct CurrentMap {
    uint8_t unused00[0x14];
    Chipset* chipset;  // +0x14
    HostList* events;  // +0x18 MapEvent list
};
VESKAR_FIELD(CurrentMap, chipset, 0x14);
VESKAR_FIELD(CurrentMap, events, 0x18);
VESKAR_SIZE(CurrentMap, 0x1c);

struct MapEvent {
    void* classPointer;  // +0x00
    int32_t id;          // +0x04
    uint8_t unused08[0x04];
    uint8_t enabled;     // +0x0c
    uint8_t unused0d[0x07];
    int32_t x;           // +0x14
    int32_t y;           // +0x18
};
VESKAR_FIELD(MapEvent, id, 0x04);
VESKAR_FIELD(MapEvent, enabled, 0x0c);
VESKAR_FIELD(MapEvent, x, 0x14);
VESKAR_FIELD(MapEvent, y, 0x18);
VESKAR_SIZE(MapEvent, 0x1c);

struct Canvas;

struct Screen {
    uint8_t unused00[0x40];
    Canvas* canvas;  // +0x40
};
VESKAR_FIELD(Screen, canvas, 0x40);
VESKAR_SIZE(Screen, 0x44);

struct Input {
    uint8_t unused00[0x0c];
    int32_t keysLow[6][8];   // +0x0c keys 0..5
    uint8_t unusedcc[0x80];
    int32_t keysHigh[8][8];  // +0x14c keys 6..13
    uint8_t unused24c[0xed];
    uint8_t hintDismiss;     // +0x339 counts as a pressed key for the item hints
    uint8_t unused33a[0x07];
    uint8_t shiftHeld;       // +0x341
    uint8_t unused342[0x02];
};
VESKAR_FIELD(Input, keysLow, 0x0c);
VESKAR_FIELD(Input, keysHigh, 0x14c);
VESKAR_FIELD(Input, hintDismiss, 0x339);
VESKAR_FIELD(Input, shiftHeld, 0x341);
VESKAR_SIZE(Input, 0x344);

// BattleScene.phase: the battle runs and gets all per-frame work; most
// per-battler work pauses; the battle is being left. Other values get only
// the work that does not test the phase.
enum BattlePhase : int32_t { kPhaseRunning = 0, kPhasePaused = 1, kPhaseLeaving = 3 };

struct BattleScene {
    uint8_t unused00[0x0c];
    int32_t monsterGroupId;  // +0x0c
    uint8_t unused10[0x6c];
    BattlePhase phase;       // +0x7c
    uint8_t unused80[0x05];
    uint8_t victory;         // +0x85
    uint8_t unused86[0x32];
    int32_t actingHeroId;    // +0xb8
    uint8_t unusedbc[0x04];
    uint8_t scanFlag;        // +0xc0 0 while the scan panel is open
    uint8_t unusedc1;
    uint8_t hold;            // +0xc2 1 holds the battle
    uint8_t unusedc3;
};
VESKAR_FIELD(BattleScene, monsterGroupId, 0x0c);
VESKAR_FIELD(BattleScene, phase, 0x7c);
VESKAR_FIELD(BattleScene, victory, 0x85);
VESKAR_FIELD(BattleScene, actingHeroId, 0xb8);
VESKAR_FIELD(BattleScene, scanFlag, 0xc0);
VESKAR_FIELD(BattleScene, hold, 0xc2);
VESKAR_SIZE(BattleScene, 0xc4);

struct MenuWindow {
    uint8_t unused00[0x40];
    int32_t entryCount;      // +0x40
    int32_t selectedEntry;   // +0x44 0-based
    uint8_t unused48[0x08];
    uint8_t active;          // +0x50 the main menu's skill and target windows are active
    uint8_t listActive;      // +0x51 the equipment and shop lists are active
    uint8_t unused52[0x26];
    int32_t heroId;          // +0x78
    uint8_t unused7c[0x08];
    MenuWindow* subWindow;   // +0x84
};
VESKAR_FIELD(MenuWindow, entryCount, 0x40);
VESKAR_FIELD(MenuWindow, selectedEntry, 0x44);
VESKAR_FIELD(MenuWindow, active, 0x50);
VESKAR_FIELD(MenuWindow, listActive, 0x51);
VESKAR_FIELD(MenuWindow, heroId, 0x78);
VESKAR_FIELD(MenuWindow, subWindow, 0x84);
VESKAR_SIZE(MenuWindow, 0x88);

// MenuScene.subScreen values the module tells apart: the top screen, the
// two screens with a narrow party list, the skill screen, the equipment
// screen and the status screen.
enum MenuSubScreen : uint8_t {
    kMenuTopScreen = 0,
    kMenuNarrowPartyScreen = 2,
    kMenuSkillScreen = 3,
    kMenuSecondNarrowPartyScreen = 4,
    kMenuEquipmentScreen = 6,
    kMenuStatusScreen = 8,
};

struct MenuScene {
    uint8_t unused00[0x0c];
    MenuSubScreen subScreen;    // +0x0c
    uint8_t unused0d[0x0f];
    MenuWindow* targetWindow;   // +0x1c the party list a skill or item is used on
    MenuWindow* itemWindow;     // +0x20
    MenuWindow* skillWindow;    // +0x24
    uint8_t unused28[0x04];
    MenuWindow* equipmentWindow;  // +0x2c
    uint8_t unused30[0x14];
    int32_t selectedInventoryLine;  // +0x44 1-based
    int32_t selectedSkillId;    // +0x48
    MenuWindow* statusWindow;   // +0x4c
};
VESKAR_FIELD(MenuScene, subScreen, 0x0c);
VESKAR_FIELD(MenuScene, targetWindow, 0x1c);
VESKAR_FIELD(MenuScene, itemWindow, 0x20);
VESKAR_FIELD(MenuScene, skillWindow, 0x24);
VESKAR_FIELD(MenuScene, equipmentWindow, 0x2c);
VESKAR_FIELD(MenuScene, selectedInventoryLine, 0x44);
VESKAR_FIELD(MenuScene, selectedSkillId, 0x48);
VESKAR_FIELD(MenuScene, statusWindow, 0x4c);
VESKAR_SIZE(MenuScene, 0x50);

struct ShopGoods {
    void* classPointer;  // +0x00
    int32_t* itemIds;    // +0x04 in the buy window's order
};
VESKAR_FIELD(ShopGoods, itemIds, 0x04);

// The shop's sub-states the module acts on.
enum ShopSubState : uint8_t { kShopTopMenu = 0, kShopBuyScreen = 1, kShopSellScreen = 4 };

struct ShopScene {
    uint8_t unused00[0x0c];
    ShopSubState subState;  // +0x0c
    uint8_t unused0d[0x0f];
    MenuWindow* buyWindow;  // +0x1c
    MenuWindow* sellWindow;  // +0x20
    uint8_t unused24[0x1c];
    ShopGoods* goods;       // +0x40
};
VESKAR_FIELD(ShopScene, subState, 0x0c);
VESKAR_FIELD(ShopScene, buyWindow, 0x1c);
VESKAR_FIELD(ShopScene, sellWindow, 0x20);
VESKAR_FIELD(ShopScene, goods, 0x40);
VESKAR_SIZE(ShopScene, 0x44);

struct StatusWindowState {
    uint8_t unused00[0x08];
    uint8_t gaugesHidden;  // +0x08 non-zero: the gauges are not drawn
    uint8_t unused09[0x07];
    uint8_t layout;        // +0x10
    uint8_t unused11[0x03];
};
VESKAR_FIELD(StatusWindowState, gaugesHidden, 0x08);
VESKAR_FIELD(StatusWindowState, layout, 0x10);
VESKAR_SIZE(StatusWindowState, 0x14);

// The loader's parsed event comment: a command name and its parameters, each
// with a number and a text.
struct CommentParameter {
    double number;
    const char* text;
};
struct ParsedComment {
    const char* command;
    int32_t parameterCount;
    const CommentParameter* parameters;
};

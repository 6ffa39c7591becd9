/*
 * Describes the engine's records as tables of named fields, so that other code can find a member
 * by name or byte offset and learn its kind, range and count. The tables are built on the first
 * call of types() from the C++ declarations themselves, and they live until the process ends.
 * Records point to each other through their addresses inside one RecordTypes object, which must
 * therefore never be copied or moved. Lookup, description and code names only read these tables;
 * nothing here touches a live engine object.
 */
#include "runner/Fields.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "engine/Records.h"

namespace runner {

// Bytes one element takes inside its record. The default covers the 32-bit integers and also text,
// record and list fields, which are pointers and count as 4 bytes, as in a 32-bit process.
// findField steps through repeated fields with this size, so a wrong value would make offsets hit
// the wrong element.
uint32_t kindSize(Kind kind) {
    switch (kind) {
        case Kind::U8: return 1;
        case Kind::I16: return 2;
        case Kind::Array: return 8;
        default: return 4;
    }
}

// True for the kinds that hold a plain number in the record itself. Text, record and list fields
// hold a pointer, and an array is a structure of its own.
bool isScalar(Kind kind) { return kind == Kind::U8 || kind == Kind::I16 || kind == Kind::I32 || kind == Kind::U32; }

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::U8: return "u8";
        case Kind::I16: return "i16";
        case Kind::I32: return "i32";
        case Kind::U32: return "u32";
        case Kind::Text: return "text";
        case Kind::Array: return "array";
        case Kind::Record: return "record";
        case Kind::List: return "list";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default label, so
    // compilers can warn when a new kind is left out.
    return "?";
}

// The result is 64-bit so that the limits of signed and unsigned kinds can be compared in one
// type. The default of 0 is the true minimum of the unsigned kinds; kinds that are not numbers get
// it too.
int64_t kindMin(Kind kind) {
    switch (kind) {
        case Kind::I16: return std::numeric_limits<int16_t>::min();
        case Kind::I32: return std::numeric_limits<int32_t>::min();
        default: return 0;
    }
}

// Kinds that are not numbers get 0 here and from kindMin, so check isScalar before taking the two
// as a range.
int64_t kindMax(Kind kind) {
    switch (kind) {
        case Kind::U8: return std::numeric_limits<uint8_t>::max();
        case Kind::I16: return std::numeric_limits<int16_t>::max();
        case Kind::I32: return std::numeric_limits<int32_t>::max();
        case Kind::U32: return std::numeric_limits<uint32_t>::max();
        default: return 0;
    }
}

namespace {

// The kind of a member from its C++ type, so that the tables follow
// engine/Records.h.
template <class T>
constexpr Kind scalarKindOf() {
    // A typed engine code is read and written as the integer under it.
    if constexpr (std::is_enum_v<T>) return scalarKindOf<std::underlying_type_t<T>>();
    else if constexpr (std::is_same_v<T, uint8_t>) return Kind::U8;
    else if constexpr (std::is_same_v<T, int16_t>) return Kind::I16;
    else if constexpr (std::is_same_v<T, int32_t>) return Kind::I32;
    else if constexpr (std::is_same_v<T, uint32_t>) return Kind::U32;
    else if constexpr (std::is_same_v<T, HostText*>) return Kind::Text;
    else static_assert(sizeof(T) == 0, "a member kind the tables do not know");
}

// Declared without a body: only the DArray form below has a type, so using darray on any other
// member fails to compile.
template <class T>
struct ArrayEntryOf;
template <class T>
struct ArrayEntryOf<DArray<T>> {
    using type = T;
};

// Describes a member that holds its value in place, either single or as a fixed C array. The
// extents are stripped to find the element's kind, and the count comes from the sizes: int16_t[5]
// gives I16 with a count of 10 / 2 = 5, a plain int16_t a count of 1.
template <class M>
FieldDef scalar(const char* name, size_t offset) {
    using E = std::remove_all_extents_t<M>;
    FieldDef f;
    f.name = name;
    f.offset = static_cast<uint32_t>(offset);
    f.kind = scalarKindOf<E>();
    f.count = static_cast<uint32_t>(sizeof(M) / sizeof(E));
    return f;
}

// Describes a DArray member. The kind is that of the array structure, while element is the kind of
// the entries in it. The base is 1 where entries are numbered by id and 0 where they are numbered
// by index; fill is the value of new entries.
template <class M>
FieldDef darray(const char* name, size_t offset, int32_t base, int32_t fill) {
    FieldDef f;
    f.name = name;
    f.offset = static_cast<uint32_t>(offset);
    f.kind = Kind::Array;
    f.element = scalarKindOf<typename ArrayEntryOf<M>::type>();
    f.base = base;
    f.fill = fill;
    return f;
}

// Describes a member that points to another record or to a list of records, or a fixed C array of
// such pointers.
template <class M>
FieldDef pointer(const char* name, size_t offset, Kind kind, const RecordType& nested) {
    using E = std::remove_all_extents_t<M>;
    // A record embedded by value would be read as an address, so it is refused at compile time.
    static_assert(std::is_pointer_v<E>);
    FieldDef f;
    f.name = name;
    f.offset = static_cast<uint32_t>(offset);
    f.kind = kind;
    f.count = static_cast<uint32_t>(sizeof(M) / sizeof(E));
    // Only the address is kept. The nested type may still be empty at this point, as long as it is
    // filled in place later.
    f.nested = &nested;
    return f;
}

// The engine's codes of a battle action by the names of engine/Records.h.
const CodeNames& actionKindNames() {
    // Static because the field definitions keep a pointer to the table; a local one would be gone
    // when the function returns.
    static const CodeNames names = {
        {"basic", kActionBasic}, {"skill", kActionSkill}, {"transform", kActionTransform}, {"item", kActionItem}};
    return names;
}
const CodeNames& basicActionNames() {
    static const CodeNames names = {
        {"attack", kBasicAttack}, {"doubleAttack", kBasicDoubleAttack}, {"defend", kBasicDefend}, {"none", kBasicNone}};
    return names;
}
const CodeNames& targetTypeNames() {
    static const CodeNames names = {{"none", kTargetNone},
                                    {"oneHero", kTargetOneHero},
                                    {"allHeroes", kTargetAllHeroes},
                                    {"oneMonster", kTargetOneMonster},
                                    {"allMonsters", kTargetAllMonsters}};
    return names;
}

// Works on a copy and returns it, so it can wrap a field inside an initializer list. The names are
// kept by pointer and must outlive the field.
FieldDef named(FieldDef f, const CodeNames& names) {
    f.names = &names;
    return f;
}

FieldDef readOnly(FieldDef f) {
    f.readOnly = true;
    return f;
}

// The member is written once and gives the field's text name, type and offset. Renaming it in the
// engine header therefore also renames the field that lookups by name expect.
#define S(R, m) scalar<decltype(R::m)>(#m, offsetof(R, m))
#define A(R, m, base, fill) darray<decltype(R::m)>(#m, offsetof(R, m), base, fill)
#define P(R, m, nested) pointer<decltype(R::m)>(#m, offsetof(R, m), Kind::Record, nested)
#define L(R, m, nested) pointer<decltype(R::m)>(#m, offsetof(R, m), Kind::List, nested)

// Fills the tables on the heap and hands out the bare pointer. Fields and base links hold
// addresses of members of this object, so each record is assigned in place and never replaced by
// another object. That is why the order of the assignments is free.
RecordTypes* build() {
    auto* t = new RecordTypes();
    t->colorRecord = {"ColorRecord", nullptr,
                      {S(ColorRecord, red), S(ColorRecord, green), S(ColorRecord, blue), S(ColorRecord, saturation)}};
    // Width and height follow the pixel buffer, so scenarios only read them.
    t->image = {"Image", nullptr,
                {S(Image, palette), readOnly(S(Image, width)), readOnly(S(Image, height)), S(Image, useMask),
                 S(Image, alpha), S(Image, loaderFlag), P(Image, tone, t->colorRecord),
                 P(Image, secondTone, t->colorRecord)}};
    t->systemGraphic = {"SystemGraphic", nullptr,
                        {P(SystemGraphic, image, t->image), S(SystemGraphic, tiledBackground)}};
    t->gameSystem = {"GameSystem", nullptr,
                     {S(GameSystem, frameCounter), P(GameSystem, systemGraphic, t->systemGraphic),
                      A(GameSystem, switches, 1, 0), A(GameSystem, variables, 1, 0)}};
    t->party = {"Party", nullptr,
                {S(Party, memberCount), A(Party, inventoryItemIds, 0, 0), S(Party, gold),
                 P(Party, faceImages, t->image), S(Party, stepCount)}};
    t->battleAction = {"BattleAction", nullptr,
                       {named(S(BattleAction, kind), actionKindNames()),
                        named(S(BattleAction, basicId), basicActionNames()), S(BattleAction, skillId),
                        S(BattleAction, transformId), S(BattleAction, itemId),
                        named(S(BattleAction, targetType), targetTypeNames()), S(BattleAction, targetIndex)}};
    // Hero and Monster name this record as their base, so its fields are found through them
    // without being listed again.
    t->battler = {"Battler", nullptr,
                  {S(Battler, id), S(Battler, visible), P(Battler, action, t->battleAction), S(Battler, hp),
                   S(Battler, mp), A(Battler, attributeEntries, 1, 0), A(Battler, conditions, 1, 0), S(Battler, atb),
                   S(Battler, facing), S(Battler, pose), S(Battler, x), S(Battler, y), S(Battler, homeX),
                   S(Battler, homeY), S(Battler, heroZeroPhysicalBase), S(Battler, flashFrames),
                   S(Battler, turnCounter), S(Battler, busy)}};
    // Only the members that Hero adds are listed. Their offsets count from the start of the whole
    // hero, as do those of the base, so findField can use one offset for both.
    t->hero = {"Hero", &t->battler,
               {S(Hero, classId), S(Hero, level), S(Hero, exp), S(Hero, maxHpMod), S(Hero, maxMpMod),
                S(Hero, attackMod), S(Hero, defenseMod), S(Hero, intelligenceMod), S(Hero, agilityMod),
                S(Hero, equipment), S(Hero, twoWeapons), P(Hero, poseImages, t->image), S(Hero, launchReset),
                S(Hero, unknownActionFieldA), S(Hero, unknownActionFieldB)}};
    t->monster = {"Monster", &t->battler,
                  {S(Monster, templateId), P(Monster, sprite, t->image), S(Monster, deathFade)}};
    // The equipable arrays are numbered from 0, but the condition and attribute sets by id from 1.
    // The weapon entries refer to a record that is filled only by the next assignment, which works
    // because just its address is taken here.
    t->itemRecord = {"ItemRecord", nullptr,
                     {S(ItemRecord, id),
                      S(ItemRecord, name),
                      S(ItemRecord, type),
                      S(ItemRecord, price),
                      S(ItemRecord, uses),
                      S(ItemRecord, attackBonus),
                      S(ItemRecord, defenseBonus),
                      S(ItemRecord, intelligenceBonus),
                      S(ItemRecord, agilityBonus),
                      S(ItemRecord, twoHanded),
                      S(ItemRecord, weaponMpCost),
                      S(ItemRecord, weaponHitPercent),
                      S(ItemRecord, weaponCriticalPercent),
                      S(ItemRecord, animation),
                      S(ItemRecord, initiativeFlag),
                      S(ItemRecord, doubleStrikeFlag),
                      S(ItemRecord, cleaveFlag),
                      S(ItemRecord, accuracyFlag),
                      S(ItemRecord, criticalsFlag),
                      S(ItemRecord, evadeFlag),
                      S(ItemRecord, halfMpCostFlag),
                      S(ItemRecord, noTerrainDamageFlag),
                      S(ItemRecord, wholeParty),
                      S(ItemRecord, recovery),
                      S(ItemRecord, downedOnly),
                      S(ItemRecord, castSkillId),
                      A(ItemRecord, heroEquipable, 0, 0),
                      A(ItemRecord, conditionSet, 1, 0),
                      A(ItemRecord, attributeSet, 1, 0),
                      S(ItemRecord, conditionChance),
                      L(ItemRecord, weaponHeroEntries, t->weaponHeroEntry),
                      S(ItemRecord, castsSkill),
                      A(ItemRecord, classEquipable, 0, 0),
                      S(ItemRecord, conditionMode)}};
    t->weaponHeroEntry = {"WeaponHeroEntry", nullptr, {S(WeaponHeroEntry, id), S(WeaponHeroEntry, animation)}};
    t->skillRecord = {"SkillRecord", nullptr,
                      {S(SkillRecord, id), S(SkillRecord, name), S(SkillRecord, monsterScalingGate),
                       S(SkillRecord, mpCost), S(SkillRecord, scope), S(SkillRecord, battleAnimation),
                       S(SkillRecord, physicalBlockable), S(SkillRecord, magicBlockable), S(SkillRecord, power),
                       S(SkillRecord, unknownSavedWithPower), S(SkillRecord, raspCounterFlag), A(SkillRecord, conditionSet, 1, 0),
                       A(SkillRecord, attributeSet, 1, 0), S(SkillRecord, resistCounterFlag),
                       S(SkillRecord, reviveCounterFlag)}};
    t->conditionRecord = {"ConditionRecord", nullptr,
                          {S(ConditionRecord, id), S(ConditionRecord, name), S(ConditionRecord, priority),
                           S(ConditionRecord, restriction), S(ConditionRecord, rates), S(ConditionRecord, priorityLow),
                           S(ConditionRecord, priorityHigh), S(ConditionRecord, modeOrFactor),
                           S(ConditionRecord, drainHpFlag), S(ConditionRecord, drainHpFactor),
                           S(ConditionRecord, drainMpFlag), S(ConditionRecord, drainMpFactor),
                           S(ConditionRecord, baseAttackFactor), S(ConditionRecord, powerFactor), S(ConditionRecord, killsPerPointFactor),
                           S(ConditionRecord, killsPerPointScale), S(ConditionRecord, drainTransfer),
                           S(ConditionRecord, optionFlag)}};
    t->attributeRecord = {"AttributeRecord", nullptr,
                          {S(AttributeRecord, id), S(AttributeRecord, name), S(AttributeRecord, kind),
                           S(AttributeRecord, rates)}};
    t->monsterAction = {"MonsterAction", nullptr,
                        {S(MonsterAction, id), S(MonsterAction, kind), S(MonsterAction, basicId),
                         S(MonsterAction, skillId), S(MonsterAction, transformId), S(MonsterAction, switchOnFlag),
                         S(MonsterAction, switchOnId), S(MonsterAction, switchOffId), S(MonsterAction, rating)}};
    // New entries of the two rank arrays start at 2 instead of 0, unlike the other arrays in these
    // tables.
    t->monsterTemplate = {"MonsterTemplate", nullptr,
                          {S(MonsterTemplate, id), S(MonsterTemplate, name), S(MonsterTemplate, pictureFile),
                           S(MonsterTemplate, maxHp), S(MonsterTemplate, maxMp), S(MonsterTemplate, attack),
                           S(MonsterTemplate, defense), S(MonsterTemplate, intelligence), S(MonsterTemplate, agility),
                           S(MonsterTemplate, expReward), S(MonsterTemplate, goldReward),
                           S(MonsterTemplate, dropItemId), S(MonsterTemplate, dropPercent),
                           S(MonsterTemplate, criticalsEnabled), S(MonsterTemplate, criticalChance),
                           A(MonsterTemplate, conditionRanks, 1, 2), A(MonsterTemplate, attributeRanks, 1, 2),
                           L(MonsterTemplate, actions, t->monsterAction)}};
    t->heroTemplate = {"HeroTemplate", nullptr,
                       {S(HeroTemplate, id), S(HeroTemplate, name), S(HeroTemplate, faceFile),
                        S(HeroTemplate, faceIndex), S(HeroTemplate, baseMaxHp), S(HeroTemplate, unarmedAnimation),
                        S(HeroTemplate, defaultClassId), S(HeroTemplate, unknownActionFieldSource)}};
    t->classRecord = {"ClassRecord", nullptr,
                      {S(ClassRecord, id), S(ClassRecord, statCurveWords), S(ClassRecord, expBase),
                       S(ClassRecord, expInflation), S(ClassRecord, expCorrection)}};
    t->terrainRecord = {"TerrainRecord", nullptr, {S(TerrainRecord, id), S(TerrainRecord, damage)}};
    t->battlePose = {"BattlePose", nullptr,
                     {S(BattlePose, id), S(BattlePose, sheetFile), S(BattlePose, stripRow)}};
    t->battleAnimationSet = {"BattleAnimationSet", nullptr,
                             {S(BattleAnimationSet, id), L(BattleAnimationSet, poses, t->battlePose)}};
    t->switchNameRecord = {"SwitchNameRecord", nullptr, {S(SwitchNameRecord, id), S(SwitchNameRecord, name)}};
    t->mapInfo = {"MapInfo", nullptr,
                  {S(MapInfo, mapId), S(MapInfo, name), S(MapInfo, parentMapId), S(MapInfo, nameMode),
                   S(MapInfo, unknownAreaFlag), S(MapInfo, areaLeft), S(MapInfo, areaTop), S(MapInfo, areaRight),
                   S(MapInfo, areaBottom)}};
    t->currentMapInfo = {"CurrentMapInfo", nullptr, {S(CurrentMapInfo, mapId)}};
    t->mapPlayer = {"MapPlayer", nullptr, {S(MapPlayer, tileX), S(MapPlayer, tileY)}};
    t->mapEvent = {"MapEvent", nullptr, {S(MapEvent, id), S(MapEvent, enabled), S(MapEvent, x), S(MapEvent, y)}};
    t->input = {"Input", nullptr,
                {S(Input, keysLow), S(Input, keysHigh), S(Input, hintDismiss), S(Input, shiftHeld)}};
    t->battleScene = {"BattleScene", nullptr,
                      {S(BattleScene, monsterGroupId), S(BattleScene, phase), S(BattleScene, victory),
                       S(BattleScene, actingHeroId), S(BattleScene, scanFlag), S(BattleScene, hold)}};
    // The sub-window has the type being described, so the nested links form a cycle. Code that
    // follows them down needs its own end condition.
    t->menuWindow = {"MenuWindow", nullptr,
                     {S(MenuWindow, entryCount), S(MenuWindow, selectedEntry), S(MenuWindow, active),
                      S(MenuWindow, listActive), S(MenuWindow, heroId), P(MenuWindow, subWindow, t->menuWindow)}};
    t->menuScene = {"MenuScene", nullptr,
                    {S(MenuScene, subScreen), P(MenuScene, targetWindow, t->menuWindow),
                     P(MenuScene, itemWindow, t->menuWindow), P(MenuScene, skillWindow, t->menuWindow),
                     P(MenuScene, equipmentWindow, t->menuWindow), S(MenuScene, selectedInventoryLine),
                     S(MenuScene, selectedSkillId), P(MenuScene, statusWindow, t->menuWindow)}};
    t->shopScene = {"ShopScene", nullptr,
                    {S(ShopScene, subState), P(ShopScene, buyWindow, t->menuWindow),
                     P(ShopScene, sellWindow, t->menuWindow)}};
    t->statusWindowState = {"StatusWindowState", nullptr,
                            {S(StatusWindowState, gaugesHidden), S(StatusWindowState, layout)}};
    // These three are the record types that list fields point to. The sizes have to come after the
    // assignments above, because each of those replaces the whole RecordType, its size included. A
    // new list field with another entry type needs its size set here as well.
    t->monsterAction.size = sizeof(MonsterAction);
    t->weaponHeroEntry.size = sizeof(WeaponHeroEntry);
    t->battlePose.size = sizeof(BattlePose);
    return t;
}

#undef S
#undef A
#undef P
#undef L

// "+0x1c" (hexadecimal), "+28" (decimal, also with leading zeros): an
// offset; -1 when the text is not one.
int64_t parseOffset(const std::string& name) {
    // Field names are C++ identifiers and cannot begin with a plus sign, so the two ways of naming
    // a field never clash.
    if (name.size() < 2 || name[0] != '+') return -1;
    // Requires at least one digit after the prefix. A bare "+0x" is taken as decimal and then
    // fails at the x.
    const bool hex = name.size() > 3 && name[1] == '0' && (name[2] == 'x' || name[2] == 'X');
    const size_t first = hex ? 3 : 1;
    // Eight digits at most reach 0xffffffff, which fits easily, so the conversion below cannot
    // overflow.
    if (name.size() - first > 8) return -1;
    for (size_t i = first; i < name.size(); ++i) {
        // The character tests are undefined for negative values, which a plain char above 127 can
        // have.
        const auto c = static_cast<unsigned char>(name[i]);
        if (!(hex ? std::isxdigit(c) : std::isdigit(c))) return -1;
    }
    // The base is passed explicitly, since automatic detection would read the leading zero of
    // "+028" as octal. Here it gives 28.
    return std::strtoll(name.c_str() + first, nullptr, hex ? 16 : 10);
}

}  // namespace

const RecordTypes& types() {
    // Built once, on the first call, and never deleted, so pointers to types and fields stay valid
    // even while static objects are being destroyed.
    static const RecordTypes* built = build();
    return *built;
}

// This list is kept by hand: a record added to build() appears here only when it is entered too.
// The pointers lead into the shared tables and are not the caller's to free.
std::vector<const RecordType*> allTypes() {
    const RecordTypes& t = types();
    return {&t.gameSystem,      &t.systemGraphic,   &t.party,           &t.battler,        &t.hero,
            &t.monster,         &t.battleAction,    &t.itemRecord,      &t.weaponHeroEntry, &t.skillRecord,
            &t.conditionRecord, &t.attributeRecord, &t.monsterTemplate, &t.monsterAction,   &t.heroTemplate,   &t.classRecord,
            &t.terrainRecord,   &t.battleAnimationSet, &t.battlePose,   &t.switchNameRecord, &t.mapInfo,
            &t.currentMapInfo,  &t.mapPlayer,       &t.mapEvent,        &t.input,          &t.battleScene,
            &t.menuScene,       &t.menuWindow,      &t.shopScene,       &t.statusWindowState, &t.image,
            &t.colorRecord};
}

// Gives a heading and one line per field with its offset, name and type. Fields of a base record
// are not repeated; the heading only names the base. An array numbered by id whose new entries are
// 2 ends in ", by id from 1, new entries 2".
std::string describeType(const RecordType& type) {
    std::string out = type.name + (type.base != nullptr ? " (begins with " + type.base->name + ")" : "") + "\n";
    char line[160];
    for (const FieldDef& f : type.fields) {
        std::string width;
        if (f.kind == Kind::Array)
            width = std::string("array of ") + kindName(f.element) +
                    (f.base == 1 ? ", by id from 1" : ", by index from 0") +
                    (f.fill != 0 ? ", new entries " + std::to_string(f.fill) : "");
        else if (f.kind == Kind::Record || f.kind == Kind::List)
            width = std::string(f.kind == Kind::List ? "list of " : "-> ") + f.nested->name;
        else
            width = kindName(f.kind);
        if (f.count > 1) width += " x " + std::to_string(f.count);
        if (f.readOnly) width += ", read-only";
        // Offsets get at least three hexadecimal digits. The name is padded to 24 characters but
        // not cut, so a longer one only shifts its type to the right. The size limit keeps the
        // text inside the buffer.
        std::snprintf(line, sizeof line, "  +0x%03x  %-24s %s\n", f.offset, f.name.c_str(), width.c_str());
        out += line;
    }
    return out;
}

// Looks up a word such as "attack" among the names attached to a field. The comparison is exact,
// including upper and lower case. On false, which a field without names also gives, the output is
// left as it was.
bool codeOfName(const FieldDef& field, const std::string& name, int32_t* code) {
    if (field.names == nullptr) return false;
    for (const CodeName& entry : *field.names)
        if (name == entry.name) {
            *code = entry.code;
            return true;
        }
    return false;
}

// Joins the entries in table order as "name (code)", separated by commas. An empty table gives an
// empty string.
std::string codeNameList(const CodeNames& names) {
    std::string list;
    for (const CodeName& entry : names)
        list += (list.empty() ? "" : ", ") + std::string(entry.name) + " (" + std::to_string(entry.code) + ")";
    return list;
}

// Finds a field by its name or by an offset text, searching the record's own fields before those
// of its base. Returns null when nothing fits. The element is written only when an offset hits a
// repeated field, so the caller has to set it to a default beforehand.
const FieldDef* findField(const RecordType& type, const std::string& name, int64_t* element) {
    const int64_t offset = parseOffset(name);
    for (const RecordType* t = &type; t != nullptr; t = t->base) {
        for (const FieldDef& f : t->fields) {
            // A negative offset means the text was not an offset, so it is compared as a name. A
            // malformed one such as "+zz" also comes here and matches nothing.
            if (offset < 0) {
                if (f.name == name) return &f;
                continue;
            }
            const int64_t size = kindSize(f.kind);
            // A single field is hit only at its first byte; an offset into its middle finds
            // nothing.
            if (offset == f.offset && f.count == 1) return &f;
            // The offset must fall on the start of an element. With five I16 elements from offset
            // 32, 36 gives element (36 - 32) / 2 = 2, while 35 leaves a remainder and 42 is
            // already past the end.
            if (f.count > 1 && offset >= f.offset && offset < f.offset + size * f.count &&
                (offset - f.offset) % size == 0) {
                *element = (offset - f.offset) / size;
                return &f;
            }
        }
    }
    return nullptr;
}

}  // namespace runner

#include "battle/BeforeAction.h"

#include "battle/Counters.h"
#include "battle/HeroConditions.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "engine/Tags.h"

namespace {

ActionDbPatch& patch() { return mod().battle.patch; }

// Only one hero's action runs at a time: every other hero stops being busy.
void clearOtherHeroesBusy(const Battler* battler) {
    for (int32_t heroId = 1; heroId <= 12; ++heroId) {
        if (heroId == battler->id) continue;
        if (Hero* hero = actor(heroId)) hero->battler.busy = 0;
    }
}

void runHeroSteps(Battler* hero) {
    // Turn tally of the hero goes here.
    // Reset of the special-effect variables goes here.
    // Fixed item swap (item 7 becomes skill 175) goes here.
    countQuickTurn(*hero);
    // Mime (the last hero action replayed) goes here.
    // Nova of the hero goes here.
    // Condemn of the hero goes here.
    // Hex of the target monster goes here.
    // "!16!" equipment goes here.
    // By the action's kind, after the rewrites above:
    //   skill: skill tally, leap start, then the "!18!", "!19!", "!5!", "!17!" and "!11!" rewrites go here;
    //   item: item tallies, medicine with "!14!", then a special item's "!11!", "@" and "!15!" go here;
    //   attack: attack tally, weapon saves, "!24!" and "!23!" go here;
    //   defend: defend tallies go here.
}

void runMonsterSteps(Battler* monster) {
    // Nova of the monster goes here.
    replayCounterRecord(monster);
    // Skill power scaling goes here.
    // Condemn of the monster goes here.
    // Chain skill goes here.
    // Curse taunt goes here.
    // Blocks by "!21!" equipment go here.
    // Hex of the target hero goes here.
}

void rememberTarget(const BattleAction& action) {
    LastTargetCarried& last = mod().carried.beforeAction;
    last.lastTargetType = action.targetType;
    if (action.targetType == 1 || action.targetType == 3) last.lastTargetIndex = action.targetIndex;
}

// The per-hero entry of a weapon for one hero, or none.
WeaponHeroEntry* weaponEntryFor(ItemRecord* weapon, int32_t heroId) {
    if (weapon == nullptr) return nullptr;
    return recordOf<WeaponHeroEntry>(weapon->weaponHeroEntries, heroId);
}

void saveWeaponFields(int hand, int32_t itemId, int32_t heroId) {
    ItemRecord* weapon = itemRecord(itemId);
    if (weapon == nullptr) return;
    ActionDbPatch& p = patch();
    bool& pending = hand == 0 ? p.weaponRestorePending : p.offhandRestorePending;
    if (pending) {
        if (hand == 0)
            restoreWeaponFieldsA();
        else
            restoreWeaponFieldsB();
        pending = false;
    }
    const WeaponHeroEntry* entry = weaponEntryFor(weapon, heroId);
    p.savedWeaponFields[hand][0] = entry != nullptr ? entry->animation : 0;
    p.savedWeaponFields[hand][1] = weapon->animation;
    p.weaponStyleAttributes[hand] = findItemAttributeTag(itemId, kTagWeaponMultiplier);
    p.savedWeaponItemIds[hand] = itemId;
    p.savedWeaponHeroIds[hand] = heroId;
}

void restoreWeaponFields(int hand) {
    const ActionDbPatch& p = patch();
    ItemRecord* weapon = itemRecord(p.savedWeaponItemIds[hand]);
    if (weapon == nullptr) return;
    if (WeaponHeroEntry* entry = weaponEntryFor(weapon, p.savedWeaponHeroIds[hand]))
        entry->animation = p.savedWeaponFields[hand][0];
    weapon->animation = p.savedWeaponFields[hand][1];
    const int32_t style = p.weaponStyleAttributes[hand];
    if (style >= 1) arrayEntry<uint8_t>(weapon->attributeSet, style) = 1;
    arrayEntry<uint8_t>(weapon->attributeSet, weaponScaleAttributes[hand]) = 0;
}

// The hero whose attack changed the weapon of this hand is idle (or gone).
bool weaponHeroIdle(int hand) {
    const Hero* hero = actor(patch().savedWeaponHeroIds[hand]);
    return hero == nullptr || hero->battler.busy == 0;
}

}  // namespace

void beforeBattlerAction(Battler* battler, bool firstTry) {
    if (battler == nullptr || battler->action == nullptr) return;
    if (firstTry) {
        patch().itemSavedThisAction = false;
        patch().skillSavedThisAction = false;
        const bool monster = isMonster(battler);
        if (!monster) clearOtherHeroesBusy(battler);
        // Growing weapons of the equipped items go here.
        if (monster)
            runMonsterSteps(battler);
        else
            runHeroSteps(battler);
    }
    rememberTarget(*battler->action);
    exportBattleActionVars(battler);
}

void clearBattleActionVars() {
    const BattleActionVariables& v = battleActionVariables;
    for (int32_t id = v.kind; id <= v.itemId; ++id) variableRef(id) = -1;
    switchRef(v.monsterActorSwitch) = 0;
    switchRef(v.monsterTargetSwitch) = 0;
}

void exportBattleActionVars(Battler* battler) {
    const BattleActionVariables& v = battleActionVariables;
    clearBattleActionVars();
    if (battler == nullptr || battler->action == nullptr) return;
    const BattleAction& a = *battler->action;
    variableRef(v.kind) = a.kind;

    if (isMonster(battler)) {
        switchRef(v.monsterActorSwitch) = 1;
        variableRef(v.actor) = reinterpret_cast<const Monster*>(battler)->templateId;
        variableRef(v.actorSlot) = battler->id - 1;
    } else {
        variableRef(v.actor) = battler->id;
        variableRef(v.actorSlot) = partySlotOfActor(battler->id);
    }

    // A single target whose slot holds no battler of that side is no target:
    // both of its numbers stay -1.
    if (a.targetType == 3 || a.targetType == 4) {
        switchRef(v.monsterTargetSwitch) = 1;
        if (a.targetType == 3) {
            if (const Monster* target = monsterInSlot(a.targetIndex)) {
                variableRef(v.target) = target->templateId;
                variableRef(v.targetSlot) = a.targetIndex;
            }
        }
    } else if (a.targetType == 1) {
        if (const Hero* target = partyMember(a.targetIndex)) {
            variableRef(v.target) = target->battler.id;
            variableRef(v.targetSlot) = a.targetIndex;
        }
    }

    if (a.kind == 0)
        variableRef(v.basicId) = a.basicId;
    else if (a.kind == 1)
        variableRef(v.skillId) = a.skillId;
    else if (a.kind == 3)
        variableRef(v.itemId) = a.itemId;
}

// ---- records edited for one action -------------------------------------------

void saveItemRecovery(int32_t itemId) {
    const ItemRecord* item = itemRecord(itemId);
    if (item == nullptr) return;
    ActionDbPatch& p = patch();
    if (p.itemRestorePending) {
        if (p.itemSavedThisAction && p.savedItemId == itemId) return;
        restoreItemRecovery();
        p.itemRestorePending = false;
    }
    for (int i = 0; i < 4; ++i) p.savedItemFields[i] = item->recovery[i];
    p.savedItemId = itemId;
    p.itemSavedThisAction = true;
}

void restoreItemRecovery() {
    const ActionDbPatch& p = patch();
    ItemRecord* item = itemRecord(p.savedItemId);
    if (item == nullptr) return;
    for (int i = 0; i < 4; ++i) item->recovery[i] = p.savedItemFields[i];
}

void saveSkillFields(int32_t skillId) {
    const SkillRecord* skill = skillRecord(skillId);
    if (skill == nullptr) return;
    ActionDbPatch& p = patch();
    if (p.skillRestorePending) {
        // The values from before the first change of this action remain.
        if (p.skillSavedThisAction && p.savedSkillId == skillId) return;
        restoreSkillFields();
        p.skillRestorePending = false;
    }
    p.savedSkillFields = {skill->savedField48, skill->mpCost, skill->power};
    p.savedSkillId = skillId;
    p.skillSavedThisAction = true;
}

void restoreSkillFields() {
    const ActionDbPatch& p = patch();
    SkillRecord* skill = skillRecord(p.savedSkillId);
    if (skill == nullptr) return;
    skill->savedField48 = p.savedSkillFields[0];
    skill->mpCost = p.savedSkillFields[1];
    skill->power = p.savedSkillFields[2];
}

void saveWeaponFieldsA(int32_t itemId, int32_t heroId) { saveWeaponFields(0, itemId, heroId); }
void saveWeaponFieldsB(int32_t itemId, int32_t heroId) { saveWeaponFields(1, itemId, heroId); }
void restoreWeaponFieldsA() { restoreWeaponFields(0); }
void restoreWeaponFieldsB() { restoreWeaponFields(1); }

void restoreIdleHeroWeapons() {
    ActionDbPatch& p = patch();
    if (p.weaponRestorePending && weaponHeroIdle(0)) {
        restoreWeaponFieldsA();
        p.weaponRestorePending = false;
    }
    if (p.offhandRestorePending && weaponHeroIdle(1)) {
        restoreWeaponFieldsB();
        p.offhandRestorePending = false;
    }
}

void writeBackPendingPatches() {
    ActionDbPatch& p = patch();
    if (p.itemRestorePending) restoreItemRecovery();
    if (p.skillRestorePending) restoreSkillFields();
    if (p.weaponRestorePending) restoreWeaponFieldsA();
    if (p.offhandRestorePending) restoreWeaponFieldsB();
    p.itemRestorePending = false;
    p.skillRestorePending = false;
    p.weaponRestorePending = false;
    p.offhandRestorePending = false;
}

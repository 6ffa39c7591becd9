// Module values: what a scenario reads of the module's own state
// ("module.stealLists.0", "module.images.windowImage") and of its
// configuration ("config.refreshRate"). A new module value is a row of
// moduleEntries().
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <type_traits>
#include <variant>

#include "core/Lifecycle.h"
#include "core/Module.h"
#include "engine/Drawing.h"
#include "runner/ValueParts.h"
#include "standin/StandIn.h"

namespace runner::values {
namespace {

// Image and ImageArray read as the image's trace number and take Image
// fields after them; Record and RecordArray are records of the module in an
// engine record's layout, read by their fields.
enum class ModuleShape { Integer, IntegerList, Text, Image, ImageArray, Record, RecordArray };

// A row of the table. The shape decides which one of the four readers is set; the others stay
// empty, and calling an empty std::function throws. The readers receive the state at the time of
// reading, so the table itself holds no pointer into it.
struct ModuleEntry {
    std::string name;
    ModuleShape shape;
    int32_t count = 1;  // image and record arrays
    std::function<int64_t(ModuleState&)> integer{};
    std::function<std::vector<int32_t>(ModuleState&)> list{};
    std::function<void*(ModuleState&, int32_t)> record{};
    std::function<std::string(ModuleState&)> text{};
    const RecordType* type = nullptr;  // Image, Record and their arrays
};

// The shapes whose path must carry an index. IntegerList isn't among them, because there the index
// is optional and the bare name reads the whole list.
bool indexedShape(ModuleShape shape) { return shape == ModuleShape::ImageArray || shape == ModuleShape::RecordArray; }
// The shapes that use the record reader and the type, and so may be followed by field names.
bool recordShape(ModuleShape shape) {
    return shape == ModuleShape::Image || shape == ModuleShape::ImageArray || shape == ModuleShape::Record ||
           shape == ModuleShape::RecordArray;
}

// The reader's result is converted to int64_t, so a bool flag of the module reads as 0 or 1.
ModuleEntry integer(const std::string& name, std::function<int64_t(ModuleState&)> read) {
    ModuleEntry e{name, ModuleShape::Integer};
    e.integer = std::move(read);
    return e;
}

// The reader returns its vector by value, so the caller works on a copy and can't alter the
// module's list.
ModuleEntry integerList(const std::string& name, std::function<std::vector<int32_t>(ModuleState&)> read) {
    ModuleEntry e{name, ModuleShape::IntegerList};
    e.list = std::move(read);
    return e;
}

// A fixed array of the module read as a list.
template <class T, size_t N>
std::vector<int32_t> listOf(const std::array<T, N>& values) {
    // Each element is converted to int32_t, so an array of flags reads as a list of 0 and 1.
    return std::vector<int32_t>(values.begin(), values.end());
}

ModuleEntry textValue(const std::string& name, std::function<std::string(ModuleState&)> read) {
    ModuleEntry e{name, ModuleShape::Text};
    e.text = std::move(read);
    return e;
}

// The base of all record and image rows. The reader's result passes through void*, so it must
// really point at the layout that type describes, and for the image shapes at an Image. The row
// keeps the address of type, which therefore has to outlive the table.
ModuleEntry records(const std::string& name, ModuleShape shape, int32_t count, const RecordType& type,
                    std::function<void*(ModuleState&, int32_t)> read) {
    ModuleEntry e{name, shape, count};
    e.record = std::move(read);
    e.type = &type;
    return e;
}

// Uses the name as given, unlike imageOne, imageArray and itemScreenImage, which put "images." in
// front. The index argument of the common reader signature is ignored.
ModuleEntry image(const std::string& name, std::function<Image*(ModuleState&)> read) {
    return records(name, ModuleShape::Image, 1, types().image, [read](ModuleState& m, int32_t) { return read(m); });
}

// The persistent images are read by their names under "images.", whichever
// part of the session holds them.
template <size_t N>
ModuleEntry imageArray(const std::string& name, std::array<Image*, N> GaugeImages::*member) {
    // The count comes from the array's declared length N, so the index range that
    // compileModulePath accepts follows the declaration when it changes.
    return records("images." + name, ModuleShape::ImageArray, static_cast<int32_t>(N), types().image,
                   [member](ModuleState& m, int32_t i) { return (m.session.gauges.*member)[i]; });
}

ModuleEntry imageOne(const std::string& name, Image* PersistentImages::*member) {
    // The member pointer is applied to the state at reading time, so the row gives whatever image
    // the member points to then, or null.
    return records("images." + name, ModuleShape::Image, 1, types().image,
                   [member](ModuleState& m, int32_t) { return m.session.images.*member; });
}

ModuleEntry itemScreenImage(const std::string& name, Image* ItemScreenImages::*member) {
    return records("images." + name, ModuleShape::Image, 1, types().image,
                   [member](ModuleState& m, int32_t) { return m.session.itemScreens.*member; });
}

// A record of the module in the BattleAction layout, read by its fields.
ModuleEntry actionRecord(const std::string& name, std::function<BattleAction*(ModuleState&)> read) {
    // The wrapper adapts a reader without an index to the signature that records expects.
    return records(name, ModuleShape::Record, 1, types().battleAction,
                   [read](ModuleState& m, int32_t) { return read(m); });
}

// The module values a scenario can read; add a row for each value a feature
// wants its scenarios to see.
const std::vector<ModuleEntry>& moduleEntries() {
    // Built once, on the first call, and not changed afterwards. Compiled paths store a position
    // in this vector, so its order has to stay fixed while the program runs.
    static const std::vector<ModuleEntry> entries = [] {
        using PI = PersistentImages;
        using GI = GaugeImages;
        using ISI = ItemScreenImages;
        // compileModulePath takes the first row whose name matches up to a "." or "+". A row named
        // like the first part of a dotted name, say "scan", would therefore hide the later rows
        // "scan.scanActive" and so on.
        std::vector<ModuleEntry> e;
        e.push_back(integer("lastStepCount", [](ModuleState& m) { return m.session.steps.lastStepCount; }));
        e.push_back(integer("itemPricesSaved", [](ModuleState& m) { return m.session.prices.itemPricesSaved; }));
        e.push_back(integer("heroInfoShown", [](ModuleState& m) { return m.heroInfo.heroInfoShown; }));
        // The item screens: the hint, the two-page view and the recorded equipment.
        e.push_back(integer("itemHintShown", [](ModuleState& m) { return m.itemComparison.itemHintShown; }));
        e.push_back(integer("itemHintFrames", [](ModuleState& m) { return m.itemComparison.itemHintFrames; }));
        e.push_back(integer("itemScreenState.pageBuilt",
                            [](ModuleState& m) { return m.itemComparison.itemScreenState.pageBuilt; }));
        e.push_back(integer("itemScreenState.deltasDirty",
                            [](ModuleState& m) { return m.itemComparison.itemScreenState.deltasDirty; }));
        e.push_back(integer("itemScreenState.lastCandidate",
                            [](ModuleState& m) { return m.itemComparison.itemScreenState.lastCandidate; }));
        // One row per equipment type, with the number as part of the row's name. A further number
        // picks an element: "equipSnapshot.0.5" is element 5 of type 0. The lambda copies type,
        // because the loop variable is gone when the row is read.
        for (int32_t type = 0; type < kEquipmentSlots; ++type)
            e.push_back(integerList("equipSnapshot." + std::to_string(type), [type](ModuleState& m) {
                return listOf(m.equipSnapshot.items[static_cast<size_t>(type)]);
            }));
        e.push_back(integer("scenes.inBattle", [](ModuleState& m) { return m.scenes.inBattle; }));
        e.push_back(integer("scenes.inMenu", [](ModuleState& m) { return m.scenes.inMenu; }));
        e.push_back(integer("scenes.inMap", [](ModuleState& m) { return m.scenes.inMap; }));
        // The lambda hands out a reference, but the stored function returns a vector by value, so
        // the reader still gets a copy.
        e.push_back(integerList("savedItemPrices",
                                [](ModuleState& m) -> const std::vector<int32_t>& { return m.session.prices.savedItemPrices; }));
        // This image comes from drawingImages() and not from the state passed in, which is why the
        // parameter has no name. The prefix is written out because image() adds none.
        e.push_back(image("images.windowImage", [](ModuleState&) { return drawingImages().windowImage; }));
        e.push_back(imageOne("scratchImage", &PI::scratchImage));
        e.push_back(imageOne("poseScratchImage", &PI::poseScratchImage));
        e.push_back(
            image("images.mirrorScratchImage", [](ModuleState&) { return drawingImages().mirrorScratchImage; }));
        e.push_back(itemScreenImage("itemCompareImage", &ISI::itemCompareImage));
        e.push_back(itemScreenImage("itemInfoImage", &ISI::itemInfoImage));
        e.push_back(itemScreenImage("itemHintImage", &ISI::itemHintImage));
        e.push_back(itemScreenImage("leftPortraitImage", &ISI::leftPortraitImage));
        e.push_back(itemScreenImage("rightPortraitImage", &ISI::rightPortraitImage));
        // An array row has no value as a whole: a path needs an index, as in
        // "images.statusHpFillImages.0".
        e.push_back(imageArray("statusHpFillImages", &GI::statusHpFillImages));
        e.push_back(imageArray("statusHpBackImages", &GI::statusHpBackImages));
        e.push_back(imageArray("statusMpFillImages", &GI::statusMpFillImages));
        e.push_back(imageArray("statusMpBackImages", &GI::statusMpBackImages));
        e.push_back(imageArray("statusShadowImages", &GI::statusShadowImages));
        e.push_back(imageArray("hudHpFillImages", &GI::hudHpFillImages));
        e.push_back(imageArray("hudMpFillImages", &GI::hudMpFillImages));
        e.push_back(imageArray("hudExpFillImages", &GI::hudExpFillImages));
        e.push_back(imageArray("hudHpFrameImages", &GI::hudHpFrameImages));
        e.push_back(imageArray("hudMpFrameImages", &GI::hudMpFrameImages));
        e.push_back(imageArray("hudExpFrameImages", &GI::hudExpFrameImages));
        // By party slot * 3 + bar (HP, MP, EXP).
        e.push_back(records("images.hudBarShadowImages", ModuleShape::ImageArray, 12, types().image, [](ModuleState& m, int32_t i) {
            // Turns the flat index into the two of the nested array. Index 7 gives slot 7 / 3 = 2
            // and bar 7 % 3 = 1, the MP bar; 0 to 11 covers four slots of three bars.
            return m.session.gauges.hudBarShadowImages[i / 3][i % 3];
        }));
        e.push_back(imageArray("staggerFillImages", &GI::staggerFillImages));
        e.push_back(imageArray("staggerFrameImages", &GI::staggerFrameImages));
        // The action hooks.
        e.push_back(integer("lastActionKind", [](ModuleState& m) { return m.battle.afterAction.lastActionKind; }));
        // Tells only whether the pointer is set. An address may differ from run to run, so no
        // scenario could expect a particular one.
        e.push_back(integer("lastBattlerSet", [](ModuleState& m) { return m.battle.afterAction.lastBattler != nullptr; }));
        e.push_back(integer("lastTargetType", [](ModuleState& m) { return m.carried.beforeAction.lastTargetType; }));
        e.push_back(integer("lastTargetIndex", [](ModuleState& m) { return m.carried.beforeAction.lastTargetIndex; }));
        // The record lies inside the state, so the reader's pointer isn't null. A path has to go
        // on with a field, since a record as a whole has no value.
        e.push_back(actionRecord("lastHeroAction", [](ModuleState& m) { return &m.carried.afterAction.lastHeroAction; }));
        // The record-patch store: what one action edited, its pending marks
        // and the records the saved values came from.
        e.push_back(integer("patch.itemRestorePending", [](ModuleState& m) { return m.battle.patch.itemRestorePending; }));
        e.push_back(integer("patch.savedItemId", [](ModuleState& m) { return m.battle.patch.savedItemId; }));
        e.push_back(integerList("patch.savedItemFields", [](ModuleState& m) { return listOf(m.battle.patch.savedItemFields); }));
        e.push_back(integer("patch.itemSavedThisAction", [](ModuleState& m) { return m.battle.patch.itemSavedThisAction; }));
        e.push_back(integer("patch.skillRestorePending", [](ModuleState& m) { return m.battle.patch.skillRestorePending; }));
        e.push_back(integer("patch.savedSkillId", [](ModuleState& m) { return m.battle.patch.savedSkillId; }));
        e.push_back(
            integerList("patch.savedSkillFields", [](ModuleState& m) { return listOf(m.battle.patch.savedSkillFields); }));
        e.push_back(integer("patch.skillSavedThisAction", [](ModuleState& m) { return m.battle.patch.skillSavedThisAction; }));
        e.push_back(integer("patch.weaponRestorePending", [](ModuleState& m) { return m.battle.patch.weaponRestorePending; }));
        e.push_back(
            integer("patch.offhandRestorePending", [](ModuleState& m) { return m.battle.patch.offhandRestorePending; }));
        e.push_back(
            integerList("patch.savedWeaponItemIds", [](ModuleState& m) { return listOf(m.battle.patch.savedWeaponItemIds); }));
        e.push_back(
            integerList("patch.savedWeaponHeroIds", [](ModuleState& m) { return listOf(m.battle.patch.savedWeaponHeroIds); }));
        e.push_back(integerList("patch.weaponStyleAttributes",
                                [](ModuleState& m) { return listOf(m.battle.patch.weaponStyleAttributes); }));
        // One row per hand, again with the number in the name: "patch.savedWeaponFields.1.0" is
        // element 0 of hand 1.
        for (int32_t hand = 0; hand < 2; ++hand)
            e.push_back(integerList("patch.savedWeaponFields." + std::to_string(hand), [hand](ModuleState& m) {
                return listOf(m.battle.patch.savedWeaponFields[hand]);
            }));
        // Per monster slot: the battle frame's records, read by event comments.
        e.push_back(integerList("monsterLastHp", [](ModuleState& m) { return listOf(m.battle.trackers.monsterLastHp); }));
        e.push_back(integerList("monsterHpDamage", [](ModuleState& m) { return listOf(m.battle.trackers.monsterHpDamage); }));
        e.push_back(integerList("monsterTrackedMaxHp",
                                [](ModuleState& m) { return listOf(m.battle.monsterConditions.monsterTrackedMaxHp); }));
        // The battle frame's trackers and the conditions on the party.
        e.push_back(integerList("heroTrackedHp", [](ModuleState& m) { return listOf(m.battle.trackers.heroTrackedHp); }));
        e.push_back(integerList("heroTrackedMp", [](ModuleState& m) { return listOf(m.battle.trackers.heroTrackedMp); }));
        e.push_back(
            integerList("battlerDownFlags", [](ModuleState& m) { return listOf(m.battle.trackers.battlerDownFlags); }));
        e.push_back(integerList("pendingKnockOut",
                                [](ModuleState& m) { return listOf(m.carried.heroConditions.knockOut.pendingKnockOut); }));
        e.push_back(integerList("heroFloating",
                                [](ModuleState& m) { return listOf(m.carried.heroConditions.knockOut.heroFloating); }));
        e.push_back(integerList("actorQuickTurns",
                                [](ModuleState& m) { return listOf(m.carried.heroConditions.actorQuickTurns); }));
        // Battle statistics: a won battle's party totals; the victory step's
        // once-per-battle flag.
        using BT = BattleTallies;
        // Pairs each name with its member pointer, so both are entered in one place and one loop
        // can build the rows.
        const std::pair<const char*, int32_t BT::*> totals[] = {
            {"partyTurnsTotal", &BT::partyTurnsTotal},       {"partyDamageDealtTotal", &BT::partyDamageDealtTotal},
            {"partyHpHealedTotal", &BT::partyHpHealedTotal}, {"partyHpDamageTotal", &BT::partyHpDamageTotal},
            {"partyMpSpentTotal", &BT::partyMpSpentTotal},   {"partyDeathsTotal", &BT::partyDeathsTotal}};
        // The table of totals is local to this function, so each row's lambda keeps its own copy
        // of the member pointer, and the name is copied into the row's string.
        for (const auto& [name, total] : totals)
            e.push_back(integer(std::string("tallies.") + name,
                                [total = total](ModuleState& m) { return m.battle.tallies.*total; }));
        e.push_back(integer("victoryProcessed", [](ModuleState& m) { return m.battle.victory.victoryProcessed; }));
        e.push_back(textValue("commentCommand", [](ModuleState& m) { return m.comments.commentCommand; }));
        // The battle message log.
        e.push_back(integer("messageLog.lineBottom", [](ModuleState& m) { return m.carried.messageLog.lineBottom; }));
        // The "messageLog." rows draw on three parts of the state: carried, battle and, for the
        // two images, session. The common prefix hides that from the scenario, so a value can move
        // between the parts without a change of its path.
        e.push_back(integer("messageLog.shown", [](ModuleState& m) { return m.carried.messageLog.shown; }));
        e.push_back(integer("messageLog.displayStarted", [](ModuleState& m) { return m.battle.messageLog.displayStarted; }));
        e.push_back(integer("messageLog.framesSinceLine", [](ModuleState& m) { return m.carried.messageLog.framesSinceLine; }));
        e.push_back(integer("messageLog.linesWritten", [](ModuleState& m) { return m.carried.messageLog.linesWritten; }));
        // The pointer is read afresh each time; while it is null the path reads as null instead of
        // failing.
        e.push_back(image("messageLog.boxImage", [](ModuleState& m) { return m.session.messageLog.boxImage; }));
        e.push_back(image("messageLog.textImage", [](ModuleState& m) { return m.session.messageLog.textImage; }));
        // Steal, and the special action rows of every monster slot.
        e.push_back(integer("steal.stealFailCount", [](ModuleState& m) { return m.battle.steal.stealFailCount; }));
        e.push_back(integer("steal.lastStealTarget", [](ModuleState& m) { return m.carried.steal.lastStealTarget; }));
        // Each slot gets four rows, so "stealLists.3" is the whole list of slot 3 and
        // "stealLists.3.0" its first element. A slot past 7 matches no row and is reported as an
        // unknown module value.
        for (int32_t slot = 0; slot < 8; ++slot) {
            const std::string s = "." + std::to_string(slot);
            e.push_back(
                integerList("stealLists" + s, [slot](ModuleState& m) { return m.battle.slotLists.stealLists[slot]; }));
            e.push_back(integerList("counterLists" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.counterLists[slot]; }));
            e.push_back(integerList("morphOptions" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.morphOptions[slot]; }));
            e.push_back(integerList("staggerLists" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.staggerLists[slot]; }));
        }
        // Counter-attacks and the owners of the battle's wait flag (scan
        // panel, counter message, morph removal, leap).
        e.push_back(integerList("counters.counterPending",
                                [](ModuleState& m) { return listOf(m.battle.counters.counterPending); }));
        e.push_back(integerList("counters.counterSavedAtb",
                                [](ModuleState& m) { return listOf(m.battle.counters.counterSavedAtb); }));
        e.push_back(
            integer("counters.counterMessageHold", [](ModuleState& m) { return m.battle.counters.counterMessageHold; }));
        // Needs both an index from 0 to 7 and a field after it. The reader returns the address of
        // the slot's record in the state, so fields are read in place without a copy of the
        // record.
        e.push_back(records("counters.counterRecords", ModuleShape::RecordArray, 8, types().battleAction,
                            [](ModuleState& m, int32_t slot) { return &m.carried.counters.counterRecords[slot]; }));
        e.push_back(integerList("battleHold.active", [](ModuleState& m) { return listOf(m.battle.hold.active); }));
        // The chain skill of the battle's monsters and the menu's skill power.
        e.push_back(integer("chainSkill.active", [](ModuleState& m) { return m.battle.chain.active; }));
        e.push_back(integer("chainSkill.skillId", [](ModuleState& m) { return m.battle.chain.skillId; }));
        e.push_back(integer("chainSkill.targetType", [](ModuleState& m) { return m.battle.chain.targetType; }));
        e.push_back(integer("chainSkill.targetIndex", [](ModuleState& m) { return m.battle.chain.targetIndex; }));
        e.push_back(integer("chainSkill.repeatCount", [](ModuleState& m) { return m.battle.chain.repeatCount; }));
        e.push_back(integer("chainSkill.hitsOnTarget", [](ModuleState& m) { return m.battle.chain.hitsOnTarget; }));
        // The length of this list can change while the game runs, so an index past its current end
        // reads as null and isn't refused when the path is compiled.
        e.push_back(integerList("chainSkill.hitList",
                                [](ModuleState& m) -> const std::vector<int32_t>& { return m.battle.chain.hitList; }));
        // The path says menuItemUse while the member is menuItemUseState. Scenarios depend on the
        // row's name alone, so a member can be renamed as long as this text stays.
        e.push_back(integer("menuItemUse.skillId", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.skillId; }));
        e.push_back(integer("menuItemUse.targetSelecting", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.targetSelecting; }));
        e.push_back(integer("menuItemUse.powerSaved", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.powerSaved; }));
        e.push_back(integer("menuItemUse.savedPower", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.savedPower; }));
        // The monster information panel.
        e.push_back(integer("scan.scanActive", [](ModuleState& m) { return m.battle.scan.scanActive; }));
        e.push_back(integer("scan.scanClosing", [](ModuleState& m) { return m.battle.scan.scanClosing; }));
        e.push_back(integer("scan.scanTimer", [](ModuleState& m) { return m.battle.scan.scanTimer; }));
        e.push_back(image("scan.scanBoxImage", [](ModuleState& m) { return m.session.scan.scanBoxImage; }));
        e.push_back(image("scan.scanMonsterImage", [](ModuleState& m) { return m.session.scan.scanMonsterImage; }));
        e.push_back(image("scan.scanTextImage", [](ModuleState& m) { return m.session.scan.scanTextImage; }));
        e.push_back(integer("bestiary.bestiaryShown", [](ModuleState& m) { return m.session.bestiary.bestiaryShown; }));
        e.push_back(image("bestiary.bestiaryBoxImage", [](ModuleState& m) { return m.session.bestiary.bestiaryBoxImage; }));
        e.push_back(
            image("bestiary.bestiaryMonsterImage", [](ModuleState& m) { return m.session.bestiary.bestiaryMonsterImage; }));
        e.push_back(image("bestiary.bestiaryTextImage", [](ModuleState& m) { return m.session.bestiary.bestiaryTextImage; }));
        // The hero info overlay.
        e.push_back(integer("heroInfo.heroInfoFullMode", [](ModuleState& m) { return m.heroInfo.heroInfoFullMode; }));
        e.push_back(integer("heroInfo.heroInfoTop", [](ModuleState& m) { return m.heroInfo.heroInfoTop; }));
        e.push_back(image("heroInfo.heroInfoTextImage", [](ModuleState& m) { return m.session.heroInfo.heroInfoTextImage; }));
        e.push_back(image("heroInfo.heroInfoIconImage", [](ModuleState& m) { return m.session.heroInfo.heroInfoIconImage; }));
        e.push_back(image("heroInfo.heroInfoBottomBarImage",
                          [](ModuleState& m) { return m.session.heroInfo.heroInfoBottomBarImage; }));
        // Calls records directly because imageArray accepts members of GaugeImages only. The count
        // is given by hand here and must not exceed the array's length, as the reader doesn't
        // check the index.
        e.push_back(records("heroInfo.heroInfoColumnImages", ModuleShape::ImageArray, kPartySlots, types().image,
                            [](ModuleState& m, int32_t i) { return m.session.heroInfo.heroInfoColumnImages[i]; }));
        e.push_back(records("heroInfo.heroInfoFaceImages", ModuleShape::ImageArray, kPartySlots, types().image,
                            [](ModuleState& m, int32_t i) { return m.session.heroInfo.heroInfoFaceImages[i]; }));
        // The victory panels.
        e.push_back(
            integer("victory.victoryRedrawPending", [](ModuleState& m) { return m.battle.victory.victoryRedrawPending; }));
        e.push_back(
            integer("victory.victoryLevelUpSeen", [](ModuleState& m) { return m.battle.victory.victoryLevelUpSeen; }));
        e.push_back(integerList("victory.victoryPanelX", [](ModuleState& m) { return listOf(m.battle.victory.victoryPanelX); }));
        e.push_back(integerList("victory.victoryPanelY", [](ModuleState& m) { return listOf(m.battle.victory.victoryPanelY); }));
        using VI = VictoryPanelImages;
        // The four pairs must have the same type for the list to be deduced, so the arrays must
        // agree in element type and length. An array of another length needs a row of its own.
        for (auto [name, member] : {std::pair{"victoryBackgroundImages", &VI::victoryBackgroundImages},
                                    std::pair{"victoryFlashImages", &VI::victoryFlashImages},
                                    std::pair{"victoryFaceImages", &VI::victoryFaceImages},
                                    std::pair{"victoryTextImages", &VI::victoryTextImages}})
            e.push_back(records(std::string("victory.") + name, ModuleShape::ImageArray, kPartySlots, types().image,
                                [member](ModuleState& m, int32_t i) { return (m.session.victory.*member)[i]; }));
        // Morph, stagger, launch, the leap and the status gauges.
        e.push_back(integer("morph.morphHoldTimer", [](ModuleState& m) { return m.battle.morph.morphHoldTimer; }));
        e.push_back(integer("morph.morphedMonsterSlot", [](ModuleState& m) { return m.battle.morph.morphedMonsterSlot; }));
        e.push_back(integerList("stagger.staggerGauges", [](ModuleState& m) { return listOf(m.battle.stagger.staggerGauges); }));
        // One arc per battler slot, of the monsters and of the heroes.
        const auto arcs = [&e](const std::string& side, int32_t slots, auto arcAt) {
            // arcAt finds the arc of a slot, so the same loop serves both sides, and a new value
            // of an arc is added once for monsters and heroes.
            for (int32_t slot = 0; slot < slots; ++slot) {
                const std::string arc = "launch." + side + "." + std::to_string(slot) + ".";
                // Captures by copy: slot and arcAt are gone by the time the row is read. A row is
                // named like "launch.monsters.2.step".
                e.push_back(integer(arc + "step", [=](ModuleState& m) { return arcAt(m, slot).step; }));
                e.push_back(integer(arc + "phase", [=](ModuleState& m) { return arcAt(m, slot).phase; }));
                e.push_back(integer(arc + "nextStepFrame", [=](ModuleState& m) { return arcAt(m, slot).nextStepFrame; }));
            }
        };
        // The stated return type makes arcAt give a reference into the state; without it each read
        // would copy the whole arc to take one number from it.
        arcs("monsters", kMonsterSlots,
             [](ModuleState& m, int32_t slot) -> const LaunchArc& { return m.carried.launch.monsters[slot]; });
        arcs("heroes", kPartySlots,
             [](ModuleState& m, int32_t slot) -> const LaunchArc& { return m.carried.launch.heroes[slot]; });
        e.push_back(integer("leap.leapActive", [](ModuleState& m) { return m.battle.leap.leapActive; }));
        e.push_back(integer("leap.leapPhase", [](ModuleState& m) { return m.battle.leap.leapPhase; }));
        e.push_back(integer("leap.leapTargetIndex", [](ModuleState& m) { return m.battle.leap.leapTargetIndex; }));
        e.push_back(integer("leap.leapPhaseEndFrame", [](ModuleState& m) { return m.battle.leap.leapPhaseEndFrame; }));
        e.push_back(integer("leap.x", [](ModuleState& m) { return m.battle.leap.x; }));
        e.push_back(integer("leap.y", [](ModuleState& m) { return m.battle.leap.y; }));
        e.push_back(integer("gauges.statusGaugesBuilt", [](ModuleState& m) { return m.battle.gauges.statusGaugesBuilt; }));
        return e;
    }();
    return entries;
}

}  // namespace

// Compiles a "module." path to a row number, an optional index and the steps to a field, so a
// later read needs no search by name. The text must already start with "module.", as the prefix is
// cut off by its length alone. Mistakes in the name or the parts are found here, before the value
// is read.
ValuePath compileModulePath(const std::string& text) {
    ValuePath path;
    path.text = text;
    path.root = Root::Module;
    const std::string rest = text.substr(std::strlen("module."));
    // Not a row of the table, because the rows need the module's state and this question must have
    // an answer without it.
    if (rest == "loaded") return path;  // moduleEntry -1: whether the module is loaded
    const auto& entries = moduleEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ModuleEntry& e = entries[i];
        if (rest.compare(0, e.name.size(), e.name) != 0) continue;
        // The name must end where the text ends or before a "." or "+". Otherwise
        // "lastStepCounter" would be taken for lastStepCount with something behind it. The "+"
        // allows an offset right after the name, as in "lastHeroAction+0x1c".
        if (rest.size() > e.name.size() && rest[e.name.size()] != '.' && rest[e.name.size()] != '+') continue;
        path.moduleEntry = static_cast<int>(i);
        std::string tail = rest.substr(e.name.size());
        // Drops just the separating dot. A leading "+" stays, because it belongs to the offset
        // that findField understands.
        if (!tail.empty() && tail[0] == '.') tail.erase(0, 1);
        std::vector<std::string> segments = splitSegments(tail, text);
        // Takes a leading number as the index for lists and arrays only. For other rows it stays
        // in segments and is handled as a field name or refused as an unknown part.
        if ((e.shape == ModuleShape::IntegerList || indexedShape(e.shape)) && !segments.empty() &&
            isNumber(segments.front())) {
            path.hasModuleIndex = true;
            path.moduleIndex = toNumber(segments.front());
            segments.erase(segments.begin());
            // An array's length is known from its row, so its upper limit is checked here. A
            // list's length is known only at reading time, so here just a negative index is
            // refused and readModuleValue deals with the upper end.
            if (path.moduleIndex < 0 || (indexedShape(e.shape) && path.moduleIndex >= e.count))
                fail("\"" + text + "\": index outside 0.." +
                     (indexedShape(e.shape) ? std::to_string(e.count - 1) : std::string("the list")));
        }
        if (indexedShape(e.shape) && !path.hasModuleIndex)
            fail("\"" + text + "\": " + e.name + " needs an index 0.." + std::to_string(e.count - 1));
        if (recordShape(e.shape)) {
            path.type = e.type;
            if (!segments.empty()) path.fields = compileSegments(*e.type, segments, text);
            // An image may stand without a field, since it has a trace number to show. The
            // comparison is by address, so image rows must use types().image itself and not a copy
            // of it.
            if (e.type != &types().image && path.fields.steps.empty())
                fail("\"" + text + "\": name a field of " + e.type->name + " (fields: " + fieldNames(*e.type) + ")");
        } else if (!segments.empty()) {
            fail("\"" + text + "\": " + e.name + " has no part \"" + segments.front() + "\"");
        }
        return path;
    }
    // Starts with "loaded" because that name has no row. The list is put together only after the
    // search has failed.
    std::string names = "loaded";
    for (const ModuleEntry& e : entries) names += ", " + e.name;
    fail("\"" + text + "\": unknown module value (known: " + names + ")");
}

// "config.NAME" or "config.NAME.K" (element K of a list).
ValuePath compileConfigPath(const std::string& text) {
    ValuePath path;
    path.text = text;
    path.root = Root::Config;
    const std::vector<std::string> segments = splitSegments(text.substr(std::strlen("config.")), text);
    // The test for empty segments is part of the loop condition, so segments[0] exists inside the
    // loop and a bare "config." ends in the message below.
    for (size_t i = 0; i < std::size(kConfigurationKeys) && !segments.empty(); ++i) {
        const ConfigKey& key = kConfigurationKeys[i];
        if (segments[0] != key.name) continue;
        // Here moduleEntry counts in kConfigurationKeys and not in moduleEntries(); path.root
        // tells which of the two tables is meant.
        path.moduleEntry = static_cast<int>(i);
        // An element index is accepted for List keys alone. The upper end isn't checked, as the
        // list's length depends on the loaded configuration.
        if (segments.size() == 2 && key.type == ConfigType::List && isNumber(segments[1])) {
            path.hasModuleIndex = true;
            path.moduleIndex = toNumber(segments[1]);
            if (path.moduleIndex < 0) fail("\"" + text + "\": list elements count from 0");
        } else if (segments.size() != 1) {
            fail("\"" + text + "\": " + std::string(key.name) +
                 (key.type == ConfigType::List ? " takes one element index" : " has no parts"));
        }
        return path;
    }
    fail("\"" + text + "\": unknown configuration key (the keys of the module's section, as \"config.refreshRate\")");
}

// Reads a key from the configuration of the loaded module, or null without one. The path must come
// from compileConfigPath, which returns only after it has set moduleEntry to a valid row.
Json readConfig(const ValuePath& path) {
    if (!moduleLoaded()) return nullptr;
    const ConfigKey& key = kConfigurationKeys[path.moduleEntry];
    const Configuration& c = mod().config;
    // key.member is a variant of member pointers. The lambda is compiled once per alternative, and
    // its stated Json return type lets the branches return different types.
    return std::visit(
        [&](auto member) -> Json {
            const auto& value = c.*member;
            using V = std::decay_t<decltype(value)>;
            // The branches have to be "if constexpr", because size() and indexing wouldn't compile
            // for the keys that hold a single value.
            if constexpr (std::is_same_v<V, std::vector<int32_t>>) {
                if (!path.hasModuleIndex) return value;
                // Null marks an element the configuration doesn't have, so it can be told from an
                // element that is 0. Negative indexes were refused when the path was compiled.
                if (path.moduleIndex >= static_cast<int64_t>(value.size())) return nullptr;
                return value[static_cast<size_t>(path.moduleIndex)];
            } else if constexpr (std::is_same_v<V, float>) {
                // The widening keeps the float's rounding: a setting of 0.1 reads as about
                // 0.1000000015, while 0.5 stays exact.
                return static_cast<double>(value);
            } else {
                return value;
            }
        },
        key.member);
}

// Reads the value of a compiled module path. It asks whether the module is loaded before it
// touches the state; without a module every row reads as null, and only "module.loaded" gives a
// number, 0.
Json readModuleValue(const ValuePath& path) {
    if (path.moduleEntry < 0) return moduleLoaded() ? 1 : 0;
    if (!moduleLoaded()) return nullptr;
    const ModuleEntry& e = moduleEntries()[path.moduleEntry];
    // The state is fetched for each read and not kept, so the value belongs to the module that is
    // loaded now.
    ModuleState& m = mod();
    switch (e.shape) {
        case ModuleShape::Integer: return e.integer(m);
        case ModuleShape::Text: return e.text(m);
        case ModuleShape::IntegerList: {
            // Works on a copy of the list, so the length test and the access below see the same
            // contents.
            const std::vector<int32_t> list = e.list(m);
            if (!path.hasModuleIndex) return list;
            if (path.moduleIndex >= static_cast<int64_t>(list.size())) return nullptr;
            return list[path.moduleIndex];
        }
        case ModuleShape::Record:
        case ModuleShape::RecordArray: {
            // For a single Record the index is passed along but the reader ignores it. For a
            // RecordArray it was checked against the row's count when the path was compiled.
            void* record = e.record(m, static_cast<int32_t>(path.moduleIndex));
            // Json() is null, the answer for a record that isn't there. A field is certain to be
            // named, since compileModulePath refuses a bare record.
            return record != nullptr ? readIn(record, path.fields, path.text) : Json();
        }
        // Covers Image and ImageArray, the two shapes that can also be read without a field.
        default: {
            void* record = e.record(m, static_cast<int32_t>(path.moduleIndex));
            if (record == nullptr) return nullptr;
            // A pixel query is kept apart from the steps, so both must be absent before the trace
            // number is the answer. Testing steps alone would return the number for a path that
            // asks for a pixel.
            if (path.fields.steps.empty() && path.fields.pixels.kind == PixelQuery::Kind::None)
                return standin::imageId(static_cast<Image*>(record));
            return readIn(record, path.fields, path.text);
        }
    }
}

}  // namespace runner::values

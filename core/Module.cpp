/*
 * Keeps the whole module state in one heap object and hands out references to its parts. The load
 * step makes it and the unload step destroys it; in between, the accessors return the same
 * addresses, so callers share one live copy and see each other's writes at once. No accessor tests
 * the pointer, so moduleStateMade must be true before one is called.
 */
#include "core/Module.h"

namespace {
ModuleState* gModule = nullptr;
}  // namespace

ModuleState& mod() { return *gModule; }
// The parentheses value-initialise the object: plain members without an initialiser start at zero
// instead of being indeterminate. Call it only while no state exists, because an old pointer is
// overwritten, not freed.
void makeModuleState() { gModule = new ModuleState(); }
void destroyModuleState() {
    delete gModule;
    // Null makes moduleStateMade report false, so a later load can make the state again.
    gModule = nullptr;
}
bool moduleStateMade() { return gModule != nullptr; }

// Assigns over the existing object, so references to the battle parts stay valid while their
// contents return to the defaults; pointers to elements inside a part's containers do not. Session
// and carried values are untouched.
void renewBattleState() { gModule->battle = BattleState{}; }

// Each feature's part, where its lifetime puts it.
Configuration& configuration() { return gModule->config; }
const PluginSounds& sounds() { return gModule->sounds; }
const PictureNames& pictures() { return gModule->pictures; }
SceneFlags& sceneFlags() { return gModule->scenes; }
HeroInfoState& heroInfoState() { return gModule->heroInfo; }
MenuStatistics& menuStatistics() { return gModule->menuStatistics; }
EquipSnapshot& equipSnapshot() { return gModule->equipSnapshot; }
ItemComparisonState& itemComparison() { return gModule->itemComparison; }
MapStepState& mapStepState() { return gModule->session.steps; }
SavedItemPrices& savedItemPrices() { return gModule->session.prices; }
PersistentImages& persistentImages() { return gModule->session.images; }
GaugeImages& gaugeImages() { return gModule->session.gauges; }
MessageLogImages& messageLogImages() { return gModule->session.messageLog; }
ScanImages& scanImages() { return gModule->session.scan; }
BestiaryImages& bestiaryImages() { return gModule->session.bestiary; }
HuntStripImages& huntStripImages() { return gModule->session.huntStrip; }
VictoryPanelImages& victoryPanelImages() { return gModule->session.victory; }
HeroInfoImages& heroInfoImages() { return gModule->session.heroInfo; }
ItemScreenImages& itemScreenImages() { return gModule->session.itemScreens; }
ActionDbPatch& actionDbPatch() { return gModule->battle.patch; }
LastActionState& lastActionState() { return gModule->battle.afterAction; }
BattleHoldState& battleHoldState() { return gModule->battle.hold; }
CounterBattle& counterBattle() { return gModule->battle.counters; }
StealBattle& stealBattle() { return gModule->battle.steal; }
MonsterSlotLists& monsterSlotLists() { return gModule->battle.slotLists; }
FrameTrackers& frameTrackers() { return gModule->battle.trackers; }
BattleTallies& battleTallies() { return gModule->battle.tallies; }
VictoryBattle& victoryBattle() { return gModule->battle.victory; }
MonsterConditionState& monsterConditionState() { return gModule->battle.monsterConditions; }
ScanPanelState& scanPanelState() { return gModule->battle.scan; }
MessageLogBattle& messageLogBattle() { return gModule->battle.messageLog; }
ChainSkillState& chainSkillState() { return gModule->battle.chain; }
MorphState& morphState() { return gModule->battle.morph; }
StaggerState& staggerState() { return gModule->battle.stagger; }
LeapState& leapState() { return gModule->battle.leap; }
GaugeBattle& gaugeBattle() { return gModule->battle.gauges; }
LastTargetCarried& lastTargetCarried() { return gModule->carried.beforeAction; }
LastHeroActionCarried& lastHeroActionCarried() { return gModule->carried.afterAction; }
CounterCarried& counterCarried() { return gModule->carried.counters; }
StealCarried& stealCarried() { return gModule->carried.steal; }
// Outlives a battle start, unlike messageLogBattle, which renewBattleState resets.
BattleMessageLog& battleMessageLog() { return gModule->carried.messageLog; }
HeroConditionState& heroConditionState() { return gModule->carried.heroConditions; }
BattleOnlyItemsCarried& battleOnlyItemsCarried() { return gModule->carried.battleOnlyItems; }
LaunchState& launchState() { return gModule->carried.launch; }

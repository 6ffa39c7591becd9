// All of the module's state: made by the load step, destroyed by the unload
// step, and grouped by how long it lives. Each feature declares its part of
// each group in its own header, with the accessor through which it reaches
// that part (defined in core/Module.cpp); the lists that make, reset and
// release the groups call one step per feature. Only the entry points, the
// tests and the scenario runner see the whole.
#pragma once

#include "battle/BattleHold.h"
#include "battle/BattleOnlyItems.h"
#include "battle/BattleSetup.h"
#include "battle/BeforeAction.h"
#include "battle/Counters.h"
#include "battle/FrameTrackers.h"
#include "battle/HeroConditions.h"
#include "battle/LastAction.h"
#include "battle/Launch.h"
#include "battle/Leap.h"
#include "battle/MonsterConditions.h"
#include "battle/MonsterRewrites.h"
#include "battle/Morph.h"
#include "battle/RecordPatch.h"
#include "battle/Stagger.h"
#include "battle/Statistics.h"
#include "battle/Steal.h"
#include "core/Comments.h"
#include "field/MapSteps.h"
#include "field/ShopPrices.h"
#include "screens/EquipSnapshot.h"
#include "screens/Gauges.h"
#include "screens/HeroInfo.h"
#include "screens/HuntStrip.h"
#include "screens/ItemCompare.h"
#include "screens/ItemInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"
#include "screens/VictoryPanels.h"
#include "shared/Config.h"
#include "shared/Resources.h"
#include "shared/Scenes.h"

// From onInitFinished to onExit (core/Lifecycle.cpp makes and releases it).
struct SessionState {
    MapStepState steps;
    SavedItemPrices prices;
    PersistentImages images;
    GaugeImages gauges;
    MessageLogImages messageLog;
    ScanImages scan;
    BestiaryImages bestiary;
    HuntStripImages huntStrip;
    VictoryPanelImages victory;
    HeroInfoImages heroInfo;
    ItemScreenImages itemScreens;
};

// One battle: made anew, whole, at every battle start (renewBattleState,
// called by battle/BattleSetup.cpp).
struct BattleState {
    ActionDbPatch patch;
    LastActionState afterAction;
    BattleHoldState hold;
    CounterBattle counters;
    StealBattle steal;
    MonsterSlotLists slotLists;
    FrameTrackers trackers;
    BattleTallies tallies;
    VictoryBattle victory;
    MonsterConditionState monsterConditions;
    ScanPanelState scan;
    MessageLogBattle messageLog;
    ChainSkillState chain;
    MorphState morph;
    StaggerState stagger;
    LeapState leap;
    GaugeBattle gauges;
};

// The values a battle start keeps on purpose; each feature's header says why.
struct CarriedState {
    LastTargetCarried beforeAction;
    LastHeroActionCarried afterAction;
    CounterCarried counters;
    StealCarried steal;
    BattleMessageLog messageLog;
    // Reset at battle start by its own steps, which keep the running
    // knock-out action's mark and an empty party slot's saved modifiers.
    HeroConditionState heroConditions;
    BattleOnlyItemsCarried battleOnlyItems;
    // Set up by every launch start, not by a battle start: a hero that left
    // a battle in the air comes down on the arc it was on.
    LaunchState launch;
};

struct ModuleState {
    // From load to unload.
    Configuration config;
    PluginSounds sounds;
    PictureNames pictures;
    SceneFlags scenes;
    CommentState comments;
    HeroInfoState heroInfo;
    MenuStatistics menuStatistics;
    EquipSnapshot equipSnapshot;
    ItemComparisonState itemComparison;

    SessionState session;
    BattleState battle;
    CarriedState carried;
};

ModuleState& mod();
// The load and unload steps' halves (core/Lifecycle.cpp).
void makeModuleState();
void destroyModuleState();
bool moduleStateMade();

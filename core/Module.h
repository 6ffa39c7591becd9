// All of the module's state: made by the load step, destroyed by the unload
// step. Each feature keeps its part in a record of its own header.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/AfterAction.h"
#include "battle/BattleHold.h"
#include "battle/BattleSetup.h"
#include "battle/BeforeAction.h"
#include "battle/Counters.h"
#include "battle/FrameTrackers.h"
#include "battle/HeroConditions.h"
#include "battle/MonsterConditions.h"
#include "battle/Steal.h"
#include "core/Comments.h"
#include "core/Config.h"
#include "core/FrameLoop.h"
#include "core/Lifecycle.h"
#include "engine/Host.h"
#include "engine/Tags.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"

struct ModuleState {
    HostObjects host{};
    int32_t dummyVariable = 0;
    uint8_t dummySwitch = 0;
    Configuration config;
    PluginSounds sounds;
    PictureNames pictures;
    PersistentImages images;
    bool itemPricesSaved = false;
    std::vector<int32_t> savedItemPrices;
    int32_t lastStepCount = 0;
    SceneFlags scenes;
    bool heroInfoShown = false;
    // Per monster slot, kept by the battle frame and read by event comments.
    std::array<int32_t, 8> monsterLastHp{};
    std::array<int32_t, 8> monsterHpDamage{};
    // What the battle frame saw of the battlers on the previous frame.
    FrameTrackers trackers;
    // The conditions on the party members and the monsters in battle.
    HeroConditionState heroConditions;
    MonsterConditionState monsterConditions;
    CommentState comments;
    TagLookupState tags;
    // The action hooks: records edited for one action, the last single
    // target, and the last successful action.
    ActionDbPatch actionDbPatch;
    uint8_t lastTargetType = 0;
    int32_t lastTargetIndex = 0;
    Battler* lastBattler = nullptr;
    int32_t lastActionKind = -1;
    LastHeroAction lastHeroAction{};
    int32_t equipmentItemBoost = 0;
    // Battle set-up: the special action rows of the battle's monsters.
    MonsterSlotLists monsterSlotLists;
    // Counter-attacks waiting per monster slot, and the owners of the
    // battle's wait flag.
    CounterState counters;
    BattleHoldState battleHold;
    // The battle message log.
    BattleMessageLog messageLog;
    // Steal: the failures since the last success and the latest target, whose
    // monster holds the message log's window back while it acts.
    StealState steal;
    // The monster information panel: the scan in battle and the bestiary page.
    ScanPanelState scan;
    BestiaryImages bestiary;
};

ModuleState& mod();
inline const Configuration& cfg() { return mod().config; }

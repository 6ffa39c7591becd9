// The battle scene's steps: entering a battle, every frame of it and leaving
// it, each an ordered list of calls into the features' files.
#pragma once

// The victory step's once-per-battle work is done.
struct VictoryBattle {
    bool victoryProcessed = false;
};

void enterBattle();
void runBattleFrame();
void leaveBattle();

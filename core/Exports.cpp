#include "core/Exports.h"

#include "battle/AfterAction.h"
#include "battle/BeforeAction.h"
#include "core/Comments.h"
#include "core/FrameLoop.h"
#include "core/Lifecycle.h"
#include "engine/Host.h"
#include "screens/Gauges.h"
#include "shared/Config.h"

extern "C" {
unsigned char linkVersion[4] = {3, 0, 0, 0};

// Every callback gives its fixed result; the work needs a loaded module and
// an engine behind the door.
static bool ready() { return moduleLoaded() && hostBound(); }

bool onStartup(char* pluginName) {
    if (!ready()) return true;
    loadConfigurationValues(pluginName != nullptr ? pluginName : "");
    return true;
}

void onInitFinished() {
    if (ready()) initFinished();
}

void onInitTitleScreen() {
    if (ready()) initTitleScreen();
}

void onFrame(int32_t scene) {
    if (ready()) runFrame(scene);
}

// The comment's raw text is never read: only its parsed command and parameters.
bool onComment(const char* /*text*/, const ParsedComment* parsed) { return ready() ? runComment(parsed) : true; }

bool onDoBattlerAction(Battler* battler, bool firstTry) {
    if (ready()) beforeBattlerAction(battler, firstTry);
    return true;
}

bool onBattlerActionDone(Battler* battler, bool success) {
    if (ready()) afterBattlerAction(battler, success);
    return true;
}

bool onBattlerDrawn(Battler* /*battler*/, bool /*isMonster*/, int32_t /*id*/) {
    if (ready()) drawStaggerGauges();
    return true;
}

bool onBattleStatusWindowDrawn(int32_t x, int32_t /*selection*/, bool /*selActive*/, bool /*isTargetSelection*/,
                               bool isVisible) {
    if (ready()) drawBattleStatusGauges(x, isVisible);
    return true;
}

void onExit() {
    if (ready()) exitModule();
}
}

// The module's only door to the engine: the references to the engine's
// objects, the engine functions the module calls, and the operations of the
// plugin loader's SDK. The platform (the stand-in engine on Linux, the Windows
// binding in the DLL) implements every declaration here; nothing else in the
// module talks to the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Records.h"

// The engine's global objects, each once: its record type and its name.
#define VESKAR_HOST_OBJECTS(OBJECT)              \
    OBJECT(GameSystem, gameSystem)               \
    OBJECT(Party, party)                         \
    OBJECT(HostList, actors)                     \
    OBJECT(HostList, monsterParty)               \
    OBJECT(HostList, itemDatabase)               \
    OBJECT(HostList, skillDatabase)              \
    OBJECT(HostList, conditionDatabase)          \
    OBJECT(HostList, attributeDatabase)          \
    OBJECT(HostList, monsterDatabase)            \
    OBJECT(HostList, actorDatabase)              \
    OBJECT(HostList, classDatabase)              \
    OBJECT(HostList, terrainDatabase)            \
    OBJECT(HostList, battleAnimationDatabase)    \
    OBJECT(HostList, monsterGroupDatabase)       \
    OBJECT(HostList, switchNames)                \
    OBJECT(Screen, screen)                       \
    OBJECT(Input, inputState)                    \
    OBJECT(BattleScene, battleScene)             \
    OBJECT(MenuScene, menuScene)                 \
    OBJECT(ShopScene, shopScene)                 \
    OBJECT(StatusWindowState, statusWindowState) \
    OBJECT(CurrentMap, currentMap)               \
    OBJECT(MapTree, mapTree)                     \
    OBJECT(CurrentMapInfo, currentMapInfo)       \
    OBJECT(MapPlayer, mapPlayer)

// References to the engine's global objects, taken once at load. The engine
// may replace an object behind its reference, so every use reads the
// reference anew.
struct HostObjects {
#define VESKAR_HOST_REFERENCE(Type, name) Type** name = nullptr;
    VESKAR_HOST_OBJECTS(VESKAR_HOST_REFERENCE)
#undef VESKAR_HOST_REFERENCE
};

// A sound effect: file, volume, tempo, balance. A record named "(OFF)"
// stops the playing effects instead.
struct SoundEffect {
    std::string file = "(OFF)";
    int32_t volume = 100;
    int32_t tempo = 100;
    int32_t balance = 50;
};

// ---- loader --------------------------------------------------------------
HostObjects takeHostObjects();
// Whether an engine stands behind the door; without one every callback gives
// its fixed result and does no work.
bool hostBound();

// ---- engine functions ----------------------------------------------------
void* recordById(HostList* holder, int32_t id);
// Resizes the block of an engine array's entries, keeping its contents; false
// when the engine's heap cannot give the block (the old one then stays).
bool reallocBlock(void** entries, uint32_t bytes);
void hostDrawText(SystemGraphic* systemGraphic, Image* image, int32_t x, int32_t y, const HostText* text,
                  int32_t colour);
void addItems(Party* party, int32_t itemId, int32_t count);
int32_t currentMapTileIdA(CurrentMap* map, int32_t x, int32_t y);
int32_t currentMapTileIdB(CurrentMap* map, int32_t x, int32_t y);
int32_t chipsetTerrainId(Chipset* chipset, int32_t tileId);
void refreshGoodsWindow(MenuWindow* buyWindow);

// ---- game state ------------------------------------------------------------
// Told before the module reaches game variable or switch id (1 or more)
// through its reference: a platform that follows the module's writes (the
// stand-in's trace) looks at the cell from here on. The engine needs nothing.
void variableReached(int32_t id);
void switchReached(int32_t id);

// ---- engine texts --------------------------------------------------------
std::string hostStringToStd(const HostText* text);  // null reads as empty
HostText* makeHostText(const std::string& text);
void releaseHostText(HostText* text);
// The engine's text assignment: target then holds the source's text.
void assignHostText(HostText*& target, const HostText* source);

// ---- images and screen ---------------------------------------------------
// Every operation on a null image or one without pixels does nothing.
Image* createImage();
Image* createSizedImage(int32_t width, int32_t height);
void destroyImage(Image*& image);
void freeImagePixels(Image* image);
void initImage(Image* image, int32_t width, int32_t height);
void clearImage(Image* image);
void loadImage(Image* image, const std::string& file, bool flagA, bool flagB);
void setImagePalette(Image* image, const uint32_t* palette);
void useSystemPalette(Image* image);
void copyImage(Image* image, const Image* source);
void blitImage(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY, int32_t width,
               int32_t height, int32_t mask);
void drawToScreen(Canvas* canvas, int32_t x, int32_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height);
void drawToScreenScaled(Canvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, const Image* image,
                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight);

// ---- sound ---------------------------------------------------------------
void playSound(const SoundEffect& sound);
void stopSounds();

// ---- party and battlers --------------------------------------------------
Hero* partyMember(int32_t slot);
std::string battlerName(const Battler* battler);
int32_t battlerMaxHp(const Battler* battler);
int32_t battlerMaxMp(const Battler* battler);
int32_t battlerAttack(const Battler* battler);
int32_t battlerDefense(const Battler* battler);
int32_t battlerMagic(const Battler* battler);
int32_t battlerSpeed(const Battler* battler);
bool isMonster(const Battler* battler);
std::string actorFaceFile(const Hero* hero);

// ---- battle effects ------------------------------------------------------
void popupNumber(Battler* battler, int32_t number, int32_t colour);
void popupText(Battler* battler, const std::string& text);
void flashBattler(Battler* battler, int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames);

// ---- keys, configuration, randomness --------------------------------------
bool isKeyPressed(int32_t key);
// The lines of the configuration section, each "key=value" as it stands in
// the file, in file order.
std::vector<std::string> readConfigurationSection(const std::string& section);
// The Windows runtime's rand: 0..kRandMax, never seeded.
constexpr int32_t kRandMax = 32767;
int32_t platformRand();

inline bool imageUsable(const Image* image) { return image != nullptr && image->pixels != nullptr; }

// The DLL's side of the engine door. The Windows functions are called
// directly; the engine's objects and functions are reached through one table
// of addresses of the engine build the module is bound to. An entry left 0
// makes its operation do nothing (or return none), and with no engine bound
// every callback answers with its fixed result and does no work.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "engine/Host.h"
#include "engine/Pixels.h"

namespace {

// The engine's objects first, in the order of VESKAR_HOST_OBJECTS, then its functions.
enum Entry {
// Each object in VESKAR_HOST_OBJECTS gets an index made of its name plus Entry, so gameSystem
// becomes gameSystemEntry. takeHostObjects pastes the same names, so an object added to that list
// needs no second edit here. The address table is read by position, so a new entry in the middle
// shifts the index of every later one.
#define VESKAR_OBJECT_ENTRY(Type, name) name##Entry,
    VESKAR_HOST_OBJECTS(VESKAR_OBJECT_ENTRY)
#undef VESKAR_OBJECT_ENTRY
    eRecordById, eReallocBlock, eDrawText, eAddItems, eTileIdA, eTileIdB, eTerrainId, eRefreshGoods,
    eStringToStd, eMakeText, eReleaseText, eAssignText, eCreateImage, eCreateSizedImage, eDestroyImage, eFreePixels,
    eInitImage, eLoadImage, eUseSystemPalette, eDrawToScreen, eDrawToScreenScaled, ePlaySound, eStopSounds,
    ePartyMember, eBattlerName, eMaxHp, eMaxMp, eAttack, eDefense, eMagic, eSpeed, eIsMonster, eFaceFile,
    ePopupNumber, ePopupText, eFlash, eEntryCount
};

// Addresses in the engine's process, by entry. They belong to one engine
// build and are not known on this machine, so the table is empty.
const uintptr_t kEngineAddresses[eEntryCount] = {};

// An address of 0 becomes a null pointer, which the callers test before calling. The cast checks
// nothing: F has to match the engine function's real signature and calling convention.
template <class F>
F* entry(Entry e) {
    return reinterpret_cast<F*>(kEngineAddresses[e]);
}

// Returns the address of the cell holding the object pointer, not the pointer, so an object the
// engine replaces later is seen at the next read. Without an address it hands out a static null
// cell, which lets callers dereference once without a test. That cell exists once per T, so
// unbound objects of the same type share it.
template <class T>
T** objectCell(Entry e) {
    static T* none = nullptr;
    T** cell = reinterpret_cast<T**>(kEngineAddresses[e]);
    return cell != nullptr ? cell : &none;
}

// The function type is built from the argument types exactly as passed: a CurrentMap* and two
// int32_t with R as int32_t call through int32_t(CurrentMap*, int32_t, int32_t). An argument of
// another width would therefore change the call itself. R is named by the caller because a nullptr
// fallback has no usable type of its own.
template <class R, class... A>
R callOr(Entry e, R fallback, A... args) {
    auto* f = entry<R(A...)>(e);
    return f != nullptr ? f(args...) : fallback;
}

template <class... A>
void callIf(Entry e, A... args) {
    auto* f = entry<void(A...)>(e);
    if (f != nullptr) f(args...);
}

}  // namespace

// Tests the two table addresses and not the object in the cell, so it can be true while the game
// system pointer is still null.
bool hostBound() { return kEngineAddresses[gameSystemEntry] != 0 && kEngineAddresses[eRecordById] != 0; }

HostObjects takeHostObjects() {
    HostObjects objects;
#define VESKAR_OBJECT_REFERENCE(Type, name) objects.name = objectCell<Type>(name##Entry);
    VESKAR_HOST_OBJECTS(VESKAR_OBJECT_REFERENCE)
#undef VESKAR_OBJECT_REFERENCE
    return objects;
}

void* recordById(HostList* holder, int32_t id) { return callOr<void*>(eRecordById, nullptr, holder, id); }
// The engine's heap updates the pointer in place; an unbound entry or a null
// block is a growth that did not happen.
bool reallocBlock(void** entries, uint32_t bytes) {
    // Tested apart from the call because callIf does not report whether it called. With the entry
    // unbound, the old block would still be non-null and would pass for a successful growth.
    if (entry<void(void**, uint32_t)>(eReallocBlock) == nullptr) return false;
    callIf(eReallocBlock, entries, bytes);
    return *entries != nullptr;
}
void variableReached(int32_t /*id*/) {}
void switchReached(int32_t /*id*/) {}
void hostDrawText(SystemGraphic* graphic, Image* image, int32_t x, int32_t y, const HostText* text, int32_t colour) {
    if (imageUsable(image)) callIf(eDrawText, graphic, image, x, y, text, colour);
}
void addItems(Party* party, int32_t itemId, int32_t count) { callIf(eAddItems, party, itemId, count); }
int32_t currentMapTileIdA(CurrentMap* map, int32_t x, int32_t y) { return callOr<int32_t>(eTileIdA, 0, map, x, y); }
int32_t currentMapTileIdB(CurrentMap* map, int32_t x, int32_t y) { return callOr<int32_t>(eTileIdB, 0, map, x, y); }
int32_t chipsetTerrainId(Chipset* chipset, int32_t tileId) {
    return callOr<int32_t>(eTerrainId, 0, chipset, tileId);
}
void refreshGoodsWindow(MenuWindow* window) { callIf(eRefreshGoods, window); }

// The characters are copied, so the result does not depend on the engine's buffer after the call.
// A null text, an unbound entry and a null answer all give the empty string.
std::string hostStringToStd(const HostText* text) {
    const char* chars = text != nullptr ? callOr<const char*>(eStringToStd, nullptr, text) : nullptr;
    return chars != nullptr ? std::string(chars) : std::string();
}
// Gives null when the entry is unbound; releaseHostText accepts that null, so the pair can be used
// without a test in between.
HostText* makeHostText(const std::string& text) { return callOr<HostText*>(eMakeText, nullptr, text.c_str()); }
void releaseHostText(HostText* text) {
    if (text != nullptr) callIf(eReleaseText, text);
}
// The engine gets the address of the caller's pointer, so it can put another text object in its
// place.
void assignHostText(HostText*& target, const HostText* source) { callIf(eAssignText, &target, source); }

Image* createImage() { return callOr<Image*>(eCreateImage, nullptr); }
Image* createSizedImage(int32_t width, int32_t height) {
    return callOr<Image*>(eCreateSizedImage, nullptr, width, height);
}
// The caller's pointer is cleared even when the entry is unbound, so a second call with it returns
// at once. Other copies of the pointer are not touched.
void destroyImage(Image*& image) {
    if (image == nullptr) return;
    callIf(eDestroyImage, image);
    image = nullptr;
}
void freeImagePixels(Image* image) {
    if (imageUsable(image)) callIf(eFreePixels, image);
}
void initImage(Image* image, int32_t width, int32_t height) {
    if (image != nullptr) callIf(eInitImage, image, width, height);
}
void clearImage(Image* image) { clearPixels(image); }
void loadImage(Image* image, const std::string& file, bool flagA, bool flagB) {
    if (image != nullptr) callIf(eLoadImage, image, file.c_str(), flagA, flagB);
}
void setImagePalette(Image* image, const uint32_t* palette) { copyPalette(image, palette); }
void useSystemPalette(Image* image) {
    if (image != nullptr) callIf(eUseSystemPalette, image);
}
// The target takes the source's width and height first, then its content. Copying an image onto
// itself stops early, as it would otherwise be initialised before it is read.
void copyImage(Image* image, const Image* source) {
    if (image == nullptr || source == nullptr || image == source) return;
    initImage(image, source->width, source->height);
    copyImageContent(image, source);
}
void blitImage(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY, int32_t width,
               int32_t height, int32_t mask) {
    // Pixels outside either image are skipped, as the stand-in does.
    blitPixels(target, x, y, source, srcX, srcY, width, height, mask);
}
void drawToScreen(Canvas* canvas, int32_t x, int32_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height) {
    if (canvas != nullptr && imageUsable(image)) callIf(eDrawToScreen, canvas, x, y, image, srcX, srcY, width, height);
}
void drawToScreenScaled(Canvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, const Image* image,
                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    if (canvas != nullptr && imageUsable(image))
        callIf(eDrawToScreenScaled, canvas, x, y, width, height, image, srcX, srcY, srcWidth, srcHeight);
}

void playSound(const SoundEffect& sound) {
    callIf(ePlaySound, sound.file.c_str(), sound.volume, sound.tempo, sound.balance);
}
void stopSounds() { callIf(eStopSounds); }

Hero* partyMember(int32_t slot) { return slot >= 0 && slot < 4 ? callOr<Hero*>(ePartyMember, nullptr, slot) : nullptr; }
std::string battlerName(const Battler* battler) {
    const char* chars = battler != nullptr ? callOr<const char*>(eBattlerName, nullptr, battler) : nullptr;
    return chars != nullptr ? std::string(chars) : std::string();
}
// This and the next five readers pass the pointer on untested, so the caller needs an existing
// battler. An unbound entry reads as 0.
int32_t battlerMaxHp(const Battler* battler) { return callOr<int32_t>(eMaxHp, 0, battler); }
int32_t battlerMaxMp(const Battler* battler) { return callOr<int32_t>(eMaxMp, 0, battler); }
int32_t battlerAttack(const Battler* battler) { return callOr<int32_t>(eAttack, 0, battler); }
int32_t battlerDefense(const Battler* battler) { return callOr<int32_t>(eDefense, 0, battler); }
int32_t battlerMagic(const Battler* battler) { return callOr<int32_t>(eMagic, 0, battler); }
int32_t battlerSpeed(const Battler* battler) { return callOr<int32_t>(eSpeed, 0, battler); }
bool isMonster(const Battler* battler) { return battler != nullptr && callOr<bool>(eIsMonster, false, battler); }
std::string actorFaceFile(const Hero* hero) {
    const char* chars = hero != nullptr ? callOr<const char*>(eFaceFile, nullptr, hero) : nullptr;
    return chars != nullptr ? std::string(chars) : std::string();
}

void popupNumber(Battler* battler, int32_t number, int32_t colour) {
    if (battler != nullptr) callIf(ePopupNumber, battler, number, colour);
}
void popupText(Battler* battler, const std::string& text) {
    if (battler != nullptr) callIf(ePopupText, battler, text.c_str());
}
void flashBattler(Battler* battler, int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
    if (battler != nullptr) callIf(eFlash, battler, red, green, blue, strength, frames);
}

// Keys 0 to 5 are rows of keysLow and 6 to 13 rows of keysHigh counted from 0, so key 9 reads
// keysHigh[3]. Any other key counts as not pressed.
bool isKeyPressed(int32_t key) {
    Input* input = *objectCell<Input>(inputStateEntry);
    if (input == nullptr || key < 0 || key >= 14) return false;
    const int32_t* codes = key < 6 ? input->keysLow[key] : input->keysHigh[key - 6];
    // One key can have up to eight key codes, and one held down is enough; a code of 0 is an empty
    // place. Bit 0x8000 of GetAsyncKeyState means down at this moment.
    for (int i = 0; i < 8; ++i)
        if (codes[i] != 0 && (GetAsyncKeyState(codes[i]) & 0x8000) != 0) return true;
    return false;
}

std::vector<std::string> readConfigurationSection(const std::string& section) {
    std::vector<char> buffer(32768, '\0');
    // The path is relative to the current directory, so the result depends on where the process
    // runs. The size passed is one less than the buffer, whose last byte therefore stays zero.
    GetPrivateProfileSectionA(section.c_str(), buffer.data(), 32767, ".\\DynRPG.ini");
    std::vector<std::string> lines;
    // The section arrives as strings that each end in a zero byte, with an empty string after the
    // last. For "a=1", "b=2" the loop starts at 0, steps to 4, then stops at 8. A missing section
    // gives an empty list.
    for (const char* line = buffer.data(); *line != '\0'; line += std::strlen(line) + 1) lines.emplace_back(line);
    return lines;
}

// Yields 0 to RAND_MAX, and the same sequence in each run unless srand has been called.
int32_t platformRand() { return std::rand(); }

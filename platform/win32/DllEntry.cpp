// The module's load and unload steps run with the DLL's static objects; the
// operating system's load notification only reports success.
#include <windows.h>

#include "core/Lifecycle.h"

namespace {
struct ModuleInstance {
    ModuleInstance() { moduleLoad(); }
    ~ModuleInstance() { moduleUnload(); }
} gInstance;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

#!/usr/bin/env bash
# The main job: installs what is missing, builds both targets and shows the DLL's exports.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/setup
jobs=$(nproc)
cmake --preset linux-i386 >/dev/null
cmake --build --preset linux-i386 -j"$jobs"
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686 -j"$jobs"
bash .ci/check-exports build/windows-i686/Veskar.dll
i686-w64-mingw32-objdump -p build/windows-i686/Veskar.dll | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p'

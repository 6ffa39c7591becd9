#!/usr/bin/env bash
# The main job: installs what is missing, builds both targets, then runs the
# first battle and the road of one request on the stand-in engine and names
# the files they wrote.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/setup
jobs=$(nproc)
cmake --preset linux-i386 >/dev/null
cmake --build --preset linux-i386 -j"$jobs"
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686 -j"$jobs" --target Veskar
bash .ci/check-exports build/windows-i686/Veskar.dll
i686-w64-mingw32-objdump -p build/windows-i686/Veskar.dll | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p'

status=0
build/linux-i386/veskar-run examples/first-battle.json --out out/first-battle --quiet || status=$?
# A tour: a game day on the map, in the shop and in a won battle.
build/linux-i386/veskar-run examples/game-day.json --out out/game-day --quiet || status=$?
# The road of one request: a hero's steal, from the action variables to the
# message log line on the screen.
out=out/road-of-one-request
build/linux-i386/veskar-run examples/road-of-one-request.json --out "$out" || status=$?
echo
echo "First battle: out/first-battle/battle.png, out/first-battle/trace.txt"
echo "Game day:     out/game-day/{map,steal,counter,victory}.png, out/game-day/trace.txt"
echo "Screenshot:   $out/steal.png"
echo "Trace:        $out/trace.txt"
exit "$status"

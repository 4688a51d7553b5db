#!/usr/bin/env bash
# The long runs of the whole game on the default build (README "Long runs"):
#   kill  the desktop program killed during play CM_KILL_COUNT times (default 1000)
#   soak  CM_SOAK_HOURS simulated hours of play through the bot (default 24)
#   all   both (the default)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tests=build/default/tests/cm_soak_tests
if [[ ! -x $tests ]]; then
    echo "long-runs: build the default preset first ($tests is missing)" >&2
    exit 2
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
case "${1:-all}" in
kill) CM_KILL_COUNT="${CM_KILL_COUNT:-1000}" exec "$tests" --gtest_filter='KillDuringPlayTest.*' ;;
soak) CM_SOAK_HOURS="${CM_SOAK_HOURS:-24}" exec "$tests" --gtest_filter='SoakTest.*' ;;
all)
    "$0" kill
    "$0" soak
    ;;
*)
    echo "usage: scripts/long-runs.sh [kill|soak|all]" >&2
    exit 2
    ;;
esac

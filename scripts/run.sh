#!/usr/bin/env bash
# Installs what is missing, builds the desktop game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target carmerge
exec build/default/app/carmerge "$@"

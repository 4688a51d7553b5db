#!/usr/bin/env bash
# Installs what is missing, builds the desktop game and starts it. Extra arguments go to the game.
# The game starts in the caller's folder, so relative paths in them mean what the caller typed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(
    cd "$root"
    bash scripts/setup.sh
    cmake --preset default >/dev/null
    cmake --build --preset default --target carmerge
)
exec "$root/build/default/app/carmerge" "$@"

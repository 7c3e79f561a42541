#!/usr/bin/env bash
# Installs what is missing, builds cat44 and opens its window (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
exec build/src/main/cat44 "$@"

#!/usr/bin/env bash
# Installs what is missing, starts a throw-away PostgreSQL server on loopback for the database
# tests, builds cat44 and runs every test (extra arguments go to ctest, e.g. -L unit).
# CAT44_WERROR=ON builds with warnings as errors, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
eval "$(scripts/pg-start.sh)"
scripts/build.sh build -DCAT44_WERROR="${CAT44_WERROR:-OFF}"
cd build && ctest --output-on-failure "$@"

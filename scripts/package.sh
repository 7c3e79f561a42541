#!/usr/bin/env bash
# Builds the Debian packages into <build>/packages: cat44_<version>_<arch>.deb (the program)
# and cat44-dev_<version>_<arch>.deb (the controls for other Qt programs), then lets lintian
# look at them (no error allowed). Reuses the build folder given (default: build), configured
# for /usr; extra arguments are CMake options.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
scripts/deps.sh
scripts/build.sh "$dir" -DCMAKE_INSTALL_PREFIX=/usr "$@"
rm -rf "$dir/packages"
(cd "$dir" && cpack -G DEB -B "$PWD/packages" >/dev/null)
ls "$dir"/packages/*.deb
# As root lintian needs to be told that it may run.
root=()
[ "$(id -u)" -ne 0 ] || root=(--allow-root)
lintian "${root[@]}" --fail-on error "$dir"/packages/*.deb

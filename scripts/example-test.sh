#!/usr/bin/env bash
# The controls as another program uses them: installs the build folder given (default: build)
# into a scratch prefix, builds examples/ against that installed package (a separate CMake
# project: find_package(OrvControls) through CMAKE_PREFIX_PATH, nothing from the source tree)
# and runs its test, which opens the Designer form offscreen and reads the settings back.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --build "$dir"
cmake --install "$dir" --prefix "$prefix" --component dev >/dev/null
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
rm -rf "$dir/example"
cmake -S examples -B "$dir/example" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" "${launcher[@]}" >/dev/null
# Built against the prefix: the headers it compiled with are the installed ones.
grep -q "$prefix/include/OrvControls" "$dir/example/build.ninja"
! grep -q "$PWD/src/" "$dir/example/build.ninja"
cmake --build "$dir/example"
ctest --test-dir "$dir/example" --output-on-failure

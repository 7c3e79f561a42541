#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh, reusing the build folder given, default
# build), installs them on this machine with apt-get, checks what they installed (the program
# runs, the man page, the menu entry, the metainfo, the icon, the bash completion, the CMake
# package and the Designer plugin), then removes them and checks that none of their files is
# left. Root only: it installs into /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/package.sh "$dir"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
program="$PWD/$dir/packages/cat44_${version}_${arch}.deb"
dev="$PWD/$dir/packages/cat44-dev_${version}_${arch}.deb"
ls "$program" "$dev" >/dev/null

fail() { echo "package-test: $*" >&2; exit 1; }
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y cat44 cat44-dev >/dev/null || true
  fi
}
trap cleanup EXIT

for p in cat44 cat44-dev; do
  ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
    || fail "$p is installed already: remove it first"
done
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$program" "$dev" >/dev/null
installed=1
files=$(dpkg-query -L cat44 cat44-dev | while read -r f; do [ -d "$f" ] || echo "$f"; done)

echo "== installed program"
[ "$(command -v cat44)" = /usr/bin/cat44 ] || fail "cat44 is not /usr/bin/cat44"
[ "$(cat44 --version)" = "cat44 $version" ] || fail "cat44 --version: $(cat44 --version)"
man -w cat44
# One section per command of `cat44 --help`.
for command in $(cat44 --help | sed -n 's/^  cat44 \([a-z][a-z]*\).*/\1/p'); do
  zcat "$(man -w cat44)" | grep -q "^\.SH \"\?COMANDO ${command^^}" || fail "man page: no section for $command"
done
desktop-file-validate /usr/share/applications/br.com.cat44.Cat44.desktop
appstreamcli validate --no-net /usr/share/metainfo/br.com.cat44.Cat44.metainfo.xml
for size in 16 32 48 256; do
  [ -s "/usr/share/icons/hicolor/${size}x${size}/apps/br.com.cat44.Cat44.png" ] || fail "no ${size}px icon"
done
[ -s /usr/share/icons/hicolor/scalable/apps/br.com.cat44.Cat44.svg ] || fail "no SVG icon"
# The completion offers the commands, and a command's options.
completion=/usr/share/bash-completion/completions/cat44
if [ -f /usr/share/bash-completion/bash_completion ]; then
  words() { # the words typed; prints what the completion offers for the last one
    bash -c 'source /usr/share/bash-completion/bash_completion; source "$0"
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _cat44; printf "%s\n" "${COMPREPLY[@]}"' "$completion" "$@"
  }
  [ "$(words cat44 wr)" = write ] || fail "completion of 'cat44 wr': $(words cat44 wr)"
  words cat44 write --re | grep -qx -- --revalue || fail "completion of 'cat44 write --re'"
else
  bash -n "$completion"
fi

echo "== installed development files"
[ -f /usr/lib/*/cmake/OrvControls/OrvControlsConfig.cmake ] || fail "no OrvControlsConfig.cmake"
[ -f /usr/include/OrvControls/OrvText.h ] || fail "no OrvText.h"
ls /usr/lib/*/qt6/plugins/designer/liborvcontrols_designer.so

echo "== removed"
DEBIAN_FRONTEND=noninteractive apt-get purge -y cat44 cat44-dev >/dev/null
installed=""
left=$(for f in $files; do [ ! -e "$f" ] || echo "$f"; done)
[ -z "$left" ] || fail "files left after removal: $left"
! command -v cat44 >/dev/null || fail "cat44 still on the PATH"
echo "== package test passed"

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing cat44 need, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins
          libgl-dev libbenchmark-dev libicu-dev clang libclang-rt-14-dev clang-format-14 postgresql fonts-dejavu-core
          fonts-liberation time poppler-utils qt6-translations-l10n xvfb xauth rapidjson-dev
          librsvg2-bin help2man qt6-tools-dev libqt6opengl6-dev dpkg-dev desktop-file-utils appstream lintian man-db
          bash-completion)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

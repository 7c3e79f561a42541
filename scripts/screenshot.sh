#!/usr/bin/env bash
# Renders both tabs of the window, holding docs/sample-declaration.json, off screen into
# docs/screenshot-tab0.png and docs/screenshot-tab1.png (build folder: $1, default build).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/deps.sh
scripts/build.sh "$dir"
# The folder list shows the declaration's folder: a small one of its own, not the work tree.
work=/tmp/cat44-screenshot
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Fiscal/Estoque 2024" "$work/Fiscal/Estoque 2025" "$work/Fiscal/Notas"
cp docs/sample-declaration.json "$work/Fiscal/"
QT_QPA_PLATFORM=offscreen "$dir/src/main/cat44" --screenshot docs "$work/Fiscal/sample-declaration.json"
echo "docs/screenshot-tab0.png docs/screenshot-tab1.png"

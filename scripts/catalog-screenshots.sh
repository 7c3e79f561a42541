#!/usr/bin/env bash
# Drives `cat44 catalogo` under Xvfb as a clerk would (a fresh data folder, so the sample
# catalogue is created; a description typed and Enter; a row of the list taken) and saves
# screenshots into docs/. Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/src/main/cat44}
out=${2:-docs}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_DATA_HOME=$home/.local/share xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  set -e
  '$binary' catalogo & pid=\$!
  sleep 3
  shot() { import -window root -crop 900x520+0+0 +repage \"\$1\"; }
  # The name box, right of the code box.
  xdotool mousemove 160 42 click 1
  sleep 0.5
  xdotool type --delay 80 'caf'
  xdotool key Return
  sleep 1.5
  shot '$out/catalogo-lista.png'
  xdotool key Down Return
  sleep 1.5
  shot '$out/catalogo.png'
  kill \$pid
"
echo "screenshots in $out"

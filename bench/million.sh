#!/usr/bin/env bash
# Whole-process timing of the command line at a million items: makes a declaration JSON of
# N items (default 1 000 000), then times `cat44 write` (JSON to stock file) and `cat44 read`
# (stock file back to JSON) with the machine's /usr/bin/time, and checks the round trip: the
# JSON that `read` prints, written again, gives the same file byte for byte. On a shared
# machine the elapsed time counts the waits for a processor too: compare user + system.
#
#   bench/million.sh [BUILD_DIR] [ITEMS]      (BUILD_DIR default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
items=${2:-1000000}
cat44="$build/src/main/cat44"
[ -x "$cat44" ] || { echo "cat44 não encontrado em $cat44" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time não encontrado (pacote time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench/declaration.sh "$items" > "$work/decl.json"
echo "itens: $items; JSON: $(stat -c %s "$work/decl.json") bytes"

measure() { # label, command...
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s elapsed, %U s user, %S s system, %M KB resident" "$@"
}

measure "cat44 write" "$cat44" write "$work/decl.json" -o "$work/Cat44.txt" 2> "$work/write.err" ||
  { cat "$work/write.err" >&2; exit 1; }
tail -n 1 "$work/write.err"
echo "arquivo: $(stat -c %s "$work/Cat44.txt") bytes"
measure "cat44 read" "$cat44" read "$work/Cat44.txt" > "$work/read.json" 2> "$work/read.err" ||
  { cat "$work/read.err" >&2; exit 1; }
tail -n 1 "$work/read.err"

"$cat44" write "$work/read.json" -o "$work/again.txt" 2> /dev/null
if cmp -s "$work/Cat44.txt" "$work/again.txt"; then
  echo "ida e volta: arquivos idênticos"
else
  echo "ida e volta: os arquivos diferem" >&2
  exit 1
fi

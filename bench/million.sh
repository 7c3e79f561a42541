#!/usr/bin/env bash
# Whole-process timing of the command line at a million items, beside naive Python peers, in
# one run: makes a declaration JSON of N items (default 1 000 000), then times
#   write   `cat44 write` (JSON to stock file)      beside bench/peer_write.py
#   read    `cat44 read` (stock file to JSON)       beside bench/peer_read.py
#   import  `cat44 import` of the items as CSV (made by `cat44 export`) into a JSON
#   reopen  the window's reopen, BM_ReopenIntoWindow/N of the benchmarks, when they are built
# with the machine's /usr/bin/time, and checks the round trip: the JSON that `read` prints,
# written again, gives the same file byte for byte. On a shared machine the elapsed time
# counts the waits for a processor too: compare user + system (the "cpu" column).
#
#   bench/million.sh [BUILD_DIR] [ITEMS]      (BUILD_DIR default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
items=${2:-1000000}
cat44="$build/src/main/cat44"
bench="$build/bench/cat44_bench"
[ -x "$cat44" ] || { echo "cat44 não encontrado em $cat44" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time não encontrado (pacote time)" >&2; exit 1; }
# The interpreter itself, not a version manager's shim in front of it.
python=$(python3 -c 'import sys; print(sys.executable)' 2> /dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench/declaration.sh "$items" > "$work/decl.json"
echo "itens: $items; JSON: $(stat -c %s "$work/decl.json") bytes; carga: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-15s %9s %9s %9s %9s %9s\n' "" "elapsed s" "user s" "system s" "cpu s" "pico MB"

declare -A cpu
measure() { # label, stdout file, command...
  local label=$1 output=$2
  shift 2
  if ! /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" > "$output" 2> "$work/err"; then
    echo "$label falhou:" >&2
    cat "$work/err" >&2
    [ "$label" = "reopen (bench)" ] || exit 1 # the benchmark's own exit is not what is measured
  fi
  local elapsed user system kilobytes
  read -r elapsed user system kilobytes < <(grep -E '^[0-9.]+ [0-9.]+ [0-9.]+ [0-9]+$' "$work/time")
  cpu[$label]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  printf '%-15s %9s %9s %9s %9s %9d\n' "$label" "$elapsed" "$user" "$system" "${cpu[$label]}" \
    $((kilobytes / 1024))
}
ratio() { # what, ours, peer's
  [ -n "${cpu[$3]:-}" ] || return 0
  awk -v what="$1" -v ours="${cpu[$2]}" -v peer="${cpu[$3]}" \
    'BEGIN { printf "%s: %.1fx mais rápido que o par em Python (tempo de CPU)\n", what, peer / (ours > 0 ? ours : 0.01) }'
}

measure "cat44 write" /dev/null "$cat44" write "$work/decl.json" -o "$work/Cat44.txt"
[ -z "$python" ] || measure "python write" /dev/null "$python" bench/peer_write.py "$work/decl.json" "$work/peer.txt"
measure "cat44 read" "$work/read.json" "$cat44" read "$work/Cat44.txt"
[ -z "$python" ] || measure "python read" "$work/peer.json" "$python" bench/peer_read.py "$work/Cat44.txt"
"$cat44" export "$work/Cat44.txt" -o "$work/items.csv" 2> /dev/null
measure "cat44 import" /dev/null "$cat44" import "$work/items.csv" -o "$work/import.json"
if [ -x "$bench" ] && [[ $items =~ ^(1000|100000|1000000)$ ]]; then
  measure "reopen (bench)" "$work/reopen.txt" "$bench" --benchmark_filter="BM_ReopenIntoWindow/$items\$" \
    --benchmark_repetitions=1 --benchmark_format=console
  grep -o 'BM_ReopenIntoWindow/[0-9]* *[0-9.]* ms *[0-9.]* ms' "$work/reopen.txt" || true
fi

ratio write "cat44 write" "python write"
ratio read "cat44 read" "python read"
echo "arquivo: $(stat -c %s "$work/Cat44.txt") bytes; CSV: $(stat -c %s "$work/items.csv") bytes"
if [ -n "$python" ]; then
  cmp -s "$work/Cat44.txt" "$work/peer.txt" && echo "par de write: mesmo arquivo" || echo "par de write: arquivo diferente"
  cmp -s "$work/read.json" "$work/peer.json" && echo "par de read: mesmo JSON" || echo "par de read: JSON diferente"
fi

"$cat44" write "$work/read.json" -o "$work/again.txt" 2> /dev/null
if cmp -s "$work/Cat44.txt" "$work/again.txt"; then
  echo "ida e volta: arquivos idênticos"
else
  echo "ida e volta: os arquivos diferem" >&2
  exit 1
fi

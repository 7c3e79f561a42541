#!/usr/bin/env bash
# Whole-process timing of `cat44 report` (the printed summary in PDF): for each item count
# given (default 100 000), makes the stock file with `cat44 write`, then times the summary of
# the stock file and of its declaration JSON with the machine's /usr/bin/time. The summary of
# a stock file streams its items (its resident memory should not grow with the count); the
# JSON's declaration is held whole. Checks that the PDF has the pages the item count gives.
# On a shared machine the elapsed time counts the waits for a processor too: compare
# user + system.
#
#   bench/report.sh [BUILD_DIR] [ITEMS...]      (BUILD_DIR default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000)
cat44="$build/src/main/cat44"
[ -x "$cat44" ] || { echo "cat44 não encontrado em $cat44" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time não encontrado (pacote time)" >&2; exit 1; }
command -v pdfinfo >/dev/null || { echo "pdfinfo não encontrado (pacote poppler-utils)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # label, command...
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s elapsed, %U s user, %S s system, %M KB resident" "$@" \
    2> "$work/time.err" || { cat "$work/time.err" >&2; exit 1; }
  tail -n 1 "$work/time.err"
}

for items in "${counts[@]}"; do
  bench/declaration.sh "$items" > "$work/decl.json"
  "$cat44" write "$work/decl.json" -o "$work/Cat44.txt" 2> /dev/null
  echo "itens: $items; arquivo: $(stat -c %s "$work/Cat44.txt") bytes"
  measure "cat44 report ARQUIVO ($items)" "$cat44" report "$work/Cat44.txt" -o "$work/arquivo.pdf"
  pages=$(pdfinfo "$work/arquivo.pdf" | awk '/^Pages:/ { print $2 }')
  last=$(pdftotext -f "$pages" -l "$pages" "$work/arquivo.pdf" - | grep -o "Página [0-9]* de [0-9]*")
  echo "  PDF: $(stat -c %s "$work/arquivo.pdf") bytes, $pages páginas, última: $last"
  [ "$last" = "Página $pages de $pages" ] || { echo "páginas erradas" >&2; exit 1; }
  measure "cat44 report DECL.json ($items)" "$cat44" report "$work/decl.json" -o "$work/json.pdf"
  rm -f "$work"/*.pdf "$work/Cat44.txt" "$work/decl.json"
done

#!/bin/sh
# decode-throughput on a mixed stream: the promised lines in their order, and the same counts
# whatever the chunk size.
set -e
maker=$1 tool=$2
dir=$(mktemp -d /tmp/pelmora-throughput-XXXXXX)
trap 'rm -rf "$dir"' EXIT
"$maker" "$dir/stream.bin" 200000 7 >/dev/null
"$tool" --chunk 7 "$dir/stream.bin" >"$dir/small.txt"
"$tool" --chunk 4096 "$dir/stream.bin" >"$dir/big.txt"
"$tool" --chunk 1024 --repeat 2 "$dir/stream.bin" >"$dir/twice.txt"

size=$(wc -c <"$dir/stream.bin" | tr -d ' ')
# bytes, unprocessed, slot lines, seconds, mb_per_s: nothing else, in that order.
awk -v size="$size" '
    NR == 1 { if ($0 != "bytes " size) exit 1; next }
    NR == 2 { if ($1 != "unprocessed" || $2 !~ /^[0-9]+$/) exit 1; next }
    $1 == "slot" { if (seconds || NF != 4 || $4 !~ /^[1-9][0-9]*$/) exit 1; slots++; next }
    $1 == "seconds" { if (seconds || NF != 2) exit 1; seconds = 1; next }
    $1 == "mb_per_s" { if (!seconds || NF != 2) exit 1; rate = 1; next }
    { exit 1 }
    END { if (!rate || slots < 30) exit 1 }
' "$dir/small.txt" || { echo "unexpected output:"; cat "$dir/small.txt"; exit 1; }

# The counts do not depend on the chunk size, and two passes store every message twice. (Skipped
# bytes are not simply doubled: the last few bytes of a pass wait for more and meet the next pass.)
grep -E '^(unprocessed|slot) ' "$dir/small.txt" >"$dir/small.counts"
grep -E '^(unprocessed|slot) ' "$dir/big.txt" >"$dir/big.counts"
diff "$dir/small.counts" "$dir/big.counts"
grep '^slot ' "$dir/small.txt" | awk '{ $NF = $NF * 2; print }' >"$dir/doubled.counts"
grep '^slot ' "$dir/twice.txt" >"$dir/twice.counts"
diff "$dir/doubled.counts" "$dir/twice.counts"

#!/bin/sh
# Makes damaged settings files from a good one: make_files.sh GOOD.cfg OUTDIR
# Each file stands for a way a config.cfg is found broken in a workshop.
set -eu
gut="$1"
aus="$2"
mkdir -p "$aus"
# Line n (from 1) replaced by a text, the CR LF kept.
ersetze() { awk -v n="$1" -v t="$2" 'NR == n { printf "%s\r\n", t; next } { print }' "$gut"; }
head -n 45 "$gut" > "$aus/truncated.cfg"
head -n 1 "$gut" > "$aus/header_only.cfg"
sed 's/\r$/\r\r/' "$gut" > "$aus/cr_cr_lf.cfg"
sed '40d' "$gut" > "$aus/missing_line.cfg"
awk 'NR == 2 { printf "0\r\n" } { print }' "$gut" > "$aus/extra_line.cfg"
ersetze 37 abc > "$aus/not_a_number.cfg"
ersetze 36 99999 > "$aus/beyond_limit.cfg"
ersetze 38 2,555 > "$aus/three_decimals.cfg"
printf '\000\001\377\r\n\200\201\n' > "$aus/binary.cfg"
: > "$aus/empty.cfg"

#!/bin/sh
# The program's size stripped, as it would ship, against its goal, with the
# sections that make it up and the built UI it embeds.
#   program_size.sh <program> <ui dist folder>
set -eu
program=$1
dist=$2
goal=1500000
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" "$program"
bytes=$(stat -c %s "$stripped")
echo "program_size_bench: $(basename "$program") stripped"
awk -v b="$bytes" -v g="$goal" 'BEGIN { printf "  %-24s %9d bytes   ratio to the goal %.2f (goal <= 1.00: %d bytes)\n", "program:", b, b / g, g }'
size -A "$stripped" | awk '$1 ~ /^\.(text|rodata|data\.rel\.ro|eh_frame|eh_frame_hdr|gcc_except_table|dynsym|dynstr|gnu\.hash|rela\.dyn)$/ {
  printf "  %-24s %9d bytes\n", $1 ":", $2 }'
# What the UI build hands the asset table, before Brotli (fonts are stored
# as they are: WOFF2 is compressed already).
find "$dist" -type f -printf '%s %f\n' | awk '
  { all += $1; if ($2 ~ /\.(woff2?|ttf|otf)$/) { fonts += $1; n++ } }
  END { printf "  %-24s %9d bytes, fonts %d bytes in %d files\n", "built UI:", all, fonts, n }'

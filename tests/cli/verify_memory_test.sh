#!/usr/bin/env bash
# talvenor-cli verify keeps memory flat: peak resident size (GNU time)
# under 16 MB in every mode on a few million lines and CSV records, well
# below what the input or the output would take if either were held.
source "$(dirname "$0")/lib.sh"

rows=3000000
limit_kib=16384
# A sanitizer's shadow memory and slower runs: fewer rows, a higher floor.
if ldd "$CLI" 2>/dev/null | grep -qE 'lib(a|t|ub)san'; then
  rows=300000
  limit_kib=131072
fi

# Valid, invalid and odd lines in turn; a four-column CSV of the same.
awk -v n="$rows" 'BEGIN {
  split("A123456789 a123456788 B123456780 F912345678 x  A1234\\56789 Ａ123456789", v, " ")
  for (i = 0; i < n; ++i) print v[i % 7 + 1]
}' >"$work/lines.txt"
awk 'BEGIN { print "name,id,city,phone" } { print "n" NR "," $0 ",\"Taipei, TW\",09" NR }' \
  "$work/lines.txt" >"$work/records.csv"
printf 'name,id\nx,A123456789\n' >"$work/one.csv"

check() {
  local what=$1
  shift
  /usr/bin/time -f %M -o "$work/peak" "$CLI" verify "$@" >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  expect_status 1 "$what"
  local peak
  peak=$(tail -n 1 "$work/peak")
  ((peak < limit_kib)) || fail "$what: peak resident size $peak KiB, not below $limit_kib"
}

for format in tsv csv jsonl; do
  header=1
  [[ $format == jsonl ]] && header=0
  check "lines, $format" -f "$format" "$work/lines.txt"
  expect_eq "$(wc -l <"$work/out")" $((rows + header)) "lines, $format: every row"
  check "column, $format" -c id -f "$format" "$work/records.csv"
  expect_eq "$(wc -l <"$work/out")" $((rows + header)) "column, $format: every row"
done
# The slower careful rows once each, in a format of their own.
check "lines, --normalise --only-invalid" -f csv --normalise --only-invalid "$work/lines.txt"
check "column, --append" -c id --append -f tsv "$work/records.csv"
check "column, --append, jsonl" -c id --append -f jsonl "$work/records.csv"
check "column, --only-valid, several files" -c 2 --header --only-valid -f csv \
  "$work/records.csv" "$work/one.csv"
check "lines, --summary" --summary "$work/lines.txt"
check "lines, --summary --normalise" --summary --normalise -f json "$work/lines.txt"
check "column, --summary" -c id --summary "$work/records.csv"
check "--quiet" -q "$work/lines.txt" "$work/records.csv"
# An endless input: memory stays flat until it is stopped.
(yes A123456789 | head -n "$rows" | "$CLI" verify -c 1 | tail -n 1) >"$work/tail" 2>"$work/err"
expect_eq "$(cut -f1,2 "$work/tail")" "$rows	$rows" "a stream of records: written as it comes"

finish

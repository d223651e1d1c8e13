#!/usr/bin/env bash
# talvenor-cli verify on the CSV files people really have: ragged records,
# lone CR line ends (Excel for Mac), fields longer than any buffer, a header
# with its own "id", columns named twice or named by a number, and the
# errors about columns, which come before any output.
source "$(dirname "$0")/lib.sh"

# --- Ragged records with --append: the verdict columns always stand at the
# header's width. A short record is filled with empty fields and noted; a
# longer one is refused with its file and line unless --flexible keeps it.
printf 'name,id\nx,A123456789\ny\n' >"$work/short.csv"
run verify -c id --append -f csv "$work/short.csv"
expect_status 1 "short record"
expect_out_printf 'name,id,line,record,input,verify_id,valid,reason,position,kind,gender,letter,place,current_place,category,notes
x,A123456789,2,1,A123456789,A123456789,true,ok,,national,male,A,台北市,臺北市,,
y,,3,2,,,false,empty,,,,,,,,missing-field
' "short record: filled to the header's width"
# Every row as wide as the header, whatever the format's path: quoted
# records and plain lines, a short record with the column present.
printf 'a,id,c\n"q",A123456789,z\nw,B123456780\n"v",A123456789\nu,B123456780,1\n' >"$work/ragged.csv"
for format in tsv csv; do
  sep=,; [[ $format == tsv ]] && sep=$'\t'
  run verify -c id --append -f "$format" "$work/ragged.csv"
  expect_eq "$(awk -F"$sep" '{ print NF }' "$work/out" | sort -u)" 17 "$format: every row 3 + 14 wide"
  expect_eq "$(awk -F"$sep" 'NR > 1 { print $9 "/" $17 }' "$work/out" | tr '\n' ' ')" \
    "ok/ ok/missing-field ok/missing-field ok/ " "$format: verdicts, the short records noted"
done
printf 'name,id\nx,A123456789\ny,B123456780,extra\nz,A123456789\n' >"$work/long.csv"
run verify -c id --append -f csv "$work/long.csv"
expect_status 2 "a record with extra fields"
expect_err_has "talvenor-cli: $work/long.csv:3: a record of 3 fields, where the header has 2" \
  "extra fields: file and line"
run verify -c id --append --flexible -f csv "$work/long.csv"
expect_status 0 "--flexible"
expect_eq "$(sed -n 3p "$work/out" | cut -d, -f1-6)" "y,B123456780,extra,3,2,B123456780" \
  "--flexible: the record whole, its verdict after it"
run verify -c id --flexible "$work/long.csv"
expect_status 2 "--flexible without --append"
# Inputs with different headers: refused before any output, naming both.
printf 'id,name\nA123456789,x\n' >"$work/other.csv"
run verify -c id --append "$work/short.csv" "$work/other.csv"
expect_status 2 "different headers"
expect_err_has "$work/other.csv: its header is not that of $work/short.csv" "different headers: both named"
expect_eq "$out" "" "different headers: no output"
run verify -c id --append --flexible "$work/short.csv" "$work/other.csv"
expect_status 1 "different headers, --flexible"

# --- Lone CR, LF and CR LF all end a record, in CSV and in lines.
input 'id,name\rA123456788,x\rB123456780,y\r'
run verify -c id -q
expect_status 1 "CR-only CSV: the bad number found"
run verify -c id -f csv
expect_eq "$(cut -d, -f1-3,6 <<<"$out" | tail -n +2 | tr '\n' ' ')" \
  "2,1,A123456788,bad-checksum 3,2,B123456780,ok " "CR-only CSV: records and lines"
input 'id\r"A1\r3456789"\rB123456780\r\nA123456789\n'
run verify -c id -f csv
expect_eq "$(cut -d, -f1,2,6 <<<"$out" | tail -n +2 | tr '\n' ' ')" \
  "2,1,bad-form 4,2,ok 5,3,ok " "mixed line ends; a CR inside quotes is text and a line"
input 'A123456789\rB123456780\r\nA123456788\nx\r'
run verify -f csv
expect_eq "$(cut -d, -f1,2,5 <<<"$out" | tail -n +2 | tr '\n' ' ')" \
  "1,A123456789,ok 2,B123456780,ok 3,A123456788,bad-checksum 4,x,wrong-length " "CR-only lines"
# No record at all: a warning, status 0.
input 'id\r'
run verify -c id
expect_status 0 "a header alone"
expect_err_has "(standard input): warning: no records to check" "a header alone: a warning"

# --- A field of any length is copied whole and streamed: 70,000 and
# 3,000,000 characters (quoted, with quotes and a line break inside), in
# flat memory; the verdict's input shows the start of a long id, marked.
python3 -c 'print("id,note\nA123456789," + "x" * 70000)' >"$work/wide.csv"
run verify -c id --append -f csv "$work/wide.csv"
expect_status 0 "70,000 characters"
expect_eq "$(tail -n 1 "$work/out" | cut -d, -f2 | wc -c)" 70001 "70,000 characters: whole"
python3 -c 's = "ab\"\"" * 1000000; print("note,id\n\"" + s + "\r\n" + s + "\",A123456789")' >"$work/huge.csv"
/usr/bin/time -f %M -o "$work/peak" "$CLI" verify -c id --append -f csv "$work/huge.csv" >"$work/out" 2>"$work/err"
status=$?
expect_status 0 "6,000,000 characters"
((($(tail -n 1 "$work/peak")) < 65536)) || fail "6,000,000 characters: peak $(tail -n 1 "$work/peak") KiB"
python3 - "$work/huge.csv" "$work/out" <<'PY' || fail "6,000,000 characters: not the same field"
import csv, sys
csv.field_size_limit(1 << 30)
given = list(csv.reader(open(sys.argv[1], newline="")))
got = list(csv.reader(open(sys.argv[2], newline="")))
assert got[1][:2] == given[1], "field changed"
assert got[1][2:8] == ["2", "1", "A123456789", "A123456789", "true", "ok"], got[1][2:8]
PY
run verify -c note --append -f jsonl "$work/huge.csv"
expect_eq "$(python3 -c 'import json,sys; r = json.loads(open(sys.argv[1]).read()); print(len(r["fields"][0]), len(r["input"]), r["notes"])' "$work/out")" \
  "6000002 1024 ['input-truncated']" "a long id: the field whole, its verdict on its start"

# A record of 6 MB in fields of 60,000 characters, the id last (past what
# a record keeps in memory), and a first record without a header whose
# first field is long: each copied whole, the id judged as it is.
python3 -c '
import sys
fields = ["x" * 60000] * 100
print(",".join(["h%d" % i for i in range(100)] + ["id"]))
print(",".join(fields + ["A123456789"]))' >"$work/many.csv"
run verify -c id --append -f csv "$work/many.csv"
expect_eq "$(tail -n 1 "$work/out" | awk -F, '{ print length($1), length($100), $101, $104, $107 }')" \
  "60000 60000 A123456789 A123456789 ok" "6 MB record: fields whole, the id judged"
python3 -c 'print("y" * 70000 + ",B123456780,z\nw,A123456789,v")' >"$work/first.csv"
run verify -c 2 --append -f tsv "$work/first.csv"
expect_eq "$(sed -n 2p "$work/out" | awk -F'\t' '{ print length($1), $2, $6, $9 }')" "70000 B123456780 B123456780 ok" \
  "a long field in the first record, no header: whole"

# --- The header's own "id" (or "line") stays; the appended column that
# clashes gets the prefix verify_, as often as it takes.
printf 'id,line,verify_line\nA123456789,7,8\n' >"$work/clash.csv"
run verify -c id --append "$work/clash.csv"
expect_eq "$(head -n 1 "$work/out" | cut -f1-7)" $'id\tline\tverify_line\tverify_verify_line\trecord\tinput\tverify_id' \
  "appended names are unique"

# --- Columns: a number beyond the header, a name that is missing, a name
# given twice, a name that is a number; -t; --header with a name.
printf 'a,b,c,d,e,f,g,h\n1,2,3,4,5,6,7,8\n' >"$work/eight.csv"
run verify -c 99 --header "$work/eight.csv"
expect_status 2 "-c 99"
expect_err_has '--column 99: there is no such column; the header'"'"'s columns are "a", "b", "c", "d", "e", "f", "g", "h"' "-c 99: the columns listed"
expect_eq "$out" "" "-c 99: no output, no missing-field rows"
run verify -c 9 "$work/eight.csv"
expect_err_has "the first record has 8 fields" "-c 9 without a header"
run verify -c phone "$work/short.csv" "$work/eight.csv"
expect_status 2 "missing column"
expect_err_has "$work/short.csv:1: no column named \"phone\" in the header; the header's columns are \"name\", \"id\"" \
  "missing column: the header's names"
expect_eq "$out" "" "missing column: nothing written before the error"
printf 'id,name,id,2024\nA123456788,x,A123456789,B123456780\n' >"$work/twice.csv"
run verify -c 'id[2]' -f csv "$work/twice.csv"
expect_eq "$(tail -n 1 "$work/out" | cut -d, -f3,6)" "A123456789,ok" "id[2]: the second id"
run verify -c id -f csv "$work/twice.csv"
expect_eq "$(tail -n 1 "$work/out" | cut -d, -f3)" "A123456788" "id: the first id"
run verify -c '2024[1]' -f csv "$work/twice.csv"
expect_eq "$(tail -n 1 "$work/out" | cut -d, -f3)" "B123456780" "a column named 2024, by name"
run verify -c 'id[3]' "$work/twice.csv"
expect_err_has 'no column "id[3]": the header has 2 named "id"' "id[3]: only two"
printf 'name\tid\nx\tA123456789\n' >"$work/tabs.tsv"
run verify -c id -t -f csv "$work/tabs.tsv"
expect_eq "$(tail -n 1 "$work/out" | cut -d, -f3,6)" "A123456789,ok" "-t: tab-separated"
run verify -c id -t -d ';' "$work/tabs.tsv"
expect_status 2 "-t with -d"
run verify -c id --header "$work/short.csv"
expect_status 2 "--header with a column name"
expect_err_has "leave --header out" "--header with a name: what to do"

finish

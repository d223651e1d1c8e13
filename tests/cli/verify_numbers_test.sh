#!/usr/bin/env bash
# talvenor-cli verify --type and generate --type ubn: the shared table of
# 統一編號 cases (tests/cases/business_numbers.tsv), the other types, the
# CSV column, generation that verify accepts, the same numbers as every
# front end for the same seed, and the options that do not go together.
source "$(dirname "$0")/lib.sh"

cases="$(dirname "$0")/../cases/business_numbers.tsv"
read_cases=0
# Fields split at each tab (read would merge the tabs around an empty one).
while IFS=$'\x1f' read -r input valid legacy reason position _; do
  text=$(printf '%b' "$input")
  run verify --type ubn -f jsonl -i "$text"
  verdict=$(printf '%s' "$out" | python3 -c 'import json, sys
row = json.load(sys.stdin)
text, valid, legacy, reason, position = sys.argv[1:]
expected = {"line": 1, "input": text, "type": "ubn", "valid": valid == "true", "reason": reason,
            "position": None if position == "-" else int(position), "legacy": legacy == "true"}
print("same" if row == expected else f"{row} != {expected}")' "$text" "$valid" "$legacy" "$reason" "$position")
  expect_eq "$verdict" same "business_numbers.tsv: [$input]"
  expect_status "$([[ $valid == true ]] && echo 0 || echo 1)" "business_numbers.tsv: [$input] status"
  ((++read_cases))
done < <(grep -v '^#' "$cases" | tr '\t' '\037')
expect_eq "$((read_cases > 20))" 1 "business_numbers.tsv: its rows were read"

# A CSV column, by name, with --normalise (full width, spaces, dashes).
input 'name,vat\nA,22099131\nB,２２８２２２８１\nC, 2282-2280\nD\n'
run verify --type ubn -c vat --normalise -f csv
expect_status 1 "column"
expect_out_printf 'line,record,input,type,valid,reason,position,legacy
2,1,22099131,ubn,true,ok,,true
3,2,２２８２２２８１,ubn,true,ok,,true
4,3, 2282-2280,ubn,false,bad-checksum,7,false
5,4,,ubn,false,empty,,false
' "a column of 統一編號, normalised"

# The types checked by form alone.
run verify --type invoice -i DA47485318 DA4748531X --only-invalid
expect_out_printf 'line\tinput\ttype\tvalid\treason\tposition\tlegacy\n2\tDA4748531X\tinvoice\tfalse\tbad-form\t9\t\n' "invoice, only the invalid"
run verify --type mobile-barcode --normalise -q -i ' /ab-c.12 '
expect_status 0 "a barcode keeps its own '-' when normalised"
run verify --type donation-code -q -i 12
expect_status 1 "donation code: too short"

# Generation that verify accepts; seed 42 gives the numbers every front
# end gives.
"$CLI" generate --type ubn -n 20000 --seed 42 >"$work/ubn"
expect_eq "$(head -3 "$work/ubn" | tr '\n' ' ')" "33993103 20490183 07305376 " "generate --type ubn: seed 42"
run verify --type ubn -q "$work/ubn"
expect_status 0 "generate --type ubn: every number valid"
"$CLI" generate --type ubn -n 2000 --seed 7 --legacy -f jsonl >"$work/legacy"
expect_eq "$(sed 's/.*"\([0-9]*\)".*/\1/' "$work/legacy" | "$CLI" verify --type ubn -f csv | cut -d, -f7 | sort | uniq -c | tr -s ' \n' ' ')" " 1 legacy 2000 true " "--legacy: every number valid before 2023 too"
expect_eq "$("$CLI" verify --type ubn -f csv "$work/ubn" | cut -d, -f7 | grep -c false)" "$(( $(grep -c . "$work/ubn") - $("$CLI" verify --type ubn -f csv "$work/ubn" | cut -d, -f7 | grep -c true) ))" "without --legacy: some valid since 2023 only"

# What does not go together.
run verify --type ubn --summary -i 22099131
expect_status 2 "--summary with --type ubn"
expect_err_has "--summary goes with personal numbers only" "--summary with --type ubn: says so"
run verify --type vat -i 1
expect_status 2 "an unknown type"
run generate --type ubn -n 1 --kind resident
expect_status 2 "--kind with --type ubn"
run generate -n 1 --legacy
expect_status 2 "--legacy without --type ubn"

finish

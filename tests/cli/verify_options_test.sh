#!/usr/bin/env bash
# talvenor-cli verify's options for exports: --delimiter, --append,
# --only-valid, --quiet, --id, --summary --format json, short flags,
# usage errors that say what to do, write errors and an input that is the
# output.
source "$(dirname "$0")/lib.sh"

# --- Tab-separated input through -d tab (or --delimiter ';'), the same
# verdicts as the CSV it was made from.
printf 'name,id,city\n"Lin, Mei",a123456789,Taipei\nWu,B123456780,\nshort\nChen,A123456788,x\n' >"$work/people.csv"
printf 'name\tid\tcity\nLin, Mei\ta123456789\tTaipei\nWu\tB123456780\t\nshort\nChen\tA123456788\tx\n' >"$work/people.tsv"
tr ',' ';' <"$work/people.csv" | sed 's/"Lin; Mei"/"Lin, Mei"/' >"$work/people.ssv"
for format in tsv csv jsonl; do
  "$CLI" verify -c id -f "$format" "$work/people.csv" >"$work/expected"
  run verify --column id -d tab --format "$format" "$work/people.tsv"
  cmp -s "$work/expected" "$work/out" || fail "-d tab, $format: not as the CSV"
  run verify --column id --delimiter ';' --format "$format" "$work/people.ssv"
  cmp -s "$work/expected" "$work/out" || fail "-d ';', $format: not as the CSV"
done
run verify -c id -d tab "$work/people.tsv"
expect_status 1 "-d tab"
expect_eq "$(cut -f1,2,6 "$work/out" | tr '\t\n' ', ')" "line,record,reason 2,1,ok 3,2,ok 4,3,empty 5,4,bad-checksum " "-d tab: verdicts"

# --- --append: each record whole, in the output's quoting, then its
# verdict; the header extended (its own "id" kept, the verdict's renamed);
# a short record filled to the header's width.
run verify -c id --append -f csv "$work/people.csv"
expect_status 1 "--append"
expect_out_printf 'name,id,city,line,record,input,verify_id,valid,reason,position,kind,gender,letter,place,current_place,category,notes
"Lin, Mei",a123456789,Taipei,2,1,a123456789,A123456789,true,ok,,national,male,A,台北市,臺北市,,
Wu,B123456780,,3,2,B123456780,B123456780,true,ok,,national,male,B,台中市,臺中市,,
short,,,4,3,,,false,empty,,,,,,,,missing-field
Chen,A123456788,x,5,4,A123456788,A123456788,false,bad-checksum,9,national,male,A,台北市,臺北市,,
' "--append, CSV"
run verify -c 2 -d tab --append "$work/people.tsv"
expect_eq "$(sed -n '1p;2p' "$work/out" | cut -f1-5)" $'1\t2\t3\tline\trecord\nname\tid\tcity\t1\t1' "--append without a header: columns by number"
run verify -c id --append -f jsonl --only-invalid "$work/people.csv"
expect_eq "$(cut -c1-66 "$work/out")" '{"fields":["short","",""],"line":4,"record":3,"input":"","id":"","
{"fields":["Chen","A123456788","x"],"line":5,"record":4,"input":"A' "--append, jsonl, only invalid"
# A field with a line break, a quote and a tab, through both formats.
printf 'id,note\r\nA123456789,"two\r\nlines, ""quoted""\ttab"\r\n' >"$work/odd.csv"
run verify -c id --append -f csv "$work/odd.csv"
expect_eq "$(tail -n +2 "$work/out")" $'A123456789,"two\r\nlines, ""quoted""\ttab",2,1,A123456789,A123456789,true,ok,,national,male,A,台北市,臺北市,,' "--append: CSV quoting of the record"
run verify -c id --append "$work/odd.csv"
expect_eq "$(tail -n +2 "$work/out" | cut -f1,2)" $'A123456789\ttwo\\r\\nlines, "quoted"\\ttab' "--append: TSV escapes of the record"

# --- --only-valid beside --only-invalid; --quiet answers by status alone.
printf 'A123456789\nA123456788\nB123456780\n' >"$work/ids.txt"
printf 'A123456789\nB123456780\n' >"$work/good.txt"
run verify --only-valid -f csv "$work/ids.txt"
expect_status 1 "--only-valid"
expect_eq "$(cut -d, -f1,2 "$work/out" | tr '\n' ' ')" "line,input 1,A123456789 3,B123456780 " "--only-valid: the valid rows"
for c in "1 ids.txt" "0 good.txt" "2 missing.txt"; do
  set -- $c
  run verify -q "$work/$2"
  expect_status "$1" "--quiet, $2"
  expect_eq "$(wc -c <"$work/out")" 0 "--quiet, $2: nothing written"
  run verify --quiet -c 1 "$work/$2"
  expect_status "$1" "--quiet --column, $2"
done

# --- Numbers on the command line; a number given as a file gets a hint.
run verify --id A123456789 a123456788 -f csv
expect_status 1 "--id"
expect_eq "$(cut -d, -f1,3,5 "$work/out" | tr '\n' ' ')" "line,id,reason 1,A123456789,ok 2,A123456788,bad-checksum " "--id: a row a number"
run verify -i B123456780
expect_status 0 "-i, valid"
run verify A123456789
expect_status 2 "a number as a file"
expect_err_has "use --id A123456789" "a number as a file: the hint"

# --- --summary --format json: one object.
run verify --summary -f json "$work/ids.txt"
expect_status 1 "--summary --format json"
expect_out_printf '{"inputs":3,"valid":2,"invalid":1,"reasons":{"ok":2,"empty":0,"wrong-length":0,"bad-letter":0,"bad-form":0,"impossible-second":0,"bad-checksum":1},"kinds":{"national":3,"resident":0,"resident-old":0},"places":{"A":2,"B":1}}\n' "--summary --format json"

# --- Options that do not go together: status 2, a message that says what
# to do, no output.
while IFS='|' read -r options says; do
  run verify $options "$work/people.csv"
  expect_status 2 "verify $options"
  expect_err_has "$says" "verify $options: the message"
  expect_eq "$out" "" "verify $options: no output"
done <<'CASES'
--header|--header goes with --column
--only-invalid --summary|--summary counts every input
--only-valid --summary|--summary counts every input
--only-invalid --only-valid|give one of them
-d tab|--delimiter separates the fields of CSV input
--append|--append writes each CSV record back
-c id --append --summary|--summary writes counts, --append rows
-q --summary|--quiet writes nothing
-q -f csv|--quiet writes nothing
-q --only-invalid|--quiet writes nothing
--format json|--format json is the one object of --summary
-c id -d ab|--delimiter: "ab" is not one character
-c id -d "|--delimiter: """ is not one character
--encoding latin1|use utf-8 (default)
CASES
run verify --id A123456789 -- "$work/ids.txt"
expect_status 2 "--id with a file"
expect_err_has "--id checks the numbers given with it" "--id with a file: the message"

# --- Write errors: the first stops the command, status 2, one message,
# in every format and mode; --help and --version too.
seq -f 'A%09g' 300000 >"$work/many.txt"
for options in "" "-f csv" "-f jsonl" "--normalise" "--summary" "-c 1" "-c 1 --append"; do
  "$CLI" verify $options "$work/many.txt" "$work/many.txt" "$work/many.txt" >/dev/full 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  expect_status 2 "full disk, $options"
  expect_eq "$(grep -c 'No space left on device' "$work/err")" 1 "full disk, $options: told once"
done
for args in "--help" "--version" "verify --help" "scan --help" "generate --help"; do
  "$CLI" $args >/dev/full 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  expect_status 2 "$args into a full disk"
  expect_err_has "No space left on device" "$args into a full disk: told"
done

# --- An input that is the output: refused, as cat does; the others read.
cp "$work/good.txt" "$work/self.txt"
"$CLI" verify "$work/self.txt" "$work/good.txt" >>"$work/self.txt" 2>"$work/err"
status=$?
err=$(cat "$work/err")
expect_status 2 "input is output"
expect_err_has "$work/self.txt: input file is output file" "input is output: told"
expect_eq "$(grep -c B123456780 "$work/self.txt")" 2 "input is output: the other file still read, the file not read"
"$CLI" verify <"$work/self.txt" >>"$work/self.txt" 2>"$work/err"
status=$?
expect_status 2 "standard input is output"
# When no input can be read, nothing is written into the file: no header
# and no summary, in any mode of verify or scan. Standard input is the file
# too, for the case that reads it ("-").
cp "$work/good.txt" "$work/self.txt"
for args in "verify" "verify -f csv" "verify --summary" "verify --summary -f json" \
            "verify -c 1 --append" "verify -" "scan" "scan -f jsonl"; do
  # shellcheck disable=SC2086 # the words of $args are the options
  "$CLI" $args "$work/self.txt" <"$work/self.txt" >>"$work/self.txt" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  expect_status 2 "$args, only input is output"
  expect_err_has "input file is output file" "$args, only input is output: told"
  cmp -s "$work/good.txt" "$work/self.txt" || fail "$args, only input is output: the file was written"
done

finish

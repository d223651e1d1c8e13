#!/usr/bin/env bash
# talvenor-cli verify on real files: every awkward input, the formats,
# CSV columns, summary, normalising, exit statuses and error messages.
source "$(dirname "$0")/lib.sh"

H='line\tinput\tid\tvalid\treason\tposition\tkind\tgender\tletter\tplace\tcurrent_place\tcategory\tnotes\n'
A='\tA\t台北市\t臺北市'   # letter and places of A
NONE='\t\t\t\t\t\t\t\t'   # every field after the reason empty

# --- Awkward lines: CRLF, an empty line, NUL, invalid UTF-8, a last line
# without newline; each gets a verdict, in order.
input 'a123456789\r\n\nA12345678\nA1234\000678X\nB\377\nA123456780\r\nA800000014'
run verify
expect_status 1 "awkward lines"
expect_out_printf "${H}\
1\ta123456789\tA123456789\ttrue\tok\t\tnational\tmale$A\t\t\n\
2\t\t\tfalse\tempty$NONE\n\
3\tA12345678\tA12345678\tfalse\twrong-length$NONE\n\
4\tA1234\\\\0678X\tA1234\\\\0678X\tfalse\tbad-form\t5\t\t$A\t\t\n\
5\tB\377\tB\377\tfalse\twrong-length$NONE\n\
6\tA123456780\tA123456780\tfalse\tbad-checksum\t9\tnational\tmale$A\t\t\n\
7\tA800000014\tA800000014\ttrue\tok\t\tresident\tmale$A\tforeign\t\n" "awkward lines, TSV"

run verify --format jsonl
expect_status 1 "awkward lines, jsonl"
expect_eq "$(sed -n 1p "$work/out")" '{"line":1,"input":"a123456789","id":"A123456789","valid":true,"reason":"ok","position":null,"kind":"national","gender":"male","letter":"A","place":"台北市","current_place":"臺北市","category":null,"notes":[]}' "jsonl, a whole object"
expect_eq "$(sed -n 4p "$work/out")" '{"line":4,"input":"A1234\u0000678X","id":"A1234\u0000678X","valid":false,"reason":"bad-form","position":5,"kind":null,"gender":null,"letter":"A","place":"台北市","current_place":"臺北市","category":null,"notes":[]}' "jsonl, NUL escaped"
expect_eq "$(sed -n 5p "$work/out" | grep -o '"input":"[^"]*","id":"[^"]*"')" '"input":"B�","id":"B�"' "jsonl, bad UTF-8 replaced"
expect_eq "$(wc -l <"$work/out")" 7 "jsonl, one object a line, no header"

run verify --format csv --only-invalid
expect_status 1 "only invalid"
expect_eq "$(cut -d, -f1 "$work/out" | tr '\n' ' ')" "line 2 3 4 5 6 " "only invalid: the header and the bad lines"

# CSV rows whole: fields with a comma or a quote are quoted (quotes
# doubled), others are not; a CR before the newline is no part of the input.
input 'A1,3456789\nA1"3456789\nf912345678\r\nA12345678901234\nA123456789012345\nA1234567\303\251\nZ,\n"\nA123456789\n'
run verify --format csv
expect_status 1 "CSV rows"
expect_eq "$(tail -n +2 "$work/out")" '1,"A1,3456789","A1,3456789",false,bad-form,2,,,A,台北市,臺北市,,
2,"A1""3456789","A1""3456789",false,bad-form,2,,,A,台北市,臺北市,,
3,f912345678,F912345678,true,ok,,resident,female,F,台北縣,新北市,foreign,
4,A12345678901234,A12345678901234,false,wrong-length,,,,,,,,
5,A123456789012345,A123456789012345,false,wrong-length,,,,,,,,
6,A1234567é,A1234567é,false,wrong-length,,,,,,,,
7,"Z,","Z,",false,wrong-length,,,,,,,,
8,"""","""",false,wrong-length,,,,,,,,
9,A123456789,A123456789,true,ok,,national,male,A,台北市,臺北市,,' "CSV rows, whole"

# --- Exit status 0 only when every line is valid; an empty input is fine.
input 'A123456789\nB123456780\n'
run verify
expect_status 0 "all valid"
input ''
run verify
expect_status 0 "empty input"
expect_out_printf "$H" "empty input: the header alone"

# --- Files: several, "-" for standard input; each row names its file,
# lines count within it (as grep -n does), in every format and mode.
printf 'A123456789\nA123456789' >"$work/one.txt"
printf '\xEF\xBB\xBFB123456780\n' >"$work/two.txt"   # with a byte order mark
input 'X\n'
run verify "$work/one.txt" - "$work/two.txt" --format csv
expect_status 1 "three inputs"
expect_eq "$(cut -d, -f1,2,3,6 "$work/out" | sed "s|$work/||" | tr '\n' ' ')" \
  "file,line,input,reason one.txt,1,A123456789,ok one.txt,2,A123456789,ok -,1,X,wrong-length two.txt,1,B123456780,ok " \
  "three inputs in order, numbered per file, byte order mark dropped"
seq -f x%g 3 >"$work/f3"
seq -f x%g 2 >"$work/f2"
printf 'id\nA123456789\n\nx,y\n' >"$work/c3"
printf 'id\nB123456780\n' >"$work/c2"
for format in tsv csv jsonl; do
  for options in "" "--only-invalid" "--normalise" "--column id"; do
    files="$work/f3 $work/f2"
    [[ "$options" == --column* ]] && files="$work/c3 $work/c2"
    run verify --format "$format" $options $files
    sep=$'\t'; [[ $format == csv ]] && sep=,
    if [[ $format == jsonl ]]; then
      got=$(sed -E 's/^\{"file":"([^"]*)","line":([0-9]+),.*/\1 \2/' "$work/out" | sed "s|$work/||" | tr '\n' ' ')
    else
      got=$(cut -d"$sep" -f1,2 "$work/out" | tr "$sep" ' ' | sed "s|$work/||" | tr '\n' ' ')
    fi
    expected="f3 1 f3 2 f3 3 f2 1 f2 2 "
    [[ "$options" == --column* ]] && expected="c3 2 c3 4 c2 2 "
    [[ $format != jsonl ]] && expected="file line $expected"
    expect_eq "$got" "$expected" "several files, $format $options: file and line of each row"
  done
done
run verify "$work/f3"
expect_eq "$(cut -f1 "$work/out" | tr '\n' ' ')" "line 1 2 3 " "one file: no file column"

# A missing file: named on standard error, status 2, the others still read.
run verify "$work/one.txt" "$work/missing.txt" "$work/two.txt"
expect_status 2 "missing file"
expect_err_has "talvenor-cli: $work/missing.txt: No such file or directory" "missing file named"
expect_eq "$(tail -n +2 "$work/out" | wc -l)" 3 "missing file: the other files still read"
run verify "$work"
expect_status 2 "a directory"
expect_err_has "$work: Is a directory" "a directory named"

# --- Summary: counts by reason, kind and place, in every format.
input 'A123456789\nA123456789\nA123456780\nB800000015\nbad\n\n'
run verify --summary
expect_status 1 "summary"
expect_out_printf 'group\tname\tcount
total\tinputs\t6
total\tvalid\t3
total\tinvalid\t3
reason\tok\t3
reason\tempty\t1
reason\twrong-length\t1
reason\tbad-letter\t0
reason\tbad-form\t0
reason\timpossible-second\t0
reason\tbad-checksum\t1
kind\tnational\t3
kind\tresident\t1
kind\tresident-old\t0
place\tA\t3
place\tB\t1
' "summary, TSV"
run verify --summary --format jsonl
expect_eq "$(sed -n 2p "$work/out")" '{"group":"total","name":"valid","count":3}' "summary, jsonl"
input 'A123456789\n'
run verify --summary
expect_status 0 "summary of valid input"

# --- A file of many lines, read a buffer at a time and judged in bulk:
# the summary's counts by reason are the labels generate
# gave, and the rows come one per line, in order, the same as when the
# lines come through a pipe a little at a time. Every seventh line ends in
# CRLF and every fifth is lower-cased, which changes no verdict; after
# every 4,001st comes a line with a tab and a backslash, which TSV escapes
# (too short, as the 74 of them add to the labels' count).
"$CLI" generate -n 300000 --invalid 0.3 --seed 9 >"$work/labelled.tsv"
tail -n +2 "$work/labelled.tsv" | cut -f1 |
  awk 'NR % 5 == 0 { $0 = tolower($0) } NR % 7 == 0 { printf "%s\r\n", $0 } NR % 7 != 0 { print }
       NR % 4001 == 0 { print "x\ty\\z" }' >"$work/many.txt"
expected_reasons=$( (tail -n +2 "$work/labelled.tsv" | cut -f3; yes wrong-length | head -n 74) |
  sort | uniq -c | awk '{ print $2, $1 }')
no_input
run verify --summary "$work/many.txt"
expect_status 1 "many lines: summary"
expect_eq "$(awk -F'\t' '$1 == "reason" && $3 > 0 { print $2, $3 }' "$work/out" | sort)" \
  "$expected_reasons" "many lines: counts by reason"
expect_eq "$(grep $'^total\tinputs' "$work/out")" $'total\tinputs\t300074' "many lines: every line counted"
run verify "$work/many.txt"
expect_eq "$(tail -n +2 "$work/out" | awk -F'\t' '$1 != NR { print "line " NR " numbered " $1; exit }')" "" \
  "many lines: rows numbered in order"
expect_eq "$(tail -n +2 "$work/out" | cut -f5 | sort | uniq -c | awk '{ print $2, $1 }')" \
  "$expected_reasons" "many lines: rows by reason"
expect_eq "$(grep -c -F 'x\ty\\z' "$work/out")" 74 "many lines: escaped rows"
cat "$work/many.txt" | "$CLI" verify >"$work/piped" 2>/dev/null
cmp -s "$work/out" "$work/piped" || fail "many lines: the same rows as through a pipe"

# --- Normalising: only with --normalise, and the report says so.
input ' a-123 456 789\t\n\xEF\xBC\xA1\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x99\n\xE3\x80\x80A123\xEF\xBC\x8D456789\xE3\x80\x80\nA123456789\nA1\t3456789\n'
run verify --format csv
expect_eq "$(cut -d, -f5 "$work/out" | tr '\n' ' ')" "reason wrong-length bad-letter wrong-length ok bad-form " "without --normalise"
run verify --normalise --format jsonl
expect_status 1 "normalised"
expect_eq "$(grep -c '"valid":true' "$work/out")" 4 "normalised: spaces, hyphens, full-width, U+3000"
expect_eq "$(sed -n 1p "$work/out" | grep -o '"input":"[^"]*","id":"[^"]*"')" '"input":" a-123 456 789\u0009","id":"A123456789"' "normalised: input as read, id as checked"
expect_eq "$(sed -n 1p "$work/out" | grep -o '"notes":.*')" '"notes":["normalised"]}' "normalised: noted"
expect_eq "$(sed -n 4p "$work/out" | grep -o '"notes":.*')" '"notes":[]}' "nothing to normalise: no note"
expect_eq "$(sed -n 5p "$work/out" | grep -o '"reason":"[^"]*","position":[0-9]*')" '"reason":"bad-form","position":2' "a tab inside stays"

# --- CSV: quotes, doubled quotes, line breaks inside quotes, CRLF; a column
# by name or by number, header or not.
printf 'name,"id ""no.""",city\r\n"Lin, Mei",a123456789,Taipei\r\n"two\r\nlines",A123456780,"x"\r\nWu,"B123456780",\r\n' >"$work/people.csv"
no_input
run verify --column 'id "no."' --format csv "$work/people.csv"
expect_status 1 "column by name"
expect_out_printf 'line,record,input,id,valid,reason,position,kind,gender,letter,place,current_place,category,notes
2,1,a123456789,A123456789,true,ok,,national,male,A,台北市,臺北市,,
3,2,A123456780,A123456780,false,bad-checksum,9,national,male,A,台北市,臺北市,,
5,3,B123456780,B123456780,true,ok,,national,male,B,台中市,臺中市,,
' "column by name: records, their numbers and first lines"
run verify --column 2 --header --format csv "$work/people.csv"
expect_eq "$(cut -d, -f1,2,6 "$work/out" | tr '\n' ' ')" "line,record,reason 2,1,ok 3,2,bad-checksum 5,3,ok " "column by number with --header"
run verify --column 2 --format csv "$work/people.csv"
expect_eq "$(sed -n 2p "$work/out" | cut -d, -f1-3)" '1,1,"id ""no."""' "column by number: no header, quotes written back"
run verify --column 1 --format jsonl "$work/people.csv"
expect_eq "$(grep -o '"line":[0-9]*,"record":[0-9]*' "$work/out" | tr '\n' ' ')" '"line":1,"record":1 "line":2,"record":2 "line":3,"record":3 "line":5,"record":4 ' "column 1: every record, by its first line"
expect_eq "$(sed -n 3p "$work/out" | grep -o '"input":"[^"]*".*"position":[0-9]*')" '"input":"two\u000d\u000alines","id":"TWO\u000d\u000aLINES","valid":false,"reason":"bad-form","position":1' "column 1: a line break inside quotes is text"
run verify --column 3 --format jsonl "$work/people.csv"
expect_eq "$(sed -n 4p "$work/out" | cut -c1-51)" '{"line":5,"record":4,"input":"","id":"","valid":fal' "an empty last field"
printf 'id\n"a123456789\nA123456789\n' >"$work/open.csv"
run verify --column id "$work/open.csv"
expect_status 2 "unclosed quote"
expect_err_has "talvenor-cli: $work/open.csv:2: a quoted field is not closed" "unclosed quote: file and line"
printf 'id\n"A123456789"x\n' >"$work/after.csv"
run verify --column id "$work/after.csv"
expect_status 2 "text after a quote"
expect_err_has "$work/after.csv:2: text after the closing quote" "text after a quote: file and line"
run verify --column phone "$work/people.csv"
expect_status 2 "unknown column"
expect_err_has "$work/people.csv:1: no column named \"phone\"" "unknown column named"
# An input with no records (empty, or blank lines only) has nothing to
# check: no missing column, a warning for each, and the other inputs are
# still read.
: >"$work/empty.csv"
printf '\n\r\n' >"$work/blank.csv"
run verify --column name --append "$work/empty.csv" "$work/blank.csv" "$work/people.csv"
expect_status 1 "inputs without records"
expect_eq "$err" "talvenor-cli: $work/empty.csv: warning: no records to check
talvenor-cli: $work/blank.csv: warning: no records to check" "inputs without records: a warning each"
# Blank lines are no records; a record too short for the column gets a
# verdict (empty, marked missing-field) and the run goes on, the same
# verdicts wherever the column is.
printf 'name,id\na,A123456789\n\nb,B123456780\nshort\n\r\nc,A123456788\n' >"$work/short.csv"
printf 'id,name\nA123456789,a\n\nB123456780,b\n\n\r\nA123456788,c\n' >"$work/first.csv"
for format in tsv csv jsonl; do
  run verify --column id --format "$format" "$work/short.csv"
  expect_status 1 "blank lines and a short record, $format"
  expect_eq "$err" "" "blank lines and a short record, $format: no error"
  rows=5; [[ $format == jsonl ]] && rows=4
  expect_eq "$(grep -c . "$work/out")" $rows "blank lines and a short record, $format: a row a record"
  expect_out_has "missing-field" "short record, $format: noted"
  "$CLI" verify --column 1 --header --format "$format" "$work/first.csv" | grep -o 'ok\|bad-checksum\|empty' >"$work/v1"
  grep -o 'ok\|bad-checksum\|empty' "$work/out" | grep -v '^empty$' >"$work/v2"
  cmp -s "$work/v1" "$work/v2" || fail "the same verdicts wherever the column is, $format"
done
run verify --column id --format csv "$work/short.csv"
expect_eq "$(tail -n +2 "$work/out" | cut -d, -f1,2,3,6,14)" '2,1,A123456789,ok,
4,2,B123456780,ok,
5,3,,empty,missing-field
7,4,A123456788,bad-checksum,' "short record: its verdict, line and record"
run verify --column id --summary "$work/short.csv"
expect_eq "$(grep -E $'^(total\tinputs|reason\tempty)' "$work/out" | tr '\t\n' '  ')" "total inputs 4 reason empty 1 " "short record counted in the summary"
run verify --column 0 "$work/people.csv"
expect_status 2 "column 0"

# --- A line of 100 MB: a verdict, in bounded memory (GNU time's peak
# resident size; an AddressSanitizer build has a larger floor, still far
# below the line), the input cut and marked, the next line still read.
{
  echo A123456789
  head -c 100000000 /dev/zero | tr '\0' 'x'
  printf '\r\nB123456780\n'
} >"$work/long.txt"
peak_limit_kib=65536
/usr/bin/time -f %M -o "$work/peak" "$CLI" verify --format jsonl "$work/long.txt" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "100 MB line"
peak=$(tail -n 1 "$work/peak")
((peak < peak_limit_kib)) || fail "100 MB line: peak resident size $peak KiB"
expect_eq "$(wc -l <"$work/out")" 3 "100 MB line: three results"
line2=$(sed -n 2p "$work/out")
expect_eq "$(grep -o '"reason":"[^"]*"' <<<"$line2")" '"reason":"wrong-length"' "100 MB line: wrong length"
expect_eq "$(grep -o '"notes":.*' <<<"$line2")" '"notes":["input-truncated"]}' "100 MB line: marked as cut"
expect_eq "$(grep -o '"input":"x*"' <<<"$line2" | wc -c)" $((1024 + 11)) "100 MB line: its first 1024 bytes shown"
expect_eq "$(sed -n 3p "$work/out" | cut -c1-35)" '{"line":3,"input":"B123456780","id"' "after the long line"
/usr/bin/time -f %M -o "$work/peak" "$CLI" verify --column 1 --summary "$work/long.txt" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "100 MB field"
peak=$(tail -n 1 "$work/peak")
((peak < peak_limit_kib)) || fail "100 MB field: peak resident size $peak KiB"
expect_eq "$(grep $'^reason\twrong-length' "$work/out")" $'reason\twrong-length\t1' "100 MB field: wrong length"

finish

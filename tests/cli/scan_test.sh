#!/usr/bin/env bash
# talvenor-cli scan: what counts as a find and at its edges, the columns of
# every format with one input and several, confidence and context words,
# --mask copying everything else byte for byte in the input's encoding,
# --encoding, and the options that do not go together.
source "$(dirname "$0")/lib.sh"

columns='line\tcolumn\toffset\tlength\tfound\tid\tkind\tvalid\treason\tconfidence\tkeyword\n'

# --- The edges of a find: no letter or digit just before or after; anything
# else (CJK, punctuation, line ends, the file's ends) is a border. 身分證 is
# a context word: within 100 characters of a number it makes the find high.
input 'A123456789 starts the text\n身分證A123456789號\nXA123456789 A1234567890 1A123456789 A123456789x\n_B123456780_ (-A123456789-)\nvalid but cut: A12345678\nA800000014'
run scan
expect_status 1 "found"
expect_out_printf "$columns"'1\t1\t0\t10\tA123456789\tA123456789\tnational\ttrue\tok\thigh\t身分證
2\t4\t36\t10\tA123456789\tA123456789\tnational\ttrue\tok\thigh\t身分證
4\t2\t99\t10\tB123456780\tB123456780\tnational\ttrue\tok\thigh\t身分證
4\t16\t113\t10\tA123456789\tA123456789\tnational\ttrue\tok\thigh\t身分證
6\t1\t151\t10\tA800000014\tA800000014\tresident\ttrue\tok\tmedium\t
' "finds, their edges, columns and offsets"

# --- The forms people write: full width, lower case (e-mail addresses),
# grouped with hyphens or spaces, and copy-paste dashes; found as written
# (offset and length in bytes, column in characters), id normalised.
fw='\xEF\xBC\xA1\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x99'
forms="$fw\nmail a123456789@example.com\nA123-456-789 and A 123 456 789\nB\xE2\x80\x93123\xE2\x80\x93456\xE2\x80\x93780\n"
input "$forms"
run scan --format csv
expect_status 1 "forms"
expect_out_printf 'line,column,offset,length,found,id,kind,valid,reason,confidence,keyword
1,1,0,30,Ａ１２３４５６７８９,A123456789,national,true,ok,medium,
2,6,36,10,a123456789,A123456789,national,true,ok,medium,
3,1,59,12,A123-456-789,A123456789,national,true,ok,medium,
3,18,76,13,A 123 456 789,A123456789,national,true,ok,medium,
4,1,90,19,B–123–456–780,B123456780,national,true,ok,medium,
' "every form found as written"

# --- --mask masks every one of those forms and keeps everything else.
run scan --mask
expect_status 0 "--mask: a filter that did its job exits 0"
expect_out_printf '\xEF\xBC\xA1\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x99\nmail a12****789@example.com\nA12*-***-789 and A 12* *** 789\nB\xE2\x80\x9312*\xE2\x80\x93***\xE2\x80\x93780\n' "--mask: every form masked"

# --- Confidence: high with a context word within 100 characters (Latin
# ones in either case, whole words only; --keyword adds more), medium for
# a valid number alone, low for the near misses --all adds.
far=$(printf '%0120d' 0 | tr 0 .)
input "Resident certificate: F912345678\n$far\nsearch B123456780\n$far\nA123456788 ok\n$far\nCustomer No A123456789\n"
run scan --all --keyword 'customer no' --format jsonl
expect_status 1 "confidence"
expect_out_printf '{"file":"-","where":null,"line":1,"column":23,"offset":22,"length":10,"found":"F912345678","id":"F912345678","kind":"resident","valid":true,"reason":"ok","confidence":"high","keyword":"Resident Certificate"}
{"file":"-","where":null,"line":3,"column":8,"offset":161,"length":10,"found":"B123456780","id":"B123456780","kind":"national","valid":true,"reason":"ok","confidence":"medium","keyword":null}
{"file":"-","where":null,"line":5,"column":1,"offset":293,"length":10,"found":"A123456788","id":"A123456788","kind":"national","valid":false,"reason":"bad-checksum","confidence":"low","keyword":null}
{"file":"-","where":null,"line":7,"column":13,"offset":440,"length":10,"found":"A123456789","id":"A123456789","kind":"national","valid":true,"reason":"ok","confidence":"high","keyword":"customer no"}
' "jsonl: every field, and confidence from context words"
run scan
expect_eq "$(cut -f6,10,11 "$work/out" | tr '\t\n' ',;')" "id,confidence,keyword;F912345678,high,Resident Certificate;B123456780,medium,;A123456789,medium,;" "without --all and --keyword"

# Nothing found: status 0, the header only.
input 'A123456788 XA123456789\n'
run scan
expect_status 0 "nothing found"
expect_out_printf "$columns" "nothing found: header only"

# --- Several inputs, standard input among them: file and where columns
# first, lines counted within each file, as grep -n does; in every format.
printf 'x\nA123456789\n' >"$work/a.txt"
printf 'B123456780' >"$work/b.txt"
input 'y\ny\nF912345678\n'
run scan "$work/a.txt" - "$work/b.txt"
expect_status 1 "several inputs"
expect_eq "$(cut -f1-6 "$work/out" | tr '\t\n' ',;')" "file,where,line,column,offset,length;$work/a.txt,,2,1,2,10;-,,3,1,4,10;$work/b.txt,,1,1,0,10;" "several inputs: TSV"
run scan "$work/a.txt" - "$work/b.txt" --format csv
expect_eq "$(cut -d, -f1,3,4,8 "$work/out" | tr '\n' ';')" "file,line,column,id;$work/a.txt,2,1,A123456789;-,3,1,F912345678;$work/b.txt,1,1,B123456780;" "several inputs: CSV"
run scan "$work/a.txt" - "$work/b.txt" --format jsonl
expect_eq "$(grep -o '^{"file":"[^"]*","where":null,"line":[0-9]*' "$work/out" | tr '\n' ';')" "{\"file\":\"$work/a.txt\",\"where\":null,\"line\":2;{\"file\":\"-\",\"where\":null,\"line\":3;{\"file\":\"$work/b.txt\",\"where\":null,\"line\":1;" "several inputs: JSON Lines"
# One input: the same keys in JSON Lines, so that its schema does not change
# with the number of inputs; no file column in a table.
run scan "$work/b.txt" --format jsonl
expect_eq "$(grep -o '^{"file":"[^"]*","where":null,"line":1' "$work/out")" "{\"file\":\"$work/b.txt\",\"where\":null,\"line\":1" "one input: jsonl still has file and where"
run scan "$work/b.txt"
expect_eq "$(head -c 5 "$work/out")" "line$(printf '\t')" "one input: no file column in TSV"

# A missing file: named, status 2, the others still read.
run scan "$work/a.txt" "$work/nothing.txt" --mask
expect_status 2 "missing file"
expect_err_has "talvenor-cli: $work/nothing.txt: No such file or directory" "missing file named"
expect_out_printf 'x\nA12****789\n' "missing file: the others still masked"
run scan "$work/nothing.txt" "$work/a.txt"
expect_status 2 "missing file, report mode"

# --- --mask: every other byte unchanged, NUL, bad UTF-8 and CRLF included,
# with or without a last newline.
text='name\tid\r\n\000\377 林A123456789,B123456780\r\nXA123456789 A123456788\nend A800000014'
input "$text"
run scan --mask
expect_status 0 "--mask"
expect_out_printf 'name\tid\r\n\000\377 林A12****789,B12****780\r\nXA123456789 A12****788\nend A80****014' "--mask, byte for byte"
run scan --mask --mask-keep 0,0
expect_out_printf 'name\tid\r\n\000\377 林**********,**********\r\nXA123456789 **********\nend **********' "--mask-keep 0,0"
run scan --mask --mask-keep 2,4
expect_out_printf 'name\tid\r\n\000\377 林A1****6789,B1****6780\r\nXA123456789 A1****6788\nend A8****0014' "--mask-keep 2,4"
input 'no numbers here\n'
run scan --mask
expect_status 0 "--mask, nothing found"
expect_out_printf 'no numbers here\n' "--mask, nothing found: the text as it was"

# --mask-keep: two whole numbers and a comma, leaving at least four
# characters masked; anything else is a usage error before any output.
input 'A123456789\n'
for keep in 6,6 7,0 0,7 4294967296,0 '3' '' ' 3, 3' '3,3 ' -1,3 +1,2 1,2,3 a,b; do
  run scan --mask --mask-keep "$keep"
  expect_status 2 "--mask-keep '$keep'"
  expect_err_has "--mask-keep" "--mask-keep '$keep': the message names the option"
  expect_eq "$(wc -c <"$work/out")" 0 "--mask-keep '$keep': no output"
done
run scan --mask --mask-keep 6,6
expect_err_has "at most 6" "--mask-keep 6,6: says what is allowed"
run scan --mask --mask-keep 0,6
expect_status 0 "--mask-keep 0,6"
expect_out_printf '****456789\n' "--mask-keep 0,6"

# Options that do not go together: usage errors, status 2, no output.
run scan --mask --format csv
expect_status 2 "--format with --mask"
expect_err_has "--mask" "--format with --mask: says why"
run scan --mask-keep 3,3
expect_status 2 "--mask-keep without --mask"
expect_err_has "add --mask" "--mask-keep without --mask: says what to do"
run scan --keyword ''
expect_status 2 "empty --keyword"

# --- Big5: a trail byte that reads as a letter (： is A1 47, "G"), a
# backslash (許 is B3 5C) or a lower-case letter (兀 is A4 61) is part of its
# character, not of a number. Report mode decodes to UTF-8; --mask keeps
# every byte of the Big5 text outside the numbers.
printf '\xA1\x47A123456789 \xB3\x5CB123456780\xA4\x61\n\xA8\xAD\xA4\xC0\xC3\xD2\xA1\x47F912345678\n' >"$work/big5.txt"
no_input
run scan --encoding big5 "$work/big5.txt"
expect_status 1 "Big5 report"
expect_eq "$(cut -f1,2,5,10,11 "$work/out" | tr '\t\n' ',;')" "line,column,found,confidence,keyword;1,2,A123456789,high,身分證;1,14,B123456780,high,身分證;2,5,F912345678,high,身分證;" "Big5 report: columns in characters, context words in Big5 text"
run scan --encoding cp950 --mask "$work/big5.txt"
expect_status 0 "Big5 mask"
expect_out_printf '\xA1\x47A12****789 \xB3\x5CB12****780\xA4\x61\n\xA8\xAD\xA4\xC0\xC3\xD2\xA1\x47F91****678\n' "Big5 mask: every other byte kept"
# Read as UTF-8 (the default) the same file hides the numbers after ：.
run scan --mask "$work/big5.txt"
expect_eq "$(grep -c 'A123456789' "$work/out")" 1 "Big5 read as UTF-8: the first number is not found"
expect_eq "$(grep -c 'name its encoding with --encoding' "$work/err")" 1 "Big5 read as UTF-8: one warning naming --encoding"
run scan "$work/big5.txt" "$work/big5.txt"
expect_eq "$(grep -c -- '--encoding' "$work/err")" 2 "Big5 read as UTF-8: one warning a file"

# UTF-16 with its byte order mark (Excel's Unicode Text) is found by itself.
printf '\xFF\xFEA\x001\x002\x003\x004\x005\x006\x007\x008\x009\x00\n\x00' >"$work/utf16.txt"
run scan "$work/utf16.txt"
expect_status 1 "UTF-16 report"
expect_eq "$(cut -f2,5 "$work/out" | tail -n 1)" "$(printf '1\tA123456789')" "UTF-16 report"
run scan --mask --encoding utf-16 "$work/utf16.txt"
expect_status 2 "UTF-16 --mask is refused"
expect_err_has "iconv" "UTF-16 --mask: says what to do"

# --- Long lines and reads: a number across the reader's 1 MiB boundary and
# one after megabytes of one line, with their columns.
{
  head -c 1048570 /dev/zero | tr '\0' ' '
  printf 'A123456789 '
  head -c 3000000 /dev/zero | tr '\0' '.'
  printf '身B123456780\nC123456789'
} >"$work/long.txt"
run scan "$work/long.txt"
expect_status 1 "long line"
expect_eq "$(cut -f1-4 "$work/out" | tr '\t\n' ',;')" "line,column,offset,length;1,1048571,1048570,10;1,4048583,4048584,10;" "long line: across the boundary and far along"
run scan --mask "$work/long.txt"
expect_eq "$(wc -c <"$work/out")" "$(wc -c <"$work/long.txt")" "long line masked: same size"
expect_eq "$(tr -d ' .\n' <"$work/out")" "A12****789身B12****780C12****789" "long line masked: all three numbers (the last a near miss)"
# Many numbers across many reads: each found once, at its offset.
for i in $(seq 1 30000); do printf 'A123456789 身分證 %s\n' "$i"; done >"$work/many.txt"
run scan "$work/many.txt" --format csv
expect_eq "$(tail -n +2 "$work/out" | awk -F, '$1 != NR || $2 != 1 || $10 != "high" { bad++ } END { print NR, bad + 0 }')" "30000 0" "many finds: one a line, each in order"
run scan --mask "$work/many.txt"
expect_eq "$(grep -c '^A12\*\*\*\*789 身分證' "$work/out")" 30000 "many finds masked"
expect_eq "$(wc -c <"$work/out")" "$(wc -c <"$work/many.txt")" "many finds masked: same size"

# --- What --mask hides: valid numbers and near misses (a wrong check digit,
# a second character no kind uses), never e-invoice numbers; --valid-only
# leaves near misses in clear. The cases every front end runs:
# tests/cases/mask.tsv, its text rows through scan --mask.
cases="$(dirname "$0")/../cases/mask.tsv"
while IFS=$'\t' read -r act keep scope text expected; do
  [[ "$act" == text ]] || continue
  flags=(--mask --mask-keep "$keep")
  [[ "$scope" == valid-only ]] && flags+=(--valid-only)
  printf '%b' "$text" >"$work/in"
  run scan "${flags[@]}"
  printf '%b' "$expected" >"$work/expected"
  cmp -s "$work/expected" "$work/out" || fail "mask.tsv: [$text] ${flags[*]}: got [$(cat -A "$work/out")]"
  ((++mask_cases))
done < <(grep -v '^#' "$cases")
expect_eq "$((mask_cases > 5))" 1 "mask.tsv: its text rows were read"
input 'A123456789'
run scan --valid-only
expect_status 2 "--valid-only without --mask"
expect_err_has "--valid-only only applies to --mask" "--valid-only without --mask: says so"

# --- --join-lines: a number split by one line break, as wrapped text has it.
input 'id: A1234\n56789 and B123\r\n456780\n'
run scan
expect_out_printf "$columns" "without --join-lines: no number"
run scan --join-lines -f jsonl
expect_status 1 "--join-lines"
expect_out_printf '{"file":"-","where":null,"line":1,"column":5,"offset":4,"length":11,"found":"A1234\\u000a56789","id":"A123456789","kind":"national","valid":true,"reason":"ok","confidence":"medium","keyword":null}
{"file":"-","where":null,"line":2,"column":11,"offset":20,"length":12,"found":"B123\\u000d\\u000a456780","id":"B123456780","kind":"national","valid":true,"reason":"ok","confidence":"medium","keyword":null}
' "--join-lines: found across the break, as written"
run scan --join-lines --mask
expect_out_printf 'id: A12**\n**789 and B12*\r\n***780\n' "--join-lines --mask: the break kept"

# --- --type ubn: 統一編號, only when asked; 統一編號 is no context word for
# a personal number.
input '統一編號 22099131 身分證 A123456789\n電話 0912345678 00000005 22822280\n'
run scan -f csv
expect_out_printf 'line,column,offset,length,found,id,kind,valid,reason,confidence,keyword\n1,19,32,10,A123456789,A123456789,national,true,ok,high,身分證\n' "by default no business number"
run scan --type ubn -f csv --all
expect_status 1 "--type ubn"
expect_out_printf 'line,column,offset,length,found,id,kind,valid,reason,confidence,keyword
1,6,13,8,22099131,22099131,,true,ok,high,統一編號
2,15,61,8,00000005,00000005,,true,ok,high,統一編號
2,24,70,8,22822280,22822280,,false,bad-checksum,low,
' "--type ubn: eight digits alone, by the rule since 2023"
run scan --type ubn --mask
expect_status 2 "--type ubn --mask"

# --- Normalising (verify --normalise uses the same rules): the copy-paste
# characters no-break space, zero-width space and joiners, a byte order
# mark inside the text, the dashes U+2010-U+2015, U+2212 and U+FF0D.
input 'A\xC2\xA0123\xE2\x80\x8B456\xE2\x80\x8C789\nA\xE2\x80\x8D123\xE2\x81\xA0456\xEF\xBB\xBF789\nA\xE2\x80\x90123\xE2\x80\x91456\xE2\x80\x92789\nA\xE2\x80\x93123\xE2\x80\x94456\xE2\x80\x95789\nA\xE2\x88\x92123\xEF\xBC\x8D456789\n'
run verify --normalise
expect_status 0 "--normalise: every copy-paste character dropped"
expect_eq "$(tail -n +2 "$work/out" | cut -f3,5 | sort -u | tr '\t\n' ',;')" "A123456789,ok;" "--normalise: all five lines valid"

finish

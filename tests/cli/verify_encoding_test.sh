#!/usr/bin/env bash
# talvenor-cli verify --encoding: Big5, CP950 and UTF-16 files (with and
# without --encoding, a byte order mark found by itself), the output UTF-8
# in every format, and one warning for input that is plainly not UTF-8.
source "$(dirname "$0")/lib.sh"

# 身 in Big5 is A8 AD; 山 is A4 73 (an "s",
# which must not be upper-cased).
printf 'A123456789\n身分證\n山\na123456788\n' >"$work/utf8.txt"
iconv -f UTF-8 -t BIG5 "$work/utf8.txt" >"$work/big5.txt"
iconv -f UTF-8 -t CP950 "$work/utf8.txt" >"$work/cp950.txt"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$work/utf8.txt"; } >"$work/utf16le.txt"
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE "$work/utf8.txt"; } >"$work/utf16be.txt"
iconv -f UTF-8 -t UTF-16LE "$work/utf8.txt" >"$work/utf16-no-mark.txt"
printf 'name,id\r\n山,a123456789\r\n' | iconv -f UTF-8 -t UTF-16LE >"$work/people-utf16.csv"

for format in tsv csv jsonl; do
  "$CLI" verify --format "$format" "$work/utf8.txt" >"$work/expected" 2>/dev/null
  for c in "big5 big5" "cp950 cp950" "utf-16 utf16le" "utf-16 utf16be" "utf-8 utf16le" \
           "utf-8 utf16be" "utf-16le utf16-no-mark" "UTF-16 utf16-no-mark"; do
    set -- $c
    run verify --format "$format" --encoding "$1" "$work/$2.txt"
    expect_status 1 "--encoding $1, $2, $format"
    cmp -s "$work/expected" "$work/out" || fail "--encoding $1, $2, $format: not as the UTF-8 file
$(diff "$work/expected" "$work/out" | head -5)"
    expect_eq "$err" "" "--encoding $1, $2, $format: no warning"
  done
done

# The same in a CSV column, by name, across a CRLF.
run verify --column id --format csv --encoding utf-16 "$work/people-utf16.csv"
expect_eq "$(tail -n +2 "$work/out")" '2,1,a123456789,A123456789,true,ok,,national,male,A,台北市,臺北市,,' \
  "UTF-16 CSV by column name"

# Without --encoding: the bytes as they are, and one warning naming it.
run verify "$work/big5.txt" "$work/utf16-no-mark.txt"
expect_eq "$(grep -c -- '--encoding' "$work/err")" 2 "one warning per file not UTF-8"
expect_err_has "$work/big5.txt: warning: this input is not UTF-8; name its encoding with --encoding" "warning names the file"
run verify "$work/utf8.txt"
expect_eq "$err" "" "UTF-8: no warning"
printf 'A123456789\nB\377\n' >"$work/stray.txt"
run verify "$work/stray.txt"
expect_eq "$err" "" "one stray byte: no warning"

run verify --encoding latin1 "$work/utf8.txt"
expect_status 2 "unknown encoding"
expect_err_has "use utf-8 (default), big5, cp950, utf-16, utf-16le or utf-16be" "unknown encoding: the choices"

finish

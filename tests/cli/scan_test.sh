#!/usr/bin/env bash
# talvenor-cli scan: what counts as a match at the edges, columns in
# characters, --all, and --mask copying everything else byte for byte.
source "$(dirname "$0")/lib.sh"

# --- The edges of a match: no ASCII letter or digit just before or after;
# anything else (CJK, punctuation, line ends, the file's ends) is a border.
input 'A123456789 starts the text\n身分證A123456789號\nXA123456789 A1234567890 1A123456789 A123456789x\na123456789 lower case\n_B123456780_ (-A123456789-)\nvalid but cut: A12345678\nA800000014'
run scan
expect_status 1 "found"
expect_out_printf 'line\tcolumn\tid\tkind\tvalid\treason
1\t1\tA123456789\tnational\ttrue\tok
2\t4\tA123456789\tnational\ttrue\tok
5\t2\tB123456780\tnational\ttrue\tok
5\t16\tA123456789\tnational\ttrue\tok
7\t1\tA800000014\tresident\ttrue\tok
' "matches and their columns"

# --all: also well-formed numbers whose checksum fails or whose second
# character names no kind, labelled; still not inside longer words.
input 'ok A123456789; sum A123456788; second A323456789; word XA123456788\n'
run scan --all --format jsonl
expect_status 1 "--all"
expect_out_printf '{"line":1,"column":4,"id":"A123456789","kind":"national","valid":true,"reason":"ok"}
{"line":1,"column":20,"id":"A123456788","kind":"national","valid":false,"reason":"bad-checksum"}
{"line":1,"column":39,"id":"A323456789","kind":null,"valid":false,"reason":"impossible-second"}
' "--all, labelled"
run scan --format csv
expect_out_printf 'line,column,id,kind,valid,reason\n1,4,A123456789,national,true,ok\n' "without --all only valid ones"

# Nothing found: status 0, the header only.
input 'A123456788 XA123456789\n'
run scan
expect_status 0 "nothing found"
expect_out_printf 'line\tcolumn\tid\tkind\tvalid\treason\n' "nothing found: header only"

# --- --mask: every other byte unchanged, NUL, bad UTF-8 and CRLF included,
# with or without a last newline.
text='name\tid\r\n\000\377 林A123456789,B123456780\r\nXA123456789 A123456788\nend A800000014'
input "$text"
run scan --mask
expect_status 1 "--mask"
expect_out_printf 'name\tid\r\n\000\377 林A12****789,B12****780\r\nXA123456789 A123456788\nend A80****014' "--mask, byte for byte"
run scan --mask --mask-keep 0,0
expect_out_printf 'name\tid\r\n\000\377 林**********,**********\r\nXA123456789 A123456788\nend **********' "--mask-keep 0,0"
run scan --mask --mask-keep 1,4
expect_out_printf 'name\tid\r\n\000\377 林A*****6789,B*****6780\r\nXA123456789 A123456788\nend A*****0014' "--mask-keep 1,4"
input 'no numbers here\n'
run scan --mask
expect_status 0 "--mask, nothing found"
expect_out_printf 'no numbers here\n' "--mask, nothing found: the text as it was"
run scan --mask --mask-keep 3
expect_status 2 "--mask-keep without a tail"
run scan --mask --mask-keep -1,3
expect_status 2 "--mask-keep below 0"

# --- Long lines and reads: a number across the reader's 1 MiB boundary and
# one after megabytes of one line, with their columns.
{
  head -c 1048570 /dev/zero | tr '\0' ' '
  printf 'A123456789 '
  head -c 3000000 /dev/zero | tr '\0' '.'
  printf '身B123456780\nC123456789'
} >"$work/long.txt"
no_input
run scan "$work/long.txt"
expect_status 1 "long line"
expect_out_printf 'line\tcolumn\tid\tkind\tvalid\treason
1\t1048571\tA123456789\tnational\ttrue\tok
1\t4048583\tB123456780\tnational\ttrue\tok
' "long line: across the boundary and far along"
run scan --mask "$work/long.txt"
expect_eq "$(wc -c <"$work/out")" "$(wc -c <"$work/long.txt")" "long line masked: same size"
expect_eq "$(tr -d ' .\n' <"$work/out")" "A12****789身B12****780C123456789" "long line masked: both numbers"

# Several files: lines numbered on; a missing one named, status 2.
printf 'A123456789' >"$work/a.txt"
printf 'x\nB123456780\n' >"$work/b.txt"
run scan "$work/a.txt" "$work/b.txt" --format csv
expect_out_printf 'line,column,id,kind,valid,reason\n1,1,A123456789,national,true,ok\n3,1,B123456780,national,true,ok\n' "two files"
run scan "$work/a.txt" "$work/nothing.txt" --mask
expect_status 2 "missing file"
expect_err_has "talvenor-cli: $work/nothing.txt: No such file or directory" "missing file named"
expect_out_printf 'A12****789' "missing file: the others still masked"

finish

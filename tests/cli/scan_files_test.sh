#!/usr/bin/env bash
# talvenor-cli scan over files that are not plain text, and its reports:
# .gz (scan and verify), e-mail, office documents and PDF (fixtures made by
# make_scan_fixtures.py), folders with -r, --redact with a keyed hash,
# grep's -c/-l/-L/-q, --summary, --kind and --min-confidence.
source "$(dirname "$0")/lib.sh"

fixtures="$work/fx"
python3 "$(dirname "$0")/make_scan_fixtures.py" "$fixtures" || { fail "fixtures not made"; finish; }
command -v qpdf >/dev/null || fail "qpdf is needed for the encrypted PDF (scripts/install-deps cli-test)"
qpdf --encrypt secret owner 256 -- "$fixtures/report.pdf" "$fixtures/locked.pdf"
no_input

# where, found, id of every find, one a line.
finds() { python3 -c '
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    r = json.loads(line)
    print(r["file"].rsplit("/", 1)[-1], r["where"], r["found"], r["id"], sep="|")' "$work/out"; }

# --- Each kind of file holds exactly what was planted, pointed at where it
# stands. A number split across runs (xlsx B2, docx paragraph 2, pptx,
# ods, odt), by a quoted-printable soft line break, or in a Big5 base64
# body is found whole.
cases=(
  "people.xlsx|people.xlsx|sheet 客戶, cell B2|A123456789|A123456789
people.xlsx|sheet 客戶, cell C3|B123456780|B123456780
people.xlsx|sheet Other, cell A1|F912345678|F912345678"
  "contract.docx|contract.docx|paragraph 2|A123456789|A123456789
contract.docx|paragraph 4|A800000014|A800000014"
  "slides.pptx|slides.pptx|slide 2, paragraph 2|B123456780|B123456780"
  "sheet.ods|sheet.ods|sheet 名單, cell B2|A123456789|A123456789"
  "letter.odt|letter.odt|paragraph 2|B123456780|B123456780"
  "report.pdf|report.pdf|page 2|A123456789|A123456789"
  "qp.eml|qp.eml|message 1, Message-ID <qp-1@example.com>, part 1|A123456789|A123456789"
  "base64.eml|base64.eml|message 1, Message-ID <b64-1@example.com>, part 2|F912345678|F912345678"
  "archive.mbox|archive.mbox|message 2, Message-ID <m2@example.com>, part 1|B123456780|B123456780"
  "log.txt.gz|log.txt.gz|None|F912345678|F912345678"
)
for case in "${cases[@]}"; do
  file=${case%%|*}
  expected=${case#*|}
  run scan --format jsonl "$fixtures/$file"
  expect_status 1 "$file: found"
  expect_eq "$(finds)" "$expected" "$file: the finds planted, where they stand"
done
# Context words reach a number in another part: Big5 decoded, 身分證號碼 read.
run scan --format jsonl --min-confidence high "$fixtures/base64.eml"
expect_out_has '"keyword":"身分證號碼"' "base64 Big5 part: the context word decoded"

# --- A damaged archive and an encrypted PDF: one warning each, and the
# scan goes on to the files after them.
run scan --format jsonl "$fixtures/damaged.xlsx" "$fixtures/locked.pdf" "$fixtures/qp.eml"
expect_status 1 "damaged and encrypted: the scan goes on"
expect_err_has "$fixtures/damaged.xlsx: damaged document, not read" "damaged zip: its warning"
expect_err_has "$fixtures/locked.pdf: encrypted PDF, not read" "encrypted PDF: its warning"
expect_eq "$(grep -c 'warning:' "$work/err")" 2 "one warning a file"
expect_eq "$(finds)" "qp.eml|message 1, Message-ID <qp-1@example.com>, part 1|A123456789|A123456789" "the file after them is read"

# --- .gz in verify too, and a cut-off one is an error naming the file.
printf 'A123456789\nA123456788\n' | gzip >"$work/ids.gz"
run verify "$work/ids.gz"
expect_status 1 "verify .gz"
expect_eq "$(cut -f2,4 "$work/out" | tr '\t\n' ',;')" "input,valid;A123456789,true;A123456788,false;" "verify reads .gz through zlib"
head -c 20 "$fixtures/log.txt.gz" >"$work/cut.gz"
run verify "$work/cut.gz"
expect_status 2 "verify: cut-off .gz"
expect_err_has "$work/cut.gz: compressed data cut off" "cut-off .gz named"

# --- Folders: byte order of names, --include/--exclude on base names,
# symbolic links followed only with --follow (or -R), binary files skipped
# and counted.
tree="$work/tree"
mkdir -p "$tree/b" "$tree/a" "$work/elsewhere"
printf 'A123456789\n' >"$tree/b/z.txt"
printf 'B123456780\n' >"$tree/a/y.log"
printf 'F912345678\n' >"$tree/C.txt"
printf 'A800000014\n' >"$work/elsewhere/linked.txt"
ln -s "$work/elsewhere" "$tree/link"
printf 'GIF89a\0\0A123456789' >"$tree/image.gif"
run scan -r -c "$tree"
expect_status 1 "-r"
expect_eq "$out" "$tree/C.txt:1
$tree/a/y.log:1
$tree/b/z.txt:1" "-r: byte order, links not followed, binary left out"
expect_err_has "skipped 1 binary file" "-r: says how many binary files it skipped"
run scan -r --follow -l "$tree"
expect_eq "$out" "$tree/C.txt
$tree/a/y.log
$tree/b/z.txt
$tree/link/linked.txt" "--follow: links followed"
run scan -R -l "$tree"
expect_eq "$(wc -l <"$work/out")" 4 "-R follows links as grep's does"
run scan -r -l --include '*.txt' --exclude 'C*' "$tree"
expect_eq "$out" "$tree/b/z.txt" "--include and --exclude"
run scan "$tree"
expect_status 2 "a folder without -r"

# --- Reports like grep's: -c, -l, -L, -q and --summary.
printf 'nothing\n' >"$work/none.txt"
printf 'A123456789 B123456780\n身分證 F912345678 A123456788\n' >"$work/two.txt"
run scan -c "$work/two.txt"
expect_eq "$out" "3" "-c: one input, the count alone"
run scan -c "$work/two.txt" "$work/none.txt"
expect_eq "$out" "$work/two.txt:3
$work/none.txt:0" "-c: several inputs"
run scan -L "$work/two.txt" "$work/none.txt"
expect_eq "$out" "$work/none.txt" "-L: files without finds"
run scan -l "$work/none.txt" "$work/two.txt"
expect_eq "$out" "$work/two.txt" "-l: files with finds"
run scan -q "$work/none.txt" "$work/two.txt"
expect_status 1 "-q: found"
expect_eq "$out" "" "-q writes nothing"
run scan -q "$work/none.txt"
expect_status 0 "-q: nothing found"
run scan --summary --all --format csv "$work/two.txt" "$work/none.txt"
expect_out "file,finds,national,resident,resident-old,no-kind,low,medium,high
$work/two.txt,4,3,1,0,0,1,0,3
$work/none.txt,0,0,0,0,0,0,0,0
,4,3,1,0,0,1,0,3" "--summary: by kind and confidence, with a total"
run scan -c -l "$work/two.txt"
expect_status 2 "-c and -l do not go together"

# --- --kind and --min-confidence; their values are the rules' names.
run scan -c --kind resident "$work/two.txt"
expect_eq "$out" "1" "--kind resident"
run scan -c --all --kind national,resident "$work/two.txt"
expect_eq "$out" "4" "--kind with a list"
printf 'A123456789\n%0120d\n身分證 B123456780\n' 0 >"$work/far.txt"
run scan --min-confidence high --format csv "$work/far.txt"
expect_eq "$(cut -d, -f6,10 "$work/out" | tr '\n' ';')" "id,confidence;B123456780,high;" "--min-confidence high"
run scan --kind alien "$work/two.txt"
expect_status 2 "--kind: unknown"
expect_err_has "national, resident or resident-old" "--kind: names the kinds"
run scan --min-confidence sure "$work/two.txt"
expect_status 2 "--min-confidence: unknown"
expect_err_has "low, medium or high" "--min-confidence: names the levels"

# --- --redact: the masked number and HMAC-SHA-256 of the normalised
# number under the key, checked with Python's hmac; no number left.
printf 'team secret' >"$work/key"
printf 'a-123-456-789 and A123456789\n' >"$work/redact.txt"
run scan --redact --hash-key "$work/key" --format jsonl "$work/redact.txt"
expect_status 1 "--redact"
hash=$(python3 -c 'import hmac,hashlib,sys; print(hmac.new(open(sys.argv[1],"rb").read(), b"A123456789", hashlib.sha256).hexdigest())' "$work/key")
expect_eq "$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    print(r["masked"], r["hash"], "found" in r, "id" in r)' "$work/out" | tr '\n' ';')" \
  "A12****789 $hash False False;A12****789 $hash False False;" "--redact: masked, keyed hash, no found or id"
grep -qi '123456\|a-123' "$work/out" && fail "--redact: a number is left in the report"
run scan --redact "$work/redact.txt"
expect_status 2 "--redact without --hash-key"
: >"$work/empty-key"
run scan --redact --hash-key "$work/empty-key" "$work/redact.txt"
expect_status 2 "an empty key"
run scan --mask -c "$work/redact.txt"
expect_status 2 "--mask with a report"

finish

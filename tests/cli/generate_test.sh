#!/usr/bin/env bash
# talvenor-cli generate: a seed's fixed stream, uniqueness over a whole
# small space, deliberately invalid numbers that verify agrees with, the
# options' filters, and errors before any output.
source "$(dirname "$0")/lib.sh"

# --- A seed gives a fixed stream: these lines change only when the stream
# does (and then the man page's promise must say from which version).
run generate -n 4 --seed 42
expect_status 0 "seed 42"
expect_out_printf 'V162885464\nD203605727\nG125844970\nH214439153\n' "seed 42, national"
run generate -n 3 --seed 42 --unique
expect_out_printf 'C226419308\nN234961301\nM102702517\n' "seed 42, unique"
run generate -n 3 --seed 42 --kind resident-old --format csv
expect_out_printf 'id\nVB25770931\nDC07211454\nGA51689943\n' "seed 42, old-form resident"
run generate -n 2 --seed 42 --format jsonl
expect_out_printf '{"id":"V162885464"}\n{"id":"D203605727"}\n' "seed 42, jsonl"
run generate -n 1000 --seed 9
cp "$work/out" "$work/first"
run generate -n 1000 --seed 9
cmp -s "$work/first" "$work/out" || fail "the same seed twice gives the same numbers"
run generate -n 1000 --seed 10
cmp -s "$work/first" "$work/out" && fail "another seed gives other numbers"

# --- Plain numbers come one a line with no header, as seq writes them, so
# verify reads them back; a table asked for (--format, --invalid) has its
# header, and --no-header drops it wherever there is one.
"$CLI" generate -n 3 | "$CLI" verify >/dev/null
expect_eq "$?" 0 "generate -n 3 | verify: every line a valid number"
run generate -n 2 --seed 42 --format tsv
expect_out_printf 'id\nV162885464\nD203605727\n' "--format tsv: header"
run generate -n 2 --seed 42 -f csv
expect_out_printf 'id\nV162885464\nD203605727\n' "-f csv: header"
run generate -n 2 --seed 42 -f csv --no-header
expect_out_printf 'V162885464\nD203605727\n' "--no-header: CSV"
run generate -n 2 --seed 42 --no-header
expect_out_printf 'V162885464\nD203605727\n' "--no-header: plain, no header anyway"
run generate -n 2 --seed 42 --invalid 0.5
expect_out_printf 'id\tvalid\treason\nV162885464\ttrue\tok\n\tfalse\tempty\n' "--invalid: header"
run generate -n 2 --seed 42 --invalid 0.5 --no-header
expect_out_printf 'V162885464\ttrue\tok\n\tfalse\tempty\n' "--invalid --no-header"

# --- Every count up to 2^64-1 works or is refused before any output (the
# count of 8192-row blocks used to wrap to 0 near 2^64).
for format in tsv csv jsonl; do
  "$CLI" generate -n 18446744073709551000 --seed 1 --format "$format" --no-header 2>/dev/null |
    head -n 3 | wc -l >"$work/count"
  expect_eq "$(cat "$work/count")" 3 "-n 18446744073709551000 --format $format: rows stream"
done
"$CLI" generate -n 18446744073709551615 --seed 1 --invalid 0 2>/dev/null | head -n 3 | wc -l >"$work/count"
expect_eq "$(cat "$work/count")" 3 "-n 2^64-1 --invalid 0: rows stream"
run generate -n 18446744073709551615 --unique
expect_status 2 "-n 2^64-1 --unique"
expect_eq "$(wc -c <"$work/out")" 0 "-n 2^64-1 --unique: nothing written"
expect_err_has "--count: with unique, these options allow 440000000 distinct numbers, not 18446744073709551615" \
  "-n 2^64-1 --unique: says how many fit"

# --- A place name means the letters still issued (臺北市: A, never Y); a
# retired letter only by its letter.
"$CLI" generate -n 3000 --seed 4 --place 臺北市 --place 臺中市 --place 臺南市 --place 高雄市 |
  cut -c1 | sort -u | tr -d '\n' >"$work/out"
expect_eq "$(cat "$work/out")" "ABDE" "--place: merged places' names give only their issued letters"
"$CLI" generate -n 100 --seed 4 --place Y | cut -c1 | sort -u | tr -d '\n' >"$work/out"
expect_eq "$(cat "$work/out")" "Y" "--place Y: a retired letter by its letter"
"$CLI" generate -n 100 --seed 4 --place 宜蘭 | cut -c1 | sort -u | tr -d '\n' >"$work/out"
expect_eq "$(cat "$work/out")" "G" "--place 宜蘭: the start of one place's name"

# --- Every generated number is valid and of the kind, gender and place
# asked for (verify says so).
"$CLI" generate -n 300 --seed 3 --kind resident --gender female --place 台北市 \
  --category hong-kong-macao >"$work/ids"
"$CLI" verify --format jsonl "$work/ids" >"$work/out"
expect_eq "$?" 0 "generated residents all valid"
expect_eq "$(grep -c '"kind":"resident","gender":"female","letter":"A",.*"category":"hong-kong-macao"' "$work/out")" 300 \
  "resident, female, 台北市 (A only: Y is no longer issued), Hong Kong or Macao"
"$CLI" generate -n 2000 --seed 4 --place b --place 高雄市 | cut -c1 | sort -u >"$work/out"
expect_eq "$(tr -d '\n' <"$work/out")" "BE" "--place: a letter in any case and a name (S no longer issued)"
"$CLI" generate -n 2000 --seed 4 | cut -c1 | sort -u | tr -d '\n' >"$work/out"
expect_eq "$(cat "$work/out")" "ABCDEFGHIJKMNOPQTUVWXZ" "default places: every letter still issued"

# --- --unique walks the whole space without a repeat; more is refused
# before anything is written.
"$CLI" generate -n 1000000 --unique --seed 7 --kind resident --category mainland \
  --place A --gender female | sort -u | wc -l >"$work/count"
expect_eq "$(cat "$work/count")" 1000000 "--unique: a million distinct numbers fill the space"
# The walk is worked out a chunk at a time: any count gives the start of
# the same stream, in every format.
"$CLI" generate -n 120000 --unique --seed 5 | head -n 70000 >"$work/longer"
"$CLI" generate -n 70000 --unique --seed 5 >"$work/shorter"
cmp -s "$work/longer" "$work/shorter" || fail "--unique: 70,000 numbers are the first of 120,000"
"$CLI" generate -n 70000 --unique --seed 5 --format jsonl | sed 's/{"id":"\(.*\)"}/\1/' >"$work/json-ids"
cmp -s "$work/shorter" "$work/json-ids" || fail "--unique: the same numbers as JSON Lines"
# Labelled rows take the walk one number at a time: the same numbers in
# the same order.
"$CLI" generate -n 70000 --unique --seed 5 --invalid 0 --no-header | cut -f 1 >"$work/one-by-one"
cmp -s "$work/shorter" "$work/one-by-one" || fail "--unique: chunks come out in walk order"
# Many chunks, the last one short: the same numbers in the same order.
"$CLI" generate -n 300001 --unique --seed 6 >"$work/ring"
"$CLI" generate -n 300001 --unique --seed 6 --invalid 0 --no-header | cut -f 1 >"$work/one-by-one"
cmp -s "$work/ring" "$work/one-by-one" || fail "--unique: 300,001 numbers in walk order"
# Plain rows come from slabs of ready rows; labelled ones from the rules'
# row stream, the reference every front end shares: the same numbers.
"$CLI" generate -n 20000 --seed 5 --format csv --no-header >"$work/slabs"
"$CLI" generate -n 20000 --seed 5 --invalid 0 --format csv --no-header | cut -d, -f 1 >"$work/stream"
cmp -s "$work/slabs" "$work/stream" || fail "plain rows are the row stream's numbers"
# A write error part-way: status 2, and a message.
"$CLI" generate -n 300000 --unique --seed 5 >/dev/full 2>"$work/err"
expect_eq "$?" 2 "--unique to a full disk: exit status"
grep -q "standard output: No space left on device" "$work/err" ||
  fail "--unique to a full disk: message [$(cat "$work/err")]"
run generate -n 1000001 --unique --seed 7 --kind resident --category mainland --place A --gender female
expect_status 2 "--unique: one too many"
expect_eq "$(wc -c <"$work/out")" 0 "--unique: nothing written before the error"
expect_err_has "--count: with unique, these options allow 1000000 distinct numbers, not 1000001" "--unique: says how many fit"

# --- --invalid: that share invalid, every reason present and labelled;
# verify agrees with each label.
run generate -n 600 --seed 11 --invalid 0.3 --format csv
expect_status 0 "--invalid"
expect_eq "$(head -1 "$work/out")" "id,valid,reason" "--invalid: labelled columns"
expect_eq "$(grep -c ',false,' "$work/out")" 180 "--invalid 0.3: 180 of 600 invalid"
expect_eq "$(tail -n +2 "$work/out" | cut -d, -f3 | sort | uniq -c | awk '{printf "%s=%s ", $2, $1}')" \
  "bad-checksum=30 bad-form=30 bad-letter=30 empty=30 impossible-second=30 ok=420 wrong-length=30 " \
  "--invalid: every reason, evenly"
cp "$work/out" "$work/labelled.csv"
"$CLI" verify --column id --format csv "$work/labelled.csv" | tail -n +2 | cut -d, -f6 >"$work/verdicts"
tail -n +2 "$work/labelled.csv" | cut -d, -f3 >"$work/labels"
cmp -s "$work/labels" "$work/verdicts" || fail "verify agrees with every label: $(diff "$work/labels" "$work/verdicts" | head -5)"
# The impossible second digit is the only fault: the weighted sum holds.
grep ',impossible-second$' "$work/labelled.csv" | cut -d, -f1 >"$work/impossible"
expect_eq "$(awk -v letters=ABCDEFGHJKLMNPQRSTUVXYWZIO '{
    code = index(letters, substr($0, 1, 1)) + 9
    sum = int(code / 10) + 9 * (code % 10)
    for (i = 2; i <= 9; i++) sum += (10 - i) * substr($0, i, 1)
    sum += substr($0, 10, 1)
    if (sum % 10 != 0) bad++
  } END { print NR, bad + 0 }' "$work/impossible")" "30 0" "impossible-second: the checksum still true"
run generate -n 10 --seed 11 --invalid 10% --format jsonl
expect_eq "$(grep -c '"valid":false' "$work/out")" 1 "--invalid 10%"
run generate -n 5 --seed 11 --invalid 0
expect_eq "$(grep -c 'true' "$work/out")" 5 "--invalid 0: labelled, all valid"

# --- Bad options: status 2, a message, no output.
bad() {
  run generate "$@"
  expect_status 2 "generate $*"
  expect_eq "$(wc -c <"$work/out")" 0 "generate $*: no output"
  [[ -n "$err" ]] || fail "generate $*: no message"
}
bad -n 5 --kind alien
bad -n 5 --gender other
bad -n 5 --category foreign
bad -n 5 --kind resident --category nowhere
bad -n 5 --place 火星市
bad -n 5 --place 1
bad -n 5 --invalid 1.5
bad -n 5 --invalid lots
bad --seed 1
bad -n -3
bad -n 5 --format xml
bad -n 5 --unique --invalid 0.1 --place A --gender male --kind resident --category mainland --seed x

# The messages name the option, the text given and what to give instead.
bad_says() {
  local message=$1
  shift
  bad "$@"
  expect_err_has "$message" "generate $*: message"
}
bad_says '--seed: "99999999999999999999" is not a whole number from 0 to 18446744073709551615' \
  -n 5 --seed 99999999999999999999
bad_says '--seed: "-1" is not a whole number from 0 to 18446744073709551615' -n 5 --seed=-1
bad_says '--count: "18446744073709551616" is not a whole number from 0 to 18446744073709551615' \
  -n 18446744073709551616
bad_says '--count: "1e3" is not a whole number' -n 1e3
bad_says '--kind: "alien" is none of national, resident, resident-old' -n 5 --kind alien
bad_says '--gender: "other" is none of male, female, any' -n 5 --gender other
bad_says '--category: national numbers have no category; a category goes with kind resident or resident-old' \
  -n 5 --category foreign
bad_says '--invalid: "1.5" is not a share from 0 to 1 (such as 0.1) or from 0% to 100% (such as 10%)' \
  -n 5 --invalid 1.5
bad_says '--place: no place is named "火星市"; give a letter A-Z or a place name such as 臺北市 (talvenor-cli places lists every letter and name)' \
  -n 5 --place 火星市
bad_says '--place: "台北" matches more than one place: 台北市 (A), 台北縣/新北市 (F); give the whole name or the letter' \
  -n 5 --place 台北
bad_says '--place: "新竹" matches more than one place: 新竹縣 (J), 新竹市 (O)' -n 5 --place 新竹
bad_says '--place: "陽明山管理局" has had no new national numbers since its letter was retired; give the letter Y' \
  -n 5 --place 陽明山管理局

finish

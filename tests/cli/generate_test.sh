#!/usr/bin/env bash
# talvenor-cli generate: a seed's fixed stream, uniqueness over a whole
# small space, deliberately invalid numbers that verify agrees with, the
# options' filters, and errors before any output.
source "$(dirname "$0")/lib.sh"

# --- A seed gives a fixed stream: these lines change only when the stream
# does (and then the man page's promise must say from which version).
run generate -n 4 --seed 42
expect_status 0 "seed 42"
expect_out_printf 'id\nV162885464\nD203605727\nG125844970\nH214439153\n' "seed 42, national"
run generate -n 3 --seed 42 --unique
expect_out_printf 'id\nC226419308\nN234961301\nM102702517\n' "seed 42, unique"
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

# --- Every generated number is valid and of the kind, gender and place
# asked for (verify says so).
"$CLI" generate -n 300 --seed 3 --kind resident --gender female --place 台北市 \
  --category hong-kong-macao | tail -n +2 >"$work/ids"
"$CLI" verify --format jsonl "$work/ids" >"$work/out"
expect_eq "$?" 0 "generated residents all valid"
expect_eq "$(grep -c '"kind":"resident","gender":"female","letter":"A",.*"category":"hong-kong-macao"' "$work/out")" 300 \
  "resident, female, 台北市 (A only: Y is no longer issued), Hong Kong or Macao"
"$CLI" generate -n 2000 --seed 4 --place b --place 高雄市 | tail -n +2 | cut -c1 | sort -u >"$work/out"
expect_eq "$(tr -d '\n' <"$work/out")" "BE" "--place: a letter in any case and a name (S no longer issued)"
"$CLI" generate -n 2000 --seed 4 | tail -n +2 | cut -c1 | sort -u | tr -d '\n' >"$work/out"
expect_eq "$(cat "$work/out")" "ABCDEFGHIJKMNOPQTUVWXZ" "default places: every letter still issued"

# --- --unique walks the whole space without a repeat; more is refused
# before anything is written.
"$CLI" generate -n 1000000 --unique --seed 7 --kind resident --category mainland \
  --place A --gender female | tail -n +2 | sort -u | wc -l >"$work/count"
expect_eq "$(cat "$work/count")" 1000000 "--unique: a million distinct numbers fill the space"
# Stretches of the walk are worked out on two threads: any count gives the
# start of the same stream, in every format.
"$CLI" generate -n 50000 --unique --seed 5 | head -n 40001 >"$work/longer"
"$CLI" generate -n 40000 --unique --seed 5 >"$work/shorter"
cmp -s "$work/longer" "$work/shorter" || fail "--unique: 40,000 numbers are the first of 50,000"
"$CLI" generate -n 40000 --unique --seed 5 --format jsonl | sed 's/{"id":"\(.*\)"}/\1/' >"$work/json-ids"
cmp -s <(tail -n +2 "$work/shorter") "$work/json-ids" || fail "--unique: the same numbers as JSON Lines"
# Labelled rows take the walk one number at a time on one thread: the same
# numbers in the same order.
"$CLI" generate -n 40000 --unique --seed 5 --invalid 0 | cut -f 1 >"$work/one-by-one"
cmp -s "$work/shorter" "$work/one-by-one" || fail "--unique: chunks on two threads come out in walk order"
# A write error part-way stops both threads: status 2, and a message.
"$CLI" generate -n 300000 --unique --seed 5 >/dev/full 2>"$work/err"
expect_eq "$?" 2 "--unique to a full disk: exit status"
grep -q "standard output: No space left on device" "$work/err" ||
  fail "--unique to a full disk: message [$(cat "$work/err")]"
run generate -n 1000001 --unique --seed 7 --kind resident --category mainland --place A --gender female
expect_status 2 "--unique: one too many"
expect_eq "$(wc -c <"$work/out")" 0 "--unique: nothing written before the error"
expect_err_has "these options allow 1,000,000 distinct numbers, not 1,000,001" "--unique: says how many fit"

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

finish

#!/usr/bin/env bash
# talvenor-cli stopped by SIGINT or SIGTERM writes whole rows and exits 130
# or 143; -o FILE puts the output in place only on success; a live pipe
# gets each row as its line comes with --line-buffered.
source "$(dirname "$0")/lib.sh"

# Jobs in the background of their own, so that SIGINT is not ignored in them.
set -m

# wait_for FILE TEXT: up to 10 s for FILE to hold TEXT.
wait_for() {
  for _ in $(seq 100); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# --- A signal while input waits on a pipe: the rows of the lines read,
# nothing of the line not yet whole, status 128 + the signal.
for signal in INT TERM; do
  mkfifo "$work/pipe.$signal"
  (printf 'A123456789\nB12'; sleep 20) >"$work/pipe.$signal" &
  writer=$!
  "$CLI" verify -f jsonl <"$work/pipe.$signal" >"$work/out.$signal" 2>"$work/err" &
  pid=$!
  sleep 1
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  kill "$writer" 2>/dev/null
  expected=130; [[ $signal == TERM ]] && expected=143
  expect_eq "$status" "$expected" "SIG$signal: exit status"
  expect_eq "$(cat "$work/out.$signal")" '{"line":1,"input":"A123456789","id":"A123456789","valid":true,"reason":"ok","position":null,"kind":"national","gender":"male","letter":"A","place":"台北市","current_place":"臺北市","category":null,"notes":[]}' \
    "SIG$signal: the whole row, nothing of the cut line"
done

# A signal in the middle of a large file: every line written is whole.
"$CLI" generate -n 3000000 --seed 3 >"$work/ids"
for signal in INT TERM INT; do
  "$CLI" verify -f jsonl "$work/ids" >"$work/big" 2>/dev/null &
  pid=$!
  sleep 0.3
  kill -"$signal" "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  # Stopped before its first row (a slow start on a busy machine) it has
  # written nothing, which is whole too.
  if ((status >= 128)) && [[ -s "$work/big" ]]; then
    expect_eq "$(tail -c 1 "$work/big" | od -An -c | tr -d ' ')" '\n' "SIG$signal in bulk: ends with a whole line"
    expect_eq "$(grep -cv '}$' "$work/big")" 0 "SIG$signal in bulk: every line whole"
  fi
done

# --- -o FILE: written beside FILE, renamed into place only on success.
printf 'old\n' >"$work/result.tsv"
run verify -o "$work/result.tsv" "$work/ids"
expect_status 0 "-o: done"
expect_eq "$(wc -l <"$work/result.tsv")" 3000001 "-o: the rows in FILE"
expect_eq "$out" "" "-o: nothing on standard output"
expect_eq "$(ls -A "$work" | grep -c '^\.result')" 0 "-o: no temporary file left"
printf 'old\n' >"$work/result.tsv"
run verify -o "$work/result.tsv" "$work/ids" "$work/missing"
expect_status 2 "-o, an input missing"
expect_eq "$(cat "$work/result.tsv")" "old" "-o after an error: FILE as it was"
expect_eq "$(ls -A "$work" | grep -c '^\.result')" 0 "-o after an error: no temporary file left"
mkfifo "$work/pipe.o"
(printf 'A123456789\n'; sleep 20) >"$work/pipe.o" &
writer=$!
"$CLI" verify -o "$work/result.tsv" <"$work/pipe.o" 2>/dev/null &
pid=$!
sleep 1
kill -TERM "$pid"
wait "$pid"
status=$?
kill "$writer" 2>/dev/null
expect_eq "$status" 143 "-o, SIGTERM: status"
expect_eq "$(cat "$work/result.tsv")" "old" "-o after SIGTERM: FILE as it was"
expect_eq "$(ls -A "$work" | grep -c '^\.result')" 0 "-o after SIGTERM: no temporary file left"
run generate -n 3 --seed 1 -o "$work/three"
expect_eq "$(wc -l <"$work/three")" 3 "generate -o"

# --- Live pipes: with --line-buffered each row comes as its line does.
for command in "verify --line-buffered" "verify -c 1 --line-buffered" \
               "scan --mask --line-buffered" "scan --line-buffered"; do
  mkfifo "$work/live"
  (printf 'no A123456789\n'; sleep 20) >"$work/live" &
  writer=$!
  "$CLI" $command <"$work/live" >"$work/live.out" 2>/dev/null &
  pid=$!
  wait_for "$work/live.out" 'A12' || fail "$command: nothing written while the pipe stays open"
  kill "$writer" "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$work/live"
done

finish

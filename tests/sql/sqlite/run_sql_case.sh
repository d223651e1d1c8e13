#!/usr/bin/env bash
# Runs one SQL file through the real sqlite3 shell with the module loaded
# and compares all it prints, error messages included, with the expected
# output.
#   run_sql_case.sh SQLITE3 MODULE CASE.sql CASE.expected
# MODULE is the module's path without ".so", as `.load` takes it.
set -euo pipefail
shell=$1 module=$2 sql=$3 expected=$4

actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
# Some cases expect an error, so the shell's exit status says nothing; the
# comparison is the verdict. -init /dev/null keeps ~/.sqliterc out.
"$shell" -batch -init /dev/null -header -nullvalue NULL \
  -cmd ".load $module" :memory: <"$sql" >"$actual" 2>&1 || true
diff -u "$expected" "$actual"

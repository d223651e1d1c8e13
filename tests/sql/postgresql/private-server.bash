# A private PostgreSQL server with the built extension installed, for the
# SQL tests, the benchmark and the memory check. Source it, then:
#
#   pg_private_start BUILD_DIR PG_CONFIG WORK_DIR [-c name=value ...]
#   pg_psql [psql arguments]      # as the superuser "postgres"
#   pg_private_stop               # also run by pg_private_cleanup
#   pg_private_restart            # starts a stopped server again
#
# The server is Debian's, its data directory in WORK_DIR, listening on a
# free port of 127.0.0.1 and on a socket in WORK_DIR. The extension comes
# from `cmake --install --component PostgreSQL` into a private tree beside a
# copy of the postgres binary: the server finds its extension and library
# directories relative to its own executable, so nothing outside WORK_DIR
# changes and root is not needed. Under root, the server and psql run as
# `nobody`. With PG_SERVER_WRAPPER (an array, e.g. valgrind and its
# options) set, the server runs under that program.
#
# pg_private_start returns 77 when the server's programs are missing.

PG_PORT=
PG_WORK=
PG_DATA=
PG_BINDIR=
PG_RUN_AS=()
PG_SERVER_LOG=
PG_SERVER_OPTIONS=()
pg_server_started=false

# Runs a command as the server's user.
pg_as_owner() {
  "${PG_RUN_AS[@]}" "$@"
}

pg_private_start() {
  local build_dir pg_config pkglibdir sharedir root postgres program
  build_dir=$(realpath "$1") pg_config=$2 PG_WORK=$(realpath "$3")
  shift 3
  PG_BINDIR=$("$pg_config" --bindir)
  pkglibdir=$("$pg_config" --pkglibdir)
  sharedir=$("$pg_config" --sharedir)
  for program in initdb pg_ctl pg_isready postgres psql; do
    if [[ ! -x $PG_BINDIR/$program ]]; then
      echo "SKIP: $PG_BINDIR/$program is missing; install postgresql-15 (scripts/install-deps postgresql)"
      return 77
    fi
  done
  PG_DATA=$PG_WORK/data
  PG_SERVER_LOG=$PG_WORK/server.log
  root=$PG_WORK/root
  postgres=$root$PG_BINDIR/postgres
  PG_RUN_AS=()
  if [[ $(id -u) -eq 0 ]]; then
    PG_RUN_AS=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
  fi

  # The private tree: our files installed under $root, the server binary
  # copied (not linked: it resolves links to find its home), every other
  # file of the system's library and extension directories linked.
  DESTDIR=$root cmake --install "$build_dir" --component PostgreSQL >/dev/null
  mkdir -p "$root$PG_BINDIR" "$root$pkglibdir" "$root$sharedir/extension"
  cp "$PG_BINDIR/postgres" "$postgres"
  pg_link_missing "$pkglibdir" "$root$pkglibdir"
  pg_link_missing "$sharedir" "$root$sharedir"
  pg_link_missing "$sharedir/extension" "$root$sharedir/extension"
  if [[ ! -f $root$pkglibdir/talvenor.so || ! -f $root$sharedir/extension/talvenor.control ]]; then
    echo "FAIL: cmake --install did not lay out talvenor.so and talvenor.control"
    return 1
  fi
  if [[ $(id -u) -eq 0 ]]; then
    chown -R "$(id -u nobody):$(id -g nobody)" "$PG_WORK"
  fi

  if ! (cd "$PG_WORK" && pg_as_owner "$PG_BINDIR/initdb" -D "$PG_DATA" -U postgres \
        -A trust --no-locale -E UTF8 --no-sync) >"$PG_WORK/initdb.log" 2>&1; then
    cat "$PG_WORK/initdb.log"
    return 1
  fi

  # A free port: a few random ones are tried until the server starts.
  local attempt options
  for attempt in 1 2 3 4 5 6 7 8; do
    PG_PORT=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$PG_PORT") 2>/dev/null && continue
    options=(-p "$PG_PORT" -k "$PG_WORK" -c listen_addresses=127.0.0.1
             -c fsync=off -c synchronous_commit=off -c full_page_writes=off
             -c max_wal_size=4GB "$@")
    PG_SERVER_OPTIONS=("${options[@]}")
    if [[ ${#PG_SERVER_WRAPPER[@]} -eq 0 ]]; then
      if pg_private_restart; then
        return 0
      fi
    else
      (cd "$PG_WORK" && exec "${PG_RUN_AS[@]}" "${PG_SERVER_WRAPPER[@]}" "$postgres" \
         -D "$PG_DATA" "${options[@]}") >>"$PG_SERVER_LOG" 2>&1 &
      pg_server_started=true
      if pg_wait_ready 300; then
        return 0
      fi
      pg_private_stop
    fi
  done
  echo "FAIL: the server did not start"
  cat "$PG_SERVER_LOG"
  return 1
}

# Starts the server of pg_private_start again, with the same options, after
# pg_private_stop.
pg_private_restart() {
  (cd "$PG_WORK" && pg_as_owner "$PG_BINDIR/pg_ctl" -D "$PG_DATA" \
     -p "$PG_WORK/root$PG_BINDIR/postgres" -l "$PG_SERVER_LOG" -w -t 60 \
     -o "${PG_SERVER_OPTIONS[*]}" start) >/dev/null || return 1
  pg_server_started=true
}

# Whether the server accepts connections within $1 seconds.
pg_wait_ready() {
  local waited
  for ((waited = 0; waited < $1; waited++)); do
    "$PG_BINDIR/pg_isready" -q -h "$PG_WORK" -p "$PG_PORT" && return 0
    sleep 1
  done
  return 1
}

pg_link_missing() {  # links each entry of $1 into $2 unless $2 has it
  local entry
  for entry in "$1"/*; do
    [[ -e $2/${entry##*/} ]] || ln -s "$entry" "$2/${entry##*/}"
  done
}

pg_psql() {
  # From the server's own folder: the caller's may be closed to its owner
  # (a checkout under /root), and psql reports that in every result.
  (cd "$PG_WORK" && pg_as_owner "$PG_BINDIR/psql" -X -h "$PG_WORK" -p "$PG_PORT" -U postgres "$@")
}

# Stops the server (a fast shutdown: sessions end, backends exit cleanly).
pg_private_stop() {
  if $pg_server_started; then
    (cd "$PG_WORK" && pg_as_owner "$PG_BINDIR/pg_ctl" -D "$PG_DATA" -m fast -w -t 300 stop) \
      >/dev/null 2>&1 || true
    pg_server_started=false
  fi
}

# For `trap pg_private_cleanup EXIT`: stops the server, removes WORK_DIR.
pg_private_cleanup() {
  pg_private_stop
  if [[ -n $PG_WORK ]]; then
    rm -rf "$PG_WORK"
  fi
}

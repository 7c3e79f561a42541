#!/usr/bin/env bash
# Starts a private PostgreSQL cluster on 127.0.0.1 for the database tests and prints the
# environment that points the tests at it (use with eval). Trust authentication on loopback
# only, so no password exists anywhere. Reuses a cluster that is already running.
set -euo pipefail
port=${CAT44_PG_PORT:-54329}
dir=${CAT44_PG_DIR:-/tmp/cat44-pg}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "echo 'PostgreSQL is not installed: its database tests will be skipped' >&2"
  exit 0
fi
run_as() { if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/sh -c "$*"; else sh -c "$*"; fi; }
if ! run_as "$bin/pg_ctl -D $dir status" >/dev/null 2>&1; then
  rm -rf "$dir"
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  run_as "$bin/initdb -D $dir -A trust -U postgres -E UTF8 --locale=C.UTF-8" >/dev/null
  run_as "$bin/pg_ctl -D $dir -l $dir/log -w -o '-p $port -k /tmp -c listen_addresses=127.0.0.1' start" >/dev/null
  run_as "$bin/createdb -h 127.0.0.1 -p $port -U postgres cat44_test"
fi
echo "export CAT44_PG_HOST=127.0.0.1 CAT44_PG_PORT=$port CAT44_PG_USER=postgres CAT44_PG_DB=cat44_test"

#!/usr/bin/env bash
# The handler on the PostgreSQL store beside the handler on the local store, on the same generated
# objects and the same four pages as run.sh: medians of whole-process runs, and their ratios to the
# local store. Asserts nothing.
#
# usage: bench/molb/run-server.sh [BUILD_DIR]      (default: build)
#   COUNT=1000000   objects to generate       RUNS=31   timed runs per case
#   DBSCOUT_TEST_PG=postgresql://ADMIN:PASSWORD@HOST:PORT/postgres   the server (its superuser);
#                   without it the script runs itself beside a throw-away cluster
#                   (scripts/with-test-postgres), which it then removes
#   BENCH_DIR=...   where the local store goes (default: a new folder, removed afterwards; an
#                   existing store of the right size there is reused, and so is the server's)
#
# Columns: local = the local store without users (as run.sh); owner = the server store as its
# owner (SCRAM login, TLS, no row-level security); user = as a molb user (SCRAM login, TLS,
# row-level security and the catalog view).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DBSCOUT_TEST_PG:-}" ]; then
  exec "$here/../../scripts/with-test-postgres" "$0" "$@"
fi

build=${1:-build}
handler=$build/handlers/molb/molb-handler
admin=$build/handlers/molb/molb-admin
for program in "$handler" "$admin"; do
  [ -x "$program" ] || { echo "run-server.sh: $program is missing; build molb-handler and molb-admin" >&2; exit 1; }
done

count=${COUNT:-1000000}
runs=${RUNS:-31}
if [ -n "${BENCH_DIR:-}" ]; then
  export XDG_DATA_HOME=$BENCH_DIR
else
  export XDG_DATA_HOME=$(mktemp -d /tmp/molb-bench.XXXXXX)
  trap 'rm -rf "$XDG_DATA_HOME"' EXIT
fi

# postgresql://ADMIN:PASSWORD@HOST:PORT/postgres
credentials=${DBSCOUT_TEST_PG#postgresql://}
credentials=${credentials%%@*}
owner=${credentials%%:*}
ownerPassword=${credentials#*:}
server=${DBSCOUT_TEST_PG#*@}
server=${server%%/*}
target=${DBSCOUT_TEST_PG%/*}/bench

# Fills a store named by molb-admin's target with count objects and a subset of every hundredth.
fill() {
  "$admin" init "$1" >/dev/null
  local start=${EPOCHREALTIME/./}
  "$admin" generate "$1" --count "$count" >/dev/null
  echo "generate $count objects into $2: $(((${EPOCHREALTIME/./} - start) / 1000)) ms"
  mapfile -t ids < <(seq 1 100 "$count")
  "$admin" subset add "$1" every100 --kind dnarna "${ids[@]}" >/dev/null
}

store=$XDG_DATA_HOME/molb/bench.sqlite
if [ ! -f "$store" ] || [ "$(sqlite3 "$store" 'SELECT object_count FROM kinds WHERE kind = 1')" != "$count" ]; then
  rm -f "$store" "$store-wal" "$store-shm"
  fill bench "the local store"
fi
if [ "$(psql -XAtq "$target" -c 'SELECT object_count FROM kinds WHERE kind = 1' 2>/dev/null)" != "$count" ]; then
  psql -Xq "${target%/*}/postgres" -c 'DROP DATABASE IF EXISTS bench WITH (FORCE)'
  fill "$target" "the server store"
  psql -Xq "$target" -c 'VACUUM ANALYZE'
fi
echo "bench-pw" | "$admin" user add "$target" benchuser >/dev/null 2>&1 || true

deep=$((count - 100))
# names: the subset names alone, no objects: what starting, logging in and answering cost.
declare -A page=(
  [names]="?writable=yes"
  [first]="?start=0&page=100&query=MAIN"
  [deep]="?start=$deep&page=100&query=MAIN"
  [subset]="?start=0&page=100&query=every100"
  [search]="?start=0&page=100&query=kinase"
)
local_url() { echo "molb://local/bench/dnarna/${page[$1]}"; }
owner_url() { echo "molb://$server/bench/dnarna/${page[$1]}&user=$owner&pass=$ownerPassword"; }
user_url() { echo "molb://$server/bench/dnarna/${page[$1]}&user=benchuser&pass=bench-pw"; }

# Median wall time in microseconds of RUNS runs of the handler for a URL (after one warm-up run).
median() {
  "$handler" "$1" >/dev/null
  local times=() start
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}
    "$handler" "$1" >/dev/null
    times+=($((${EPOCHREALTIME/./} - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Every case must answer a full page before its time means anything.
for name in first deep subset search; do
  for column in local owner user; do
    url=$("${column}_url" "$name")
    rows=$("$handler" "$url" | grep -c '<tr><td><a id="[0-9]' || true)
    [ "$rows" -eq 100 ] || { echo "run-server.sh: $name ($column) gave $rows rows, not 100" >&2; exit 1; }
  done
done

printf '%-8s %10s %10s %10s %12s %12s\n' case local_us owner_us user_us owner/local user/local
for name in names first deep subset search; do
  l=$(median "$(local_url "$name")")
  o=$(median "$(owner_url "$name")")
  u=$(median "$(user_url "$name")")
  awk -v n="$name" -v l="$l" -v o="$o" -v u="$u" \
    'BEGIN { printf "%-8s %10d %10d %10d %12.2f %12.2f\n", n, l, o, u, o / l, u / l }'
done

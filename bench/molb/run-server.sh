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
#                   existing store of the right size there is reused, and so is the server's,
#                   the database bench_COUNT)
#
# Columns: local = the local store without users (as run.sh); owner = the server store as its
# owner (SCRAM login, TLS, no row-level security); user = as a molb user (SCRAM login, TLS,
# row-level security and the catalog view). The three run in turn, so that all three see the same
# load. A second table gives the ratios against their targets.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DBSCOUT_TEST_PG:-}" ]; then
  exec "$here/../../scripts/with-test-postgres" "$0" "$@"
fi

. "$here/bench-setup.sh"
molb_bench_setup run-server.sh "${1:-build}"

runs=${RUNS:-31}

# postgresql://ADMIN:PASSWORD@HOST:PORT/postgres
credentials=${DBSCOUT_TEST_PG#postgresql://}
credentials=${credentials%%@*}
owner=${credentials%%:*}
ownerPassword=${credentials#*:}
server=${DBSCOUT_TEST_PG#*@}
server=${server%%/*}
count=${COUNT:-1000000}
database=bench_$count
target=${DBSCOUT_TEST_PG%/*}/$database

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
  psql -Xq "${target%/*}/postgres" -c "DROP DATABASE IF EXISTS $database WITH (FORCE)"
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
owner_url() { echo "molb://$server/$database/dnarna/${page[$1]}&user=$owner&pass=$ownerPassword"; }
user_url() { echo "molb://$server/$database/dnarna/${page[$1]}&user=benchuser&pass=bench-pw"; }

# Wall time in microseconds of one run of the handler for a URL.
timed() {
  local start=${EPOCHREALTIME/./}
  "$handler" "$1" >/dev/null
  echo $((${EPOCHREALTIME/./} - start))
}
middle() { printf '%s\n' "$@" | sort -n | sed -n "$(((runs + 1) / 2))p"; }

# Every case must answer a full page before its time means anything.
for name in first deep subset search; do
  for column in local owner user; do
    url=$("${column}_url" "$name")
    rows=$("$handler" "$url" | grep -c '<tr><td><a id="[0-9]' || true)
    [ "$rows" -eq 100 ] || { echo "run-server.sh: $name ($column) gave $rows rows, not 100" >&2; exit 1; }
  done
done

# Medians of RUNS turns of the three columns (after one warm-up turn).
declare -A ratio
printf '%-8s %10s %10s %10s %12s %12s\n' case local_us owner_us user_us owner/local user/local
for name in names first deep subset search; do
  locals=() owners=() users=()
  for ((i = -1; i < runs; i++)); do
    l=$(timed "$(local_url "$name")")
    o=$(timed "$(owner_url "$name")")
    u=$(timed "$(user_url "$name")")
    ((i < 0)) || { locals+=("$l"); owners+=("$o"); users+=("$u"); }
  done
  l=$(middle "${locals[@]}") o=$(middle "${owners[@]}") u=$(middle "${users[@]}")
  ratio[$name]=$(awk -v l="$l" -v o="$o" -v u="$u" 'BEGIN { printf "%.2f %.2f", o / l, u / l }')
  awk -v n="$name" -v l="$l" -v o="$o" -v u="$u" \
    'BEGIN { printf "%-8s %10d %10d %10d %12.2f %12.2f\n", n, l, o, u, o / l, u / l }'
done

# The server store's figures against their targets (owner / user where both are given).
echo
printf '%-44s %-18s %-8s %s\n' figure "server/local" target met
target() { # figure, target, ratios...
  local figure=$1 limit=$2
  shift 2
  awk -v f="$figure" -v t="$limit" -v r="$*" 'BEGIN {
    n = split(r, v, " "); met = "yes"; shown = ""
    for (i = 1; i <= n; i++) { if (v[i] > t) met = "no"; shown = shown (i > 1 ? " / " : "") v[i] }
    printf "%-44s %-18s %-8s %s\n", f, shown, "<= " t, met }'
}
target "search \"kinase\", owner" 1.5 "${ratio[search]% *}"
target "search \"kinase\", user (row-level security)" 1.5 "${ratio[search]#* }"
target "subset names, owner / user" 1.2 ${ratio[names]}
target "first page, owner / user" 1.2 ${ratio[first]}
target "deep page, owner / user" 1.2 ${ratio[deep]}
target "subset page, owner / user" 1.2 ${ratio[subset]}

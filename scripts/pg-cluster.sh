#!/usr/bin/env bash
# pg-cluster.sh start FOLDER PORT | stop FOLDER
# A throwaway PostgreSQL cluster for the tests: made in FOLDER, owned by an
# unprivileged user (the server refuses to run as root), listening on
# 127.0.0.1:PORT only, with trust authentication for the user "qvb".
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "pg-cluster.sh: PostgreSQL is not installed" >&2; exit 1; }
folder=$2
# As root the cluster belongs to the postgres user that the Debian package creates.
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case $1 in
start)
  port=$3
  mkdir -p "$folder"
  [ "$(id -u)" = 0 ] && chown postgres: "$folder"
  as_owner "$bin/initdb" -D "$folder/data" -U qvb -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
    -o "-p $port -k $folder -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
  ;;
stop)
  [ -d "$folder/data" ] && as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null || true
  rm -rf "$folder"
  ;;
*) echo "usage: pg-cluster.sh start FOLDER PORT | stop FOLDER" >&2; exit 2 ;;
esac

#!/bin/bash
# A throw-away PostgreSQL server for the tests: "start DIR" makes a cluster
# in DIR (initdb, no durability wanted), starts it on a Unix socket in DIR
# only (no TCP port) and prints its URL; "stop DIR" stops it. initdb
# refuses to run as root: as root the server runs as the user "nobody".
# Exit status 77: no PostgreSQL server programs here, or no such user.
set -euo pipefail
action="$1"
dir="$2"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "postgres_server: no initdb under /usr/lib/postgresql/*/bin (Debian's postgresql)" >&2
    exit 77
fi
as=()
if [ "$(id -u)" -eq 0 ]; then
    if ! id nobody >/dev/null 2>&1; then
        echo "postgres_server: running as root and there is no user \"nobody\" to run initdb" >&2
        exit 77
    fi
    as=(runuser -u nobody --)
fi
case "$action" in
    start)
        mkdir -p "$dir"
        [ ${#as[@]} -gt 0 ] && chown nobody "$dir"
        "${as[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync -E UTF8 \
            --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
            -o "-k $dir -c listen_addresses= -F -c max_connections=40" start >/dev/null ||
            { cat "$dir/server.log" >&2; exit 1; }
        echo "postgresql:///postgres?host=$dir&user=postgres"
        ;;
    stop)
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
        ;;
    *)
        echo "usage: postgres_server.sh start|stop DIR" >&2
        exit 2
        ;;
esac

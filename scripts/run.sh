#!/usr/bin/env bash
# Installs what is missing, builds, starts the application server on its
# embedded database and then the Library Administrator client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
data="${TAMBERLO_DATA:-$HOME/.local/share/tamberlo-server}"
port="${TAMBERLO_PORT:-1230}"
build/app/tamberlo-server --port "$port" --data "$data" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
build/app/tamberlo-admin

#!/usr/bin/env bash
# Installs what is missing, builds the client and the sample, serves the sample on loopback and starts the client with
# the given options. --build-only stops after building.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
source scripts/common.sh

install_packages
build default tavrine
sample/generator/generate.py build/sample-sources
build/bin/tavrine-content build build/sample-sources build/sample --packaged sample/packaged
[[ $* != --build-only ]] || exit 0

settings=$(mktemp)
exec {server_output}< <(exec build/bin/tavrine-content serve build/sample --port 0)
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$settings"' EXIT
read -r -u "$server_output" query_url
printf '{"queryUrl": "%s", "reportUrl": "%s"}\n' "$query_url" "${query_url%/query}/profile/report" >"$settings"

# Of two equal options the later holds, so the caller's come last.
options=(--settings "$settings")
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: running headless. The last frame goes to build/screenshot.png unless --screenshot says otherwise."
  options+=(--headless --frames 500 --screenshot "$PWD/build/screenshot.png")
fi
client=$PWD/build/bin/tavrine
cd "$caller"
"$client" "${options[@]}" "$@"

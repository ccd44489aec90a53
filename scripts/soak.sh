#!/usr/bin/env bash
# Plays the sample for a long run in a virtual display: RESTARTS presses of its Restart button, and the server killed
# and started again half-way. Prints the client's resident memory each time it has entered the scene, and fails when
# the client exits other than with 0 or logs an error that it does not write on purpose.
# usage: scripts/soak.sh [FRAMES [RESTARTS]]    after ./run.sh --build-only
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-20000}
restarts=${2:-10}
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

read -r port game_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')

start_server() {
  build/bin/tavrine-content serve build/sample --port "$port" --game-port "$game_port" >>"$work/server.log" 2>&1 &
  server=$!
  pids+=("$server")
}

# wait_for TEXT COUNT: until the client has written TEXT COUNT times; fails if it has ended first.
wait_for() {
  until (($(grep -c -- "$1" "$work/client.log") >= $2)); do
    if ! kill -0 "$client" 2>/dev/null; then
      echo "The client ended before it wrote \"$1\" $2 times; give it more frames." >&2
      exit 1
    fi
    sleep 0.5
  done
}

resident() { awk '/VmRSS/ {printf "%.0f MiB", $2 / 1024}' "/proc/$client/status"; }

Xvfb -displayfd 3 -screen 0 667x375x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
until [[ -s $work/display ]]; do sleep 0.1; done
export DISPLAY=:$(<"$work/display") SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

start_server
printf '{"queryUrl": "http://127.0.0.1:%s/query"}\n' "$port" >"$work/settings.json"
until grep -q /query "$work/server.log"; do sleep 0.1; done

build/bin/tavrine --size 667x375 --data-dir "$work/data" --settings "$work/settings.json" --frames "$frames" \
  >"$work/client.log" 2>&1 &
client=$!
pids+=("$client")

# Each visit, the server tells of its four villagers.
here=0
for ((visit = 1; visit <= restarts + 1; ++visit)); do
  wait_for "is in the meadow" "$visit"
  wait_for "is here" $((here += 4))
  echo "visit $visit: $(resident)"
  ((visit <= restarts)) || break
  # The server goes before the click, so that no download of the click's sound is cut: that fails, as it should.
  if ((visit == restarts / 2)); then
    kill "$server"
    wait_for "The server has gone" 1
    start_server
    wait_for "is here" $((here += 4))
    echo "server restarted: $(resident)"
  fi
  xdotool mousemove 200 235 click 1
  xdotool mousemove 612 25 click 1
done

echo "Playing on until frame $frames"
latest=none
while last=$(resident 2>/dev/null) && [[ -n $last ]]; do
  latest=$last
  sleep 2
done
echo "last reading: $latest"
set +e
wait "$client"
outcome=$?
set -e
# The client writes these steps of its start at error level on purpose.
unexpected=$(grep -E '^(Error|Exception)' "$work/client.log" | grep -vE 'Initialize|RequestQueryUrl|Socket. Connect:' || true)
echo "exit $outcome, $(grep -c '^Error' "$work/client.log") error lines, $(grep -c . <<<"$unexpected" || true) unexpected"
[[ -z $unexpected ]] || { echo "$unexpected" | sort | uniq -c | sort -rn | head -20; exit 1; }
((outcome == 0))

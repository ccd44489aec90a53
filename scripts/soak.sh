#!/usr/bin/env bash
# Plays the sample for a long run in a virtual display, with profiling on: RESTARTS presses of its Restart button, and
# the server killed and started again half-way. On each visit it walks, unfolds the profile panel, opens the bag (and
# closes it again but on every fourth visit, so that some restarts find it open) and folds the panel again; one visit
# waits out the dry spell, so that a restart comes in the rain. The first visit on a new device plays the intro
# cutscene. Prints the client's resident memory each time it has entered the scene, and fails when the client exits
# other than with 0 or logs an error that it does not write on purpose.
# usage: scripts/soak.sh [FRAMES [RESTARTS]]    after ./run.sh --build-only
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-30000}
restarts=${2:-15}
work=$(mktemp -d)
pids=()
# The client's log stays in build/soak-client.log.
trap 'cp "$work/client.log" build/soak-client.log 2>/dev/null; kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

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

# In pixels from the top left of the 667 x 375 screen.
click() { xdotool mousemove "$1" "$2" click 1; }
walk() { click 200 235; }
restart() { click 612 25; }
open_bag() { click 612 325; }
close_bag() { click 528 55; }
toggle_profile() { click 6 6; }

Xvfb -displayfd 3 -screen 0 667x375x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
until [[ -s $work/display ]]; do sleep 0.1; done
export DISPLAY=:$(<"$work/display") SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

start_server
printf '{"queryUrl": "http://127.0.0.1:%s/query", "useProfile": true}\n' "$port" >"$work/settings.json"
until grep -q /query "$work/server.log"; do sleep 0.1; done

build/bin/tavrine --size 667x375 --data-dir "$work/data" --settings "$work/settings.json" --frames "$frames" \
  >"$work/client.log" 2>&1 &
client=$!
pids+=("$client")

# Each visit, the server tells of its four villagers.
here=0
bags=0
later=()
for ((visit = 1; visit <= restarts + 1; ++visit)); do
  wait_for "is in the meadow" "$visit"
  wait_for "is here" $((here += 4))
  reading=$(resident)
  echo "visit $visit: $reading"
  ((visit == 1)) && first=$reading || later+=("${reading% MiB}")
  ((visit <= restarts)) || break
  # The unfolded panel covers the left of the screen, where the walk goes.
  walk
  toggle_profile
  open_bag
  wait_for "The bag is open" $((bags += 1))
  ((visit % 4 == 0)) || close_bag
  toggle_profile
  # The rain comes after 20 seconds of dry weather in the scene.
  if ((visit == restarts / 2 + 2)); then
    sleep 30
    echo "in the rain: $(resident)"
  fi
  # The server goes before the click, so that no download of the click's sound is cut: that fails, as it should.
  if ((visit == restarts / 2)); then
    kill "$server"
    wait_for "The server has gone" 1
    start_server
    wait_for "is here" $((here += 4))
    echo "server restarted: $(resident)"
  fi
  restart
done

echo "Playing on until frame $frames"
latest=none
while last=$(resident 2>/dev/null) && [[ -n $last ]]; do
  latest=$last
  sleep 2
done
echo "last reading: $latest"
echo "resident memory: $first on the first visit, $(printf '%s\n' "${later[@]}" | sort -n | sed -n '1p;$p' |
  paste -sd' ' | awk '{printf "%s to %s MiB", $1, $2}') over the other visits, $latest at the end"
set +e
wait "$client"
outcome=$?
set -e
# The client writes these steps of its start at error level on purpose.
# So does profiling: that it is on, and the asset checks that it switches on.
expected='Initialize|RequestQueryUrl|Socket. Connect:|Profile模式|WebGLAliasAtlas. 必须收集处理'
unexpected=$(grep -E '^(Error|Exception)' "$work/client.log" | grep -vE "$expected" || true)
echo "exit $outcome, $(grep -c '^Error' "$work/client.log") error lines, $(grep -c . <<<"$unexpected" || true) unexpected"
[[ -z $unexpected ]] || { echo "$unexpected" | sort | uniq -c | sort -rn | head -20; exit 1; }
((outcome == 0))

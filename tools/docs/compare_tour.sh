#!/usr/bin/env bash
# Plays the tour (tests/e2e/tour.txt) headless at 1280x720 and 2560x1600 and compares every
# screenshot byte for byte: a refactor that changes no behaviour changes no pixel.
#
#   tools/docs/compare_tour.sh GAME_A GAME_B           # two builds, e.g. main's and a branch's
#   tools/docs/compare_tour.sh GAME --kept DIR         # one build against kept shots:
#                                                      #   DIR-1280x720/ and DIR-2560x1600/
#   tools/docs/compare_tour.sh GAME --keep DIR         # one build's shots into those folders
#
# Lists every screenshot that differs or is missing on either side and exits 1 if any does;
# the shots stay in a temporary folder, printed at the end. Each size takes about half a minute.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
sizes=(1280x720 2560x1600)

usage() { echo "usage: $0 GAME_A GAME_B | GAME --kept DIR | GAME --keep DIR" >&2; exit 2; }
[ $# -eq 2 ] || [ $# -eq 3 ] || usage

play() { # play GAME SIZE OUT: the tour at SIZE, its screenshots into OUT
  local data
  data="$(mktemp -d)"
  mkdir -p "$3"
  "$1" --headless --no-ads --seed 3 --data-dir "$data" --size "$2" \
    --script "$root/tests/e2e/tour.txt" --screenshots "$3" >"$3.log" 2>&1 || {
    echo "compare_tour: $1 at $2 failed; see $3.log" >&2
    rm -rf "$data"
    return 1
  }
  rm -rf "$data"
}

work="$(mktemp -d)"
a="$1" mode=builds b=""
if [ $# -eq 3 ]; then
  case "$2" in
    --kept) mode=kept ;;
    --keep) mode=keep ;;
    *) usage ;;
  esac
  b="$3"
else
  b="$2"
fi

differ=0
for size in "${sizes[@]}"; do
  if [ "$mode" = keep ]; then
    play "$a" "$size" "$b-$size"
    echo "compare_tour: $size: $(ls "$b-$size"/*.png | wc -l) shots kept in $b-$size"
    continue
  fi
  play "$a" "$size" "$work/a-$size"
  if [ "$mode" = kept ]; then
    other="$b-$size"
    [ -d "$other" ] || { echo "compare_tour: no kept shots in $other" >&2; exit 2; }
  else
    other="$work/b-$size"
    play "$b" "$size" "$other"
  fi
  count=0 bad=0
  # Every name on either side, so that a missing or an extra shot counts as a difference.
  while IFS= read -r name; do
    count=$((count + 1))
    if [ ! -f "$work/a-$size/$name" ] || [ ! -f "$other/$name" ]; then
      echo "compare_tour: $size: $name only on one side"
      bad=$((bad + 1))
    elif ! cmp -s "$work/a-$size/$name" "$other/$name"; then
      echo "compare_tour: $size: $name differs"
      bad=$((bad + 1))
    fi
  done < <( (cd "$work/a-$size" && ls -- *.png; cd "$other" && ls -- *.png) | sort -u)
  echo "compare_tour: $size: $count shots, $bad differ"
  [ "$bad" -eq 0 ] || differ=1
done
[ "$mode" = keep ] || echo "compare_tour: shots in $work"
exit "$differ"

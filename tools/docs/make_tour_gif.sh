#!/usr/bin/env bash
# Turns the tour's screenshots into docs/tour.gif, the animated picture at the top of the README.
#
#   tools/docs/make_tour_gif.sh                 # plays tests/e2e/tour.txt headless, then makes the GIF
#   tools/docs/make_tour_gif.sh SHOTS [OUT]     # makes the GIF from SHOTS/tour-*.png
#
# Needs the built game (build/sparkle-spa, from ./spa play or ./spa test) and ffmpeg, which no
# command of ./spa needs: on Debian or Ubuntu, `sudo apt-get install ffmpeg`.
# The GIF is 480 px wide, four tour frames a second, one shared palette; it must stay within 3 MB.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${2:-$root/docs/tour.gif}"
max_bytes=$((3 * 1024 * 1024))

command -v ffmpeg >/dev/null || { echo "make_tour_gif: ffmpeg is missing (sudo apt-get install ffmpeg)" >&2; exit 1; }

if [[ $# -ge 1 ]]; then
  shots="$1"
else
  game="$root/build/sparkle-spa"
  [[ -x "$game" ]] || { echo "make_tour_gif: build the game first (./spa test)" >&2; exit 1; }
  shots="$(mktemp -d)"
  data="$(mktemp -d)"
  trap 'rm -rf "$shots" "$data"' EXIT
  "$game" --headless --no-ads --seed 3 --data-dir "$data" --script "$root/tests/e2e/tour.txt" --screenshots "$shots" 2>/dev/null
fi

compgen -G "$shots/tour-*.png" >/dev/null || { echo "make_tour_gif: no tour-*.png in $shots" >&2; exit 1; }

ffmpeg -loglevel error -y -framerate 4 -pattern_type glob -i "$shots/tour-*.png" \
  -vf "scale=480:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=96:stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=4:diff_mode=rectangle" \
  -loop 0 "$out"

size=$(stat -c %s "$out")
echo "$out: $size bytes, $(ls "$shots"/tour-*.png | wc -l) frames"
if (( size > max_bytes )); then
  echo "make_tour_gif: $out is over 3 MB; take fewer tour frames or a smaller width" >&2
  exit 1
fi

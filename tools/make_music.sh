#!/usr/bin/env bash
# Generates the background tune, assets/sounds/Music/SpaTune.wav, with sox: eight slow bars of
# music-box notes in F major (a melody over a soft bass, 76 beats a minute), a little room
# around them, soft and well under the tool sounds and the voices. It loops without a seam:
# the tune is rendered with its last notes' ring-out, and that ring-out is laid over the
# start, so the end flows into the beginning exactly as bar 8 flows into bar 1.
#
# Rerunnable and deterministic (sox -R -D). The output is committed; the game needs no sox.
# Ends with a measurement: length, peak, RMS and the step across the loop point.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/assets/sounds/Music"
mkdir -p "$OUT"
command -v sox >/dev/null || { echo "make_music: sox is missing (apt-get install -y sox)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"' EXIT

RATE=22050
SOX=(sox -R -D)
FLT=(-r "$RATE" -c 1 -b 32 -e floating-point)
BPM=76
BEATS=32                      # eight bars of four
PEAK=-18                      # dBFS; the tool loops peak at -8 and the voices at -3
RING=3                        # seconds a note may ring on after the last beat

beat_samples() { awk -v b="$1" -v bpm="$BPM" -v r="$RATE" 'BEGIN { printf "%d", b * 60 / bpm * r + 0.5 }'; }
LOOP=$(beat_samples "$BEATS")
FULL=$((LOOP + RING * RATE))

# Note names to frequencies (equal temperament, A4 = 440 Hz).
freq() {
  awk -v n="$1" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", names, " ");
    name = substr(n, 1, length(n) - 1); oct = substr(n, length(n));
    if (name == "Bb") name = "A#";
    for (i = 1; i <= 12; i++) if (names[i] == name) k = i - 1;
    printf "%.3f", 440 * 2 ^ ((k - 9) / 12 + (oct - 4));
  }'
}

# note BEAT NAME LENGTH GAIN_DB: a music-box tine, a sine with a quiet octave above it, a quick
# soft attack and a long falling tail, placed at its beat.
NOTES=()
note() {
  local beat="$1" name="$2" len="$3" gain="$4"
  local f; f=$(freq "$name")
  local file="$WORK/n${#NOTES[@]}.wav"
  local start; start=$(beat_samples "$beat")
  "${SOX[@]}" -r "$RATE" -c 2 -n "${FLT[@]}" "$file" synth "$len" sine "$f" sine "$(awk -v f="$f" 'BEGIN{print f*2}')" \
      remix 1v0.85,2v0.15 fade q 0.012 "$len" "$(awk -v l="$len" 'BEGIN{print l-0.012}')" \
      gain "$gain" pad "${start}s"
  NOTES+=("$file")
}

# Melody: beat, note, ring length in seconds.
while read -r b n l; do note "$b" "$n" "$l" -6; done <<'TUNE'
0 A4 1.8
1 C5 1.8
2 F5 1.8
3 C5 1.8
4 G4 1.8
5 C5 1.8
6 E5 1.8
7 D5 1.8
8 F4 1.8
9 A4 1.8
10 D5 1.8
11 C5 1.8
12 D5 1.8
13 C5 1.8
14 A4 2.6
16 A4 1.8
17 C5 1.8
18 F5 1.8
19 G5 1.8
20 F5 1.8
21 D5 1.8
22 Bb4 1.8
23 D5 1.8
24 C5 1.8
25 E5 1.8
26 G5 1.8
27 E5 1.8
28 F5 2.6
30 C5 1.8
31 A4 1.8
TUNE
# Bass: root and fifth of each bar's chord (F, C, Dm, Bb, F, Bb, C, F), low and soft.
while read -r b n; do note "$b" "$n" 2.4 -13; done <<'BASS'
0 F3
2 C4
4 C3
6 G3
8 D3
10 A3
12 Bb2
14 F3
16 F3
18 C4
20 Bb2
22 F3
24 C3
26 G3
28 F3
30 C4
BASS

# Everything mixed at full weight, padded to the loop plus its ring-out.
MIX=("${SOX[@]}" -m)
for f in "${NOTES[@]}"; do MIX+=(-v 0.3 "$f"); done
"${MIX[@]}" "${FLT[@]}" "$WORK/mix.wav" pad 0 "$RING"
"${SOX[@]}" "$WORK/mix.wav" "${FLT[@]}" "$WORK/full.wav" \
    lowpass 2800 reverb 30 50 60 trim 0 "${FULL}s"

# The loop: the first LOOP samples with the ring-out laid over its start.
"${SOX[@]}" "$WORK/full.wav" "$WORK/body.wav" trim 0 "${LOOP}s"
"${SOX[@]}" "$WORK/full.wav" "$WORK/tail.wav" trim "${LOOP}s"
"${SOX[@]}" -m -v 0.5 "$WORK/body.wav" -v 0.5 "$WORK/tail.wav" "$WORK/loop.wav"
"${SOX[@]}" "$WORK/loop.wav" -r "$RATE" -c 1 -b 16 -e signed-integer "$OUT/SpaTune.wav" gain -n "$PEAK"

# ---- Measurement --------------------------------------------------------------------------------
stat_of() { "${SOX[@]}" "$1" -n stats 2>&1 | awk -v k="$2" '$0 ~ k { print $NF }' | head -1; }
samples=$(soxi -s "$OUT/SpaTune.wav")
"${SOX[@]}" "$OUT/SpaTune.wav" -t dat - 2>/dev/null | awk -v n="$samples" '
  !/^;/ { v[c++] = $2 } END {
    step = v[n-1] - v[0]; if (step < 0) step = -step;
    m = 0; for (i = 1; i < n; i++) { d = v[i] - v[i-1]; if (d < 0) d = -d; if (d > m) m = d }
    printf "seam step %.5f, largest step inside %.5f\n", step, m }'
printf "SpaTune.wav: %s samples (%.2f s), peak %s dBFS, RMS %s dBFS\n" "$samples" \
  "$(awk -v s="$samples" -v r="$RATE" 'BEGIN{print s/r}')" \
  "$(stat_of "$OUT/SpaTune.wav" 'Pk lev dB')" "$(stat_of "$OUT/SpaTune.wav" 'RMS lev dB')"

#!/usr/bin/env bash
# Generates the demo scene's sounds into assets/sounds/Demo/ with sox and espeak-ng.
# Rerunnable and deterministic: sox runs with -R (fixed random seed) and -D (no dither),
# so the same tools give byte-identical files. The outputs are committed; the game
# needs neither tool at run time.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/assets/sounds/Demo"
mkdir -p "$OUT"

for tool in sox espeak-ng; do
    command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install -y sox espeak-ng)" >&2; exit 1; }
done

WORK="$(mktemp -d)"
# KEEP_WORK=1 keeps the intermediate files for a look.
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"' EXIT

# Every sox call: repeatable, undithered, 44.1 kHz mono 16-bit signed PCM. SYN makes
# the synthesiser itself run at 44.1 kHz, so nothing is resampled afterwards.
SOX=(sox -R -D)
FMT=(-r 44100 -c 1 -b 16 -e signed-integer)
SYN=("${SOX[@]}" -r 44100 -c 1 -n)
PEAK=-3   # dBFS after normalising: soft, with headroom

# Click: a short soft pop, a sine that drops quickly in pitch and dies away.
"${SYN[@]}" "${FMT[@]}" "$OUT/Click.wav" \
    synth 0.08 sine 900/260 fade h 0.002 0.08 0.07 lowpass 3000 gain -n "$PEAK"

# Drop: a bubbly plop, three rising bubbles, each smaller and later than the last.
"${SYN[@]}" "${FMT[@]}" "$WORK/b1.wav" synth 0.14 sine 190/620 fade q 0.006 0.14 0.11 pad 0 0.16
"${SYN[@]}" "${FMT[@]}" "$WORK/b2.wav" synth 0.10 sine 360/900 fade q 0.006 0.10 0.08 vol 0.45 pad 0.10 0.10
"${SYN[@]}" "${FMT[@]}" "$WORK/b3.wav" synth 0.07 sine 520/1150 fade q 0.006 0.07 0.06 vol 0.25 pad 0.18 0.05
"${SOX[@]}" -m "$WORK/b1.wav" "$WORK/b2.wav" "$WORK/b3.wav" "${FMT[@]}" "$OUT/Drop.wav" \
    lowpass 3000 reverb 20 50 40 fade t 0 0.3 0.08 gain -n "$PEAK"

# Sparkle: a gentle rising chime (C6 E6 G6), each note a sine with a quiet octave,
# dying away like a small bell; a little room to soften it.
note() { # name frequency octave delay-before delay-after (each note file is 0.6 s)
    "${SYN[@]}" "${FMT[@]}" "$WORK/$1.wav" \
        synth 0.44 sine "$2" synth 0.44 sine mix "$3" vol 0.8 \
        fade q 0.008 fade l 0 0.44 0.42 pad "$4" "$5"
}
note n1 1046.5 2093 0 0.16
note n2 1318.5 2637 0.08 0.08
note n3 1568.0 3136 0.16 0
"${SOX[@]}" -m "$WORK/n1.wav" "$WORK/n2.wav" "$WORK/n3.wav" "${FMT[@]}" "$OUT/Sparkle.wav" \
    lowpass 5000 reverb 30 50 60 fade t 0 0.6 0.1 gain -n "$PEAK"

# Loop: one second of soft humming and brushing that repeats seamlessly.
# Every periodic part fits a whole number of cycles into exactly 44100 samples:
# the hum is two sines at 165 Hz and 167 Hz (their 2 Hz beat breathes) with a quiet
# octave for warmth, and the brushing is filtered pink noise shaped by four strokes
# whose envelope is zero at both ends, so the last sample leads straight back into
# the first.
"${SYN[@]}" "${FMT[@]}" "$WORK/hum.wav" synth 44100s sine 165 synth 44100s sine mix 167
"${SYN[@]}" "${FMT[@]}" "$WORK/octave.wav" synth 44100s sine 330
"${SYN[@]}" "${FMT[@]}" "$WORK/brush.wav" \
    synth 44100s pinknoise highpass 700 lowpass 2600 synth 44100s sine amod 4 0 75
"${SOX[@]}" -m -v 0.6 "$WORK/hum.wav" -v 0.15 "$WORK/octave.wav" -v 0.5 "$WORK/brush.wav" \
    "${FMT[@]}" "$OUT/Loop.wav" gain -n "$PEAK"

# Cheer: a warm, cheerful "Well done!": a brighter voice nudged up in pitch,
# harsh highs trimmed, a touch of bass and a light reverb.
espeak-ng -v en-us+f3 -s 140 -p 68 -a 120 -w "$WORK/cheer_raw.wav" "Well done!"
# The voice's leading and trailing silence is cut first, so the cheer starts on time.
"${SOX[@]}" "$WORK/cheer_raw.wav" "${FMT[@]}" "$WORK/cheer_dry.wav" \
    silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
    pitch 200 rate 44100 highpass 120 lowpass 6000 bass 3 treble -3
# Room for the reverb tail, then a short fade at each end (the fade-out is a fade-in
# of the reversed sound, which needs no length).
"${SOX[@]}" "$WORK/cheer_dry.wav" "${FMT[@]}" "$OUT/Cheer.wav" \
    pad 0.02 0.25 reverb 25 50 60 fade t 0.01 reverse fade t 0.15 reverse gain -n "$PEAK"

for f in Click Drop Sparkle Loop Cheer; do
    printf '%-12s %ss\n' "$f.wav" "$(soxi -D "$OUT/$f.wav")"
done

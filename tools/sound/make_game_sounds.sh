#!/usr/bin/env bash
# Generates the game's sounds into assets/sounds/Game/ with sox: the tool loops,
# the short effects. Rerunnable and deterministic: sox runs with -R
# (fixed random seed) and -D (no dither). The outputs are committed; the game needs neither
# tool at run time. Ends with a measurement table: peak, clipping and, for loops, the seam.
#
# Every file: 16-bit PCM WAV, 22.05 kHz mono (soft, filtered sounds need no more, and the
# files stay small). Loops are exactly LOOP_SAMPLES long and repeat without a click.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/assets/sounds/Game"
mkdir -p "$OUT"

for tool in sox awk; do
    command -v "$tool" >/dev/null || { echo "make_game_sounds: $tool is missing (apt-get install -y sox)" >&2; exit 1; }
done

WORK="$(mktemp -d)"
# KEEP_WORK=1 keeps the intermediate files for a look.
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"' EXIT

RATE=22050
SOX=(sox -R -D)
FMT=(-r "$RATE" -c 1 -b 16 -e signed-integer)
# Intermediate files are float, so only the last step rounds to 16 bits.
FLT=(-r "$RATE" -c 1 -b 32 -e floating-point)
SYN=("${SOX[@]}" -r "$RATE" -c 1 -n "${FLT[@]}")
LOOP_SAMPLES=44100   # 2 s
XFADE_SAMPLES=4410   # 0.2 s blended across the loop point
RAW="$((LOOP_SAMPLES + XFADE_SAMPLES))s"  # what a loop's raw material must last
LOOP_PEAK=-8   # dBFS: tool sounds sit under the voices
HUM_PEAK=-12   # a steady hum is denser than the strokes, so it peaks lower for the same loudness
SHOT_PEAK=-5
LOOPS=()
SHOTS=()

# ---- Loops ------------------------------------------------------------------------------------
# make_loop NAME RAW [PEAK]: RAW lasts at least LOOP_SAMPLES + XFADE_SAMPLES. The loop is its first
# LOOP_SAMPLES, with the material just past the end (which follows on naturally from the last
# sample) crossfaded into the beginning: so the wrap from the last sample to the first is the
# same step as inside the raw sound. Half-sine fades sum to one, so the level does not dip.
# Then the loop is turned round (a loop has no fixed start) to begin at the upward zero
# crossing closest to zero, so it also starts and ends at silence's level.
make_loop() {
    local name=$1 raw=$2 peak=${3:-$LOOP_PEAK} L=$LOOP_SAMPLES C=$XFADE_SAMPLES
    "${SOX[@]}" "$raw" "${FLT[@]}" "$WORK/$name.head.wav" trim 0 "${C}s" fade h "${C}s"
    "${SOX[@]}" "$raw" "${FLT[@]}" "$WORK/$name.tail.wav" trim "${L}s" "${C}s" fade h 0 "${C}s" "${C}s"
    "${SOX[@]}" -m -v 1 "$WORK/$name.head.wav" -v 1 "$WORK/$name.tail.wav" "${FLT[@]}" "$WORK/$name.seam.wav"
    "${SOX[@]}" "$raw" "${FLT[@]}" "$WORK/$name.body.wav" trim "${C}s" "$((L - C))s"
    "${SOX[@]}" "$WORK/$name.seam.wav" "$WORK/$name.body.wav" "${FLT[@]}" "$WORK/$name.joined.wav"
    local k
    k=$("${SOX[@]}" "$WORK/$name.joined.wav" -t dat - | awk '
        /^;/ { next }
        { v = $2 + 0
          if (n > 0 && prev <= 0 && v >= 0) { d = (v < 0 ? -v : v) - prev
              if (best == "" || d < bestD) { best = n; bestD = d } }
          prev = v; n++ }
        END { print (best == "" ? 0 : best) }')
    if [ "$k" -gt 0 ]; then
        "${SOX[@]}" "$WORK/$name.joined.wav" "${FLT[@]}" "$WORK/$name.a.wav" trim "${k}s"
        "${SOX[@]}" "$WORK/$name.joined.wav" "${FLT[@]}" "$WORK/$name.b.wav" trim 0 "${k}s"
        "${SOX[@]}" "$WORK/$name.a.wav" "$WORK/$name.b.wav" "${FLT[@]}" "$WORK/$name.turned.wav"
    else
        cp "$WORK/$name.joined.wav" "$WORK/$name.turned.wav"
    fi
    "${SOX[@]}" "$WORK/$name.turned.wav" "${FMT[@]}" "$OUT/$name.wav" gain -n "$peak"
    LOOPS+=("$name")
}

# Strokes: noise in a band, shaped by a sine envelope at a whole number of strokes per loop,
# starting from silence (phase 75 %), so every stroke swells and fades.
strokes() { # out noise highpass lowpass strokes-per-second
    "${SYN[@]}" "$1" synth "$RAW" "$2" gain -12 highpass "$3" lowpass "$4" synth "$RAW" sine amod "$5" 0 75
}

# LipBam: a light, waxy rub on the lips, three soft strokes a second.
strokes "$WORK/lip.raw.wav" pinknoise 500 2200 3
make_loop LipBam "$WORK/lip.raw.wav"

# WrinkleCream: a creamy, squishy smear: low, slow strokes with a faint brighter rub.
strokes "$WORK/cream_lo.wav" brownnoise 150 900 1.5
strokes "$WORK/cream_hi.wav" pinknoise 1000 2500 3
"${SOX[@]}" -m -v 0.8 "$WORK/cream_lo.wav" -v 0.25 "$WORK/cream_hi.wav" "${FLT[@]}" "$WORK/cream.raw.wav"
make_loop WrinkleCream "$WORK/cream.raw.wav"

# IceRash: cool and glassy: a thin, airy hiss with a quiet shimmer of two high notes (G6, C7).
strokes "$WORK/ice_air.wav" whitenoise 2500 6000 2
"${SYN[@]}" "$WORK/ice_tone.wav" synth "$RAW" sine 1568 synth "$RAW" sine mix 2093 tremolo 4 60
"${SOX[@]}" -m -v 0.6 "$WORK/ice_air.wav" -v 0.2 "$WORK/ice_tone.wav" "${FLT[@]}" "$WORK/ice.raw.wav"
make_loop IceRash "$WORK/ice.raw.wav"

# Tweezer: tiny plucks, two a second: a high tick that drops in pitch, and a breath of noise.
"${SYN[@]}" "$WORK/tick.wav" synth 0.05 sine 2400/1300 fade q 0.002 0.05 0.04 pad 0.1 0.35
"${SYN[@]}" "$WORK/snip.wav" synth 0.03 whitenoise gain -12 highpass 3000 lowpass 6000 fade q 0.002 0.03 0.025 vol 0.3 pad 0.1 0.37
"${SOX[@]}" -m -v 0.5 "$WORK/tick.wav" -v 0.5 "$WORK/snip.wav" "${FLT[@]}" "$WORK/pluck.wav"
"${SOX[@]}" "$WORK/pluck.wav" "${FLT[@]}" "$WORK/tweezer.raw.wav" repeat 5 trim 0 "$RAW"
make_loop Tweezer "$WORK/tweezer.raw.wav"

# PimpleSucker: a soft suction slurp: low noise pulsing twice a second, swept by a slow phaser.
strokes "$WORK/suck.wav" brownnoise 200 1200 2
"${SOX[@]}" "$WORK/suck.wav" "${FLT[@]}" "$WORK/suck.raw.wav" phaser 0.6 0.66 3 0.6 0.5 -t
make_loop PimpleSucker "$WORK/suck.raw.wav"

# Mask: a wide, soft brush painting the face: two long strokes a second.
strokes "$WORK/mask.raw.wav" pinknoise 900 3500 2
make_loop Mask "$WORK/mask.raw.wav"

# RazorStart: a gentle electric hum with a little motor wobble, its edge filtered away.
"${SYN[@]}" "$WORK/razor.raw.wav" synth "$RAW" sawtooth 100 gain -12 lowpass 1000 lowpass 1000 highpass 90 tremolo 12 15
make_loop RazorStart "$WORK/razor.raw.wav" "$HUM_PEAK"

# RazorOnHair: the hum a little lower (the motor under load) with a fine, quiet trimming crackle.
"${SYN[@]}" "$WORK/razor_hum.wav" synth "$RAW" sawtooth 92 gain -12 lowpass 900 lowpass 900 highpass 80 tremolo 10 20
strokes "$WORK/razor_cut.wav" whitenoise 2000 4500 8
"${SOX[@]}" -m -v 0.8 "$WORK/razor_hum.wav" -v 0.3 "$WORK/razor_cut.wav" "${FLT[@]}" "$WORK/razor_hair.raw.wav"
make_loop RazorOnHair "$WORK/razor_hair.raw.wav" "$HUM_PEAK"

# Wax: warm wax spread with a spatula: a low, slow, sticky smear, one stroke a second.
strokes "$WORK/wax_lo.wav" brownnoise 120 700 1
strokes "$WORK/wax_mid.wav" pinknoise 400 1500 2
"${SOX[@]}" -m -v 0.8 "$WORK/wax_lo.wav" -v 0.3 "$WORK/wax_mid.wav" "${FLT[@]}" "$WORK/wax.raw.wav"
make_loop Wax "$WORK/wax.raw.wav"

# Towel: a fluffy towel rubbed dry: brighter strokes, five every two seconds.
strokes "$WORK/towel.raw.wav" pinknoise 1200 4500 2.5
make_loop Towel "$WORK/towel.raw.wav"

# Oil: a smooth, slow glide with two small bubbles a second.
strokes "$WORK/oil_glide.wav" brownnoise 100 500 1
"${SYN[@]}" "$WORK/bubble1.wav" synth 0.08 sine 300/700 fade q 0.005 0.08 0.05 pad 0.2 0.72
"${SYN[@]}" "$WORK/bubble2.wav" synth 0.06 sine 380/820 fade q 0.005 0.06 0.04 vol 0.6 pad 0.65 0.29
"${SOX[@]}" -m -v 1 "$WORK/bubble1.wav" -v 1 "$WORK/bubble2.wav" "${FLT[@]}" "$WORK/bubbles.wav"
"${SOX[@]}" "$WORK/bubbles.wav" "${FLT[@]}" "$WORK/bubbles.raw.wav" repeat 2 trim 0 "$RAW"
"${SOX[@]}" -m -v 0.7 "$WORK/oil_glide.wav" -v 0.35 "$WORK/bubbles.raw.wav" "${FLT[@]}" "$WORK/oil.raw.wav" lowpass 2500
make_loop Oil "$WORK/oil.raw.wav"

# ---- One-shots -------------------------------------------------------------------------------
# Each starts with a few milliseconds of fade-in (no sudden start) and dies away to silence.
shot() { # name input effects...
    local name=$1 in=$2
    shift 2
    "${SOX[@]}" "$in" "${FMT[@]}" "$OUT/$name.wav" gain -10 "$@" gain -n "$SHOT_PEAK"
    SHOTS+=("$name")
}

# ButtonClick: a soft, round "boop" that rises a little, with a quiet octave.
"${SYN[@]}" "$WORK/click.wav" synth 0.09 sine 520/880 synth 0.09 sine mix 1040/1760 fade h 0.003 0.09 0.07
shot ButtonClick "$WORK/click.wav" lowpass 3000 pad 0 0.02

# NoseStrip: the black heads coming out: two tiny, quick pops.
"${SYN[@]}" "$WORK/pop1.wav" synth 0.05 sine 900/220 fade q 0.002 0.05 0.04 pad 0 0.2
"${SYN[@]}" "$WORK/pop2.wav" synth 0.04 sine 1100/260 fade q 0.002 0.04 0.03 vol 0.7 pad 0.09 0.12
"${SOX[@]}" -m -v 1 "$WORK/pop1.wav" -v 1 "$WORK/pop2.wav" "${FLT[@]}" "$WORK/pops.wav"
shot NoseStrip "$WORK/pops.wav" lowpass 3500 reverb 15 50 30 fade t 0 0.25 0.05

# StripDrop: a wax strip patted on: a soft, low pat.
"${SYN[@]}" "$WORK/pat_thump.wav" synth 0.10 sine 150/80 fade q 0.003 0.10 0.08
"${SYN[@]}" "$WORK/pat_noise.wav" synth 0.10 brownnoise lowpass 700 fade q 0.003 0.10 0.09
"${SOX[@]}" -m -v 0.5 "$WORK/pat_thump.wav" -v 0.3 "$WORK/pat_noise.wav" "${FLT[@]}" "$WORK/pat.wav"
shot StripDrop "$WORK/pat.wav" pad 0 0.12 reverb 15 50 30 fade t 0 0.22 0.08

# StripRemove: the strip pulled off: a quick, soft rip that brightens and fades.
"${SYN[@]}" "$WORK/rip.wav" synth 0.32 pinknoise highpass 900 lowpass 4500 tremolo 45 80 fade h 0.02 0.32 0.2
shot StripRemove "$WORK/rip.wav" pad 0 0.05

# StonePlace: a warm stone set down: a short, rounded "tok" with a quiet overtone.
"${SYN[@]}" "$WORK/tok.wav" synth 0.28 sine 440 synth 0.28 sine mix 1180 fade q 0.002 0.28 0.27
"${SYN[@]}" "$WORK/tok_tap.wav" synth 0.012 brownnoise lowpass 2500 fade q 0.001 0.012 0.01 pad 0 0.268
"${SOX[@]}" -m -v 0.9 "$WORK/tok.wav" -v 0.4 "$WORK/tok_tap.wav" "${FLT[@]}" "$WORK/stone.wav"
shot StonePlace "$WORK/stone.wav" lowpass 3000 pad 0 0.1 reverb 20 50 40 fade t 0 0.38 0.1

# CameraShutter: a toy camera's shutter: a bright "tch" as it opens and a softer "chk" as it
# closes 70 ms later, each a short filtered noise burst over a tiny body thump.
"${SYN[@]}" "$WORK/open.wav" synth 0.03 whitenoise highpass 1800 lowpass 7000 fade q 0.001 0.03 0.025
"${SYN[@]}" "$WORK/close.wav" synth 0.045 pinknoise highpass 900 lowpass 5000 fade q 0.001 0.045 0.04 pad 0.07 0
"${SYN[@]}" "$WORK/thump.wav" synth 0.05 sine 180 fade q 0.001 0.05 0.045 pad 0.07 0
"${SOX[@]}" -m -v 0.9 "$WORK/open.wav" -v 0.7 "$WORK/close.wav" -v 0.5 "$WORK/thump.wav" "${FLT[@]}" "$WORK/shutter.wav"
shot CameraShutter "$WORK/shutter.wav" pad 0 0.08 reverb 10 50 20 fade t 0 0.22 0.06

# ---- Feedback and the finale --------------------------------------------------------------------
# Each is cut to its length and ends with a 30 ms fade (every shot already starts with one), so
# the first and last samples are at silence's level; the table below shows them.
ending() { # LENGTH: the effects that cut a shot (padded to at least LENGTH) and fade its last 30 ms
    END=(trim 0 "$1" fade h 0.004 "$1" 0.03)
}

# bell NAME FREQ LENGTH START: a soft bell note: a sine and a quiet octave above it, a 4 ms
# rise and a half-sine fall over the rest (smooth at both ends), started START seconds in.
bell() {
    local fall
    fall=$(awk -v l="$3" 'BEGIN { print l - 0.004 }')
    "${SYN[@]}" "$WORK/$1.f.wav" synth "$3" sine "$2"
    "${SYN[@]}" "$WORK/$1.o.wav" synth "$3" sine "$(awk -v f="$2" 'BEGIN { print f * 2 }')"
    "${SOX[@]}" -m -v 0.75 "$WORK/$1.f.wav" -v 0.25 "$WORK/$1.o.wav" "${FLT[@]}" "$WORK/$1.wav" \
        fade h 0.004 "$3" "$fall" pad "$4" 0
}

# StepDone: a treatment step finished: a short bright chime, two bell notes up a fourth (E6, A6).
bell step1 1318.5 0.35 0
bell step2 1760 0.45 0.09
"${SOX[@]}" -m -v 0.45 "$WORK/step1.wav" -v 0.55 "$WORK/step2.wav" "${FLT[@]}" "$WORK/step.wav"
ending 0.7
shot StepDone "$WORK/step.wav" lowpass 6000 pad 0 0.2 reverb 25 50 50 "${END[@]}"

# GateWrong: a wrong answer at the grown-ups' gate: a soft, low "bloop" that falls, a plain sine
# (never a buzz).
"${SYN[@]}" "$WORK/bloop.wav" synth 0.26 sine 300/190 fade h 0.012 0.26 0.2
ending 0.42
shot GateWrong "$WORK/bloop.wav" lowpass 900 pad 0 0.16 reverb 15 50 30 "${END[@]}"

# Finale: the last treatment done: a rising run of bell notes (C6 E6 G6 C7 E7) then a glitter of
# high twinkles over a soft, airy swell, dying away in the reverb.
notes=(1046.5 1318.5 1568 2093 2637)
parts=()
for i in "${!notes[@]}"; do
    bell "fin$i" "${notes[$i]}" 0.5 "$(awk -v i="$i" 'BEGIN { print i * 0.09 }')"
    parts+=(-v 0.25 "$WORK/fin$i.wav")
done
twinkles=(3136:0.55 2637:0.68 3520:0.78 2093:0.9 3136:1.02 2637:1.16 3951:1.28)
for t in "${twinkles[@]}"; do
    bell "tw${t%%:*}_${t##*:}" "${t%%:*}" 0.22 "${t##*:}"
    parts+=(-v 0.12 "$WORK/tw${t%%:*}_${t##*:}.wav")
done
"${SYN[@]}" "$WORK/air.wav" synth 1.5 pinknoise gain -14 highpass 3000 lowpass 8000 fade h 0.5 1.5 0.9 pad 0.2 0
parts+=(-v 0.2 "$WORK/air.wav")
"${SOX[@]}" -m "${parts[@]}" "${FLT[@]}" "$WORK/finale.wav"
ending 2.2
shot Finale "$WORK/finale.wav" lowpass 9000 pad 0 0.8 reverb 35 50 70 fade t 0 2.2 0.5 "${END[@]}"

# SliderSample: the volume slider's test sound: a short, neutral "pip" (A5), plain sine.
"${SYN[@]}" "$WORK/pip.wav" synth 0.09 sine 880 fade h 0.005 0.09 0.07
ending 0.12
shot SliderSample "$WORK/pip.wav" pad 0 0.03 "${END[@]}"

# ---- Voices ------------------------------------------------------------------------------------
# The cheering voices are made in every language by tools/sound/make_voices.py (assets/sounds/Voices/).

# ---- Measurements --------------------------------------------------------------------------------
# Peak (dBFS) and clipped samples from sox stats; for loops also the first and last sample and
# the wrap-around step compared with the loudest step inside the loop: a click would be a wrap
# step far above the usual steps.
measure() { # name is-loop
    local f="$OUT/$1.wav" peak clip size
    peak=$(sox "$f" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
    clip=$(sox "$f" -n stats 2>&1 | awk '/^Flat factor/ { print $3 }')
    size=$(stat -c %s "$f")
    if [ "$2" = 1 ]; then
        sox "$f" -t dat - | awk -v name="$1" -v peak="$peak" -v flat="$clip" -v size="$size" '
            /^;/ { next }
            { v = $2 + 0; if (n == 0) first = v; else { d = v - prev; if (d < 0) d = -d; if (d > maxStep) maxStep = d }
              prev = v; n++ }
            END { wrap = prev - first; if (wrap < 0) wrap = -wrap
                  printf "%-15s %6.2fs %7d B  peak %6s dB  flat %s  first %+.5f last %+.5f  wrap step %.5f (max step %.5f)\n",
                         name, n / 22050, size, peak, flat, first, prev, wrap, maxStep }'
    else
        # first and last sample, and the loudest sample of the first and last 5 ms
        sox "$f" -t dat - | awk -v name="$1" -v peak="$peak" -v flat="$clip" -v size="$size" '
            /^;/ { next }
            { v = $2 + 0; a = v < 0 ? -v : v; s[n++] = a; if (n == 1) first = v; last = v }
            END { e = int(22050 * 0.005); head = 0; tail = 0
                  for (i = 0; i < e && i < n; i++) { if (s[i] > head) head = s[i]; if (s[n - 1 - i] > tail) tail = s[n - 1 - i] }
                  printf "%-15s %6.2fs %7d B  peak %6s dB  flat %s  first %+.5f last %+.5f  first/last 5 ms max %.4f / %.4f\n",
                         name, n / 22050, size, peak, flat, first, last, head, tail }'
    fi
}
for n in "${LOOPS[@]}"; do measure "$n" 1; done
for n in "${SHOTS[@]}"; do measure "$n" 0; done

#!/usr/bin/python3
"""Composes the background tunes and renders them: assets/sounds/Music/SpaTune.ogg under the
menus, and SpaTuneCalm.ogg, a calmer variation of it, under the treatments.

The notes are written here as a standard MIDI file by our own small writer (no MIDI library),
then played by fluidsynth with Debian's General MIDI soundfont (fluid-soundfont-gm) in gentle
timbres: a music box and a celesta for the melody, a marimba's soft broken chords, pizzicato
strings for the bass and a warm pad under everything.

The tune: F major, a beat of exactly 0.9 s (19845 samples at 22.05 kHz, so every bar and the
loop fall on whole samples), 36 bars in four sections (A B A' C and a four-bar turn back to
A), 129.6 s before it repeats. The calm variation plays the same notes at a beat of 1.0 s
(144 s) with only the music box, the celesta and the pad, and the bass on the pad, 2 dB softer. The melody of each section is drawn once from a fixed seed and
then varied, so the tune comes back to itself without one phrase repeating every few seconds.

It loops without a seam: the render runs past the end while the last notes and the room ring
out, and that ring-out is laid over the start, so the end flows into the beginning exactly
as bar 36 would flow into a bar 1 played after it. Loudness as the old tune: RMS -29 dBFS, peaks
held softly under -12 dBFS.

Rerunnable and deterministic. Needs fluidsynth, fluid-soundfont-gm, vorbis-tools and
python3-numpy; the output is committed, the game needs none of them.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sounds", "Music")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 22050
BEAT_US = 900000          # microseconds per beat
CALM_BEAT_US = 1000000    # the calm variation's
TPB = 480                 # ticks per beat
BARS = 36
RING_BEATS = 8            # rendered past the end for the ring-out
RMS_DB = -29.0            # the old tune's loudness (RMS -28 at peak -18), a shade softer
CEILING_DB = -12.0        # a plucked note's first instant may not reach the tool sounds' -8

# General MIDI programs (0-based) and the channel each part plays on.
MUSIC_BOX, CELESTA, VIBES, MARIMBA, PIZZICATO, WARM_PAD = 10, 8, 11, 12, 45, 89

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):  # "Bb3" -> MIDI note
    letter, rest = name[0], name[1:]
    acc = 0
    while rest and rest[0] in "b#":
        acc += -1 if rest[0] == "b" else 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE[letter] + acc


CHORDS = {  # root position triads (and a seventh) from the bass up
    "F": ["F2", "A3", "C4", "F4"], "Dm": ["D2", "A3", "D4", "F4"], "Bb": ["Bb1", "F3", "Bb3", "D4"],
    "C": ["C2", "G3", "C4", "E4"], "Am": ["A1", "E3", "A3", "C4"], "Gm": ["G1", "G3", "Bb3", "D4"],
    "Gm7": ["G1", "F3", "Bb3", "D4"], "C7": ["C2", "G3", "Bb3", "E4"],
}
SECTIONS = [
    ("A", ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"]),
    ("B", ["Bb", "F", "Gm", "C", "Am", "Dm", "Gm", "C7"]),
    ("A2", ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"]),
    ("C", ["Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C"]),
    ("turn", ["Bb", "F", "Gm7", "C7"]),
]
SCALE = [pitch(n) for n in ["C4", "D4", "E4", "F4", "G4", "A4", "Bb4", "C5", "D5", "E5", "F5", "G5", "A5"]]
RHYTHMS = [[1, 1, 1, 1], [1, 0.5, 0.5, 2], [2, 1, 1], [1.5, 0.5, 2], [0.5, 0.5, 1, 2], [3, 1], [2, 2]]


def melody_for(chords, rng, last_bar_long=True):
    """One note list (beat offset, note, length) for bars of the given chords: stepwise motion
    that lands on a chord tone on each bar's first beat."""
    notes, at, idx = [], 0.0, SCALE.index(pitch("A4"))
    for bar, chord in enumerate(chords):
        tones = {p % 12 for p in (pitch(n) for n in CHORDS[chord])}
        rhythm = [4] if (last_bar_long and bar == len(chords) - 1) else rng.choice(RHYTHMS)
        for i, length in enumerate(rhythm):
            if i == 0:  # nearest chord tone
                options = [j for j in range(len(SCALE)) if SCALE[j] % 12 in tones and abs(j - idx) <= 3]
                idx = min(options, key=lambda j: (abs(j - idx), rng.random())) if options else idx
            else:
                idx = max(1, min(len(SCALE) - 2, idx + rng.choice([-2, -1, -1, 1, 1, 2, 0])))
            notes.append((at, SCALE[idx], length))
            at += length
    return notes


def compose(calm=False):
    rng = random.Random(2512)
    events = []  # (beat, channel, note, velocity, length)

    def add(beat, ch, note, vel, length):
        events.append((beat, ch, note, vel, length))

    motifs = {}
    bar0 = 0
    for name, chords in SECTIONS:
        start = bar0 * 4
        key = "A" if name.startswith("A") else name
        if key not in motifs:
            motifs[key] = melody_for(chords, rng, name != "turn")
        tune = motifs[key]
        if name == "A2":  # the same tune, its middle bars varied, an octave up on the celesta
            tune = [(b, n + (12 if n < pitch("F5") else 0), l) for b, n, l in tune]
            vary = melody_for(chords[2:4], rng)
            tune = [t for t in tune if not 8 <= t[0] < 16] + [(b + 8, n + 12, l) for b, n, l in vary]
        lead = {"A": (0, 62), "B": (1, 58), "A2": (1, 56), "C": (2, 60), "turn": (0, 52)}[name]
        for b, n, l in tune:
            if calm:  # music box and celesta only, softer
                add(start + b, 0 if lead[0] != 1 else 1, n, lead[1] - 10, l * 0.95)
            else:
                add(start + b, lead[0], n, lead[1], l * 0.95)
        for i, chord in enumerate(chords):
            beat = start + 4 * i
            ch = [pitch(n) for n in CHORDS[chord]]
            for n in ch[1:]:
                add(beat, 5, n, 34, 3.9)                      # pad, the whole bar
            if calm:                                           # the bass held on the pad
                add(beat, 5, ch[0] + 12, 30, 3.9)
                continue
            if name in ("B", "A2", "C"):                       # marimba's broken chord
                for k, n in enumerate([ch[1], ch[2], ch[3], ch[2]] * 2):
                    add(beat + 0.5 * k, 3, n + 12, 30 if k % 2 else 38, 0.45)
            if name != "A" or i >= 4:                          # pizzicato bass
                add(beat, 4, ch[0] + 12, 52, 0.8)
                add(beat + 2, 4, ch[0] + 19, 40, 0.8)
        bar0 += len(chords)
    assert bar0 == BARS
    return events


def vlq(n):
    out = [n & 0x7F]
    while n > 0x7F:
        n >>= 7
        out.insert(0, (n & 0x7F) | 0x80)
    return bytes(out)


def write_midi(path, events, beat_us):
    programs = {0: MUSIC_BOX, 1: CELESTA, 2: VIBES, 3: MARIMBA, 4: PIZZICATO, 5: WARM_PAD}
    volume = {0: 100, 1: 96, 2: 92, 3: 80, 4: 84, 5: 70}
    timed = []  # (tick, order, bytes)
    timed.append((0, 0, b"\xff\x51\x03" + beat_us.to_bytes(3, "big")))
    for ch, prog in programs.items():
        timed.append((0, 1, bytes([0xC0 | ch, prog])))
        timed.append((0, 1, bytes([0xB0 | ch, 7, volume[ch]])))
        timed.append((0, 1, bytes([0xB0 | ch, 91, 50])))   # room
        timed.append((0, 1, bytes([0xB0 | ch, 93, 0])))    # no chorus
    for beat, ch, note, vel, length in events:
        on = round(beat * TPB)
        timed.append((on, 3, bytes([0x90 | ch, note, vel])))
        timed.append((on + round(length * TPB), 2, bytes([0x80 | ch, note, 0])))
    end = (BARS * 4 + RING_BEATS) * TPB  # silence to render the ring-out into
    timed.append((end - 1, 4, bytes([0xB0, 7, volume[0]])))
    timed.sort(key=lambda e: (e[0], e[1]))
    body, last = b"", 0
    for tick, _, data in timed:
        body += vlq(tick - last) + data
        last = tick
    body += vlq(1) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPB))
        f.write(b"MTrk" + struct.pack(">I", len(body)) + body)


def render(work, name, events, beat_us, rms_db):
    mid, raw = os.path.join(work, name + ".mid"), os.path.join(work, name + ".wav")
    write_midi(mid, events, beat_us)
    subprocess.run(["fluidsynth", "-q", "-n", "-i", "-g", "0.5", "-r", str(RATE), "-o", "synth.polyphony=128",
                    "-F", raw, "-T", "wav", SOUNDFONT, mid], check=True, stdout=subprocess.DEVNULL)
    with wave.open(raw) as w:
        ch = w.getnchannels()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64).reshape(-1, ch)
    x = x.mean(axis=1)
    loop = BARS * 4 * RATE * beat_us // 1000000
    assert loop * 1000000 == BARS * 4 * RATE * beat_us, "the loop must be whole samples"
    tune = x[:loop].copy()
    tail = x[loop:]
    tune[:len(tail)] += tail          # the ring-out over the start
    tune *= 10 ** (rms_db / 20) / np.sqrt(np.mean(tune ** 2))
    # Memoryless soft limit of the few plucked attacks above the knee: sample by sample, so
    # the seam stays as smooth as the rest.
    knee, ceiling = 10 ** ((CEILING_DB - 6) / 20), 10 ** (CEILING_DB / 20)
    over = np.abs(tune) > knee
    room = ceiling - knee
    tune[over] = np.sign(tune[over]) * (knee + room * np.tanh((np.abs(tune[over]) - knee) / room))
    pcm = np.round(tune * 32767).astype("<i2")
    flat = os.path.join(work, name + ".loop.wav")
    with wave.open(flat, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    os.makedirs(OUT, exist_ok=True)
    out = os.path.join(OUT, name + ".ogg")
    subprocess.run(["oggenc", "-Q", "-q", "1", "-s", "1", "--discard-comments", "-o", out, flat], check=True)
    steps = np.abs(np.diff(pcm.astype(np.int64)))
    seam = abs(int(pcm[0]) - int(pcm[-1]))
    rms = 20 * np.log10(np.sqrt(np.mean((pcm / 32768.0) ** 2)))
    print("%s.ogg: %.1f s, %d bytes, RMS %.1f dBFS, peak %.1f dBFS; step across the loop %d, largest inside %d"
          % (name, loop / RATE, os.path.getsize(out), rms, 20 * np.log10(np.abs(pcm).max() / 32768.0), seam,
             steps.max()))


def main():
    for tool in ("fluidsynth", "oggenc"):
        if not shutil.which(tool):
            sys.exit("make_music: %s is missing (apt-get install fluidsynth fluid-soundfont-gm vorbis-tools)" % tool)
    if not os.path.exists(SOUNDFONT):
        sys.exit("make_music: no " + SOUNDFONT + " (apt-get install fluid-soundfont-gm)")
    work = tempfile.mkdtemp()
    try:
        render(work, "SpaTune", compose(), BEAT_US, RMS_DB)
        render(work, "SpaTuneCalm", compose(calm=True), CALM_BEAT_US, RMS_DB - 2)
    finally:
        if not os.environ.get("KEEP_WORK"):
            shutil.rmtree(work)


if __name__ == "__main__":
    main()

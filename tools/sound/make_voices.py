#!/usr/bin/python3
"""Makes the cheering voices in every language: assets/sounds/Voices/<language>/<Name>.ogg.

For each language every synthesiser Debian offers for it speaks the six cheers: espeak-ng's
female variants, and festival's voices where it has one (its HTS voice for English, its
diphone voice for Italian, its unit-selection voice for Russian). The takes are compared by
measures that need no listening (see measure()): how much of the take is clearly voiced and
how clean that voicing is (autocorrelation harmonicity), how much the pitch moves over the
word and from one 10 ms frame to the next (a flat, perfectly steady line is what sounds
robotic), how much the spectral envelope moves (a vowel held as a still chord is a machine's),
and how much energy sits in the harsh band above 4 kHz. The
best-scoring synthesiser of each language is kept for all six cheers, so one voice speaks
throughout. Its takes are then shaped warm and childlike: pitched up to a child's speaking
pitch (about 300 Hz at the median), slowed a little, harsh highs trimmed, a touch of low
warmth and a small room. Finally every cheer of every language is brought to the same
loudness (RMS over its sounding part), with no peak above -3 dBFS, and stored as mono Ogg
Vorbis at 22.05 kHz.

Rerunnable: the synthesisers and sox are deterministic and oggenc gets a fixed stream serial.
Needs espeak-ng, festival (festvox-us-slt-hts, festvox-italp16k, festvox-ru), sox, vorbis-tools,
python3-numpy. The outputs are committed; the game needs none of them. Prints the measures.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sounds", "Voices")
RATE = 22050
PEAK_DB = -3.0
CHILD_F0 = 300.0  # Hz, a young child's median speaking pitch
TEMPO = 0.92      # a little slower than the synthesisers' own pace

NAMES = ["NiceVoice", "AwesomeVoice", "GreatVoice", "WellDoneVoice", "YouMadeItVoice", "EndScreenWow"]
CHEERS = {
    "en": ["Nice!", "Awesome!", "Great!", "Well done!", "You made it!", "Wow!"],
    "es": ["¡Muy bien!", "¡Increíble!", "¡Genial!", "¡Bien hecho!", "¡Lo lograste!", "¡Guau!"],
    "fr": ["Super !", "Génial !", "Bravo !", "Bien joué !", "Tu as réussi !", "Waouh !"],
    "de": ["Schön!", "Toll!", "Super!", "Gut gemacht!", "Du hast es geschafft!", "Wow!"],
    "pt-BR": ["Legal!", "Incrível!", "Ótimo!", "Muito bem!", "Você conseguiu!", "Uau!"],
    "it": ["Molto bene!", "Fantastico!", "Ottimo!", "Ben fatto!", "Ce l'hai fatta!", "Wow!"],
    "nl": ["Mooi!", "Geweldig!", "Super!", "Goed gedaan!", "Het is je gelukt!", "Wauw!"],
    "pl": ["Ładnie!", "Wspaniale!", "Super!", "Dobra robota!", "Udało ci się!", "Łał!"],
    "tr": ["Güzel!", "Harika!", "Süper!", "Aferin!", "Başardın!", "Vay!"],
    "ru": ["Отлично!", "Потрясающе!", "Здорово!", "Молодец!", "У тебя получилось!", "Ух ты!"],
}
ESPEAK = {"en": "en-us", "es": "es", "fr": "fr", "de": "de", "pt-BR": "pt-br", "it": "it", "nl": "nl",
          "pl": "pl", "tr": "tr", "ru": "ru"}
# festival voice and the text encoding it reads
FESTIVAL = {"en": ("cmu_us_slt_arctic_hts", "utf-8"), "it": ("lp_diphone", "latin-1"),
            "ru": ("msu_ru_nsh_clunits", "utf-8")}


def run(*args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def candidates(lang):
    out = []
    for variant in ("f3", "f4", "Annie"):
        out.append(("espeak-ng " + ESPEAK[lang] + "+" + variant,
                    lambda text, wav, v=variant: run("espeak-ng", "-v", ESPEAK[lang] + "+" + v, "-s", "130",
                                                     "-w", wav, text)))
    if lang in FESTIVAL:
        voice, enc = FESTIVAL[lang]

        def fest(text, wav, voice=voice, enc=enc):
            txt = wav + ".txt"
            with open(txt, "wb") as f:
                f.write(text.encode(enc))
            run("text2wave", "-eval", "(voice_%s)" % voice, txt, "-o", wav)
        out.append(("festival " + voice, fest))
    return out


def read(path):
    with wave.open(path) as w:
        n, rate, ch, width = w.getnframes(), w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = np.frombuffer(w.readframes(n), dtype=np.int16 if width == 2 else np.int32).astype(np.float64)
    data = data.reshape(-1, ch).mean(axis=1) / (32768.0 if width == 2 else 2147483648.0)
    return data, rate


def write(path, x, rate):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def frames(x, rate, ms=40, hop_ms=10):
    n, h = int(rate * ms / 1000), int(rate * hop_ms / 1000)
    return [x[i:i + n] for i in range(0, len(x) - n, h)]


def measure(x, rate):
    """voiced: share of sounding frames with a clear pitch; hnr: median harmonicity (dB) of those;
    range: the pitch's 10th-90th percentile spread in semitones; harsh: energy share above 4 kHz;
    f0: the median pitch."""
    loud = max(np.sqrt(np.mean(f * f)) for f in frames(x, rate))
    lo, hi = int(rate / 500), int(rate / 75)
    f0s, hnrs, sounding, moves, prev = [], [], 0, [], None
    for f in frames(x, rate):
        if np.sqrt(np.mean(f * f)) < loud * 0.1:
            prev = None
            continue
        sounding += 1
        f = f - f.mean()
        ac = np.correlate(f, f, "full")[len(f) - 1:]
        if ac[0] <= 0:
            continue
        ac = ac / ac[0]
        lag = lo + int(np.argmax(ac[lo:hi]))
        r = ac[lag]
        if r > 0.5:
            f0s.append(rate / lag)
            hnrs.append(10 * math.log10(r / max(1e-6, 1 - r)))
            if prev:
                moves.append(abs(rate / lag - prev) / prev * 100)
            prev = rate / lag
        else:
            prev = None
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / rate)
    harsh = float(power[freqs > 4000].sum() / max(1e-12, power.sum()))
    if not f0s:
        return {"voiced": 0.0, "hnr": 0.0, "range": 0.0, "life": 0.0, "harsh": harsh, "f0": 0.0}
    st = 12 * np.log2(np.array(f0s))
    return {"voiced": len(f0s) / max(1, sounding), "hnr": float(np.median(hnrs)),
            "range": float(np.percentile(st, 90) - np.percentile(st, 10)),
            "life": float(np.median(moves)) if moves else 0.0, "harsh": harsh,
            "f0": float(np.median(f0s))}


def motion(x, rate):
    """The spectral envelope's change from one 10 ms frame to the next while the voice sounds
    (median, dB over 20 bands from 100 Hz to 5 kHz): speech moves its formants all the time; a
    synthesiser that holds a vowel as a still chord reads as a machine."""
    n, h = int(rate * 0.04), int(rate * 0.01)
    win, freqs = np.hanning(n), np.fft.rfftfreq(n, 1 / rate)
    edges = np.geomspace(100, 5000, 21)
    loud = max(np.sqrt(np.mean(x[i:i + n] ** 2)) for i in range(0, len(x) - n, h))
    prev, out = None, []
    for i in range(0, len(x) - n, h):
        f = x[i:i + n]
        if np.sqrt(np.mean(f * f)) < loud * 0.1:
            prev = None
            continue
        s = np.abs(np.fft.rfft(f * win)) ** 2
        b = np.array([s[(freqs >= edges[k]) & (freqs < edges[k + 1])].sum() for k in range(20)])
        b = 10 * np.log10(b / max(1e-12, b.sum()) + 1e-9)
        if prev is not None:
            out.append(float(np.mean(np.abs(b - prev))))
        prev = b
    return float(np.median(out)) if out else 0.0


def score(m):
    # Clean voicing and a moving pitch count for; harsh highs count against. Pitch movement is
    # capped at 8 semitones: past that it is wobble, not expression. "life" is the small
    # frame-to-frame drift of the pitch that every human voice has (about 1 to 3 % per 10 ms)
    # and a formant synthesiser's perfectly steady buzz lacks: that steadiness is what makes a
    # voice sound robotic, so it counts for up to 3 %. Harmonicity alone would favour the robot.
    return (m["hnr"] * m["voiced"] + 0.6 * min(m["range"], 8.0) + 2.0 * min(m["life"], 3.0)
            + 2.0 * m["motion"] - 20.0 * m["harsh"])


def average(ms):
    return {k: float(np.mean([m[k] for m in ms])) for k in ms[0]}


def shape(raw, out, f0, work):
    cents = 0 if f0 <= 0 else max(0, min(900, int(round(1200 * math.log2(CHILD_F0 / f0)))))
    dry = os.path.join(work, "dry.wav")
    run("sox", "-R", "-D", raw, "-c", "1", "-b", "32", "-e", "floating-point", dry,
        "gain", "-6", "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse",
        "pitch", str(cents), "tempo", "-s", str(TEMPO), "rate", str(RATE),
        "highpass", "110", "lowpass", "6000", "bass", "3", "treble", "-3")
    run("sox", "-R", "-D", dry, "-r", str(RATE), "-c", "1", "-b", "16", out,
        "pad", "0.02", "0.35", "reverb", "22", "50", "55", "fade", "t", "0.01", "reverse", "fade", "t", "0.15", "reverse")
    return cents


def active_rms(x, rate):
    fs = frames(x, rate)
    levels = np.array([np.sqrt(np.mean(f * f)) for f in fs])
    keep = levels[levels > levels.max() * 0.1]
    return float(np.sqrt(np.mean(keep ** 2)))


def main():
    for tool in ("espeak-ng", "text2wave", "sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit("make_voices: %s is missing (apt-get install espeak-ng festival festvox-us-slt-hts "
                     "festvox-italp16k festvox-ru sox vorbis-tools python3-numpy)" % tool)
    work = tempfile.mkdtemp()
    report = {}
    shaped = {}
    try:
        for lang, texts in CHEERS.items():
            best = None
            rows = []
            for name, speak in candidates(lang):
                takes, ms = [], []
                for i, text in enumerate(texts):
                    wav = os.path.join(work, "%s_%d_%d.wav" % (lang, len(rows), i))
                    speak(text, wav)
                    x, rate = read(wav)
                    takes.append(wav)
                    ms.append(dict(measure(x, rate), motion=motion(x, rate)))
                m = average(ms)
                m["score"] = score(m)
                rows.append((name, m))
                if best is None or m["score"] > best[1]["score"]:
                    best = (name, m, takes)
            name, m, takes = best
            report[lang] = {"chosen": name, "candidates": {n: {k: round(v, 3) for k, v in c.items()} for n, c in rows}}
            # One shift for the whole language (from the voice's average pitch), so its six
            # cheers sound like one child.
            for voice, raw in zip(NAMES, takes):
                out = os.path.join(work, "%s_%s.wav" % (lang, voice))
                report[lang]["pitch_cents"] = shape(raw, out, m["f0"], work)
                shaped[(lang, voice)] = out
            print("%-6s %-32s" % (lang, name) + "  ".join(
                "%s %s" % (n.split()[-1], "%.2f" % c["score"]) for n, c in rows))
        # One loudness for all: the quietest that every take reaches with its peak at PEAK_DB.
        signals = {k: read(v)[0] for k, v in shaped.items()}
        peak = 10 ** (PEAK_DB / 20)
        target = min(active_rms(x, RATE) * peak / np.abs(x).max() for x in signals.values())
        for (lang, voice), x in signals.items():
            y = x * (target / active_rms(x, RATE))
            wav = shaped[(lang, voice)] + ".level.wav"
            write(wav, y, RATE)
            folder = os.path.join(OUT, lang)
            os.makedirs(folder, exist_ok=True)
            run("oggenc", "-Q", "-q", "3", "-s", "1", "--discard-comments", "-o", os.path.join(folder, voice + ".ogg"), wav)
        report["loudness_dbfs_rms"] = round(20 * math.log10(target), 2)
        with open(os.path.join(OUT, "measures.json"), "w") as f:
            json.dump(report, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("loudness (RMS of the sounding part): %.2f dBFS, peaks at most %.1f dBFS" % (20 * math.log10(target), PEAK_DB))
    finally:
        if not os.environ.get("KEEP_WORK"):
            shutil.rmtree(work)
        else:
            print("work kept in", work)


if __name__ == "__main__":
    main()

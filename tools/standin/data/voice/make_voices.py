#!/usr/bin/env python3
"""Makes the demo recordings of this folder: a voice-like murmur (syllables of a vowel-ish
tone with a soft envelope), encoded as AAC-LC, 64 kb/s, mono, 44,100 Hz in MP4 with
GStreamer. Each file is named by its length in milliseconds as the MP4 header gives it
(the encoder's priming adds about 23 ms), which is the length the stand-in reports.

Run from this folder: python3 make_voices.py (needs gst-launch-1.0 with avenc_aac, mp4mux).
"""
import math, os, random, struct, subprocess, tempfile, wave

RATE = 44100


def murmur(seconds, seed, f0=150.0):
    rnd = random.Random(seed)
    vowels = [(700, 1200), (400, 2000), (300, 2300), (500, 900), (350, 800)]
    syllables, t = [], 0.15
    while t < seconds - 0.35:
        length = rnd.uniform(0.14, 0.32)
        syllables.append((t, length, rnd.uniform(0.85, 1.2), rnd.choice(vowels)))
        t += length + (rnd.uniform(0.25, 0.5) if rnd.random() < 0.2 else rnd.uniform(0.03, 0.08))
    out, phase, si = bytearray(), 0.0, 0
    for i in range(int(seconds * RATE)):
        ts = i / RATE
        while si < len(syllables) and ts > syllables[si][0] + syllables[si][1]:
            si += 1
        s = 0.0
        if si < len(syllables) and ts >= syllables[si][0]:
            start, length, pitch, (f1, f2) = syllables[si]
            x = (ts - start) / length
            f = f0 * pitch * (1 + 0.03 * math.sin(2 * math.pi * 5 * ts)) * (1.05 - 0.1 * x)
            phase += 2 * math.pi * f / RATE
            for h in range(1, 16):
                fh = f * h
                w = 1.0 / h + 1.6 * math.exp(-((fh - f1) / 160) ** 2) + 0.9 * math.exp(-((fh - f2) / 220) ** 2)
                s += w * math.sin(h * phase)
            s *= 0.09 * math.sin(math.pi * x) ** 0.6
        s += rnd.uniform(-0.004, 0.004)
        out += struct.pack('<h', max(-32767, min(32767, int(s * 32767))))
    return bytes(out)


def mp4_length_ms(data):
    def find(start, end, path):
        while start + 8 <= end:
            size, kind = struct.unpack('>I4s', data[start:start + 8])
            if kind == path[0]:
                return (start + 8, start + size) if len(path) == 1 else find(start + 8, start + size, path[1:])
            start += size
    body, _ = find(0, len(data), [b'moov', b'trak', b'mdia', b'mdhd'])
    scale, length = struct.unpack('>II', data[body + 12:body + 20])
    return length * 1000 // scale


for seconds, seed in [(3, 1), (7, 2), (11, 3)]:
    with tempfile.TemporaryDirectory() as tmp:
        wav, m4a = os.path.join(tmp, 'v.wav'), os.path.join(tmp, 'v.m4a')
        with wave.open(wav, 'wb') as w:
            w.setnchannels(1), w.setsampwidth(2), w.setframerate(RATE)
            w.writeframes(murmur(seconds, seed))
        subprocess.run(['gst-launch-1.0', '-q', 'filesrc', f'location={wav}', '!', 'wavparse', '!', 'audioconvert', '!',
                        'audioresample', '!', f'audio/x-raw,rate={RATE},channels=1', '!', 'avenc_aac', 'bitrate=64000',
                        '!', 'mp4mux', 'faststart=true', '!', 'filesink', f'location={m4a}'], check=True)
        data = open(m4a, 'rb').read()
    with open(f'voice-{mp4_length_ms(data)}.m4a', 'wb') as f:
        f.write(data)

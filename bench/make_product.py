#!/usr/bin/env python3
"""Writes a deterministic product tree for the installer benchmark.

    make_product.py OUT_DIR --size-mb 200 --files 2000 [--seed 1]

The same seed and sizes give the same bytes on every machine. The tree is four folder levels
deep and mixes what real products ship:
  - a few large semi-compressible binaries: structured records interleaved with random runs
    and executable-like sections (a small instruction alphabet with repeating patterns);
  - many 1-50 KB text files (words from a fixed vocabulary) and small binaries;
  - some incompressible data (already-compressed media, archives).
"""
import argparse
import os
import random
import struct

WORDS = ("install product window folder registry value setting message engine file "
         "version update driver service network device display printer language user "
         "system option module library resource string table record header section data "
         "stream buffer error warning status result handle process thread memory cache "
         "the a of to and in is for on with by that this be are from as at or").split()

# Shares of the total size; the rest of the file count goes to the small files.
LARGE_SHARE = 0.55
RANDOM_SHARE = 0.15
LARGE_FILES = 6
RANDOM_FILES_SHARE = 0.02  # of the file count


def text_bytes(rng, size):
    out = []
    length = 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))
        if rng.random() < 0.1:
            line = "%s = %d" % (rng.choice(WORDS), rng.randint(0, 99999))
        out.append(line)
        length += len(line) + 2
    return ("\r\n".join(out)).encode("ascii")[:size]


def code_bytes(rng, size):
    # Executable-like: a small set of opcodes with operands, often repeating sequences.
    opcodes = [bytes([rng.randrange(256) for _ in range(rng.randint(1, 4))]) for _ in range(64)]
    motifs = [b"".join(rng.choice(opcodes) for _ in range(rng.randint(3, 12))) for _ in range(200)]
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.6:
            out += rng.choice(motifs)
        else:
            out += rng.choice(opcodes) + struct.pack("<I", rng.randrange(0, 1 << 20))
    return bytes(out[:size])


def record_bytes(rng, size):
    # Structured data: fixed-layout records with small counters and a few names.
    out = bytearray()
    counter = rng.randrange(1000)
    while len(out) < size:
        counter += rng.randint(1, 3)
        name = rng.choice(WORDS).encode("ascii").ljust(12, b"\0")
        out += struct.pack("<IHH", counter, rng.randrange(16), rng.randrange(4)) + name
        out += struct.pack("<d", counter * 0.25)
    return bytes(out[:size])


def random_bytes(rng, size):
    return rng.randbytes(size)


def large_binary(rng, size):
    parts = bytearray()
    makers = (code_bytes, record_bytes, random_bytes, text_bytes)
    weights = (0.4, 0.3, 0.2, 0.1)
    while len(parts) < size:
        run = min(size - len(parts), rng.randint(64 << 10, 1 << 20))
        maker = rng.choices(makers, weights)[0]
        parts += maker(rng, run)
    return bytes(parts)


def small_binary(rng, size):
    header = b"TSBN" + struct.pack("<II", size, rng.randrange(1 << 30))
    body = record_bytes(rng, size // 2) + code_bytes(rng, size - size // 2)
    return (header + body)[:size]


def folder_names(rng, count):
    # Four levels: top/area/module/part.
    folders = []
    for a in range(max(1, count)):
        path = ["app%02d" % (a % 4), "area%02d" % (a % 7), "module%02d" % (a % 11),
                "part%02d" % a]
        folders.append(os.path.join(*path))
    return folders


def plan(size, files, rng):
    large_total = int(size * LARGE_SHARE)
    random_total = int(size * RANDOM_SHARE)
    random_count = max(2, int(files * RANDOM_FILES_SHARE))
    small_count = max(1, files - LARGE_FILES - random_count)
    small_total = size - large_total - random_total
    entries = []
    for i in range(LARGE_FILES):
        entries.append(("large", "bin%02d.dat" % i, large_total // LARGE_FILES))
    for i in range(random_count):
        entries.append(("random", "media%03d.pak" % i, random_total // random_count))
    # Small files 1-50 KB, scaled so that their sum meets small_total.
    sizes = [rng.randint(1 << 10, 50 << 10) for _ in range(small_count)]
    scale = small_total / max(1, sum(sizes))
    for i, s in enumerate(sizes):
        s = max(1, int(s * scale))
        kind = "text" if i % 3 else "small"
        name = ("doc%04d.txt" if kind == "text" else "lib%04d.bin") % i
        entries.append((kind, name, s))
    return entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--size-mb", type=int, required=True)
    parser.add_argument("--files", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    entries = plan(args.size_mb << 20, args.files, rng)
    folders = folder_names(rng, max(8, args.files // 40))
    makers = {"large": large_binary, "random": random_bytes, "text": text_bytes,
              "small": small_binary}
    for index, (kind, name, size) in enumerate(entries):
        folder = os.path.join(args.out, folders[index % len(folders)])
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(makers[kind](rng, size))
    # A fixed time for every file, so that every build of the tree gives the same installer.
    for dirpath, _, filenames in os.walk(args.out):
        for filename in filenames:
            os.utime(os.path.join(dirpath, filename), (1714564800, 1714564800))


if __name__ == "__main__":
    main()

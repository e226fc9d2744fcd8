#!/usr/bin/env python3
"""Which of a headless run's snapshots a screenshot shows, scaled as the
Windows host scales them: nearest neighbour into the largest 4:3 area of
the shot, centred.

    shows_scaled.py SHOT SNAPSHOT...   (PNG files of one size; ImageMagick reads them)

Prints the first snapshot the shot shows, pixel for pixel, and exits 0;
else prints how many pixels differ from the last one, and exits 1.
"""
import subprocess
import sys


def size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def raw(paths):
    return subprocess.run(["convert", *paths, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def main():
    shot_path, pages = sys.argv[1], sys.argv[2:]
    shot_w, shot_h = size(shot_path)
    page_w, page_h = size(pages[0])
    shot = raw([shot_path])
    area_w = min(shot_w, shot_h * 4 // 3)
    area_h = min(shot_h, area_w * 3 // 4)
    left, top = (shot_w - area_w) // 2, (shot_h - area_h) // 2
    # The shot brought back to the snapshots' size: the pixel amid each
    # picture pixel's block, whichever way the scaling rounds.
    sampled = bytearray()
    for y in range(page_h):
        row = 3 * (top + (2 * y + 1) * area_h // (2 * page_h)) * shot_w
        for x in range(page_w):
            a = row + 3 * (left + (2 * x + 1) * area_w // (2 * page_w))
            sampled += shot[a:a + 3]
    data = raw(pages)
    page_bytes = 3 * page_w * page_h
    for i, path in enumerate(pages):
        if data[i * page_bytes:(i + 1) * page_bytes] == sampled:
            print(path)
            return 0
    last = data[-page_bytes:]
    differing = sum(1 for p in range(0, page_bytes, 3) if last[p:p + 3] != sampled[p:p + 3])
    print(f"no snapshot shown; {differing} of {page_w * page_h} pixels differ from {pages[-1]}")
    return 1


if __name__ == "__main__":
    sys.exit(main())

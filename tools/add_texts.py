#!/usr/bin/env python3
"""Adds texts to both language files: add_texts.py SECTION KEY CHINESE ENGLISH [KEY CHINESE ENGLISH ...].
An existing key keeps its text; a new key goes to the end of SECTION (created when missing)."""
import sys
from pathlib import Path

FOLDER = Path(__file__).resolve().parent.parent / "resources/Language/Hw/Upgrade"


def add(path, section, pairs):
    lines = path.read_text(encoding="utf-8").splitlines()
    present = {l.split("=", 1)[0] for l in lines if "=" in l and not l.startswith((";", "#"))}
    new = [f"{k}={v}" for k, v in pairs if k not in present]
    if not new:
        return
    header = f"[{section}]"
    if header not in lines:
        lines += ["", header]
        at = len(lines)
    else:
        at = lines.index(header) + 1
        while at < len(lines) and not lines[at].startswith("["):
            at += 1
        while at > 0 and lines[at - 1] == "":
            at -= 1
    lines[at:at] = new
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    section, rest = sys.argv[1], sys.argv[2:]
    if not rest or len(rest) % 3:
        sys.exit(__doc__)
    triples = [rest[i:i + 3] for i in range(0, len(rest), 3)]
    add(FOLDER / "Multi_chi.ini", section, [(k, c) for k, c, _ in triples])
    add(FOLDER / "Multi_eng.ini", section, [(k, e) for k, _, e in triples])


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fills a Qt Linguist catalogue with Traditional Chinese (Taiwan) translations.

The program's texts are written in Simplified Chinese; lupdate extracts them
into a .ts file whose every message is unfinished. This converts each source
text with OpenCC (s2twp: Taiwan's characters and phrasing), then applies the
hand corrections of an override table, and writes the finished catalogue for
lrelease.

    make-traditional.py SOURCE.ts OUTPUT.ts OVERRIDES.tsv [OPENCC-CONFIG [OPENCC]]

The override table holds lines "converted<TAB>corrected": wherever OpenCC's
output contains the first, the second takes its place. Lines starting with #
and empty lines are comments.
"""

import subprocess
import sys
import xml.etree.ElementTree as ET

# A line OpenCC leaves as it is, between the messages it converts in one run.
SEPARATOR = "@@tingshu-message@@"


def read_overrides(path):
    overrides = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0]:
                sys.exit(f"{path}:{number}: expected 'converted<TAB>corrected'")
            overrides.append((parts[0], parts[1]))
    return overrides


def convert(texts, config, opencc):
    joined = ("\n" + SEPARATOR + "\n").join(texts)
    result = subprocess.run([opencc, "-c", config], input=joined, capture_output=True,
                            text=True, encoding="utf-8", check=False)
    if result.returncode != 0:
        sys.exit(f"opencc failed: {result.stderr.strip()}")
    out = result.stdout
    # OpenCC ends its output with a line end the input may not have had.
    if not joined.endswith("\n") and out.endswith("\n"):
        out = out[:-1]
    converted = out.split("\n" + SEPARATOR + "\n")
    if len(converted) != len(texts):
        sys.exit(f"opencc returned {len(converted)} texts for {len(texts)}")
    return converted


def main(argv):
    if len(argv) not in (4, 5, 6):
        sys.exit(__doc__)
    source, output, overrides_path = argv[1:4]
    config = argv[4] if len(argv) > 4 else "s2twp.json"
    opencc = argv[5] if len(argv) > 5 else "opencc"
    overrides = read_overrides(overrides_path)

    tree = ET.parse(source)
    root = tree.getroot()
    root.set("language", "zh_TW")
    root.set("sourcelanguage", "zh_CN")
    messages = root.findall("./context/message")
    texts = [m.findtext("source") or "" for m in messages]
    converted = convert(texts, config, opencc) if texts else []
    for message, text in zip(messages, converted):
        for wrong, right in overrides:
            text = text.replace(wrong, right)
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        translation.attrib.clear()
        translation.text = text

    with open(output, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        out.write(ET.tostring(root, encoding="unicode"))
        out.write("\n")


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/env python3
"""Turns the JSON of the npm package chinese-poetry into the plain texts of tests/corpus.

    scripts/make-corpus.py PACKAGE_FOLDER OUTPUT_FOLDER

PACKAGE_FOLDER is the unpacked package (the folder that holds dist/). Each text
is one paragraph a line, lines ended by CR LF, as Windows editors write them.
"""
import json
import sys
from pathlib import Path


def lines_to_file(path, lines, encoding='utf-8'):
    path.write_bytes(''.join(line + '\r\n' for line in lines if line).encode(encoding))


def outside_gbk(text):
    try:
        text.encode('gbk')
        return False
    except UnicodeEncodeError:
        return True


def main(package, output):
    dist = Path(package) / 'dist'
    output = Path(output)

    lunyu = []
    for chapter in json.loads((dist / 'lunyu/lunyu.json').read_text(encoding='utf-8')):
        lunyu += [chapter['chapter']] + chapter['paragraphs']
    lines_to_file(output / 'lunyu.utf8.txt', lunyu)
    lines_to_file(output / 'lunyu.gbk.txt', lunyu, 'gbk')

    book = json.loads((dist / 'mengxue/guwenguanzhi.json').read_text(encoding='utf-8'))
    guwen = []
    for volume in book['content']:
        guwen.append(volume['title'])
        for piece in volume['content']:
            guwen += [piece['chapter'], piece['source']] + piece['paragraphs']
    lines_to_file(output / 'guwenguanzhi.utf8.txt', guwen)

    # The titles and verses of Song ci that GBK cannot write: first the verses
    # with characters outside the BMP, then the rest in the order of the
    # collection, 345 lines. Lines the collection itself holds damaged (U+FFFD)
    # are left out.
    files = sorted(dist.glob('songci/ci.song.*.json'), key=lambda f: (len(f.name), f.name))
    beyond_bmp, beyond_gbk = [], []
    for file in files:
        for ci in json.loads(file.read_text(encoding='utf-8')):
            for line in [ci['rhythmic'] + ' ' + ci['author']] + ci['paragraphs']:
                if '\ufffd' in line:
                    continue
                if any(ord(c) > 0xFFFF for c in line):
                    beyond_bmp.append(line)
                elif outside_gbk(line):
                    beyond_gbk.append(line)
    rare = beyond_bmp + beyond_gbk
    lines_to_file(output / 'songci-rare.utf8.txt', rare[:345])


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

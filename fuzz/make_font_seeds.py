#!/usr/bin/env python3
"""Writes the seeds of the font fuzz target into a folder: small subsets of
installed faces (a few glyphs each, with and without the tables that
embedding reads), and a collection of two of them.

    python3 fuzz/make_font_seeds.py FOLDER

Needs fontTools (Debian's python3-fonttools) and the faces that the tests
use; a face that is not installed is left out.
"""

import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FACES = [
    ('/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf', 0),
    ('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf', 0),
    ('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 0),
    ('/usr/share/fonts/truetype/wqy/wqy-microhei.ttc', 0),
]

# Text whose glyphs each subset keeps, and the tables it drops.
VARIANTS = [
    ('latin', 'Hello, World! 0123', []),
    ('accents', '\u00e9\u00e8\u00fc\u00df\u20ac\u2022\u201c\u201d', ['kern', 'GPOS', 'GSUB']),
    ('symbols', '\u2550\u2561\u25a0\u2192\u00b1', ['post', 'name']),
    ('cjk', '\u4e00\u4e8c\u4e09\u3042\u30a2', ['OS/2']),
]


def subset_face(path, index, text, drop):
    options = subset.Options()
    options.drop_tables += drop
    options.notdef_outline = True
    options.name_IDs = ['*']
    font = TTFont(path, fontNumber=index, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    return font


def main():
    logging.getLogger('fontTools').setLevel(logging.ERROR)
    if len(sys.argv) != 2:
        sys.exit('usage: make_font_seeds.py FOLDER')
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    written = []
    for path, index in FACES:
        if not os.path.exists(path):
            continue
        base = os.path.splitext(os.path.basename(path))[0]
        for name, text, drop in VARIANTS:
            font = subset_face(path, index, text, drop)
            if 'glyf' not in font or len(font['glyf'].glyphs) < 2:
                continue  # the face has none of the text
            out = os.path.join(folder, f'{base}-{name}.ttf')
            font.save(out)
            written.append(out)
    if len(written) >= 2:
        collection = TTCollection()
        collection.fonts = [TTFont(written[0]), TTFont(written[1])]
        collection.save(os.path.join(folder, 'collection.ttc'))
    if not written:
        sys.exit('make_font_seeds: none of the faces is installed')
    print(f'{len(written)} font seeds written to {folder}')


if __name__ == '__main__':
    main()

"""Checks a TrueType file the way a careful reader would: every table's
checksum (fontTools raises on a bad one), the head checkSumAdjustment, every
table decompiled and every glyph expanded with its components resolved.
Prints "ok" and exits 0, or prints the problem and exits 1."""
import logging
import struct
import sys

from fontTools.ttLib import TTFont


class FaceDates(logging.Filter):
    """Lets pass every message but the note on a low creation date, which a
    subset keeps from its face's head table (Carlito has one)."""

    def filter(self, record):
        return "timestamp seems very low" not in record.getMessage()


logging.getLogger("fontTools.ttLib.tables._h_e_a_d").addFilter(FaceDates())


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dL" % (len(data) // 4), data)) & 0xFFFFFFFF


def main(path):
    raw = open(path, "rb").read()
    font = TTFont(path, checkChecksums=2, lazy=False)
    for tag in font.keys():
        font[tag]
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        glyph.expand(glyf)
        glyph.getCoordinates(glyf)

    num_tables = struct.unpack(">H", raw[4:6])[0]
    directory = raw[: 12 + 16 * num_tables]
    total = checksum(directory)
    head_offset = None
    for i in range(num_tables):
        tag, table_sum, offset, length = struct.unpack(">4sLLL", raw[12 + 16 * i : 28 + 16 * i])
        total += table_sum
        if tag == b"head":
            head_offset = offset
    adjustment = struct.unpack(">L", raw[head_offset + 8 : head_offset + 12])[0]
    if (total + adjustment) & 0xFFFFFFFF != 0xB1B0AFBA:
        print("head checkSumAdjustment is 0x%08X, the font sums to 0x%08X" % (adjustment, total & 0xFFFFFFFF))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1]))
    except Exception as error:  # a reader's failure, whatever its kind
        print("%s: %s" % (type(error).__name__, error))
        sys.exit(1)

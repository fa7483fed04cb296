#!/usr/bin/env python3
"""Generates core/StandardFontWidths.cpp: the advance widths of the fourteen
standard PDF fonts for the single-byte codes 0 to 255.

The widths come from the AFM files of Debian's fonts-urw-base35, whose faces
are metric-compatible with the standard fonts: Nimbus Sans for Helvetica,
Nimbus Roman for Times, Nimbus Mono PS for Courier, Standard Symbols PS for
Symbol and D050000L for ZapfDingbats. Rows 0 to 11 are indexed through
WinAnsiEncoding, rows 12 and 13 through the fonts' built-in encodings (the
codes of their AFM files). A few entries are fixed whatever the AFM files
say: code 0, the control codes 1 to 31, the WinAnsi codes without a glyph,
the euro sign in the Helvetica and Times rows, and the codes of the Symbol
and ZapfDingbats rows that their encodings leave empty.

Usage: scripts/gen_standard_font_widths.py [AFM_FOLDER]
(default /usr/share/fonts/type1/urw-base35); writes the table next to its
header in core/.
"""
import os
import sys

AFM_FOLDER = "/usr/share/fonts/type1/urw-base35"

# (standard font, AFM file, family) in the order of the standard index.
ROWS = [
    ("Helvetica", "NimbusSans-Regular", "helvetica"),
    ("Helvetica-Bold", "NimbusSans-Bold", "helvetica"),
    ("Helvetica-Oblique", "NimbusSans-Italic", "helvetica"),
    ("Helvetica-BoldOblique", "NimbusSans-BoldItalic", "helvetica"),
    ("Times-Roman", "NimbusRoman-Regular", "times"),
    ("Times-Bold", "NimbusRoman-Bold", "times"),
    ("Times-Italic", "NimbusRoman-Italic", "times"),
    ("Times-BoldItalic", "NimbusRoman-BoldItalic", "times"),
    ("Courier", "NimbusMonoPS-Regular", "courier"),
    ("Courier-Bold", "NimbusMonoPS-Bold", "courier"),
    ("Courier-Oblique", "NimbusMonoPS-Italic", "courier"),
    ("Courier-BoldOblique", "NimbusMonoPS-BoldItalic", "courier"),
    ("Symbol", "StandardSymbolsPS", "symbol"),
    ("ZapfDingbats", "D050000L", "dingbats"),
]

# WinAnsiEncoding: the glyph name of each code 32 to 255; None where the
# encoding has no glyph.
ASCII = (
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright asterisk plus "
    "comma hyphen period slash zero one two three four five six seven eight nine colon semicolon less equal "
    "greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash "
    "bracketright asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft "
    "bar braceright asciitilde"
).split()
HIGH = (
    "Euro - quotesinglbase florin quotedblbase ellipsis dagger daggerdbl circumflex perthousand Scaron "
    "guilsinglleft OE - Zcaron - - quoteleft quoteright quotedblleft quotedblright bullet endash emdash tilde "
    "trademark scaron guilsinglright oe - zcaron Ydieresis space exclamdown cent sterling currency yen "
    "brokenbar section dieresis copyright ordfeminine guillemotleft logicalnot hyphen registered macron degree "
    "plusminus twosuperior threesuperior acute mu paragraph periodcentered cedilla onesuperior ordmasculine "
    "guillemotright onequarter onehalf threequarters questiondown Agrave Aacute Acircumflex Atilde Adieresis "
    "Aring AE Ccedilla Egrave Eacute Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde "
    "Ograve Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute Ucircumflex Udieresis Yacute "
    "Thorn germandbls agrave aacute acircumflex atilde adieresis aring ae ccedilla egrave eacute ecircumflex "
    "edieresis igrave iacute icircumflex idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide "
    "oslash ugrave uacute ucircumflex udieresis yacute thorn ydieresis"
).split()
assert len(ASCII) == 95 and len(HIGH) == 128
WIN_ANSI = {32 + i: name for i, name in enumerate(ASCII)}
WIN_ANSI.update({128 + i: (None if name == "-" else name) for i, name in enumerate(HIGH)})
WIN_ANSI[127] = None

# Widths fixed whatever the AFM files say.
CODE_ZERO = {"helvetica": 278, "courier": 600, "times": 250, "symbol": 250, "dingbats": 250}
NO_GLYPH = {"helvetica": 350, "times": 350, "courier": 600}
EURO = {"helvetica": 558, "times": 500, "courier": 600}
EMPTY_BUILT_IN = set(range(127, 161)) | {240, 255}
COURIER_WIDTH = 600

# What the table must show.
SAMPLES = [("Helvetica", 32, 278), ("Helvetica", 65, 667), ("Helvetica-Bold", 65, 722), ("Times-Roman", 32, 250)]


def read_afm(path):
    """The widths of an AFM file by glyph name and by code."""
    by_name, by_code = {}, {}
    with open(path, encoding="latin-1") as afm:
        for line in afm:
            if not line.startswith("C "):
                continue
            fields = {}
            for part in line.split(";"):
                words = part.split()
                if len(words) >= 2:
                    fields[words[0]] = words[1]
            width = int(round(float(fields["WX"])))
            by_name[fields["N"]] = width
            code = int(fields["C"])
            if code >= 0:
                by_code[code] = width
    return by_name, by_code


def row_widths(afm_path, family):
    by_name, by_code = read_afm(afm_path)
    widths = [0] * 256
    widths[0] = CODE_ZERO[family]
    for code in range(32, 256):
        if family in ("symbol", "dingbats"):
            if code in EMPTY_BUILT_IN:
                continue
            if code not in by_code:
                sys.exit("%s has no glyph at %d" % (afm_path, code))
            widths[code] = by_code[code]
            continue
        name = WIN_ANSI[code]
        if code == 128:
            widths[code] = EURO[family]
        elif name is None:
            widths[code] = NO_GLYPH[family]
        elif name not in by_name:
            sys.exit("%s has no glyph %s" % (afm_path, name))
        else:
            widths[code] = by_name[name]
        if family == "courier" and widths[code] != COURIER_WIDTH:
            sys.exit("%s: %s is %d wide" % (afm_path, name, widths[code]))
    return widths


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else AFM_FOLDER
    table = [row_widths(os.path.join(folder, afm + ".afm"), family) for _, afm, family in ROWS]
    names = [name for name, _, _ in ROWS]
    for font, code, width in SAMPLES:
        got = table[names.index(font)][code]
        if got != width:
            sys.exit("%s code %d is %d, not %d" % (font, code, got, width))

    out = []
    out.append("// Generated by scripts/gen_standard_font_widths.py from the AFM files of")
    out.append("// fonts-urw-base35; do not edit.")
    out.append('#include "core/StandardFontWidths.h"')
    out.append("")
    out.append("namespace kelvo {")
    out.append("")
    out.append("const std::array<std::array<std::uint16_t, 256>, kStandardFontCount> StandardFontWidths = {{")
    for name, widths in zip(names, table):
        out.append("    // %s" % name)
        out.append("    {{")
        for start in range(0, 256, 16):
            out.append("        " + ", ".join("%d" % w for w in widths[start : start + 16]) + ",")
        out.append("    }},")
    out.append("}};")
    out.append("")
    out.append("}  // namespace kelvo")
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "StandardFontWidths.cpp")
    with open(target, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Generates the code-page tables of platform/text/ (CodePageTables*.cpp).

    python3 scripts/gen_codepage_tables.py [output-folder]

The output folder defaults to platform/text/ beside this script's folder. The
script reads the mappings that Python's codecs hold (they were built from the
Microsoft and Unicode.org mapping files) and then applies, page by page, the
places where Windows' own conversion (MultiByteToWideChar and
WideCharToMultiByte with flags 0) differs from them. Every such difference is
listed below with what Windows does; the script checks its assumptions about
the codecs and stops when one no longer holds, so that a different Python
cannot silently change a table.

Where Python's codecs differ from Windows
-----------------------------------------

Single-byte pages:
  * Bytes that a page leaves undefined raise an error in Python. Windows maps
    every byte: the undefined bytes 0x80 to 0x9F stand for the C1 control of
    the same value (1252's 0x81, 0x8D, 0x8F, 0x90 and 0x9D become U+0081 and
    so on; likewise 1250, 1251, 1253, 1254, 1255, 1257, 1258 and 874), and
    undefined bytes from 0xA0 up become private-use characters:
      874:  0xDB-0xDE -> U+F8C1-U+F8C4, 0xFC-0xFF -> U+F8C5-U+F8C8
      1253: 0xAA -> U+F8F9, 0xD2 -> U+F8FA, 0xFF -> U+F8FB
      1255: 0xD9-0xDF -> U+F88D-U+F893, 0xFB -> U+F894, 0xFC -> U+F895,
            0xFF -> U+F896
      1257: 0xA1 -> U+F8FC, 0xA5 -> U+F8FD
  * 1255: Python leaves 0xCA undefined; Windows maps it to U+05BA.
  * 10000 (Mac Roman): Python follows Apple's current table; Windows keeps
    the older one: 0xBD -> U+2126 (OHM SIGN, Python: U+03A9) and
    0xDB -> U+00A4 (CURRENCY SIGN, Python: U+20AC).
  * WideCharToMultiByte with flags 0 uses Windows' "best fit" table where a
    character has no exact mapping. Python has no such table; the best-fit
    entries of 1252 (the ANSI code page of this platform) are listed below
    from Microsoft's published table. The other pages write the default
    character '?' for every character without an exact mapping.

Double-byte pages (an unassigned pair becomes the page's default Unicode
character: U+30FB for 932, '?' for the others; both bytes are consumed; a lead
byte at the end of the text becomes the default character too):
  * 932: Python's cp932 follows Windows, including 0x80 -> U+0080,
    0xA0 -> U+F8F0, 0xFD-0xFF -> U+F8F1-U+F8F3 and the user-defined area
    0xF040-0xF9FC -> U+E000-U+E757 (glibc refuses 0x80, 0xA0 and 0xFD-0xFF).
  * 936: Python's gbk (also its cp936) lacks 0x80 -> U+20AC, 0xFF -> U+F8F5
    and every private-use mapping. Windows maps the whole double-byte space:
    the user-defined areas 0xAAA1-0xAFFE, 0xF8A1-0xFEFE and 0xA140-0xA7A0 to
    U+E000-U+E765 in that order, and the remaining unassigned pairs, in code
    order, to U+E766-U+E864 (0xA2E3 -> U+E76C, 0xFE50 -> U+E815 and so on,
    where GB 18030 has real characters).
  * 949: Python's cp949 lacks 0x80 -> U+0080, 0xFF -> U+F8F7 and the
    user-defined rows 0xC9A1-0xC9FE -> U+E000-U+E05D and
    0xFEA1-0xFEFE -> U+E05E-U+E0BB.
  * 950: Python's cp950 lacks 0x80 -> U+0080, 0xFF -> U+F8F8 and the
    user-defined areas 0xFA40-0xFEFE -> U+E000, 0x8E40-0xA0FE -> U+E311,
    0x8140-0x8DFE -> U+EEB8 and 0xC6A1-0xC8FE -> U+F6B1 (onwards, trail bytes
    0x40-0x7E and 0xA1-0xFE in order); in the last area Python has the ETEN
    kana, which Windows does not use.
  * 1361 (Johab): Python's johab maps the jamo-only codes to compatibility
    jamo (U+3131...) and 0x8441 to U+3000; Windows maps lone initials,
    medials and finals to the conjoining jamo U+1100, U+1161 and U+11A8
    onwards and leaves 0x8441 unassigned. Windows also maps 0xDAD4-0xDAFE
    (old jamo) to conjoining jamo (listed below), the user-defined lead byte
    0xD8 to U+E000-U+E0BB, the single bytes 0x80-0x83 to themselves and the
    non-lead bytes 0xD4-0xD7, 0xDF, 0xFA-0xFF to U+F8EC-U+F8F6. The symbol and
    hanja rows are those of 949 moved to Johab positions (Python agrees).

Where one Unicode character has several byte sequences, WideCharToMultiByte
writes the one that Python's encoder gives, except:
  * 932: Python writes the NEC-selected IBM extensions (0xED40-0xEEFC, for
    example U+2170 -> 0xEEEF) where Windows writes, in this order of
    preference, the JIS X 0208 code, the NEC row 13 code (0x87xx), the IBM
    extension (0xFA40-0xFC4B, U+2170 -> 0xFA40); the ED and EE codes are
    only read.
  * 950: the box-drawing characters U+2550, U+255E, U+2561 and U+256A, which
    Big5 has twice: Python writes 0xA2A4, 0xA2A5, 0xA2A7 and 0xA2A6, Windows
    0xF9F9, 0xF9E9, 0xF9EB and 0xF9EA (both are read).

Checked against ICU
-------------------

ICU's converters hold Windows' own tables for 932 (windows-932, ICU's
ibm-943_P15A-2003), 936 (windows-936-2000), 949 (windows-949-2000) and 950
(windows-950-2000). The script converts every byte, every pair of every
double-byte page and every code unit that a page writes through ICU's uconv
(Debian's icu-devtools; needed only here, not for building) and stops on any
difference from the tables it made, except these, which it keeps because
they are what Windows does and ICU's table is not:
  * 932: ICU's table is IBM's: it exchanges the controls 0x1A, 0x1C and 0x7F
    (0x1A -> U+001C, 0x1C -> U+007F, 0x7F -> U+001A) and leaves 0x80, 0xA0
    and 0xFD-0xFF undefined; Windows maps each of them to the code unit
    listed above (0x1A, 0x1C and 0x7F to themselves), in both directions.
ICU has no Johab (1361) table; that page rests on the rules above alone.
"""

import os
import sys

SINGLE_BYTE_PAGES = {
    874: 'cp874',
    1250: 'cp1250',
    1251: 'cp1251',
    1252: 'cp1252',
    1253: 'cp1253',
    1254: 'cp1254',
    1255: 'cp1255',
    1256: 'cp1256',
    1257: 'cp1257',
    1258: 'cp1258',
    10000: 'mac_roman',
}

# Undefined bytes from 0xA0 up and other single-byte departures.
SINGLE_BYTE_FIXES = {
    874: {**{0xDB + i: 0xF8C1 + i for i in range(4)}, **{0xFC + i: 0xF8C5 + i for i in range(4)}},
    1253: {0xAA: 0xF8F9, 0xD2: 0xF8FA, 0xFF: 0xF8FB},
    1255: {0xCA: 0x05BA, **{0xD9 + i: 0xF88D + i for i in range(7)}, 0xFB: 0xF894, 0xFC: 0xF895, 0xFF: 0xF896},
    1257: {0xA1: 0xF8FC, 0xA5: 0xF8FD},
}
# Bytes that Python defines differently from Windows: byte -> (Python, Windows).
SINGLE_BYTE_OVERRIDES = {
    10000: {0xBD: (0x03A9, 0x2126), 0xDB: (0x20AC, 0x00A4)},
}

# Windows' best-fit entries of 1252's WideCharToMultiByte table that have no
# exact mapping (Unicode:byte, hex). U+FF01-U+FF5E (fullwidth ASCII) map to
# 0x21-0x7E and are added below.
BEST_FIT_1252 = """
0100:41 0101:61 0102:41 0103:61 0104:41 0105:61 0106:43 0107:63 0108:43 0109:63
010a:43 010b:63 010c:43 010d:63 010e:44 010f:64 0110:d0 0111:64 0112:45 0113:65
0114:45 0115:65 0116:45 0117:65 0118:45 0119:65 011a:45 011b:65 011c:47 011d:67
011e:47 011f:67 0120:47 0121:67 0122:47 0123:67 0124:48 0125:68 0126:48 0127:68
0128:49 0129:69 012a:49 012b:69 012c:49 012d:69 012e:49 012f:69 0130:49 0131:69
0134:4a 0135:6a 0136:4b 0137:6b 0139:4c 013a:6c 013b:4c 013c:6c 013d:4c 013e:6c
0141:4c 0142:6c 0143:4e 0144:6e 0145:4e 0146:6e 0147:4e 0148:6e 014c:4f 014d:6f
014e:4f 014f:6f 0150:4f 0151:6f 0154:52 0155:72 0156:52 0157:72 0158:52 0159:72
015a:53 015b:73 015c:53 015d:73 015e:53 015f:73 0162:54 0163:74 0164:54 0165:74
0166:54 0167:74 0168:55 0169:75 016a:55 016b:75 016c:55 016d:75 016e:55 016f:75
0170:55 0171:75 0172:55 0173:75 0174:57 0175:77 0176:59 0177:79 0179:5a 017a:7a
017b:5a 017c:7a 0180:62 0189:d0 0191:83 0197:49 019a:6c 019f:4f 01a0:4f 01a1:6f
01ab:74 01ae:54 01af:55 01b0:75 01b6:7a 01c0:7c 01c3:21 01cd:41 01ce:61 01cf:49
01d0:69 01d1:4f 01d2:6f 01d3:55 01d4:75 01d5:55 01d6:75 01d7:55 01d8:75 01d9:55
01da:75 01db:55 01dc:75 01de:41 01df:61 01e4:47 01e5:67 01e6:47 01e7:67 01e8:4b
01e9:6b 01ea:4f 01eb:6f 01ec:4f 01ed:6f 01f0:6a 0261:67 02b9:27 02ba:22 02bc:27
02c4:5e 02c8:27 02c9:af 02ca:b4 02cb:60 02cd:5f 02da:b0 0300:60 0301:b4 0302:5e
0303:7e 0304:af 0305:af 0308:a8 030a:b0 030e:22 0327:b8 0331:5f 0332:5f 037e:3b
0393:47 0398:54 03a3:53 03a6:46 03a9:4f 03b1:61 03b2:df 03b4:64 03b5:65 03bc:b5
03c0:70 03c3:73 03c4:74 03c6:66 04bb:68 0589:3a 066a:25 2000:20 2001:20 2002:20
2003:20 2004:20 2005:20 2006:20 2010:2d 2011:2d 2017:3d 2024:b7 2032:27 2035:60
2044:2f 2070:b0 2074:34 2075:35 2076:36 2077:37 2078:38 207f:6e 2080:30 2081:31
2082:32 2083:33 2084:34 2085:35 2086:36 2087:37 2088:38 2089:39 20a1:a2 20a4:a3
20a7:50 2102:43 2107:45 210a:67 210b:48 210c:48 210d:48 210e:68 2110:49 2111:49
2112:4c 2113:6c 2115:4e 2118:50 2119:50 211a:51 211b:52 211c:52 211d:52 2124:5a
2128:5a 212a:4b 212b:c5 212c:42 212d:43 212e:65 212f:65 2130:45 2131:46 2133:4d
2134:6f 2205:d8 2212:2d 2213:b1 2215:2f 2216:5c 2217:2a 2218:b0 2219:b7 221a:76
221e:38 2223:7c 2229:6e 2236:3a 223c:7e 2248:98 2261:3d 2264:3d 2265:3d 226a:ab
226b:bb 22c5:b7 2302:a6 2303:5e 2310:ac 2320:28 2321:29 2329:3c 232a:3e 2500:2d
2502:a6 250c:2b 2510:2b 2514:2b 2518:2b 251c:2b 2524:a6 252c:2d 2534:2d 253c:2b
2550:2d 2551:a6 2552:2b 2553:2b 2554:2b 2555:2b 2556:2b 2557:2b 2558:2b 2559:2b
255a:2b 255b:2b 255c:2b 255d:2b 255e:a6 255f:a6 2560:a6 2561:a6 2562:a6 2563:a6
2564:2d 2565:2d 2566:2d 2567:2d 2568:2d 2569:2d 256a:2b 256b:2b 256c:2b 2580:af
2584:5f 2588:a6 258c:a6 2590:a6 2591:a6 2592:a6 2593:a6 25a0:a6 263c:a4 2758:7c
3000:20 3008:3c 3009:3e 300a:ab 300b:bb 301a:5b 301b:5d 30fb:b7
"""

# Johab 0xDAD4-0xDAFE: the old jamo of KS X 1001 row 4, as Windows maps them.
JOHAB_OLD_JAMO = [
    0x115F, 0x1114, 0x1115, 0x11C7, 0x11C8, 0x11CC, 0x11CE, 0x11D3, 0x11D7, 0x11D9, 0x111C,
    0x11DD, 0x11DF, 0x111D, 0x111E, 0x1120, 0x1122, 0x1123, 0x1127, 0x1128, 0x112B, 0x112C,
    0x112D, 0x112E, 0x112F, 0x1132, 0x1136, 0x1140, 0x1147, 0x114C, 0x1145, 0x1146, 0x1157,
    0x1158, 0x1159, 0x1184, 0x1185, 0x1188, 0x1191, 0x1192, 0x1194, 0x119E, 0x11A1,
]


class GenerationError(Exception):
    pass


def check(condition, message):
    if not condition:
        raise GenerationError(message)


def decode_one(codec, data):
    """The single UTF-16 code unit that Python decodes data to, or None."""
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return None
    if len(text) != 1 or ord(text) > 0xFFFF:
        return None
    return ord(text)


def encode(codec, code):
    try:
        return chr(code).encode(codec)
    except (UnicodeEncodeError, ValueError):
        return None


class Page:
    """One code page: 256 single bytes, optional double-byte rows."""

    def __init__(self, number, unicode_default, codec):
        self.number = number
        self.unicode_default = unicode_default
        self.codec = codec
        self.single = [None] * 256
        self.rows = {}  # lead byte -> list of 256 code units (0 = unassigned)
        self.best_fit = []
        self.prefer = None  # ranks byte sequences when Python's encoder does not follow Windows
        self.prefer_instead = {}  # code unit -> (Python's sequence, Windows' sequence)

    def pairs(self):
        for lead in sorted(self.rows):
            row = self.rows[lead]
            for trail in range(256):
                if row[trail]:
                    yield lead, trail, row[trail]

    def preferred(self):
        """(code unit, bytes) where several sequences give one code unit."""
        sources = {}
        for byte in range(256):
            if byte not in self.rows:
                sources.setdefault(self.single[byte], []).append(byte)
        for lead, trail, code in self.pairs():
            sources.setdefault(code, []).append(lead << 8 | trail)
        result = []
        for code, seqs in sorted(sources.items()):
            if len(seqs) < 2:
                continue
            if self.prefer is not None:
                value = min(seqs, key=self.prefer)
            else:
                wanted = encode(self.codec, code)
                check(wanted is not None, f'{self.number}: U+{code:04X} has no encoding to prefer')
                value = wanted[0] if len(wanted) == 1 else wanted[0] << 8 | wanted[1]
                if code in self.prefer_instead:
                    python_value, windows_value = self.prefer_instead[code]
                    check(value == python_value, f'{self.number}: Python no longer writes U+{code:04X} as {python_value:X}')
                    value = windows_value
            check(value in seqs, f'{self.number}: preferred encoding of U+{code:04X} is not one of its sources')
            if value != seqs[0]:
                result.append((code, value))
        return result


def single_byte_page(number, codec):
    page = Page(number, 0x003F, codec)
    fixes = SINGLE_BYTE_FIXES.get(number, {})
    overrides = SINGLE_BYTE_OVERRIDES.get(number, {})
    for byte in range(256):
        code = decode_one(codec, bytes([byte]))
        if byte in overrides:
            python_value, windows_value = overrides[byte]
            check(code == python_value, f'{number}: byte {byte:02X} no longer decodes to U+{python_value:04X}')
            code = windows_value
        elif code is None:
            if byte in fixes:
                code = fixes[byte]
            else:
                check(0x80 <= byte <= 0x9F, f'{number}: undefined byte {byte:02X} without a fix')
                code = byte
        else:
            check(byte not in fixes, f'{number}: byte {byte:02X} is now defined by Python')
        page.single[byte] = code
    return page


def add_best_fit_1252(page):
    exact = {code: byte for byte, code in enumerate(page.single)}
    entries = {}
    for item in BEST_FIT_1252.split():
        code, byte = (int(part, 16) for part in item.split(':'))
        entries[code] = byte
    for code in range(0xFF01, 0xFF5F):
        entries[code] = code - 0xFF01 + 0x21
    for code in entries:
        check(code not in exact, f'1252 best fit U+{code:04X} has an exact mapping')
    check(len(entries) == 442, '1252 best-fit table is not complete')
    page.best_fit = sorted(entries.items())


def double_byte_page(number, unicode_default, codec, leads, singles):
    page = Page(number, unicode_default, codec)
    for byte in range(256):
        if byte in leads:
            continue
        code = decode_one(codec, bytes([byte]))
        if byte in singles:
            code = singles[byte]
        check(code is not None, f'{number}: single byte {byte:02X} undefined')
        page.single[byte] = code
    for lead in leads:
        row = [0] * 256
        for trail in range(256):
            code = decode_one(codec, bytes([lead, trail]))
            if code is not None:
                row[trail] = code
        page.rows[lead] = row
    return page


def fill_area(page, leads_and_trails, first):
    """Maps the pairs in the given order to consecutive code units."""
    code = first
    for lead, trail in leads_and_trails:
        page.rows[lead][trail] = code
        code += 1
    return code


def area(leads, trails):
    return [(lead, trail) for lead in leads for trail in trails]


def page_932():
    leads = set(range(0x81, 0xA0)) | set(range(0xE0, 0xFD))
    page = double_byte_page(932, 0x30FB, 'cp932', leads, {})

    def rank(seq):
        lead = seq >> 8
        if lead <= 0x84 or 0x88 <= lead <= 0x9F or 0xE0 <= lead <= 0xEA:
            return 0  # JIS X 0208
        return {0x87: 1}.get(lead, 2 if lead >= 0xFA else 3)  # NEC row 13, IBM, NEC-selected IBM

    page.prefer = rank
    check(encode('cp932', 0x2170) == b'\xee\xef', '932: Python now prefers another sequence for U+2170')
    expected = {0x80: 0x0080, 0xA0: 0xF8F0, 0xFD: 0xF8F1, 0xFE: 0xF8F2, 0xFF: 0xF8F3}
    for byte, code in expected.items():
        check(page.single[byte] == code, f'932: byte {byte:02X} no longer decodes to U+{code:04X}')
    check(page.rows[0xF0][0x40] == 0xE000 and page.rows[0xF9][0xFC] == 0xE757, '932: user-defined area changed')
    return page


def page_936():
    leads = set(range(0x81, 0xFF))
    page = double_byte_page(936, 0x003F, 'gbk', leads, {0x80: 0x20AC, 0xFF: 0xF8F5})
    trails = [t for t in range(0x40, 0xFF) if t != 0x7F]
    user = area(range(0xAA, 0xB0), range(0xA1, 0xFF)) + area(range(0xF8, 0xFF), range(0xA1, 0xFF)) + \
        area(range(0xA1, 0xA8), range(0x40, 0xA1))
    user = [(l, t) for l, t in user if t != 0x7F]
    for lead, trail in user:
        check(page.rows[lead][trail] == 0, f'936: user-defined {lead:02X}{trail:02X} is defined by Python')
    check(fill_area(page, user, 0xE000) == 0xE766, '936: user-defined areas have the wrong size')
    rest = [(l, t) for l in sorted(leads) for t in trails if page.rows[l][t] == 0]
    check(fill_area(page, rest, 0xE766) == 0xE865, '936: unassigned pairs have the wrong count')
    # GB 18030 keeps these private-use values wherever it has no real character.
    for lead, trail in rest:
        other = decode_one('gb18030', bytes([lead, trail]))
        if other is not None and 0xE000 <= other <= 0xF8FF:
            check(other == page.rows[lead][trail], f'936: {lead:02X}{trail:02X} disagrees with GB 18030')
    return page


def page_949():
    leads = set(range(0x81, 0xFF))
    page = double_byte_page(949, 0x003F, 'cp949', leads, {0x80: 0x0080, 0xFF: 0xF8F7})
    user = area([0xC9, 0xFE], range(0xA1, 0xFF))
    for lead, trail in user:
        check(page.rows[lead][trail] == 0, f'949: user-defined {lead:02X}{trail:02X} is defined by Python')
    fill_area(page, user, 0xE000)
    return page


# 950: characters Big5 has twice, where Windows writes the other sequence:
# code unit -> (Python's sequence, Windows' sequence).
PREFERRED_950 = {0x2550: (0xA2A4, 0xF9F9), 0x255E: (0xA2A5, 0xF9E9), 0x2561: (0xA2A7, 0xF9EB), 0x256A: (0xA2A6, 0xF9EA)}


def page_950():
    leads = set(range(0x81, 0xFF))
    page = double_byte_page(950, 0x003F, 'cp950', leads, {0x80: 0x0080, 0xFF: 0xF8F8})
    page.prefer_instead = PREFERRED_950
    trails = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
    fill_area(page, area(range(0xFA, 0xFF), trails), 0xE000)
    fill_area(page, area(range(0x8E, 0xA1), trails), 0xE311)
    fill_area(page, area(range(0x81, 0x8E), trails), 0xEEB8)
    end = fill_area(page, area([0xC6], range(0xA1, 0xFF)) + area([0xC7, 0xC8], trails), 0xF6B1)
    check(end == 0xF849, '950: user-defined areas have the wrong size')
    return page


def johab_hangul(code):
    """The Windows code unit of a Johab code in the Hangul area, or 0."""
    initial, medial, final = (code >> 10) & 31, (code >> 5) & 31, code & 31
    initials = {2 + i: i for i in range(19)}
    medials = {}
    for first, count, start in ((3, 5, 0), (10, 6, 5), (18, 6, 11), (26, 4, 17)):
        for i in range(count):
            medials[first + i] = start + i
    finals = {2 + i: i for i in range(16)}
    finals.update({19 + i: 16 + i for i in range(11)})
    has_i, has_m, has_f = initial in initials, medial in medials, final in finals
    fill_i, fill_m, fill_f = initial == 1, medial == 2, final == 1
    if has_i and has_m and (has_f or fill_f):
        return 0xAC00 + (initials[initial] * 21 + medials[medial]) * 28 + (finals[final] + 1 if has_f else 0)
    if has_i and fill_m and fill_f:
        return 0x1100 + initials[initial]
    if fill_i and has_m and fill_f:
        return 0x1161 + medials[medial]
    if fill_i and fill_m and has_f:
        return 0x11A8 + finals[final]
    return 0


def page_1361(cp949):
    leads = set(range(0x84, 0xD4)) | set(range(0xD8, 0xDF)) | set(range(0xE0, 0xFA))
    singles = {b: b for b in range(0x80, 0x84)}
    singles.update({0xD4 + i: 0xF8EC + i for i in range(4)})
    singles[0xDF] = 0xF8F0
    singles.update({0xFA + i: 0xF8F1 + i for i in range(6)})
    page = Page(1361, 0x003F, 'johab')
    for byte in range(256):
        if byte not in leads:
            page.single[byte] = singles.get(byte, byte if byte < 0x80 else None)
            check(page.single[byte] is not None, f'1361: single byte {byte:02X} undefined')
    for lead in leads:
        page.rows[lead] = [0] * 256
    for lead in range(0x84, 0xD4):
        for trail in range(256):
            code = johab_hangul(lead << 8 | trail)
            if code and 0x41 <= trail <= 0xFE:
                page.rows[lead][trail] = code
                if code >= 0xAC00:
                    check(decode_one('johab', bytes([lead, trail])) == code,
                          f'1361: syllable {lead:02X}{trail:02X} disagrees with Python')
    trails = list(range(0x31, 0x7F)) + list(range(0x91, 0xFF))
    fill_area(page, area([0xD8], trails), 0xE000)
    for lead in list(range(0xD9, 0xDF)) + list(range(0xE0, 0xFA)):
        for trail in trails:
            row = (lead - 0xD9) * 2 + 0x21 if lead < 0xE0 else (lead - 0xE0) * 2 + 0x4A
            if trail <= 0x7E:
                col = trail - 0x31 + 0x21
            elif trail <= 0xA0:
                col = trail - 0x91 + 0x21 + 0x4E
            else:
                row, col = row + 1, trail - 0xA1 + 0x21
            code = cp949.rows[row | 0x80][col | 0x80]
            if lead == 0xDA and 0xA1 <= trail <= 0xD3:
                code = 0  # compatibility jamo: only in the Hangul area
            elif lead == 0xDA and trail >= 0xD4:
                code = JOHAB_OLD_JAMO[trail - 0xD4]
            else:
                python = decode_one('johab', bytes([lead, trail]))
                check((python or 0) == code, f'1361: symbol {lead:02X}{trail:02X} disagrees with Python')
            page.rows[lead][trail] = code
    return page


# ICU's converter of each double-byte page's Windows table.
ICU_CONVERTERS = {932: 'windows-932', 936: 'windows-936-2000', 949: 'windows-949-2000', 950: 'windows-950-2000'}

# Where ICU's table is not Windows': page -> {byte sequence: (ICU's code unit
# or None, ours)}, for both directions.
KEPT_ICU_DIFFERENCES = {
    932: {0x1A: (0x001C, 0x001A), 0x1C: (0x007F, 0x001C), 0x7F: (0x001A, 0x007F), 0x80: (None, 0x0080),
          0xA0: (None, 0xF8F0), 0xFD: (None, 0xF8F1), 0xFE: (None, 0xF8F2), 0xFF: (None, 0xF8F3)},
}


def uconv(args, data):
    import subprocess
    try:
        result = subprocess.run(['uconv'] + args, input=data, capture_output=True, check=True)
    except FileNotFoundError:
        raise GenerationError('uconv not found: install icu-devtools to compare the tables with ICU')
    except subprocess.CalledProcessError as error:
        raise GenerationError(f'uconv {" ".join(args)} failed: {error.stderr.decode(errors="replace")}')
    return result.stdout


def compare_with_icu(page):
    """Stops on any difference from ICU's table other than the kept ones."""
    converter = ICU_CONVERTERS[page.number]
    kept = KEPT_ICU_DIFFERENCES.get(page.number, {})
    # Each sequence on a line of its own; the newline is a single byte in
    # every page and never a trail byte.
    sequences, ours = [], []
    for byte in range(256):
        if byte not in page.rows and byte not in (0x00, 0x0A):
            sequences.append((byte,)), ours.append(page.single[byte])
    for lead, trail, code in ((l, t, page.rows[l][t]) for l in sorted(page.rows) for t in range(0x40, 0x100)):
        sequences.append((lead, trail)), ours.append(code or None)
    data = b''.join(bytes(seq) + b'\n' for seq in sequences)
    decoded = uconv(['--from-callback', 'escape-icu', '-f', converter, '-t', 'UTF-16BE'], data)
    lines = decoded.decode('utf-16-be').split('\n')
    check(len(lines) == len(sequences) + 1, f'{page.number}: ICU decoded {len(lines) - 1} sequences of {len(sequences)}')
    for seq, our, text in zip(sequences, ours, lines):
        icu = ord(text) if len(text) == 1 else None
        key = seq[0] if len(seq) == 1 else seq[0] << 8 | seq[1]
        if icu == our:
            check(key not in kept, f'{page.number}: {key:X} now agrees with ICU; drop it from the kept differences')
            continue
        def unit(value):
            return 'nothing' if value is None else f'U+{value:04X}'
        check(kept.get(key) == (icu, our), f'{page.number}: {key:X} reads as {unit(our)} here and as {unit(icu)} in ICU')

    # Writing: every code unit the page has, through ICU without fallbacks.
    written = {}
    for byte in range(256):
        if byte not in page.rows:
            written.setdefault(page.single[byte], byte)
    for lead, trail, code in page.pairs():
        written.setdefault(code, lead << 8 | trail)
    written.update(dict(page.preferred()))
    codes = sorted(c for c in written if c not in (0x00, 0x0A))
    text = ''.join(chr(c) + '\n' for c in codes).encode('utf-16-be', 'surrogatepass')
    encoded = uconv(['--to-callback', 'escape-icu', '-f', 'UTF-16BE', '-t', converter], text).split(b'\n')
    check(len(encoded) == len(codes) + 1, f'{page.number}: ICU wrote {len(encoded) - 1} code units of {len(codes)}')
    kept_written = {our: (icu, key) for key, (icu, our) in kept.items()}  # code unit -> (ICU's, byte)
    for code, seq in zip(codes, encoded):
        ours = written[code]
        icu = None if seq.startswith(b'%U') else int.from_bytes(seq, 'big')
        if icu == ours:
            continue
        if code in kept_written and kept_written[code][1] == ours:
            # ICU writes the code unit as the kept byte it reads it from, or
            # not at all.
            icu_key = next((k for k, (i, _) in kept.items() if i == code), None)
            if icu == icu_key:
                continue
        icu_text = 'nothing' if icu is None else f'{icu:X}'
        check(False, f'{page.number}: U+{code:04X} is written as {ours:X} here and as {icu_text} in ICU')


def format_units(values, indent='  '):
    lines = []
    for start in range(0, len(values), 12):
        lines.append(indent + ', '.join(f'0x{v:04X}' for v in values[start:start + 12]) + ',')
    return '\n'.join(lines)


HEADER = '// Generated by scripts/gen_codepage_tables.py from Python\'s codecs and the\n' \
         '// Windows departures that the script lists. Do not edit by hand.\n'


def table_definition(page, name):
    out = []
    singles = [0 if v is None else v for v in page.single]  # lead bytes have no code unit
    out.append(f'const char16_t k{name}Single[256] = {{\n{format_units(singles)}\n}};')
    rows_name = 'nullptr'
    leads_name = 'nullptr'
    if page.rows:
        leads = [0] * 256
        flat = []
        for index, lead in enumerate(sorted(page.rows)):
            leads[lead] = index + 1
            flat.extend(page.rows[lead])
        lead_lines = []
        for start in range(0, 256, 16):
            lead_lines.append('  ' + ', '.join(str(v) for v in leads[start:start + 16]) + ',')
        out.append(f'const std::uint8_t k{name}Leads[256] = {{\n' + '\n'.join(lead_lines) + '\n};')
        out.append(f'const char16_t k{name}Rows[{len(flat)}] = {{\n{format_units(flat)}\n}};')
        rows_name, leads_name = f'k{name}Rows', f'k{name}Leads'
    preferred = page.preferred()
    pref_name, best_name = 'nullptr', 'nullptr'
    if preferred:
        body = '\n'.join(f'  {{0x{c:04X}, 0x{b:04X}}},' for c, b in preferred)
        out.append(f'const TWideToBytes k{name}Preferred[{len(preferred)}] = {{\n{body}\n}};')
        pref_name = f'k{name}Preferred'
    if page.best_fit:
        body = '\n'.join(f'  {{0x{c:04X}, 0x{b:02X}}},' for c, b in page.best_fit)
        out.append(f'const TWideToBytes k{name}BestFit[{len(page.best_fit)}] = {{\n{body}\n}};')
        best_name = f'k{name}BestFit'
    out.append(
        f'const TCodePageTable kCodePage{page.number} = {{{page.number}, 0x{page.unicode_default:04X}, '
        f'k{name}Single, {leads_name}, {rows_name}, {pref_name}, {len(preferred)}, {best_name}, '
        f'{len(page.best_fit)}}};')
    return '\n\n'.join(out) + '\n'


def write(path, text):
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        f.write(text)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                  '..', 'platform', 'text')
    singles = []
    for number, codec in SINGLE_BYTE_PAGES.items():
        page = single_byte_page(number, codec)
        if number == 1252:
            add_best_fit_1252(page)
        singles.append(page)
    cp949 = page_949()
    doubles = [page_932(), page_936(), cp949, page_950(), page_1361(cp949)]
    for page in doubles:
        if page.number in ICU_CONVERTERS:
            compare_with_icu(page)

    body = [HEADER, '#include "platform/text/CodePageTables.h"\n', 'namespace kelvo::codepage {\n']
    for page in singles:
        body.append(table_definition(page, f'Cp{page.number}'))
    all_pages = [p.number for p in singles] + [p.number for p in doubles]
    entries = '\n'.join(f'    &kCodePage{n},' for n in sorted(all_pages))
    body.append(
        'const TCodePageTable* FindCodePageTable(unsigned codePage) {\n'
        f'  static const TCodePageTable* const kTables[] = {{\n{entries}\n  }};\n'
        '  for (const TCodePageTable* table : kTables)\n'
        '    if (table->CodePage == codePage) return table;\n'
        '  return nullptr;\n'
        '}\n')
    body.append('}  // namespace kelvo::codepage\n')
    write(os.path.join(out_dir, 'CodePageTables.cpp'), '\n'.join(body))
    for page in doubles:
        text = '\n'.join([HEADER, '#include "platform/text/CodePageTables.h"\n', 'namespace kelvo::codepage {\n',
                          table_definition(page, f'Cp{page.number}'), '}  // namespace kelvo::codepage\n'])
        write(os.path.join(out_dir, f'CodePageTable{page.number}.cpp'), text)


if __name__ == '__main__':
    try:
        main()
    except GenerationError as error:
        sys.exit(f'gen_codepage_tables: {error}')

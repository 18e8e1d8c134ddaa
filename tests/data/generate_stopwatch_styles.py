#!/usr/bin/python3
"""Writes stopwatch_styles.tsv: the sixteen stopwatch time styles and the reset placeholders.

The texts come from Python's own printf implementation (the % operator) applied to the style
formats exactly as written for the stopwatch ("%02.2d", "%05.2f", ...), so the fixture checks the
library's formatting against an independent implementation of the same directives.

Run once with Debian's interpreter from the repository root:
    /usr/bin/python3 tests/data/generate_stopwatch_styles.py > tests/data/stopwatch_styles.tsv
"""

import sys

STYLES = {
    0: ("Time: %02.2d:%02.2d:%02.2d", "hms"),
    1: ("Time: %02.2d:%02.2d:%02.2d%s", "hmsx"),
    2: ("Time: %02.2d:%02.2d:%02.2d (%02.1f)", "hmsr"),
    3: ("Time: %02.2d:%02.2d:%02.2d (%02.1f)%s", "hmsrx"),
    4: ("Time: %02.2d:%02.2d:%02.2d (%05.2f)%s", "hmsrx"),
    5: ("Time: %02.2d:%02.2d:%04.1f", "hmr"),
    6: ("Time: %02.2d:%02.2d:%04.1f%s", "hmrx"),
    7: ("Time: %02.2d:%02.2d:%02.2d (%05.2f), Frames: %07.7d", "hmsrf"),
    8: ("Time: %02.2d:%02.2d:%02.2d (%05.2f)%s, Frames: %07.7d", "hmsrxf"),
    9: ("%02.2d:%02.2d:%02.2d", "hms"),
    10: ("%02.2d:%02.2d:%02.2d%s", "hmsx"),
    11: ("%07.7d", "f"),
    12: ("%02.2d:%02.2d:%04.1f", "hmr"),
    13: ("%02.2d:%02.2d:%05.2f", "hmr"),
    14: ("%02.2d:%02.2d:%04.1f%s", "hmrx"),
    15: ("%02.2d:%02.2d:%02.2d", "Hms"),
}
DAY_STYLES = {1, 3, 4, 6, 8, 10, 14}
# Styles outside 0 to 15 render as the empty text.
OTHER_STYLES = (-1, 16, 255)

PLACEHOLDERS = {
    2: "Time: --:--:-- (-.-)",
    3: "Time: --:--:-- (-.-)",
    4: "Time: --:--:-- (--.--)",
    5: "Time: --:--:--.-",
    6: "Time: --:--:--.-",
    7: "Time: --:--:-- (--.--), Frames: -------",
    8: "Time: --:--:-- (--.--), Frames: -------",
    9: "--:--:--",
    10: "--:--:--",
    11: "-------",
    12: "--:--:--.-",
    14: "--:--:--.-",
    13: "--:--:--.--",
}
OTHER_PLACEHOLDER = "Time: --:--:--"

# Seconds given to the seconds constructor: whole and fractional values, values whose printf
# rounding carries into the next digit (59.999, 9.95, 59.96) or ties on the binary value (0.125,
# 0.25), the first and later days, and the largest values the 32-bit day field takes.
SECONDS = [
    0.0, 6.0, 0.125, 0.25, 0.05, 3.04, 9.95, 59.999, 3723.04, 45296.789, 86399.5, 86400.0,
    86401.0, 86400.0 + 3723.04, 2 * 86400 + 59.96, 3 * 86400 + 1.0, 10 * 86400 + 45296.789,
    123456.5, 4294967295.0, 1e10 + 0.75, 49709 * 86400 + 86399.5,
]
# Texts given to the text constructor: unnormalised pieces, hours of three or more digits, the
# largest 32-bit values and fractions of one, three and four digits.
TEXTS = [
    "8:15", "25:61:75", "123:4:5,678", "7:8:9.0001", "12:30:45.5",
    "4294967295:59:59,999", "0:0:4294967295,5", "100000:0:0",
]
FRAMES = [0, 7, 1234567, 12345678, 4294967295]


def fields_from_seconds(s):
    n = int(s)
    days = n // 86400
    hours = n % 86400 // 3600
    minutes = n % 3600 // 60
    seconds = n % 60
    real = s - days * 86400 - hours * 3600 - minutes * 60
    return days, hours, minutes, seconds, real


def fields_from_text(text):
    pieces = [p for p in text.replace(",", ":").replace(".", ":").split(":") if p]
    values = [0, 0, 0]
    for i, p in enumerate(pieces[:3]):
        values[i] = int(p)
    fraction = 0.0
    if len(pieces) > 3:
        fraction = int(pieces[3]) / 10 ** len(pieces[3])
    return 0, values[0], values[1], values[2], float(values[2]) + fraction


def render(style, fields, frames):
    days, h, m, s, r = fields
    x = ""
    if style in DAY_STYLES and days > 0:
        x = " next day" if days == 1 else " +%d days" % days
    fmt, names = STYLES[style]
    pick = {"h": h, "m": m, "s": s, "r": r, "x": x, "f": frames, "H": days * 24 + h}
    return fmt % tuple(pick[c] for c in names)


def main():
    out = sys.stdout
    out.write("# Stopwatch time styles, written by generate_stopwatch_styles.py (Python's % "
              "operator).\n")
    out.write("# kind\tinput\tframes\tstyle\tdays\thours\tminutes\tseconds\treal\ttext\n")
    out.write("# kind 'seconds': the input is a double (repr) for the seconds constructor; "
              "'text': the text constructor; 'reset': the text of a reset stopwatch.\n")
    rows = [("seconds", repr(s), fields_from_seconds(s)) for s in SECONDS]
    rows += [("text", t, fields_from_text(t)) for t in TEXTS]
    for index, (kind, value, fields) in enumerate(rows):
        frames = FRAMES[index % len(FRAMES)]
        days, h, m, s, r = fields
        for style in list(STYLES) + list(OTHER_STYLES):
            text = render(style, fields, frames) if style in STYLES else ""
            out.write("\t".join([kind, value, str(frames), str(style), str(days), str(h), str(m),
                                 str(s), repr(r), text]) + "\n")
    for style in list(STYLES) + list(OTHER_STYLES):
        out.write("\t".join(["reset", "", "0", str(style), "", "", "", "", "",
                             PLACEHOLDERS.get(style, OTHER_PLACEHOLDER)]) + "\n")


if __name__ == "__main__":
    main()

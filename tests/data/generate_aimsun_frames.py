#!/usr/bin/python3
"""Writes a synthetic animation-result file: a static part and FRAME elements every half second
in which vehicles and traffic signals are created, changed and deleted.

Usage: generate_aimsun_frames.py OUTPUT [--frames N] [--vehicles N] [--seed N]

The vehicles mix single POS and POSITIONS elements, widths before the positions, 2-D shape
words (valid and not), speeds and presence flags, some element names in lower case and some
empty-element tags; signals are created, changed and deleted (DELETED as empty tags)."""
import argparse
import math
import random

SHAPES = ["car", "bus", "truck", "bicycle", "van", "box", "circle", "Car", "lorry"]


def clock(seconds):
    whole = int(seconds)
    millis = int(round((seconds - whole) * 1000))
    text = "%02d:%02d:%02d" % (whole // 3600, whole // 60 % 60, whole % 60)
    # Whole seconds are sometimes written without a milliseconds piece.
    return text if millis == 0 and whole % 3 == 0 else text + ",%03d" % millis


def name(rng, tag):
    return tag.lower() if rng.random() < 0.1 else tag


def pos(rng, front, back):
    return '<%s X1="%.3f" Y1="%.3f" Z1="%.3f" X2="%.3f" Y2="%.3f" Z2="%.3f"/>' % (
        (name(rng, "POS"),) + front + back)


def parts(rng, count):
    x, y = rng.uniform(-500, 500), rng.uniform(-500, 500)
    result = []
    for _ in range(count):
        length = rng.uniform(1.0, 8.0)
        heading = rng.uniform(-3.1, 3.1)
        back = (x - length * math.cos(heading), y - length * math.sin(heading), rng.uniform(0, 2))
        result.append(((x, y, rng.uniform(0, 2)), back))
        x, y = back[0], back[1]
    return result


def positions(rng, placements):
    if len(placements) == 1 and rng.random() < 0.5:
        return pos(rng, *placements[0])
    tag = name(rng, "POSITIONS")
    return "<%s>%s</%s>" % (tag, "".join(pos(rng, *p) for p in placements), tag)


def flags(rng):
    out = ""
    for tag in ("FLASHING_LEFT", "FLASHING_RIGHT", "BRAKES"):
        if rng.random() < 0.3:
            out += "<%s/>" % tag if rng.random() < 0.5 else "<%s>1</%s>" % (tag, tag)
    return out


def create_vehicle(rng, vid, count):
    veh = name(rng, "VEH")
    body = "<NAME>veh%d</NAME><EID>%d</EID><TYPE>%d</TYPE>" % (vid, vid * 10, rng.randint(0, 9))
    if rng.random() < 0.7:
        body += "<WIDTH>%.2f</WIDTH><HEIGHT>%.2f</HEIGHT>" % (rng.uniform(1, 3), rng.uniform(1, 4))
    body += positions(rng, parts(rng, count))
    if rng.random() < 0.3:
        body += "<WIDTH>9</WIDTH>"
    words = [rng.choice(SHAPES) for _ in range(rng.randint(0, count + 1))]
    if len(words) == 1:
        body += "<SHAPE2D>%s</SHAPE2D>" % words[0]
    elif words:
        body += "<SHAPES2D>%s</SHAPES2D>" % "".join("<SHAPE2D>%s</SHAPE2D>" % w for w in words)
    if rng.random() < 0.8:
        body += "<SPEED>%.2f</SPEED>" % rng.uniform(0, 30)
    body += flags(rng)
    return '\n      <%s ID="%d">%s</%s>' % (veh, vid, body, veh)


def change_vehicle(rng, vid, count):
    veh = name(rng, "VEH")
    body = ""
    if rng.random() < 0.9:
        moved = parts(rng, count + (1 if rng.random() < 0.1 else 0))
        body += pos(rng, *moved[0]) if rng.random() < 0.2 else positions(rng, moved)
    if rng.random() < 0.6:
        body += "<SPEED>%.2f</SPEED>" % rng.uniform(0, 30)
    body += flags(rng)
    return '\n      <%s ID="%d">%s</%s>' % (veh, vid, body, veh)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--frames", type=int, default=2000)
    parser.add_argument("--vehicles", type=int, default=25)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    live = {}  # vehicle id -> articulation count
    signals = set()
    next_id = 1
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<AIMSUN_ANIMATION>\n  <STATIC>\n    <SOURCE>\n'
           '      <FILE>generated.ang</FILE>\n      <SIMULATION>\n'
           '        <START_TIME>2012-03-01T07:00:00</START_TIME>\n      </SIMULATION>\n'
           '    </SOURCE>\n  </STATIC>\n  <DYNAMIC>\n']
    for frame in range(args.frames):
        created, changed, deleted = [], [], []
        for sid in range(1, 7):
            if sid not in signals and rng.random() < (1.0 if frame == 0 else 0.05):
                signals.add(sid)
                created.append('\n      <SIGNAL ID="%d"><NAME>sig%d</NAME><STATE>%d</STATE></SIGNAL>'
                               % (sid, sid, rng.randint(0, 4)))
            elif sid in signals and frame > 0 and rng.random() < 0.1:
                tag = name(rng, "SIGNAL")
                changed.append('\n      <%s ID="%d"><STATE>%d</STATE></%s>'
                               % (tag, sid, rng.randint(0, 4), tag))
            elif sid in signals and frame > 0 and rng.random() < 0.02:
                signals.discard(sid)
                deleted.append('\n      <SIGNAL ID="%d"/>' % sid)
        while len(live) < args.vehicles and rng.random() < 0.8:
            live[next_id] = rng.randint(1, 3)
            created.append(create_vehicle(rng, next_id, live[next_id]))
            next_id += 1
        for vid in sorted(live):
            if rng.random() < 0.35:
                changed.append(change_vehicle(rng, vid, live[vid]))
        if live and rng.random() < 0.1:
            vid = rng.choice(sorted(live))
            del live[vid]
            deleted.append('\n      <VEH ID="%d"/>' % vid)
        if rng.random() < 0.05:
            changed.append('\n      <VEH ID="%d"><SPEED>1</SPEED></VEH>' % (next_id + 1000))
        body = ""
        for group, items in (("CREATED", created), ("CHANGED", changed), ("DELETED", deleted)):
            if items:
                body += "\n    <%s>%s\n    </%s>" % (group, "".join(items), group)
        out.append('  <FRAME TIME="%s">%s\n  </FRAME>\n' % (clock(0.5 * (frame + 1)), body))
    out.append("  </DYNAMIC>\n</AIMSUN_ANIMATION>\n")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reads an animation-result file as a whole tree (xml.etree) and prints, for every FRAME in
order, the vehicles and signals present after it, then every signal's schedule.

Usage: aimsun_frames_oracle.py RESULT_FILE

Lines: "F time"; "V id name eid type speed left right braking parts" followed by one
"A width height length midX midY midZ shape2D" per articulation; "S id name state";
finally "P id name events" followed by one "E time state" per event."""
import math
import sys
import xml.etree.ElementTree as ET

SHAPES = {"car": 78, "bus": 79, "truck": 80, "bicycle": 85, "van": 86, "box": 0, "circle": 1}


def tag(element):
    return element.tag.upper()


def attribute(element, name):
    value = ""
    for key, text in element.attrib.items():
        if key.upper() == name:
            value = text
    return value


def seconds(text):
    pieces = [p for p in text.replace(",", ":").replace(".", ":").split(":") if p]
    h, m, s = ([int(p) for p in pieces[:3]] + [0, 0, 0])[:3]
    fraction = int(pieces[3]) / 10 ** len(pieces[3]) if len(pieces) > 3 else 0.0
    return h * 3600 + m * 60 + s + fraction


def text(element):
    return element.text or ""


def point(element):
    return [float(attribute(element, n) or 0.0) for n in ("X1", "Y1", "Z1", "X2", "Y2", "Z2")]


class Vehicle:
    def __init__(self, vid):
        self.vid, self.name, self.eid, self.type, self.speed = vid, "", 0, 0, 0.0
        self.flags = [False, False, False]
        self.parts = []  # [width, height, length, coordinates]

    def add(self, width, height, c):
        length = math.dist(c[:3], c[3:])
        self.parts.append([width, height, length, c])

    def move(self, index, c):
        if index < len(self.parts):
            if self.parts[index][2] < 0.001:
                self.parts[index][2] = math.dist(c[:3], c[3:])
            self.parts[index][3] = c


def create(element):
    vehicle = Vehicle(int(attribute(element, "ID")))
    width, height, shapes = 1.0, 1.0, []
    flags = {"FLASHING_LEFT": 0, "FLASHING_RIGHT": 1, "BRAKES": 2}
    for child in element:
        name = tag(child)
        if name == "NAME":
            vehicle.name = text(child)
        elif name == "EID":
            vehicle.eid = int(text(child))
        elif name == "TYPE":
            vehicle.type = int(text(child))
        elif name == "WIDTH":
            width = float(text(child))
        elif name == "HEIGHT":
            height = float(text(child))
        elif name == "POS":
            vehicle.add(width, height, point(child))
        elif name == "POSITIONS":
            for p in child:
                vehicle.add(width, height, point(p))
        elif name == "SHAPE2D":
            shapes.append(text(child))
        elif name == "SHAPES2D":
            shapes += [text(s) for s in child]
        elif name == "SPEED":
            vehicle.speed = float(text(child))
        elif name in flags:
            vehicle.flags[flags[name]] = True
    vehicle.shapes = [SHAPES.get(shapes[i], 0) if i < len(shapes) else 0
                      for i in range(len(vehicle.parts))]
    return vehicle


def change(vehicle, element):
    vehicle.flags = [False, False, False]
    flags = {"FLASHING_LEFT": 0, "FLASHING_RIGHT": 1, "BRAKES": 2}
    for child in element:
        name = tag(child)
        if name == "POS":
            vehicle.move(0, point(child))
        elif name == "POSITIONS":
            for index, p in enumerate(child):
                vehicle.move(index, point(p))
        elif name == "SPEED":
            vehicle.speed = float(text(child))
        elif name in flags:
            vehicle.flags[flags[name]] = True


def main():
    root = ET.parse(sys.argv[1]).getroot()
    start_text = root.find("STATIC/SOURCE/SIMULATION/START_TIME").text
    start = seconds(start_text[start_text.rfind("T") + 1:])
    vehicles, signals, schedules = [], [], {}
    out = []
    for frame in root.find("DYNAMIC"):
        time = seconds(attribute(frame, "TIME")) + start
        for group in frame:
            kind = tag(group)
            for item in group:
                if tag(item) == "SIGNAL":
                    sid = int(attribute(item, "ID"))
                    state = [int(text(c)) for c in item if tag(c) == "STATE"]
                    name = [text(c) for c in item if tag(c) == "NAME"]
                    if kind == "CREATED":
                        signals.append([sid, name[-1] if name else "", state[-1]])
                        schedules.setdefault(sid, [name[-1] if name else "", [(time, state[-1])]])
                    elif kind == "CHANGED":
                        found = [s for s in signals if s[0] == sid]
                        if found:
                            found[0][2] = state[-1]
                        schedules.setdefault(sid, ["", []])[1].append((time, state[-1]))
                    elif kind == "DELETED":
                        signals = [s for s in signals if s[0] != sid]
                        schedules.setdefault(sid, ["", []])[1].append((time, 4))
                elif tag(item) == "VEH":
                    vid = int(attribute(item, "ID"))
                    if kind == "CREATED":
                        vehicles.append(create(item))
                    elif kind == "CHANGED":
                        found = [v for v in vehicles if v.vid == vid]
                        if found:
                            change(found[0], item)
                    elif kind == "DELETED":
                        vehicles = [v for v in vehicles if v.vid != vid]
        out.append("F %.3f" % time)
        for v in vehicles:
            out.append("V %d %s %d %d %.17g %d %d %d %d" % (
                v.vid, v.name or "-", v.eid, v.type, v.speed, *v.flags, len(v.parts)))
            for (width, height, length, c), shape in zip(v.parts, v.shapes):
                out.append("A %.17g %.17g %.17g %.17g %.17g %.17g %d" % (
                    width, height, length, (c[0] + c[3]) / 2, (c[1] + c[4]) / 2,
                    (c[2] + c[5]) / 2, shape))
        for s in signals:
            out.append("S %d %s %d" % (s[0], s[1] or "-", s[2]))
    for sid in sorted(schedules):
        name, events = schedules[sid]
        out.append("P %d %s %d" % (sid, name or "-", len(events)))
        out += ["E %.17g %d" % e for e in events]
    print("\n".join(out))


if __name__ == "__main__":
    main()

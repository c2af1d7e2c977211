#!/usr/bin/env python3
"""Checks the operators' guides against the plug-in's own texts.

- Every box the plug-in can show has a row in the troubleshooting section
  (id="trouble") of both guides, docs/guide/guide-en.html and guide-de.html,
  in both languages' words: the plug-in speaks German or English after the
  keyboard layout, not after the guide the operator reads. The texts come
  from the text table, src/ui/texts.cpp, read here at every run, so that a
  text added to the table without a row in the guides fails this check. A
  text with a placeholder (%s) matches when its fixed parts stand in one
  row. Texts that are labels, menu items or titles rather than boxes are
  listed in NOT_BOXES below; those must be named somewhere in the guide of
  their own language instead (the controls' tables).
- The capture driver's English-only reports (ReportCaptureError("...") in
  src/), the colour chooser's (ReportCommonDialogError("...")) and the captions of the start-up failures (RefreshStartFailures)
  have a row in both troubleshooting sections too.
- With a release folder given: every picture a guide shows or links is in
  the release zip.

Usage: check-guides.py [release folder]
"""
import glob
import html
import os
import re
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDES = {"en": "docs/guide/guide-en.html", "de": "docs/guide/guide-de.html"}
GERMAN, ENGLISH = 0, 1

# Texts of the table that no box shows: window and dialog labels, menu
# items, the Save As dialog's filter. Each must still be named in the guide
# of its language, where the controls are explained.
NOT_BOXES = {
    "TxtNoSystemMenuBar",        # settings dialog: check box
    "TxtShowPos",                # settings dialog: group of the read-out's axes
    "TxtFont",                   # settings dialog: font group
    "TxtFaceName",               # settings dialog: font group's name label
    "TxtFontHeight",             # settings dialog: font group's height label
    "TxtChangeFont",             # settings dialog: font button
    "TxtShowCoordinates",        # camera window: check box
    "TxtCircleSize",             # camera window: trackbar caption
    "TxtAngle",                  # camera window: trackbar caption
    "TxtFrameRate",              # camera window: trackbar caption
    "TxtCircleGroup",            # camera window: colour group
    "TxtCrosshairGroup",         # camera window: colour group
    "TxtSettings",               # camera window: the driver's source dialog button
    "TxtClose",                  # camera window: close button
    "TxtOk",                     # settings dialog: button
    "TxtCancel",                 # settings dialog: button
    "TxtCalcOffset",             # camera window: button
    "TxtShowWarning",            # settings dialog: check box
    "TxtCrosshairCentered",      # settings dialog: check box
    "TxtCrosshairGap",           # settings dialog: field label
    "TxtCrosshairChangeable",    # camera window: check box
    "TxtCrosshairBroken",        # camera window: check box
    "TxtPictureSize",            # camera window: picture size group
    "TxtPictureWidth",           # camera window: picture size label
    "TxtPictureHeight",          # camera window: picture size label
    "TxtChangePicture",          # camera window: the driver's format dialog button
    "TxtSpeedF",                 # settings dialog: field label
    "TxtRememberWindowPos",      # settings dialog: check box
    "TxtPictureFilter",          # Save As dialog: file type
    "TxtTakeSpindlePosition",    # context menu item
    "TxtSetOffsetFromCrosshair", # context menu item
    "TxtSavePicture",            # context menu item
    "TxtCopyPicture",            # context menu item
    "TxtSteadyPicture",          # context menu item
    "TxtZoom",                   # context menu: submenu
    "TxtZoom1x",                 # context menu: zoom item
    "TxtZoom2x",                 # context menu: zoom item
    "TxtZoom4x",                 # context menu: zoom item
    "TxtZoomFit",                # context menu: zoom item
    "TxtCalibratePicture",       # context menu item
    "TxtMoveHere",               # context menu item
    "TxtYes",                    # a word inside the calibration's result box
    "TxtNo",                     # a word inside the calibration's result box
    "TxtMeasure",                # context menu item
    "TxtCalibrateAgainNote",     # the note on a picture calibrated at another format
}

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "'": "'", "?": "?", "0": "\0"}


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read().decode("utf-8")


def strip_comments(code):
    code = re.sub(r"/\*.*?\*/", " ", code, flags=re.S)
    # Line comments, outside string literals.
    out = []
    for line in code.split("\n"):
        in_string = False
        i = 0
        while i < len(line):
            c = line[i]
            if c == "\\" and in_string:
                i += 2
                continue
            if c == '"':
                in_string = not in_string
            elif not in_string and line.startswith("//", i):
                line = line[:i]
                break
            i += 1
        out.append(line)
    return "\n".join(out)


def c_string(body):
    """The bytes of one C string literal's body, escapes decoded."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += ESCAPES[e].encode()
            i += 2
    return bytes(out)


def literals(code):
    """Adjacent string literals joined, in order, as the compiler joins them."""
    return re.findall(r'"((?:[^"\\]|\\.)*)"', code)


def text_table():
    """[(name, german, english)] from src/ui/texts.h and src/ui/texts.cpp."""
    header = strip_comments(read("src/ui/texts.h"))
    enum = re.search(r"enum\s+TextId\s*\{(.*?)\}", header, re.S).group(1)
    names = [n.strip() for n in enum.split(",") if n.strip()]
    assert names[-1] == "TextCount", "TextId does not end with TextCount"
    names = names[:-1]
    code = strip_comments(read("src/ui/texts.cpp"))
    table = re.search(r"TextTable\s*\[\s*TextCount\s*\]\s*=\s*\{(.*)\};", code, re.S).group(1)
    rows = []
    for pair in re.findall(r"\{((?:[^{}\"]|\"(?:[^\"\\]|\\.)*\")*)\}", table):
        halves = []
        # The comma between the two texts is the one outside the literals.
        depth_parts = re.split(r'("(?:[^"\\]|\\.)*")', pair)
        current = b""
        for part in depth_parts:
            if part.startswith('"'):
                current += c_string(part[1:-1])
            elif "," in part:
                halves.append(current)
                current = b""
        halves.append(current)
        halves = [h for h in halves]
        if len(halves) == 3 and halves[2] == b"":  # a trailing comma
            halves = halves[:2]
        assert len(halves) == 2, "a row of the text table that is not a pair: %r" % pair
        rows.append((halves[0].decode("cp1252"), halves[1].decode("cp1252")))
    if len(rows) != len(names):
        raise SystemExit("check-guides: the text table has %d rows, TextId %d names" % (len(rows), len(names)))
    return [(name, de, en) for name, (de, en) in zip(names, rows)]


def english_only_reports():
    """The capture driver's reports and the start-up failures' captions."""
    found = set()
    for path in glob.glob(os.path.join(ROOT, "src", "**", "*.cpp"), recursive=True):
        with open(path, "rb") as f:
            code = strip_comments(f.read().decode("utf-8"))
        for m in re.finditer(r'Report(?:CaptureError|CommonDialogError)\(\s*"((?:[^"\\]|\\.)*)"\s*\)', code):
            found.add(c_string(m.group(1)).decode("cp1252"))
        m = re.search(r"RefreshStartFailures\[\]\s*=\s*\{(.*?)\}", code, re.S)
        if m:
            found.update(c_string(s).decode("cp1252") for s in literals(m.group(1)))
    return sorted(found)


def plain(text):
    """Text as a reader sees it: tags gone, entities decoded, blanks joined."""
    text = re.sub(r"<[^>]*>", " ", text)
    return " ".join(html.unescape(text).split())


def trouble_rows(page):
    m = re.search(r'<h2 id="trouble">(.*?)(?=<h2 )', page, re.S)
    if not m:
        return None
    return [plain(row) for row in re.split(r"<tr[ >]", m.group(1))[1:]]


def parts(text):
    """The fixed parts of a text, around its placeholders."""
    return [p for p in (" ".join(s.split()) for s in re.split(r"%[-+ #0-9.]*[sdifl]+", text)) if p]


def has_row(rows, text):
    want = parts(text)
    return any(all(p in row for p in want) for row in rows)


def main():
    failures = []
    table = text_table()
    names = {name for name, _, _ in table}
    for stale in sorted(NOT_BOXES - names):
        failures.append("NOT_BOXES names %s, which the text table does not have" % stale)
    reports = english_only_reports()
    if not reports:
        failures.append("found none of the capture driver's reports in src/")
    for lang, path in GUIDES.items():
        page = read(path)
        rows = trouble_rows(page)
        if rows is None:
            failures.append('%s has no troubleshooting section (<h2 id="trouble">)' % path)
            continue
        whole = plain(page)
        for name, de, en in table:
            if name in NOT_BOXES:
                label = de if lang == "de" else en
                if " ".join(label.split()) not in whole:
                    failures.append('%s does not name the %s "%s"' % (path, name, label))
                continue
            for text in (de, en):
                if not has_row(rows, text):
                    failures.append("%s: no troubleshooting row with %s %r" % (path, name, text))
        for text in reports:
            if not has_row(rows, text):
                failures.append("%s: no troubleshooting row with the report %r" % (path, text))
    if len(sys.argv) > 1:
        zips = glob.glob(os.path.join(sys.argv[1], "webcam-*.zip"))
        if len(zips) != 1:
            failures.append("want one webcam-*.zip in %s, found %d" % (sys.argv[1], len(zips)))
        else:
            with zipfile.ZipFile(zips[0]) as z:
                held = set(z.namelist())
                top = os.path.basename(zips[0])[:-4]
                for lang, path in GUIDES.items():
                    page = read(path)
                    named = set(re.findall(r'(?:src|href)="(pictures/[^"]*)"', page))
                    if not named:
                        failures.append("%s shows no picture" % path)
                    for picture in sorted(named):
                        if "%s/%s" % (top, picture) not in held:
                            failures.append("%s names %s, which is not in %s" % (path, picture, zips[0]))
    for f in failures:
        print("check-guides: " + f)
    if failures:
        return 1
    print("check-guides: %d texts, %d reports, both guides" % (len(table), len(reports)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
